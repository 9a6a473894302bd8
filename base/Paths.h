#pragma once
// Device paths: "\" and "/" both separate, and a path may begin with one macro of PathMacros.
#include <string>

// The program's values, fixed at start: its full path, its folder without a trailing separator,
// and its file name with extension. Built on first use, so that they are ready for every
// static initialiser, and never destroyed.
const std::wstring& app_full_name();
const std::wstring& app_path();
const std::wstring& app_name();

struct PathMacro {
    const wchar_t* macro;
    int length;
    std::wstring (*value)();
};

// In the order in which expand_path tests them; the table ends with a null macro.
extern const PathMacro PathMacros[];

std::wstring get_app_path();
std::wstring get_special_folder(int csidl);
std::wstring expand_path(const std::wstring& path);
int find_extension_dot(const std::wstring& path);
std::wstring get_extension(const std::wstring& path);
std::wstring remove_extension(const std::wstring& path);
std::wstring get_directory(const std::wstring& path);
std::wstring get_file_name(const std::wstring& path);
std::wstring get_file_title(const std::wstring& path);
std::wstring strip_trailing_slash(const std::wstring& path);
std::wstring parent_directory(const std::wstring& path);
std::wstring join_path(const std::wstring& folder, const std::wstring& name);
std::wstring normalize_path(const std::wstring& path);
bool is_same_path(const std::wstring& a, const std::wstring& b);
// True only when prefix names path itself or one of the folders it lies in.
bool is_path_prefix(const std::wstring& prefix, const std::wstring& path);
