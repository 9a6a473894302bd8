#pragma once
// The device screen: the visible windows composed in z-order, with the shell's own bars on top
// where the device draws them.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace cehost::user {

SIZE screen_size();

class Screen {
public:
    static Screen& instance();

    // Composes the screen afresh; the pixels are 0x00RRGGBB, width x height, top row first.
    const std::vector<uint32_t>& compose();
    int width() const { return composed_width; }
    int height() const { return composed_height; }
    // Whether anything changed since the last composition.
    bool changed() const { return dirty.load(); }
    void mark_changed() { dirty = true; }

    // The screen DC of GetDC(NULL): it draws onto the composed screen.
    HDC lend_dc();
    bool return_dc(HDC dc);

    // Which part of the screen the shell's bars cover, and whether a point falls on the Done button.
    RECT top_bar() const;
    bool top_bar_shown() const;
    RECT done_button() const;

private:
    Screen() = default;
    void fit();
    void draw_window(HWND hwnd, POINT origin, RECT clip);
    void draw_top_bar();

    std::vector<uint32_t> pixels;
    int composed_width {};
    int composed_height {};
    std::atomic<bool> dirty { true };
    std::vector<HDC> screen_dcs;
};

}
