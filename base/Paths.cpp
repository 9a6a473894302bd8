/*
 * Splits, joins, compares and expands paths as plain text; the system is asked only for the
 * program's own path and the special folders. expand_path replaces a leading macro through the
 * PathMacros table, and the comparisons build on it: normalize_path expands, strips and
 * lowercases, is_same_path compares two normalized paths, and is_path_prefix adds a check for a
 * component boundary.
 */
#include "base/Paths.h"

#include "base/Log.h"
#include "base/Text.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

namespace {

bool is_separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Index of the later of the last "\" and the last "/", or npos.
size_t last_separator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

// The macro table holds pointers to functions without arguments, so the folder number is bound as
// a template argument instead.
template<int csidl>
std::wstring special_folder()
{
    return get_special_folder(csidl);
}

std::wstring app_full_name_value()
{
    return app_full_name();
}

std::wstring app_path_value()
{
    return app_path();
}

std::wstring app_name_value()
{
    return app_name();
}

}

// Each length must equal the macro's character count, as 9 does for "%windows%": expand_path
// compares and skips that many characters, and a wrong length would keep the macro from matching.
const PathMacro PathMacros[] = {
    { L"%app_full_name%", 15, app_full_name_value },
    { L"%app_path%", 10, app_path_value },
    { L"%app_name%", 10, app_name_value },
    { L"%my_documents%", 14, special_folder<CSIDL_PERSONAL> },
    { L"%windows%", 9, special_folder<CSIDL_WINDOWS> },
    { L"%startup%", 9, special_folder<CSIDL_STARTUP> },
    { L"%programs%", 10, special_folder<CSIDL_PROGRAMS> },
    { L"%start_menu%", 12, special_folder<CSIDL_STARTMENU> },
    { L"%program_files%", 15, special_folder<CSIDL_PROGRAM_FILES> },
    { nullptr, 0, nullptr },
};

std::wstring get_app_path()
{
    const DWORD capacity = 1024;
    wchar_t buffer[capacity] = {};
    DWORD length = GetModuleFileNameW(nullptr, buffer, capacity);
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so a length of 1024
    // means that the text is incomplete.
    if (length >= capacity)
        report_fatal(L"get_app_path()", L"path is more then MAX_PATH long");
    return std::wstring(buffer, length);
}

std::wstring get_special_folder(int csidl)
{
    LPITEMIDLIST list = nullptr;
    // The shell allocates the item list, and it has to be freed with CoTaskMemFree. A folder that
    // cannot be found gives an empty string.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list)
        return std::wstring();
    wchar_t buffer[1024] = {};
    SHGetPathFromIDList(list, buffer);
    CoTaskMemFree(list);
    return std::wstring(buffer);
}

std::wstring expand_path(const std::wstring& path)
{
    std::wstring result;
    size_t from = 0;
    for (const PathMacro* macro = PathMacros; macro->macro; ++macro) {
        // A macro counts only at the very start and in exactly this case. "%windows%/a/b" becomes
        // the Windows folder followed by "\a\b".
        if (path.size() >= size_t(macro->length) && path.compare(0, size_t(macro->length), macro->macro) == 0) {
            result = macro->value();
            from = size_t(macro->length);
            break;
        }
    }
    result.reserve(result.size() + path.size() - from);
    for (size_t i = from; i < path.size(); ++i)
        result.push_back(path[i] == L'/' ? L'\\' : path[i]);
    return result;
}

int find_extension_dot(const std::wstring& path)
{
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return -1;
    size_t separator = last_separator(path);
    // A dot before the last separator belongs to a folder name: in "\a.b\c" the dot is at 2 and
    // the separator at 4, so there is no extension.
    if (separator == std::wstring::npos || separator < dot)
        return int(dot);
    return -1;
}

std::wstring get_extension(const std::wstring& path)
{
    int dot = find_extension_dot(path);
    return dot < 0 ? std::wstring() : path.substr(size_t(dot) + 1);
}

std::wstring remove_extension(const std::wstring& path)
{
    int dot = find_extension_dot(path);
    return dot < 0 ? path : path.substr(0, size_t(dot));
}

std::wstring get_directory(const std::wstring& path)
{
    size_t separator = last_separator(path);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring get_file_name(const std::wstring& path)
{
    size_t separator = last_separator(path);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring get_file_title(const std::wstring& path)
{
    return remove_extension(get_file_name(path));
}

// Takes off one separator at most; the root "\" becomes empty.
std::wstring strip_trailing_slash(const std::wstring& path)
{
    if (!path.empty() && is_separator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

// Stripping first makes "\a\b\" and "\a\b" both give "\a\"; otherwise the first would come back as
// its own parent.
std::wstring parent_directory(const std::wstring& path)
{
    return get_directory(strip_trailing_slash(path));
}

std::wstring join_path(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty())
        return name;
    return strip_trailing_slash(folder) + L'\\' + name;
}

std::wstring normalize_path(const std::wstring& path)
{
    return to_lower(strip_trailing_slash(expand_path(path)));
}

bool is_same_path(const std::wstring& a, const std::wstring& b)
{
    return normalize_path(a) == normalize_path(b);
}

bool is_path_prefix(const std::wstring& prefix, const std::wstring& path)
{
    size_t length = prefix.size();
    if (path.size() < length)
        return false;
    if (!is_same_path(path.substr(0, length), prefix))
        return false;
    // Whole components only: "\Storage Card" is no prefix of "\Storage Card2\x".
    if (length == 0 || length == path.size())
        return true;
    // For the path "\a\b", the prefix "\a" stops just before a separator and "\a\" just after one;
    // both end on a whole component.
    return is_separator(path[length]) || is_separator(path[length - 1]) || is_separator(prefix.back());
}
