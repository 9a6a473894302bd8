#pragma once
// The process's one table of kernel handles: files, find listings, threads, events and mutexes.
// An object lives while a handle or a user (a running thread, a wait in progress) holds it, so a
// handle may be closed while another thread still works with the object.
#include <windows.h>

#include <memory>
#include <typeinfo>

namespace cehost {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

HANDLE add_handle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> find_handle(HANDLE handle);
// Removes the handle; the result is the object it named, null for an unknown handle.
std::shared_ptr<KernelObject> remove_handle(HANDLE handle);

// The object of `handle` when it is of kind T; else null with ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> handle_object(HANDLE handle)
{
    std::shared_ptr<KernelObject> object = find_handle(handle);
    // The typed pointer shares the found one's count: no second count taken for the cast. Most
    // objects are of the very kind asked for, which needs no search of the class tree.
    KernelObject* found = object.get();
    T* typed = found && typeid(*found) == typeid(T) ? static_cast<T*>(found) : dynamic_cast<T*>(found);
    if (typed)
        return std::shared_ptr<T>(std::move(object), typed);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}
