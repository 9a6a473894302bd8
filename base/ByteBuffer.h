#pragma once
#include <windows.h>

// A view (offset, length) onto shared, counted storage. Copies and sub-range views share the
// storage; the first write through a shared view makes that view private (copy on write). Views
// may be copied, assigned and destroyed on different threads at once; one ByteBuffer value is
// used by one thread at a time.
class ByteBuffer {
public:
    ByteBuffer();
    explicit ByteBuffer(int size);
    ByteBuffer(int size, const void* source);
    ByteBuffer(const ByteBuffer& other);
    // A sub-range of other, unchecked: the caller keeps it inside other's storage.
    ByteBuffer(const ByteBuffer& other, int start, int length);
    ~ByteBuffer();
    ByteBuffer& operator=(const ByteBuffer& other);
    // Takes other's view and storage and leaves it this buffer's old ones, which it releases when it
    // goes: no count changes, as a block handed down the pipeline is assigned at every node.
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    const BYTE* data() const { return block->bytes + offset; }
    int length() const { return view_length; }
    BYTE* writable_data();
    void fill(int value);
    // Copies as much of source as fits after position; returns the count copied.
    int copy_from(int position, const ByteBuffer& source);

    // The number of buffers sharing this one's storage.
    int use_count() const;

private:
    // Aligned so that the bytes after it are aligned for any sample type.
    struct alignas(16) Block {
        LONG use_count { 1 };
        BYTE* bytes { nullptr };
        int size { 0 };
    };

    static Block* new_block(int size);
    void release();
    void swap(ByteBuffer& other);

    Block* block { nullptr };
    int offset { 0 };
    int view_length { 0 };
};
