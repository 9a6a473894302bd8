/*
 * Runs WinInet HTTP calls against a LoopbackServer whose answers each test scripts itself. Most
 * tests follow one path: a lambda turns the request into steps, a Client opens session, connection
 * and request in that order, the test sends, and then headers and body are read back. What went
 * over the wire is checked separately through server.requests(), which holds the raw request text.
 * The remaining tests cover failures: refused or dropped connections, short bodies, and closed or
 * unsuitable handles.
 */
#include "host/testing/LoopbackServer.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using cehost::testing::LoopbackServer;
using cehost::testing::ServerStep;
using cehost::testing::pause_for;
using cehost::testing::send_bytes;

// Headers must be empty or end in "\r\n", because just one more "\r\n" is added to make the blank
// line before the body. No Content-Length is worked out, so a test can promise more bytes than it
// sends. "Connection: close" matches the server, which closes the connection after one answer.
std::string response(const std::string& status, const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// One request through the whole WinInet sequence the HTTP worker makes.
struct Client {
    // Opens the three handles, each from the one before, without sending anything, so a test can
    // still add headers. A flags argument replaces the default and is not combined with it.
    explicit Client(int port, const wchar_t* verb = L"GET", const wchar_t* path = L"/file?q=1", DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE)
    {
        session = InternetOpenW(L"TestAgent/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        connection = InternetConnectW(session, L"127.0.0.1", INTERNET_PORT(port), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        // WinInet takes the accepted types as an array that ends at the null pointer.
        LPCWSTR accept[] = { L"*/*", nullptr };
        request = HttpOpenRequestW(connection, verb, path, L"HTTP/1.1", L"", accept, flags, 0);
    }
    ~Client()
    {
        // Null here means that the test closed the request itself. Handles are closed in the
        // reverse of the order they were opened, children before parents.
        if (request)
            InternetCloseHandle(request);
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }

    // Needs a request that was sent successfully. The result keeps its final null, which
    // lines_of() relies on, and the checks on the way pin down how WinInet reports buffer sizes: a
    // failed call counts the terminator, a successful one leaves it out.
    std::wstring raw_headers()
    {
        DWORD bytes = 0;
        // With no buffer the call must fail, but it still stores the needed size in bytes.
        EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS, nullptr, &bytes, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(bytes % sizeof(WCHAR), 0u);
        // The filler shows later whether a call wrote to the last unit.
        std::wstring text(bytes / sizeof(WCHAR), L'?');
        // One unit short of the text and its terminator is too small, and the answer says so again.
        DWORD size = bytes - sizeof(WCHAR);
        EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS, text.data(), &size, nullptr));
        EXPECT_EQ(size, bytes);
        // The refused call must have left the last unit alone; the filler is still there.
        EXPECT_EQ(text.back(), L'?');
        // The failed call set size back to the full byte count, so the same variable now describes
        // a buffer that is large enough.
        EXPECT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS, text.data(), &size, nullptr));
        EXPECT_EQ(size, bytes - sizeof(WCHAR));
        EXPECT_EQ(text.back(), L'\0');
        return text;
    }

    // Reads like the worker: ask what is available, read at most 8192, until 0.
    bool read_body(std::string& body, int* chunks = nullptr)
    {
        // If the first answer is 5, up to 5 bytes are read and appended, and the loop asks again.
        // At the end available is 0, the read is made with a length of 0 and also gives 0, and the
        // method returns true.
        while (true) {
            DWORD available = 0;
            // On failure body keeps what arrived before it, so a caller can check the partial
            // text.
            if (!InternetQueryDataAvailable(request, &available, 0, 0))
                return false;
            // The cap sets the least number of rounds: 100000 bytes need 13, since 12 x 8192 is
            // 98304.
            std::string chunk(std::min<DWORD>(available, 8192), '\0');
            DWORD read = 0;
            if (!InternetReadFile(request, chunk.data(), DWORD(chunk.size()), &read))
                return false;
            // Reading nothing counts as the end if nothing was announced either. Announced bytes
            // that cannot be read are a failure.
            if (read == 0)
                return available == 0;
            // Counted after the zero check, so an empty body gives 0 chunks.
            if (chunks)
                ++*chunks;
            body.append(chunk.data(), read);
        }
    }

    HINTERNET session { nullptr };
    HINTERNET connection { nullptr };
    HINTERNET request { nullptr };
};

// Splits a block of null-terminated lines and stops at an empty line or the end of the block.
// "A\0B\0\0" gives A from 0 to 1 and B from 2 to 3, then stops at 4. Every line needs its null:
// without one, find() gives npos and end + 1 wraps round to 0.
std::vector<std::wstring> lines_of(const std::wstring& block)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < block.size() && block[start] != 0) {
        size_t end = block.find(L'\0', start);
        lines.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(HttpRequest, GetWithHeadersAndBody)
{
    LoopbackServer server([](const std::string&) {
        return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 5\r\nX-Thing: a b\r\n", "hello")) };
    });
    Client c(server.port);
    ASSERT_NE(c.request, nullptr);
    // Two headers go in with one call. The last has no line break, and the length passed leaves
    // out the terminator.
    std::wstring extra = L"X-Custom: one\r\nX-Other: two";
    ASSERT_TRUE(HttpAddRequestHeadersW(c.request, extra.c_str(), DWORD(extra.size()), HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD));
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    std::vector<std::wstring> lines = lines_of(c.raw_headers());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"HTTP/1.1 200 OK");
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"X-Thing: a b"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Content-Length: 5"), lines.end());
    std::string body;
    ASSERT_TRUE(c.read_body(body));
    EXPECT_EQ(body, "hello");

    // The server records a request before it answers, so after a successful send the entry is
    // already there.
    std::string request = server.requests().at(0);
    // rfind with position 0 can match just at the start, which makes it a prefix test.
    EXPECT_EQ(request.rfind("GET /file?q=1 HTTP/1.1\r\n", 0), 0u) << request;
    // The line breaks on both sides make sure that a whole header line matches, not a part of a
    // longer one.
    for (const char* expected : { "\r\nUser-Agent: TestAgent/1.0\r\n", "\r\nAccept: */*\r\n", "\r\nX-Custom: one\r\n", "\r\nX-Other: two\r\n" })
        EXPECT_NE(request.find(expected), std::string::npos) << expected << " in " << request;
    // These names are searched for bare, so one found anywhere in the request fails the test.
    for (const char* absent : { "Accept-Encoding", "Expect", "Content-Type", "Referer" })
        EXPECT_EQ(request.find(absent), std::string::npos) << absent << " in " << request;
}

// One scripted answer and what the client should make of it. The chunk count is a lower bound
// because the number of reads depends on how the bytes happen to arrive.
struct BodyCase {
    const char* name;
    std::vector<ServerStep> steps;
    int status;
    std::string body;
    int min_chunks;
};

// Letters repeat every 23 places, and 8192 leaves a remainder of 4 when divided by 23.
// Neighbouring full reads therefore start at different letters, and swapping two of them would
// show in the comparison.
std::string big_body()
{
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body.push_back(char('a' + i % 23));
    return body;
}

TEST(HttpRequest, BodiesArriveWholeWhateverTheirFraming)
{
    const std::string big = big_body();
    // The body's end is marked by a length, by a zero-sized chunk or by the closing connection. In
    // the chunked case the sizes 4 and 6 and their line breaks must vanish, leaving "Wiki" +
    // "pedia ". The large body goes out as 30000, 40000 and 30000 bytes with pauses between them,
    // so the client has to wait in mid-body.
    const BodyCase cases[] = {
        { "content length", { send_bytes(response("200 OK", "Content-Length: 3\r\n", "abc")) }, 200, "abc", 1 },
        { "chunked", { send_bytes(response("200 OK", "Transfer-Encoding: chunked\r\n", "4\r\nWiki\r\n6\r\npedia \r\n0\r\n\r\n")) }, 200, "Wikipedia ", 1 },
        { "empty", { send_bytes(response("200 OK", "Content-Length: 0\r\n", "")) }, 200, "", 0 },
        { "until close", { send_bytes("HTTP/1.0 200 OK\r\n\r\nall of it") }, 200, "all of it", 1 },
        { "not found", { send_bytes(response("404 Not Found", "Content-Length: 4\r\n", "gone")) }, 404, "gone", 1 },
        { "interim answer hidden", { send_bytes("HTTP/1.1 100 Continue\r\n\r\n" + response("201 Created", "Content-Length: 2\r\n", "ok")) }, 201, "ok", 1 },
        { "large, in pieces", { send_bytes(response("200 OK", "Content-Length: " + std::to_string(big.size()) + "\r\n", big.substr(0, 30000))),
                                 pause_for(50), send_bytes(big.substr(30000, 40000)), pause_for(50), send_bytes(big.substr(70000)) },
          200, big, 13 },
    };
    for (const BodyCase& k : cases) {
        // Capturing k by reference works because the server's destructor joins its thread before
        // the loop moves on to the next case.
        LoopbackServer server([&](const std::string&) { return k.steps; });
        Client c(server.port);
        ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0)) << k.name;
        DWORD status = 0, size = sizeof(status);
        // HTTP_QUERY_FLAG_NUMBER asks for the status as a DWORD instead of text.
        ASSERT_TRUE(HttpQueryInfoW(c.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
        EXPECT_EQ(status, DWORD(k.status)) << k.name;
        // Seven characters stop before the minor version, as one case answers with HTTP/1.0.
        EXPECT_EQ(lines_of(c.raw_headers()).at(0).substr(0, 7), L"HTTP/1.") << k.name;
        std::string body;
        int chunks = 0;
        EXPECT_TRUE(c.read_body(body, &chunks)) << k.name;
        EXPECT_EQ(body, k.body) << k.name;
        EXPECT_GE(chunks, k.min_chunks) << k.name;
    }
}

TEST(HttpRequest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept)
{
    // The responder picks its answer by path. The marker header X-Hop and the body "bye" exist in
    // the redirect alone, so finding either in the result would mean that the first answer leaked
    // through.
    LoopbackServer server([](const std::string& request) {
        if (request.rfind("GET /first", 0) == 0)
            return std::vector<ServerStep> { send_bytes(response("302 Found", "Location: /second\r\nX-Hop: 1\r\nContent-Length: 3\r\n", "bye")) };
        return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 4\r\n", "here")) };
    });
    Client c(server.port, L"GET", L"/first");
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    std::vector<std::wstring> lines = lines_of(c.raw_headers());
    EXPECT_EQ(lines.at(0), L"HTTP/1.1 200 OK");
    EXPECT_EQ(std::find(lines.begin(), lines.end(), L"X-Hop: 1"), lines.end());
    std::string body;
    ASSERT_TRUE(c.read_body(body));
    EXPECT_EQ(body, "here");
    // Counted before the second client adds a request of its own.
    ASSERT_EQ(server.requests().size(), 2u);

    // With automatic redirects off, the 302 itself is the answer that the caller sees.
    Client manual(server.port, L"GET", L"/first", INTERNET_FLAG_NO_AUTO_REDIRECT);
    ASSERT_TRUE(HttpSendRequestW(manual.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(lines_of(manual.raw_headers()).at(0), L"HTTP/1.1 302 Found");
}

TEST(HttpRequest, PostSendsItsBodyAndPathsAreEscaped)
{
    LoopbackServer server([](const std::string&) { return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 0\r\n", "")) }; });
    // A path as InternetCrackUrlW(ICU_DECODE) gives it: decoded.
    Client c(server.port, L"POST", L"/a b/\u00e9t\u00e9?x=1#frag");
    char body[] = "name=value";
    // The length 10 covers "name=value" without its terminator.
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, body, 10));
    std::string body_read;
    EXPECT_TRUE(c.read_body(body_read));
    std::string request = server.requests().at(0);
    EXPECT_EQ(request.rfind("POST /a%20b/%C3%A9t%C3%A9?x=1 HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Length: 10\r\n"), std::string::npos) << request;
    // The server reads on until the announced Content-Length is there, so the body forms the last
    // 10 bytes of the recorded text.
    EXPECT_EQ(request.substr(request.size() - 10), "name=value");
}

TEST(HttpRequest, ACrackedAndDecodedUrlAsksForWhatItNamed)
{
    LoopbackServer server([](const std::string&) { return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 0\r\n", "")) }; });
    // As the HTTP worker prepares its request: canonical form, host and path cracked with
    // ICU_DECODE into buffers of 3 x length + 32, the decoded path opened.
    std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server.port) +
                       L"/Track%20%231 caf\u00e9.mp3?name=a%26b%3Dc%2B&x=caf%E9&z=50%2541#part";
    // Holds the capacity going in and the text length coming out, so the buffers are sized from it
    // before the call changes it.
    DWORD length = DWORD(3 * url.size() + 32);
    std::vector<WCHAR> canonical(length), host(length), path(length);
    ASSERT_TRUE(InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, 0));
    URL_COMPONENTS parts {};
    parts.dwStructSize = sizeof(parts);
    // Host and path are the parts asked for. With no extra-info field set, the query and fragment
    // stay attached to the path.
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = DWORD(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = DWORD(path.size());
    ASSERT_TRUE(InternetCrackUrlW(canonical.data(), length, ICU_DECODE, &parts));
    HINTERNET session = InternetOpenW(L"a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, host.data(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    LPCWSTR accept[] = { L"*/*", nullptr };
    HINTERNET request = HttpOpenRequestW(connection, L"GET", path.data(), L"HTTP/1.1", L"", accept, INTERNET_FLAG_NO_CACHE_WRITE, 0);
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    std::string line = server.requests().at(0).substr(0, server.requests().at(0).find("\r\n"));
    EXPECT_EQ(line, "GET /Track%20%231%20caf%C3%A9.mp3?name=a%26b%3Dc%2B&x=caf%E9&z=50%2541 HTTP/1.1");
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

TEST(HttpRequest, TransportFailuresFailTheSend)
{
    int closed_port = 0;
    {
        // The server lives just long enough to supply a port number. Its destructor closes the
        // listener, so connecting to that port is refused.
        LoopbackServer server([](const std::string&) { return std::vector<ServerStep> {}; });
        closed_port = server.port;
    }
    Client refused(closed_port);
    EXPECT_FALSE(HttpSendRequestW(refused.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    DWORD available = 0;
    // A request whose send failed has no body to wait for, so asking must fail too and not report
    // an empty one.
    EXPECT_FALSE(InternetQueryDataAvailable(refused.request, &available, 0, 0));

    // Here the connection is accepted and the request read before the server closes, so the
    // failure comes while waiting for the answer.
    LoopbackServer silent([](const std::string&) { return std::vector<ServerStep> { send_bytes("") }; });
    Client nothing(silent.port);
    EXPECT_FALSE(HttpSendRequestW(nothing.request, nullptr, 0, nullptr, 0)) << "closed without an answer";
}

TEST(HttpRequest, ABodyCutShortFailsInsteadOfEnding)
{
    LoopbackServer server([](const std::string&) {
        // The text is 40 bytes long, so 60 of the promised 100 are missing when the connection
        // closes.
        return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 100\r\n", "only forty bytes of the hundred promised")) };
    });
    Client c(server.port);
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    std::string body;
    // A true result would make a truncated file look complete. The bytes that did arrive are still
    // handed over.
    EXPECT_FALSE(c.read_body(body));
    EXPECT_EQ(body, "only forty bytes of the hundred promised");
}

TEST(HttpRequest, QueryDataAvailableWaitsForDataInsteadOfAnsweringZero)
{
    LoopbackServer server([](const std::string&) {
        // The headers arrive at once and the body 300 ms later, so the query is made while nothing
        // can be read yet.
        return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 4\r\n", "")), pause_for(300), send_bytes("late") };
    });
    Client c(server.port);
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    DWORD available = 0;
    ASSERT_TRUE(InternetQueryDataAvailable(c.request, &available, 0, 0));
    // Zero would tell a loop like read_body() that the body had ended.
    EXPECT_EQ(available, 4u);
}

TEST(HttpRequest, ClosingTheRequestEndsABlockedWaitOnAnotherThread)
{
    LoopbackServer server([](const std::string&) {
        // The long pause keeps the connection open without data, so neither bytes nor a close from
        // the server can end the wait. The server's destructor cuts the pause short.
        return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 10\r\n", "")), pause_for(20000) };
    });
    Client c(server.port);
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    // The thread gets its own copy of the handle, because c.request is set to null while it may
    // still be running.
    HINTERNET request = c.request;
    auto started = std::chrono::steady_clock::now();
    auto waiter = std::async(std::launch::async, [request] {
        DWORD available = 0;
        BOOL ok = InternetQueryDataAvailable(request, &available, 0, 0);
        // The last error belongs to the thread that made the call, so it has to be fetched here.
        return std::make_pair(ok, GetLastError());
    });
    // Gives the other thread time to enter the blocking call before the handle is closed under it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(InternetCloseHandle(request));
    // Keeps the destructor from closing the handle a second time.
    c.request = nullptr;
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto [ok, error] = waiter.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(HttpRequest, AddingReplacingAndRemovingHeaders)
{
    LoopbackServer server([](const std::string&) { return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 0\r\n", "")) }; });
    Client c(server.port);
    // A length of -1 tells WinInet to measure the null-terminated text itself.
    auto add = [&](const wchar_t* text, DWORD flags) { return HttpAddRequestHeadersW(c.request, text, DWORD(-1), flags); };
    EXPECT_TRUE(add(L"X-A: 1", HTTP_ADDREQ_FLAG_ADD));
    // Names match without regard to case, and the new spelling replaces the old: the wire shows
    // "x-a: 2".
    EXPECT_TRUE(add(L"x-a: 2", HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD));
    EXPECT_TRUE(add(L"X-B: 3\r\nX-C: 4\r\n", HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD));
    // Replacing with an empty value removes the header.
    EXPECT_TRUE(add(L"X-C:", HTTP_ADDREQ_FLAG_REPLACE));
    // REPLACE without ADD needs an existing header, and ADD_IF_NEW on the next line needs there to
    // be none.
    EXPECT_FALSE(add(L"X-Missing: 5", HTTP_ADDREQ_FLAG_REPLACE));
    EXPECT_FALSE(add(L"X-B: 6", HTTP_ADDREQ_FLAG_ADD_IF_NEW));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_ALREADY_EXISTS));
    // Malformed lines are refused: one has no colon, the other a space in its name.
    EXPECT_FALSE(add(L"no colon here", HTTP_ADDREQ_FLAG_ADD));
    EXPECT_FALSE(add(L"Bad Name: x", HTTP_ADDREQ_FLAG_ADD));
    ASSERT_TRUE(HttpSendRequestW(c.request, nullptr, 0, nullptr, 0));
    std::string request = server.requests().at(0);
    EXPECT_NE(request.find("\r\nx-a: 2\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("X-A: 1"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nX-B: 3\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("X-C"), std::string::npos) << request;
    EXPECT_EQ(request.find("X-Missing"), std::string::npos) << request;
}

TEST(HttpRequest, StaleAndWrongHandlesFail)
{
    HINTERNET session = InternetOpenW(L"a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    // The handle is valid but of the wrong kind for this call.
    EXPECT_EQ(HttpOpenRequestW(session, L"GET", L"/", nullptr, nullptr, nullptr, 0, 0), nullptr) << "a session is no connection";
    EXPECT_EQ(InternetConnectW(session, L"bad host/x", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_TRUE(InternetCloseHandle(session));
    // The first close ended the handle, so another close, or any other use of it, must fail.
    EXPECT_FALSE(InternetCloseHandle(session));
    DWORD n = 0;
    EXPECT_FALSE(InternetQueryDataAvailable(session, &n, 0, 0));
}

}

namespace {

// Line breaks inside the agent or referrer must not reach the wire. The last check shows how the
// agent is handled: the break is dropped and the rest joins on, giving "AgentX-Injected: 1" on a
// single line.
TEST(HttpRequest, AgentAndReferrerCannotStartHeaderLinesOfTheirOwn)
{
    LoopbackServer server([](const std::string&) { return std::vector<ServerStep> { send_bytes(response("200 OK", "Content-Length: 0\r\n", "")) }; });
    HINTERNET session = InternetOpenW(L"Agent\r\nX-Injected: 1", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, L"127.0.0.1", INTERNET_PORT(server.port), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, L"GET", L"/", nullptr, L"http://from/\r\nX-Also: 2", nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    std::string text = server.requests().at(0);
    EXPECT_EQ(text.find("\r\nX-Injected"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nX-Also"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nUser-Agent: AgentX-Injected: 1\r\n"), std::string::npos) << text;
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

}
