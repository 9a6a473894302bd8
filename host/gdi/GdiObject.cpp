/*
 * Keeps two maps in step, handle to owned object and object to handle, so that either can be found
 * from the other. The maps have no lock of their own: callers hold gdi_lock() around these
 * functions and for as long as they use a pointer got from them.
 */
#include "host/gdi/GdiObject.h"

#include <unordered_map>

namespace cehost {

namespace {

struct Table {
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::unordered_map<const GdiObject*, uintptr_t> handles;
    // Handles start above the range of resource ids and small integers.
    uintptr_t next { 0x10000 };
};

// Never destroyed: objects may be released by other static objects while the process ends.
Table& table()
{
    static Table& instance = *new Table;
    return instance;
}

}

std::recursive_mutex& gdi_lock()
{
    static std::recursive_mutex& lock = *new std::recursive_mutex;
    return lock;
}

void* add_gdi_object(std::unique_ptr<GdiObject> object)
{
    Table& t = table();
    uintptr_t handle = t.next;
    t.next += 4;
    // The address must be read before the move below empties `object`.
    t.handles[object.get()] = handle;
    t.objects[handle] = std::move(object);
    return reinterpret_cast<void*>(handle);
}

GdiObject* find_gdi_object(const void* handle)
{
    Table& t = table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

void* gdi_handle_of(const GdiObject* object)
{
    Table& t = table();
    auto it = t.handles.find(object);
    return it == t.handles.end() ? nullptr : reinterpret_cast<void*>(it->second);
}

std::unique_ptr<GdiObject> remove_gdi_object(const void* handle)
{
    Table& t = table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the object while its address is
    // still needed as the second map's key.
    std::unique_ptr<GdiObject> object = std::move(it->second);
    t.objects.erase(it);
    t.handles.erase(object.get());
    return object;
}

}
