// The device's special folders. An item list is the folder's path, terminated, in task memory, so
// that CoTaskMemFree frees it as the platform's callers do.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>

namespace {

// Gives null for a folder the device lacks, which callers must test for. The paths are literals
// and are not freed.
const wchar_t* special_folder_path(int folder)
{
    switch (folder) {
    case CSIDL_PERSONAL: return L"\\My Documents";
    case CSIDL_WINDOWS: return L"\\Windows";
    case CSIDL_STARTUP: return L"\\Windows\\StartUp";
    case CSIDL_PROGRAMS: return L"\\Windows\\Start Menu\\Programs";
    case CSIDL_STARTMENU: return L"\\Windows\\Start Menu";
    case CSIDL_PROGRAM_FILES: return L"\\Program Files";
    default: return nullptr;
    }
}

// Creates the folder and the folders above it that are missing.
bool create_folder_path(const std::wstring& path)
{
    // The search starts at 1 to pass the leading backslash. "\Windows\Start Menu" is created as
    // "\Windows", then, when no separator is left, as the whole path.
    for (size_t separator = path.find(L'\\', 1); ; separator = path.find(L'\\', separator + 1)) {
        std::wstring prefix = path.substr(0, separator);
        // A folder that is already there counts as made.
        if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (separator == std::wstring::npos)
            return true;
    }
}

}

HRESULT SHGetSpecialFolderLocation(HWND, int nFolder, LPITEMIDLIST* ppidl)
{
    if (!ppidl)
        return E_INVALIDARG;
    *ppidl = nullptr;
    const wchar_t* path = special_folder_path(nFolder);
    if (!path)
        return E_INVALIDARG;
    // The terminator is included because SHGetPathFromIDList finds the end of the path by it.
    size_t bytes = (std::wcslen(path) + 1) * sizeof(wchar_t);
    void* list = CoTaskMemAlloc(bytes);
    if (!list)
        return E_OUTOFMEMORY;
    std::memcpy(list, path, bytes);
    *ppidl = static_cast<LPITEMIDLIST>(list);
    return S_OK;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPWSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    const auto* path = reinterpret_cast<const wchar_t*>(pidl);
    size_t length = std::wcslen(path);
    // The length leaves out the terminator, so at most MAX_PATH - 1 characters fit; a longer path
    // is refused, not cut.
    if (length >= MAX_PATH)
        return FALSE;
    std::wmemcpy(pszPath, path, length + 1);
    return TRUE;
}

BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate)
{
    const wchar_t* path = special_folder_path(nFolder);
    if (!path || !lpszPath)
        return FALSE;
    // Done before the path is written, so a failure leaves the caller's buffer untouched.
    if (fCreate && !create_folder_path(path))
        return FALSE;
    // No size is passed: the longest path in the table needs 29 characters with its terminator.
    std::wcscpy(lpszPath, path);
    return TRUE;
}
