/*
 * Drives the running player through its own menu, file list and keys or taps, and turns recorded
 * samples into stretches that a scenario can compare. Going to a folder is built on opening rows
 * by name, which in turn relies on the listed names standing in row order. The list helpers look
 * up the main form and the Document at each call, so they belong inside a step of a running
 * player, while setting the play order starts a run of its own.
 */
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "host/testing/ScreenDriver.h"
#include "player/ControlFileList.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace driver = cehost::testing;

// Each entry flips its setting, so it is chosen only when the setting differs. The playlist is
// held by reference, so the checks afterwards read the changed values.
void set_play_order(bool random, bool repeat)
{
    run_player(L"", {
        [&] {
            const Playlist& playlist = Document::instance->playlist;
            if (playlist.random != random)
                choose_from_menu(L"Shuffle");
            if (playlist.repeat != repeat)
                choose_from_menu(L"Repeat");
            EXPECT_EQ(playlist.random, random);
            EXPECT_EQ(playlist.repeat, repeat);
            exit_player();
        },
    });
}

// The last argument replaces a value already set; the variable then stays for the rest of the
// process.
void fast_sound() { setenv("CEHOST_AUDIO_SPEED", "16", 1); }

// Frames 5, 6, 7, 100, 101 give {5, 3} and {100, 2}. The mask lets 32767 be followed by 0 within
// one segment, while a repeated frame starts a new one.
std::vector<Segment> segments(const std::vector<int16_t>& samples)
{
    std::vector<Segment> found;
    int last = -2;
    for (int16_t sample : samples) {
        const int frame = ramp_frame(sample);
        // The emptiness test must come first: (-2 + 1) & 0x7FFF is 32767, so a first frame of that
        // number would otherwise extend a segment that does not exist.
        if (!found.empty() && frame == ((last + 1) & 0x7FFF))
            ++found.back().length;
        else
            found.push_back({ frame, 1 });
        last = frame;
    }
    return found;
}

// A control of another type fails the cast just as a missing one does.
ControlFileList& file_list()
{
    auto* list = dynamic_cast<ControlFileList*>(main_form().find_control(L"lstFiles"));
    if (!list)
        ADD_FAILURE() << "the main form has no file list";
    return *list;
}

std::vector<std::wstring> rows_shown()
{
    std::vector<std::wstring> names;
    ControlFileList& list = file_list();
    for (int row = 0; row < list.row_count(); ++row)
        names.push_back(list.entry(row).name);
    return names;
}

// The first row of that name is taken. A failed assertion leaves only this function, and the
// caller's step goes on.
void open_row(const std::wstring& name)
{
    ControlFileList& list = file_list();
    const auto names = rows_shown();
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end()) << "no row " << std::string(name.begin(), name.end());
    const int row = int(found - names.begin());
    if (MAIN_TEST_SMARTPHONE) {
        // The selection is read again after each key, and the bound ends the loop when it never
        // arrives: with 4 rows, after 5 presses.
        for (int presses = 0; list.get_selected_row() != row && presses <= int(names.size()); ++presses) {
            driver::press_key(list.get_selected_row() < row ? VK_DOWN : VK_UP);
            driver::run_until_idle();
        }
        ASSERT_EQ(list.get_selected_row(), row) << "the keys do not reach the row";
        driver::press_key(VK_RETURN);
    } else {
        const Point size = list.get_cell_size(1, row);
        const Point at = list.get_cell_position(1, row) + Point { size.x / 2, size.y / 2 };
        RECT window {};
        GetWindowRect(main_form().get_window(), &window);
        driver::tap(window.left + at.x, window.top + at.y);
    }
    driver::run_until_idle();
}

void browse_to(const std::wstring& folder)
{
    Document& document = *Document::instance;
    while (!document.is_at_root()) {
        const std::wstring before = document.current_path();
        open_row(file_list().entry(0).name);
        // Also keeps the loop from running forever when the path stays the same.
        ASSERT_NE(document.current_path(), before) << "the up entry does not go up";
    }
    // Skips the leading backslash. For "\\My Documents\\Books" the first part is the 12 characters
    // from 1 to the backslash at 13, the second runs from 14 to the end.
    size_t start = 1;
    while (start < folder.size()) {
        size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos)
            end = folder.size();
        open_row(folder.substr(start, end - start));
        start = end + 1;
    }
    if (folder.empty()) {
        ASSERT_TRUE(document.is_at_root());
    } else {
        // The document's path ends in a backslash, so the folder must be passed without one.
        ASSERT_EQ(document.current_path(), folder + L"\\");
    }
}
