// Where a form's window goes: the skin's start-position mode per axis, against the work area of a
// 240 x 320 screen (Pocket PC: from (0, 26), 240 x 268; Smartphone: from (0, 27), 240 x 266).
#include "FormTestSupport.h"

#include <ostream>

namespace {

struct PlacementCase {
    const wchar_t* section;
    RECT pocket_pc;
    RECT smartphone;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << std::string(c.section, c.section + wcslen(c.section));
}

class Placement : public testing::TestWithParam<PlacementCase> {
protected:
    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
};

bool same_rect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_P(Placement, FollowsTheStartPositionModes)
{
    const PlacementCase& c = GetParam();
    ProbeForm form(nullptr, *properties, c.section);
    const RECT expected = is_smartphone() ? c.smartphone : c.pocket_pc;
    const RECT placed = window_rect_of(form);
    EXPECT_TRUE(same_rect(placed, expected)) << "placed at (" << placed.left << ", " << placed.top << ") - ("
                                             << placed.right << ", " << placed.bottom << ")";
}

// The window is made over the whole screen; the modes that leave it alone keep that.
const RECT whole_screen { 0, 0, 240, 320 };

INSTANTIATE_TEST_SUITE_P(Modes, Placement,
    testing::Values(
        // Centred on both axes by StartPosition alone.
        PlacementCase { L"Centred", { 70, 130, 170, 190 }, { 70, 130, 170, 190 } },
        // StartPositionX 5 with StartPosition 1: right-aligned, centred vertically.
        PlacementCase { L"RightAligned", { 140, 130, 240, 190 }, { 140, 130, 240, 190 } },
        // StartPositionY 6 keeps the window where it is, whatever StartPositionX says.
        PlacementCase { L"KeptInPlace", whole_screen, whole_screen },
        PlacementCase { L"AtSkinPosition", { 7, 9, 107, 69 }, { 7, 9, 107, 69 } },
        PlacementCase { L"Filling", { 0, 26, 240, 294 }, { 0, 27, 240, 293 } },
        PlacementCase { L"NearEdge", { 0, 26, 100, 86 }, { 0, 27, 100, 87 } },
        PlacementCase { L"FarEdge", { 140, 234, 240, 294 }, { 140, 233, 240, 293 } },
        // Centred on the work area when there is no parent.
        PlacementCase { L"OnParent", { 70, 130, 170, 190 }, { 70, 130, 170, 190 } },
        // Another mode keeps the position and takes the larger of the current and preferred sizes.
        PlacementCase { L"UnknownMode", { 0, 0, 100, 60 }, { 0, 0, 100, 60 } },
        // A form whose size is still (0, 0) is not moved.
        PlacementCase { L"Sizeless", whole_screen, whole_screen }));

TEST(PlacementOnParent, CentresOnTheParentWindow)
{
    Application application { GetModuleHandleW(nullptr) };
    auto properties = load_form_skin();
    ProbeForm parent(nullptr, *properties, L"Parent");
    ProbeForm child(&parent, *properties, L"OnParent");
    const RECT placed = window_rect_of(child);
    // The parent is at (10, 40), 200 x 200.
    EXPECT_EQ(placed.left, 10 + (200 - 100) / 2);
    EXPECT_EQ(placed.top, 40 + (200 - 60) / 2);
    EXPECT_EQ(placed.right - placed.left, 100);
    EXPECT_EQ(GetParent(child.get_window()), parent.get_window());
}

TEST(PlacementOnNarrowWorkArea, FillingKeepsThePreferredWidth)
{
    Application application { GetModuleHandleW(nullptr) };
    auto properties = load_form_skin();
    ProbeForm form(nullptr, *properties, L"Wide");
    // A stretched child that wants 300 pixels makes the form want 100 + 300 - 80.
    ProbeControl stretched(&form, L"stretched", {}, {}, SKIN_CONTROL);
    stretched.preferred = { 300, 10 };
    form.update_position();
    const RECT placed = window_rect_of(form);
    Point origin;
    Point size;
    get_work_area(origin, size, true);
    EXPECT_EQ(placed.left, origin.x);
    EXPECT_EQ(placed.right - placed.left, 320);
    EXPECT_EQ(placed.top, origin.y);
}

}
