// Buttons: the six looks and their fallbacks, the text box with its borders and alignments, one
// press and one click from three press sources, transparent pixels that let taps through, what the
// behaviour hears, and the inert stand-in for a button whose role has no behaviour.
#include "ButtonsFixture.h"

#include "base/NamedValue.h"
#include "gui/controls/ButtonKeywords.h"
#include "gui/controls/ControlButton.h"

#include <functional>

namespace {

using WatchedButton = Watched<ControlButton>;

class Buttons : public Widgets {
protected:
    void TearDown() override
    {
        made.clear();
        Widgets::TearDown();
    }

    WatchedButton& make(const wchar_t* id)
    {
        made.push_back(std::make_unique<WatchedButton>(form.get(), id));
        return *made.back();
    }

    std::vector<std::unique_ptr<WatchedButton>> made;
};

// Each step acts, then both buttons' centres show their looks; "fallback" has only Normal (red)
// and Highlighted (blue), so every other look falls back to one of them.
TEST_P(Buttons, EachStateShowsItsLookOrItsFallback)
{
    WatchedButton& looks = make(L"looks");
    WatchedButton& fallback = make(L"fallback");
    const Point nowhere = scaled({ 200, 250 });
    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t looks;
        uint32_t fallback;
    };
    const Step steps[] = {
        { "normal", [] {}, red, red },
        { "highlighted", [&] { form->on_mouse_move(centre(looks)); }, blue, red },
        { "highlighted and focused", [&] { looks.take_focus(); }, aqua, red },
        { "focused", [&] { form->on_mouse_move(nowhere); }, yellow, red },
        { "pressed", [&] { form->on_primary_down(centre(looks), false); }, green, red },
        { "released, hovered", [&] { form->on_primary_up(centre(looks), false); }, aqua, red },
        { "other highlighted and focused",
            [&] {
                form->on_mouse_move(centre(fallback));
                fallback.take_focus();
            },
            red, blue },
        { "other focused", [&] { form->on_mouse_move(nowhere); }, red, red },
        { "other pressed", [&] { fallback.set_pressed(true); }, red, red },
        { "disabled",
            [&] {
                looks.set_enabled(false);
                fallback.set_enabled(false);
            },
            grey, red },
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(pixel(centre(looks)), step.looks) << step.what;
        EXPECT_EQ(pixel(centre(fallback)), step.fallback) << step.what;
    }
}

// The text lies inside the box the borders leave, at the side its alignments name; without
// "BorderMax" the far borders equal "BorderMin".
TEST_P(Buttons, TextIsAlignedInsideTheBorders)
{
    struct Case {
        const wchar_t* id;
        Point border_max;
        int h;
        int v;
    };
    const Case cases[] = {
        { L"left_top", { 10, 6 }, 0, 0 },
        { L"centred", { 10, 6 }, 1, 1 },
        { L"right_bottom", { 10, 6 }, 2, 2 },
        { L"lone_border", { 4, 3 }, 2, 2 },
    };
    for (const Case& c : cases) {
        WatchedButton& button = make(c.id);
        const Point box_min = button.get_position() + scaled({ 4, 3 });
        const Point box_max = button.get_position() + button.get_size() - scaled(c.border_max);
        const Point extent = button.appearances()[ButtonAppearances::NORMAL].font.text_extent(L"Wi");
        ASSERT_GT(extent.x, 0);
        const Ink text = ink(button.get_position(), button.get_size(), white);
        ASSERT_TRUE(text.any());
        EXPECT_GE(text.min.x, box_min.x);
        EXPECT_GE(text.min.y, box_min.y);
        EXPECT_LT(text.max.x, box_max.x);
        EXPECT_LT(text.max.y, box_max.y);
        const int slack = 2 * scale();
        const int ink_mid_x = (text.min.x + text.max.x + 1) / 2;
        const int box_mid_x = (box_min.x + box_max.x) / 2;
        if (c.h == 0) {
            EXPECT_LE(text.min.x, box_min.x + slack) << "left";
        }
        if (c.h == 1) {
            EXPECT_NEAR(ink_mid_x, box_mid_x, slack) << "centre";
        }
        if (c.h == 2) {
            EXPECT_GE(text.max.x, box_max.x - 1 - slack) << "right";
        }
        // Vertically the ink sits inside the line's extent: at the top, the middle or the bottom.
        if (c.v == 0) {
            EXPECT_LT(text.max.y, box_min.y + extent.y) << "top";
        }
        if (c.v == 1) {
            const int line_top = (box_min.y + box_max.y - extent.y) / 2;
            EXPECT_GE(text.min.y, line_top - 1);
            EXPECT_LT(text.max.y, line_top + extent.y + 1);
        }
        if (c.v == 2) {
            EXPECT_GE(text.min.y, box_max.y - extent.y) << "bottom";
        }
    }
}

struct ClickCase {
    const char* what;
    std::function<void(ControlButton& button, Container& form)> act;
    std::vector<std::wstring> expected;
};

TEST_P(Buttons, PressesFromEverySourceMakeOnePressAndOneClick)
{
    const Point in = scaled({ 15, 12 });
    const Point out = scaled({ 70, 100 });
    const std::wstring centre_text = L"at " + point_text(scaled({ 30, 20 }));
    const ClickCase cases[] = {
        { "enter", [](ControlButton&, Container& f) { f.on_key_down(KEY_ENTER); f.on_key_up(KEY_ENTER); },
            { L"logic changed looks", L"logic changed looks", L"logic click looks " + centre_text } },
        { "tap",
            [&](ControlButton&, Container& f) {
                f.on_primary_down(in, false);
                f.on_primary_up(in, false);
            },
            { L"logic changed looks", L"logic changed looks", L"logic click looks at " + point_text(in) } },
        { "dragged off",
            [&](ControlButton&, Container& f) {
                f.on_primary_down(in, false);
                f.on_mouse_move(out);
                f.on_primary_up(out, false);
            },
            { L"logic changed looks", L"logic changed looks" } },
        { "stylus and enter",
            [&](ControlButton&, Container& f) {
                f.on_primary_down(in, false);
                f.on_key_down(KEY_ENTER);
                f.on_primary_up(in, false);
                f.on_key_up(KEY_ENTER);
            },
            { L"logic changed looks", L"logic changed looks", L"logic click looks " + centre_text } },
        { "double tap",
            [&](ControlButton&, Container& f) {
                f.on_primary_down(in, false);
                f.on_primary_up(in, false);
                f.on_primary_down(in, true);
                f.on_primary_up(in, true);
            },
            { L"logic changed looks", L"logic changed looks", L"logic click looks at " + point_text(in),
                L"logic changed looks", L"logic changed looks", L"logic click looks at " + point_text(in) + L" double" } },
        { "focus lost with enter held",
            [](ControlButton& b, Container& f) {
                f.on_key_down(KEY_ENTER);
                b.on_focus_lost();
                f.on_key_up(KEY_ENTER);
            },
            { L"logic changed looks", L"logic changed looks" } },
        { "set_pressed", [](ControlButton& b, Container&) { b.set_pressed(true); b.set_pressed(false); },
            { L"logic changed looks", L"logic changed looks", L"logic click looks " + centre_text } },
        { "other keys", [](ControlButton&, Container& f) { f.on_key_down(KEY_SPACE); f.on_key_up(KEY_SPACE); }, {} },
        { "own command",
            [](ControlButton& b, Container&) {
                std::wstring command = L"looks";
                b.on_command(command);
            },
            { L"logic click looks " + centre_text } },
        { "other command",
            [](ControlButton& b, Container&) {
                std::wstring command = L"Play";
                b.on_command(command);
            },
            {} },
        { "disabled",
            [&](ControlButton& b, Container& f) {
                b.set_enabled(false);
                f.on_primary_down(in, false);
                f.on_primary_up(in, false);
                b.on_key_down(KEY_ENTER);
                b.on_key_up(KEY_ENTER);
                b.set_pressed(true);
                b.set_pressed(false);
                std::wstring command = L"looks";
                b.on_command(command);
            },
            { L"logic changed looks", L"logic changed looks", L"logic changed looks", L"logic changed looks" } },
    };
    for (const ClickCase& c : cases) {
        WatchedButton button(form.get(), L"looks");
        button.take_focus();
        journal.clear();
        c.act(button, *form);
        EXPECT_EQ(journal, c.expected) << c.what;
    }
}

// The mask's left half is transparent: a tap there is no hit and reaches no button, and a press
// released there clicks nothing. A button without a picture is hit over its whole rectangle.
TEST_P(Buttons, TransparentPixelsLetTapsThrough)
{
    WatchedButton& holed = make(L"holed");
    WatchedButton& bare = make(L"bare");
    const Point clear = holed.get_position() + scaled({ 1, 4 });
    const Point solid = holed.get_position() + scaled({ 6, 4 });
    EXPECT_FALSE(holed.hit_test(clear));
    EXPECT_TRUE(holed.hit_test(solid));
    EXPECT_TRUE(bare.hit_test(bare.get_position()));
    EXPECT_TRUE(bare.hit_test(bare.get_position() + bare.get_size() - Point { 1, 1 }));

    form->on_primary_down(clear, false);
    form->on_primary_up(clear, false);
    EXPECT_EQ(journal, Journal {});
    form->on_primary_down(solid, false);
    form->on_primary_up(clear, false);
    EXPECT_EQ(journal, (Journal { L"logic changed holed", L"logic changed holed" }));
}

// The behaviour hears of presses, moves, releases and clicks before the owner, and of text
// changes only when the text changes.
TEST_P(Buttons, TheBehaviourHearsFirst)
{
    WatchedButton& button = make(L"looks");
    button.watch(journal);
    const Point in = scaled({ 15, 12 });
    form->on_mouse_move(in);
    form->on_primary_down(in, false);
    form->on_primary_up(in, false);
    button.set_text(L"");
    button.set_text(L"Play");
    button.set_text(L"Play");
    button.set_visible(false);
    button.set_enabled(false);
    EXPECT_EQ(journal,
        (Journal { L"behaviour move " + point_text(in), L"logic changed looks", L"behaviour press " + point_text(in),
            L"logic changed looks", L"behaviour release " + point_text(in), L"behaviour click at " + point_text(in),
            L"logic click looks at " + point_text(in), L"behaviour text_changed Play", L"behaviour visible_changed 0",
            L"behaviour enabled_changed 0" }));
}

// A BUTTON_SYSMENU button has no behaviour of its own: it is drawn nowhere, hit nowhere and never
// focused, on both devices. A focusable skin button without an action is an on-screen button on a
// Pocket PC and a soft-key item, out of sight, on a Smartphone.
TEST_P(Buttons, ButtonsWithoutAnOnScreenRoleAreOutOfSight)
{
    const uint32_t background = pixel(scaled({ 230, 5 }));
    ASSERT_NE(background, red);
    WatchedButton& sysmenu = make(L"sysmenu");
    EXPECT_EQ(pixel(centre(sysmenu)), background);
    EXPECT_FALSE(sysmenu.hit_test(centre(sysmenu)));
    EXPECT_FALSE(sysmenu.is_focusable());
    form->on_primary_down(centre(sysmenu), false);
    form->on_primary_up(centre(sysmenu), false);
    EXPECT_EQ(journal, Journal {});

    WatchedButton& nothing = make(L"nothing");
    const bool on_screen = !is_smartphone();
    EXPECT_EQ(pixel(centre(nothing)), on_screen ? red : background);
    EXPECT_EQ(nothing.hit_test(centre(nothing)), on_screen);
    EXPECT_EQ(nothing.is_focusable(), on_screen);
    // Not focusable, it is a plain button on the form there too: the behaviour is made again.
    nothing.set_focusable(false);
    EXPECT_TRUE(nothing.hit_test(centre(nothing)));
    EXPECT_FALSE(nothing.is_focusable());
}

WIDGET_SCALES(Buttons);

// Keywords match whole and case-sensitively; an unknown one leaves the value alone.
TEST(ButtonKeywords, MatchExactly)
{
    struct Case {
        const wchar_t* text;
        const NamedValue* table;
        bool found;
        int value;
    };
    const Case cases[] = {
        { L"LEFT", HAlignment, true, 0 },
        { L"RIGHT", HAlignment, true, 2 },
        { L"center", HAlignment, false, 7 },
        { L"CENTER ", HAlignment, false, 7 },
        { L"VCENTER", VAlignment, true, 1 },
        { L"CENTER", VAlignment, false, 7 },
        { L"BOTTOM", VAlignment, true, 2 },
        { L"NOTHING", ButtonAction, true, 0 },
        { L"BUTTON_SYSMENU", ButtonAction, true, 13 },
        { L"BUTTON_SIMPLE_OK", ButtonAction, true, 18 },
        { L"BUTTON_OK", ButtonAction, true, 14 },
        { L"", ButtonAction, false, 7 },
    };
    for (const Case& c : cases) {
        int value = 7;
        EXPECT_EQ(parse_keyword(c.text, c.table, value), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

} // namespace
