#include "gui/skin/SkinData.h"

#include "base/File.h"
#include "base/Paths.h"
#include "base/ZipArchive.h"

#include <utility>

namespace {

// Skins hold forms and records only, the pictures lie beside them; a file far beyond any skin is
// refused before its size is allocated.
constexpr int max_skin_size = 32 * 1024 * 1024;

bool read_all(ByteReader& reader, int size, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && reader.read(bytes.data(), size) != size)
        return false;
    data = std::move(bytes);
    return true;
}

}

SkinDataResult read_skin_data(const std::wstring& path, std::vector<uint8_t>& data)
{
    {
        ZipArchive archive(path);
        // The archive reader takes entries whose two sizes agree; a deflated entry can agree by
        // chance, so the method of each local header is read here too, and any but stored ends the walk.
        File headers(path, File::READ);
        int header_start = 0;
        while (archive.is_open()) {
            const std::wstring entry = archive.next_entry();
            uint8_t method[2] = { 1, 1 };
            if (entry.empty() || !headers.seek(header_start + 8) || headers.read(method, 2) != 2
                || method[0] != 0 || method[1] != 0)
                break;
            if (is_same_path(get_extension(entry), L"skin")) {
                if (archive.size() <= max_skin_size && read_all(archive, archive.size(), data))
                    return SkinDataResult::read;
                return SkinDataResult::archive_entry_short;
            }
            header_start = archive.entry_offset() + archive.size();
        }
    }
    File plain(path, File::READ);
    const int size = plain.is_open() ? plain.size() : 0;
    if (size < 0 || size > max_skin_size || !read_all(plain, size, data))
        return SkinDataResult::file_short;
    return SkinDataResult::read;
}
