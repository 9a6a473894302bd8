#pragma once
// The device screen in an SDL window, for a person: the mouse is the stylus, the keyboard the
// device's keys (arrows, Enter as action, F1 and F2 the soft keys, Escape Back), typed text the
// characters.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace cehost::user {

class SdlDisplay {
public:
    static SdlDisplay& instance();

    // Whether the window could be opened; tried once.
    bool usable();
    // Takes the window's events and shows the screen when it changed. Only the first thread that
    // calls it drives the window.
    void pump();
    // Shows the screen now and reads back what the window shows, `zoom` window pixels per screen
    // pixel; false without a window.
    bool read_window(std::vector<uint32_t>& pixels, int& width, int& height);
    int zoom_factor() const { return zoom; }

private:
    SdlDisplay() = default;
    bool open();
    void present();

    std::once_flag tried;
    bool opened { false };
    DWORD owner_thread {};
    int zoom { 1 };
    bool stylus_down { false };
    bool shown_dark { false };
    void* window {};
    void* renderer {};
    void* texture {};
    int texture_width {};
    int texture_height {};
};

}
