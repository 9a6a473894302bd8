#pragma once
// The world of the widget tests: the widgets' skin at scale 1 or 2, its form active, and what the
// screen shows of it.
#include "ControlsFixture.h"

#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlButtonImpl.h"
#include "host/testing/ScreenDriver.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

constexpr uint32_t red = 0xFF0000;
constexpr uint32_t green = 0x008000;
constexpr uint32_t lime = 0x00FF00;
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t yellow = 0xFFFF00;
constexpr uint32_t aqua = 0x00FFFF;
constexpr uint32_t grey = 0xBEBEBE;
constexpr uint32_t white = 0xFFFFFF;

// A behaviour that journals what its button tells it; shown and focusable.
class JournalBehaviour : public ControlButtonImpl {
public:
    JournalBehaviour(ControlButtonBase& button, Journal& journal)
        : ControlButtonImpl(button, true, true)
        , journal(journal)
    {
    }

    void on_text_changed(const std::wstring& text) override { note(L"text_changed " + text); }
    void on_visible_changed(bool visible) override { note(L"visible_changed " + std::to_wstring(visible)); }
    void on_enabled_changed(bool enabled) override { note(L"enabled_changed " + std::to_wstring(enabled)); }
    void on_checked_changed(bool checked) override { note(L"checked_changed " + std::to_wstring(checked)); }
    void on_click(const ClickInfo& info) override { note(L"click at " + point_text(info.where)); }
    void on_press(const Point& where, bool) override { note(L"press " + point_text(where)); }
    void on_move(const Point& where) override { note(L"move " + point_text(where)); }
    void on_release(const Point& where, bool) override { note(L"release " + point_text(where)); }

private:
    void note(const std::wstring& what) { journal.push_back(L"behaviour " + what); }

    Journal& journal;
};

// A button class whose behaviour a test replaces by a journalling one.
template<typename Button>
class Watched : public Button {
public:
    Watched(Container* owner, const std::wstring& id)
        : Button(owner, id, SKIN_CONTROL)
    {
    }
    void watch(Journal& journal)
    {
        this->drop_behaviour();
        this->set_behaviour(new JournalBehaviour(*this, journal));
    }
};

// The parameter is the skin scale: the screen is 240 x 320 or 480 x 640.
class Widgets : public ControlsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        start({ CONTROLS_TEST_DEVICE, { 240 * GetParam(), 320 * GetParam() } }, L"buttons.skin", L"FormWidgets");
        form->set_active(true);
    }

    int scale() const { return GetParam(); }
    // A design point of the skin in form pixels.
    Point scaled(Point point) const { return { point.x * scale(), point.y * scale() }; }

    static Point centre(const Control& control)
    {
        return control.get_position() + Point { control.get_size().x / 2, control.get_size().y / 2 };
    }

    // What the screen shows at a form point, once every pending paint is done.
    uint32_t pixel(Point point)
    {
        EXPECT_TRUE(cehost::testing::run_until_idle());
        POINT on_screen { point.x, point.y };
        ClientToScreen(form->get_window(), &on_screen);
        return cehost::testing::screen_pixel(on_screen.x, on_screen.y);
    }

    struct Ink {
        Point min { 1 << 20, 1 << 20 };
        Point max { -1, -1 };
        bool any() const { return max.x >= 0; }
    };
    // The bounding box, inclusive, of the pixels in the rectangle that differ from the background.
    Ink ink(Point position, Point size, uint32_t background)
    {
        Ink found;
        visit(position, size, [&](Point at, uint32_t colour) {
            if (colour == background)
                return;
            found.min = { std::min(found.min.x, at.x), std::min(found.min.y, at.y) };
            found.max = { std::max(found.max.x, at.x), std::max(found.max.y, at.y) };
        });
        return found;
    }

    // How many pixels of the rectangle have the colour.
    int count(Point position, Point size, uint32_t colour)
    {
        int found = 0;
        visit(position, size, [&](Point, uint32_t shown) { found += shown == colour; });
        return found;
    }

private:
    // Each form point of the rectangle with what the screen shows there, once every pending paint
    // is done.
    void visit(Point position, Point size, const std::function<void(Point, uint32_t)>& see)
    {
        EXPECT_TRUE(cehost::testing::run_until_idle());
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> screen = cehost::testing::screenshot(&width, &height);
        POINT origin { 0, 0 };
        ClientToScreen(form->get_window(), &origin);
        for (int y = position.y; y < position.y + size.y; ++y) {
            for (int x = position.x; x < position.x + size.x; ++x) {
                const int sx = origin.x + x;
                const int sy = origin.y + y;
                if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                    see({ x, y }, screen[size_t(sy) * width + sx]);
            }
        }
    }
};

#define WIDGET_SCALES(suite) \
    INSTANTIATE_TEST_SUITE_P(Scales, suite, ::testing::Values(1, 2), \
        [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); })
