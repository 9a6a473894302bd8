/*
 * Answers the platform's library calls from a table of modules registered by the host, reading no
 * library from disk. LoadLibraryExW counts a load, which GetModuleHandleW and FreeLibrary then
 * require, and GetProcAddressW searches the module's functions. The program has an entry of its
 * own that is not counted. A module stays in the table after its last unload, so its handle keeps
 * the same value. The table's lock guards the list, the functions and the counts.
 */
#include "host/kernel/BuiltinModules.h"

#include "host/kernel/CaseTable.h"
#include "host/kernel/HostErrors.h"
#include "host/kernel/Settings.h"
#include "host/kernel/TextConversion.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Module {
    std::wstring name;
    std::vector<std::pair<std::wstring, FARPROC>> procs;
    int loads { 0 };
    bool program { false };
};

struct ModuleTable {
    std::mutex lock;
    // A module's address is its handle, so each is allocated by itself and stays put when the
    // vector grows.
    std::vector<std::unique_ptr<Module>> modules;
    // The name stays empty, because the program's path is worked out by program_module_path.
    Module program { {}, {}, 0, true };
};

ModuleTable& module_table()
{
    static auto* table = new ModuleTable;
    return *table;
}

HMODULE handle_of(Module* module)
{
    return reinterpret_cast<HMODULE>(module);
}

// A handle the table gave out, or null.
Module* module_of(ModuleTable& table, HMODULE handle)
{
    // Null means the program here; FreeLibrary and GetProcAddressW rule it out before they call.
    // The handle is only compared, not followed, so an unknown value does no harm. The caller
    // holds the table's lock.
    if (!handle || handle == handle_of(&table.program))
        return &table.program;
    for (auto& module : table.modules) {
        if (handle_of(module.get()) == handle)
            return module.get();
    }
    return nullptr;
}

std::wstring file_name_of(std::wstring_view path)
{
    size_t separator = path.find_last_of(L"\\/");
    std::wstring name(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
    // A name without a dot gets the usual extension: "\Windows\sound" becomes "sound.dll", while
    // "sound.drv" stays as it is.
    if (name.find(L'.') == std::wstring::npos)
        name += L".dll";
    return name;
}

Module* find_module(ModuleTable& table, std::wstring_view name)
{
    for (auto& module : table.modules) {
        if (cehost::equal_folded(module->name, name))
            return module.get();
    }
    return nullptr;
}

}

namespace cehost {

void register_builtin_module(const wchar_t* file_name, std::initializer_list<BuiltinProc> procs)
{
    ModuleTable& table = module_table();
    std::lock_guard guard(table.lock);
    Module* module = find_module(table, file_name);
    // Registering a name again, in any case of letters, adds to the module already there. If a
    // function's name comes twice, GetProcAddressW finds the earlier one.
    if (!module) {
        table.modules.push_back(std::make_unique<Module>());
        module = table.modules.back().get();
        module->name = file_name;
    }
    for (const BuiltinProc& proc : procs)
        module->procs.emplace_back(proc.name, proc.proc);
}

std::wstring program_module_path()
{
    std::wstring path;
    if (!utf8_to_utf16(host_setting("MODULE"), path) || path.empty())
        path = L"\\Program Files\\Meloran\\Meloran.exe";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    // The path always starts at the root: "Apps/Tool.exe" comes out as "\Apps\Tool.exe". An empty
    // path was replaced above, so there is a first character to test.
    if (path[0] != L'\\')
        path.insert(0, 1, L'\\');
    return path;
}

}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::wstring path;
    {
        ModuleTable& table = module_table();
        std::lock_guard guard(table.lock);
        Module* module = module_of(table, hModule);
        if (!module) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        path = module->program ? cehost::program_module_path() : L"\\Windows\\" + module->name;
    }
    // A size of 0 has to be caught first, as nSize - 1 below would wrap round.
    if (nSize == 0 || !lpFilename) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path that does not fit is cut, and the full buffer size says so.
    if (path.size() >= nSize) {
        // The terminator needs room too. With a path of 10 characters and nSize 10, 9 characters
        // and the terminator are written and 10 is returned; nSize 11 holds the whole path.
        path.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = 0;
    return DWORD(path.size());
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    ModuleTable& table = module_table();
    if (!lpModuleName)
        return handle_of(&table.program);
    std::wstring name = file_name_of(lpModuleName);
    // The program is matched before the lock is taken, since its entry has a fixed address and no
    // load count. Its name must be given with the extension, because a bare one has become a
    // ".dll" name.
    if (cehost::equal_folded(name, file_name_of(cehost::program_module_path())))
        return handle_of(&table.program);
    std::lock_guard guard(table.lock);
    Module* module = find_module(table, name);
    // A registered module that is not loaded counts as absent.
    if (!module || module->loads == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return handle_of(module);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& table = module_table();
    std::wstring name = file_name_of(lpLibFileName);
    if (cehost::equal_folded(name, file_name_of(cehost::program_module_path())))
        return handle_of(&table.program);
    std::lock_guard guard(table.lock);
    Module* module = find_module(table, name);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Every load returns the same handle and needs a FreeLibrary of its own.
    ++module->loads;
    return handle_of(module);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    ModuleTable& table = module_table();
    std::lock_guard guard(table.lock);
    Module* module = hLibModule ? module_of(table, hLibModule) : nullptr;
    // A count of 0 is refused, so it cannot go negative; the program may be freed any number of
    // times without effect.
    if (!module || (!module->program && module->loads == 0))
        return cehost::fail_with(ERROR_INVALID_HANDLE);
    if (!module->program)
        --module->loads;
    return TRUE;
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName)
{
    ModuleTable& table = module_table();
    std::lock_guard guard(table.lock);
    Module* module = hModule ? module_of(table, hModule) : nullptr;
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An ordinal is a small number in place of a pointer and must not be read as a string; lookups
    // by ordinal end as not found.
    if (!IS_INTRESOURCE(lpProcName)) {
        for (const auto& [name, proc] : module->procs) {
            // Function names must match exactly, unlike module names, which are compared without
            // regard to case.
            if (name == lpProcName)
                return proc;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
