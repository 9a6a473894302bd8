/*
 * Checks the skin compiler from both ends: sources it must refuse with an exact message, and
 * sources whose compiled bytes are read back through SkinFile, dumped to text and compiled again.
 * In-memory tests go through compile(), which parses and then writes; refusal() is its counterpart
 * for sources that must fail. The picture and archive tests build tiny PNG and zip files by hand
 * in a temporary folder named after the process, and the archive test runs the built program
 * itself. Many expected messages hold line numbers, which depend on the three-line header placed
 * before the test's own text.
 */
#include "tools/skinc/PictureCheck.h"
#include "tools/skinc/SkinDumper.h"
#include "tools/skinc/SkinWriter.h"
#include "tools/skinc/SourceParser.h"

#include "gui/skin/SkinFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include <sys/wait.h>

namespace {

std::string read_text(const std::string& path)
{
    // Binary mode keeps line ends as they are, which the exact comparisons of dumps need. A file
    // that cannot be opened gives an empty string, and the archive test uses that as its sign that
    // no dump was written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Compiles a source in memory; the error message when it is refused.
bool compile(const std::string& source, std::vector<uint8_t>& bytes, std::string& error)
{
    SkinSource skin;
    // The writer runs only on a source that parsed, so the error comes from the first of the two
    // steps that fails.
    return parse_skin_source(source, "test.skinsrc", skin, error) && write_skin(skin, bytes, error);
}

std::string refusal(const std::string& source)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A source that compiles by mistake is reported here with its text, and the test goes on with
    // whatever error holds.
    EXPECT_FALSE(compile(source, bytes, error)) << source;
    return error;
}

const std::string header = "skin \"Meloran_1.00\"\ndevices \"PS\"\ndesign 240 320\n";

// One source that must be refused, with the whole message expected for it. The description also
// becomes part of the test's name, so it must differ from the others after its spaces are
// replaced.
struct BadSource {
    const char* what;
    std::string source;
    std::string message;
};

// Test listings show the case by its description rather than as raw bytes.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.what; }

class RefusedSource : public testing::TestWithParam<BadSource> {};

TEST_P(RefusedSource, NamesFileLineAndFault)
{
    // Compares the complete message, so file name, line and wording are all fixed by the table
    // below.
    EXPECT_EQ(refusal(GetParam().source), GetParam().message);
}

std::string many_images(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += "image \"p" + std::to_string(i) + "\"\n";
    return list;
}

INSTANTIATE_TEST_SUITE_P(Skinc, RefusedSource, testing::Values(
    BadSource { "no name", "design 240 320\n", "test.skinsrc:1: the source names no skin (a line: skin \"Name\")" },
    BadSource { "long name", "skin \"12345678901234567890123456789012\"\n", "test.skinsrc:1: the skin has more than 31 characters" },
    BadSource { "device letter", "skin \"a\"\ndevices \"PX\"\n", "test.skinsrc:2: device letters are S (Smartphone) and P (Pocket PC)" },
    BadSource { "half design size", "skin \"a\"\ndesign 240 0\n", "test.skinsrc:2: a design size with one side 0 would be chosen for any screen; use 0 0 for an empty slot" },
    BadSource { "duplicate record", header + "form F\n  int A 1\n  int A 2\n", "test.skinsrc:6: \"A\" of this type is given already on line 5" },
    BadSource { "duplicate control", header + "form F\n  control c\n  control c\n", "test.skinsrc:6: the control \"c\" is given already on line 5" },
    BadSource { "duplicate form", header + "form F\nform F\n", "test.skinsrc:5: the form \"F\" is given already on line 4" },
    BadSource { "duplicate global", header + "global G\nglobal G\n", "test.skinsrc:5: the global section \"G\" is given already on line 4" },
    BadSource { "duplicate image", header + "image \"a\"\nimage \"a\"\n", "test.skinsrc:5: \"a\" is listed already on line 4" },
    BadSource { "unlisted image", header + "form F\n  picture P \"x\" 0 0 0 0 1 1 1 1 tile\n", "test.skinsrc:5: the image \"x\" is not listed (add: image \"x\")" },
    BadSource { "picture beyond 255", header + many_images(257) + "form F\n  picture P \"p256\" 0 0 0 0 1 1 1 1 tile\n",
        "test.skinsrc:262: the image \"p256\" is number 256 of the list; a picture record reaches only the first 256" },
    BadSource { "unlisted typeface", header + "form F\n  font T \"9 0 0 0 X\"\n", "test.skinsrc:5: the typeface \"9 0 0 0 X\" is not listed (add: typeface \"9 0 0 0 X\")" },
    BadSource { "automatic control without node", header + "form F\n  auto btn Auto.Button\n", "test.skinsrc:5: the automatic control \"btn\" has no \"control btn\" section in this form" },
    BadSource { "unknown kind", header + "form F\n  auto btn Auto.Knob\n", "test.skinsrc:5: \"Auto.Knob\" is no control kind (Auto.Button, Auto.Frame, Auto.Picture, Auto.Panel)" },
    BadSource { "point out of range", header + "form F\n  point P 1 40000\n", "test.skinsrc:5: 40000 is outside -32768..32767" },
    BadSource { "not a number", header + "form F\n  int I 12a\n", "test.skinsrc:5: \"12a\" is not a whole number" },
    BadSource { "bad colour", header + "form F\n  color C #12345\n", "test.skinsrc:5: a colour is #RRGGBB or #RRGGBBAA, not \"#12345\"" },
    BadSource { "open quote", header + "form F\n  string S \"abc\n", "test.skinsrc:5: the quoted text has no closing quote" },
    BadSource { "NUL in a string", header + "form F\n  string S \"a\\u0000b\"\n", "test.skinsrc:5: the string holds a NUL" },
    BadSource { "empty record name", header + "form F\n  int \"\" 1\n", "test.skinsrc:5: the record has no name" },
    BadSource { "empty image name", header + "image \"\"\n", "test.skinsrc:4: the listed name is empty or holds a NUL" },
    BadSource { "NUL in a control name", header + "form F\n  control \"a\\u0000\"\n", "test.skinsrc:5: the control's name is empty or holds a NUL" },
    BadSource { "record outside a section", header + "int I 1\n", "test.skinsrc:4: a record belongs to a form, control or global section: put one before it" },
    BadSource { "control outside a form", header + "global G\n  control c\n", "test.skinsrc:5: a control belongs to a form: put a \"form NAME\" line before it" },
    BadSource { "unknown keyword", header + "colour C #000000\n", "test.skinsrc:4: unknown keyword \"colour\"" },
    BadSource { "picture without mode", header + "image \"a\"\nform F\n  picture P \"a\" 0 0 0 0 1 1 1 1 both\n", "test.skinsrc:6: a picture ends in stretch or tile" }),
    [](const testing::TestParamInfo<BadSource>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "bad colour" becomes
        // "bad_colour". The cast is needed because isalnum is undefined for a negative char.
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(Skinc, RefusesStringsBeyondTheFirst64KiB)
{
    // Each string is 999 letters and a digit, 1000 units, or 2002 bytes with its NUL, and 40 of
    // them pass 65536 bytes. The letter repeats after 26 strings but the digit has then moved by
    // 6, so no two are equal and sharing equal strings could not save room.
    std::string source = header + "form F\n";
    // 40 strings of 1000 units take 80 KiB of the pool.
    for (int i = 0; i < 40; ++i)
        source += "  string S" + std::to_string(i) + " \"" + std::string(999, char('a' + i % 26)) + std::to_string(i % 10) + "\"\n";
    const std::string error = refusal(source);
    // Which string is the first not to fit depends on how the writer orders the pool, so only the
    // fixed part of the message and the file name before it are checked.
    EXPECT_NE(error.find("would lie beyond the first 64 KiB"), std::string::npos) << error;
    EXPECT_EQ(error.rfind("test.skinsrc:", 0), 0u) << error;
}

// A 1 x 1 PNG of zero samples in one stored deflate block; the player's decoder checks no CRC.
std::string tiny_png(int bit_depth, int color_type, bool interlaced = false)
{
    // Builds a PNG chunk: the data's length with the high byte first, the four-letter type, the
    // data, and four zero bytes where the CRC belongs.
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift : { 24, 16, 8, 0 })
            out += char(data.size() >> shift);
        return out + type + data + std::string(4, '\0');
    };
    // Samples per pixel, indexed by the PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with
    // alpha, 6 RGB with alpha. Types 1 and 5 do not exist and hold 0.
    const int channels[] = { 1, 0, 3, 1, 2, 0, 4 };
    // Bits are rounded up to whole bytes: a 1-bit palette pixel takes 1 byte, and 16-bit RGB with
    // alpha takes 64 bits, 8 bytes. The row then gets one filter byte in front.
    const size_t row = (size_t(bit_depth * channels[color_type]) + 7) / 8;
    const std::string rows(1 + row, '\0');
    // After the two zlib header bytes comes a final stored block, with its length and the length's
    // complement, low byte first. For 9 bytes of rows these are 09 00 F6 FF. The fixed high bytes
    // hold only while the rows stay below 256 bytes.
    std::string zlib = { 0x78, 0x01, 0x01, char(rows.size()), 0, char(~rows.size()), char(0xFF) };
    zlib += rows;
    const std::string ihdr = { 0, 0, 0, 1, 0, 0, 0, 1, char(bit_depth), char(color_type), 0, 0, char(interlaced) };
    // A palette image needs its PLTE chunk before IDAT; one grey entry is enough, since the single
    // sample is 0.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + (color_type == 3 ? chunk("PLTE", std::string(3, '\x7f')) : "")
        + chunk("IDAT", zlib) + chunk("IEND", "");
}

// Each picture is checked as the player would load it at scale 1: by name without regard to case,
// ".png" first, a PNG its decoder gives no image for passed over, "_x2" files not counted.
TEST(Skinc, RefusesPicturesThePlayerCannotLoad)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("skinc-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Sub");
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before the check reads it.
    auto put = [&](const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; };
    put("Sub/Here.PNG", tiny_png(8, 2));
    // One letter is no bitmap, yet this picture is expected to pass: the check finds files of the
    // other formats without judging their contents.
    put("Mixed.Bmp", "x");
    put("twice_x2.gif", "x");
    put("grey16.png", tiny_png(16, 0));
    put("grey16b.png", tiny_png(16, 0));
    // Lets grey16b load although its PNG does not: the PNG is passed over and the .jpg found. The
    // same PNG as grey16, with no other file beside it, is refused.
    put("grey16b.jpg", "x");
    put("grey2.png", tiny_png(2, 0));
    put("palette1.png", tiny_png(1, 3));
    put("alpha16.png", tiny_png(16, 4));
    put("rgba16.png", tiny_png(16, 6));
    put("laced.png", tiny_png(4, 3, true));
    // Does not save laced, unlike the .jpg beside grey16b: the case below still expects the
    // interlaced 4-bit PNG to be refused.
    put("laced.bmp", "x");
    put("laced8.png", tiny_png(8, 3, true));
    put("junk.png", "x");
    const std::string folder = dir.string();
    auto undecoded = [&](const std::string& file, const std::string& kind) {
        return "cannot be loaded: " + folder + "/" + file + " is a " + kind + " PNG, which the player does not decode";
    };
    // The name is written as it stands in the source, so the backslash of "sub\\here" is escaped
    // there once more. A fault is the message's end, after the file, line and image name that the
    // loop puts before it.
    struct Case {
        std::string name;
        std::string fault; // empty when the picture loads
    } cases[] = {
        { "sub\\\\here", "" },
        { "sub/HERE", "" },
        { "mixed", "" },
        { "laced8", "" },
        { "grey16b", "" },
        { "twice", "has no file twice.png, .bmp, .gif or .jpg in " + folder },
        { "gone", "has no file gone.png, .bmp, .gif or .jpg in " + folder },
        { "grey16", undecoded("grey16.png", "16-bit greyscale") },
        { "grey2", undecoded("grey2.png", "2-bit greyscale") },
        { "palette1", undecoded("palette1.png", "1-bit palette") },
        { "alpha16", undecoded("alpha16.png", "16-bit greyscale with alpha") },
        { "rgba16", undecoded("rgba16.png", "16-bit RGB with alpha") },
        { "laced", undecoded("laced.png", "interlaced 4-bit palette") },
        { "junk", "cannot be loaded: " + folder + "/junk.png is not a PNG file, or its palette is damaged" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSource skin;
        std::string error;
        ASSERT_TRUE(parse_skin_source(header + "image \"" + c.name + "\"\n", "s.skinsrc", skin, error)) << error;
        // The folders are a list; here a single one is searched, and the "has no file" messages
        // name it.
        EXPECT_EQ(check_picture_files(skin, { folder }, error), c.fault.empty());
        if (!c.fault.empty()) {
            EXPECT_EQ(error, "s.skinsrc:4: the image \"" + c.name + "\" " + c.fault);
        }
    }
    std::filesystem::remove_all(dir);
}

// The reader's assumptions about a written skin: every 16-bit-named string inside the first 64 KiB,
// nodes and 32-bit arrays on multiples of 4, everything else even, records sorted, trees searchable.
TEST(Skinc, LaysOutWhatTheReaderAssumes)
{
    std::string source = header + "image \"a\"\ntypeface \"9 0 0 0 X\"\n";
    for (int f = 0; f < 7; ++f) {
        source += "form Form" + std::to_string(f) + "\n  point Size 240 268\n  auto c3 Auto.Button\n";
        for (int c = 0; c < 9; ++c) {
            // (c * 5) % 9 gives 0, 5, 1, 6, 2, 7, 3, 8, 4: nine different names out of order, so
            // the writer has to sort them. The auto line above names c3 before its section
            // appears, which must be allowed as well.
            source += "  control c" + std::to_string((c * 5) % 9) + "\n";
            // Records also come out of order, Z before A. The equal strings and names across
            // controls stay in the source many times, as a real skin would have them.
            source += "    int Z" + std::to_string(c) + " " + std::to_string(c) + "\n    int A 1\n    string Odd \"x\"\n";
            source += "    picture P \"a\" 0 0 1 1 2 2 3 3 tile\n    font F \"9 0 0 0 X\"\n    color C #010203\n    point Q 1 2\n";
        }
    }
    for (int g = 0; g < 5; ++g)
        source += "global G" + std::to_string(4 - g) + "\n  int W " + std::to_string(g) + "\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(compile(source, bytes, error)) << error;
    SkinFile file;
    ASSERT_TRUE(file.load(bytes));
    const SkinBytes& view = file.bytes();
    int forms = 0;
    file.walk(file.header().form_root, true, [&](const SkinTreeNode& form) {
        ++forms;
        EXPECT_EQ(form.offset % 4, 0u);
        std::set<std::wstring> controls;
        file.walk(form.control_root, false, [&](const SkinTreeNode& control) {
            EXPECT_EQ(control.offset % 4, 0u);
            std::wstring name;
            ASSERT_TRUE(file.string_at(control.name, name));
            controls.insert(name);
            // Finding the node by name must lead to the same offset as walking to it, which fails
            // if the tree is not ordered as the search expects.
            SkinTreeNode found;
            EXPECT_TRUE(file.find_tree_node(form.control_root, name, found));
            EXPECT_EQ(found.offset, control.offset);
            for (int k = 0; k < record_kind_count; ++k) {
                const RecordKind kind = static_cast<RecordKind>(k);
                const SkinTreeNode::Range range = control.arrays[k];
                // Integer and font arrays hold 32-bit values and start on multiples of 4; for the
                // other kinds an even offset is enough.
                EXPECT_EQ(range.begin % (kind == RecordKind::integer || kind == RecordKind::font ? 4 : 2), 0u);
                std::wstring previous;
                for (uint32_t i = 0; i < control.record_count(view, kind); ++i) {
                    const uint16_t key = view.u16(control.record_at(kind, i));
                    EXPECT_EQ(key % 2, 0);
                    std::wstring text;
                    ASSERT_TRUE(file.string_at(key, text));
                    // The string with its NUL must end at or before 65536. A key of 65530 with two
                    // characters takes 6 bytes and just fits.
                    EXPECT_LT(key + 2 * (text.size() + 1), 0x10001u);
                    // Names must rise strictly, so a duplicate fails as well as a wrong order. The
                    // first record has nothing before it to compare with.
                    EXPECT_TRUE(i == 0 || previous < text);
                    previous = text;
                    uint64_t at = 0;
                    EXPECT_TRUE(file.find_record(control, kind, text, at));
                }
            }
        });
        // A set holds the names, so nine proves that no control was lost and none was met twice.
        EXPECT_EQ(controls.size(), 9u);
        std::wstring control;
        std::wstring kind;
        EXPECT_TRUE(file.pair_at(form, 0, control, kind));
        EXPECT_EQ(control, L"c3");
        EXPECT_EQ(kind, L"Auto.Button");
    });
    EXPECT_EQ(forms, 7);
    for (int g = 0; g < 5; ++g) {
        SkinTreeNode global;
        ASSERT_TRUE(file.find_tree_node(file.header().global_root, L"G" + std::to_wstring(g), global));
        int value = -1;
        EXPECT_TRUE(file.get_integer(global, L"W", value));
        // Each value must have moved with its name when the globals were sorted: G0 gives 4 and G4
        // gives 0.
        EXPECT_EQ(value, 4 - g);
    }
}

TEST(Skinc, CanonicalSourceRoundTrips)
{
    const std::string source = read_text(SKINC_SOURCES "/canonical.skinsrc");
    ASSERT_FALSE(source.empty());
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(compile(source, bytes, error)) << error;
    std::string dumped;
    ASSERT_TRUE(dump_skin(bytes, dumped, error)) << error;
    // Holds only while the file is written just as the dumper writes: its order, spacing and
    // escapes. A change in the dump's format calls for a change of canonical.skinsrc.
    EXPECT_EQ(dumped, source);
}

TEST(Skinc, AnyOrderCompilesToTheSameBytesAsItsDump)
{
    // Forms, controls and integers stand out of order. The text holds a character beyond ASCII, a
    // surrogate pair (d83c dfb5 is U+1F3B5) and a lone surrogate, which has no UTF-8 form.
    const std::string source = header + "form Zed\n  int B 2\n  int A 1\n  control z\n  control a\n    string T \"\\u00e9\\ud83c\\udfb5 \\ud800\"\nform Alpha\nglobal Q\n";
    std::vector<uint8_t> first;
    std::string error;
    ASSERT_TRUE(compile(source, first, error)) << error;
    std::string dumped;
    ASSERT_TRUE(dump_skin(first, dumped, error)) << error;
    std::vector<uint8_t> second;
    ASSERT_TRUE(compile(dumped, second, error)) << error << "\n" << dumped;
    EXPECT_EQ(first, second);
    // The pair is dumped as one character, while the lone surrogate stays an escape, in capitals,
    // so that compiling the dump restores the same unit.
    EXPECT_NE(dumped.find("string T \"é🎵 \\uD800\""), std::string::npos) << dumped;
}

TEST(Skinc, DumpRefusesWhatIsNoSkin)
{
    std::string text;
    std::string error;
    // Zero bytes must be refused with a message, not dumped as an empty skin.
    EXPECT_FALSE(dump_skin(std::vector<uint8_t>(539, 0), text, error));
    EXPECT_FALSE(error.empty());
}


// A zip of local headers only, as skin archives are; method 8 marks an entry as deflated.
std::string zip_of(const std::vector<std::tuple<std::string, std::string, uint16_t>>& entries)
{
    std::string out;
    // Zip fields are little-endian: the lowest byte goes out first.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
    };
    for (const auto& [name, data, method] : entries) {
        put(0x04034b50, 4);
        put(10, 2);
        put(0, 2);
        put(method, 2);
        put(0, 4); // time and date
        put(0, 4); // no CRC is checked
        // Both sizes are the length of the data as given, because an entry marked as deflated is
        // not really compressed here; the mark alone is what the test needs.
        put(uint32_t(data.size()), 4);
        put(uint32_t(data.size()), 4);
        put(uint32_t(name.size()), 2);
        put(0, 2);
        out += name + data;
    }
    return out;
}

// The command line dumps a skin inside an archive as the player finds it, and refuses the rest
// without reading past what it was given.
TEST(Skinc, DumpTakesTheSkinAsThePlayerFindsIt)
{
    const std::string source = read_text(SKINC_SOURCES "/canonical.skinsrc");
    std::vector<uint8_t> compiled;
    std::string error;
    ASSERT_TRUE(compile(source, compiled, error)) << error;
    const std::string skin(compiled.begin(), compiled.end());
    // With no name and no data the entry is just its fixed fields, 30 bytes.
    std::string bare_header = zip_of({ { "", "", 0 } });
    bare_header.resize(30);
    // What the program is given and whether it should dump. The archive's skin is second and named
    // in mixed case, so it must be found by name regardless of case. A deflated entry ends in
    // refusal even though a stored main.skin follows it.
    struct Case {
        const char* what;
        std::string file;
        bool dumps;
    } cases[] = {
        { "plain skin", skin, true },
        { "archive", zip_of({ { "readme.txt", "hello", 0 }, { "Main.SKIN", skin, 0 } }), true },
        { "archive of no skin", zip_of({ { "readme.txt", "hello", 0 } }), false },
        { "skin behind a deflated entry", zip_of({ { "readme.txt", "hello", 8 }, { "main.skin", skin, 0 } }), false },
        { "bare 30-byte header", bare_header, false },
        { "4-byte signature", bare_header.substr(0, 4), false },
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("skinc-dump-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path input = dir / "input.zip";
        const std::filesystem::path output = dir / "dump.skinsrc";
        // Removes the previous case's dump, so a refused case cannot pass or fail on an old file.
        // The last case writes none, which leaves input.zip as the one entry counted after the
        // loop.
        std::filesystem::remove(output);
        std::ofstream(input, std::ios::binary) << c.file;
        const std::string command = std::string(SKINC_PROGRAM) + " dump '" + input.string() + "' -o '" + output.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code. A program ended by a signal stops the
        // test here instead of being read as an exit code.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.dumps ? 0 : 1);
        // A refused input must leave no text behind: a missing and an empty output both read as
        // "".
        EXPECT_EQ(read_text(output.string()), c.dumps ? source : "");
    }
    // The skin's folder served as the device root; the host left nothing of its own there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}
}
