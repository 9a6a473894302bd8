/*
 * Asks the system afresh each call; SendMessageW compares the result with a window's thread.
 */
#include "host/user/CurrentThread.h"

namespace cehost::user {

DWORD current_thread_id()
{
    return GetCurrentThreadId();
}

}
