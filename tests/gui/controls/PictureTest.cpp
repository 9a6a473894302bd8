// Picture controls: a picture larger than the control is scaled down uniformly (never up) and
// aligned; a picture set by code survives a reload; taps and Tab pass it by.
#include "ButtonsFixture.h"

#include "gui/controls/ControlPicture.h"

namespace {

class Pictures : public Widgets { };

struct FitCase {
    int scale;
    const wchar_t* id;
    Point position;
    Point size;
    Point drawn_at;
    Point drawn_size;
};

// "wide" is 100 x 50 and "tall" 30 x 90 at scale 1, twice that at scale 2; "pic_far" aligns right
// and bottom. A control that goes leaves its pixels, so the cases that follow a larger picture lie
// over it and the others apart.
TEST_P(Pictures, LargePicturesShrinkUniformlyAndAlign)
{
    const FitCase cases[] = {
        { 1, L"pic_centre", { 10, 10 }, { 200, 200 }, { 50, 75 }, { 100, 50 } },
        { 1, L"pic_centre", { 10, 10 }, { 50, 50 }, { 0, 12 }, { 50, 25 } },
        { 1, L"pic_far", { 215, 10 }, { 20, 20 }, { 14, 0 }, { 6, 20 } },
        { 2, L"pic_centre", { 10, 10 }, { 400, 400 }, { 100, 150 }, { 200, 100 } },
        { 2, L"pic_centre", { 10, 10 }, { 100, 100 }, { 0, 25 }, { 100, 50 } },
        { 2, L"pic_far", { 430, 10 }, { 40, 40 }, { 27, 0 }, { 13, 40 } },
    };
    for (const FitCase& c : cases) {
        if (c.scale != scale())
            continue;
        ControlPicture picture(form.get(), c.id, SKIN_CONTROL);
        picture.set_design_rect(c.position, c.size);
        const Ink drawn = ink(picture.get_position(), picture.get_size(), pixel({ 5, 5 }));
        EXPECT_EQ(drawn.min - picture.get_position(), c.drawn_at) << c.id;
        EXPECT_EQ((drawn.max - drawn.min + Point { 1, 1 }), c.drawn_size) << c.id;
        EXPECT_EQ(pixel(drawn.min), lime);
    }
}

// "pic_left" aligns left and names an unknown vertical keyword, so it stays centred; it has no
// picture of its own, so one set by code survives a reload.
TEST_P(Pictures, APictureSetByCodeSurvivesAReload)
{
    ControlPicture source(form.get(), L"pic_centre", SKIN_CONTROL);
    ControlPicture picture(form.get(), L"pic_left", SKIN_CONTROL);
    const Point wide = source.get_picture().get_size();
    picture.set_design_rect({ 10, 10 }, { wide.x * 2, wide.y * 2 });
    picture.set_picture(source.get_picture());
    picture.reload();
    const Ink drawn = ink(picture.get_position(), picture.get_size(), pixel({ 5, 5 }));
    EXPECT_EQ(drawn.min - picture.get_position(), (Point { 0, wide.y / 2 }));
    EXPECT_EQ((drawn.max - drawn.min + Point { 1, 1 }), wide);
}

TEST_P(Pictures, TapsAndTabPassItBy)
{
    Probe beneath(form.get(), L"after", journal);
    ControlPicture picture(form.get(), L"pic_centre", SKIN_CONTROL);
    picture.set_design_rect({ 10, 10 }, { 100, 100 });
    beneath.set_design_rect({ 10, 10 }, { 100, 100 });
    picture.set_z_order(1);
    EXPECT_FALSE(picture.is_focusable());
    beneath.take_focus();
    EXPECT_FALSE(form->move_focus(true));
    EXPECT_EQ(form->get_focused(), &beneath);
    journal.clear();
    form->on_primary_down({ 60, 60 }, false);
    form->on_primary_up({ 60, 60 }, false);
    EXPECT_EQ(journal, (Journal { L"after enter", L"after primary_down 60,60", L"after primary_up 60,60" }));
}

WIDGET_SCALES(Pictures);

} // namespace
