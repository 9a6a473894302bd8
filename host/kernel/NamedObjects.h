#pragma once
// Names of events and mutexes, shared within the process; a name names one object while a handle
// to it exists.
#include "host/kernel/Waitable.h"

#include <string>

namespace cehost {

// The object of that name, or null; called under the dispatch lock.
std::shared_ptr<Waitable> find_named_object(const std::wstring& name);
void add_named_object(const std::wstring& name, const std::shared_ptr<Waitable>& object);

}
