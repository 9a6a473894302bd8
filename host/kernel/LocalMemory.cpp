/*
 * Allocates memory blocks with a header in front that holds the requested size and a tag. The
 * handle points just behind the header, and the other functions step back over it to check the tag
 * before they use the block.
 */
#include "host/kernel/LocalMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// The alignment makes the header's size a multiple of the strictest one, so the data behind it is
// aligned as well as malloc's own result.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
    uint64_t tag;
};

constexpr uint64_t live_tag = 0x4B434F4C42594D45ull;
constexpr uint64_t freed_tag = 0x444545524644454Cull;

BlockHeader* header_of(HLOCAL handle)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(handle) - sizeof(BlockHeader));
}

}

namespace cehost {

bool is_local_block(HLOCAL handle)
{
    return handle && header_of(handle)->tag == live_tag;
}

}

HLOCAL LocalAlloc(UINT uFlags, UINT uBytes)
{
    // The header is part of the allocation, so a request for 0 bytes still gives a handle that is
    // not null.
    void* memory = (uFlags & LMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + uBytes)
                                            : std::malloc(sizeof(BlockHeader) + uBytes);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(memory);
    header->size = uBytes;
    header->tag = live_tag;
    return header + 1;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    // Null is the result for success, and freeing null counts as such; a failure returns the
    // handle itself.
    if (!hMem)
        return nullptr;
    if (!cehost::is_local_block(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    BlockHeader* header = header_of(hMem);
    header->tag = freed_tag;
    std::free(header);
    return nullptr;
}

UINT LocalSize(HLOCAL hMem)
{
    if (!cehost::is_local_block(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // This is the size asked for, without rounding. An empty block also gives 0, but leaves the
    // last error alone.
    return UINT(header_of(hMem)->size);
}

LPVOID LocalLock(HLOCAL hMem)
{
    if (!cehost::is_local_block(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return hMem;
}

// Blocks never move, so there is no lock count: every unlock reports that none is left, as the
// platform does for its last unlock.
BOOL LocalUnlock(HLOCAL hMem)
{
    SetLastError(cehost::is_local_block(hMem) ? NO_ERROR : ERROR_INVALID_HANDLE);
    return FALSE;
}
