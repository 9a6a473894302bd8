/*
 * Opens skins through Properties and checks what its lookups by form, control and record name
 * return, at scale 1 and 2 and with a language file loaded. The skins are copied or written into
 * the device root first, and a skin's picture has to be there before the skin is opened, since
 * loading fails without it. Later tests feed in damaged archives and unusable files, read the log,
 * and match the fatal reports in child processes. The last one registers fake forms in the shared
 * live form list and counts their reloads.
 */
#include "gui/forms/LiveForms.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/FontDesc.h"
#include "gui/skin/Properties.h"
#include "gui/skin/PropertiesImpl.h"
#include "host/testing/DeviceFolders.h"

#include "../../base/LogFixture.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Puts a fixture into the device root; its device path.
std::wstring install(const std::string& fixture, const std::string& name)
{
    const fs::path target = fs::path(cehost::testing::device_root()) / name;
    // Overwriting lets a test install the same name again, as the loop over damaged sizes does
    // with huge.skin.
    fs::copy_file(fs::path(SKIN_FIXTURES) / fixture, target, fs::copy_options::overwrite_existing);
    // Widens byte by byte, which is right only for ASCII names.
    return L"\\" + std::wstring(name.begin(), name.end());
}

std::wstring install_skin()
{
    // Copied along with the skin because the skin lists it; without it the skin does not load.
    install("red.bmp", "red.bmp");
    return install("properties.skin", "main.skin");
}

const Point screen { 240, 320 };
// Equal to the Size stored in FormMain, so that form suits this work area at scale 1.
const Point work_area { 240, 268 };

TEST(Properties, TypedGettersReturnRecordsOrDefaults)
{
    Properties properties(install_skin(), screen, work_area);
    ASSERT_TRUE(properties.is_loaded());
    EXPECT_EQ(properties.get_int(L"FormMain", L"btnPlay", L"TabOrder", 0), 7);
    // A missing record gives the caller's default. A missing form or control is fatal instead, as
    // the death test shows.
    EXPECT_EQ(properties.get_int(L"FormMain", L"btnPlay", L"Missing", -3), -3);
    EXPECT_EQ(properties.get_point(L"FormMain", L"btnPlay", L"Position", {}), (Point { 10, -20 }));
    EXPECT_EQ(properties.get_string(L"FormMain", L"btnPlay", L"AnchorX", L""), L"MIN_SIDE");
    EXPECT_EQ(properties.get_color(L"FormMain", L"btnPlay", L"TextColor", {}), (Color { 0x10, 0x20, 0x30, 0x40 }));
    EXPECT_EQ(properties.get_color(L"FormMain", L"btnPlay", L"Missing", Color { 1, 2, 3, 4 }), (Color { 1, 2, 3, 4 }));
    // With an empty form name the second name is a global section.
    EXPECT_EQ(properties.get_int(L"", L"KindScroll", L"Width", 0), 12);
    EXPECT_EQ(properties.get_form_int(L"FormMain", L"Columns", 0), 3);
    EXPECT_EQ(properties.get_form_point(L"FormMain", L"Size", {}), (Point { 240, 268 }));
    // An empty section name asks nothing and reports nothing.
    EXPECT_EQ(properties.get_int(L"", L"", L"Width", 5), 5);
    ASSERT_EQ(properties.pair_count(L"FormMain"), 1);
    EXPECT_EQ(properties.pair_at(L"FormMain", 0), std::make_pair(std::wstring(L"btnPlay"), std::wstring(L"Auto.Button")));
}

// Lookups remember the last variant, control and global section; a change of any name must still
// reach the node of that name.
TEST(Properties, RememberedLookupsFollowEveryChangeOfName)
{
    // Each V has its own value from 1 to 5, so an answer from a stale node shows up as a wrong
    // number and also tells which node gave it.
    const std::vector<uint8_t> bytes = compile_skin(R"(skin "Meloran_1.00"
devices ""
design 240 320
form FormA
  int Form 10
  point Size 240 268
  control x
    int V 1
  control y
    int V 2
form FormB
  int Form 20
  point Size 240 268
  control x
    int V 3
global G1
  int V 4
global G2
  int V 5
)");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the skin is opened.
    std::ofstream(fs::path(cehost::testing::device_root()) / "remember.skin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Properties properties(L"\\remember.skin", screen, work_area);
    ASSERT_TRUE(properties.is_loaded());
    struct Step {
        const wchar_t* form;
        const wchar_t* control;
        int value;
    };
    // The steps repeat a lookup, change only the form, change only the control, and put global
    // sections in between. FormA x after FormB x must give 1 again, not 3, although the control
    // name is the same.
    for (const Step& step : { Step { L"FormA", L"x", 1 }, Step { L"FormA", L"x", 1 }, Step { L"FormB", L"x", 3 },
             Step { L"FormA", L"x", 1 }, Step { L"FormA", L"y", 2 }, Step { L"FormA", L"x", 1 }, Step { L"", L"G1", 4 },
             Step { L"FormB", L"x", 3 }, Step { L"", L"G2", 5 }, Step { L"", L"G1", 4 }, Step { L"FormA", L"x", 1 } }) {
        EXPECT_EQ(properties.get_int(step.form, step.control, L"V", 0), step.value)
            << std::string(step.form, step.form + wcslen(step.form)) << "/" << std::string(step.control, step.control + wcslen(step.control));
    }
    // Form lookups are mixed with control lookups here, since a remembered control must not answer
    // for its form or the other way round.
    EXPECT_EQ(properties.get_form_int(L"FormB", L"Form", 0), 20);
    EXPECT_EQ(properties.get_int(L"FormA", L"y", L"V", 0), 2);
    EXPECT_EQ(properties.get_form_int(L"FormA", L"Form", 0), 10);
    EXPECT_EQ(properties.get_form_int(L"FormB", L"Form", 0), 20);
    EXPECT_EQ(properties.get_int(L"FormB", L"x", L"V", 0), 3);
}

TEST(Properties, ScaleTwoScalesStoredValuesNotDefaults)
{
    Properties properties(install_skin(), { 480, 640 }, { 480, 536 });
    ASSERT_TRUE(properties.is_loaded());
    // The stored 7 becomes 14, while the default 7 in the next line is returned as given: defaults
    // are taken to be in screen units already.
    EXPECT_EQ(properties.get_scaled_int(L"FormMain", L"btnPlay", L"TabOrder", 7), 14);
    EXPECT_EQ(properties.get_scaled_int(L"FormMain", L"btnPlay", L"Missing", 7), 7);
    // Plain integers are not scaled, since a value such as a tab order is not a length.
    EXPECT_EQ(properties.get_int(L"FormMain", L"btnPlay", L"TabOrder", 0), 7);
    EXPECT_EQ(properties.get_point(L"FormMain", L"btnPlay", L"Position", {}), (Point { 20, -40 }));
    EXPECT_EQ(properties.get_point(L"FormMain", L"btnPlay", L"Missing", { 3, 4 }), (Point { 3, 4 }));
    const Picture normal = properties.get_picture(L"FormMain", L"btnPlay", L"Normal", Picture());
    EXPECT_EQ(normal.get_origin(), (Point { 2, 2 }));
    // The point (8, 8) lies beyond the 6 x 4 image of scale 1, so at scale 2 the corners are
    // measured on an enlarged picture.
    EXPECT_EQ(normal.get_outer_corner(), (Point { 8, 8 }));
}

TEST(Properties, StringsPassThroughTheLanguageCursorsDoNot)
{
    Properties properties(install_skin(), screen, work_area);
    const fs::path language = fs::path(cehost::testing::device_root()) / "German.lng";
    // In each line the first word is the key and the rest its translation. HAND is also a cursor
    // name, so it would break the cursor lookup below if cursors were translated.
    std::ofstream(language) << "Play Spielen\nHAND Hand\nFallback Ersatz\n";
    ASSERT_TRUE(properties.load_language(L"\\German.lng"));
    EXPECT_EQ(properties.get_language_path(), L"\\German.lng");
    EXPECT_EQ(properties.get_string(L"FormMain", L"btnPlay", L"Caption", L""), L"Spielen");
    // "Fallback" has a translation, yet the default comes back untouched: only stored strings are
    // translated.
    EXPECT_EQ(properties.get_string(L"FormMain", L"btnPlay", L"Missing", L"Fallback"), L"Fallback");
    EXPECT_EQ(properties.translate(L"Nothing", L"default"), L"default");
    // Without a default to give, an unknown key comes back as itself.
    EXPECT_EQ(properties.translate_key(L"Nothing"), L"Nothing");
    EXPECT_NE(properties.get_cursor(L"FormMain", L"btnPlay", L"Cursor", Cursor()).get(), nullptr);
    EXPECT_EQ(properties.get_cursor(L"FormMain", L"btnPlay", L"Cursor", Cursor()).get(), cursor_from_name(L"HAND"));
    EXPECT_EQ(properties.get_cursor(L"FormMain", L"btnPlay", L"Pointer", Cursor()).get(), nullptr);
}

TEST(Properties, PicturesAndFontsShareTheListedEntries)
{
    Properties properties(install_skin(), screen, work_area);
    ASSERT_TRUE(properties.is_loaded());
    const Picture normal = properties.get_picture(L"FormMain", L"btnPlay", L"Normal", Picture());
    const Picture background = properties.get_form_picture(L"FormMain", L"Background", Picture());
    ASSERT_NE(normal.bitmap(), nullptr);
    EXPECT_TRUE(normal.bitmap()->is_valid());
    // Both records refer to one listed picture and share its bitmap, while corners and the
    // stretched flag belong to each record.
    EXPECT_EQ(normal.bitmap(), background.bitmap());
    EXPECT_FALSE(normal.is_stretched());
    EXPECT_TRUE(background.is_stretched());
    EXPECT_EQ(normal.get_inner_corner(), (Point { 2, 2 }));
    EXPECT_EQ(background.get_outer_corner(), (Point { 6, 4 }));
    // Points beyond the 6 x 4 image stay within it.
    const Picture huge = properties.get_picture(L"FormMain", L"btnPlay", L"Huge", Picture());
    EXPECT_LE(huge.get_outer_corner().x, 6);
    EXPECT_LE(huge.get_outer_corner().y, 4);
    const Font font = properties.get_font(L"FormMain", L"btnPlay", L"Font", Font());
    EXPECT_NE(font.rep(), nullptr);
    // Rules out that all fonts share one rep, which would make the comparison below meaningless.
    EXPECT_NE(Font(FontDesc(1)).rep(), font.rep());
    FontDesc desc(1);
    desc.parse(L"8 0 0 0 Tahoma");
    EXPECT_EQ(Font(desc).rep(), font.rep());
}

TEST(Properties, ZipPackedSkinIsTheFirstSkinEntry)
{
    install("red.bmp", "red.bmp");
    // The archive gets a .skin name, so its content, not its extension, has to show that it is
    // packed.
    Properties packed(install("packed.zip", "packed.skin"), screen, work_area);
    EXPECT_TRUE(packed.is_loaded());
    EXPECT_TRUE(packed.check_version(L"Meloran_1.00", screen));
    // An archive without a skin entry is no skin, even with the picture in place.
    Properties without(install("no_skin.zip", "no_skin.skin"), screen, work_area);
    EXPECT_FALSE(without.is_loaded());
}

TEST(Properties, DeflatedEntryEndsTheArchiveWalk)
{
    install("red.bmp", "red.bmp");
    const std::wstring path = install("packed.zip", "packed.skin");
    const fs::path host = fs::path(cehost::testing::device_root()) / "packed.skin";
    // The first entry claims deflate while its sizes still agree.
    std::fstream archive(host, std::ios::in | std::ios::out | std::ios::binary);
    // In a ZIP local header the compression method is the two bytes at offset 8, low byte first;
    // method 8 is deflate.
    archive.seekp(8);
    archive.put(8);
    // Closing writes the byte out before the archive is opened as a skin.
    archive.close();
    Properties properties(path, screen, work_area);
    EXPECT_FALSE(properties.is_loaded());
}

// The skin entry's local header claims sizes beyond the archive, or the archive ends inside it.
TEST(Properties, ArchiveEntriesOutsideTheArchiveAreRefused)
{
    install("red.bmp", "red.bmp");
    // The first size wraps when a small offset is added in 32 bits, 0xFFFFFFF0 + 0x10 being 0; the
    // second is the largest signed value; the third, 1 MiB, is simply too long.
    for (uint32_t size : { 0xFFFFFFF0u, 0x7FFFFFFFu, 0x00100000u }) {
        const std::wstring path = install("packed.zip", "huge.skin");
        const fs::path host = fs::path(cehost::testing::device_root()) / "huge.skin";
        std::string bytes;
        {
            // The inner block closes this stream before the same file is rewritten.
            std::ifstream in(host, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The fixed part of a ZIP local header is 30 bytes long and the entry name follows it. The
        // first match is the local header, because the central directory comes after the entries.
        const size_t header = bytes.find("main.SKIN") - 30;
        // The compressed size is at offset 18 and the uncompressed one at 22. Both get the same
        // value, so the entry is not refused merely because they differ.
        for (size_t field : { header + 18, header + 22 }) {
            for (int i = 0; i < 4; ++i)
                bytes[field + i] = static_cast<char>(size >> (8 * i));
        }
        std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
        Properties properties(path, screen, work_area);
        EXPECT_FALSE(properties.is_loaded()) << size;
    }
    const std::wstring path = install("packed.zip", "cut.skin");
    const fs::path host = fs::path(cehost::testing::device_root()) / "cut.skin";
    // Cuts the archive to half its length while the sizes in the remaining headers stay as they
    // were.
    fs::resize_file(host, fs::file_size(host) / 2);
    Properties cut(path, screen, work_area);
    EXPECT_FALSE(cut.is_loaded());
}

TEST(Properties, UnusableSkinsAreNotLoaded)
{
    // A path without a file leaves an object that can be asked for its state, and its version
    // check fails without a fatal report.
    Properties missing(L"\\nothing.skin", screen, work_area);
    EXPECT_FALSE(missing.is_loaded());
    EXPECT_FALSE(missing.check_version(L"Meloran_1.00", screen));
    // The skin without its picture beside it.
    fs::remove(fs::path(cehost::testing::device_root()) / "red.bmp");
    // The skin itself is good; the missing picture alone makes it unusable.
    Properties no_picture(install("properties.skin", "alone.skin"), screen, work_area);
    EXPECT_FALSE(no_picture.is_loaded());
    Properties empty;
    EXPECT_FALSE(empty.is_loaded());
}

TEST(Properties, LoadingLogsNodeSizesFontsAndFailures)
{
    // CreateDirectoryW fails for a directory that exists, so the test needs a device root without
    // \Temp.
    ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr));
    ASSERT_TRUE(set_logging(1));
    {
        // The block destroys the object before the next one is made, and all of them are gone when
        // the log is read.
        Properties loaded(install_skin(), screen, work_area);
        ASSERT_TRUE(loaded.is_loaded());
    }
    fs::remove(fs::path(cehost::testing::device_root()) / "red.bmp");
    { Properties no_picture(install("properties.skin", "alone.skin"), screen, work_area); }
    const fs::path huge = fs::path(cehost::testing::device_root()) / "huge.skin";
    // Creates the file with one byte; resizing then extends it to 33 MiB, 34603008 bytes, without
    // writing them here.
    std::ofstream(huge).put('x');
    fs::resize_file(huge, 33u << 20);
    { Properties too_big(L"\\huge.skin", screen, work_area); }
    const std::wstring log = log_text();
    // Searched as one string, so these lines must follow each other in this order with nothing
    // between them.
    EXPECT_NE(log.find(L"sizeof(IntegerNode)=8\nIntegerNode::Size=8\nsizeof(PointNode)=6\nPointNode::Size=6\n"
                       L"sizeof(ColorNode)=6\nColorNode::Size=6\nsizeof(StringNode)=4\nStringNode::Size=4\n"
                       L"sizeof(PictureNode)=20\nPictureNode::Size=20\n"), std::wstring::npos) << log;
    // The two listed fonts: 10 and 8 points at scale 1.
    EXPECT_NE(log.find(L" log_font.lfHeight=-13}\n"), std::wstring::npos) << log;
    // At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11, and 10 points are
    // 13.33, rounded to 13. A negative height asks for the character height rather than the cell
    // height.
    EXPECT_NE(log.find(L" log_font.lfHeight=-11}\n"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"PropertiesImpl::PropertiesImpl picture failed to load {red}\n"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Error: skin [\\huge.skin] failed to load\n"), std::wstring::npos) << log;
}

TEST(Properties, CheckVersion)
{
    Properties properties(install_skin(), screen, work_area);
    EXPECT_TRUE(properties.check_version(L"Meloran_1.00", screen));
    // A screen of twice the design size passes, while 200 x 300, smaller than the design, is
    // refused below.
    EXPECT_TRUE(properties.check_version(L"Meloran_1.00", { 480, 640 }));
    // The name must match in case and in full; a shortened version does not pass either.
    EXPECT_FALSE(properties.check_version(L"meloran_1.00", screen));
    EXPECT_FALSE(properties.check_version(L"Meloran_1.0", screen));
    EXPECT_FALSE(properties.check_version(L"Meloran_1.00", { 200, 300 }));
}

// The fatal report shows its text in a message box captioned with its place; without a display the
// host writes both to the error stream, where the death test reads them.
TEST(PropertiesDeath, LookupsInAMissingSkinFormOrControlAreFatal)
{
    // Installed ahead of the death statements, each of which runs in a child process and opens the
    // skin there.
    install_skin();
    // A default object has no path, hence the empty braces in the report.
    EXPECT_DEATH({
        Properties properties;
        properties.get_int(L"FormMain", L"btnPlay", L"TabOrder", 0);
    }, "report_no_skin: Skin file \\{\\} was invalid, but no check_version performed");
    // The expected text is a regular expression: the braces are escaped, and the first dot in
    // .main.skin stands for the backslash.
    EXPECT_DEATH({
        Properties properties(L"\\main.skin", screen, work_area);
        properties.get_int(L"FormMain", L"btnStop", L"TabOrder", 0);
    }, "report_no_control: Skin file \\{.main.skin\\} form \\{FormMain\\} has no control \\{btnStop\\}");
    // Asking for a control in an unknown form is reported as a missing control; only a form
    // lookup, as in the next case, reports the form and lists those there are.
    EXPECT_DEATH({
        Properties properties(L"\\main.skin", screen, work_area);
        properties.get_int(L"FormNone", L"btnPlay", L"TabOrder", 0);
    }, "report_no_control: Skin file \\{.main.skin\\} form \\{FormNone\\} has no control \\{btnPlay\\}");
    EXPECT_DEATH({
        Properties properties(L"\\main.skin", screen, work_area);
        properties.get_form_int(L"FormNone", L"Size", 0);
    }, "report_no_form: Skin file \\{.main.skin\\} has no form \\{FormNone\\} for workarea_size=240 268\\. "
       "list of all forms:\n-FormMain\n");
    // With an empty form name the report speaks of a kind instead of a form.
    EXPECT_DEATH({
        Properties properties(L"\\main.skin", screen, work_area);
        properties.get_int(L"", L"KindNone", L"Width", 0);
    }, "report_no_form: Skin file \\{.main.skin\\} has no kind \\{KindNone\\}");
}

// Adds itself to the shared list when made and takes itself out when destroyed, so no dangling
// pointer stays behind. It does not own the Properties, which must outlive it; the test below
// declares them first for that reason.
class FakeForm : public LiveForm {
public:
    explicit FakeForm(Properties* properties) : properties(properties) { live_forms().push_back(this); }
    ~FakeForm() override { std::erase(live_forms(), this); }
    Properties* form_properties() const override { return properties; }
    void reload() override { ++reloads; }
    // There is no real window behind this form.
    HWND form_window() const override { return nullptr; }

    Properties* properties;
    int reloads { 0 };
};

TEST(Properties, ReplacingSkinOrLanguageReloadsOnlyItsForms)
{
    Properties mine(install_skin(), screen, work_area);
    Properties other;
    FakeForm first(&mine);
    FakeForm second(&other);
    std::ofstream(fs::path(cehost::testing::device_root()) / "English.lng") << "Play Play\n";
    // A language file that cannot be read changes nothing, so no form is reloaded.
    EXPECT_FALSE(mine.load_language(L"\\Missing.lng"));
    EXPECT_EQ(first.reloads, 0);
    EXPECT_TRUE(mine.load_language(L"\\English.lng"));
    EXPECT_EQ(first.reloads, 1);
    // Replacing the skin reloads the forms even though the new one cannot be loaded, and the old
    // skin is not kept.
    mine.load_skin(L"\\nothing.skin", screen, work_area);
    EXPECT_EQ(first.reloads, 2);
    EXPECT_FALSE(mine.is_loaded());
    EXPECT_FALSE(mine.check_version(L"Meloran_1.00", screen));
    // The second form belongs to other Properties and stays untouched through all the changes.
    EXPECT_EQ(second.reloads, 0);
}

}
