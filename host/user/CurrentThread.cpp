#include "host/user/CurrentThread.h"

#include <atomic>

namespace host::user {

// Until the kernel's thread ids are available, the window system numbers threads itself.
DWORD current_thread_id()
{
    static std::atomic<DWORD> next { 1 };
    thread_local DWORD id = next++;
    return id;
}

}
