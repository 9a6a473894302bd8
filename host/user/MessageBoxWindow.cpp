#include "host/user/MessageBoxHost.h"

namespace host::user {

bool run_message_box_window(HWND, const std::wstring&, const std::wstring&, UINT, int&)
{
    return false;
}

}
