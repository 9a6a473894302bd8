#pragma once
#include "base/Log.h"

// The base of a class of which at most one object exists at a time; `instance` is that object
// while it lives. A second one ends the process.
template <typename T>
class Singleton {
public:
    static inline T* instance { nullptr };

protected:
    // The derived object passes itself: it is not a T yet while this base is made.
    explicit Singleton(T* self)
    {
        if (instance)
            report_fatal(L"Singleton::Singleton()", L"Singleton is already instantiated");
        instance = self;
    }
    ~Singleton() { instance = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};
