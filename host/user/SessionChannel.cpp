#include "host/user/SessionChannel.h"

#include "host/user/WindowProcedures.h"

namespace cehost::user {

SessionChannel& SessionChannel::instance()
{
    static auto* channel = new SessionChannel;
    return *channel;
}

void SessionChannel::start() {}

std::vector<HWND> SessionChannel::other_windows()
{
    return {};
}

RemoteWindow SessionChannel::window_info(HWND)
{
    return {};
}

bool SessionChannel::bring_to_foreground(HWND)
{
    return false;
}

bool SessionChannel::send_copy_data(HWND, HWND, const COPYDATASTRUCT&, LRESULT&)
{
    return false;
}

void SessionChannel::announce_foreground(HWND) {}

LRESULT send_to_other_process(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (message != WM_COPYDATA || !lparam ||
        !SessionChannel::instance().send_copy_data(hwnd, reinterpret_cast<HWND>(wparam),
                                                   *reinterpret_cast<const COPYDATASTRUCT*>(lparam), result)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return result;
}

}
