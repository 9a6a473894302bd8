// The settings file: defaults, a round trip of every value, values that do not read, a file that
// does not load, bookmarks as they are loaded and saved, and a save that is killed halfway.
#include "PlayerTestSupport.h"

#include "base/XmlNode.h"
#include "host/testing/ChildProcess.h"
#include "player/Document.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const wchar_t settings_path[] = L"\\Program Files\\Meloran\\Settings.xml";

// Loads the file from the device at each call, so it shows what was really written and not what a
// Document still holds in memory.
std::wstring attribute(const wchar_t* element, const wchar_t* name)
{
    // A text that none of the tests expects, so that an attribute that was not read cannot pass
    // for a saved value.
    std::wstring value = L"<missing>";
    xml_get_attribute(xml_child(xml_child(xml_load(settings_path), L"Settings"), element), name, value);
    return value;
}

class SettingsTest : public testing::Test {
protected:
    // Some tests save without writing a file first, and then nothing else in the test makes this
    // folder.
    void SetUp() override { make_app_folder(); }

    void write_settings(const std::string& body) { make_device_file(settings_path, body); }
};

TEST_F(SettingsTest, WithoutAFileTheDefaultsAndNothingIsWritten)
{
    Document document;
    document.load_settings();
    EXPECT_EQ(document.language, L"English");
    EXPECT_EQ(document.output.get_volume(), 1.0);
    EXPECT_TRUE(document.playlist.random);
    EXPECT_TRUE(document.playlist.repeat);
    EXPECT_FALSE(document.playlist.subfolder);
    EXPECT_FALSE(document.is_equalizer_on());
    EXPECT_EQ(document.screen_off(), 0);
    EXPECT_TRUE(document.bookmark_list().empty());
    EXPECT_TRUE(document.is_at_root());
    // Checked while the Document is alive, so it speaks of the load alone and not of what its end
    // may write.
    EXPECT_FALSE(device_file_exists(settings_path)) << "a start that ends at the skin check writes nothing";
}

TEST_F(SettingsTest, EveryValueSurvivesARoundTrip)
{
    {
        // No save is called in this block: the Document writes the settings when it is destroyed
        // at the closing brace.
        Document document;
        document.load_settings();
        document.language = L"Polski";
        document.playlist.folder = L"\\Storage Card\\Books";
        document.read_folder(L"\\My Documents\\x.mp3");
        document.output.set_volume(0.25);
        document.playlist.random = false;
        document.playlist.repeat = false;
        document.playlist.subfolder = true;
        document.set_screen_off(7);
        document.set_equalizer(true);
    }
    // The volume is written with six decimals. 0.25 is exact both in that text and in a double, so
    // the value read back can be compared with EXPECT_EQ.
    EXPECT_EQ(attribute(L"Sound", L"Volume"), L"0.250000");
    EXPECT_EQ(attribute(L"Sound", L"EqualizerOn"), L"true");
    EXPECT_EQ(attribute(L"Playback", L"Random"), L"false");
    EXPECT_EQ(attribute(L"Playback", L"ScreenOff"), L"7");

    Document document;
    document.load_settings();
    EXPECT_EQ(document.language, L"Polski");
    EXPECT_EQ(document.playlist.folder, L"\\Storage Card\\Books");
    EXPECT_EQ(document.current_path(), L"\\My Documents\\x.mp3");
    EXPECT_EQ(document.output.get_volume(), 0.25);
    EXPECT_FALSE(document.playlist.random);
    EXPECT_FALSE(document.playlist.repeat);
    EXPECT_TRUE(document.playlist.subfolder);
    EXPECT_TRUE(document.is_equalizer_on());
    // The stored choice and its use are kept apart: 7 goes through the file unchanged, while the
    // interval made from it falls back to 0.
    EXPECT_EQ(document.screen_off(), 7) << "any integer is kept";
    EXPECT_EQ(document.screen_off_interval(), 0) << "a choice outside 0..4 is never";
}

TEST_F(SettingsTest, TheElementsAreWrittenInTheirOrder)
{
    Document document;
    document.save_settings();
    std::string text = read_device_text(settings_path);
    // Each search starts where the previous part was found, so a part that exists but stands
    // earlier in the text is reported as missing.
    size_t at = 0;
    for (const char* part : { "<Settings>", "<General Language=\"English\"", "<Filelist PlayFolder=\"\" SelectedPath=\"\"",
                              "<Sound Volume=\"1.000000\" EqualizerOn=\"false\"",
                              "<Playback ScreenOff=\"0\" Random=\"true\" Repeat=\"true\" Subfolder=\"false\"",
                              "<Bookmarks" }) {
        size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
}

TEST_F(SettingsTest, AValueThatDoesNotReadLeavesTheSetting)
{
    // "yes", "no", "abc" and "x2" do not read, so the defaults stay; the volume in particular must
    // not drop to 0. "FALSE" and "1" do read, which shows that case does not matter and that a
    // digit counts as a boolean.
    write_settings("<Settings><Sound Volume=\"abc\" EqualizerOn=\"yes\"/>"
                   "<Playback ScreenOff=\"x2\" Random=\"no\" Repeat=\"FALSE\" Subfolder=\"1\"/></Settings>");
    Document document;
    document.load_settings();
    EXPECT_EQ(document.output.get_volume(), 1.0) << "not muted";
    EXPECT_FALSE(document.is_equalizer_on());
    EXPECT_EQ(document.screen_off(), 0);
    EXPECT_TRUE(document.playlist.random);
    EXPECT_FALSE(document.playlist.repeat);
    EXPECT_TRUE(document.playlist.subfolder);
}

TEST_F(SettingsTest, SavedPathsAreReadOnlyOverEmptyOnes)
{
    write_settings("<Settings><Filelist PlayFolder=\"\\Saved\" SelectedPath=\"\\Saved\\a.mp3\"/></Settings>");
    Document document;
    // Set before the load, as a folder chosen at the start would be. The current path is still
    // empty, so that one is taken from the file.
    document.playlist.folder = L"\\Mine";
    document.load_settings();
    EXPECT_EQ(document.playlist.folder, L"\\Mine");
    EXPECT_EQ(document.current_path(), L"\\Saved\\a.mp3");
}

TEST_F(SettingsTest, AFileThatDoesNotLoadIsKeptAsBad)
{
    // XML that breaks off, a whole document with another root element, and no content at all. All
    // three are treated alike: the file is moved aside unchanged and the defaults are used.
    const std::string cases[] = { "<Settings><General Language=\"Pol", "<Other/>", "" };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        write_settings(bytes);
        Document document;
        document.load_settings();
        EXPECT_EQ(document.language, L"English");
        EXPECT_FALSE(device_file_exists(settings_path));
        // From the second round on a .bad file is already there, so the move must be able to
        // replace it.
        EXPECT_EQ(read_device_text(L"\\Program Files\\Meloran\\Settings.xml.bad"), bytes) << "an older one is replaced";
        // The bad file must not block later saves; a whole new file takes its place.
        document.save_settings();
        EXPECT_EQ(attribute(L"General", L"Language"), L"English");
    }
}

TEST_F(SettingsTest, BookmarksLoadInOrderAndBadOnesAreDropped)
{
    // Dropped are the positions 0, -3 and "x", and the bookmark without a path. The element name
    // does not matter, and "20px" reads as 20, its leading number. The two bookmarks of \a.mp3 are
    // both kept, in the order of the file.
    write_settings("<Settings><Bookmarks>"
                   "<Bookmark Path=\"\\a.mp3\" Pos=\"10\"/>"
                   "<Bookmark Path=\"\\zero.mp3\" Pos=\"0\"/>"
                   "<Bookmark Path=\"\\minus.mp3\" Pos=\"-3\"/>"
                   "<Bookmark Path=\"\\text.mp3\" Pos=\"x\"/>"
                   "<Bookmark Pos=\"5\"/>"
                   "<Anything Path=\"\\b.mp3\" Pos=\"20px\"/>"
                   "<Bookmark Path=\"\\a.mp3\" Pos=\"30\"/>"
                   "</Bookmarks></Settings>");
    Document document;
    document.load_settings();
    std::vector<std::pair<std::wstring, int>> loaded;
    for (const Bookmark& b : document.bookmark_list())
        loaded.emplace_back(b.path, b.position);
    EXPECT_EQ(loaded, (std::vector<std::pair<std::wstring, int>> { { L"\\a.mp3", 10 }, { L"\\b.mp3", 20 }, { L"\\a.mp3", 30 } }));
    EXPECT_TRUE(document.has_bookmark(L"\\b.mp3"));
    EXPECT_FALSE(document.has_bookmark(L"\\B.mp3"));
    // The list is loaded in either mode, but a position is handed out only in audiobook mode;
    // otherwise the answer is 0, the start of the file.
    EXPECT_EQ(document.bookmark_position(L"\\a.mp3"), 0) << "outside audiobook mode";
    document.audiobook = true;
    EXPECT_EQ(document.bookmark_position(L"\\a.mp3"), 30) << "the later one counts";
    EXPECT_EQ(document.bookmark_position(L"\\zero.mp3"), 0);

    document.save_settings();
    std::string text = read_device_text(settings_path);
    EXPECT_NE(text.find("<Bookmark Path=\"\\a.mp3\" Pos=\"10\" />"), std::string::npos) << text;
    // The order of the list survives the save, and that matters: of two bookmarks for one path the
    // later one decides, so swapping them would change the position.
    EXPECT_LT(text.find("Pos=\"20\""), text.find("Pos=\"30\""));
}

// Bookmarks enough that a save takes a while, so the kill lands inside many of them.
std::string many_bookmarks(int count)
{
    // The language marks the starting file: the child saves names beginning with "Saved", so
    // "Start" is left only if no save came through.
    std::string body = "<Settings><General Language=\"Start\"/><Bookmarks>";
    // Counts from 1, because a bookmark at position 0 would be dropped on loading and the count
    // would no longer match.
    for (int i = 1; i <= count; ++i)
        body += "<Bookmark Path=\"\\Storage Card\\Books\\chapter " + std::to_string(i) + ".mp3\" Pos=\"" + std::to_string(i) + "\"/>";
    return body + "</Bookmarks></Settings>";
}

TEST_F(SettingsTest, AKillDuringASaveLeavesTheLastWholeFile)
{
    write_settings(many_bookmarks(3000));
    for (int round = 0; round < 3; ++round) {
        // Exit code 3 is the one the child's killer thread passes to TerminateProcess, so it shows
        // that the child really was killed and did not end in some other way.
        EXPECT_EQ(cehost::testing::run_test_in_new_process("SettingsChild.SavesUntilKilled"), 3);
        Document document;
        document.load_settings();
        // A file cut off halfway would not load as a whole: the count would fall short, or the
        // file would be moved aside as bad, which the last check of the round rules out.
        EXPECT_EQ(document.bookmark_list().size(), 3000u);
        EXPECT_NE(document.language, L"Start") << "a save completed";
        EXPECT_FALSE(device_file_exists(L"\\Program Files\\Meloran\\Settings.xml.bad"));
    }
}

TEST(SettingsChild, SavesUntilKilled)
{
    // In an ordinary run this test must be skipped, since it would end the process that runs all
    // the others.
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "runs as the second process of AKillDuringASaveLeavesTheLastWholeFile";
    Document document;
    document.load_settings();
    // Atomic because the saving thread raises it while the killer thread reads it.
    std::atomic<int> saves { 0 };
    std::thread killer([&] {
        // Waits for five finished saves, so a whole file is in place. The other thread goes on
        // saving meanwhile, which is how the kill comes to fall into a save at an arbitrary point.
        while (saves.load() < 5)
            std::this_thread::yield();
        TerminateProcess(GetCurrentProcess(), 3);
    });
    // The loop has no end of its own; the process is ended by the other thread, so no join is
    // needed.
    for (int i = 0;; ++i) {
        // Another name each time, so that successive saves differ in content and the parent can
        // tell that one was completed.
        document.language = L"Saved" + std::to_wstring(i);
        document.save_settings();
        ++saves;
    }
}

}
