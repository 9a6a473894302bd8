#pragma once
// The id of the calling thread as the window system knows it; the same number CreateThread hands
// out and GetCurrentThreadId returns.
#include <windows.h>

namespace cehost::user {

DWORD current_thread_id();

}
