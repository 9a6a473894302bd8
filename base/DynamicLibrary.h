#pragma once
#include <windows.h>

#include <string>

// Owns a library loaded by its expanded path; the handle is null when the load failed.
class DynamicLibrary {
public:
    explicit DynamicLibrary(const std::wstring& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    HMODULE handle() const { return module; }

private:
    HMODULE module { nullptr };
};
