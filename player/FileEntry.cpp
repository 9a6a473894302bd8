/*
 * Builds the rows of the folder list and decides by extension which files count as audio.
 */
#include "player/FileEntry.h"

#include "base/FileInfo.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "player/DisplayTexts.h"

// The up entry needs no size, so the file system is not asked for it.
FileEntry::FileEntry(const std::wstring& given, int kind)
    : FileEntry(given, kind, kind == UP ? 0 : FileInfo(given).size)
{
}

FileEntry::FileEntry(const std::wstring& given, int kind, DWORD size)
    : path(expand_path(strip_trailing_slash(given)))
    , kind(kind)
{
    if (kind == UP) {
        name = L"...";
        path += L'\\';
        return;
    }
    name = get_file_name(given);
    // The member hides the function of the same name, hence the leading colons.
    size_text = ::size_text(int(size));
}

const FileEntry& FileEntry::empty()
{
    static const FileEntry entry;
    return entry;
}

bool is_supported_audio(const std::wstring& path)
{
    // At least one character must precede the extension: "a.mp3" passes, ".mp3" does not.
    if (path.size() < 5)
        return false;
    const std::wstring extension = to_lower(path.substr(path.size() - 4));
    return extension == L".mp3" || extension == L".wav" || extension == L".ogg" || extension == L".mpc";
}
