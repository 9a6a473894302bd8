// The raw header block of a response comes from the network: read within its length, the status
// code and every number checked.
#include "gui/runtime/HttpHeaders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Headers = std::vector<std::pair<std::wstring, std::wstring>>;

// Takes the length apart from the block, so that a test can end the read before the block does.
// Headers are appended to what the caller passes in, so a vector used for several reads must be
// cleared in between.
bool read(const std::wstring& block, Headers& headers, size_t length)
{
    return read_raw_headers(block.data(), length,
                            [&](const std::wstring& name, const std::wstring& value) { headers.emplace_back(name, value); });
}

TEST(HttpHeaders, TheStatusLineDecidesSuccess)
{
    struct Case {
        const wchar_t* status_line;
        bool success;
    };
    // A success is a code of exactly three digits starting with 2. The reason text may be missing,
    // as in "HTTP/1.1 204", but "20" is too short, and "2000" is refused although it begins with
    // 200.
    for (const Case c : {
             Case { L"HTTP/1.1 200 OK", true },
             Case { L"HTTP/1.1 204", true },
             Case { L"HTTP/1.0 206 Partial Content", true },
             Case { L"HTTP/1.1 404 Not Found", false },
             Case { L"HTTP/1.1 301 Moved", false },
             Case { L"HTTP/1.1 2", false },
             Case { L"HTTP/1.1 20", false },
             Case { L"HTTP/1.1 2xx OK", false },
             Case { L"HTTP/1.1 2000 OK", false },
             Case { L"HTTP/1.1", false },
             Case { L"HTTP/1.1 ", false },
             Case { L"", false },
         }) {
        std::wstring block = c.status_line;
        // The terminator is added as a character of its own, because appending a literal stops at
        // its first null.
        block += L'\0';
        block += L"Server: test";
        block += L'\0';
        Headers headers;
        EXPECT_EQ(read(block, headers, block.size()), c.success) << c.status_line;
        // The headers are delivered whatever the status line says, even when it is empty and the
        // result is false. Names arrive in lower case: "Server" becomes "server".
        EXPECT_EQ(headers, (Headers { { L"server", L"test" } })) << c.status_line;
    }
}

TEST(HttpHeaders, OnlyNameColonSpaceValueLinesAreHeaders)
{
    std::wstring block;
    // A line without a colon followed by a space is dropped: "X-Odd:novalue" has no space. The
    // empty line does not end the read, since the headers after it are still expected. The split
    // is at the first colon and space, so "X-Time: 12:30: ok" keeps "12:30: ok" as its value.
    for (const wchar_t* line : { L"HTTP/1.1 200 OK", L"Content-Type: text/plain", L"X-Odd:novalue", L"", L"no colon",
                                 L"X-Time: 12:30: ok", L"Empty: " }) {
        block += line;
        block += L'\0';
    }
    Headers headers;
    EXPECT_TRUE(read(block, headers, block.size()));
    EXPECT_EQ(headers, (Headers { { L"content-type", L"text/plain" }, { L"x-time", L"12:30: ok" }, { L"empty", L"" } }));
}

// The given length bounds the read, whether or not the text ends with a terminator there.
TEST(HttpHeaders, TheReadStopsAtTheGivenLength)
{
    // The explicit count keeps the embedded nulls, at which the string would otherwise end. The
    // status line and its null take 0 to 15, "A: 1" takes 16 to 19 and "B: 2" takes 21 to 24.
    // Lengths 20 and 25 therefore end right after a value, before its null.
    const std::wstring block = std::wstring(L"HTTP/1.1 200 OK\0A: 1\0B: 2\0", 27);
    Headers headers;
    EXPECT_TRUE(read(block, headers, 20));
    EXPECT_EQ(headers, (Headers { { L"a", L"1" } }));
    headers.clear();
    EXPECT_TRUE(read(block, headers, 25));
    EXPECT_EQ(headers, (Headers { { L"a", L"1" }, { L"b", L"2" } }));
    headers.clear();
    // With a length of zero there is no status line, so the read fails and reports no header.
    EXPECT_FALSE(read(block, headers, 0));
    EXPECT_TRUE(headers.empty());
}

TEST(HttpHeaders, ContentLengthsAreCountsWithinInt)
{
    struct Case {
        const wchar_t* text;
        bool parses;
        int length;
    };
    // The whole text must be digits: a sign, a leading space or trailing letters refuse it.
    // 2147483647 is the largest int, so one more is refused instead of wrapping.
    for (const Case c : { Case { L"0", true, 0 }, Case { L"1234", true, 1234 }, Case { L"2147483647", true, 2147483647 },
                          Case { L"2147483648", false, 0 }, Case { L"99999999999999999999", false, 0 },
                          Case { L"-5", false, 0 }, Case { L"+5", false, 0 }, Case { L"12abc", false, 0 },
                          Case { L" 12", false, 0 }, Case { L"", false, 0 } }) {
        // -1 is no valid length, so finding it afterwards shows that a failed parse left the
        // output alone.
        int length = -1;
        EXPECT_EQ(parse_content_length(c.text, length), c.parses) << c.text;
        EXPECT_EQ(length, c.parses ? c.length : -1) << c.text;
    }
}

TEST(HttpHeaders, ContentRangesAreOrderedWithinTheirTotal)
{
    struct Case {
        const wchar_t* text;
        bool parses;
        int first, last, total;
    };
    // A range needs first <= last < total. "100-1000/1000" fails because the last byte of 1000 is
    // 999, while "0-0/1" is a valid single byte. All three numbers must fit an int, and an unknown
    // total, "*", is refused.
    for (const Case c : {
             Case { L"bytes 100-199/1000", true, 100, 199, 1000 },
             Case { L"bytes 0-0/1", true, 0, 0, 1 },
             Case { L"bytes  5-9/10", true, 5, 9, 10 },
             Case { L"bytes 199-100/1000", false, 0, 0, 0 },
             Case { L"bytes 100-1000/1000", false, 0, 0, 0 },
             Case { L"bytes -100-199/1000", false, 0, 0, 0 },
             Case { L"bytes 100-199/*", false, 0, 0, 0 },
             Case { L"bytes 100-199", false, 0, 0, 0 },
             Case { L"bytes 100-199/1000x", false, 0, 0, 0 },
             Case { L"items 100-199/1000", false, 0, 0, 0 },
             Case { L"bytes 0-2147483647/2147483648", false, 0, 0, 0 },
             Case { L"bytes", false, 0, 0, 0 },
         }) {
        int first = -1, last = -1, total = -1;
        EXPECT_EQ(parse_content_range(c.text, first, last, total), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
            EXPECT_EQ(total, c.total) << c.text;
        } else {
            // After a failure only the first output is checked to be untouched; nothing is
            // asserted about the last and the total.
            EXPECT_EQ(first, -1) << c.text;
        }
    }
}

}
