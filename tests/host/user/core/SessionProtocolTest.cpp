// The bytes another process sends over the session channel: counts over their limits are refused
// before anything is allocated, and what this process writes stays within what a reader accepts.
#include "host/kernel/DevicePaths.h"
#include "host/testing/ChildProcess.h"
#include "host/user/SessionProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace cehost::user;
namespace driver = cehost::testing;

// Hand-made byte strings are run through the session parsers in memory, then a raw socket talks to
// this process's own channel, and last a child process looks for a window of this one. The
// in-memory tests build their input with SessionWriter, often with a count that disagrees with the
// bytes behind it, and check that the limits hold on both the writing and the reading side. The
// reader is given a pointer into the string, so each caller keeps that string in a named object
// while it reads.
SessionReader over(const std::string& bytes)
{
    return SessionReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Builds a copy_data request whose length field and payload are set separately, so a test can make
// the two disagree. The payload is appended raw after the count: copy_data_request(4, 3) promises
// four bytes and ends after three.
std::string copy_data_request(uint32_t claimed, size_t present)
{
    SessionWriter out;
    out.u8(uint8_t(SessionRequestKind::copy_data));
    out.u64(0x12345000000);
    out.u64(0x12346000000);
    out.u64(7);
    out.u32(claimed);
    out.bytes.append(present, 'x');
    return out.bytes;
}

TEST(SessionProtocol, RequestsCutShortOrOverTheCapAreRefused)
{
    constexpr uint32_t cap = SessionChannel::max_copy_bytes;
    // `kind` is what the request holds after parsing, also when parsing fails: a known kind is
    // kept although the rest is refused, and an unknown one leaves none.
    struct Case {
        const char* name;
        std::string bytes;
        bool parsed;
        SessionRequestKind kind;
    } cases[] = {
        { "nothing", "", false, SessionRequestKind::none },
        { "unknown kind", "\x09", false, SessionRequestKind::none },
        { "window cut short", std::string("\x02\x00\x50\x12", 4), false, SessionRequestKind::describe_window },
        { "payload cut short", copy_data_request(4, 3), false, SessionRequestKind::copy_data },
        { "payload of 4 GiB", copy_data_request(0xFFFFFFFF, 0), false, SessionRequestKind::copy_data },
        { "payload one over the cap", copy_data_request(cap + 1, cap + 1), false, SessionRequestKind::copy_data },
        { "payload at the cap", copy_data_request(cap, cap), true, SessionRequestKind::copy_data },
        { "empty payload", copy_data_request(0, 0), true, SessionRequestKind::copy_data },
    };
    for (const Case& c : cases) {
        SessionReader in = over(c.bytes);
        SessionRequest request;
        EXPECT_EQ(parse_session_request(in, request), c.parsed) << c.name;
        EXPECT_EQ(request.kind, c.kind) << c.name;
        EXPECT_LE(request.payload.size(), cap) << c.name;
    }
}

TEST(SessionProtocol, RepliesAreReadWithinTheirLimits)
{
    // The count claims 4294967295 handles while only two follow, so the bytes present have to end
    // the list.
    SessionWriter claims_many;
    claims_many.u32(0xFFFFFFFF);
    claims_many.u64(0x12345000000);
    claims_many.u64(0x12345100000);
    SessionReader few = over(claims_many.bytes);
    EXPECT_EQ(parse_window_list(few).size(), 2u) << "the windows that arrived whole are kept";

    // All the handles are really there, ten more than allowed, so it is the limit that stops the
    // list and not a lack of bytes.
    SessionWriter too_many;
    too_many.u32(session_max_windows + 10);
    for (uint32_t i = 0; i < session_max_windows + 10; ++i)
        too_many.u64(0x12345000000 + i);
    SessionReader many = over(too_many.bytes);
    EXPECT_EQ(parse_window_list(many).size(), session_max_windows);

    // The text is complete at two bytes for each unit, which leaves its count, one over the limit,
    // as the reason for refusal.
    SessionWriter long_class;
    long_class.u8(1);
    long_class.u32(session_max_text_units + 1);
    long_class.bytes.append(2 * (session_max_text_units + 1), 'a');
    SessionReader described = over(long_class.bytes);
    EXPECT_FALSE(parse_window_description(described).exists);
}

TEST(SessionProtocol, ALongTitleIsCutToWhatAReaderAccepts)
{
    SessionWriter out;
    out.u8(1);
    out.text(L"Cls");
    // The writer has to shorten the count together with the text. If they differed, the owner that
    // follows would be read from the wrong place, which the last expectation would show.
    out.text(std::wstring(session_max_text_units + 904, L'\x20AC'));
    out.u64(0x12345000000);
    SessionReader in = over(out.bytes);
    RemoteWindow info = parse_window_description(in);
    ASSERT_TRUE(info.exists) << "a long title made the window vanish for other processes";
    EXPECT_EQ(info.class_name, L"Cls");
    EXPECT_EQ(info.title, std::wstring(session_max_text_units, L'\x20AC'));
    EXPECT_EQ(info.owner, reinterpret_cast<HWND>(0x12345000000));
}

HWND make_window(const wchar_t* class_name, const wchar_t* title)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    return CreateWindowExW(0, class_name, title, WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                           nullptr);
}

// A peer that sends each byte well within the per-read timeout but never finishes its request
// would hold the channel, whose requests are served one at a time, for as long as it liked.
TEST(SessionChannelServer, APeerThatTricklesItsRequestIsCutOff)
{
    ASSERT_NE(make_window(L"SessionTrickle", L"Trickle"), nullptr);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = cehost::host_state_folder() + "/windows/" + std::to_string(getpid()) + ".sock";
    // The comparison is strict because the copy below takes the terminating zero as well.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The head promises 1000 bytes of payload and brings none, so the server has to keep waiting
    // for more.
    std::string head = copy_data_request(1000, 0);
    ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));

    auto start = std::chrono::steady_clock::now();
    std::string reply;
    // One byte goes out about every 200 ms, roughly 30 in six seconds, so the request cannot
    // complete. The bound also makes a server that never hangs up fail the time check instead of
    // hanging the test.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(6)) {
        pollfd ready { fd, POLLIN, 0 };
        if (poll(&ready, 1, 200) > 0) {
            char buffer[16];
            ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got > 0)
                reply.append(buffer, size_t(got));
            break;
        }
        // MSG_NOSIGNAL turns a send to a closed socket into an error, where SIGPIPE would end the
        // test process.
        if (send(fd, "x", 1, MSG_NOSIGNAL) != 1)
            break;
    }
    auto waited = std::chrono::steady_clock::now() - start;
    close(fd);
    EXPECT_EQ(reply, std::string(1, '\0')) << "the request is refused";
    EXPECT_LT(waited, std::chrono::seconds(4));
}

constexpr const wchar_t* long_title_class = L"SessionLongTitle";

TEST(SessionCrossProcess, AWindowWithALongTitleIsSeenByAnotherProcess)
{
    std::wstring title(5000, L'T');
    ASSERT_NE(make_window(long_title_class, title.c_str()), nullptr);
    EXPECT_EQ(driver::run_test_in_new_process("SessionCrossProcessChild.SeesTheLongTitle"), 0);
}

TEST(SessionCrossProcessChild, SeesTheLongTitle)
{
    // The window is opened by the parent test, so an ordinary run of this test has nothing of its
    // own to look for.
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    HWND found {};
    // The lambda captures nothing so that it can convert to a plain callback, and the result
    // travels through the LPARAM. Returning FALSE at the first match ends the enumeration.
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            WCHAR name[39];
            int n = GetClassNameW(hwnd, name, 39);
            if (std::wstring(name, size_t(n)) != long_title_class)
                return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(IsWindow(found));
    // The parent's title has 5000 characters, but this process sees it cut to the limit.
    EXPECT_EQ(GetWindowTextLengthW(found), int(session_max_text_units));
}

}
