/*
 * Maps handle values to shared kernel objects for the whole process. One lock guards both the map
 * and the counter, and is held just for the lookup or change itself. Callers get shared pointers,
 * so an object they have found outlives the removal of its handle.
 */
#include "host/kernel/HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace cehost {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Values are never reused, so a stale handle cannot reach a newer object.
    uintptr_t next { 0x100 };
};

Table& table()
{
    // The table is never destroyed, so threads and static destructors still running at exit can
    // use it.
    static Table* instance = new Table;
    return *instance;
}

}

HANDLE add_handle(std::shared_ptr<KernelObject> object)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    uintptr_t value = t.next;
    // Handles run 0x100, 0x104, 0x108 and so on, starting above null.
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> find_handle(HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == t.objects.end() ? nullptr : found->second;
}

std::shared_ptr<KernelObject> remove_handle(HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == t.objects.end())
        return nullptr;
    // The object is moved out so that its destructor cannot run under the table's lock, where
    // closing another handle would deadlock.
    auto object = std::move(found->second);
    t.objects.erase(found);
    return object;
}

}

BOOL CloseHandle(HANDLE hObject)
{
    if (cehost::remove_handle(hObject))
        return TRUE;
    // The pseudo-handles of the current process and thread need no closing.
    if (hObject == GetCurrentProcess() || hObject == GetCurrentThread())
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
