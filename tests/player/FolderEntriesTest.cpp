// The folder list: the up entry, folders, then audio files, each kind in path order, with size
// texts; the device's top level without an up entry; event 0 at every read.
#include "PlayerTestSupport.h"

#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

namespace {

// The four fields of a FileEntry that the tests compare, held by value so that a whole listing can
// be checked in one expectation and stays valid after the document reads another folder.
struct Row {
    std::wstring name;
    int kind;
    std::wstring size;
    std::wstring path;

    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const Document& document)
{
    std::vector<Row> out;
    for (const FileEntry& e : document.folder_entries())
        out.push_back({ e.name, e.kind, e.size_text, e.path });
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failed comparison would print the raw bytes of the row.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << testing::PrintToString(row.name) << "/" << row.kind << "/" << testing::PrintToString(row.size) << "/"
        << testing::PrintToString(row.path);
}

TEST(FolderEntries, UpEntryFoldersAndAudioFilesInOrder)
{
    // The sizes sit on both sides of a unit: 1536 bytes are cut to 1K, 1023 stay bytes, and the
    // empty file gets no size text but is listed all the same. The names mix cases, since by plain
    // character codes "Z" would come before "a folder".
    make_device_file(L"\\Music\\b.MP3", std::string(1536, 'x'));
    make_device_file(L"\\Music\\A.wav", std::string(1023, 'x'));
    make_device_file(L"\\Music\\c.txt", "text");
    make_device_file(L"\\Music\\empty.ogg", "");
    make_device_folder(L"\\Music\\Z");
    make_device_folder(L"\\Music\\a folder");
    Document document;
    EventRecorder events;

    // Given the path of a file, the read lists the folder that holds it and keeps the file as the
    // current path.
    document.read_folder(L"\\Music\\b.MP3");
    EXPECT_EQ(events.take(), (std::vector<int> { Document::FOLDER_READ }));
    EXPECT_EQ(document.current_path(), L"\\Music\\b.MP3");
    EXPECT_FALSE(document.is_at_root());
    EXPECT_EQ(rows(document), (std::vector<Row> {
                                  { L"...", FileEntry::UP, L"", L"\\Music\\" },
                                  { L"a folder", FileEntry::FOLDER, L"", L"\\Music\\a folder" },
                                  { L"Z", FileEntry::FOLDER, L"", L"\\Music\\Z" },
                                  { L"A.wav", FileEntry::AUDIO_FILE, L"1023B", L"\\Music\\A.wav" },
                                  { L"b.MP3", FileEntry::AUDIO_FILE, L"1K", L"\\Music\\b.MP3" },
                                  { L"empty.ogg", FileEntry::AUDIO_FILE, L"", L"\\Music\\empty.ogg" },
                              }));

    // Into a folder by its path and a separator; up by the up entry's path without its separator.
    document.read_folder(L"\\Music\\Z\\");
    // An empty folder still gets its up entry, so there is a way out of it.
    EXPECT_EQ(rows(document), (std::vector<Row> { { L"...", FileEntry::UP, L"", L"\\Music\\Z\\" } }));
    // Without the separator "Z" is taken as a name inside \Music, so \Music itself is listed: one
    // up entry, two folders and three audio files make the 6.
    document.read_folder(L"\\Music\\Z");
    EXPECT_EQ(document.folder_entries().size(), 6u);
}

TEST(FolderEntries, TheTopLevelHasNoUpEntryAndListsTheCards)
{
    make_device_folder(L"\\Storage Card");
    make_device_folder(L"\\My Documents");
    make_device_file(L"\\top.mp3", "x");
    Document document;
    // All three mean the top level: no path, the bare separator, and a file directly under it,
    // which need not exist.
    for (const wchar_t* path : { L"", L"\\", L"\\anything.mp3" }) {
        document.read_folder(path);
        EXPECT_TRUE(document.is_at_root()) << testing::PrintToString(std::wstring(path));
        std::vector<Row> listed = rows(document);
        ASSERT_FALSE(listed.empty());
        EXPECT_NE(listed.front().kind, FileEntry::UP);
        // One folder is searched for and the two ends are checked, rather than the whole list, so
        // that other folders of the device's top level do not disturb the test.
        EXPECT_NE(std::find(listed.begin(), listed.end(), Row { L"Storage Card", FileEntry::FOLDER, L"", L"\\Storage Card" }),
                  listed.end());
        // Files come after all folders, which puts the one audio file last.
        EXPECT_EQ(listed.back(), (Row { L"top.mp3", FileEntry::AUDIO_FILE, L"1B", L"\\top.mp3" }));
    }
}

// The views learn of a new folder while the wait cursor still shows; the previous one returns.
TEST(FolderEntries, AReadShowsTheWaitCursor)
{
    // Keeps the cursor as it was at the moment of the event; after read_folder returns it would be
    // too late to see the wait cursor.
    struct CursorAtEvent : DocumentObserver {
        void on_document_event(const int&) override { cursor = cehost::testing::current_cursor(); }
        HCURSOR cursor {};
    };
    make_device_file(L"\\Music\\a.mp3", "x");
    Document document;
    // Made after the document and not registered by hand: constructing the observer is enough for
    // it to hear the events.
    CursorAtEvent seen;
    const HCURSOR before = cehost::testing::current_cursor();
    document.read_folder(L"\\Music\\");
    EXPECT_EQ(seen.cursor, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(cehost::testing::current_cursor(), before);
}

TEST(FolderEntries, EntriesExpandTheirPaths)
{
    // The constructor replaces %my_documents% and turns slashes into backslashes. The kind then
    // decides about the last separator: an up entry keeps it, a folder loses it.
    FileEntry up(L"%my_documents%/Music/", FileEntry::UP);
    EXPECT_EQ(up.path, L"\\My Documents\\Music\\");
    EXPECT_EQ(up.name, L"...");
    FileEntry folder(L"%my_documents%/Music/", FileEntry::FOLDER);
    EXPECT_EQ(folder.path, L"\\My Documents\\Music");
    // The empty entry has a kind of its own, so it can be told from a real entry without looking
    // at its path.
    EXPECT_EQ(FileEntry::empty().kind, FileEntry::NONE);
    EXPECT_EQ(FileEntry::empty().path, L"");
}

}
