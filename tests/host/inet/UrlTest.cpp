/*
 * Checks how WinInet rewrites URLs into canonical form and how it splits them into parts, without
 * any network traffic. Tables hold the ordinary cases, each run through one call and compared with
 * the expected text and length. Separate tests cover short buffers and malformed URLs, where the
 * error code and reported size matter to a caller that wants to retry.
 */
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct CanonicalCase {
    const wchar_t* url;
    const wchar_t* expected;
};

TEST(Urls, CanonicalFormEscapesUnsafeCharacters)
{
    // Outer blanks are dropped while inner ones are escaped. An existing escape stays, but a lone
    // percent sign becomes %25. In "/a/./b/../c" the dot segments cancel b and leave "/a/c". The
    // surrogate pair is one character of four UTF-8 bytes, so it gives four escapes.
    const CanonicalCase cases[] = {
        { L"http://host/a b", L"http://host/a%20b" },
        { L"  http://host/x  ", L"http://host/x" },
        { L"http://host/caf\u00e9", L"http://host/caf%C3%A9" },
        { L"http://host/already%20escaped", L"http://host/already%20escaped" },
        { L"http://host/100%", L"http://host/100%25" },
        { L"http://host/a/./b/../c", L"http://host/a/c" },
        { L"http://host", L"http://host/" },
        { L"HTTP://host/Q?a=<1>&b={2}", L"http://host/Q?a=%3C1%3E&b=%7B2%7D" },
        { L"http://host/\xD83D\xDE00", L"http://host/%F0%9F%98%80" },
    };
    for (const CanonicalCase& c : cases) {
        WCHAR buffer[200];
        // Set anew for each case, as the call replaces the capacity with the text length.
        DWORD length = 200;
        ASSERT_TRUE(InternetCanonicalizeUrlW(c.url, buffer, &length, 0)) << (const void*)c.url;
        EXPECT_EQ(std::wstring(buffer), c.expected);
        EXPECT_EQ(length, std::wcslen(c.expected));
    }
}

TEST(Urls, CanonicalFormFailsCleanlyWhenTheBufferIsShort)
{
    // Escaping can triple a URL; the caller's buffer of 3 x length + 32 still fails for 4-byte
    // characters, and must fail without writing past it.
    std::wstring url = L"http://h/";
    // Each pair takes 2 units here and 12 once escaped. The URL has 9 + 40 = 49 units, so the
    // buffer rule allows 179, while 250 are needed with the terminator.
    for (int i = 0; i < 20; ++i)
        url += L"\xD83D\xDE00";
    DWORD length = DWORD(3 * url.size() + 32);
    // Eight extra units behind the stated capacity reveal a write past it.
    std::wstring buffer(length + 8, L'#');
    EXPECT_FALSE(InternetCanonicalizeUrlW(url.c_str(), buffer.data(), &length, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, DWORD(9 + 20 * 12 + 1));
    // The capacity is worked out again because length now holds the needed size.
    EXPECT_EQ(buffer.substr(3 * url.size() + 32), std::wstring(8, L'#'));

    WCHAR small[4];
    DWORD size = 4;
    // The buffer is too short as well, but the error must differ, or a caller would retry with a
    // larger one in vain.
    EXPECT_FALSE(InternetCanonicalizeUrlW(L"no scheme", small, &size, 0));
    EXPECT_NE(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

struct CrackCase {
    const wchar_t* url;
    DWORD flags;
    const wchar_t* host;
    const wchar_t* path;
    int port;
    INTERNET_SCHEME scheme;
};

TEST(Urls, CrackingWithHostAndPathOnly)
{
    // Without a port the scheme decides: 80 or 443. User name and password are not part of the
    // host, and an IPv6 host keeps its brackets. A URL without a path gives an empty one, unlike
    // the canonical form, which adds a slash.
    const CrackCase cases[] = {
        { L"http://example.com/dir/file.mp3", ICU_DECODE, L"example.com", L"/dir/file.mp3", 80, INTERNET_SCHEME_HTTP },
        { L"http://example.com:8080/search?q=a%20b", ICU_DECODE, L"example.com", L"/search?q=a b", 8080, INTERNET_SCHEME_HTTP },
        { L"http://example.com/a%20b", 0, L"example.com", L"/a%20b", 80, INTERNET_SCHEME_HTTP },
        { L"https://user:pw@secure.example.com/x#top", ICU_DECODE, L"secure.example.com", L"/x#top", 443, INTERNET_SCHEME_HTTPS },
        { L"http://example.com", ICU_DECODE, L"example.com", L"", 80, INTERNET_SCHEME_HTTP },
        { L"http://[::1]:81/v6", ICU_DECODE, L"[::1]", L"/v6", 81, INTERNET_SCHEME_HTTP },
        // Decoded, these escapes would end the path, split the query or start an escape; bytes
        // that form no UTF-8 have no text to become.
        { L"http://h/Track%20%231%3F.mp3?name=a%26b%3Dc%2B&x=caf%E9&y=caf%C3%A9&z=50%2541", ICU_DECODE, L"h",
          L"/Track %231%3F.mp3?name=a%26b%3Dc%2B&x=caf%E9&y=caf\u00e9&z=50%2541", 80, INTERNET_SCHEME_HTTP },
    };
    for (const CrackCase& c : cases) {
        WCHAR host[100], path[100];
        URL_COMPONENTSW parts {};
        parts.dwStructSize = sizeof(parts);
        parts.lpszHostName = host;
        parts.dwHostNameLength = 100;
        parts.lpszUrlPath = path;
        parts.dwUrlPathLength = 100;
        ASSERT_TRUE(InternetCrackUrlW(c.url, DWORD(std::wcslen(c.url)), c.flags, &parts)) << (const void*)c.url;
        EXPECT_EQ(std::wstring(host), c.host);
        EXPECT_EQ(std::wstring(path), c.path);
        EXPECT_EQ(parts.dwUrlPathLength, std::wcslen(c.path));
        EXPECT_EQ(parts.nPort, c.port);
        EXPECT_EQ(parts.nScheme, c.scheme);
    }
}

TEST(Urls, CrackingIntoPointersExtraInfoAndShortBuffers)
{
    const wchar_t* url = L"http://host.example/p/q?x=1";
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof(parts);
    // A null pointer with a nonzero length asks for a pointer into the URL itself; the 1 just has
    // to be nonzero. Such parts are not null-terminated, so they are read with their lengths.
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &parts));
    EXPECT_EQ(std::wstring(parts.lpszHostName, parts.dwHostNameLength), L"host.example");
    EXPECT_EQ(parts.lpszHostName, url + 7) << "a pointer into the URL";
    EXPECT_EQ(std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength), L"/p/q");
    // Asking for extra info makes the path end before the question mark.
    EXPECT_EQ(std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength), L"?x=1");

    WCHAR host[4];
    URL_COMPONENTSW small {};
    small.dwStructSize = sizeof(small);
    small.lpszHostName = host;
    small.dwHostNameLength = 4;
    EXPECT_FALSE(InternetCrackUrlW(url, 0, 0, &small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // "host.example" has 12 characters, and the terminator makes 13.
    EXPECT_EQ(small.dwHostNameLength, 13u);

    // In order: no scheme, a single slash, an unknown scheme, a port above 65535 and an empty
    // host.
    for (const wchar_t* bad : { L"example.com/x", L"http:/x", L"gopherish://x", L"http://host:99999/", L"http://:80/" }) {
        URL_COMPONENTSW p {};
        p.dwStructSize = sizeof(p);
        p.dwHostNameLength = 1;
        EXPECT_FALSE(InternetCrackUrlW(bad, 0, 0, &p)) << (const void*)bad;
    }
}

}
