/*
 * Keeps a device context's selected objects, works out where it may draw, and makes the stock
 * objects on demand. A DC holds one bitmap, brush, pen and font from construction on, so its slots
 * are never null; each slot adds one to its object's selections. select_into moves that count when
 * it swaps objects, and the destructor gives the last ones back through release_selections.
 */
#include "host/gdi/DeviceContext.h"

#include "host/gdi/GdiFont.h"

namespace cehost {

DeviceContext::DeviceContext() : GdiObject(GdiKind::dc)
{
    bitmap = &stock_bitmap();
    brush = &stock_brush(WHITE_BRUSH);
    pen = &stock_pen(BLACK_PEN);
    font = &stock_font();
    bitmap->selections++;
    brush->selections++;
    pen->selections++;
    font->selections++;
}

DeviceContext::~DeviceContext()
{
    release_selections(*this);
}

PixelBuffer DeviceContext::target() const
{
    // A lent surface takes precedence over the bitmap slot, which stays filled with the stock
    // bitmap.
    if (surface_pixels)
        return PixelBuffer(surface_pixels, surface_width, surface_height, surface_stride, 32);
    return bitmap->pixels();
}

RECT DeviceContext::clip_in_target() const
{
    RECT r = is_surface() ? RECT { 0, 0, surface_width, surface_height } : RECT { 0, 0, bitmap->width, bitmap->height };
    if (system_clip)
        r = intersect_rects(r, *system_clip);
    if (clip) {
        // The application's clip is logical and needs the origin added, while system_clip is
        // already in target coordinates: left 10 with origin.x 100 becomes 110.
        RECT c { clip->left + origin.x, clip->top + origin.y, clip->right + origin.x, clip->bottom + origin.y };
        r = intersect_rects(r, c);
    }
    return r;
}

DeviceContext* find_dc(HDC dc)
{
    return gdi_object<DeviceContext>(dc, GdiKind::dc);
}

GdiObject* select_into(DeviceContext& dc, GdiObject& object)
{
    GdiObject* previous = nullptr;
    switch (object.kind) {
    case GdiKind::bitmap:
        if (dc.is_surface())
            return nullptr;
        // Has to come before the next test: a bitmap selected here already has a count above zero
        // and would be refused as if another DC held it.
        if (&object == dc.bitmap)
            return dc.bitmap;
        // The stock bitmap is exempt because every new DC starts with it.
        if (object.selections > 0 && !object.stock)
            return nullptr;
        previous = dc.bitmap;
        dc.bitmap = static_cast<Bitmap*>(&object);
        break;
    case GdiKind::brush:
        previous = dc.brush;
        dc.brush = static_cast<Brush*>(&object);
        break;
    case GdiKind::pen:
        previous = dc.pen;
        dc.pen = static_cast<Pen*>(&object);
        break;
    case GdiKind::font:
        previous = dc.font;
        dc.font = static_cast<GdiFont*>(&object);
        break;
    default:
        return nullptr;
    }
    // Down first, then up, so selecting the same brush, pen or font again leaves its count
    // unchanged.
    previous->selections--;
    object.selections++;
    return previous;
}

// Lowers the counts but leaves the pointers, so a second call for the same selections would count
// them down twice.
void release_selections(DeviceContext& dc)
{
    dc.bitmap->selections--;
    dc.brush->selections--;
    dc.pen->selections--;
    dc.font->selections--;
}

Brush& stock_brush(int index)
{
    static Brush* brushes[6] = {};
    static const COLORREF colours[5] = { 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000 };
    // An unknown index falls back to white. Indexes 0 to 4 have a colour; NULL_BRUSH, index 5,
    // must not read the table.
    if (index < 0 || index > NULL_BRUSH)
        index = WHITE_BRUSH;
    if (!brushes[index]) {
        auto brush = std::make_unique<Brush>(index == NULL_BRUSH ? 0 : colours[index], index == NULL_BRUSH);
        brush->stock = true;
        brushes[index] = brush.get();
        add_gdi_object(std::move(brush));
    }
    return *brushes[index];
}

Pen& stock_pen(int index)
{
    static Pen* pens[3] = {};
    // The stock pens are numbered from WHITE_PEN: slot 0 is white, 1 black, 2 null. Other indexes
    // get black.
    int slot = index - WHITE_PEN;
    if (slot < 0 || slot > 2)
        slot = 1;
    if (!pens[slot]) {
        auto pen = std::make_unique<Pen>(slot == 2 ? PS_NULL : PS_SOLID, 0, slot == 0 ? 0xFFFFFF : 0);
        pen->stock = true;
        pens[slot] = pen.get();
        add_gdi_object(std::move(pen));
    }
    return *pens[slot];
}

Bitmap& stock_bitmap()
{
    static Bitmap* bitmap = nullptr;
    if (!bitmap) {
        auto b = Bitmap::create(1, 1, 1, true);
        b->stock = true;
        // The raw pointer is taken before ownership moves to add_gdi_object.
        bitmap = b.get();
        add_gdi_object(std::move(b));
    }
    return *bitmap;
}

GdiFont& stock_font()
{
    static GdiFont* font = nullptr;
    if (!font) {
        LOGFONTW lf {};
        lf.lfHeight = -13;
        lf.lfWeight = FW_NORMAL;
        const wchar_t face[] = L"Tahoma";
        // The array's size includes the terminator, so that is copied too.
        for (size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i)
            lf.lfFaceName[i] = face[i];
        auto f = std::make_unique<GdiFont>(lf);
        f->stock = true;
        font = f.get();
        add_gdi_object(std::move(f));
    }
    return *font;
}

}
