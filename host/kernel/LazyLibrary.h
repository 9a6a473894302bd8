#pragma once
// A library of the host system that is loaded at the first call into it, so that a program which
// never shows a window, plays sound, draws text or fetches never loads the display, sound, font
// or HTTP stacks. The host defines each function it calls under the library's own name and
// declaration (CEHOST_LAZY), forwarding to the library's; the program links no such library.
#include <mutex>
#include <string>

namespace cehost {

class LazyLibrary {
public:
    // `soname` is the library's run-time name ("libSDL2-2.0.so.0").
    explicit LazyLibrary(const char* soname) : soname(soname) { }

    // The library's function `name`, or null when the library or the function is not there.
    // Loads the library at the first call; safe from any thread.
    void* find(const char* name);

    // Whether the library could be loaded, and if not, why (for the caller's own message).
    bool available();
    const std::string& error();

private:
    void load();

    const char* soname;
    std::once_flag once;
    void* handle { nullptr };
    std::string why;
};

}

// `library` names a function returning the LazyLibrary, made at its first call, so that a call
// from another file's static initialiser finds it made. Defines `name`, declared by the library's header as `result name params`, to call the
// library's own; when the library or the function is missing it returns `failure`, the value
// by which the function itself reports failing (nothing for a function returning void).
#define CEHOST_LAZY(library, failure, result, name, params, args)                                \
    extern "C" result name params                                                                 \
    {                                                                                             \
        using Function = result(*) params;                                                        \
        static const auto function = reinterpret_cast<Function>(library().find(#name));           \
        if (!function)                                                                            \
            return failure;                                                                       \
        return function args;                                                                     \
    }
