// Debug output goes to standard error as UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(DebugOutput, WritesUtf8ToStandardError)
{
    testing::internal::CaptureStderr();
    // The pair D83C DFB5 becomes one four-byte character, and the lone DC00 becomes U+FFFD. The
    // null call adds nothing.
    const wchar_t text[] = { L'C', L'a', L'f', 0x00E9, L' ', 0xD83C, 0xDFB5, L' ', 0xDC00, L'\n', 0 };
    OutputDebugStringW(text);
    OutputDebugStringW(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caf\xC3\xA9 \xF0\x9F\x8E\xB5 \xEF\xBF\xBD\n");
}

}
