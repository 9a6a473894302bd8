// The clipboard and the local memory blocks it owns.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(LocalMemory, BlocksKnowTheirExactSize)
{
    for (UINT flags : { UINT(LMEM_FIXED), UINT(LMEM_MOVEABLE), UINT(LPTR), UINT(LMEM_MOVEABLE | LMEM_ZEROINIT) }) {
        // Size 0 must still give a usable handle, and 13 would show any rounding up.
        for (UINT size : { 0u, 1u, 13u, 4096u }) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", " << size << " bytes");
            HLOCAL block = LocalAlloc(flags, size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(LocalSize(block), size);
            EXPECT_EQ(LocalLock(block), block) << "the handle is the data";
            if (flags & LMEM_ZEROINIT) {
                for (UINT i = 0; i < size; ++i)
                    ASSERT_EQ(static_cast<BYTE*>(block)[i], 0);
            }
            // Writes the whole block after the zero check, so every byte must be writable.
            std::memset(block, 0xAB, size);
            LocalUnlock(block);
            EXPECT_EQ(LocalFree(block), nullptr);
        }
    }
}

// The size includes the terminator. The caller owns the block until SetClipboardData() accepts it.
HLOCAL text_block(const char* text)
{
    size_t size = std::strlen(text) + 1;
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, UINT(size));
    std::memcpy(block, text, size);
    return block;
}

// The thread's exit code tells whether opening worked. A successful open is closed at once so that
// nothing stays held.
DWORD try_open(LPVOID)
{
    BOOL opened = OpenClipboard(nullptr);
    if (opened)
        CloseClipboard();
    return opened;
}

// Signals events[0] once it has made its open call, then holds on until events[1] is set. The 5
// second limit lets the thread end even if the test stops early.
DWORD hold_open(LPVOID parameter)
{
    auto* events = static_cast<HANDLE*>(parameter);
    OpenClipboard(nullptr);
    SetEvent(events[0]);
    WaitForSingleObject(events[1], 5000);
    CloseClipboard();
    return 0;
}

// Opening is tied to a thread, so the tests need a second one to see a refusal. If the routine
// outlasts the wait, the code returned is STILL_ACTIVE.
DWORD run(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
{
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    WaitForSingleObject(thread, 5000);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

TEST(Clipboard, OneThreadHoldsItOpen)
{
    HANDLE events[2] = { CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr) };
    HANDLE holder = CreateThread(nullptr, 0, hold_open, events, 0, nullptr);
    // Without this wait the main thread could open the clipboard before the holder does.
    ASSERT_EQ(WaitForSingleObject(events[0], 5000), DWORD(WAIT_OBJECT_0));
    EXPECT_FALSE(OpenClipboard(nullptr));
    SetEvent(events[1]);
    WaitForSingleObject(holder, 5000);
    CloseHandle(holder);
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(run(try_open, nullptr), 0u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(run(try_open, nullptr), 1u);
    // It is closed already, so a second close has to fail.
    EXPECT_FALSE(CloseClipboard());
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(Clipboard, DataIsOwnedUntilEmptied)
{
    HLOCAL refused = text_block("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr) << "not open";
    // A refused block still belongs to the test, which must free it. Accepted blocks pass to the
    // clipboard and are not freed here.
    LocalFree(refused);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HLOCAL first = text_block("first");
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    HLOCAL replacement = text_block("second text");
    // Same format, so it takes the place of the first block.
    EXPECT_EQ(SetClipboardData(CF_TEXT, replacement), replacement);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Reading needs an open clipboard, while asking which formats are available does not.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_EQ(data, replacement);
    EXPECT_STREQ(static_cast<const char*>(data), "second text");
    // "second text" has 11 characters plus the terminator.
    EXPECT_EQ(LocalSize(data), 12u);
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_TRUE(EmptyClipboard());
    // Emptying ends the clipboard's hold on the block, so the data handle must not be used after
    // it.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
}


TEST(Clipboard, WideTextKeepsItsUnitsTimesTheWideCharacterSize)
{
    const std::wstring text = L"Caf\u00e9 \u20ac";
    // Six characters and the terminator make 7 units, multiplied by whatever size WCHAR has on the
    // host.
    const UINT bytes = UINT((text.size() + 1) * sizeof(WCHAR));
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, bytes);
    std::memcpy(block, text.c_str(), bytes);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    // Closing and opening again shows that the data outlasts the session that set it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    // A reader takes size / sizeof(WCHAR) - 1 characters and the terminator after them.
    ASSERT_EQ(LocalSize(data), bytes);
    const auto* units = static_cast<const WCHAR*>(data);
    EXPECT_EQ(std::wstring(units, LocalSize(data) / sizeof(WCHAR) - 1), text);
    EXPECT_EQ(units[text.size()], L'\0');
    EXPECT_TRUE(CloseClipboard());
}
}
