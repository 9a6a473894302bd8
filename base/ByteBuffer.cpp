/*
 * Implements copy-on-write byte views over a heap block that carries its own use count. A
 * constructor either allocates a block, whose count starts at 1, or joins another buffer's block
 * and raises the count; release lowers it, and the last holder frees the block. Writes go through
 * writable_data, which first moves a shared view onto a private block.
 */
#include "base/ByteBuffer.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

ByteBuffer::Block* ByteBuffer::new_block(int size)
{
    // One allocation holds the block and its bytes, which follow it; of 0 bytes too, so bytes is
    // never null.
    void* memory = ::operator new(sizeof(Block) + size_t(size));
    auto* block = new (memory) Block;
    block->bytes = reinterpret_cast<BYTE*>(block + 1);
    block->size = size;
    return block;
}

ByteBuffer::ByteBuffer()
    : block(new_block(0))
{
}

ByteBuffer::ByteBuffer(int size)
    : block(new_block(size))
    , view_length(size)
{
}

ByteBuffer::ByteBuffer(int size, const void* source)
    : ByteBuffer(size)
{
    if (size > 0)
        std::memmove(block->bytes, source, size_t(size));
}

ByteBuffer::ByteBuffer(const ByteBuffer& other)
    : block(other.block)
    , offset(other.offset)
    , view_length(other.view_length)
{
    InterlockedIncrement(&block->use_count);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other, int start, int length)
    : block(other.block)
    , offset(other.offset + start)
    , view_length(length)
{
    InterlockedIncrement(&block->use_count);
}

ByteBuffer::~ByteBuffer()
{
    release();
}

void ByteBuffer::release()
{
    if (InterlockedDecrement(&block->use_count) != 0)
        return;
    // Placement new built the block in raw memory, so its destructor is called by hand before the
    // memory is returned.
    block->~Block();
    ::operator delete(block);
    block = nullptr;
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    // Taking the new use first keeps the block alive when other shares it, or is this buffer.
    Block* taken = other.block;
    int taken_offset = other.offset;
    int taken_length = other.view_length;
    InterlockedIncrement(&taken->use_count);
    release();
    block = taken;
    offset = taken_offset;
    view_length = taken_length;
    return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    swap(other);
    return *this;
}

int ByteBuffer::use_count() const
{
    // Another holder may change the count on its own thread at the same time.
    return std::atomic_ref<LONG>(block->use_count).load(std::memory_order_acquire);
}

void ByteBuffer::swap(ByteBuffer& other)
{
    std::swap(block, other.block);
    std::swap(offset, other.offset);
    std::swap(view_length, other.view_length);
}

BYTE* ByteBuffer::writable_data()
{
    if (use_count() == 1)
        return block->bytes + offset;
    // Only the visible range is copied: a 10-byte view at offset 100 gets a 10-byte block and
    // offset 0. After the swap, own holds the shared block and gives up that use on return.
    ByteBuffer own(view_length, block->bytes + offset);
    swap(own);
    return block->bytes;
}

void ByteBuffer::fill(int value)
{
    BYTE* bytes = writable_data();
    if (view_length > 0)
        std::memset(bytes, value & 0xFF, size_t(view_length));
}

int ByteBuffer::copy_from(int position, const ByteBuffer& source)
{
    int n = source.length();
    // With a 10-byte view, position 7 and a 5-byte source, 3 bytes are copied. At position 10
    // nothing fits, and the storage stays shared.
    if (view_length - position < n)
        n = view_length - position;
    if (n <= 0)
        return 0;
    // The source may be this very buffer, so the ranges can overlap.
    std::memmove(writable_data() + position, source.data(), size_t(n));
    return n;
}
