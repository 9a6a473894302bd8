#pragma once
// The device's API as the host layer provides it. Declarations are our own and cover what the
// program calls.
#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "winreg.h"
#include "winuser.h"
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
