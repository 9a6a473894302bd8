// HTTP requests against a server on 127.0.0.1, run on the GUI thread's message loop: what the
// listener hears, in what order, and what it is given.
#include "base/ByteBuffer.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/CActiveScheduler.h"
#include "gui/runtime/HTTPRequest.h"
#include "gui/runtime/HTTPRequestListener.h"

#include "host/inet/ConnectionManagerScript.h"
#include "host/testing/LoopbackServer.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using cehost::testing::LoopbackServer;
using cehost::testing::ServerStep;
using cehost::testing::pause_for;
using cehost::testing::send_bytes;

namespace driver = cehost::testing;

// Each line in headers must bring its own line end, because the bare one added after them closes
// the header block. The announced close lets a body without a length end with the connection.
std::string response(const std::string& status, const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string with_length(const std::string& body)
{
    return response("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// The letters step by 7, and every 251 bytes the sequence shifts by one, so lost or swapped pieces
// show up in a comparison. Index 1 gives 'h'. Index 251 gives (1757 + 1) % 26 = 16, a 'q', where
// the plain step would give 'p'.
std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

std::string text_of(const ByteBuffer& buffer)
{
    // The length is passed explicitly, so zero bytes in the buffer do not cut the text short.
    return std::string(reinterpret_cast<const char*>(buffer.data()), size_t(buffer.length()));
}

// Everything the request tells, in order.
class Recorder : public HTTPRequestListener {
public:
    struct Status {
        double progress;
        std::wstring text;
    };

    // The text also goes into calls, which lets a test check the order of statuses against data
    // and the end.
    void on_status(HTTPRequest&, double progress, const std::wstring& status) override
    {
        statuses.push_back({ progress, status });
        calls.push_back(L"status " + status);
    }
    // One of the two ways a request ends, this one without a body. Both set done, which stops the
    // message loop in the tests.
    void on_finished(HTTPRequest&) override
    {
        calls.push_back(L"finished");
        done = true;
    }
    void on_complete(HTTPRequest&, const ByteBuffer& body) override
    {
        calls.push_back(L"complete");
        completed = text_of(body);
        done = true;
    }
    bool on_data(HTTPRequest&, const ByteBuffer& chunk) override
    {
        calls.push_back(L"data");
        // The index is taken before the chunk is stored, so the first chunk asks consume about 0.
        // Without a consume function nothing is consumed.
        const bool consumed = consume && consume(chunks.size());
        chunks.push_back(text_of(chunk));
        if (!consumed)
            kept += text_of(chunk);
        return consumed;
    }
    // Headers, lengths and ranges stay out of calls, so a test can compare calls exactly without
    // listing them.
    void on_header(HTTPRequest&, const std::wstring& name, const std::wstring& value) override
    {
        headers.emplace_back(name, value);
        headers_seen = true;
    }
    void on_content_length(HTTPRequest&, int length) override
    {
        lengths.push_back(length);
        headers_seen = true;
    }
    // The answer decides what progress is measured against: the range alone when true, the whole
    // resource when false.
    bool on_content_range(HTTPRequest&, int first, int last, int total) override
    {
        ranges.push_back({ first, last, total });
        headers_seen = true;
        return range_is_document;
    }

    // Which chunks, by their index among all (the first is the empty one), on_data consumes.
    std::function<bool(size_t)> consume;
    bool range_is_document { false };

    std::vector<std::wstring> calls;
    std::vector<Status> statuses;
    std::vector<std::string> chunks;
    // The chunks that were not consumed, joined in order. This is what the final body has to
    // equal.
    std::string kept;
    std::string completed;
    std::vector<std::pair<std::wstring, std::wstring>> headers;
    std::vector<int> lengths;
    std::vector<std::vector<int>> ranges;
    // Set by whichever header callback comes first, so a test can stop the loop before any data is
    // handled.
    bool headers_seen { false };
    bool done { false };
};

class HTTPRequests : public testing::Test {
protected:
    std::wstring url(const LoopbackServer& server, const char* path = "/file")
    {
        std::wstring text = L"http://127.0.0.1:" + std::to_wstring(server.port);
        // The path is widened character by character, which is right for ASCII only. It must start
        // with a slash, as none is put after the port.
        text += std::wstring(path, path + strlen(path));
        return text;
    }

    // Runs the message loop until the request is over.
    void run_until_done()
    {
        MSG msg;
        // Checking done first matters: once the end has been heard no further message may come,
        // and GetMessageW would block. Its result is 0 for WM_QUIT and -1 for an error, and both
        // end the loop too.
        while (!listener.done && GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }

    // Sends a GET to a server that answers with `steps` and waits for the end.
    void fetch(std::vector<ServerStep> steps)
    {
        LoopbackServer server(std::move(steps));
        // The request is declared after the server and so is destroyed before it.
        HTTPRequest request(url(server), L"GET", listener, L"Meloran test");
        // A failure here returns from fetch alone. The calling test goes on and meets its own
        // expectations with whatever the listener heard.
        ASSERT_TRUE(request.send(ByteBuffer()));
        run_until_done();
    }

    // The progress values reported while data arrived, in order.
    std::vector<double> progress() const
    {
        std::vector<double> values;
        // Index 0 is skipped because it is the status reported at the start, before any data. It
        // has the same text and would otherwise count as a progress step.
        for (size_t i = 1; i < listener.statuses.size(); ++i)
            if (listener.statuses[i].text == L"ServerBusy")
                values.push_back(listener.statuses[i].progress);
        return values;
    }

    Application application { nullptr };
    Recorder listener;
};

TEST_F(HTTPRequests, ABodyWithItsLengthArrivesWholeWithProgressToTheEnd)
{
    const std::string body = pattern(5000);
    fetch({ send_bytes(with_length(body)) });
    EXPECT_EQ(listener.completed, body);
    EXPECT_EQ(listener.lengths, std::vector<int> { 5000 });
    // At least two chunks: the empty one that follows the headers and one or more with data.
    ASSERT_GE(listener.chunks.size(), 2u);
    EXPECT_EQ(listener.chunks[0], "") << "the first chunk after the headers is empty";
    ASSERT_GE(listener.statuses.size(), 3u);
    EXPECT_EQ(listener.statuses.front().progress, 0.0);
    EXPECT_EQ(listener.statuses.front().text, L"ServerBusy");
    EXPECT_EQ(listener.statuses.back().progress, 1.0);
    EXPECT_EQ(listener.statuses.back().text, L"ServerSuccess");
    const std::vector<double> steps = progress();
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 1.0);
    EXPECT_EQ(listener.calls.back(), L"complete");
}

// However the body is framed, it arrives whole, in chunks of at most 8192 bytes.
TEST_F(HTTPRequests, BodiesArriveWholeWhateverTheirFraming)
{
    const std::string big = pattern(20000);
    std::string chunked = response("200 OK", "Transfer-Encoding: chunked\r\n", "");
    // Each part is its size in hexadecimal, a line end, the bytes and another line end. The 20000
    // bytes make six parts of 3000 (bb8) and a last one of 2000 (7d0).
    for (size_t at = 0; at < big.size(); at += 3000) {
        const std::string part = big.substr(at, 3000);
        char size[16];
        snprintf(size, sizeof size, "%zx\r\n", part.size());
        chunked += size + part + "\r\n";
    }
    // A part of size zero marks the end of a chunked body.
    chunked += "0\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<ServerStep> steps;
        std::string body;
    };
    // The stepped case cuts the whole response, headers included, after 4000 bytes, so the body is
    // interrupted in the middle. The case without a length has only the closing connection to mark
    // its end.
    const std::vector<Case> cases = {
        { "over 8192 bytes", { send_bytes(with_length(big)) }, big },
        { "in steps", { send_bytes(with_length(big).substr(0, 4000)), pause_for(50), send_bytes(with_length(big).substr(4000)) }, big },
        { "chunked", { send_bytes(chunked) }, big },
        { "until the connection closes", { send_bytes(response("200 OK", "", big)) }, big },
        { "empty", { send_bytes(with_length("")) }, "" },
    };
    for (const Case& c : cases) {
        // A fresh recorder is needed for each case: with done still true from the last one, the
        // loop would return before the new request had finished.
        listener = Recorder();
        fetch(c.steps);
        EXPECT_EQ(listener.calls.back(), L"complete") << c.name;
        EXPECT_EQ(listener.completed, c.body) << c.name;
        for (const std::string& chunk : listener.chunks)
            EXPECT_LE(chunk.size(), 8192u) << c.name;
    }
}

// The body handed over at the end is exactly the chunks on_data left, in order.
TEST_F(HTTPRequests, TheBodyHoldsExactlyTheChunksNotConsumed)
{
    const std::string body = pattern(30000);
    struct Case {
        const char* name;
        std::function<bool(size_t)> consume;
    };
    // The indexes count the empty chunk as 0. "Every other" therefore consumes chunks 1, 3 and so
    // on, and "the first data" consumes only the first chunk that holds bytes. With "all" the
    // final body must be empty.
    for (const Case& c : { Case { "none", [](size_t) { return false; } }, Case { "all", [](size_t) { return true; } },
                           Case { "every other", [](size_t i) { return i % 2 == 1; } },
                           Case { "the first data", [](size_t i) { return i == 1; } } }) {
        listener = Recorder();
        listener.consume = c.consume;
        fetch({ send_bytes(with_length(body).substr(0, 9000)), pause_for(30), send_bytes(with_length(body).substr(9000)) });
        // 30000 bytes do not fit into one chunk of 8192, so besides the empty chunk there must be
        // several with data. Otherwise the patterns would hardly differ.
        ASSERT_GE(listener.chunks.size(), 3u) << c.name;
        EXPECT_EQ(listener.completed.size(), listener.kept.size()) << c.name;
        EXPECT_EQ(listener.completed, listener.kept) << c.name;
    }
}

// A range the listener takes as a document of its own counts progress over the range; otherwise
// progress counts the whole resource from the range's first byte. Either way the body is the range.
TEST_F(HTTPRequests, ARangeCountsProgressOverTheRangeOrTheResource)
{
    const std::string range = pattern(100);
    // Both ends of a Content-Range are inclusive, so 100-199 is 100 bytes, in agreement with the
    // length given.
    const std::string answer = response("206 Partial Content",
                                        "Content-Range: bytes 100-199/1000\r\nContent-Length: 100\r\n", range);
    for (const bool document : { false, true }) {
        listener = Recorder();
        listener.range_is_document = document;
        fetch({ send_bytes(answer) });
        EXPECT_EQ(listener.completed, range) << document;
        EXPECT_EQ(listener.ranges, (std::vector<std::vector<int>> { { 100, 199, 1000 } }));
        EXPECT_TRUE(listener.lengths.empty()) << "a length after a range is a header like any other";
        // The name is expected in lower case, although the server sent it capitalised.
        EXPECT_NE(std::find(listener.headers.begin(), listener.headers.end(),
                            std::pair<std::wstring, std::wstring> { L"content-length", L"100" }),
                  listener.headers.end());
        const std::vector<double> steps = progress();
        ASSERT_FALSE(steps.empty());
        // Over the range, progress runs from 0/100 to 100/100. Over the resource it starts at
        // 100/1000 = 0.1, since the bytes before the range count as done, and ends at 200/1000 =
        // 0.2.
        EXPECT_DOUBLE_EQ(steps.front(), document ? 0.0 : 0.1) << "the empty first chunk";
        EXPECT_DOUBLE_EQ(steps.back(), document ? 1.0 : 0.2);
    }
}

TEST_F(HTTPRequests, HeadersThatDoNotParseGoToTheListenerAsThemselves)
{
    // Three kinds of header in one answer: a range whose last byte lies before its first, a line
    // with no space after the colon, and an ordinary one.
    fetch({ send_bytes(response("200 OK", "Content-Range: bytes 199-100/1000\r\nX-Odd:skipped\r\nX-Fine: yes\r\n",
                                "body")) });
    EXPECT_EQ(listener.completed, "body");
    EXPECT_TRUE(listener.ranges.empty());
    using Header = std::pair<std::wstring, std::wstring>;
    // The reversed range is not reported as a range, but its text still reaches the listener like
    // any other header.
    for (const Header& header : { Header { L"content-range", L"bytes 199-100/1000" }, Header { L"x-fine", L"yes" } })
        EXPECT_NE(std::find(listener.headers.begin(), listener.headers.end(), header), listener.headers.end())
            << header.first;
    // The line without a space after its colon is left out altogether.
    for (const Header& header : listener.headers)
        EXPECT_NE(header.first, L"x-odd");
    // Neither a length nor a usable range is known here, and progress must still be a fraction of
    // the whole.
    for (const Recorder::Status& status : listener.statuses)
        EXPECT_TRUE(status.progress >= 0.0 && status.progress <= 1.0);
}

// A length the body outgrows still reports progress within 0 to 1.
TEST_F(HTTPRequests, ProgressStaysWithinTheWhole)
{
    // The range promises 10 bytes and 5000 follow, so a plain division would give 500 at the end.
    fetch({ send_bytes(response("200 OK", "Content-Range: bytes 0-9/10\r\n", pattern(5000))) });
    // The excess is not cut off: limiting the progress must not limit the body.
    EXPECT_EQ(listener.completed.size(), 5000u);
    for (const Recorder::Status& status : listener.statuses)
        EXPECT_TRUE(status.progress >= 0.0 && status.progress <= 1.0) << status.progress;
}

TEST_F(HTTPRequests, FailuresEndWithFinishedAndNoBody)
{
    struct Case {
        const char* name;
        std::vector<ServerStep> steps;
        const wchar_t* last_status;
    };
    // An answer with an error code did arrive, so its last status stays ServerBusy, while a broken
    // transfer ends with ServerSendFailed. In "cut short" the headers take 59 of the 120 bytes, so
    // 61 of the promised 100 body bytes come through, and even those must not be delivered as a
    // body.
    const std::vector<Case> cases = {
        { "not found", { send_bytes(response("404 Not Found", "Content-Length: 4\r\n", "gone")) }, L"ServerBusy" },
        { "server error", { send_bytes(response("500 Oops", "", "")) }, L"ServerBusy" },
        { "cut short", { send_bytes(with_length(pattern(100)).substr(0, 120)) },
          L"ServerSendFailed" },
        { "closed at once", {}, L"ServerSendFailed" },
    };
    for (const Case& c : cases) {
        listener = Recorder();
        fetch(c.steps);
        EXPECT_EQ(listener.calls.back(), L"finished") << c.name;
        EXPECT_TRUE(listener.completed.empty()) << c.name;
        ASSERT_FALSE(listener.statuses.empty()) << c.name;
        // Progress goes to 1.0 on failure too, so a full bar alone does not mean success.
        EXPECT_EQ(listener.statuses.back().progress, 1.0) << c.name;
        EXPECT_EQ(listener.statuses.back().text, c.last_status) << c.name;
    }
}

TEST_F(HTTPRequests, ANameThatCannotBeReachedFailsTheSend)
{
    int port = 0;
    {
        // The server lives just long enough to yield a port number. After this block nothing is
        // expected to listen there, so connecting must fail.
        LoopbackServer gone(std::vector<ServerStep> {});
        port = gone.port;
    }
    HTTPRequest request(L"http://127.0.0.1:" + std::to_wstring(port) + L"/", L"GET", listener, L"Meloran test");
    // The send itself still succeeds, because the failed connection is reported later, through the
    // message loop.
    ASSERT_TRUE(request.send(ByteBuffer()));
    run_until_done();
    EXPECT_EQ(listener.calls, (std::vector<std::wstring> { L"status ServerBusy", L"status ServerSendFailed", L"finished" }));
}

TEST_F(HTTPRequests, ARequestThatCouldNotBePreparedFailsWhenSent)
{
    HTTPRequest request(L"not a url", L"GET", listener, L"Meloran test");
    // Here, unlike with an unreachable server, send returns false and the listener has heard
    // everything, end included, without the message loop running.
    EXPECT_FALSE(request.send(ByteBuffer()));
    EXPECT_EQ(listener.calls, (std::vector<std::wstring> { L"status ServerBusy", L"status ServerSendFailed", L"finished" }));
}

TEST_F(HTTPRequests, TheBodyAndHeadersGoOut)
{
    LoopbackServer server({ send_bytes(with_length("ok")) });
    HTTPRequest request(url(server, "/post?x=1"), L"POST", listener, L"Meloran test");
    // Several headers go in one string, separated by line ends and with none after the last.
    request.add_headers(L"X-Asked: yes\r\nContent-Type: text/plain");
    const std::string sent = "name=value";
    ASSERT_TRUE(request.send(ByteBuffer(int(sent.size()), sent.data())));
    run_until_done();
    EXPECT_EQ(listener.completed, "ok");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& asked = requests[0];
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // request begins.
    EXPECT_EQ(asked.rfind("POST /post?x=1 HTTP/1.1\r\n", 0), 0u) << asked;
    EXPECT_NE(asked.find("X-Asked: yes\r\n"), std::string::npos) << asked;
    // The test never set this header, so the request must add it by itself.
    EXPECT_NE(asked.find("Accept: */*\r\n"), std::string::npos) << asked;
    // The body has to be the last thing sent, byte for byte, with nothing after it.
    EXPECT_EQ(asked.substr(asked.size() - sent.size()), sent);
}

// Deleting a request while its worker is blocked in the network: the delete stops it, and the
// listener hears nothing more. The server stalls far beyond the test's time limit, so a delete that
// waited for the network would fail the test.
TEST_F(HTTPRequests, DeletingTheRequestWhileTheTransferHangsStopsIt)
{
    const std::string answer = with_length(pattern(1000));
    // Leaving out the last 900 bytes sends the headers and exactly 100 of the 1000 body bytes
    // before the stall.
    LoopbackServer server({ send_bytes(answer.substr(0, answer.size() - 900)), pause_for(600000) });
    auto request = std::make_unique<HTTPRequest>(url(server), L"GET", listener, L"Meloran test");
    ASSERT_TRUE(request->send(ByteBuffer()));
    MSG msg;
    // The empty first chunk leaves kept empty, so the loop goes on until real bytes have arrived
    // and the worker is left with nothing more to read.
    while (listener.kept.empty() && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    ASSERT_EQ(listener.kept.size(), 100u);
    const size_t heard = listener.calls.size();
    request.reset();
    // Messages still queued from before the delete are handled now. If one of them reached the
    // listener, the count below would differ.
    EXPECT_TRUE(driver::run_until_idle());
    EXPECT_EQ(listener.calls.size(), heard);
    // A deleted request does not count as ended: the listener gets neither finished nor complete.
    EXPECT_FALSE(listener.done);
}

// Deleting a request whose next step waits to be handled: the step is dropped unheard and the
// worker ends.
TEST_F(HTTPRequests, DeletingTheRequestWithAStepPendingDropsIt)
{
    LoopbackServer server({ send_bytes(with_length("abc")) });
    auto request = std::make_unique<HTTPRequest>(url(server), L"GET", listener, L"Meloran test");
    ASSERT_TRUE(request->send(ByteBuffer()));
    MSG msg;
    // The loop stops at the first header callback, so the step after it stays unhandled.
    while (!listener.headers_seen && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    // Right after the headers, the worker hands over the empty first chunk.
    HWND scheduler = driver::find_window(L"CActiveTavioClass_");
    // PM_NOREMOVE only looks, so the step is still queued when the request is deleted. WaitMessage
    // sleeps until something new arrives, which includes a message posted just after the look.
    while (!PeekMessageW(&msg, scheduler, WM_ACTIVE_READY, WM_ACTIVE_READY, PM_NOREMOVE))
        WaitMessage();
    // The count is taken with the step known to be waiting, so any growth after the delete would
    // come from that step.
    const size_t heard = listener.calls.size();
    request.reset();
    EXPECT_TRUE(driver::run_until_idle());
    EXPECT_EQ(listener.calls.size(), heard);
}

// The phone's Connection Manager brings the connection up first; a status from which no
// connection comes fails the request, the waiting ones do not.
TEST_F(HTTPRequests, TheConnectionManagerIsAskedFirst)
{
    LoopbackServer server({ send_bytes(with_length("net")) });
    struct Case {
        const char* name;
        cehost::ConnectionManagerScript script;
        bool succeeds;
        int polls;
    };
    // A script holds the result of asking for the connection, then the statuses its polls return
    // in turn. "After waiting" passes three waiting statuses and connects at the fourth poll,
    // "disconnected" gives up at the second, and a refused connection is not polled at all.
    const std::vector<Case> cases = {
        { "connected", { S_OK, { 0x10 } }, true, 1 },
        { "after waiting", { S_OK, { 0x40, 0x25, 0x26, 0x10 } }, true, 4 },
        { "disconnected", { S_OK, { 0x40, 0x20 } }, false, 2 },
        { "connection failed", { S_OK, { 0x21 } }, false, 1 },
        { "no path", { S_OK, { 0x24 } }, false, 1 },
        { "authentication failed", { S_OK, { 0x2B } }, false, 1 },
        { "not established", { E_FAIL, { 0x10 } }, false, 0 },
    };
    for (const Case& c : cases) {
        listener = Recorder();
        cehost::set_connection_manager_script(c.script);
        // The poll counter runs on across the cases, so only the difference belongs to this one.
        const int polls_before = cehost::connection_status_polls();
        {
            // The inner block destroys the request before the open connections are counted.
            // Checked inside it, the count would not show that the request releases its
            // connection.
            HTTPRequest request(url(server), L"GET", listener, L"Meloran test");
            ASSERT_TRUE(request.send(ByteBuffer()));
            run_until_done();
            EXPECT_EQ(cehost::connection_status_polls() - polls_before, c.polls) << c.name;
        }
        EXPECT_EQ(cehost::open_connections(), 0) << c.name << ": the connection is released with the request";
        if (c.succeeds) {
            EXPECT_EQ(listener.completed, "net") << c.name;
        } else {
            // There is no data entry between the statuses: a connection that never comes up must
            // end the request before any answer is read.
            EXPECT_EQ(listener.calls, (std::vector<std::wstring> { L"status ServerBusy", L"status ServerSendFailed", L"finished" }))
                << c.name;
        }
    }
}

TEST_F(HTTPRequests, DeletingTheRequestWhileTheConnectionIsAwaitedStopsIt)
{
    // The only status is a waiting one, so the request keeps polling and never gets as far as the
    // server.
    cehost::set_connection_manager_script({ S_OK, { 0x40 } });
    LoopbackServer server({ send_bytes(with_length("x")) });
    auto request = std::make_unique<HTTPRequest>(url(server), L"GET", listener, L"Meloran test");
    ASSERT_TRUE(request->send(ByteBuffer()));
    // No messages are dispatched here, so the polls must come from another thread. Waiting for the
    // second one makes sure that the request is already in its polling loop when it is deleted.
    while (cehost::connection_status_polls() < 2)
        std::this_thread::yield();
    request.reset();
    EXPECT_TRUE(driver::run_until_idle());
    // Only the status from the start was heard. Stopping the wait must not be reported as a
    // failure.
    EXPECT_EQ(listener.calls, std::vector<std::wstring> { L"status ServerBusy" });
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(cehost::open_connections(), 0);
}

TEST(HTTPRequestsWithoutConnectionManager, ADeviceWithoutItSendsDirectly)
{
    // The switch is set before the Application is made. In the fixture above that would be too
    // late, as its Application member exists before a test's body runs.
    cehost::set_connection_manager_installed(false);
    Application application(nullptr);
    Recorder listener;
    LoopbackServer server({ send_bytes(with_length("direct")) });
    HTTPRequest request(L"http://127.0.0.1:" + std::to_wstring(server.port) + L"/", L"GET", listener, L"Meloran test");
    ASSERT_TRUE(request.send(ByteBuffer()));
    MSG msg;
    while (!listener.done && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    EXPECT_EQ(listener.completed, "direct");
    // No polls at all: the transfer succeeded without asking for a connection first.
    EXPECT_EQ(cehost::connection_status_polls(), 0);
}

}
