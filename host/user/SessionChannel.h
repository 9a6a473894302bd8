#pragma once
// The programs of one device root see each other's top-level windows, bring them to the front and
// hand them WM_COPYDATA. Each process with windows listens on a socket of its own in a folder of
// the device root that only its user may enter; the others ask it.
#include <windows.h>

#include <string>
#include <vector>

namespace cehost::user {

struct RemoteWindow {
    bool exists { false };
    std::wstring class_name;
    std::wstring title;
    HWND owner {};
};

class SessionChannel {
public:
    static SessionChannel& instance();

    // The largest WM_COPYDATA payload that crosses, and how long a sender waits for the reply at
    // most (on the receiver's host clock): as long as the window exists and its process runs, for
    // a first start may open a file before it retrieves messages.
    static constexpr DWORD max_copy_bytes = 64 * 1024;
    static constexpr int reply_timeout_ms = 30000;

    // Starts listening once this process has a window.
    void start();

    std::vector<HWND> other_windows();
    RemoteWindow window_info(HWND hwnd);
    bool window_exists(HWND hwnd) { return window_info(hwnd).exists; }
    bool bring_to_foreground(HWND hwnd);
    // Sends WM_COPYDATA to a window of another process; false when it could not be delivered in time.
    bool send_copy_data(HWND hwnd, HWND sender, const COPYDATASTRUCT& data, LRESULT& result);
    // This process has come to the front: every other process deactivates.
    void announce_foreground(HWND hwnd);

private:
    SessionChannel() = default;
};

}
