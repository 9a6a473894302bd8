#pragma once
// The platform's error code for a failed host call.
#include <windows.h>

namespace cehost {

DWORD error_from_errno(int host_error);

// Sets the last error from `host_error` and returns FALSE, for the common failure path.
inline BOOL fail_with_errno(int host_error)
{
    SetLastError(error_from_errno(host_error));
    return FALSE;
}

inline BOOL fail_with(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}
