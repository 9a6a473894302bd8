/*
 * Drains the thread's messages before any idle work, checks the end condition after each one, and
 * sleeps in WaitMessage only when the idle callback did nothing.
 */
#include "host/user/ModalLoop.h"

namespace cehost::user {

bool run_host_modal_loop(const std::function<bool()>& done, const std::function<bool()>& on_idle)
{
    while (!done()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        if (!on_idle())
            WaitMessage();
    }
    return true;
}

}
