/*
 * Lets a DeviceContext draw into pixels owned by the caller, and holds the screen's size and
 * density. Creating and retargeting both check the buffer with usable() and store it with
 * point_at(); the other DC calls refuse a DC that is not a surface. Retargeting drops the view, so
 * set_surface_dc_view has to be called again after it. The size starts from a setting and can be
 * replaced, while the density stays as first read.
 */
#include "host/gdi/HostSurface.h"

#include "host/gdi/DeviceContext.h"
#include "host/kernel/Settings.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace cehost {

namespace {

// A row must hold all its pixels and start on a 4-byte boundary: a width of 240 needs a stride of
// at least 960, and 962 is refused. Negative strides fail too, so bottom-up buffers are not
// accepted.
bool usable(const uint32_t* pixels, int width, int height, int stride)
{
    return pixels && width > 0 && height > 0 && width <= max_bitmap_side && height <= max_bitmap_side &&
           stride >= width * 4 && stride % 4 == 0;
}

void point_at(DeviceContext& dc, uint32_t* pixels, int width, int height, int stride)
{
    dc.surface_pixels = reinterpret_cast<uint8_t*>(pixels);
    dc.surface_width = width;
    dc.surface_height = height;
    dc.surface_stride = stride;
    dc.origin = POINT { 0, 0 };
    dc.system_clip.reset();
}

SIZE& current_screen_size()
{
    static SIZE size = [] {
        int w = 0, h = 0;
        std::string text = host_setting("SCREEN", "240x320");
        // One bad side discards both: "800x0" gives 240x320, not 800x320.
        if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
            w = 240;
            h = 320;
        }
        return SIZE { w, h };
    }();
    return size;
}

}

HDC create_surface_dc(uint32_t* pixels, int width, int height, int stride_bytes)
{
    std::lock_guard lock(gdi_lock());
    if (!usable(pixels, width, height, stride_bytes))
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    point_at(*dc, pixels, width, height, stride_bytes);
    return static_cast<HDC>(add_gdi_object(std::move(dc)));
}

bool retarget_surface_dc(HDC handle, uint32_t* pixels, int width, int height, int stride_bytes)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(handle);
    // Everything is checked before anything is stored, so a refused buffer leaves the DC drawing
    // into the old one.
    if (!dc || !dc->is_surface() || !usable(pixels, width, height, stride_bytes))
        return false;
    point_at(*dc, pixels, width, height, stride_bytes);
    return true;
}

bool set_surface_dc_view(HDC handle, POINT origin, const RECT& visible)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(handle);
    if (!dc || !dc->is_surface())
        return false;
    dc->origin = origin;
    dc->system_clip = visible;
    return true;
}

bool delete_surface_dc(HDC handle)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(handle);
    if (!dc || !dc->is_surface())
        return false;
    // Only the DC goes; the pixels still belong to the caller.
    remove_gdi_object(handle);
    return true;
}

uint32_t* surface_dc_pixels(HDC handle, int* width, int* height, int* stride_bytes)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(handle);
    if (!dc || !dc->is_surface())
        return nullptr;
    if (width)
        *width = dc->surface_width;
    if (height)
        *height = dc->surface_height;
    if (stride_bytes)
        *stride_bytes = int(dc->surface_stride);
    return reinterpret_cast<uint32_t*>(dc->surface_pixels);
}

void set_screen_size(int width, int height)
{
    std::lock_guard lock(gdi_lock());
    // A size that is not positive is ignored without a word, and the earlier one stays.
    if (width > 0 && height > 0)
        current_screen_size() = SIZE { width, height };
}

SIZE screen_size()
{
    std::lock_guard lock(gdi_lock());
    return current_screen_size();
}

int screen_dpi()
{
    // Worked out once, so the warning below is printed at most once.
    static const int dpi = [] {
        const std::string text = host_setting("DPI");
        if (text.empty())
            return 96;
        int value = 0;
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value);
        // The number must be the whole text: "120" is taken, but "120dpi" or a leading space is
        // refused.
        if (error == std::errc() && stop == end && value >= 48 && value <= 600)
            return value;
        std::fprintf(stderr, "cehost: CEHOST_DPI=%s is not from 48 to 600 pixels per inch; the screen has 96\n", text.c_str());
        return 96;
    }();
    return dpi;
}

}
