#pragma once
// A device context: the drawing state and the pixels it draws into, which are either the bitmap
// selected into a memory DC or a surface lent by the window system (host/gdi/HostSurface.h).
// Logical coordinates are shifted by `origin` into the target; drawing is limited to the
// system clip (the window's visible part) and the application's clip rectangle.
#include "host/gdi/Bitmap.h"
#include "host/gdi/DrawingObjects.h"

#include <optional>

namespace cehost {

class GdiFont;

class DeviceContext : public GdiObject {
public:
    DeviceContext();
    ~DeviceContext() override;

    // The pixels drawn into, and the rectangle of them (in target coordinates) that may change.
    PixelBuffer target() const;
    RECT clip_in_target() const;
    bool is_surface() const { return surface_pixels != nullptr; }

    Bitmap* bitmap { nullptr };
    Brush* brush { nullptr };
    Pen* pen { nullptr };
    GdiFont* font { nullptr };
    COLORREF text_colour { 0 };
    COLORREF background_colour { 0xFFFFFF };
    int background_mode { OPAQUE };
    // The application's clip in logical coordinates; none means the whole target.
    std::optional<RECT> clip;

    // Surface DCs only.
    uint8_t* surface_pixels { nullptr };
    int surface_width { 0 };
    int surface_height { 0 };
    ptrdiff_t surface_stride { 0 };
    POINT origin { 0, 0 };
    std::optional<RECT> system_clip;
};

DeviceContext* find_dc(HDC dc);
// Puts `object` into the DC's slot for its kind and returns the previous one; null when the
// object cannot be selected (a bitmap in another DC, a bitmap into a surface DC).
GdiObject* select_into(DeviceContext& dc, GdiObject& object);
void release_selections(DeviceContext& dc);

// Stock objects, made once and never deleted.
Brush& stock_brush(int index);
Pen& stock_pen(int index);
Bitmap& stock_bitmap();
GdiFont& stock_font();

}
