// A skin laid out here byte by byte from the file format's tables, with no help from the skin
// compiler or the reader's own layout constants, so that a misreading of the format shared by
// both cannot pass unnoticed.
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/FontDesc.h"
#include "gui/graphics/PictureKey.h"
#include "gui/skin/PropertiesImpl.h"

#include "base/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds the file by appending: values go out low byte first, and the set functions patch bytes
// that already exist. A header field can thus be filled in after the thing it points at has been
// placed.
class Layout {
public:
    std::vector<uint8_t> bytes;

    size_t end() const { return bytes.size(); }
    void align(size_t to)
    {
        // Pads with zeros and adds nothing when the end is already a multiple: from 541, align(4)
        // stops at 544.
        while (bytes.size() % to)
            bytes.push_back(0);
    }
    void u8(uint32_t value) { bytes.push_back(uint8_t(value)); }
    void u16(uint32_t value)
    {
        // Each call keeps only the low 8 bits, so 0x0421 becomes the bytes 21 04.
        u8(value);
        u8(value >> 8);
    }
    void u32(uint32_t value)
    {
        u16(value);
        u16(value >> 16);
    }
    void set32(size_t at, uint32_t value)
    {
        // at() throws for a place not yet written, so a patch can never lengthen the file.
        for (int i = 0; i < 4; ++i)
            bytes.at(at + i) = uint8_t(value >> (8 * i));
    }
    void set16(size_t at, uint32_t value)
    {
        bytes.at(at) = uint8_t(value);
        bytes.at(at + 1) = uint8_t(value >> 8);
    }
    // A NUL-terminated UTF-16LE string at an even offset; its offset.
    uint32_t text(const std::u16string& units)
    {
        // Must come before the offset is taken, or the offset would point at the padding byte.
        align(2);
        const uint32_t at = uint32_t(end());
        // Written unit by unit, so a character beyond 16 bits takes two units, as in the string
        // "Label".
        for (char16_t unit : units)
            u16(unit);
        u16(0);
        return at;
    }
    // A tree node of 60 bytes (a form node goes on with its 8 bytes and pairs) at a multiple of 4;
    // its offset. The arrays are the integer, point, string, picture, colour and font records, each
    // [begin, end), all empty unless given.
    struct Range {
        uint32_t begin { 0 }, end { 0 };
    };
    struct Arrays {
        Range integers {}, points {}, strings {}, pictures {}, colours {}, fonts {};
    };
    // Three words and six ranges of two words give 12 + 48 = 60 bytes. The caller must place both
    // children first, since their offsets are written here; 0 stands for no child.
    uint32_t node(uint32_t left, uint32_t right, uint32_t name, const Arrays& arrays)
    {
        align(4);
        const uint32_t at = uint32_t(end());
        u32(left);
        u32(right);
        u32(name);
        // This order is part of the format: the integer range lands at offset 12, the point range
        // at 20, the font range at 52.
        for (const Range& range : { arrays.integers, arrays.points, arrays.strings, arrays.pictures, arrays.colours, arrays.fonts }) {
            u32(range.begin);
            u32(range.end);
        }
        return at;
    }
};

// An 8 x 8 24-bit BMP, bottom row first.
std::vector<uint8_t> eight_by_eight_bmp()
{
    Layout bmp;
    // The shift binds before the or, giving 0x4D42, which goes out as the letters B and M.
    bmp.u16('B' | 'M' << 8);
    // A row is 8 pixels of 3 bytes, 24 in all and already a multiple of 4, so rows need no
    // padding. The pixels start at 54, after headers of 14 and 40 bytes.
    bmp.u32(54 + 8 * 24);
    bmp.u32(0);
    bmp.u32(54);
    bmp.u32(40);
    bmp.u32(8);
    bmp.u32(8);
    bmp.u16(1);
    bmp.u16(24);
    // Six zero words complete the 40-byte header: 16 bytes are written above and 24 here.
    for (int i = 0; i < 6; ++i)
        bmp.u32(0);
    for (int i = 0; i < 8 * 8; ++i) {
        // BMP pixels are stored blue, green, red.
        bmp.u8(0x30);
        bmp.u8(0x20);
        bmp.u8(0x10);
    }
    return bmp.bytes;
}

// One form "FormMain" (Size 240 x 268, one pair) whose control tree holds "button" with "a" as its
// left child, "a" holding two records of every kind but the picture and font, which have one each;
// and one global section "Global.Template". One picture "dot", one font.
std::vector<uint8_t> hand_written_skin()
{
    Layout skin;
    // Reserves the fixed header as zeros; the first string therefore starts at 540, and fields not
    // patched below stay 0.
    skin.bytes.assign(540, 0);
    const char16_t magic[] = { 0x0421, 0x043A, 0x0438, 0x043D };
    for (int i = 0; i < 4; ++i)
        skin.set16(2 * size_t(i), magic[i]);
    const std::u16string name = u"Hand_1.00";
    // No terminator is written, because the zeros already in the header end the name.
    for (size_t i = 0; i < name.size(); ++i)
        skin.set16(8 + 2 * i, name[i]);
    skin.set32(80, 1); // pictures
    skin.set32(84, 1); // fonts
    skin.set32(92, 240); // the first design size; its third word is never read
    skin.set32(96, 320);
    skin.set16(476, 'P');
    skin.set16(478, 'S');

    // The header holds only where the name list begins. The font line must follow the picture name
    // directly, which is why its own offset is dropped: "dot" takes 8 bytes, from 540 to 548.
    skin.set32(88, skin.text(u"dot"));
    skin.text(u"9 1 0 0 Tahoma");

    // Records keep these offsets in 16 bits, so all strings have to lie below 65536; placing them
    // before the nodes keeps them low.
    const uint32_t form_main = skin.text(u"FormMain"), size = skin.text(u"Size");
    const uint32_t control_a = skin.text(u"a"), button = skin.text(u"button"), kind = skin.text(u"Auto.Button");
    const uint32_t alpha = skin.text(u"Alpha"), count = skin.text(u"Count"), origin = skin.text(u"Origin");
    const uint32_t tail = skin.text(u"Tail"), label = skin.text(u"Label"), hello = skin.text(u"h\u00e9llo \U0001F3B5");
    const uint32_t empty = skin.text(u""), fill = skin.text(u"Fill"), shade = skin.text(u"Shade");
    const uint32_t face = skin.text(u"Face"), font = skin.text(u"Font");
    const uint32_t global = skin.text(u"Global.Template"), width = skin.text(u"Width");

    // Records of "a", each array sorted by name.
    skin.align(4);
    const uint32_t integers = uint32_t(skin.end());
    // The number -5 is stored as 0xFFFFFFFB. Each record takes 8 bytes, the value starting at its
    // fifth.
    for (auto [key, value] : { std::pair { alpha, 1u }, std::pair { count, uint32_t(-5) } }) {
        skin.u16(key);
        skin.u16(0xFFFF); // reserved
        skin.u32(value);
    }
    // This offset is also the end of the integers. Each array up to the pictures ends where the
    // next begins, so nothing may be inserted between them.
    const uint32_t points = uint32_t(skin.end());
    skin.u16(origin);
    skin.u16(3);
    skin.u16(uint16_t(-4));
    skin.u16(tail);
    skin.u16(uint16_t(-32768));
    skin.u16(32767);
    const uint32_t strings = uint32_t(skin.end());
    skin.u16(label);
    skin.u16(hello);
    // "Tail" names both a point and a string, which shows that each kind is searched in its own
    // array.
    skin.u16(tail);
    skin.u16(empty);
    const uint32_t colours = uint32_t(skin.end());
    skin.u16(fill);
    for (uint32_t byte : { 1, 2, 3, 4 })
        skin.u8(byte);
    skin.u16(shade);
    for (uint32_t byte : { 250, 251, 252, 0 })
        skin.u8(byte);
    // A picture record is 2 bytes of name, 16 of coordinates and 2 single bytes, 20 in all.
    const uint32_t pictures = uint32_t(skin.end());
    skin.u16(face);
    for (uint32_t coordinate : { 0, 1, 2, 3, 5, 6, 8, 8 })
        skin.u16(coordinate);
    skin.u8(0); // picture number
    skin.u8(1); // stretched
    // The arrays so far take 16 + 12 + 8 + 12 + 20 = 68 bytes, so nothing is added here. The
    // picture range still gives its own end as begin + 20, so padding could not be read as a
    // record.
    skin.align(4);
    const uint32_t fonts = uint32_t(skin.end());
    skin.u16(font);
    skin.u16(0);
    // The number of the font in the list, counted from 0.
    skin.u32(0);
    const uint32_t fonts_end = uint32_t(skin.end());
    skin.align(2);
    const uint32_t size_point = uint32_t(skin.end());
    skin.u16(size);
    skin.u16(240);
    skin.u16(268);
    skin.align(4);
    const uint32_t global_integer = uint32_t(skin.end());
    skin.u16(width);
    skin.u16(0);
    skin.u32(7);

    // Children are laid out before parents, so "a" precedes "button"; it is the left child because
    // its name sorts first.
    const uint32_t a_node = skin.node(0, 0, control_a,
        { .integers = { integers, points }, .points = { points, strings }, .strings = { strings, colours },
            .pictures = { pictures, pictures + 20 }, .colours = { colours, pictures }, .fonts = { fonts, fonts_end } });
    const uint32_t button_node = skin.node(a_node, 0, button, {});
    const uint32_t form_node = skin.node(0, 0, form_main, { .points = { size_point, size_point + 6 } });
    // These words continue the form node and must follow it at once: the control root at its
    // offset 60, the pair count at 64, the pairs from 68.
    skin.u32(button_node);
    skin.u32(1);
    skin.u16(button);
    skin.u16(kind);
    const uint32_t global_node = skin.node(0, 0, global, { .integers = { global_integer, global_integer + 8 } });
    // The two tree roots are known only now, so they are patched in last.
    skin.set32(72, form_node);
    skin.set32(76, global_node);
    return skin.bytes;
}

void write_device_file(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    File file(path, File::WRITE);
    // A failed assertion leaves only this function, but googletest then skips the test body
    // because SetUp recorded a fatal failure.
    ASSERT_EQ(file.write(bytes.data(), int(bytes.size())), int(bytes.size()));
}

class HandWrittenSkin : public testing::Test {
protected:
    void SetUp() override
    {
        write_device_file(L"\\dot.bmp", eight_by_eight_bmp());
        write_device_file(L"\\hand.skin", hand_written_skin());
    }
};

TEST_F(HandWrittenSkin, ReadsEveryRecordKindAsLaidOut)
{
    // The screen equals the first design size, so the scale is 1 and values come back as stored.
    PropertiesImpl skin(L"\\hand.skin", { 240, 320 }, { 240, 268 });
    ASSERT_TRUE(skin.is_loaded());
    EXPECT_EQ(skin.get_scale(), 1);
    EXPECT_EQ(skin.get_header()->name, L"Hand_1.00");
    EXPECT_EQ(skin.get_header()->devices, L"PS");

    const SkinTreeNode* a = skin.find_node(L"FormMain", L"a");
    ASSERT_NE(a, nullptr);
    int integer = 0;
    EXPECT_TRUE(skin.get_integer(a, L"Alpha", integer));
    EXPECT_EQ(integer, 1);
    EXPECT_TRUE(skin.get_integer(a, L"Count", integer));
    EXPECT_EQ(integer, -5);
    // "Origin" exists only as a point, so a search among the integers must miss.
    EXPECT_FALSE(skin.get_integer(a, L"Origin", integer));
    Point point;
    EXPECT_TRUE(skin.get_point(a, L"Origin", point));
    EXPECT_EQ(point, (Point { 3, -4 }));
    EXPECT_TRUE(skin.get_point(a, L"Tail", point));
    EXPECT_EQ(point, (Point { -32768, 32767 }));
    std::wstring text;
    EXPECT_TRUE(skin.get_string(a, L"Label", text));
    // The last character stays as its two surrogate units, D83C and DFB5, and is not joined into
    // one.
    EXPECT_EQ(text, (std::wstring { L'h', 0xE9, L'l', L'l', L'o', L' ', 0xD83C, 0xDFB5 }));
    EXPECT_TRUE(skin.get_string(a, L"Tail", text));
    // A stored empty string counts as found, unlike a missing record.
    EXPECT_EQ(text, L"");
    Color colour;
    EXPECT_TRUE(skin.get_color(a, L"Fill", colour));
    EXPECT_EQ((std::vector<int> { colour.red, colour.green, colour.blue, colour.alpha }), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_TRUE(skin.get_color(a, L"Shade", colour));
    EXPECT_EQ((std::vector<int> { colour.red, colour.green, colour.blue, colour.alpha }), (std::vector<int> { 250, 251, 252, 0 }));

    Picture picture;
    ASSERT_TRUE(skin.get_picture(a, L"Face", picture));
    ASSERT_NE(picture.bitmap(), nullptr);
    EXPECT_TRUE(picture.bitmap()->is_valid());
    EXPECT_EQ(picture.key()->name, L"dot");
    // The eight coordinates are four points in order: 0 1, 2 3, 5 6 and 8 8.
    EXPECT_EQ(picture.get_origin(), (Point { 0, 1 }));
    EXPECT_EQ(picture.get_inner_corner(), (Point { 2, 3 }));
    EXPECT_EQ(picture.get_inner_far_corner(), (Point { 5, 6 }));
    EXPECT_EQ(picture.get_outer_corner(), (Point { 8, 8 }));
    EXPECT_TRUE(picture.is_stretched());
    Font font;
    ASSERT_TRUE(skin.get_font(a, L"Font", font));
    FontDesc listed(1);
    listed.parse(L"9 1 0 0 Tahoma");
    // Fonts of equal description share one rep, so this proves which list entry the record chose.
    EXPECT_EQ(font.rep(), Font(listed).rep());

    const SkinTreeNode* button = skin.find_node(L"FormMain", L"button");
    ASSERT_NE(button, nullptr);
    // "Alpha" belongs to the child "a"; a node does not answer with the records of its children.
    EXPECT_FALSE(skin.get_integer(button, L"Alpha", integer));
    EXPECT_EQ(skin.pair_count(L"FormMain"), 1);
    std::wstring control, kind;
    EXPECT_TRUE(skin.pair_at(L"FormMain", 0, control, kind));
    EXPECT_EQ(control, L"button");
    EXPECT_EQ(kind, L"Auto.Button");
    EXPECT_TRUE(skin.get_point(skin.find_form_node(L"FormMain"), L"Size", point));
    EXPECT_EQ(point, (Point { 240, 268 }));

    // An empty form name searches the global sections.
    const SkinTreeNode* template_node = skin.find_node(L"", L"Global.Template");
    ASSERT_NE(template_node, nullptr);
    EXPECT_TRUE(skin.get_integer(template_node, L"Width", integer));
    EXPECT_EQ(integer, 7);
}

TEST_F(HandWrittenSkin, DoublesPointsOnAScreenOfTwiceTheDesignSize)
{
    PropertiesImpl skin(L"\\hand.skin", { 480, 640 }, { 480, 536 });
    ASSERT_TRUE(skin.is_loaded());
    EXPECT_EQ(skin.get_scale(), 2);
    Point point;
    EXPECT_TRUE(skin.get_point(skin.find_node(L"FormMain", L"a"), L"Origin", point));
    // The stored 3 and -4 are doubled, while the integer below keeps its stored -5.
    EXPECT_EQ(point, (Point { 6, -8 }));
    int integer = 0;
    EXPECT_TRUE(skin.get_integer(skin.find_node(L"FormMain", L"a"), L"Count", integer));
    EXPECT_EQ(integer, -5);
}

}
