// A new skin while the widgets live: each reads its keys again, and what the skin no longer names
// keeps what it had (an action, texts and a checked state set by code); a panel takes its new
// template's children.
#include "ButtonsFixture.h"

#include "gui/controls/ButtonKeywords.h"
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPanel.h"

namespace {

class Reloads : public Widgets {
protected:
    void reload() { properties->load_skin(L"\\buttons_reloaded.skin", screen, work_area); }
};

TEST_P(Reloads, WhatTheSkinNoLongerNamesKeepsItsValue)
{
    ControlButton looks(form.get(), L"looks", SKIN_CONTROL);
    ControlFrame frame(form.get(), L"frame", SKIN_CONTROL);
    ControlCheckBox box(form.get(), L"box", SKIN_CONTROL);
    looks.set_text(L"Code");
    frame.set_text(L"Typed");
    box.set_checked(false);
    reload();
    EXPECT_EQ(looks.get_action(), BUTTON_NO_MENU);
    EXPECT_EQ(looks.get_text(), L"Code");
    EXPECT_TRUE(looks.hit_test(centre(looks)));
    form->invalidate_rect({}, form->get_size());
    EXPECT_EQ(pixel(centre(looks)), blue);
    EXPECT_EQ(frame.get_text(), L"Typed");
    EXPECT_EQ(frame.get_lines(), (std::vector<std::wstring> { L"Typed" }));
    EXPECT_FALSE(box.is_checked());
    EXPECT_EQ(box.get_text(), L"Off");
    box.set_checked(true);
    EXPECT_EQ(box.get_text(), L"Off");
}

TEST_P(Reloads, APanelTakesItsNewTemplatesChildren)
{
    ControlPanel kids(form.get(), L"kids", SKIN_CONTROL);
    Container& inner = *kids.inner_container();
    ASSERT_NE(inner.find_control(L"kid"), nullptr);
    reload();
    EXPECT_EQ(inner.get_section(), L"PanelOther");
    EXPECT_EQ(inner.find_control(L"kid"), nullptr);
    Control* other = inner.find_control(L"other");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(dynamic_cast<ControlFrame*>(other), nullptr);
    EXPECT_EQ(other->get_position(), kids.get_position() + scaled({ 7, 9 }));
}

WIDGET_SCALES(Reloads);

} // namespace
