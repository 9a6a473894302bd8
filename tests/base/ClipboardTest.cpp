/*
 * Checks the clipboard pair from both ends. A ClipboardWriter hands out a block for one format,
 * the test fills it, and the end of the writer's scope publishes it to a ClipboardReader or to the
 * raw Windows calls. The clipboard is shared by the whole system and one holder shuts out the
 * rest, so a valid writer must be gone before a reader opens.
 */
#include "base/Clipboard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

void publish_text(const char* text)
{
    // The terminator is counted, so "copied" takes 6 + 1 = 7 bytes and a reader can use the block
    // as a C string.
    int size = int(std::strlen(text)) + 1;
    ClipboardWriter writer(ClipboardFormat::text, size, true);
    ASSERT_TRUE(writer.is_valid());
    std::memcpy(writer.data(), text, size_t(size));
}

TEST(Clipboard, PublishesWhenTheWriterEnds)
{
    publish_text("copied");
    ClipboardReader reader(ClipboardFormat::text);
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.size(), 7);
    EXPECT_STREQ(static_cast<const char*>(reader.data()), "copied");
    EXPECT_EQ(reader.data(), reader.data());
}

TEST(Clipboard, FormatsAreKeptApart)
{
    publish_text("text");
    {
        // Passing false keeps the text published before. The four bytes are one UTF-16 'A' and its
        // terminator.
        ClipboardWriter writer(ClipboardFormat::unicode_text, 4, false);
        ASSERT_TRUE(writer.is_valid());
        std::memcpy(writer.data(), "A\0\0\0", 4);
    }
    ClipboardReader text(ClipboardFormat::text);
    EXPECT_TRUE(text.is_valid()) << "not emptied when not asked";
    ClipboardReader dib(ClipboardFormat::dib);
    EXPECT_FALSE(dib.is_valid());
    EXPECT_EQ(dib.size(), 0);
    EXPECT_EQ(dib.data(), nullptr);
}

// Other programs find the data under the platform's own format numbers.
TEST(Clipboard, FormatsAreThePlatformsNumbers)
{
    const std::pair<ClipboardFormat, UINT> cases[] = {
        { ClipboardFormat::dib, 8 },
        { ClipboardFormat::riff, 11 },
        { ClipboardFormat::text, 1 },
        { ClipboardFormat::unicode_text, 13 },
    };
    for (auto [format, number] : cases) {
        {
            ClipboardWriter writer(format, 1, true);
            ASSERT_TRUE(writer.is_valid());
            *static_cast<char*>(writer.data()) = 'x';
        }
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE data = GetClipboardData(number);
        EXPECT_NE(data, nullptr) << number;
        // EXPECT_NE does not end the test, so a null handle has to be kept from being dereferenced
        // here.
        EXPECT_EQ(data ? *static_cast<const char*>(data) : 0, 'x') << number;
        CloseClipboard();
    }
}

TEST(Clipboard, EmptyingFirstDropsEveryFormat)
{
    publish_text("old");
    {
        // The block is never filled, yet the format still counts as present once the writer ends.
        ClipboardWriter writer(ClipboardFormat::riff, 2, true);
        ASSERT_TRUE(writer.is_valid());
    }
    ClipboardReader text(ClipboardFormat::text);
    EXPECT_FALSE(text.is_valid());
    ClipboardReader riff(ClipboardFormat::riff);
    EXPECT_TRUE(riff.is_valid());
}

TEST(Clipboard, AHeldClipboardRefusesOthers)
{
    publish_text("before");
    std::atomic<bool> holding { false };
    std::atomic<bool> release { false };
    std::thread holder([&] {
        ClipboardReader reader(ClipboardFormat::text);
        holding = true;
        while (!release)
            Sleep(1);
    });
    // From the thread's start to its join only EXPECT is used: a failing ASSERT would return and
    // destroy a joinable thread, which terminates the process.
    while (!holding)
        Sleep(1);
    {
        ClipboardWriter writer(ClipboardFormat::text, 8, true);
        EXPECT_FALSE(writer.is_valid());
        EXPECT_EQ(writer.data(), nullptr);
        ClipboardReader reader(ClipboardFormat::text);
        EXPECT_FALSE(reader.is_valid());
    }
    release = true;
    // The join makes sure the thread's reader has let go of the clipboard before the next one
    // opens.
    holder.join();
    ClipboardReader after(ClipboardFormat::text);
    ASSERT_TRUE(after.is_valid());
    EXPECT_STREQ(static_cast<const char*>(after.data()), "before") << "the refused writer published nothing";
}

}
