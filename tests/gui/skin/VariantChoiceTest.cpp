/*
 * Checks how SkinFile::collect_variants picks one form among several whose names begin alike. A
 * single compiled source holds all the forms, and each case asks for a name under a given scale,
 * work area, screen and device kind. The call returns the offset of the chosen tree node, or 0 for
 * none, and fills a text report. The tests turn the offset back into a name, or compare it with
 * offsets gathered by walking the tree.
 */
#include "SkinTestSupport.h"

#include <cctype>

namespace {

// Forms are matched by the beginning of their names: asking for "FormMain" also considers
// FormMainNoSize, which has no underscore. The three Twin forms are equal in size so that only
// their order can decide.
const std::string variants_source = R"(skin "Meloran_1.00"
devices "PS"
design 240 320

form FormMain
  point Size 240 268
form FormMain_big
  point Size 480 536
form FormMain_phone
  point Size 240 266
  string Devices "S"
form Full
  point Size 240 268
form Full_screen
  point Size 240 320
  int Fullscreen 1
form FormMainNoSize
form FormOther
  point Size 10 10
form Twin_a
  point Size 100 100
form Twin_b
  point Size 100 100
form Twin_c
  point Size 100 100
)";

struct VariantCase {
    const char* what;
    std::wstring form;
    // Multiplies a variant's size before it is measured: 240 x 268 at scale 2 needs 480 x 536.
    int scale;
    // Ordinary variants have to fit in here; those with Fullscreen 1 are measured against screen
    // instead.
    SkinVariantSize work_area;
    SkinVariantSize screen;
    bool smartphone;
    // Empty when no variant should be chosen.
    std::wstring chosen;
};

// Test listings show the case by its description rather than as raw bytes.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.what; }

class VariantChoice : public testing::TestWithParam<VariantCase> {};

TEST_P(VariantChoice, PicksTheWidestThenTallestThatFits)
{
    SkinFile file;
    ASSERT_TRUE(file.load(compile_skin(variants_source)));
    const VariantCase& c = GetParam();
    std::wstring report;
    const uint32_t chosen = file.collect_variants(c.form, c.scale, c.work_area, c.screen, c.smartphone, report);
    std::wstring name;
    // 0 stands for no variant and must not be read as a node; name then stays empty and matches an
    // empty chosen.
    if (chosen != 0) {
        SkinTreeNode node;
        ASSERT_TRUE(SkinTreeNode::read(file.bytes(), chosen, true, node));
        ASSERT_TRUE(file.string_at(node.name, name));
    }
    EXPECT_EQ(name, c.chosen) << report;
}

// At 480 x 536 and scale 1 both FormMain and FormMain_big fit and the wider wins; at scale 2 the
// big one would need 960 x 1072, so FormMain is left. With a work area 266 high FormMain is two
// rows too tall, which leaves the phone variant or, where its device letter excludes it, the one
// without a size.
INSTANTIATE_TEST_SUITE_P(SkinFile, VariantChoice, testing::Values(
    VariantCase { "pocket pc 240x320", L"FormMain", 1, { 240, 268 }, { 240, 320 }, false, L"FormMain" },
    VariantCase { "pocket pc 480x640 at scale 1", L"FormMain", 1, { 480, 536 }, { 480, 640 }, false, L"FormMain_big" },
    VariantCase { "pocket pc 480x640 at scale 2", L"FormMain", 2, { 480, 536 }, { 480, 640 }, false, L"FormMain" },
    VariantCase { "smartphone area admits the phone variant only", L"FormMain", 1, { 240, 266 }, { 240, 320 }, true, L"FormMain_phone" },
    VariantCase { "devices filter the phone variant out", L"FormMain", 1, { 240, 266 }, { 240, 320 }, false, L"FormMainNoSize" },
    VariantCase { "full screen measures against the screen", L"Full", 1, { 240, 268 }, { 240, 320 }, false, L"Full_screen" },
    VariantCase { "a full screen variant larger than the screen", L"Full", 1, { 240, 268 }, { 240, 300 }, false, L"Full" },
    VariantCase { "a variant without size when nothing else fits", L"FormMain", 1, { 100, 100 }, { 100, 100 }, false, L"FormMainNoSize" },
    VariantCase { "no such form", L"FormNone", 1, { 240, 268 }, { 240, 320 }, false, L"" },
    VariantCase { "nothing fits", L"FormOther", 1, { 5, 5 }, { 5, 5 }, false, L"" }),
    [](const testing::TestParamInfo<VariantCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SkinFile, OfEqualVariantsTheLastInPreOrderWins)
{
    SkinFile file;
    ASSERT_TRUE(file.load(compile_skin(variants_source)));
    std::vector<uint32_t> twins;
    file.walk(file.header().form_root, true, [&](const SkinTreeNode& node) {
        if (file.bytes().starts_with(node.name, L"Twin"))
            twins.push_back(node.offset);
    });
    // Has to stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_EQ(twins.size(), 3u);
    std::wstring report;
    EXPECT_EQ(file.collect_variants(L"Twin", 1, { 240, 268 }, { 240, 320 }, false, report), twins.back());
}

// Nodes whose names match the request are marked +, the others -. FormMain is shorter than the
// requested "FormMain_phone" and so does not match. The newline in each searched text keeps
// "-FormMain" from being found inside "-FormMain_big".
TEST(SkinFile, VariantReportListsEveryNode)
{
    SkinFile file;
    ASSERT_TRUE(file.load(compile_skin(variants_source)));
    std::wstring report;
    file.collect_variants(L"FormMain_phone", 1, { 240, 266 }, { 240, 320 }, true, report);
    EXPECT_NE(report.find(L"+FormMain_phone Size=240 266 Devices=S good_for_device\n"), std::wstring::npos) << report;
    EXPECT_NE(report.find(L"-FormOther\n"), std::wstring::npos) << report;
    EXPECT_NE(report.find(L"-FormMain\n"), std::wstring::npos) << report;
}

}
