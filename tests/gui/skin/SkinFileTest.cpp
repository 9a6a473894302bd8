/*
 * Compiles short skin sources in memory and checks what SkinFile and the header helpers make of
 * the bytes. compile_skin turns text into a file image, load parses it, and node_named walks the
 * form tree to the control whose properties are read. The header tests either fill a SkinHeader by
 * hand or overwrite one 16-bit unit of a compiled image and load it again. Each test builds its
 * own SkinFile, so the tests share only the constant source text and can run in any order.
 */
#include "SkinTestSupport.h"

#include <cctype>
#include <climits>

namespace {

// Pictures and fonts are referred to by their position in the declarations, counted from 0, so
// "bg" is picture 0, "knob" is picture 1 and the Tahoma line is font 0. Reordering or inserting
// such a line changes the indexes expected below. The damaged header cases also rely on the skin
// name being 12 characters and the devices 2.
const std::string records_source = R"(skin "Meloran_1.00"
devices "PS"
design 240 320
image "bg"
image "knob"
typeface "10 1 0 0 Tahoma"
typeface "8 0 1 1 Face With Spaces"

form FormMain
  point Size 240 268
  control btn
    int TabOrder 3
    int Negative -70000
    point Position 10 -20
    string Cursor "HAND"
    string Empty ""
    color TextColor #10203040
    picture Normal "knob" 1 2 3 4 5 6 7 8 stretch
    picture Plain "bg" 0 0 0 0 9 9 9 9 tile
    font Font "8 0 1 1 Face With Spaces"
)";

TEST(SkinFile, ReadsEveryRecordType)
{
    SkinFile file;
    // compile_skin reports a failure without stopping the test, so this assertion is what keeps
    // the reads below from running on a file that did not load.
    ASSERT_TRUE(file.load(compile_skin(records_source)));
    EXPECT_EQ(file.picture_names(), (std::vector<std::wstring> { L"bg", L"knob" }));
    EXPECT_EQ(file.font_descriptions(), (std::vector<std::wstring> { L"10 1 0 0 Tahoma", L"8 0 1 1 Face With Spaces" }));
    const SkinTreeNode btn = node_named(file, L"FormMain", L"btn");

    int integer = 0;
    EXPECT_TRUE(file.get_integer(btn, L"TabOrder", integer));
    EXPECT_EQ(integer, 3);
    // -70000 lies outside the range of a signed 16-bit value, so both the sign and the full width
    // of the integer are covered.
    EXPECT_TRUE(file.get_integer(btn, L"Negative", integer));
    EXPECT_EQ(integer, -70000);
    int x = 0;
    int y = 0;
    EXPECT_TRUE(file.get_point(btn, L"Position", x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, -20));
    // Starts non-empty, because a present but empty string has to succeed and overwrite the old
    // text.
    std::wstring text = L"untouched";
    EXPECT_TRUE(file.get_string(btn, L"Empty", text));
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(file.get_string(btn, L"Cursor", text));
    EXPECT_EQ(text, L"HAND");
    std::array<uint8_t, 4> rgba {};
    EXPECT_TRUE(file.get_color(btn, L"TextColor", rgba));
    EXPECT_EQ(rgba, (std::array<uint8_t, 4> { 0x10, 0x20, 0x30, 0x40 }));
    PictureNode picture;
    EXPECT_TRUE(file.get_picture(btn, L"Normal", picture));
    EXPECT_EQ(picture.picture, 1);
    EXPECT_TRUE(picture.stretch);
    // The eight numbers form four x,y pairs: 1 2 is points[0] and 7 8 is points[3].
    EXPECT_EQ(picture.points[0].x, 1);
    EXPECT_EQ(picture.points[3].y, 8);
    // Reads into the same object on purpose: the true left in stretch by "Normal" has to be
    // replaced by false.
    EXPECT_TRUE(file.get_picture(btn, L"Plain", picture));
    EXPECT_EQ(picture.picture, 0);
    EXPECT_FALSE(picture.stretch);
    uint32_t font = 9;
    EXPECT_TRUE(file.get_font(btn, L"Font", font));
    EXPECT_EQ(font, 1u);
}

// Asking for a property under the wrong type fails even though the name exists under another type.
// Failed lookups leave the output arguments as they were, so callers can put defaults in them
// beforehand.
TEST(SkinFile, EachTypeIsLookedUpInItsOwnArrayOnly)
{
    SkinFile file;
    ASSERT_TRUE(file.load(compile_skin(records_source)));
    const SkinTreeNode btn = node_named(file, L"FormMain", L"btn");
    int x = 7;
    int y = 7;
    std::wstring text = L"kept";
    int integer = 7;
    EXPECT_FALSE(file.get_point(btn, L"TabOrder", x, y));
    EXPECT_FALSE(file.get_string(btn, L"Position", text));
    EXPECT_FALSE(file.get_integer(btn, L"Cursor", integer));
    // One letter less and one letter more than "TabOrder": names have to match in full, not by
    // prefix.
    EXPECT_FALSE(file.get_integer(btn, L"TabOrde", integer));
    EXPECT_FALSE(file.get_integer(btn, L"TabOrderX", integer));
    EXPECT_EQ(std::make_tuple(x, y, text, integer), std::make_tuple(7, 7, std::wstring(L"kept"), 7));
}

struct ScaleCase {
    const char* what;
    // Copied into design_sizes from index 0; the slots after them keep the header's defaults. A
    // case may not list more sizes than the header has slots.
    std::vector<SkinVariantSize> slots;
    int width;
    int height;
    // The expected return value; scale and size below are the expected outputs, which are also
    // checked when nothing fits.
    bool fits;
    int scale;
    SkinVariantSize size;
};

// Test listings show the case by its description rather than as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.what; }

class ScaleChoice : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleChoice, WastesLeast)
{
    SkinHeader header;
    for (size_t i = 0; i < GetParam().slots.size(); ++i)
        header.design_sizes[i] = GetParam().slots[i];
    // 0 and -1 are results no case expects, so a call that left its outputs unwritten would show.
    // Without a fitting size the outputs are scale 1 and 0 x 0.
    int scale = 0;
    SkinVariantSize size { -1, -1 };
    EXPECT_EQ(choose_skin_scale(header, GetParam().width, GetParam().height, scale, size), GetParam().fits);
    EXPECT_EQ(scale, GetParam().scale);
    EXPECT_EQ(size.width, GetParam().size.width);
    EXPECT_EQ(size.height, GetParam().size.height);
}

// On 240 x 320 the tie is between 240 x 320 at scale 1 and 120 x 160 at scale 2, which both fill
// the screen. In "height remainder counts once", 240 x 300 leaves 20 rows and 239 x 320 leaves one
// column. By area that would be 4800 pixels against 320 and the second would win; the first is
// expected, so leftover rows are not multiplied by the width.
INSTANTIATE_TEST_SUITE_P(SkinHeader, ScaleChoice, testing::Values(
    ScaleCase { "scale 1 found first on a tie", { { 240, 320 }, { 120, 160 } }, 240, 320, true, 1, { 240, 320 } },
    ScaleCase { "only scale 2 fits well", { { 240, 320 } }, 480, 640, true, 2, { 240, 320 } },
    ScaleCase { "smaller waste wins over order", { { 200, 300 }, { 240, 300 } }, 240, 320, true, 1, { 240, 300 } },
    ScaleCase { "nothing fits", { { 480, 640 } }, 240, 320, false, 1, { 0, 0 } },
    ScaleCase { "empty slots only", {}, 240, 320, false, 1, { 0, 0 } },
    ScaleCase { "no screen", { { 480, 640 } }, 0, 0, true, 1, { 0, 0 } },
    ScaleCase { "height remainder counts once", { { 240, 300 }, { 239, 320 } }, 240, 320, true, 1, { 240, 300 } },
    // Products of these overflow 32 bits; negative sizes never fit better than the start value.
    ScaleCase { "huge sizes", { { INT_MAX, INT_MAX }, { INT_MIN, INT_MIN }, { -5, 100 }, { 100, 100 } }, 640, 480, true, 2, { 100, 100 } },
    ScaleCase { "huge screen", { { 240, 320 } }, INT_MAX, INT_MAX, true, 2, { 240, 320 } },
    ScaleCase { "negative size on a huge screen", { { INT_MIN, 0 }, { 240, 320 } }, INT_MAX, INT_MAX, true, 2, { 240, 320 } }),
    [](const testing::TestParamInfo<ScaleCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // two descriptions must differ in more than punctuation.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A byte offset into the compiled image and the 16-bit value that put16 stores there, low byte
// first.
struct HeaderFault {
    const char* what;
    size_t at;
    uint16_t unit;
};

// Test listings show the case by its description rather than as raw bytes.
void PrintTo(const HeaderFault& c, std::ostream* os) { *os << c.what; }

class DamagedHeader : public testing::TestWithParam<HeaderFault> {};

TEST_P(DamagedHeader, IsNoSkin)
{
    std::vector<uint8_t> bytes = compile_skin(records_source);
    SkinFile file;
    // Loading the intact bytes first shows that the one changed unit causes the refusal, and that
    // a failed load also drops the skin loaded before it.
    ASSERT_TRUE(file.load(bytes));
    put16(bytes, GetParam().at, GetParam().unit);
    EXPECT_FALSE(file.load(bytes));
    EXPECT_FALSE(file.is_loaded());
}

// The name occupies 32 units from byte 8 and the devices 32 units from byte 476, which ends at 476
// + 64 = 540, the header size. Index 31 is therefore the last unit of either field.
INSTANTIATE_TEST_SUITE_P(SkinHeader, DamagedHeader, testing::Values(
    HeaderFault { "magic", 6, 0x043E },
    HeaderFault { "unit after the name's NUL", 8 + 2 * 20, 'x' },
    HeaderFault { "name without NUL", 8 + 2 * 31, 'x' },
    HeaderFault { "unit after the devices' NUL", 476 + 2 * 5, 'S' },
    HeaderFault { "devices without NUL", 476 + 2 * 31, 'P' }),
    [](const testing::TestParamInfo<HeaderFault>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A source with nothing but a name compiles to a bare header, the smallest image that loads; 539
// bytes are refused.
TEST(SkinHeader, NeedsAll540Bytes)
{
    std::vector<uint8_t> bytes = compile_skin("skin \"a\"\n");
    ASSERT_EQ(bytes.size(), SkinHeader::size);
    SkinFile file;
    EXPECT_TRUE(file.load(bytes));
    bytes.pop_back();
    EXPECT_FALSE(file.load(bytes));
}

// An empty list admits both kinds of device; otherwise the list has to hold the letter for the
// flag, S for true and P for false.
TEST(SkinHeader, DeviceLetters)
{
    EXPECT_TRUE(good_for_device(L"", true));
    EXPECT_TRUE(good_for_device(L"", false));
    EXPECT_TRUE(good_for_device(L"SP", true));
    EXPECT_TRUE(good_for_device(L"SP", false));
    EXPECT_FALSE(good_for_device(L"P", true));
    EXPECT_FALSE(good_for_device(L"S", false));
}

}
