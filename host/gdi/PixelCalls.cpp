// Blits, fills, lines and single pixels. Every operation writes only the colour bits of the
// destination: the fourth byte of a 32-bit pixel keeps its value, and the source's is not read.
#include "host/gdi/DeviceContext.h"

#include <algorithm>
#include <vector>

using namespace cehost;

namespace {

constexpr uint32_t colour_bits = 0xFFFFFF;

struct RasterOp {
    DWORD code;
    bool uses_source;
};

constexpr RasterOp raster_ops[] = {
    { SRCCOPY, true }, { SRCPAINT, true }, { SRCAND, true }, { SRCINVERT, true }, { NOTSRCCOPY, true },
    { DSTINVERT, false }, { PATCOPY, false }, { BLACKNESS, false }, { WHITENESS, false },
};

const RasterOp* find_rop(DWORD code)
{
    for (const RasterOp& op : raster_ops)
        if (op.code == code)
            return &op;
    return nullptr;
}

inline uint32_t apply_rop(DWORD code, uint32_t s, uint32_t d, uint32_t p)
{
    switch (code) {
    case SRCCOPY: return s;
    case SRCPAINT: return s | d;
    case SRCAND: return s & d;
    case SRCINVERT: return s ^ d;
    case NOTSRCCOPY: return ~s;
    case DSTINVERT: return ~d;
    case PATCOPY: return p;
    case BLACKNESS: return 0;
    default: return colour_bits;
    }
}

// Both corners within the coordinate range, shifted by the DC's origin.
RECT to_target(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return RECT { clamp_coordinate(left) + dc.origin.x, clamp_coordinate(top) + dc.origin.y,
                  clamp_coordinate(right) + dc.origin.x, clamp_coordinate(bottom) + dc.origin.y };
}

bool contains_point(const RECT& r, int64_t x, int64_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The source as 0x00RRGGBB words, copied when it shares memory with the destination so that
// overlapping blits read the pixels as they were before.
struct SourceView {
    PixelBuffer pixels;
    std::vector<uint8_t> copy;
};

void make_source(SourceView& view, const DeviceContext& src, const DeviceContext& dst)
{
    view.pixels = src.target();
    if (view.pixels.top != dst.target().top)
        return;
    PixelBuffer original = view.pixels;
    view.copy.resize(size_t(original.width) * original.height * 4);
    PixelBuffer copy(view.copy.data(), original.width, original.height, ptrdiff_t(original.width) * 4, 32);
    for (int y = 0; y < original.height; ++y)
        for (int x = 0; x < original.width; ++x)
            copy.put(x, y, original.get(x, y));
    view.pixels = copy;
}

// The source pixels under destination columns, as 0x00RRGGBB; `contiguous` when the columns are
// consecutive, as in every blit that does not stretch.
void fetch_row(const PixelBuffer& s, int source_row, const int* columns, int count, bool contiguous, uint32_t* out)
{
    const uint8_t* in = s.row(source_row);
    if (contiguous && s.is_xrgb32()) {
        in += size_t(columns[0]) * 4;
        for (int i = 0; i < count; ++i)
            out[i] = load32(in + size_t(i) * 4) & colour_bits;
    } else if (s.is_xrgb32()) {
        for (int i = 0; i < count; ++i)
            out[i] = load32(in + size_t(columns[i]) * 4) & colour_bits;
    } else if (s.bits_per_pixel == 24) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = in + size_t(columns[i]) * 3;
            out[i] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = s.get(columns[i], source_row);
    }
}

// One operation over a span of a destination row, the operation fixed at compile time so that
// the loop holds none of its choice.
template<DWORD Rop>
void combine_row(const PixelBuffer& t, int ty, int first, int count, const uint32_t* source, uint32_t pattern)
{
    if (t.is_xrgb32()) {
        uint8_t* out = t.row(ty) + size_t(first) * 4;
        for (int i = 0; i < count; ++i) {
            uint32_t d = load32(out + size_t(i) * 4);
            uint32_t v = source ? source[i] : 0;
            store32(out + size_t(i) * 4, (d & ~colour_bits) | (apply_rop(Rop, v, d, pattern) & colour_bits));
        }
        return;
    }
    constexpr bool reads_destination = Rop != SRCCOPY && Rop != PATCOPY && Rop != NOTSRCCOPY && Rop != BLACKNESS
        && Rop != WHITENESS;
    for (int i = 0; i < count; ++i) {
        uint32_t v = source ? source[i] : 0;
        uint32_t d = reads_destination ? t.get(first + i, ty) : 0;
        t.put(first + i, ty, apply_rop(Rop, v, d, pattern) & colour_bits);
    }
}

using CombineRow = void (*)(const PixelBuffer&, int, int, int, const uint32_t*, uint32_t);

CombineRow combiner(DWORD rop)
{
    switch (rop) {
    case SRCCOPY: return combine_row<SRCCOPY>;
    case SRCPAINT: return combine_row<SRCPAINT>;
    case SRCAND: return combine_row<SRCAND>;
    case SRCINVERT: return combine_row<SRCINVERT>;
    case NOTSRCCOPY: return combine_row<NOTSRCCOPY>;
    case DSTINVERT: return combine_row<DSTINVERT>;
    case PATCOPY: return combine_row<PATCOPY>;
    case BLACKNESS: return combine_row<BLACKNESS>;
    default: return combine_row<WHITENESS>;
    }
}

// The destination rectangle (logical x, y, w, h) filled from the source rectangle (sx, sy, sw,
// sh), each destination pixel taking the source pixel under it (nearest neighbour, the mapping
// floor(i * sw / w)). Source pixels outside the source leave the destination as it was.
BOOL raster(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dst = find_dc(hdcDest);
    const RasterOp* op = find_rop(rop);
    if (!dst || !op) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeviceContext* src = op->uses_source ? find_dc(hdcSrc) : nullptr;
    if (op->uses_source && !src) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Beyond the coordinate range a source pixel could not be mapped within an int.
    bool in_range = true;
    for (int v : { x, y, sx, sy, w, h, sw, sh })
        in_range = in_range && within_coordinates(v);
    if (w < 0 || h < 0 || sw < 0 || sh < 0 || !in_range) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (w == 0 || h == 0 || (op->uses_source && (sw == 0 || sh == 0)))
        return TRUE;
    PixelBuffer target = dst->target();
    RECT dest = to_target(*dst, x, y, x + w, y + h);
    RECT visible = intersect_rects(dest, dst->clip_in_target());
    if (rect_is_empty(visible))
        return TRUE;
    uint32_t pattern = dst->brush->hollow ? 0 : colorref_to_rgb(dst->brush->colour);
    const CombineRow combine = combiner(rop);

    if (!src) {
        for (int ty = visible.top; ty < visible.bottom; ++ty)
            combine(target, ty, visible.left, visible.right - visible.left, nullptr, pattern);
        return TRUE;
    }
    SourceView source;
    make_source(source, *src, *dst);
    const PixelBuffer& s = source.pixels;
    const int source_x = sx + src->origin.x, source_y = sy + src->origin.y;
    // The mapping grows with the column, so the columns that find a source pixel are one span.
    // The scratch rows are kept from call to call: a form's paint makes dozens of small blits.
    thread_local std::vector<int> columns;
    thread_local std::vector<uint32_t> row;
    columns.clear();
    int first = visible.right;
    // floor(i * sw / w) for consecutive i, stepped without a division for each.
    const int64_t start = int64_t(visible.left - dest.left) * sw;
    int64_t whole = start / w, part = start % w;
    const int64_t step_whole = sw / w, step_part = sw % w;
    for (int tx = visible.left; tx < visible.right; ++tx) {
        const int64_t column = source_x + whole;
        whole += step_whole;
        part += step_part;
        if (part >= w) {
            ++whole;
            part -= w;
        }
        if (column < 0)
            continue;
        if (column >= s.width)
            break;
        if (columns.empty())
            first = tx;
        columns.push_back(int(column));
    }
    if (columns.empty())
        return TRUE;
    const int count = int(columns.size());
    if (row.size() < columns.size())
        row.resize(columns.size());
    // The copy most blits are, between two 32-bit layouts, goes row to row in one pass.
    const bool straight_copy = rop == SRCCOPY && sw == w && target.is_xrgb32() && s.is_xrgb32();
    int64_t fetched = -1;
    for (int ty = visible.top; ty < visible.bottom; ++ty) {
        int64_t source_row = source_y + int64_t(ty - dest.top) * sh / h;
        if (source_row < 0 || source_row >= s.height)
            continue;
        if (straight_copy) {
            uint8_t* out = target.row(ty) + size_t(first) * 4;
            const uint8_t* in = s.row(int(source_row)) + size_t(columns[0]) * 4;
            for (int i = 0; i < count; ++i) {
                const uint32_t kept = load32(out + size_t(i) * 4) & ~colour_bits;
                store32(out + size_t(i) * 4, kept | (load32(in + size_t(i) * 4) & colour_bits));
            }
            continue;
        }
        // A row stretched over several is read once.
        if (source_row != fetched) {
            fetch_row(s, int(source_row), columns.data(), count, sw == w, row.data());
            fetched = source_row;
        }
        combine(target, ty, first, count, row.data(), pattern);
    }
    return TRUE;
}

void fill_target(const PixelBuffer& target, const RECT& r, uint32_t rgb)
{
    if (target.is_xrgb32()) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* out = target.row(y);
            for (int x = r.left; x < r.right; ++x)
                store32(out + x * 4, (load32(out + x * 4) & ~colour_bits) | rgb);
        }
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            target.put(x, y, rgb);
}

// A pen's dot: one pixel for widths 0 and 1, a square of the width around the point otherwise.
void plot(const PixelBuffer& target, const RECT& clip, int64_t x, int64_t y, int width, uint32_t rgb)
{
    if (width <= 1) {
        if (!contains_point(clip, x, y))
            return;
        if (target.is_xrgb32()) {
            uint8_t* out = target.row(int(y)) + size_t(x) * 4;
            store32(out, (load32(out) & ~colour_bits) | rgb);
        } else {
            target.put(int(x), int(y), rgb);
        }
        return;
    }
    int64_t left = x - width / 2, top = y - width / 2;
    RECT dot { clamp_coordinate(left), clamp_coordinate(top), clamp_coordinate(left + width), clamp_coordinate(top + width) };
    RECT visible = intersect_rects(dot, clip);
    if (!rect_is_empty(visible))
        fill_target(target, visible, rgb);
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
int64_t rounded_quotient(int64_t a, int64_t b)
{
    return a >= 0 ? (2 * a + b) / (2 * b) : -((2 * -a + b) / (2 * b));
}

// The pixels of a segment from `from`, its end point left out (the next segment starts there):
// one per step along the longer axis, the other coordinate rounded. Only the steps that can reach
// the clip are walked, so a segment reaching far outside costs what it shows.
void draw_segment(const PixelBuffer& target, const RECT& clip, POINT from, POINT to, int width, uint32_t rgb)
{
    int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    int64_t major_delta = x_major ? dx : dy, minor_delta = x_major ? dy : dx;
    int64_t steps = major_delta < 0 ? -major_delta : major_delta;
    int64_t major_start = x_major ? from.x : from.y, minor_start = x_major ? from.y : from.x;
    // A dot reaches half the pen's width beyond its centre.
    int64_t reach = width / 2 + 1;
    int64_t low = (x_major ? clip.left : clip.top) - reach, high = (x_major ? clip.right : clip.bottom) + reach;
    int64_t first = major_delta >= 0 ? low - major_start : major_start - high + 1;
    int64_t last = major_delta >= 0 ? high - major_start : major_start - low + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, steps);
    for (int64_t n = first; n < last; ++n) {
        int64_t major = major_start + (major_delta >= 0 ? n : -n);
        int64_t minor = minor_start + rounded_quotient(n * minor_delta, steps);
        plot(target, clip, x_major ? major : minor, x_major ? minor : major, width, rgb);
    }
}

}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return raster(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop)
{
    return raster(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hDC);
    Brush* brush = gdi_object<Brush>(hbr, GdiKind::brush);
    if (!dc || !brush || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (brush->hollow)
        return 1;
    RECT r = to_target(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    RECT visible = intersect_rects(r, dc->clip_in_target());
    if (!rect_is_empty(visible))
        fill_target(dc->target(), visible, colorref_to_rgb(brush->colour));
    return 1;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    bool in_range = dc && apt && cpt >= 2;
    for (int i = 0; in_range && i < cpt; ++i)
        in_range = within_coordinates(apt[i].x) && within_coordinates(apt[i].y);
    if (!in_range) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dc->pen->style == PS_NULL)
        return TRUE;
    PixelBuffer target = dc->target();
    RECT clip = dc->clip_in_target();
    uint32_t rgb = colorref_to_rgb(dc->pen->colour);
    for (int i = 0; i + 1 < cpt; ++i)
        draw_segment(target, clip, POINT { apt[i].x + dc->origin.x, apt[i].y + dc->origin.y },
                     POINT { apt[i + 1].x + dc->origin.x, apt[i + 1].y + dc->origin.y }, dc->pen->width, rgb);
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    int64_t tx = int64_t(x) + dc->origin.x, ty = int64_t(y) + dc->origin.y;
    if (!contains_point(dc->clip_in_target(), tx, ty))
        return CLR_INVALID;
    return rgb_to_colorref(dc->target().get(int(tx), int(ty)));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    int64_t tx = int64_t(x) + dc->origin.x, ty = int64_t(y) + dc->origin.y;
    if (!contains_point(dc->clip_in_target(), tx, ty))
        return CLR_INVALID;
    PixelBuffer target = dc->target();
    target.put(int(tx), int(ty), colorref_to_rgb(color));
    return rgb_to_colorref(target.get(int(tx), int(ty)));
}
