/*
 * Loads a library on construction and frees it on destruction if loading succeeded.
 */
#include "base/DynamicLibrary.h"

#include "base/Paths.h"

DynamicLibrary::DynamicLibrary(const std::wstring& path)
    : module(LoadLibraryW(expand_path(path).c_str()))
{
}

DynamicLibrary::~DynamicLibrary()
{
    if (module)
        FreeLibrary(module);
    module = nullptr;
}
