/*
 * Walks a zip file's local headers one after another and exposes the data of the entry last
 * accepted as a byte stream. The walk resumes from next_header by an absolute seek, so reading an
 * entry in between does not disturb it. Stream calls share the one file position and count
 * position from entry_start.
 */
#include "base/ZipArchive.h"

#include "base/LittleEndian.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const uint32_t local_header_signature = 0x04034b50;

}

ZipArchive::ZipArchive(const std::wstring& path)
    : file(path, File::READ)
{
}

uint32_t ZipArchive::read_u32()
{
    uint8_t bytes[4] = {};
    // A short read gives 0, which cannot match the header signature, so the end of the file also
    // ends the walk.
    if (file.read(bytes, 4) != 4)
        return 0;
    return read_u32le(bytes);
}

uint16_t ZipArchive::read_u16()
{
    uint8_t bytes[2] = {};
    if (file.read(bytes, 2) != 2)
        return 0;
    return read_u16le(bytes);
}

std::wstring ZipArchive::next_entry()
{
    if (!file.seek(next_header))
        return std::wstring();
    // The 14 bytes between the signature and the two sizes are not examined.
    if (read_u32() != local_header_signature || file.skip(14) != 14)
        return std::wstring();
    uint32_t compressed_size = read_u32();
    uint32_t uncompressed_size = read_u32();
    int name_length = read_u16();
    int extra_length = read_u16();
    std::vector<char> name_bytes(static_cast<size_t>(name_length));
    if (name_length > 0 && file.read(name_bytes.data(), name_length) != name_length)
        return std::wstring();
    if (extra_length > 0 && file.skip(extra_length) != extra_length)
        return std::wstring();
    if (compressed_size != uncompressed_size)
        return std::wstring();
    // The sizes come from the file: the entry must lie within it, or reads would be asked for
    // negative counts and the walk could point back at a header it has read.
    int data_start = file.tell();
    // The sum is taken in 64 bits so it cannot wrap; passing this check also makes next_header fit
    // an int.
    if (uncompressed_size > uint32_t(INT_MAX) || int64_t(data_start) + uncompressed_size > int64_t(file.size()))
        return std::wstring();
    // The name is zero-terminated 8-bit text.
    auto terminator = std::find(name_bytes.begin(), name_bytes.end(), '\0');
    std::wstring name;
    widen_text(name_bytes.data(), name_bytes.data() + (terminator - name_bytes.begin()), name);
    // Assigned only after every check, so a rejected header leaves the selection and next_header
    // as they were. Data at 40 with size 100 puts the next header at 140.
    entry_start = data_start;
    entry_size = int(uncompressed_size);
    position = 0;
    next_header = entry_start + entry_size;
    return name;
}

bool ZipArchive::find_entry(const std::wstring& name)
{
    // Restarting lets an earlier entry be found again; of duplicate names the first wins.
    next_header = 0;
    for (;;) {
        std::wstring entry = next_entry();
        if (entry.empty())
            return false;
        if (is_same_path(entry, name))
            return true;
    }
}

int ZipArchive::read(void* buffer, int count)
{
    // With 100 bytes in the entry and position 90, a request for 20 reads 10.
    int n = count < entry_size - position ? count : entry_size - position;
    if (n <= 0)
        return 0;
    int done = file.read(buffer, n);
    position += done;
    return done;
}

int ZipArchive::skip(int count)
{
    // Forward up to the entry's end, back at most to its start.
    int n = count < entry_size - position ? count : entry_size - position;
    if (count >= 0 && n < 0)
        n = 0;
    // At position 30, a skip of -50 becomes -30.
    if (n < -position)
        n = -position;
    int moved = file.skip(n);
    position += moved;
    return moved;
}

bool ZipArchive::seek(int offset)
{
    position = offset;
    int64_t target = int64_t(entry_start) + offset;
    if (target < 0 || target > INT_MAX)
        return false;
    return file.seek(int(target));
}
