#pragma once
// CEHOST_SCREENSHOT=FILE: the device screen written to the host file FILE as a PNG whenever what it
// shows changes, in every display mode, so a run without a window can still be watched. Each
// picture replaces the last one whole (written beside it, then renamed over it).
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace cehost::user {

class ScreenshotFile {
public:
    static ScreenshotFile& instance();

    // On a thread that owns a top-level window, with whether the screen was marked changed before
    // anything composed it this round: composes the screen and writes it when it differs from the
    // picture written last. Nothing without the setting.
    void update(bool screen_changed);

private:
    ScreenshotFile();
    void write(const std::vector<uint32_t>& pixels, int width, int height);

    const std::string path;
    // Guards what follows, should two threads own windows.
    std::mutex lock;
    bool written { false };
    bool shown_dark { false };
    bool failure_said { false };
    std::vector<uint32_t> last;
    int last_width {};
    int last_height {};
};

}
