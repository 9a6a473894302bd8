// The play list: what a build lists, its two orders, stepping with and without Repeat, and the
// rotation that puts a chosen file first in a shuffled list.
#include "PlayerTestSupport.h"

#include "host/testing/Clock.h"
#include "player/Playlist.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Paths = std::vector<std::wstring>;

// The files are empty because a build goes by names and endings and does not need playable sound.
// Shuffling is off at the start, so the tests can name the exact order; those about random turn it
// on themselves.
class PlaylistTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* name : { L"\\Music\\b.MP3", L"\\Music\\A.wav", L"\\Music\\c.txt", L"\\Music\\Sub\\d.ogg",
                                     L"\\Music\\Sub\\Deeper\\e.mpc", L"\\Music\\Sub\\f.mp3", L"\\Other\\x.mp3" })
            make_device_file(name, "");
        list.random = false;
    }

    Playlist list;
};

TEST_F(PlaylistTest, AFolderInPathOrderWithOrWithoutItsSubfolders)
{
    list.build(L"\\Music");
    // Neither the text file nor anything under Sub is listed while subfolder is off.
    EXPECT_EQ(list.paths(), (Paths { L"\\Music\\A.wav", L"\\Music\\b.MP3" }));
    EXPECT_EQ(list.folder, L"\\Music");

    list.subfolder = true;
    // The build expands the placeholder and turns the slashes, but ".." stays in the paths as
    // written. Files directly in Sub come before the one in Sub\Deeper, although "Deeper" sorts
    // ahead of "f.mp3".
    list.build(L"%my_documents%/../Music/");
    EXPECT_EQ(list.paths(), (Paths { L"\\My Documents\\..\\Music\\A.wav", L"\\My Documents\\..\\Music\\b.MP3",
                                     L"\\My Documents\\..\\Music\\Sub\\d.ogg", L"\\My Documents\\..\\Music\\Sub\\f.mp3",
                                     L"\\My Documents\\..\\Music\\Sub\\Deeper\\e.mpc" }));
}

TEST_F(PlaylistTest, AnEmptyFolderMeansTheTopLevel)
{
    make_device_file(L"\\top.wav", "");
    // The empty folder is replaced by the separator, and the member folder shows the replaced
    // value.
    list.build(L"");
    EXPECT_EQ(list.folder, L"\\");
    EXPECT_EQ(list.paths(), (Paths { L"\\top.wav" }));
}

TEST_F(PlaylistTest, StepsWrapOnlyWithRepeat)
{
    list.build(L"\\Music");
    list.repeat = false;
    // A step of 0 stays in place and just tells whether there is an entry. A step past either end
    // without repeat returns false and leaves the index alone, so the current path remains valid.
    EXPECT_TRUE(list.step(0));
    EXPECT_FALSE(list.step(-1));
    EXPECT_EQ(list.current_index(), 0);
    EXPECT_TRUE(list.step(1));
    EXPECT_FALSE(list.step(1));
    EXPECT_EQ(list.current_index(), 1);

    list.repeat = true;
    // With two entries the index goes from 1 back to 0, and the step of -1 from there reaches the
    // last entry again.
    EXPECT_TRUE(list.step(1));
    EXPECT_EQ(list.current_index(), 0);
    EXPECT_TRUE(list.step(-1));
    EXPECT_EQ(list.current_path(), L"\\Music\\b.MP3");
}

TEST_F(PlaylistTest, ARebuildWithFewerEntriesReadsTheLastOne)
{
    list.subfolder = true;
    list.build(L"\\Music");
    // Index 4 is the last of five entries. After the rebuild two are left, and the index reads as
    // 1, the new last one, so the current path stays within the list.
    ASSERT_TRUE(list.set_index(4));
    list.subfolder = false;
    list.build(L"\\Music");
    EXPECT_EQ(list.current_index(), 1);
    EXPECT_EQ(list.current_path(), L"\\Music\\b.MP3");
    // An index outside the list is refused, not clamped, and the current one stays.
    EXPECT_FALSE(list.set_index(7));
    EXPECT_EQ(list.current_index(), 1);

    // In an empty list index 0 is out of range too, and the current path is an empty text instead
    // of an error.
    Playlist empty;
    EXPECT_FALSE(empty.step(0));
    EXPECT_FALSE(empty.set_index(0));
    EXPECT_EQ(empty.current_path(), L"");
}

TEST_F(PlaylistTest, SelectWithRandomRotatesTheChosenFileToTheFront)
{
    list.subfolder = true;
    list.build(L"\\Music");
    Paths before = list.paths();
    ASSERT_EQ(before.size(), 5u);
    // Turned on after the build, and setting it does not shuffle by itself, so the list is still
    // in path order when select rotates it. Entry 3 of 5 moves to the front, the ones behind it
    // follow, and those before it close the circle: 3, 4, 0, 1, 2.
    list.random = true;
    ASSERT_TRUE(list.select(before[3]));
    EXPECT_EQ(list.current_index(), 0);
    EXPECT_EQ(list.paths(), (Paths { before[3], before[4], before[0], before[1], before[2] }));

    // A failed select neither rotates the list nor moves the index.
    EXPECT_FALSE(list.select(L"\\music\\a.wav")) << "paths compare with case";
    EXPECT_FALSE(list.select(L""));
    EXPECT_EQ(list.current_path(), before[3]);

    // Without random, select leaves the list in place and moves the index: before[1] stands at
    // index 3 of the rotated list.
    list.random = false;
    ASSERT_TRUE(list.select(before[1]));
    EXPECT_EQ(list.current_index(), 3);
}

TEST_F(PlaylistTest, AShuffleDependsOnTheTickAndReshufflesAtTheWrap)
{
    for (int i = 0; i < 40; ++i)
        make_device_file(L"\\Many\\" + std::to_wstring(i) + L".mp3", "");
    // With the clock held still both builds see the same tick, and so shuffle alike.
    cehost::testing::use_manual_clock(1000);
    list.random = true;
    list.build(L"\\Many");
    Paths first = list.paths();
    list.build(L"\\Many");
    EXPECT_EQ(list.paths(), first) << "the same tick shuffles the same way";
    Paths sorted = first;
    std::sort(sorted.begin(), sorted.end());
    list.random = false;
    // Arranges the list by the flag as it is now, without another build. The shuffled and the
    // ordered list are then sorted the same way, which shows that they hold the same paths.
    list.order();
    Paths ordered = list.paths();
    EXPECT_NE(first, ordered);
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(ordered, sorted) << "every file once";

    list.random = true;
    list.order();
    // The last of 40 entries, so that the next step wraps.
    ASSERT_TRUE(list.set_index(39));
    // One tick further is enough for another shuffle; on an unmoved clock the wrap could produce
    // the same order again.
    cehost::testing::advance_clock(1);
    Paths before_wrap = list.paths();
    EXPECT_TRUE(list.step(1));
    EXPECT_EQ(list.current_index(), 0);
    EXPECT_NE(list.paths(), before_wrap);
}

TEST_F(PlaylistTest, CoversTheFolderOrItsTree)
{
    list.build(L"\\Music\\");
    // covers judges by the folder part of the path: new.mp3 is not on the device and still counts.
    // contains, further down, asks for an entry of the list.
    EXPECT_TRUE(list.covers(L"\\Music\\new.mp3"));
    EXPECT_FALSE(list.covers(L"\\Music\\Sub\\d.ogg"));
    EXPECT_FALSE(list.covers(L"\\Other\\x.mp3"));
    list.subfolder = true;
    EXPECT_TRUE(list.covers(L"\\Music\\Sub\\d.ogg"));
    // "\Musical" begins with the same letters as "\Music" but is another folder, so the comparison
    // has to end at a separator.
    EXPECT_FALSE(list.covers(L"\\Musical\\x.mp3"));
    EXPECT_TRUE(list.contains(L"\\Music\\A.wav"));
    EXPECT_FALSE(list.contains(L"\\Music\\c.txt"));
}

}
