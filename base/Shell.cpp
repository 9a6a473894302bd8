/*
 * Finds storage cards, creates chains of folders and starts programs, writing its progress to the
 * log. create_directories and execute_file expand their arguments before handing them to the
 * helpers, so callers may use path macros there.
 */
#include "base/Shell.h"

#include "base/Log.h"
#include "base/Paths.h"

#include <shellapi.h>
#include <windows.h>

namespace {

// Parents come first, since CreateDirectoryW makes only the last level. "\a\b" recurses through
// "\a\" and "\" to the empty path, then creates "\a" and "\a\b" on the way back. A level that
// already exists merely logs a result of 0, and the work goes on.
void create_levels(const std::wstring& path)
{
    if (path.empty())
        return;
    create_levels(parent_directory(path));
    std::wstring folder = strip_trailing_slash(path);
    bool created = CreateDirectoryW(folder.c_str(), nullptr) != FALSE;
    get_log() << L"CreateDirectoryW {" << folder << L"} result=" << created << L"\n";
}

bool shell_open(const std::wstring& file, const std::wstring& parameters)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = nullptr;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteEx(&info) != FALSE;
}

}

bool find_drives(DirectoryVisitor& visitor)
{
    std::wstring my_documents = expand_path(L"%my_documents%");
    get_log() << L"find_drives: mydoc={" << my_documents << L"}\n";
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return true;
    const DWORD card = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    do {
        if ((data.dwFileAttributes & card) != card)
            continue;
        std::wstring path = std::wstring(L"\\") + data.cFileName;
        // With My Documents in "\Card\Docs", the folder "\Card" is a prefix and is passed over;
        // continue still moves on to the next entry.
        if (is_path_prefix(path, my_documents)) {
            get_log() << L"skipping result={" << path << L"}\n";
            continue;
        }
        get_log() << L"returning result={" << path << L"}\n";
        // The visitor ends the search by returning 0; break, unlike a return, still reaches
        // FindClose.
        if (visitor.on_folder(path) == 0)
            break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

void create_directories(const std::wstring& path)
{
    create_levels(expand_path(path));
}

bool execute_file(const std::wstring& file, const std::wstring& parameters)
{
    std::wstring expanded_file = expand_path(file);
    std::wstring expanded_parameters = expand_path(parameters);
    get_log() << L"execute_file(" << expanded_file << L", " << expanded_parameters << L")\n";
    return shell_open(expanded_file, expanded_parameters);
}

void open_url(const std::wstring& url)
{
    // Bypasses execute_file because expand_path would turn each "/" of the address into "\".
    shell_open(L"iexplore.exe", url);
}
