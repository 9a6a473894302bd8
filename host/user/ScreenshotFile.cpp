#include "host/user/ScreenshotFile.h"

#include "host/gdi/DisplayPower.h"
#include "host/kernel/Settings.h"
#include "host/user/CurrentThread.h"
#include "host/user/Screen.h"
#include "host/user/ScreenPng.h"
#include "host/user/WindowManager.h"

#include <algorithm>
#include <cstdio>

namespace cehost::user {

namespace {

// The screen is composed from the windows' surfaces without holding their painters back, so only a
// thread that paints them composes it; a worker waiting for its messages does not.
bool owns_a_window()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    const DWORD self = current_thread_id();
    return std::any_of(manager.z_order.begin(), manager.z_order.end(), [&](HWND hwnd) {
        Window* window = manager.find_live(hwnd);
        return window && window->thread == self;
    });
}

}

ScreenshotFile& ScreenshotFile::instance()
{
    static auto* file = new ScreenshotFile;
    return *file;
}

ScreenshotFile::ScreenshotFile() : path(host_setting("SCREENSHOT")) {}

void ScreenshotFile::update(bool screen_changed)
{
    if (path.empty())
        return;
    std::lock_guard guard(lock);
    const bool dark = !display_is_on();
    if (written && !screen_changed && dark == shown_dark)
        return;
    if (!owns_a_window())
        return;
    auto& screen = Screen::instance();
    const std::vector<uint32_t>& pixels = screen.compose();
    shown_dark = dark;
    if (written && pixels == last && screen.width() == last_width && screen.height() == last_height)
        return;
    // A picture that cannot be written is tried again at the next change, not at every look.
    write(pixels, screen.width(), screen.height());
    last = pixels;
    last_width = screen.width();
    last_height = screen.height();
    written = true;
}

void ScreenshotFile::write(const std::vector<uint32_t>& pixels, int width, int height)
{
    const std::string png = encode_png(pixels, width, height);
    const std::string partial = path + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    bool done = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (file)
        done = std::fclose(file) == 0 && done;
    done = done && std::rename(partial.c_str(), path.c_str()) == 0;
    if (!done && !failure_said) {
        std::fprintf(stderr, "cehost: the screen cannot be written to CEHOST_SCREENSHOT=%s\n", path.c_str());
        failure_said = true;
    }
}

}
