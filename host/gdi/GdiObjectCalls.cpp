// Making, selecting, describing and deleting device contexts and graphics objects.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/GdiFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace cehost;

// A null hdc is accepted, but any other must name a live DC. Nothing is taken from it: the new DC
// starts with its default state either way.
HDC CreateCompatibleDC(HDC hdc)
{
    std::lock_guard lock(gdi_lock());
    if (hdc && !find_dc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<HDC>(add_gdi_object(std::make_unique<DeviceContext>()));
}

BOOL DeleteDC(HDC hdc)
{
    std::lock_guard lock(gdi_lock());
    if (!find_dc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The owning pointer that comes back is dropped here, which destroys the DC at once.
    remove_gdi_object(hdc);
    return TRUE;
}

// Regions take a path of their own because a DC keeps a rectangle, not the region. Other kinds go
// through select_into(), whose null answer becomes ERROR_INVALID_PARAMETER.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    GdiObject* object = find_gdi_object(h);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind == GdiKind::region) {
        // Selecting a region sets the clip, as SelectClipRgn does, and answers the region's kind.
        const RECT& r = static_cast<Region*>(object)->rect;
        dc->clip = r;
        // The answer is a small code cast to a pointer, not a handle. Handles start at 0x10000, so
        // the two cannot be confused.
        return reinterpret_cast<HGDIOBJ>(intptr_t(rect_is_empty(r) ? NULLREGION : SIMPLEREGION));
    }
    GdiObject* previous = select_into(*dc, *object);
    if (!previous) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return gdi_handle_of(previous);
}

// A DC is refused here and has to go through DeleteDC. A stock object reports success and stays in
// the table, so its handle keeps working.
BOOL DeleteObject(HGDIOBJ ho)
{
    std::lock_guard lock(gdi_lock());
    GdiObject* object = find_gdi_object(ho);
    if (!object || object->kind == GdiKind::dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock)
        return TRUE;
    // A DC reaches its pen, brush, font and bitmap through plain pointers, so destroying a
    // selected one would leave the DC pointing at freed memory.
    if (object->selections > 0) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    remove_gdi_object(ho);
    return TRUE;
}

// Builds the structure that matches the object's kind and hands it to `answer`. An unknown handle,
// a region or a DC gives 0, and no path here sets the last error.
int GetObjectW(HGDIOBJ h, int c, LPVOID pv)
{
    std::lock_guard lock(gdi_lock());
    GdiObject* object = find_gdi_object(h);
    if (!object)
        return 0;
    // The size comes from the type passed in. A null pv asks only for that size; a short buffer
    // gets 0 and is left untouched. For a 16-byte LOGPEN, c = 12 returns 0, while c = 20 copies 16
    // bytes and returns 16.
    auto answer = [&](const auto& value) -> int {
        int size = int(sizeof(value));
        if (!pv)
            return size;
        if (c < size)
            return 0;
        std::memcpy(pv, &value, sizeof(value));
        return size;
    };
    switch (object->kind) {
    case GdiKind::bitmap: {
        BITMAP bm;
        static_cast<Bitmap*>(object)->fill_bitmap_info(bm);
        return answer(bm);
    }
    case GdiKind::brush: {
        auto* b = static_cast<Brush*>(object);
        LOGBRUSH lb { UINT(b->hollow ? BS_NULL : BS_SOLID), b->colour, 0 };
        return answer(lb);
    }
    case GdiKind::pen: {
        auto* p = static_cast<Pen*>(object);
        // LOGPEN holds the width in the x of a POINT; the y carries nothing and is set to 0.
        LOGPEN lp { UINT(p->style), POINT { p->width, 0 }, p->colour };
        return answer(lp);
    }
    case GdiKind::font:
        // This is the font as it was requested, not the face that was opened for it, so asking
        // does not load a font file.
        return answer(static_cast<GdiFont*>(object)->log_font);
    default:
        return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return gdi_handle_of(dc->pen);
    case OBJ_BRUSH: return gdi_handle_of(dc->brush);
    case OBJ_FONT: return gdi_handle_of(dc->font);
    // A surface DC draws into memory lent by its caller, so there is no bitmap object to name.
    case OBJ_BITMAP: return dc->is_surface() ? nullptr : gdi_handle_of(dc->bitmap);
    default: return nullptr;
    }
}

// The range tests rely on the stock numbers being consecutive: brushes 0 to 5, then pens 6 to 8.
// Other numbers, apart from SYSTEM_FONT, give null.
HGDIOBJ GetStockObject(int i)
{
    std::lock_guard lock(gdi_lock());
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH)
        return gdi_handle_of(&stock_brush(i));
    if (i >= WHITE_PEN && i <= NULL_PEN)
        return gdi_handle_of(&stock_pen(i));
    if (i == SYSTEM_FONT)
        return gdi_handle_of(&stock_font());
    return nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A memory DC holding its first (monochrome) bitmap makes monochrome bitmaps, and a 0 x 0
    // request gives the 1 x 1 monochrome bitmap, as on the device; otherwise the screen's format.
    bool mono = cx == 0 || cy == 0 || (!dc->is_surface() && dc->bitmap->bits_per_pixel == 1);
    // Both sides fall back together: a request for 0 x 50 makes a 1 x 1 bitmap, not 1 x 50.
    auto bitmap = Bitmap::create(cx == 0 || cy == 0 ? 1 : cx, cx == 0 || cy == 0 ? 1 : cy, mono ? 1 : 32, true);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(add_gdi_object(std::move(bitmap)));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    std::lock_guard lock(gdi_lock());
    // One plane of 1, 16 or 32 bits is all that is taken; palette depths and 24 bits have to come
    // through CreateDIBSection.
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32 && nBitCount != 16)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = Bitmap::create(nWidth, nHeight, int(nBitCount), true);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // These masks give red 5 bits, green 6 and blue 5. A PixelBuffer assumes 5 bits for each
    // colour at this depth until told otherwise, so the bitmap has to carry its own.
    if (nBitCount == 16) {
        bitmap->masks[0] = 0xF800;
        bitmap->masks[1] = 0x07E0;
        bitmap->masks[2] = 0x001F;
    }
    if (lpBits) {
        // Device bitmap rows are given padded to two bytes.
        size_t given = ((size_t(nWidth) * nBitCount + 15) / 16) * 2;
        const uint8_t* source = static_cast<const uint8_t*>(lpBits);
        // Rows are copied one at a time because the bitmap's stride need not equal the given row
        // size. A monochrome row 10 pixels wide is given as (10 + 15) / 16 * 2 = 2 bytes.
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(bitmap->memory.data() + bitmap->stride * y, source + given * y, given);
    }
    return static_cast<HBITMAP>(add_gdi_object(std::move(bitmap)));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    std::lock_guard lock(gdi_lock());
    // Cleared before any check, so that a caller whose request fails is left with null and not an
    // old pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    // Only direct colours in memory made here are supported: a palette-index table or a file
    // mapping is refused. The DC is optional and is only checked for being live.
    if (!pbmi || usage != DIB_RGB_COLORS || hSection || (hdc && !find_dc(hdc))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = Bitmap::create_dib(*pbmi);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The pointer leads into the bitmap's own memory. The move below passes on ownership without
    // moving the bitmap, so it stays good until the bitmap is deleted.
    if (ppvBits)
        *ppvBits = bitmap->memory.data();
    return static_cast<HBITMAP>(add_gdi_object(std::move(bitmap)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    std::lock_guard lock(gdi_lock());
    return static_cast<HBRUSH>(add_gdi_object(std::make_unique<Brush>(color & 0xFFFFFF, false)));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    std::lock_guard lock(gdi_lock());
    if (iStyle != PS_SOLID && iStyle != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative width becomes 0, which draws one pixel wide just as 1 does. The mask drops the
    // top byte of the colour, which holds flags and no colour bits.
    return static_cast<HPEN>(add_gdi_object(std::make_unique<Pen>(iStyle, std::max(cWidth, 0), color & 0xFFFFFF)));
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    std::lock_guard lock(gdi_lock());
    return static_cast<HRGN>(add_gdi_object(std::make_unique<Region>(normalised_rect(x1, y1, x2, y2))));
}

// Takes no lock itself, since it reads only the caller's rectangle and CreateRectRgn locks for the
// table.
HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return ERROR;
    if (!hrgn) {
        // Only the application's clip is dropped. The limit set by set_surface_dc_view is kept
        // apart, in system_clip, and still applies.
        dc->clip.reset();
        return SIMPLEREGION;
    }
    Region* region = gdi_object<Region>(hrgn, GdiKind::region);
    if (!region)
        return ERROR;
    // The DC takes the rectangle's value, so the region may be changed or deleted afterwards
    // without moving the clip.
    dc->clip = region->rect;
    return rect_is_empty(region->rect) ? NULLREGION : SIMPLEREGION;
}

// Can only narrow an existing clip: columns 0 to 100 met with 50 to 150 leave 50 to 100. With no
// clip set, the wanted rectangle becomes the clip.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return ERROR;
    RECT wanted = normalised_rect(left, top, right, bottom);
    if (dc->clip) {
        dc->clip = intersect_rects(*dc->clip, wanted);
    } else {
        dc->clip = wanted;
    }
    // The kind answered is judged on clip_in_target(), whereas SelectClipRgn judges the region's
    // own rectangle.
    RECT visible = dc->clip_in_target();
    return rect_is_empty(visible) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, LPRECT lprect)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !lprect)
        return ERROR;
    // This rectangle is in target pixels, and subtracting the origin turns it into logical
    // coordinates. With the origin at (10, 20), a target clip of (10, 20, 110, 70) is reported as
    // (0, 0, 100, 50).
    RECT r = dc->clip_in_target();
    *lprect = RECT { r.left - dc->origin.x, r.top - dc->origin.y, r.right - dc->origin.x, r.bottom - dc->origin.y };
    // An empty clip is reported as all zeros, not as whatever edges the subtraction left.
    if (rect_is_empty(r))
        *lprect = RECT { 0, 0, 0, 0 };
    return rect_is_empty(r) ? NULLREGION : SIMPLEREGION;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    // Stores the new colour and returns the old one in a single step. Masking to 24 bits keeps a
    // stored colour from ever equalling CLR_INVALID, which has all 32 bits set.
    return std::exchange(dc->text_colour, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC hdc)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    return dc ? dc->text_colour : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->background_colour, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC hdc)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    return dc ? dc->background_colour : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    // 0 can serve as the failure answer because TRANSPARENT is 1 and OPAQUE is 2.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->background_mode, mode);
}

int GetBkMode(HDC hdc)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    return dc ? dc->background_mode : 0;
}
