#include <windows.h>

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

}

DWORD GetLastError()
{
    return last_error;
}

void SetLastError(DWORD dwErrCode)
{
    last_error = dwErrCode;
}
