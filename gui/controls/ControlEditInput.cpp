// What the edit control does with the stylus, characters, keys and the clipboard when it edits by
// itself (a Pocket PC); on a Smartphone the native edit types.
#include "gui/controls/ControlEdit.h"

#include "base/Clipboard.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gui/controls/ClickInfo.h"
#include "gui/controls/ControlEditNative.h"
#include "gui/runtime/DeviceFacts.h"

#include <windows.h>

#include <algorithm>

bool ControlEdit::space_at(int index) const { return index >= 0 && index < int(text.size()) && is_space(text[size_t(index)]); }

// Back over the spaces before the index, then over the word before them, to that word's start. The
// step onto the word is taken only when a word was passed: with nothing but spaces before, the scan
// stays at 0 instead of sticking at 1 or moving right.
int ControlEdit::word_start(int index) const
{
    while (index > 0 && space_at(index))
        --index;
    bool passed_word = false;
    while (index > 0 && !space_at(index)) {
        --index;
        passed_word = true;
    }
    if (passed_word && space_at(index))
        ++index;
    return index;
}

// Over the rest of the word, then over the spaces after it, to the next word's start.
int ControlEdit::word_end(int index) const
{
    const int length = int(text.size());
    while (index < length && !space_at(index))
        ++index;
    while (index < length && space_at(index))
        ++index;
    return index;
}

void ControlEdit::select_word()
{
    caret = word_end(caret);
    if (anchor > 0)
        anchor = word_start(anchor);
}

void ControlEdit::on_primary_down(Point point, bool double_tap)
{
    dragging = true;
    anchor = caret = position_from_point(point);
    if (double_tap)
        select_word();
    down_point = point;
}

void ControlEdit::on_mouse_move(Point point)
{
    if (!dragging)
        return;
    caret = position_from_point(point);
    invalidate();
}

void ControlEdit::on_primary_up(Point point, bool double_tap)
{
    if (!dragging)
        return;
    dragging = false;
    if (point != down_point)
        caret = position_from_point(point);
    notify_click({ double_tap, point });
    invalidate();
    blink_tick = 0;
}

void ControlEdit::on_context_down(Point, bool) { }

void ControlEdit::on_context_up(Point point, bool) { show_context_menu(point); }

bool ControlEdit::on_char(const std::wstring& typed)
{
    if (!native || !native->skinned_input)
        return false;
    get_log() << "on_text" << typed << "\n";
    if (readonly)
        return false;
    if (dragging)
        return true;
    if (typed.empty()) {
        set_text(std::wstring());
        return true;
    }
    replace_selection(typed);
    blink_tick = 0;
    return true;
}

bool ControlEdit::on_key_down(KeyCode key)
{
    if (!native || !native->skinned_input || dragging)
        return false;
    const bool control = is_key_pressed(KEY_CONTROL);
    const bool shift = is_key_pressed(KEY_SHIFT);
    switch (key) {
    case KEY_INSERT:
        if (!control) {
            if (!shift)
                return false;
            if (!readonly)
                paste();
            return true;
        }
        [[fallthrough]];
    case KEY_C:
        if (!control)
            return false;
        if (!password_char)
            copy();
        return true;
    case KEY_V:
        if (!control)
            return false;
        if (!readonly)
            paste();
        return true;
    case KEY_X:
        if (!control)
            return false;
        cut();
        return true;
    case KEY_DELETE:
        if (shift) {
            cut();
            return true;
        }
        if (!readonly) {
            if (caret == anchor && caret < int(text.size()))
                ++caret;
            delete_selection();
        }
        break;
    case KEY_BACKSPACE:
        if (!readonly) {
            if (anchor >= caret && caret > 0)
                --caret;
            delete_selection();
        }
        break;
    case KEY_LEFT: {
        int i = std::max(caret - 1, 0);
        if (control && caret >= 2)
            i = word_start(i);
        if (!shift)
            anchor = caret = i;
        else if (caret != 0)
            caret = i;
        blink_tick = 0;
        break;
    }
    case KEY_RIGHT: {
        int i = std::min(caret + 1, int(text.size()));
        if (control)
            i = word_end(i);
        caret = i;
        if (!shift)
            anchor = i;
        blink_tick = 0;
        break;
    }
    case KEY_HOME:
        caret = 0;
        if (!shift)
            anchor = 0;
        blink_tick = 0;
        break;
    case KEY_END:
        caret = int(text.size());
        if (!shift)
            anchor = caret;
        blink_tick = 0;
        break;
    case KEY_APPS: {
        const Point at = text_origin();
        const int caret_x = text_font().text_extent(shown_text().substr(0, size_t(caret))).x;
        on_context_up({ at.x + scroll_x + caret_x, at.y + text_size().y / 2 }, false);
        break;
    }
    default:
        return false;
    }
    invalidate();
    return true;
}

void ControlEdit::cut()
{
    if (readonly || password_char)
        return;
    copy();
    delete_selection();
}

void ControlEdit::copy()
{
    const int from = std::min(anchor, caret);
    const int to = std::max(anchor, caret);
    // An empty selection would only wipe what the user keeps on the clipboard.
    if (from == to)
        return;
    const int units = to - from;
    ClipboardWriter writer(ClipboardFormat::unicode_text, int((units + 1) * sizeof(WCHAR)), true);
    if (!writer.is_valid())
        return;
    WCHAR* out = static_cast<WCHAR*>(writer.data());
    std::copy(text.begin() + from, text.begin() + to, out);
    out[units] = 0;
}

void ControlEdit::paste()
{
    ClipboardReader reader(ClipboardFormat::unicode_text);
    if (!reader.is_valid())
        return;
    const int size = reader.size();
    if (size <= 1 || size % int(sizeof(WCHAR)) != 0)
        return;
    // The block may be larger than its text: the last unit is taken for the terminator, and
    // nothing after the first 0 is text.
    const WCHAR* data = static_cast<const WCHAR*>(reader.data());
    const size_t limit = size_t(size) / sizeof(WCHAR) - 1;
    std::wstring pasted;
    for (size_t i = 0; i < limit && data[i] != 0; ++i)
        if (data[i] >= 32)
            pasted += wchar_t(data[i]);
    replace_selection(pasted);
}
