// The file list: its rows drawn as icons and names, what a tap, a tap-and-hold and Enter do for
// each kind of row (the play popup read through the popups the host showed), a file gone since
// the listing, the keys, and the selection kept across the Document's events.
#include "ViewsFixture.h"

#include "gui/menus/ControlMenuMain.h"
#include "player/ControlFileList.h"

#include <filesystem>

namespace {

using cehost::testing::popups;

// Builds a small folder whose listing has four rows: 0 the way up, 1 the folder Sub, 2 a.wav and 3
// b.mp3. notes.txt gets no row, as it is not an audio file. The tests use these row numbers
// throughout. Commands from the list end up in logic, which records them and does not carry them
// out.
class FileListTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        make_device_file(L"\\Music\\b.mp3", std::string(3000, 'x'));
        make_device_file(L"\\Music\\a.wav", std::string(100, 'x'));
        make_device_file(L"\\Music\\notes.txt", "text");
        make_device_folder(L"\\Music\\Sub");
        make_device_file(L"\\Music\\Sub\\c.ogg", "x");
    }
    void TearDown() override
    {
        // Both controls were made with the form as their parent, so they go before the base class
        // tears its part down.
        list.reset();
        menu_main.reset();
        ViewsTest::TearDown();
    }

    void start_list(const std::wstring& folder = L"\\Music\\")
    {
        start_form();
        menu_main = std::make_unique<ControlMenuMain>(*form, L"MenuMain", SKIN_CONTROL);
        list = std::make_unique<ControlFileList>(form.get(), L"lstFiles", SKIN_CONTROL);
        // The list is made before this read, so it gets the folder in the same way as in the later
        // reads of the tests.
        document->read_folder(folder);
        cehost::testing::run_until_idle();
        // Drops what was recorded while the form was set up, so a test finds only the commands it
        // caused.
        logic.take();
    }

    // A point in the middle of a cell.
    Point cell_centre(int column, int row) const
    {
        const Point size = list->get_cell_size(column, row);
        return list->get_cell_position(column, row) + Point { size.x / 2, size.y / 2 };
    }

    // Taken by the form's loop before the next step.
    void press(WPARAM vk)
    {
        // Keys go to the control with the focus. The effect shows only after the form's loop has
        // taken the key, so tests check it in the following step.
        list->take_focus();
        cehost::testing::press_key(vk);
    }

    std::vector<std::wstring> last_popup() const
    {
        const std::vector<cehost::testing::PopupShown> shown = popups();
        return shown.empty() ? std::vector<std::wstring> {} : shown.back().items;
    }

    // Whether anything darker than mid-grey lies in the form rectangle.
    bool has_ink(Point top_left, Point size)
    {
        // Pending paints are done first, or the screenshot could show the state before the change.
        cehost::testing::run_until_idle();
        int width = 0;
        const std::vector<uint32_t> screen = cehost::testing::screenshot(&width);
        const Point origin = screen_point(top_left);
        for (int y = origin.y; y < origin.y + size.y; ++y)
            for (int x = origin.x; x < origin.x + size.x; ++x) {
                const uint32_t p = screen[size_t(y) * size_t(width) + size_t(x)];
                // Compares the sum of the three channels with 3 * 128 = 384. Pure red, with 255,
                // counts as ink; pure yellow, with 510, and white, with 765, do not, so neither
                // row background is taken for text.
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80)
                    return true;
            }
        return false;
    }

    // The Back key as the device sends it: on a Smartphone the form's menu bar takes it.
    void press_back()
    {
        list->take_focus();
        if (VIEWS_TEST_SMARTPHONE)
            cehost::testing::press_back();
        else
            cehost::testing::press_key(VK_ESCAPE);
    }

    std::unique_ptr<ControlMenuMain> menu_main;
    std::unique_ptr<ControlFileList> list;
};

// The popups are compared as whole lists, so the order and the number of items matter as well as
// their names.
const std::vector<std::wstring> file_popup { L"Menu_Play_single", L"Menu_Play_audiobook", L"Menu_Play_folder",
    L"Menu_Play_subfolder" };
// A folder has no single file to play and no audiobook to follow, so it gets the last two items
// only.
const std::vector<std::wstring> folder_popup { L"Menu_Play_folder", L"Menu_Play_subfolder" };

TEST_F(FileListTest, RowsAreTheFolderEntriesWithTheirIcons)
{
    start_list();
    run_modal({ [&] {
        ASSERT_EQ(list->row_count(), 4);
        EXPECT_EQ(list->entry(0).kind, FileEntry::UP);
        EXPECT_EQ(list->entry(1).path, L"\\Music\\Sub");
        EXPECT_EQ(list->entry(3).path, L"\\Music\\b.mp3");
        // Rows outside the list, at either end, give an empty entry and not an error.
        EXPECT_EQ(list->entry(4).kind, FileEntry::NONE);
        EXPECT_EQ(list->entry(-1).path, L"");

        // Icons centred in the 20-pixel column, the indent column plain, the selected row (row 0,
        // as no row has the folder's own path) in its own look.
        const uint32_t icons[] = { red, blue, lime, lime };
        for (int row = 0; row < 4; ++row) {
            // Ten pixels in from each side is the middle of the 20-pixel icon cell. Five pixels to
            // the left of that lies outside the icon, where only the row's background shows.
            const Point icon = list->get_cell_position(0, row) + Point { 10, 10 };
            EXPECT_EQ(pixel(icon), icons[row]) << row;
            EXPECT_EQ(pixel(icon + Point { -5, 0 }), row == 0 ? yellow : white) << row;
            EXPECT_EQ(pixel(list->get_cell_position(1, row) + Point { 1, 10 }), row == 0 ? yellow : white) << row;
        }
        EXPECT_EQ(list->get_cell_size(0, 0).x, 20);
        EXPECT_EQ(list->get_cell_size(1, 0).x, 4);
        EXPECT_EQ(list->get_selected_row(), 0);

        // The name is written in the third column, and nothing in the others.
        EXPECT_TRUE(has_ink(list->get_cell_position(2, 1), list->get_cell_size(2, 1)));
        EXPECT_FALSE(has_ink(list->get_cell_position(1, 1), list->get_cell_size(1, 1)));
    } });
}

TEST_F(FileListTest, NewSkinGivesTheListItsNewIconsAndColumns)
{
    start_list();
    // Loads another skin into the existing list, which has to take over the new icons and widths
    // without being made again.
    skin->load_skin(L"\\Skins\\views-reloaded.skin", get_screen_size(), {});
    ASSERT_TRUE(skin->is_loaded());
    run_modal({ [&] {
        EXPECT_EQ(list->get_cell_size(0, 0).x, 30);
        EXPECT_EQ(list->get_cell_size(1, 0).x, 4);
        // The new skin has the folder and file colours the other way round, so an icon left over
        // from the old skin shows. The first column is 30 wide now, and its middle is at 15.
        const uint32_t icons[] = { red, lime, blue, blue };
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(pixel(list->get_cell_position(0, row) + Point { 15, 10 }), icons[row]) << row;
    } });
}

TEST_F(FileListTest, EnterActsOnEachKindOfRow)
{
    start_list();
    run_modal({
        [&] {
            // Row 0 leads to the parent folder, so Enter gives PickUp. Each result is read at the
            // start of the next step.
            list->set_selected(0);
            press(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PickUp" }));
            list->set_selected(1);
            press(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PickFolder" }));
            // An audio file: the popup beside its name, one row height right and half a row down.
            list->set_selected(2);
            // The answer is set before the key is pressed, because it has to be ready when the
            // popup opens.
            cehost::testing::choose_popup_item(L"Menu_Play_folder");
            press(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(last_popup(), file_popup);
            // The rows are 20 high, so the popup belongs 20 to the right and 10 below the corner
            // of the name cell.
            const Point at = screen_point(list->get_cell_position(2, 2) + Point { 20, 10 });
            EXPECT_EQ(popups().back().at.x, at.x);
            EXPECT_EQ(popups().back().at.y, at.y);
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PlayFolder" }));
        },
    });
}

TEST_F(FileListTest, TapsBrowseOrOfferThePlayCommands)
{
    start_list();
    run_modal({ [&] {
        // Neither tap opens a popup: a tap on the way up or on a folder browses at once.
        tap(cell_centre(2, 0));
        tap(cell_centre(2, 1));
        EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PickUp", L"command PickFolder" }));

        cehost::testing::choose_popup_item(L"Menu_Play_single");
        tap(cell_centre(2, 3));
        EXPECT_EQ(last_popup(), file_popup);
        // After a tap the popup opens at the tapped point, not beside the name as it does after
        // Enter.
        const Point at = screen_point(cell_centre(2, 3));
        EXPECT_EQ(popups().back().at.x, at.x);
        EXPECT_EQ(popups().back().at.y, at.y);
        EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PlaySingle" }));
        EXPECT_EQ(list->get_selected_row(), 3);

        // Dismissed: an empty action, which the form ignores.
        cehost::testing::dismiss_popup();
        // The dismissed popup still sends a command, with nothing after the blank.
        tap(cell_centre(2, 2));
        EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command " }));
    } });
}

TEST_F(FileListTest, TapAndHoldOnAFolderOffersOnlyTheFolderCommands)
{
    start_list();
    run_modal({ [&] {
        const Point folder = screen_point(cell_centre(2, 1));
        cehost::testing::choose_popup_item(L"Menu_Play_subfolder");
        // A short tap on this row would open the folder; holding it offers the play commands in
        // its place.
        cehost::testing::hold(folder.x, folder.y, 2000);
        cehost::testing::run_until_idle();
        EXPECT_EQ(last_popup(), folder_popup);
        EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PlaySubfolder" }));

        const Point file = screen_point(cell_centre(2, 2));
        cehost::testing::choose_popup_item(L"Menu_Play_audiobook");
        // For a file, holding gives the same popup as a tap.
        cehost::testing::hold(file.x, file.y, 2000);
        cehost::testing::run_until_idle();
        EXPECT_EQ(last_popup(), file_popup);
        EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PlayAudiobook" }));
    } });
}

TEST_F(FileListTest, FileWithABookmarkOffersToResumeInAnyMode)
{
    make_app_folder();
    // Only b.mp3 has a bookmark. The settings are loaded before the list is used, and audiobook
    // mode stays off, so the resume item can come from the bookmark alone.
    make_device_file(L"\\Program Files\\Meloran\\Settings.xml",
        "<Settings><Bookmarks><Bookmark Path=\"\\Music\\b.mp3\" Pos=\"100\"/></Bookmarks></Settings>");
    document->load_settings();
    ASSERT_FALSE(document->audiobook);
    start_list();
    cehost::testing::dismiss_popup();
    tap(cell_centre(2, 3));
    // The resume item takes the place of the audiobook item and the others stay. a.wav, which has
    // no bookmark, still gets the usual popup.
    EXPECT_EQ(last_popup(), (std::vector<std::wstring> { L"Menu_Play_single", L"Menu_Resume_audiobook",
                                L"Menu_Play_folder", L"Menu_Play_subfolder" }));
    cehost::testing::dismiss_popup();
    tap(cell_centre(2, 2));
    EXPECT_EQ(last_popup(), file_popup);
}

TEST_F(FileListTest, EntryGoneSinceTheListingAsksForARefresh)
{
    start_list();
    size_t shown = 0;
    run_modal({ [&] {
        // The files go after the listing, so the list still has rows for them.
        std::filesystem::remove(cehost::testing::host_path(L"\\Music\\b.mp3"));
        std::filesystem::remove_all(cehost::testing::host_path(L"\\Music\\Sub"));
        shown = popups().size();
        // The three attempts are a tap on the file, a tap on the folder and Enter on the file. The
        // rows stay after the first of them, since the refresh is only recorded here.
        tap(cell_centre(2, 3));
        tap(cell_centre(2, 1));
        list->set_selected(3);
        press(VK_RETURN);
    },
        [&] {
            EXPECT_EQ(logic.take(L"command"),
                (std::vector<std::wstring> { L"command RefreshList", L"command RefreshList", L"command RefreshList" }));
            // The number of popups has not grown, so no play command was offered for a missing
            // file.
            EXPECT_EQ(popups().size(), shown);
        } });
}

TEST_F(FileListTest, ActivationOutsideTheRowOrTheEntriesDoesNothing)
{
    start_list();
    const Point top_left = list->get_cell_position(0, 1);
    // The rows are 20 high, so 21 lies one pixel below row 1. The next call is one pixel too far
    // to the right, and the last two name rows beyond either end of the list.
    list->activate(1, top_left + Point { 0, 21 }, false);
    list->activate(1, top_left + Point { list->get_size().x + 1, 5 }, false);
    list->activate(4, {}, false);
    list->activate(-1, {}, false);
    EXPECT_TRUE(logic.take(L"command").empty());
    // The row's edges count.
    list->activate(1, top_left + Point { list->get_size().x, 20 }, false);
    EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PickFolder" }));
}

TEST_F(FileListTest, LeftAndRightMoveTenRowsWithinTheList)
{
    // Fifteen files and the way up make 16 rows, numbered 0 to 15.
    for (int i = 0; i < 15; ++i)
        make_device_file(L"\\Long\\" + std::to_wstring(10 + i) + L".mp3", "x");
    start_list(L"\\Long\\");
    ASSERT_EQ(list->row_count(), 16);
    struct Case {
        int from;
        WPARAM vk;
        int to;
    };
    // Declared before the steps, which refer to it, and given its body after them. That is in
    // time, as no step runs before run_modal.
    std::function<void(const Case&)> check_move;
    std::vector<std::function<void()>> steps;
    const Case* previous = nullptr;
    // A move goes ten rows and stops at the ends: 8 + 10 = 18 becomes 15, and 3 - 10 becomes 0.
    static const Case moves[] = { { 0, VK_RIGHT, 10 }, { 8, VK_RIGHT, 15 }, { 12, VK_LEFT, 2 }, { 3, VK_LEFT, 0 },
        { 15, VK_RIGHT, 15 } };
    for (const Case& move : moves) {
        // previous is captured by value because the loop changes it. Each step first checks the
        // move before it, whose key was taken between the two steps.
        steps.push_back([&, previous] {
            if (previous)
                check_move(*previous);
            list->set_selected(move.from);
            press(move.vk);
        });
        previous = &move;
    }
    // One more step for the last move, which has no following move to check it.
    steps.push_back([&, previous] { check_move(*previous); });
    check_move = [&](const Case& move) {
        EXPECT_EQ(list->get_selected_row(), move.to) << move.from;
        const int first = list->first_row();
        // The selected row must also be scrolled into view, among the six rows from the first one
        // shown.
        EXPECT_LE(first, move.to) << move.from;
        EXPECT_LT(move.to, first + 6) << move.from;
    };
    run_modal(steps);
    EXPECT_TRUE(logic.take(L"command").empty());
}

TEST_F(FileListTest, BackGoesUpExceptAtTheTopLevel)
{
    start_list();
    run_modal({
        [&] { press_back(); },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command PickUp" }));
            // An empty path leads to the top level, where there is nothing above to go to and Back
            // gives no command.
            document->read_folder(L"");
            ASSERT_TRUE(document->is_at_root());
            press_back();
        },
        [&] { EXPECT_TRUE(logic.take(L"command").empty()); },
    });
}
TEST_F(FileListTest, SelectionFollowsTheDocument)
{
    start_list();
    // The file the Document names is selected after a read.
    document->read_folder(L"\\Music\\b.mp3");
    EXPECT_EQ(list->selected_path(), L"\\Music\\b.mp3");
    // A failed play changes nothing.
    list->set_selected(2);
    document->notify(Document::PLAY_FAILED);
    EXPECT_EQ(list->get_selected_row(), 2);
    // Into the subfolder: its rows, and row 0 when nothing there is named.
    document->read_folder(L"\\Music\\Sub\\");
    // The way up and c.ogg.
    EXPECT_EQ(list->row_count(), 2);
    EXPECT_EQ(list->get_selected_row(), 0);
    // A stop reselects the Document's path.
    document->read_folder(L"\\Music\\a.wav");
    // Moves the selection away from a.wav in row 2, so that the stop has something to restore.
    list->set_selected(3);
    document->notify(Document::STOPPED);
    EXPECT_EQ(list->selected_path(), L"\\Music\\a.wav");

    // A path that is not listed and an empty one both select row 0, which is the way up here.
    list->select_path(L"\\Music\\nothing.mp3");
    EXPECT_EQ(list->get_selected_row(), 0);
    list->select_path(L"");
    EXPECT_EQ(list->get_selected_row(), 0);
    EXPECT_EQ(list->selected_entry().kind, FileEntry::UP);
}

}
