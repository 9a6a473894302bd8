#include "host/user/WindowProcedures.h"

namespace host::user {

LRESULT send_to_other_process(HWND, UINT, WPARAM, LPARAM)
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

}
