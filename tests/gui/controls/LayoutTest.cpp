// Anchored layout: each anchor mode on both axes, at skin scales 1 and 2, truncating divisions, a
// section without a design size, and the Smartphone's "SizeNoButtons".
#include "ControlsFixture.h"

namespace {

struct Placed {
    const wchar_t* id;
    Point position;
    Point size;
};

struct LayoutCase {
    const char* name;
    Device device;
    Point origin;
    Point extent;
    std::vector<Placed> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class AnchorLayout : public ControlsTest, public ::testing::WithParamInterface<LayoutCase> { };

// Every child of "Anchors" sits at design (20, 30) size (40, 10) in a design size of (100, 100),
// multiplied by the skin scale; the Container is laid out at a new origin and extent.
TEST_P(AnchorLayout, PlacesEachChildByItsAnchors)
{
    const LayoutCase& c = GetParam();
    start(c.device);
    Container anchors(form.get(), properties.get(), L"Anchors", SKIN_CONTROL, &recorder);
    std::vector<std::unique_ptr<Probe>> probes;
    for (const Placed& placed : c.expected)
        probes.push_back(std::make_unique<Probe>(&anchors, placed.id, journal));
    anchors.layout(c.origin, c.extent);
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(probes[i]->get_position(), c.expected[i].position) << c.expected[i].id;
        EXPECT_EQ(probes[i]->get_size(), c.expected[i].size) << c.expected[i].id;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, AnchorLayout,
    ::testing::Values(
        LayoutCase { "scale_1", { "pocketpc", { 240, 320 } }, { 10, 0 }, { 200, 150 },
            {
                { L"min", { 30, 30 }, { 40, 10 } },
                { L"both", { 30, 30 }, { 140, 60 } },
                { L"max", { 130, 80 }, { 40, 10 } },
                { L"ratio", { 50, 45 }, { 80, 15 } },
                { L"center", { 70, 47 }, { 40, 10 } },
                // Keywords match exactly: "Ratio" and "CENTRE" are MIN_SIDE.
                { L"unknown", { 30, 30 }, { 40, 10 } },
                // x: CENTER with s = -5, so s/2 = -2: 10 + 200 * 18 / 100 + 2 = 48.
                // y: RATIO with p = -1: 150 * -1 / 100 = -1 (toward zero), 150 * 4 / 100 + 1 = 7.
                { L"negative", { 48, -1 }, { -5, 7 } },
            } },
        // The skin's values and the Container's design size double; the extent is given in pixels.
        LayoutCase { "scale_2", { "pocketpc", { 480, 640 } }, { 20, 0 }, { 400, 300 },
            {
                { L"min", { 60, 60 }, { 80, 20 } },
                { L"both", { 60, 60 }, { 280, 120 } },
                { L"max", { 260, 160 }, { 80, 20 } },
                { L"ratio", { 100, 90 }, { 160, 30 } },
                // y: 300 * (60 + 10) / 200 - 10 = 95.
                { L"center", { 140, 95 }, { 80, 20 } },
                { L"unknown", { 60, 60 }, { 80, 20 } },
                // x: s = -10, s/2 = -5: 20 + 400 * 35 / 200 + 5 = 95. y: 300 * -2 / 200 = -3,
                // size 300 * 8 / 200 + 3 = 15.
                { L"negative", { 95, -3 }, { -10, 15 } },
            } }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Without "Size" the design size is (0, 0): RATIO keeps its design place plus the origin, MAX_SIDE
// moves with the whole extent.
TEST_F(ControlsTest, SectionWithoutSizeKeepsRatioInPlaceAndMovesMaxSide)
{
    start();
    Container unsized(form.get(), properties.get(), L"Unsized", SKIN_CONTROL, &recorder);
    EXPECT_EQ(unsized.get_design_size(), (Point { 0, 0 }));
    Probe ratio(&unsized, L"ratio", journal);
    Probe max(&unsized, L"max", journal);
    unsized.layout({ 5, 5 }, { 200, 150 });
    EXPECT_EQ(ratio.get_position(), (Point { 25, 35 }));
    EXPECT_EQ(ratio.get_size(), (Point { 40, 10 }));
    EXPECT_EQ(max.get_position(), (Point { 225, 35 }));
}

struct PhoneCase {
    const char* kind;
    int bottom_y;
};

void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.kind; }

class NoButtonsLayout : public ControlsTest, public ::testing::WithParamInterface<PhoneCase> { };

// A child 10 pixels above the bottom edge of the design size: (100, 100) on a Pocket PC, the
// "SizeNoButtons" (100, 80) on a Smartphone.
TEST_P(NoButtonsLayout, AnchorsAgainstTheDeviceDesignSize)
{
    start({ GetParam().kind, { 240, 320 } });
    Container phone(form.get(), properties.get(), L"Phone", SKIN_CONTROL, &recorder);
    Probe bottom(&phone, L"bottom", journal);
    phone.layout({ 0, 0 }, { 100, 200 });
    EXPECT_EQ(bottom.get_position(), (Point { 0, GetParam().bottom_y }));
    EXPECT_EQ(phone.get_size(), (Point { 100, 200 }));
}

INSTANTIATE_TEST_SUITE_P(Devices, NoButtonsLayout,
    ::testing::Values(PhoneCase { "pocketpc", 190 }, PhoneCase { "smartphone", 210 }),
    [](const ::testing::TestParamInfo<PhoneCase>& info) { return std::string(info.param.kind); });

// A registered control is laid out at once with the Container's current extent, and a new design
// rectangle lays the whole Container out again.
TEST_F(ControlsTest, RegistrationAndDesignChangesLayOutAtOnce)
{
    start();
    Container anchors(form.get(), properties.get(), L"Anchors", SKIN_CONTROL, &recorder);
    anchors.layout({ 10, 0 }, { 200, 150 });
    Probe max(&anchors, L"max", journal);
    EXPECT_EQ(max.get_position(), (Point { 130, 80 }));
    max.set_design_rect({ 0, 0 }, { 10, 10 });
    EXPECT_EQ(max.get_position(), (Point { 110, 50 }));
    EXPECT_EQ(max.get_size(), (Point { 10, 10 }));
}

// A stretched child grows the Container's preferred size until it gets its own preferred size.
TEST_F(ControlsTest, PreferredSizeMakesRoomForStretchedChildren)
{
    class Wide : public Probe {
    public:
        using Probe::Probe;
        Point preferred_size() const override { return { 70, 45 }; }
    };
    start();
    Container anchors(form.get(), properties.get(), L"Anchors", SKIN_CONTROL, &recorder);
    Wide min(&anchors, L"min", journal);
    EXPECT_EQ(anchors.preferred_size(), (Point { 100, 100 }));
    // BOTH_SIDE on both axes, design size (40, 10): 100 + 70 - 40 and 100 + 45 - 10.
    Wide both(&anchors, L"both", journal);
    EXPECT_EQ(anchors.preferred_size(), (Point { 130, 135 }));
}

}
