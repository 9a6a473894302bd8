/*
 * Walks a folder by wildcard listings: files go to the visitor as they are found, while subfolder
 * names are gathered and visited afterwards. A subfolder is announced through on_folder before its
 * own contents are walked. The default callbacks return 1, which lets the walk go on.
 */
#include "base/DirectoryVisitor.h"

#include "base/Paths.h"

#include <windows.h>

#include <vector>

namespace {

// Closes a listing when its scope ends.
class FindHandle {
public:
    FindHandle(const std::wstring& pattern, WIN32_FIND_DATAW& data)
        : handle(FindFirstFileW(expand_path(pattern).c_str(), &data))
    {
    }
    ~FindHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            FindClose(handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool is_open() const { return handle != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAW& data) { return FindNextFileW(handle, &data) != FALSE; }

private:
    HANDLE handle;
};

bool is_folder(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Following "." would walk the same folder again without end, and ".." would climb out of it.
bool is_dot_entry(const WIN32_FIND_DATAW& data)
{
    return std::wstring(data.cFileName) == L"." || std::wstring(data.cFileName) == L"..";
}

}

int DirectoryVisitor::on_file(const std::wstring&)
{
    return 1;
}

int DirectoryVisitor::on_folder(const std::wstring&)
{
    return 1;
}

int DirectoryVisitor::on_file_found(const std::wstring& path, DWORD)
{
    return on_file(path);
}

bool walk_directory(DirectoryVisitor& visitor, const std::wstring& folder, const std::wstring& file_pattern,
                    const std::wstring& folder_pattern, bool recursive)
{
    WIN32_FIND_DATAW data {};
    // With one pattern for both, one listing serves both passes: a large folder is read once.
    std::vector<std::wstring> folders;
    const bool one_listing = file_pattern == folder_pattern;
    {
        FindHandle files(join_path(folder, file_pattern), data);
        // Opening the listing already filled data with the first entry, so next is called only
        // after that entry is handled.
        for (bool more = files.is_open(); more; more = files.next(data)) {
            if (is_folder(data)) {
                // With separate patterns, a folder that matches file_pattern is passed over here;
                // the second listing chooses the folders.
                if (one_listing && !is_dot_entry(data))
                    folders.push_back(data.cFileName);
            } else if (visitor.on_file_found(join_path(folder, data.cFileName), data.nFileSizeLow) == 0) {
                return true;
            }
        }
    }
    if (!one_listing) {
        FindHandle listing(join_path(folder, folder_pattern), data);
        for (bool more = listing.is_open(); more; more = listing.next(data)) {
            if (is_folder(data) && !is_dot_entry(data))
                folders.push_back(data.cFileName);
        }
    }
    // Both listings are closed by now, so a deep recursion does not keep a search handle open at
    // each level.
    for (const std::wstring& name : folders) {
        std::wstring path = join_path(folder, name);
        if (visitor.on_folder(path) == 0)
            return true;
        // A 0 returned inside the subfolder ends that inner call alone; the next sibling here is
        // still visited.
        if (recursive)
            walk_directory(visitor, path, file_pattern, folder_pattern, true);
    }
    return true;
}
