#include "host/kernel/LazyLibrary.h"

#include <dlfcn.h>

namespace cehost {

void LazyLibrary::load()
{
    std::call_once(once, [this] {
        // Local: the library's names must not stand in for the host's definitions of them.
        handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            why = reason ? reason : std::string(soname) + ": cannot be loaded";
        }
    });
}

void* LazyLibrary::find(const char* name)
{
    load();
    return handle ? dlsym(handle, name) : nullptr;
}

bool LazyLibrary::available()
{
    load();
    return handle != nullptr;
}

const std::string& LazyLibrary::error()
{
    load();
    return why;
}

}
