#pragma once
// The host clock as the window system reads it: message times, timers, double clicks and gestures.
#include <windows.h>

namespace cehost::user {

DWORD tick_now();

}
