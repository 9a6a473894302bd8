// Fonts and text: CreateFontIndirectW, DrawTextW and GetTextExtentPoint32W over FreeType.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/FontFace.h"
#include "host/gdi/GdiFont.h"
#include "host/gdi/TextLayout.h"

#include <algorithm>
#include <cwchar>

using namespace cehost;

namespace {

// A negative count means the text ends at its first zero; otherwise exactly `count` characters are
// taken, zeros included. Null text is empty whatever the count.
std::wstring_view text_of(LPCWSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return std::wstring_view(text, std::wcslen(text));
    return std::wstring_view(text, size_t(count));
}

// Glyph coverage blended over the target: full coverage gives the text colour exactly.
void draw_glyph(const PixelBuffer& target, const RECT& clip, const FontFace::Glyph& g, int x, int y, uint32_t rgb)
{
    int cr = int(rgb >> 16) & 0xFF, cg = int(rgb >> 8) & 0xFF, cb = int(rgb) & 0xFF;
    for (int row = 0; row < g.rows; ++row) {
        int ty = y + row;
        // The clip is half-open, so its right and bottom edges are not drawn. The test comes
        // before the target is read or written.
        if (ty < clip.top || ty >= clip.bottom)
            continue;
        for (int col = 0; col < g.width; ++col) {
            int tx = x + col;
            if (tx < clip.left || tx >= clip.right)
                continue;
            int a = g.coverage[size_t(row) * g.width + col];
            if (a == 0)
                continue;
            if (a == 255) {
                target.put(tx, ty, rgb);
                continue;
            }
            uint32_t d = target.get(tx, ty);
            // Division truncates toward zero, so 127 with the sign of the difference rounds to
            // nearest. At coverage 128, 0 to 255 gives 32767 / 255 = 128, and 255 to 0 gives 255 -
            // 128 = 127.
            auto mix = [a](int from, int to) { return from + ((to - from) * a + (to >= from ? 127 : -127)) / 255; };
            int r = mix(int(d >> 16) & 0xFF, cr), gr = mix(int(d >> 8) & 0xFF, cg), b = mix(int(d) & 0xFF, cb);
            target.put(tx, ty, (uint32_t(r) << 16) | (uint32_t(gr) << 8) | uint32_t(b));
        }
    }
}

void fill_clipped(const PixelBuffer& target, const RECT& clip, RECT r, uint32_t rgb)
{
    r = intersect_rects(r, clip);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            target.put(x, y, rgb);
}

// Takes the line's top left corner in target coordinates. The background goes down first because
// glyph edges blend with what is already there.
void draw_line(DeviceContext& dc, FontFace& face, const TextLayout& layout, const TextLine& line, int x, int y, const RECT& clip)
{
    PixelBuffer target = dc.target();
    uint32_t rgb = colorref_to_rgb(dc.text_colour);
    if (dc.background_mode == OPAQUE)
        fill_clipped(target, clip, RECT { x, y, x + line.width, y + face.height() }, colorref_to_rgb(dc.background_colour));
    int baseline = y + face.ascent();
    int pen = x;
    bool underline_all = dc.font->log_font.lfUnderline != 0;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        // Tab stops count from the line's start, so the position is passed relative to x. With x
        // 100, pen 110 and tab width 40, a tab leads to 100 + 40 = 140; the absolute position
        // would give 120.
        int next = x + layout.advance(pen - x, line.chars[i]);
        if (line.chars[i] != '\t') {
            const FontFace::Glyph& g = face.glyph(line.chars[i]);
            // `left` counts rightwards from the pen and `top` upwards from the baseline: baseline
            // 20 and top 12 put the first row at 8.
            draw_glyph(target, clip, g, pen + g.left, baseline - g.top, rgb);
        }
        // The underline spans from this pen position to the next, so neighbouring pieces join
        // without gaps, across tabs too.
        if (underline_all || int(i) == line.mnemonic) {
            int top = baseline + face.underline_offset();
            fill_clipped(target, clip, RECT { pen, top, next, top + face.underline_thickness() }, rgb);
        }
        pen = next;
    }
}

}

HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    std::lock_guard lock(gdi_lock());
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<GdiFont>(*lplf);
    // Looking up the face now makes a font without one fail here, before it is registered and gets
    // a handle.
    if (!font->face()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HFONT>(add_gdi_object(std::move(font)));
}

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    FontFace* face = dc ? dc->font->face() : nullptr;
    if (!dc || !lprc || !face) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held within the coordinate range, so that an edge plus a width or a line's offset fits an int.
    RECT box { clamp_coordinate(lprc->left), clamp_coordinate(lprc->top), clamp_coordinate(lprc->right), clamp_coordinate(lprc->bottom) };
    TextLayout layout(*face, format);
    int box_width = box.right - box.left;
    std::vector<TextLine> lines = layout.lay_out(text_of(lpchText, cchText), box_width);
    int line_height = face->height();
    // Multiplied in 64 bits, since many lines times the line height can exceed an int.
    int height = clamp_coordinate(int64_t(lines.size()) * line_height);

    // Measures without drawing. Left and top stay as the caller set them; the right edge moves to
    // the widest line, inwards or outwards.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        lprc->right = box.left + clamp_coordinate(widest);
        lprc->bottom = box.top + height;
        return height;
    }

    int y = box.top;
    // Only single-line text is aligned vertically. A box from 10 to 50 with line height 16 centres
    // at 10 + (40 - 16) / 2 = 22; a line taller than the box starts above its top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = box.top + (box.bottom - box.top - line_height) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - line_height;
    }
    // The clip is in target coordinates, so the box is shifted by the origin before they are
    // intersected. DT_NOCLIP lifts only the box; the device context's own clip still holds.
    RECT clip = dc->clip_in_target();
    if (!(format & DT_NOCLIP))
        clip = intersect_rects(clip, RECT { box.left + dc->origin.x, box.top + dc->origin.y, box.right + dc->origin.x, box.bottom + dc->origin.y });
    for (size_t i = 0; i < lines.size(); ++i) {
        // Kept in 64 bits until the two tests below have dropped lines outside the clip, so the
        // later cast to int cannot lose anything. Lines run downwards, so the first one below the
        // clip ends the loop.
        int64_t line_top = int64_t(y) + dc->origin.y + int64_t(i) * line_height;
        if (line_top >= clip.bottom)
            break;
        if (line_top + line_height <= clip.top)
            continue;
        const TextLine& line = lines[i];
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box_width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - line.width;
        draw_line(*dc, *face, layout, line, x + dc->origin.x, int(line_top), clip);
    }
    // With vertical alignment the answer counts from the rectangle's top to the text's bottom.
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - box.top + height : height;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    FontFace* face = dc ? dc->font->face() : nullptr;
    // Unlike in DrawTextW, a negative count is an error here, and null text is accepted only with
    // a count of 0.
    if (!dc || !psizl || !face || c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With these flags '&' is measured as itself, line breaks are left out and the width limit
    // goes unused, hence the 0 below. Empty text has width 0 but still the face's height.
    TextLayout layout(*face, DT_SINGLELINE | DT_NOPREFIX);
    std::vector<TextLine> lines = layout.lay_out(text_of(lpString, c), 0);
    psizl->cx = lines.empty() ? 0 : lines.front().width;
    psizl->cy = face->height();
    return TRUE;
}
