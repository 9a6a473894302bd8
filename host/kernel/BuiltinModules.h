#pragma once
// The modules LoadLibraryW can load: built into the host, each registered by the host module that
// provides it, and found by file name in any case. No other name is ever loaded.
#include <windows.h>

#include <initializer_list>
#include <string>

namespace cehost {

struct BuiltinProc {
    template <typename Function>
    BuiltinProc(const wchar_t* name, Function* function)
        // Through void* so that any entry point's type may be stored, as GetProcAddressW hands
        // them out untyped and the caller casts back.
        : name(name), proc(reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function)))
    {
    }

    const wchar_t* name;
    FARPROC proc;
};

// Adds a module, or more entry points to one; names are copied.
void register_builtin_module(const wchar_t* file_name, std::initializer_list<BuiltinProc> procs);

// The program's own module path, a device path (CEHOST_MODULE, else "\Program Files\Meloran\Meloran.exe").
std::wstring program_module_path();

}
