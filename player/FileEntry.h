#pragma once
#include <windows.h>

#include <string>

// One row of the folder list.
struct FileEntry {
    enum Kind { NONE = 0, UP = 1, FOLDER = 2, AUDIO_FILE = 4 };

    FileEntry() = default;
    // The path is expanded and loses a trailing separator; the up entry's path then gets one back.
    FileEntry(const std::wstring& path, int kind);
    // As above, with the file's size as its folder's listing gave it.
    FileEntry(const std::wstring& path, int kind, DWORD size);

    // The row of an index outside the entries.
    static const FileEntry& empty();

    std::wstring path;
    std::wstring name;
    std::wstring size_text;
    int kind { NONE };
};

// Whether the path names a file the player lists and plays, by its extension.
bool is_supported_audio(const std::wstring& path);
