#pragma once
// The world of the edit field tests: the edit skin on the device, the form "FormEdit" with a
// recorder as its logic, the field "edit" at (10, 40) size (100, 20) with a two-pixel border (its
// text area at (12, 42) size (96, 16)), and helpers that speak in the field's character gaps and
// the clipboard's raw blocks.
#include "ControlsFixture.h"

#include "gui/controls/ControlEdit.h"
#include "gui/controls/ControlEditNative.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/FontDesc.h"
#include "host/testing/ScreenDriver.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>

class EditTest : public ::testing::Test {
protected:
    void start(const char* device, const wchar_t* section = L"FormEdit")
    {
        setenv("CEHOST_DEVICE", device, 1);
        setenv("CEHOST_SCREEN", "240x320", 1);
        application = std::make_unique<Application>(GetModuleHandleW(nullptr));
        properties = install_skin(CONTROL_FIXTURES, L"edit.skin", { 240, 320 });
        ASSERT_TRUE(properties->is_loaded());
        form = std::make_unique<Form>(nullptr, *properties, section, &recorder);
        edit = std::make_unique<ControlEdit>(form.get(), L"edit", SKIN_CONTROL);
        FontDesc desc;
        desc.parse(L"12 0 0 0 Tahoma");
        font = Font(desc);
    }

    void TearDown() override
    {
        edit.reset();
        form.reset();
        properties.reset();
        application.reset();
    }

    // The screen point of the gap before character `index`, while the text is not scrolled.
    POINT gap(int index) const
    {
        POINT at { 12 + width(edit->get_text().substr(0, size_t(index))), 50 };
        ClientToScreen(form->get_window(), &at);
        return at;
    }

    int width(const std::wstring& text) const { return font.text_extent(text).x; }

    // A screen pixel at a form point.
    uint32_t pixel(int x, int y) const
    {
        POINT at { x, y };
        ClientToScreen(form->get_window(), &at);
        return cehost::testing::screen_pixel(at.x, at.y);
    }

    int text_changes() const { return int(std::count(journal.begin(), journal.end(), L"logic text_changed edit")); }

    Journal journal;
    Recorder recorder { journal };
    std::unique_ptr<Application> application;
    std::unique_ptr<Properties> properties;
    std::unique_ptr<Form> form;
    std::unique_ptr<ControlEdit> edit;
    Font font;
};

// Puts a raw block on the clipboard as Unicode text: the units, then zero bytes up to `bytes`
// (or exactly the units' bytes cut to `bytes`).
inline void put_clipboard(const std::wstring& units, size_t bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, UINT(bytes));
    std::memcpy(block, units.data(), std::min(bytes, units.size() * sizeof(WCHAR)));
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

inline void put_clipboard_text(const std::wstring& text) { put_clipboard(text, (text.size() + 1) * sizeof(WCHAR)); }

// The clipboard's Unicode text up to its terminator; "(none)" without one.
inline std::wstring clipboard_text()
{
    if (!OpenClipboard(nullptr))
        return L"(closed)";
    std::wstring text = L"(none)";
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        const WCHAR* units = static_cast<const WCHAR*>(block);
        const size_t count = LocalSize(block) / sizeof(WCHAR);
        text.assign(units, std::find(units, units + count, WCHAR(0)));
    }
    CloseClipboard();
    return text;
}
