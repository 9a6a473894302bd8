#pragma once
// The process's table of graphics objects. Handles are never reused, so a stale handle names
// nothing instead of another object, and every call made with one fails cleanly.
#include <windows.h>

#include <memory>
#include <mutex>

namespace cehost {

enum class GdiKind { bitmap, brush, pen, font, region, dc };

class DeviceContext;

class GdiObject {
public:
    explicit GdiObject(GdiKind kind) : kind(kind) {}
    virtual ~GdiObject() = default;

    const GdiKind kind;
    bool stock { false };
    // Selected objects cannot be deleted; a bitmap can be selected into one DC at a time.
    int selections { 0 };
};

// Every GDI entry point holds this lock for its whole call: objects are shared between the GUI
// thread and, rarely, a worker that draws a message box.
std::recursive_mutex& gdi_lock();

void* add_gdi_object(std::unique_ptr<GdiObject> object);
GdiObject* find_gdi_object(const void* handle);
void* gdi_handle_of(const GdiObject* object);
std::unique_ptr<GdiObject> remove_gdi_object(const void* handle);

template <typename T>
T* gdi_object(const void* handle, GdiKind kind)
{
    GdiObject* object = find_gdi_object(handle);
    if (!object || object->kind != kind)
        return nullptr;
    return static_cast<T*>(object);
}

}
