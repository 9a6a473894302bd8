// The clipboard within the process, under a lock. Data handles are local memory blocks that the
// clipboard owns from SetClipboardData until the next EmptyClipboard.
#include <windows.h>

#include "host/kernel/HostErrors.h"
#include "host/kernel/LocalMemory.h"
#include "host/kernel/Waitable.h"

#include <map>
#include <mutex>

namespace {

struct Clipboard {
    std::mutex lock;
    // Thread that has the clipboard open, 0 for none. It lasts from OpenClipboard to
    // CloseClipboard, whereas `lock` is held only within a single call.
    DWORD opened_by {};
    HWND owner {};
    std::map<UINT, HANDLE> data;
};

Clipboard& clipboard()
{
    // Never deleted, so threads still running at process exit do not meet a destroyed lock or map.
    static auto* instance = new Clipboard;
    return *instance;
}

// The caller must hold board.lock. Clearing the map keeps freed handles from being handed out
// again.
void free_all(Clipboard& board)
{
    for (auto& [format, handle] : board.data)
        LocalFree(handle);
    board.data.clear();
}

}

BOOL OpenClipboard(HWND hWndNewOwner)
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    DWORD self = cehost::current_thread_id();
    // Another thread is refused at once rather than made to wait. The same thread may open again,
    // but opens are not counted: one CloseClipboard ends them all.
    if (board.opened_by != 0 && board.opened_by != self)
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    board.opened_by = self;
    board.owner = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    if (board.opened_by != cehost::current_thread_id())
        return cehost::fail_with(ERROR_CLIPBOARD_NOT_OPEN);
    board.opened_by = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    if (board.opened_by != cehost::current_thread_id())
        return cehost::fail_with(ERROR_CLIPBOARD_NOT_OPEN);
    free_all(board);
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    if (board.opened_by != cehost::current_thread_id()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // Rendering on request is not offered, so the data must come with the call.
    if (!cehost::is_local_block(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A new format starts as a null slot. Replaced data is freed, but setting the same handle
    // again must not free the block being stored.
    HANDLE& slot = board.data[uFormat];
    if (slot && slot != hMem)
        LocalFree(slot);
    slot = hMem;
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    if (board.opened_by != cehost::current_thread_id()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // The handle still belongs to the clipboard, so the caller must not free it. A missing format
    // gives null without setting an error.
    auto found = board.data.find(uFormat);
    return found == board.data.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& board = clipboard();
    std::lock_guard guard(board.lock);
    return board.data.count(format) != 0;
}
