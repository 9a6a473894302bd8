#pragma once
#include <windows.h>

#include <string>

// The callbacks of a folder walk. A result of 0 stops the listing in progress.
class DirectoryVisitor {
public:
    virtual int on_file(const std::wstring& path);
    virtual int on_folder(const std::wstring& path);
    virtual ~DirectoryVisitor() = default;
    // A file with the size its listing gave, so a visitor that wants it need not look it up again;
    // by default only on_file hears of it.
    virtual int on_file_found(const std::wstring& path, DWORD size);
};

// Files first, then folders (never "." or ".."), each in the file system's order. A folder
// that cannot be listed is skipped. Always true.
bool walk_directory(DirectoryVisitor& visitor, const std::wstring& folder, const std::wstring& file_pattern,
                    const std::wstring& folder_pattern, bool recursive);
