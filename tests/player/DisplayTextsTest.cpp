// The texts of sizes and times, the files the player lists, and the order of paths.
#include "player/DisplayTexts.h"
#include "player/FileEntry.h"
#include "player/PathOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(DisplayTexts, SizeTextCutsTheTenthAndCountsInBinaryUnits)
{
    // The tenth is cut, not rounded: int(2.99 * 1048576) is 3135242 bytes, just under 2.99 units,
    // and still reads 2.9M. In the same way 1048575 bytes stay 1023K, one byte short of the step
    // to M. Zero gives no text at all, and a negative size keeps plain bytes.
    const struct {
        int bytes;
        const wchar_t* text;
    } cases[] = {
        { 0, L"" },
        { 1, L"1B" },
        { 1023, L"1023B" },
        { -5, L"-5B" },
        { 1024, L"1K" },
        { 1048575, L"1023K" },
        { 1048576, L"1.0M" },
        { 1572864, L"1.5M" },
        { int(2.99 * 1048576), L"2.9M" },
        { std::numeric_limits<int>::max(), L"2047.9M" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

TEST(DisplayTexts, TwoDigitsAndDurations)
{
    // Above 99 the last two digits remain, so 123 gives "23" and the text keeps its width of two.
    EXPECT_EQ(two_digits(7), L"07");
    EXPECT_EQ(two_digits(42), L"42");
    EXPECT_EQ(two_digits(123), L"23");

    // Seconds are cut to whole ones before anything else: 205.9 is 3 * 60 + 25, and 0.7 becomes 0,
    // which takes no minus sign even when one is asked for. From 36000 s the text changes to whole
    // hours. 1e300 is held at the largest int, and 2147483647 / 3600 gives the 596523 h; a NaN
    // counts as zero.
    const struct {
        double seconds;
        bool minus;
        const wchar_t* text;
    } cases[] = {
        { 205, false, L"0:03:25" },
        { 205.9, true, L"-0:03:25" },
        { 3725, false, L"1:02:05" },
        { 0, true, L"0:00:00" },
        { 0.7, true, L"0:00:00" },
        { 36000, false, L"10 h" },
        { 35999, false, L"9:59:59" },
        { 1e300, false, L"596523 h" },
        { std::nan(""), false, L"0:00:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(duration_text(c.seconds, c.minus), c.text) << c.seconds;
}

TEST(DisplayTexts, SupportedAudioByTheLastFourCharacters)
{
    // The ending is compared without case, and the whole path must be longer than the ending:
    // ".mp3" alone fails, while "\x\.mp3" passes although its file name is no longer. A trailing
    // space shifts the last four characters to "mp3 ", which matches nothing.
    const struct {
        const wchar_t* path;
        bool supported;
    } cases[] = {
        { L"x.MP3", true },   { L"x.wav", true },     { L"song.Ogg", true }, { L"a.mpc", true },
        { L".mp3", false },   { L"\\x\\.mp3", true }, { L"x.mp4", false },   { L"x.txt", false },
        { L"mp3", false },    { L"x.mp3 ", false },   { L"", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_supported_audio(c.path), c.supported) << c.path;
}

TEST(PathOrder, AFoldersFilesComeBeforeItsSubfoldersAndTextOrderIsLowerCased)
{
    // Both directions of a pair are listed where the order matters, and a path is not before
    // itself, as a sort's comparison requires. "\m\z.mp3" precedes "\m\sub\a.mp3" although "s"
    // comes before "z", because the file lies directly in the shared folder. Slashes of both kinds
    // and letters of both cases compare as equal.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool before;
    } cases[] = {
        { L"\\m\\A.wav", L"\\m\\b.MP3", true },
        { L"\\m\\b.MP3", L"\\m\\A.wav", false },
        { L"\\m\\z.mp3", L"\\m\\sub\\a.mp3", true },
        { L"\\m\\sub\\a.mp3", L"\\m\\z.mp3", false },
        { L"\\m\\a.mp3", L"\\m\\a.mp3", false },
        { L"/m/a.mp3", L"\\M\\B.mp3", true },
        { L"\\m\\Sub\\", L"\\m\\sub\\x.mp3", true },
        { L"\\a\\x.mp3", L"\\b\\a.mp3", true },
        // Not a folder and its subfolder: text order, in which "2" comes before "\\".
        { L"\\Storage Card\\x.mp3", L"\\Storage Card2\\a.mp3", false },
        { L"\\Storage Card2\\a.mp3", L"\\Storage Card\\x.mp3", true },
        { L"b.mp3", L"A.mp3", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_order(c.a, c.b), c.before) << testing::PrintToString(std::wstring(c.a)) << " "
                                                   << testing::PrintToString(std::wstring(c.b));
}

TEST(PathOrder, SortingByKeysKeepsEqualPathsInTheirOrder)
{
    // The number beside each path is its starting place. B.mp3 (1) and b.mp3 (3) have the same
    // lower-cased text, so only a stable sort is sure to leave 1 ahead of 3.
    std::vector<std::pair<std::wstring, int>> items = {
        { L"\\m\\sub\\b.mp3", 0 }, { L"\\m\\B.mp3", 1 }, { L"\\m\\a.mp3", 2 },
        { L"\\m\\b.mp3", 3 },      { L"\\m\\sub\\a.mp3", 4 },
    };
    // The return type is spelled out so that the key is a reference into the item; without it the
    // lambda would return a copy of the string.
    sort_by_path_order(items.begin(), items.end(), [](const auto& item) -> const std::wstring& { return item.first; });
    std::vector<int> order;
    for (const auto& item : items)
        order.push_back(item.second);
    EXPECT_EQ(order, (std::vector<int> { 2, 1, 3, 4, 0 }));
}

}
