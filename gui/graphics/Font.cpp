/*
 * Implements font handles that share cached GDI fonts, and the measuring and drawing done through
 * them. Each handle is a cache user for its whole life and holds one use of its entry while it has
 * one. Shortening with an ellipsis measures prefixes with text_extent and passes the result on to
 * draw_text.
 */
#include "gui/graphics/Font.h"

#include "gui/graphics/Canvas.h"
#include "gui/graphics/FontCache.h"
#include "gui/graphics/FontRep.h"

#include <windows.h>

namespace {

const UINT horizontal_flags[] = { DT_LEFT, DT_CENTER, DT_RIGHT };
const UINT vertical_flags[] = { DT_TOP, DT_VCENTER, DT_BOTTOM };

UINT alignment_flag(const UINT (&flags)[3], int index)
{
    // An index outside 0 to 2 falls back to left or top.
    return index >= 0 && index < 3 ? flags[index] : flags[0];
}

}

Font::Font()
{
    FontCache::add_user();
}

// Delegating to the default constructor registers the user first, so the cache's map exists when
// the entry is looked up.
Font::Font(const FontDesc& desc) : Font()
{
    find_or_create(desc);
}

Font::Font(const Font& other) : Font()
{
    *this = other;
}

Font& Font::operator=(const Font& other)
{
    // Handles on the same entry already hold their uses, so nothing changes; this covers
    // self-assignment too, where reset would drop the entry about to be copied.
    if (entry == other.entry)
        return *this;
    reset();
    entry = other.entry;
    if (entry)
        ++entry->use_count;
    return *this;
}

Font::~Font()
{
    // The use is given back before the user leaves, because the last user deletes the map that
    // release works on.
    reset();
    FontCache::remove_user();
}

void Font::find_or_create(const FontDesc& desc)
{
    // The new entry is taken before the old one is released. Asking for the same description moves
    // its count from 1 to 2 and back, instead of destroying and remaking the font.
    FontCacheEntry* found = FontCache::find_or_create(desc);
    reset();
    entry = found;
}

void Font::reset()
{
    FontCache::release(entry);
    entry = nullptr;
}

FontRep* Font::rep() const
{
    return entry ? entry->rep.get() : nullptr;
}

Point Font::text_extent(const std::wstring& text) const
{
    if (!entry)
        return {};
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = entry->rep->hfont() ? SelectObject(screen, entry->rep->hfont()) : nullptr;
    RECT box { 0, 0, 1, 1 };
    const int height = DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &box,
        DT_CALCRECT | DT_NOPREFIX | DT_VCENTER);
    if (previous)
        SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    // The box starts 1 wide, so an empty text gets its width of 0 explicitly.
    return { text.empty() ? 0 : static_cast<int>(box.right), height };
}

void Font::draw_text(Canvas& canvas, Color color, const std::wstring& text, Point position, Point size,
    int horizontal, int vertical) const
{
    draw_text_with_font(rep(), canvas, color, text, position, size, horizontal, vertical);
}

void Font::draw_text_ellipsis(Canvas& canvas, Color color, const std::wstring& text, Point position,
    Point size, int horizontal, int vertical) const
{
    if (text.empty() || text_extent(text).x <= size.x) {
        draw_text(canvas, color, text, position, size, horizontal, vertical);
        return;
    }
    const std::wstring ellipsis(1, L'\u2026');
    const int e = text_extent(ellipsis).x;
    size_t lo = 0;
    size_t hi = text.size();
    // Binary search for the prefix length. With five characters of 10, an ellipsis of 10 and a box
    // of 35, mid 2 fits (30), mid 3 does not (40), and the loop ends with lo 2. If not even the
    // ellipsis fits, hi falls to 0 and only the ellipsis is drawn.
    for (;;) {
        const size_t mid = (lo + hi) / 2;
        if (text_extent(text.substr(0, mid)).x + e >= size.x) {
            if (hi == mid)
                break;
            hi = mid;
        } else {
            if (lo == mid)
                break;
            lo = mid;
        }
    }
    draw_text(canvas, color, text.substr(0, lo) + ellipsis, position, size, horizontal, vertical);
}

void draw_text_with_font(const FontRep* rep, Canvas& canvas, Color color, const std::wstring& text,
    Point position, Point size, int horizontal, int vertical)
{
    if (!rep)
        return;
    HDC dc = canvas.hdc();
    // The colour, font and background mode are put back afterwards, as the context outlives this
    // call.
    const COLORREF previous_color = SetTextColor(dc, RGB(color.red, color.green, color.blue));
    HGDIOBJ previous_font = rep->hfont() ? SelectObject(dc, rep->hfont()) : nullptr;
    const int previous_mode = SetBkMode(dc, TRANSPARENT);
    RECT box { position.x, position.y, position.x + size.x, position.y + size.y };
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
        alignment_flag(horizontal_flags, horizontal) | alignment_flag(vertical_flags, vertical) | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, previous_mode);
    if (previous_font)
        SelectObject(dc, previous_font);
    SetTextColor(dc, previous_color);
}
