// The default and dialogs skins as the build makes them, read by the skin reader on every screen
// people used: each loads with all its pictures at its scale, passes the player's check, chooses
// the intended variant, and holds every node the player's code asks for, where the code asks.
// A missing node would end the player at start; a missing font would leave a text undrawn.
#include "../support/ProgramFolder.h"

#include "base/FileInfo.h"
#include "base/Paths.h"
#include "base/StringTable.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Picture.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "gui/skin/PropertiesImpl.h"
#include "gui/skin/SkinData.h"
#include "gui/skin/SkinFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One screen to test: the kind of device and its size go in, and the scale and the names of the
// four section variants are what the reader must come up with.
struct Target {
    const char* what;
    bool smartphone;
    int width;
    int height;
    int scale;
    const wchar_t* main_form;
    const wchar_t* play_panel;
    const wchar_t* about_form;
    const wchar_t* message_form;
};

// Found by GoogleTest through the argument's type, so that a failure shows the screen's label
// instead of raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.what; }

// The controls the player builds as skin controls, by section. A panel's children live in the
// section its "FormTemplate" names.
const std::vector<std::wstring> main_controls { L"MenuMain", L"frmFolder", L"frmStatus", L"lstFiles_playsize",
    L"lstFiles_bigsize", L"lstFiles", L"panelPlay" };
// These are panels themselves. Their own children are looked up through the table that follows.
const std::vector<std::wstring> play_controls { L"panelDisplay", L"panelLevels", L"panelPosition" };
const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> inner_panels {
    { L"panelDisplay", { L"frmTitle", L"frmInfo", L"btnClock" } },
    { L"panelLevels", { L"pbLeft", L"pbRight", L"pbVolume", L"chkVolume", L"chkVAS" } },
    { L"panelPosition", { L"btnLeft", L"btnRight", L"pbPosition" } },
};
const std::vector<std::wstring> about_controls { L"frmProduct", L"frmLOGO", L"btnLOGO", L"btnZarn", L"MenuMain",
    L"btnClose" };
const std::vector<std::wstring> message_controls { L"MenuMain", L"btnCaption", L"frmText" };
// Controls whose text the code sets, each with the appearance whose font draws it.
const std::vector<std::pair<std::wstring, std::wstring>> main_texts { { L"frmFolder", L"Normal" },
    { L"frmStatus", L"Normal" }, { L"lstFiles", L"ItemNormal" }, { L"lstFiles", L"ItemSelection" } };
const std::vector<std::pair<std::wstring, std::wstring>> display_texts { { L"frmTitle", L"Normal" },
    { L"frmInfo", L"Normal" }, { L"btnClock", L"Normal" } };
// Every node of a checked section is searched for these keys under each kind of record.
const std::vector<std::wstring> forbidden_keys { L"Visible", L"Enabled", L"Gestures", L"WantFocus" };

// Sets up one screen per case and holds the helpers both tests share. The usual order is to read a
// skin, choose a section variant at the scale found, and then check the controls and fonts inside
// it.
class ShippedSkins : public testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        const Target& t = GetParam();
        // Has to come before the program folder is installed and the screen size is read. The last
        // argument replaces the value a previous case left, and the size check below confirms that
        // the new one took effect.
        setenv("CEHOST_SCREEN", (std::to_string(t.width) + "x" + std::to_string(t.height)).c_str(), 1);
        install_program_folder();
        screen = get_screen_size();
        ASSERT_EQ(screen, (Point { t.width, t.height }));
        Point origin;
        // Only the work area is kept, for choosing variants; the origin is not used.
        get_work_area(origin, work_area, false);
    }

    // The skin's bytes, as the reader takes them, and the scale it chooses for the screen.
    void read(const std::wstring& name, SkinFile& file, int& scale)
    {
        std::vector<uint8_t> bytes;
        // A failed ASSERT ends this helper but not the test that called it. The caller's scale is
        // then still 0 and fails its comparison with the target.
        ASSERT_EQ(read_skin_data(program_file(name), bytes), SkinDataResult::read);
        ASSERT_TRUE(file.load(std::move(bytes)));
        Point size;
        // Fills in the scale that the callers compare with the target and use for choosing
        // variants.
        ASSERT_TRUE(check_skin_header(&file.header(), L"Meloran_1.00", screen, scale, size));
        // At scale 2 each picture has a drawing of its own at twice the size, not a stretched copy.
        if (scale == 2) {
            // The drawing lies beside the skin file: a picture called "play" needs "play_x2.png"
            // in the same folder.
            for (const std::wstring& picture : file.picture_names())
                EXPECT_TRUE(FileInfo(get_directory(program_file(name)) + picture + L"_x2.png").exists())
                    << testing::PrintToString(picture);
        }
    }

    // The variant of a section the reader chooses here, checked by name.
    SkinTreeNode variant(const SkinFile& file, const std::wstring& section, int scale, const std::wstring& expected)
    {
        std::wstring report;
        // Returns where the chosen variant lies in the file, or 0 when none fits. The report
        // collects text about the choice and is printed with a failure.
        const uint32_t at = file.collect_variants(section, scale, { work_area.x, work_area.y }, { screen.x, screen.y },
            is_smartphone(), report);
        SkinTreeNode node;
        std::wstring name;
        // The test for 0 comes first so that nothing is read from a place that was not found.
        // ASSERT cannot be used in a function that returns a value, so after a failure an empty
        // node goes back to the caller.
        EXPECT_TRUE(at != 0 && SkinTreeNode::read(file.bytes(), at, true, node) && file.string_at(node.name, name))
            << "no variant of " << testing::PrintToString(section) << " fits:\n" << testing::PrintToString(report);
        EXPECT_EQ(name, expected) << testing::PrintToString(report);
        return node;
    }

    // Every control the code builds has its node, no node holds a key the framework refuses, and
    // every node lies inside its section's design size.
    void expect_controls(const SkinFile& file, const SkinTreeNode& section, const std::vector<std::wstring>& names)
    {
        // The name is needed only for the failure messages.
        std::wstring section_name;
        file.string_at(section.name, section_name);
        int width = 0, height = 0;
        // The bounds check below needs the design size, so the helper stops here without it.
        ASSERT_TRUE(file.get_point(section, L"Size", width, height)) << testing::PrintToString(section_name);
        for (const std::wstring& name : names) {
            SkinTreeNode node;
            ASSERT_TRUE(file.find_tree_node(section.control_root, name, node))
                << testing::PrintToString(section_name) << " has no control " << testing::PrintToString(name);
        }
        // Walks over the nodes of the section, not just the names in the list, so a control that
        // the code never asks for has to keep the rules as well.
        file.walk(section.control_root, false, [&](const SkinTreeNode& node) {
            std::wstring name;
            file.string_at(node.name, name);
            for (const std::wstring& key : forbidden_keys)
                for (int kind = 0; kind < record_kind_count; ++kind) {
                    // Receives the place of a record that should not exist; its value is not used.
                    uint64_t at = 0;
                    EXPECT_FALSE(file.find_record(node, RecordKind(kind), key, at))
                        << testing::PrintToString(name) << " sets " << testing::PrintToString(key);
                }
            int x = 0, y = 0, w = 0, h = 0;
            // A node without both a position and a size is left out. The far edge may touch the
            // border: in a section 240 wide, a control at 200 may be 40 wide but not 41.
            if (file.get_point(node, L"Position", x, y) && file.get_point(node, L"Size", w, h)) {
                EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= width && y + h <= height)
                    << testing::PrintToString(name) << " lies outside " << testing::PrintToString(section_name);
            }
        });
    }

    SkinTreeNode control(const SkinFile& file, const SkinTreeNode& section, const std::wstring& name)
    {
        SkinTreeNode node;
        // A missing control is reported here, and the empty node returned then usually makes the
        // caller's next check fail too.
        EXPECT_TRUE(file.find_tree_node(section.control_root, name, node));
        return node;
    }

    void expect_fonts(const SkinFile& file, const SkinTreeNode& section,
        const std::vector<std::pair<std::wstring, std::wstring>>& texts)
    {
        for (const auto& [name, appearance] : texts) {
            // Looks for a font per appearance, so a control listed twice, such as the file list
            // with its normal and selected items, needs both.
            uint32_t font = 0;
            EXPECT_TRUE(file.get_font(control(file, section, name), appearance, font))
                << testing::PrintToString(name) << " draws no text without a font for " << testing::PrintToString(appearance);
        }
    }

    Point screen;
    Point work_area;
};

// Loads the skin twice: once through Properties, and once as a bare file whose nodes can be
// inspected. The second part follows the nesting from the main form to the play panel and on to
// the three inner panels, each time through the template name stored in the panel.
TEST_P(ShippedSkins, DefaultSkinLoadsAndHoldsEveryControlOfThePlayer)
{
    const Target& t = GetParam();
    Properties properties(L"%app_path%/skins/default/default.skin", screen, work_area);
    // Stops here on failure, since the rest would only repeat that the skin is unusable.
    ASSERT_TRUE(properties.is_loaded()) << "every listed picture loads at this scale";
    EXPECT_TRUE(properties.check_version(L"Meloran_1.00", screen));

    SkinFile file;
    int scale = 0;
    read(L"skins/default/default.skin", file, scale);
    EXPECT_EQ(scale, t.scale);
    // The section is asked for by its base name, and the target says which variant should win on
    // this screen.
    const SkinTreeNode main = variant(file, L"FormMain", scale, t.main_form);
    expect_controls(file, main, main_controls);
    expect_fonts(file, main, main_texts);
    int row_height = 0;
    EXPECT_TRUE(file.get_integer(control(file, main, L"lstFiles"), L"ItemHeight", row_height));
    EXPECT_GT(row_height, 0);

    // While stopped after a reload the list keeps its own rectangle, which must be the stopped one.
    int list[4] {}, big[4] {}, play[4] {};
    // The arrays hold x, y, width and height in that order, so one comparison covers the whole
    // rectangle.
    file.get_point(control(file, main, L"lstFiles"), L"Position", list[0], list[1]);
    file.get_point(control(file, main, L"lstFiles"), L"Size", list[2], list[3]);
    file.get_point(control(file, main, L"lstFiles_bigsize"), L"Position", big[0], big[1]);
    file.get_point(control(file, main, L"lstFiles_bigsize"), L"Size", big[2], big[3]);
    EXPECT_EQ(std::vector<int>(list, list + 4), std::vector<int>(big, big + 4));

    // The play panel covers the list's upper part, down to where the list begins while playing.
    const SkinTreeNode panel = control(file, main, L"panelPlay");
    int panel_y = 0, panel_w = 0, panel_h = 0, unused = 0;
    file.get_point(panel, L"Position", unused, panel_y);
    file.get_point(panel, L"Size", panel_w, panel_h);
    file.get_point(control(file, main, L"lstFiles_playsize"), L"Position", play[0], play[1]);
    // Exact equality rules out both a gap and an overlap: a panel at 20 with a height of 100 needs
    // a list that begins at 120.
    EXPECT_EQ(panel_y + panel_h, play[1]);

    std::wstring template_name;
    // The text names the section that holds the panel's children, and everything below depends on
    // it.
    ASSERT_TRUE(file.get_string(panel, L"FormTemplate", template_name));
    const SkinTreeNode play_panel = variant(file, template_name, scale, t.play_panel);
    expect_controls(file, play_panel, play_controls);
    int template_w = 0, template_h = 0;
    file.get_point(play_panel, L"Size", template_w, template_h);
    // The template may be lower than the panel but not taller, or its bottom would be cut off.
    EXPECT_LE(template_h, panel_h) << "the inner panels fit the panel's height";

    // Starts at the largest int, so that any lower tab order replaces it. Among equal orders the
    // panel listed first wins.
    int lowest_tab = 0x7FFFFFFF;
    std::wstring first_in_tab_order;
    for (const auto& [name, children] : inner_panels) {
        const SkinTreeNode inner = control(file, play_panel, name);
        int tab = 0;
        EXPECT_TRUE(file.get_integer(inner, L"TabOrder", tab));
        if (tab < lowest_tab) {
            lowest_tab = tab;
            first_in_tab_order = name;
        }
        PictureNode focus;
        EXPECT_TRUE(file.get_picture(inner, L"BackgroundFocus", focus)) << "the only focus cue on a Smartphone";
        std::wstring inner_template;
        ASSERT_TRUE(file.get_string(inner, L"FormTemplate", inner_template));
        std::wstring report;
        // Calls the reader directly instead of the helper, because the target names no expected
        // variant for the inner panels.
        const uint32_t at = file.collect_variants(inner_template, scale, { work_area.x, work_area.y },
            { screen.x, screen.y }, is_smartphone(), report);
        SkinTreeNode section;
        // Both the place and the node have to be good before the children are looked up under it.
        ASSERT_TRUE(at != 0 && SkinTreeNode::read(file.bytes(), at, true, section)) << testing::PrintToString(report);
        expect_controls(file, section, children);
        // The text controls exist only in the display panel, and the two check boxes below only in
        // the levels panel.
        if (name == L"panelDisplay")
            expect_fonts(file, section, display_texts);
        if (name == L"panelLevels")
            for (const wchar_t* box : { L"chkVolume", L"chkVAS" }) {
                // Starts empty for each box, so a box without an action fails the comparison as
                // well.
                std::wstring action;
                file.get_string(control(file, section, box), L"Action", action);
                EXPECT_EQ(action, L"BUTTON_NO_MENU") << testing::PrintToString(std::wstring(box))
                                                     << " would be a soft-key item on a Smartphone";
            }
    }
    EXPECT_EQ(first_in_tab_order, L"panelDisplay") << "the display takes the focus first on a Smartphone";
}

// Checks the two forms of the dialogs skin in the same way as the player's skin, and adds the logo
// pictures, which come from another folder and have to fit a frame in the about form.
TEST_P(ShippedSkins, DialogsSkinLoadsAndHoldsTheAboutAndMessageForms)
{
    const Target& t = GetParam();
    // The player loads this skin with a work area of 0 x 0.
    Properties properties(L"%app_path%/skins/settings/dialogs.skin", screen, Point {});
    // This shows that the skin loads even when it is given no work area.
    ASSERT_TRUE(properties.is_loaded());

    SkinFile file;
    int scale = 0;
    read(L"skins/settings/dialogs.skin", file, scale);
    EXPECT_EQ(scale, t.scale);
    // The variant is chosen with the fixture's own work area, not with the 0 x 0 used for the load
    // above.
    const SkinTreeNode about = variant(file, L"FormAbout", scale, t.about_form);
    expect_controls(file, about, about_controls);
    std::wstring action;
    EXPECT_TRUE(file.get_string(control(file, about, L"btnClose"), L"Action", action));
    EXPECT_EQ(action, L"BUTTON_OK") << "without a stylus only a soft key closes the form";
    expect_fonts(file, about, { { L"frmProduct", L"Normal" }, { L"btnClose", L"Normal" }, { L"btnZarn", L"Normal" } });

    // The small logo always fits the logo frame; the medium one where the frame is large enough.
    StringTable portal(program_file(L"portal.txt"));
    StringTable english(program_file(L"English.lng"));
    // The value found here begins two keys of the language table, and the texts under those keys
    // name the small and the medium picture.
    const std::wstring name = portal.get(L"Portal", L"Zarn");
    Picture small, medium;
    small.load(L"%app_path%/fun/", english.get(name + L"_LOGO_S", L""), false, 1);
    medium.load(L"%app_path%/fun/", english.get(name + L"_LOGO_M", L""), false, 1);
    // The pointer is tested before it is used. Both pictures must be there, since their sizes are
    // compared with the frame below.
    ASSERT_TRUE(small.bitmap() && small.bitmap()->is_valid());
    ASSERT_TRUE(medium.bitmap() && medium.bitmap()->is_valid());
    int frame_w = 0, frame_h = 0;
    file.get_point(control(file, about, L"frmLOGO"), L"Size", frame_w, frame_h);
    EXPECT_TRUE(small.get_size().x <= frame_w && small.get_size().y <= frame_h);
    // The smallest variant is the one without a suffix. The wide string makes this a comparison of
    // text; two bare pointers would compare addresses.
    const bool roomy = std::wstring(t.about_form) != L"FormAbout";
    // Works in both directions: on the smallest form the medium logo must be too large, and on the
    // others it must fit.
    EXPECT_EQ(medium.get_size().x <= frame_w && medium.get_size().y <= frame_h, roomy);

    // One variant of the message form serves all the larger screens, so the table repeats its
    // name.
    const SkinTreeNode message = variant(file, L"FormMessage", scale, t.message_form);
    expect_controls(file, message, message_controls);
    expect_fonts(file, message, { { L"btnCaption", L"Normal" }, { L"frmText", L"Normal" } });
}

// The cases of the device kind this program plays.
std::vector<Target> targets()
{
    // The double-size screens expect the variants of half their size: 480x640 at scale 2 is laid
    // out as 240x320. A Smartphone of 320x240 takes the main form without a suffix, where a Pocket
    // PC takes a wide one.
    const std::vector<Target> all {
        Target { "pocketpc 240x320", false, 240, 320, 1, L"FormMain_P240", L"PlayPanel", L"FormAbout_240", L"FormMessage_240" },
        Target { "pocketpc 320x240", false, 320, 240, 1, L"FormMain_P320", L"PlayPanel_wide", L"FormAbout_320", L"FormMessage_240" },
        Target { "pocketpc 480x640", false, 480, 640, 2, L"FormMain_P240", L"PlayPanel", L"FormAbout_240", L"FormMessage_240" },
        Target { "pocketpc 640x480", false, 640, 480, 2, L"FormMain_P320", L"PlayPanel_wide", L"FormAbout_320", L"FormMessage_240" },
        Target { "pocketpc 176x220", false, 176, 220, 1, L"FormMain", L"PlayPanel", L"FormAbout", L"FormMessage" },
        Target { "smartphone 176x220", true, 176, 220, 1, L"FormMain", L"PlayPanel", L"FormAbout", L"FormMessage" },
        Target { "smartphone 240x320", true, 240, 320, 1, L"FormMain_S240", L"PlayPanel", L"FormAbout_240", L"FormMessage_240" },
        Target { "smartphone 320x240", true, 320, 240, 1, L"FormMain", L"PlayPanel_wide", L"FormAbout_320", L"FormMessage_240" },
    };
    std::vector<Target> chosen;
    for (const Target& t : all)
        if (t.smartphone == (DATA_SMARTPHONE != 0))
            chosen.push_back(t);
    return chosen;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "pocketpc 240x320"
// becomes "pocketpc_240x320". The labels must also stay different from one another after this
// change, or the names would clash.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedSkins, testing::ValuesIn(targets()),
    [](const testing::TestParamInfo<Target>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}
