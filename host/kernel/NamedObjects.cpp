/*
 * Both functions share one unlocked map that holds weak references, so a name does not keep its
 * object alive. A dead entry goes when it is next looked up; adding a name again replaces its
 * entry.
 */
#include "host/kernel/NamedObjects.h"

#include <map>

namespace cehost {

namespace {

std::map<std::wstring, std::weak_ptr<Waitable>>& named_objects()
{
    static auto* objects = new std::map<std::wstring, std::weak_ptr<Waitable>>;
    return *objects;
}

}

std::shared_ptr<Waitable> find_named_object(const std::wstring& name)
{
    auto& objects = named_objects();
    auto found = objects.find(name);
    if (found == objects.end())
        return nullptr;
    auto object = found->second.lock();
    if (!object)
        objects.erase(found);
    return object;
}

void add_named_object(const std::wstring& name, const std::shared_ptr<Waitable>& object)
{
    named_objects()[name] = object;
}

}
