// Listings are taken whole at FindFirstFileW and sorted by name, case folded, so that a walk is the
// same on every host; "." and ".." are never listed, as on the device.
#include <windows.h>

#include "host/kernel/CaseTable.h"
#include "host/kernel/DevicePaths.h"
#include "host/kernel/FileAttributes.h"
#include "host/kernel/HandleTable.h"
#include "host/kernel/HostErrors.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// One search in progress: the snapshot of matching entries and the index of the one to hand out
// next. FindNextFileW and FindClose recognise a search handle by this type.
class FindListing : public cehost::KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next { 0 };
};

// "*" is any run of characters, "?" any one; letters match in either case.
bool matches(std::wstring_view pattern, std::wstring_view name)
{
    size_t p = 0;
    size_t n = 0;
    // Only the latest star is remembered, with the place in the name where its run ends. On a
    // mismatch the run grows by one character and matching starts again just behind the star.
    // "*ab" against "aab": the star takes nothing, "a" matches, "b" fails on the second "a", so
    // the star takes one "a" and "ab" fits the rest.
    size_t star = std::wstring_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        // The star is tested before the plain comparison, so that a "*" in the name cannot use up
        // the pattern's star as an ordinary character.
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size()
                   && (pattern[p] == L'?' || cehost::fold_lower(pattern[p]) == cehost::fold_lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, and what is left of the pattern may only be stars, which match nothing:
    // "a*" accepts "a", but "a?" does not.
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

bool folded_before(std::wstring_view a, std::wstring_view b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        wchar_t x = cehost::fold_lower(a[i]);
        wchar_t y = cehost::fold_lower(b[i]);
        if (x != y)
            return x < y;
    }
    // A name that begins another sorts first. Names that differ only in case fall back to the
    // exact comparison, "A" before "a", so their order does not depend on the order the host lists
    // them in.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::wstring_view last_component(std::wstring_view path)
{
    // A path that ends in a separator gives an empty component, which FindFirstFileW refuses as a
    // name.
    size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

bool list_folder(const cehost::HostPath& folder, std::wstring_view pattern, FindListing& listing)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.path.c_str()), closedir);
    if (!dir)
        return cehost::fail_with(ERROR_PATH_NOT_FOUND);
    // "*.*" names every entry, also those without a dot, as on the device.
    if (pattern == L"*.*")
        pattern = L"*";
    std::wstring name;
    WIN32_FIND_DATAW data {};
    while (dirent* entry = readdir(dir.get())) {
        std::string_view host_name = entry->d_name;
        // The pattern is held against the device's name, not the host's, so device_name_of must
        // fill `name` before matches reads it.
        if (host_name == "." || host_name == ".." || !cehost::device_name_of(host_name, name) || !matches(pattern, name))
            continue;
        // An entry whose data cannot be had is left out, and the rest of the listing stands.
        if (cehost::fill_find_data(folder.path + "/" + entry->d_name, name, folder.is_root, data))
            listing.entries.push_back(data);
    }
    std::sort(listing.entries.begin(), listing.entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
        return folded_before(a.cFileName, b.cFileName);
    });
    return true;
}

}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view path = lpFileName;
    std::wstring_view pattern = last_component(path);
    auto listing = std::make_shared<FindListing>();
    // Wildcards count in the last component only. "\Docs\*.txt" gives the folder "\Docs\" and the
    // pattern "*.txt"; a pattern with no folder in front searches the root.
    if (pattern.find_first_of(L"*?") != std::wstring_view::npos) {
        std::wstring folder(path.substr(0, path.size() - pattern.size()));
        cehost::HostPath mapped;
        if (!cehost::map_device_path(folder.empty() ? L"\\" : folder.c_str(), mapped))
            return INVALID_HANDLE_VALUE;
        if (!mapped.found || !list_folder(mapped, pattern, *listing)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
    } else {
        cehost::HostPath mapped;
        if (!cehost::map_device_path(lpFileName, mapped))
            return INVALID_HANDLE_VALUE;
        WIN32_FIND_DATAW data {};
        // The root and a path ending in a separator have no entry of their own to report, so both
        // fail even when the folder exists. fill_find_data comes last because it needs a path that
        // was found.
        if (mapped.is_root || pattern.empty() || !mapped.found
            || !cehost::fill_find_data(mapped.path, mapped.name, mapped.in_root, data)) {
            SetLastError(mapped.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        listing->entries.push_back(data);
    }
    // Only a wildcard search can get here with nothing, since a plain name has added its one entry
    // or already failed.
    if (listing->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = listing->entries[listing->next++];
    SetLastError(ERROR_SUCCESS);
    // The listing is moved into the table, so the first entry has to be copied out before this.
    return cehost::add_handle(std::move(listing));
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    auto listing = cehost::handle_object<FindListing>(hFindFile);
    if (!listing)
        return FALSE;
    // This comes before the position moves on, so a call without a buffer skips no entry.
    if (!lpFindFileData)
        return cehost::fail_with(ERROR_INVALID_PARAMETER);
    // The position stays at the end, so further calls keep failing the same way.
    if (listing->next >= listing->entries.size())
        return cehost::fail_with(ERROR_NO_MORE_FILES);
    *lpFindFileData = listing->entries[listing->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    // The type check keeps a handle of another kind, such as a mutex, from being closed here.
    if (!cehost::handle_object<FindListing>(hFindFile))
        return FALSE;
    return CloseHandle(hFindFile);
}
