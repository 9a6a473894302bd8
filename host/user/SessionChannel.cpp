/*
 * Lets processes ask each other about their windows over Unix sockets, one request and at most one
 * reply per connection. On the asking side a method takes the process ID from the window handle,
 * connects, writes the request and parses the reply. On the serving side start() runs an accept
 * loop that gives each connection to a thread, where serve() parses the request and either reads
 * the window manager under its lock or queues a message for the window's own thread. Socket names
 * carry the process ID, so finding peers is a matter of listing the folder.
 */
#include "host/user/SessionChannel.h"

#include "host/kernel/DevicePaths.h"
#include "host/kernel/HostClock.h"
#include "host/user/HostMessages.h"
#include "host/user/SessionProtocol.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowProcedures.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace cehost::user {

namespace {

// Longest a request may take to arrive once a connection is made.
constexpr int request_timeout_ms = 2000;

// The bits of a window handle from 20 upwards are the ID of the process that owns it: 0x4D200010
// >> 20 is 0x4D2, process 1234. Routing a request needs no lookup because of this.
uint32_t process_of(HWND hwnd)
{
    return uint32_t(reinterpret_cast<uintptr_t>(hwnd) >> 20);
}

// Creates the folder on first use, for its owner only; one that exists already is fine. An empty
// string means there is no place for sockets, and callers must check for it.
std::string folder()
{
    const std::string& state = host_state_folder();
    if (state.empty())
        return {};
    std::string path = state + "/windows";
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return path;
}

// Process 1234 gets "1234.sock" in the folder; peers() relies on exactly this form.
std::string socket_path(uint32_t pid)
{
    std::string base = folder();
    return base.empty() ? std::string() : base + "/" + std::to_string(pid) + ".sock";
}

// Refuses an empty path and one that leaves no room for the terminating null: with a sun_path of
// 108 bytes, 107 characters fit and 108 do not.
bool make_address(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The socket's own timeout bounds each read; the deadline bounds them all, so a peer that trickles
// its bytes cannot hold the connection (and with it every other process's requests) for hours.
SessionReader from_socket(int fd, int total_ms)
{
    // Fixed when the reader is made, so all the fields read through it share one time budget.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(total_ms);
    return SessionReader([fd, deadline](void* out, size_t n) {
        auto* p = static_cast<char*>(out);
        while (n) {
            // Rounded up, so that a remainder of 0.4 ms still polls for 1 ms instead of counting
            // as expired.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready { fd, POLLIN, 0 };
            int polled = left.count() > 0 ? poll(&ready, 1, int(left.count())) : 0;
            // A signal is no timeout: the loop goes round and works out the time left anew.
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                return false;
            // A stream may hand over fewer bytes than asked for, hence the loop; 0 means the peer
            // closed before the field was complete.
            ssize_t got = ::read(fd, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    });
}

// Repeats because send may take only part of the bytes. MSG_NOSIGNAL turns a peer that has already
// closed into an error return; without it SIGPIPE would by default end the process.
bool write_all(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t put = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        at += size_t(put);
    }
    return true;
}

void set_timeout(int fd, int ms)
{
    // Splits into seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval tv { ms / 1000, (ms % 1000) * 1000 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

// A connection to another process's channel; -1 when it is not there (its socket is then removed).
int connect_to(uint32_t pid, int timeout_ms)
{
    // A process does not talk to itself through its socket.
    if (pid == uint32_t(getpid()))
        return -1;
    std::string path = socket_path(pid);
    sockaddr_un address;
    if (!make_address(path, address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Set before connecting, as the send timeout also bounds a connect that waits for room in the
    // listener's queue.
    set_timeout(fd, timeout_ms);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Only a refusal shows that nobody listens behind the file any more. After any other
        // error, such as a timeout, the socket stays, since its process may just be busy.
        if (errno == ECONNREFUSED)
            unlink(path.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

// The number must be followed by exactly ".sock": "1234.sock" gives 1234, while "1234.sock.new", a
// socket not yet ready, is passed over. Entries such as "." parse as 0 and drop out too.
std::vector<uint32_t> peers()
{
    std::vector<uint32_t> out;
    std::string base = folder();
    DIR* dir = base.empty() ? nullptr : opendir(base.c_str());
    if (!dir)
        return out;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        if (end && std::strcmp(end, ".sock") == 0 && pid && pid != unsigned(getpid()))
            out.push_back(uint32_t(pid));
    }
    closedir(dir);
    return out;
}

// The caller holds the manager's lock. The order of the fields is the one parse_window_description
// reads, and a window that is not live is answered with the single byte 0.
void describe(SessionWriter& out, WindowManager& manager, HWND hwnd)
{
    Window* window = manager.find_live(hwnd);
    out.u8(window ? 1 : 0);
    if (!window)
        return;
    out.text(window->window_class->name);
    out.text(window->text);
    // The owner is given for popup windows only; for others the field is still written, as 0, so
    // that the layout stays the same.
    out.u64(reinterpret_cast<uint64_t>((window->style & WS_POPUP) ? window->owner : nullptr));
}

// Hands a message to the window's thread as sent from elsewhere; waits for the reply when asked.
bool deliver(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::shared_ptr<void> payload, int wait_ms,
             LRESULT& result)
{
    auto& manager = wm();
    std::unique_lock held(manager.lock);
    Window* window = manager.find_live(hwnd);
    MessageQueue* queue = window ? manager.queue_of(window->thread) : nullptr;
    if (!queue)
        return false;
    // Kept by value because the window may be destroyed during the wait below, after which its
    // pointer must not be used.
    DWORD window_thread = window->thread;
    // Shared between the queue and this function, so it outlives whichever lets go of it first.
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wparam = wparam;
    sent->lparam = lparam;
    // The message owns what lparam points to, so the data stays valid for the receiver even if the
    // sender stops waiting.
    sent->payload = std::move(payload);
    queue->incoming.push_back(sent);
    queue->wake();
    // Without a wait, true means only that the message was queued, and result is left alone.
    if (wait_ms <= 0)
        return true;
    // A window destroyed or a thread ended meanwhile marks the message done at once.
    bool replied = wait_for_clock(held, sent->replied, clock_ms() + uint64_t(wait_ms), [&] { return sent->done; });
    if (!replied) {
        // The sender has given up: a hand-over it no longer waits for is not made later.
        if (MessageQueue* still = manager.queue_of(window_thread))
            std::erase(still->incoming, sent);
        return false;
    }
    // Done is not the same as handled: a dropped message counts as not delivered.
    if (sent->dropped)
        return false;
    result = sent->result;
    return true;
}

// Each connection is served on its own thread, so a hand-over that waits for a busy window does not
// hold up the requests of other processes (a start that looks for a running instance); a bound
// keeps a flood of connections from making threads without end.
constexpr int max_serving = 16;
// Raised by the accept loop before it starts a thread and lowered by that thread once its
// connection is closed.
std::atomic<int> serving { 0 };

// data.lpData points into bytes, so the two live and die together; the object must not be copied
// or moved once the pointer is set.
struct CopyPayload {
    COPYDATASTRUCT data {};
    std::string bytes;
};

// Handles one request and leaves closing fd to the caller.
void serve(int fd)
{
    set_timeout(fd, request_timeout_ms);
    ucred peer {};
    socklen_t length = sizeof(peer);
    // The kernel supplies the peer's user ID, so the peer cannot make it up; a connection from
    // another user ends without a reply.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid())
        return;
    SessionReader in = from_socket(fd, request_timeout_ms);
    SessionRequest request;
    if (!parse_session_request(in, request)) {
        // A known request cut short, or with a payload over the cap, is answered "not there".
        if (request.kind != SessionRequestKind::none)
            write_all(fd, std::string(1, '\0'));
        return;
    }
    SessionWriter out;
    auto& manager = wm();
    auto window = reinterpret_cast<HWND>(request.window);
    using enum SessionRequestKind;
    switch (request.kind) {
    // The reply is built under the lock but sent after the switch, so a slow peer does not keep
    // the lock held. The count goes first, then the handles in z-order.
    case list_windows: {
        std::lock_guard guard(manager.lock);
        out.u32(uint32_t(manager.z_order.size()));
        for (HWND hwnd : manager.z_order)
            out.u64(reinterpret_cast<uint64_t>(hwnd));
        break;
    }
    case describe_window: {
        std::lock_guard guard(manager.lock);
        describe(out, manager, window);
        break;
    }
    // Answers 1 as soon as the message is queued, without waiting for the window to come forward.
    case foreground: {
        LRESULT ignored = 0;
        out.u8(deliver(window, WM_HOST_FOREGROUND, 0, 0, nullptr, 0, ignored) ? 1 : 0);
        break;
    }
    case deactivate: {
        // Read in a scope of its own, because deliver() takes the manager's lock itself.
        HWND active {};
        {
            std::lock_guard guard(manager.lock);
            active = manager.active;
        }
        LRESULT ignored = 0;
        if (active)
            deliver(active, WM_HOST_DEACTIVATE, 0, 0, nullptr, 0, ignored);
        out.u8(1);
        break;
    }
    case copy_data: {
        auto payload = std::make_shared<CopyPayload>();
        payload->bytes = std::move(request.payload);
        payload->data.dwData = ULONG_PTR(request.data_tag);
        payload->data.cbData = DWORD(payload->bytes.size());
        // Taken only after the bytes were moved to their final place; an empty payload gives a
        // null pointer with a count of 0.
        payload->data.lpData = payload->bytes.empty() ? nullptr : payload->bytes.data();
        LRESULT result = 0;
        auto lparam = reinterpret_cast<LPARAM>(&payload->data);
        bool replied = deliver(window, WM_COPYDATA, WPARAM(request.sender), lparam, payload,
                               SessionChannel::reply_timeout_ms, result);
        // The result follows even after a failure, so this reply is 1 + 8 bytes in both cases and
        // the sender can read it whole before judging it.
        out.u8(replied ? 1 : 0);
        out.u64(uint64_t(result));
        break;
    }
    case none:
        return;
    }
    write_all(fd, out.bytes);
}

// Covers an ordinary exit. The socket of a process that ended otherwise stays until a peer's
// connect_to() is refused and removes it.
void remove_socket()
{
    std::string path = socket_path(uint32_t(getpid()));
    if (!path.empty())
        unlink(path.c_str());
}

// Leaves fd either open with the request fully sent, for the caller to read from and close, or at
// -1.
void ask(uint32_t pid, const SessionWriter& request, int timeout_ms, int& fd)
{
    fd = connect_to(pid, timeout_ms);
    if (fd >= 0 && !write_all(fd, request.bytes)) {
        close(fd);
        fd = -1;
    }
}

}

SessionChannel& SessionChannel::instance()
{
    static auto* channel = new SessionChannel;
    return *channel;
}

// May be called for every window; only the first call does anything, and a failed attempt is not
// repeated.
void SessionChannel::start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string path = socket_path(uint32_t(getpid()));
        // Bound under a name no peer looks at and renamed once it listens: a peer that found the
        // socket bound but not yet listening would take it for a dead one and remove it.
        std::string unready = path + ".new";
        sockaddr_un address;
        if (!make_address(unready, address))
            return;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        // A file left by an earlier process with the same ID would make bind fail.
        unlink(unready.c_str());
        // Makes the socket file accessible to its owner only. The mask belongs to the whole
        // process, so it is put back right after bind.
        mode_t old = umask(0077);
        bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        umask(old);
        // Listening comes before renaming, and the rename also replaces an old socket under the
        // final name.
        if (!bound || listen(fd, 8) != 0 || rename(unready.c_str(), path.c_str()) != 0) {
            unlink(unready.c_str());
            close(fd);
            return;
        }
        std::atexit(remove_socket);
        std::thread([fd] {
            for (;;) {
                int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) {
                    // An interrupted wait or a client that left before it was accepted says
                    // nothing about the listening socket, so the loop goes on.
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    return;
                }
                // fetch_add returns the count before this connection: at 15 it becomes the
                // sixteenth and is served, at 16 it is closed and the count taken back.
                if (serving.fetch_add(1) >= max_serving) {
                    --serving;
                    close(client);
                    continue;
                }
                std::thread([client] {
                    serve(client);
                    close(client);
                    --serving;
                }).detach();
            }
        }).detach();
    });
}

// Asks the peers one after another and skips those that cannot be reached, so the handles come
// grouped by process.
std::vector<HWND> SessionChannel::other_windows()
{
    std::vector<HWND> out;
    for (uint32_t pid : peers()) {
        SessionWriter request;
        request.u8(uint8_t(SessionRequestKind::list_windows));
        int fd = -1;
        ask(pid, request, request_timeout_ms, fd);
        if (fd < 0)
            continue;
        SessionReader in = from_socket(fd, request_timeout_ms);
        for (uint64_t listed : parse_window_list(in)) {
            auto hwnd = reinterpret_cast<HWND>(listed);
            // A peer may speak only for its own windows; any other handle would send later
            // requests to a different process.
            if (process_of(hwnd) == pid)
                out.push_back(hwnd);
        }
        close(fd);
    }
    return out;
}

// Every failure on the way yields a description with exists false, so an unreachable process looks
// the same as a window that is gone.
RemoteWindow SessionChannel::window_info(HWND hwnd)
{
    RemoteWindow info;
    if (!hwnd)
        return info;
    SessionWriter request;
    request.u8(uint8_t(SessionRequestKind::describe_window));
    request.u64(reinterpret_cast<uint64_t>(hwnd));
    int fd = -1;
    ask(process_of(hwnd), request, request_timeout_ms, fd);
    if (fd < 0)
        return info;
    SessionReader in = from_socket(fd, request_timeout_ms);
    info = parse_window_description(in);
    close(fd);
    return info;
}

bool SessionChannel::bring_to_foreground(HWND hwnd)
{
    SessionWriter request;
    request.u8(uint8_t(SessionRequestKind::foreground));
    request.u64(reinterpret_cast<uint64_t>(hwnd));
    int fd = -1;
    ask(process_of(hwnd), request, request_timeout_ms, fd);
    if (fd < 0)
        return false;
    SessionReader in = from_socket(fd, request_timeout_ms);
    bool ok = in.u8() == 1 && in.ok();
    close(fd);
    return ok;
}

bool SessionChannel::send_copy_data(HWND hwnd, HWND sender, const COPYDATASTRUCT& data, LRESULT& result)
{
    // The same cap as the receiver applies, checked here so that an oversized payload fails at
    // once with a clear error.
    if (data.cbData > max_copy_bytes || (data.cbData && !data.lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    SessionWriter request;
    request.u8(uint8_t(SessionRequestKind::copy_data));
    request.u64(reinterpret_cast<uint64_t>(hwnd));
    request.u64(reinterpret_cast<uint64_t>(sender));
    request.u64(uint64_t(data.dwData));
    request.u32(data.cbData);
    request.bytes.append(static_cast<const char*>(data.lpData ? data.lpData : ""), data.cbData);
    int fd = -1;
    // 30000 + 2000 = 32000 ms: the receiver may use up its whole wait for the window and still get
    // its answer back in time.
    ask(process_of(hwnd), request, reply_timeout_ms + request_timeout_ms, fd);
    if (fd < 0)
        return false;
    SessionReader in = from_socket(fd, reply_timeout_ms + request_timeout_ms);
    bool delivered = in.u8() == 1;
    LRESULT reply = LRESULT(in.u64());
    close(fd);
    // A reply cut short and an answer of "not delivered" are reported alike, and result stays
    // untouched.
    if (!in.ok() || !delivered) {
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    result = reply;
    return true;
}

// Closes each connection without reading the reply; the request already sent can still be read by
// the peer.
void SessionChannel::announce_foreground(HWND)
{
    // Told, not asked: a busy peer must not hold up this process's activation.
    for (uint32_t pid : peers()) {
        SessionWriter request;
        request.u8(uint8_t(SessionRequestKind::deactivate));
        int fd = -1;
        ask(pid, request, request_timeout_ms, fd);
        if (fd >= 0)
            close(fd);
    }
}

// WM_COPYDATA is the one message that crosses, with wparam as the sending window. The return value
// 0 may be a failure or the receiver's own answer.
LRESULT send_to_other_process(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (message != WM_COPYDATA || !lparam ||
        !SessionChannel::instance().send_copy_data(hwnd, reinterpret_cast<HWND>(wparam),
                                                   *reinterpret_cast<const COPYDATASTRUCT*>(lparam), result)) {
        // After a failed WM_COPYDATA the error is left as it stands, so the one set by
        // send_copy_data is not overwritten.
        if (message != WM_COPYDATA)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return result;
}

}
