/*
 * Draws a background picture with a text on it, as one line or wrapped into several. Properties, a
 * new text or a new rectangle each lead to layout_text, which fills lines and text_size; paint and
 * preferred_size only read these results. Anything that changes the font, borders, wrapping or
 * width must therefore be followed by a new layout. The control takes no focus and claims no
 * point.
 */
#include "gui/controls/ControlFrame.h"

#include "gui/controls/ButtonKeywords.h"
#include "gui/graphics/Canvas.h"

#include <algorithm>

ControlFrame::ControlFrame(Container* owner, const std::wstring& name, ControlKind kind)
    : Control(owner, name, kind)
{
    set_focusable(false);
    read_frame_properties();
}

ControlFrame::~ControlFrame() = default;

void ControlFrame::read_frame_properties()
{
    border_min = property_point(L"BorderMin", {});
    border_max = property_point(L"BorderMax", border_min);
    // Set back to 1 before parsing, so a reload does not carry over the previous alignment. The
    // text is treated the other way: its current value is the fallback, so one given by set_text
    // survives when the skin has no Text.
    h_alignment = 1;
    v_alignment = 1;
    parse_keyword(property_string(L"HAlignment", L""), HAlignment, h_alignment);
    parse_keyword(property_string(L"VAlignment", L""), VAlignment, v_alignment);
    picture = property_picture(L"Normal", Picture());
    font = property_font(L"Normal", Font());
    colour_normal = property_colour(L"Normal", Color {});
    colour_disabled = property_colour(L"Disabled", Color {});
    text = property_string(L"Text", text);
    wrap = property_int(L"Wrap", 0) != 0;
    auto_size = property_int(L"AutoSize", 0) != 0;
    ellipsis = property_int(L"Ellipsis", 0) != 0;
    // Must come last, since the layout uses the borders, font, wrap and auto_size read above.
    layout_text(text);
}

void ControlFrame::set_text(const std::wstring& value)
{
    if (value == text)
        return;
    text = value;
    layout_text(text);
    invalidate();
}

// While wrapping, start is the first character of the current line and last the latest break
// opportunity. Equal values mean there is none yet, so an overlong word stays whole. With one unit
// per character and a width of 5, "aaa bbb ccc" is too wide at the second space, which emits
// "aaa"; the end then emits "bbb" and "ccc". An empty value still yields one empty line.
void ControlFrame::layout_text(const std::wstring& value)
{
    lines.clear();
    if (!wrap) {
        lines.push_back(value);
    } else {
        const int width = get_size().x - border_min.x - border_max.x;
        size_t start = 0;
        size_t last = 0;
        // Ends the line at a break opportunity when the candidate no longer fits (at the previous
        // opportunity, dropping its character), or at a forced break.
        auto emit_line = [&](size_t i, bool forced) {
            const std::wstring candidate = value.substr(start, i - start);
            if (font.text_extent(candidate).x > width && start != last) {
                lines.push_back(value.substr(start, last - start));
                start = last + 1;
                last = start;
            } else if (forced) {
                lines.push_back(candidate);
                start = i + 1;
                last = start;
            }
        };
        size_t i = 0;
        while (i < value.size()) {
            const wchar_t c = value[i];
            if (c < 33 || c == L'\u200B') {
                emit_line(i, false);
                last = i;
            }
            if (c == L'\n') {
                emit_line(i, true);
            } else if (value.compare(i, break_text.size(), break_text) == 0) {
                emit_line(i, false);
                last = i;
                emit_line(i, true);
                // emit_line stepped over one character only; this skips the whole marker.
                start = last = i + break_text.size();
                i = start;
                continue;
            }
            ++i;
        }
        // The first call may still break at the last opportunity; the second puts out what
        // remains.
        emit_line(value.size(), false);
        emit_line(value.size(), true);
    }
    // Without auto_size only the borders count, so the text does not affect preferred_size.
    text_size = {};
    if (auto_size) {
        for (const std::wstring& line : lines) {
            const Point extent = font.text_extent(line);
            text_size.x = std::max(text_size.x, extent.x);
            text_size.y += extent.y;
        }
    }
    text_size = text_size + border_min + border_max;
}

void ControlFrame::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    picture.draw(canvas, get_position(), get_size());
    const Color colour = is_enabled() ? colour_normal : colour_disabled;
    if (lines.size() == 1)
        paint_one_line(canvas, colour);
    else
        paint_lines(canvas, colour);
    Control::paint(canvas, area_origin, area_size);
}

void ControlFrame::paint_one_line(Canvas& canvas, Color colour)
{
    Point origin = get_position() + border_min;
    Point box = get_size() - border_min - border_max;
    // Widens the box equally up and down, giving a tall font more room without moving the centre.
    // With height 20 and borders 4 and 6, the box goes from y 4, height 10, to y 0, height 18;
    // both centre on 9.
    if (v_alignment == 1) {
        const int m = std::min(border_min.y, border_max.y);
        origin.y -= m;
        box.y += 2 * m;
    }
    if (ellipsis)
        font.draw_text_ellipsis(canvas, colour, lines.front(), origin, box, h_alignment, v_alignment);
    else
        font.draw_text(canvas, colour, lines.front(), origin, box, h_alignment, v_alignment);
}

void ControlFrame::paint_lines(Canvas& canvas, Color colour)
{
    const Point position = get_position();
    const Point size = get_size();
    canvas.push_clip(position, size);
    int total = 0;
    for (const std::wstring& line : lines)
        total += font.text_extent(line).y;
    int y = 0;
    // With height 40, borders of 5 and lines totalling 20, y becomes 5, 15 or 10 for top, bottom
    // or centre. Centred text taller than the room starts at the top border.
    if (v_alignment == 0)
        y = border_min.y;
    else if (v_alignment == 2)
        y = size.y - border_max.y - total;
    else
        y = border_min.y + std::max(0, (size.y - border_min.y - border_max.y - total) / 2);
    const int width = size.x - border_min.x - border_max.x;
    for (const std::wstring& line : lines) {
        const int h = font.text_extent(line).y;
        const Point origin { position.x + border_min.x, position.y + y };
        // A line that would cross the lower edge is not drawn in part; an ellipsis may take its
        // place. Leaving by break still reaches pop_clip.
        if (y + h > size.y) {
            if (ellipsis)
                font.draw_text(canvas, colour, L"\u2026", origin, { width, h }, h_alignment, 0);
            break;
        }
        if (ellipsis)
            font.draw_text_ellipsis(canvas, colour, line, origin, { width, h }, h_alignment, 0);
        else
            font.draw_text(canvas, colour, line, origin, { width, h }, h_alignment, 0);
        y += h;
    }
    canvas.pop_clip();
}

bool ControlFrame::hit_test(Point) { return false; }

void ControlFrame::set_rect(Point position, Point size)
{
    // The base goes first because wrapping reads the new width through get_size.
    Control::set_rect(position, size);
    layout_text(text);
}

Point ControlFrame::preferred_size() const { return point_max(text_size, get_design_size()); }

void ControlFrame::reload()
{
    Control::reload();
    read_frame_properties();
}
