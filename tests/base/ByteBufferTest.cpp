/*
 * Checks a byte buffer whose copies and sub-views share one counted block. Reading goes through
 * the shared block, while asking for writable bytes first gives the holder a block of its own if
 * others still use it. The tests follow the use count through views, assignments and threads,
 * since that count decides between copying and writing in place.
 */
#include "base/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Each byte equals its index, so a value read through a view tells its offset in the block.
ByteBuffer numbered(int size)
{
    ByteBuffer buffer(size);
    BYTE* bytes = buffer.writable_data();
    for (int i = 0; i < size; ++i)
        bytes[i] = BYTE(i);
    return buffer;
}

TEST(ByteBuffer, DefaultIsEmptyButAllocated)
{
    ByteBuffer empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_NE(empty.data(), nullptr);
    EXPECT_EQ(empty.use_count(), 1);
}

TEST(ByteBuffer, CopiesFromASource)
{
    const BYTE source[] = { 9, 8, 7 };
    ByteBuffer buffer(3, source);
    ASSERT_EQ(buffer.length(), 3);
    EXPECT_EQ(std::memcmp(buffer.data(), source, 3), 0);
}

TEST(ByteBuffer, WritingThroughASharedViewCopiesOnlyTheView)
{
    ByteBuffer whole = numbered(12);
    ByteBuffer shifted(whole, 2, 8);
    // Offsets add up: 3 within a view that starts at 2 is byte 5 of the block.
    ByteBuffer view(shifted, 3, 4);
    EXPECT_EQ(view.data(), whole.data() + 5);
    EXPECT_EQ(view.length(), 4);
    EXPECT_EQ(whole.use_count(), 3);

    shifted = ByteBuffer();
    EXPECT_EQ(whole.use_count(), 2);

    BYTE* own = view.writable_data();
    EXPECT_NE(own, whole.data() + 5);
    EXPECT_EQ(view.use_count(), 1);
    EXPECT_EQ(whole.use_count(), 1);
    own[0] = 100;
    EXPECT_EQ(view.data()[0], 100);
    EXPECT_EQ(view.data()[3], 8);
    EXPECT_EQ(whole.data()[5], 5) << "the other holder keeps the old bytes";
}

TEST(ByteBuffer, ASoleOwnerViewWritesInPlace)
{
    ByteBuffer view;
    {
        // The view outlives the buffer it came from and is left as the sole holder.
        ByteBuffer whole = numbered(10);
        view = ByteBuffer(whole, 4, 3);
    }
    ASSERT_EQ(view.use_count(), 1);
    const BYTE* before = view.data();
    EXPECT_EQ(view.writable_data(), before);
    view.fill(0x1FF);
    EXPECT_EQ(view.data()[0], 0xFF);
    EXPECT_EQ(view.data()[2], 0xFF);
    // Index -1 is valid here because the view starts at byte 4 of a 10-byte block.
    EXPECT_EQ(view.data()[-1], 3) << "bytes before the view are untouched";
    EXPECT_EQ(view.data()[3], 7) << "bytes after the view are untouched";
}

TEST(ByteBuffer, SelfAssignmentKeepsTheBlock)
{
    ByteBuffer buffer = numbered(4);
    ByteBuffer& same = buffer;
    buffer = same;
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(buffer.data()[3], 3);

    // The temporary view holds the block while the buffer lets go of it, so the bytes survive the
    // assignment.
    buffer = ByteBuffer(buffer, 1, 2);
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(buffer.length(), 2);
    EXPECT_EQ(buffer.data()[0], 1);
}

TEST(ByteBuffer, CopyFromStopsAtTheRoomLeft)
{
    ByteBuffer target(6);
    target.fill(0);
    ByteBuffer source = numbered(5);
    EXPECT_EQ(target.copy_from(4, source), 2);
    EXPECT_EQ(target.data()[4], 0);
    EXPECT_EQ(target.data()[5], 1);
    EXPECT_EQ(target.copy_from(0, ByteBuffer(source, 1, 2)), 2);
    EXPECT_EQ(target.data()[0], 1);
    EXPECT_EQ(target.data()[1], 2);
}

TEST(ByteBuffer, CountsStayRightAcrossThreads)
{
    ByteBuffer shared = numbered(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures a copy, so every thread has its own holder and only the count is
        // shared. Those holders are gone after the joins, and a lost update would leave a count
        // other than 1.
        threads.emplace_back([shared] {
            for (int i = 0; i < 5000; ++i) {
                ByteBuffer copy(shared);
                ByteBuffer view(copy, 1, 10);
                copy = view;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.use_count(), 1);
}

}
