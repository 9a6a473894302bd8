/*
 * Carries one HTTP transfer through WinInet on a worker thread and reports it to the listener on
 * the GUI thread. send activates the object and starts run, which connects, sends, then reads
 * headers and body; hand_over fills the step fields, notifies the scheduler and blocks on
 * step_handled. RunL handles the step, and go_on reactivates the object before it releases the
 * worker. A failed or succeeded step is the last one and is not waited for. To stop, the flag is
 * set first, then the worker is freed by closing the request handle or setting the event.
 */
#include "gui/runtime/HTTPRequestImpl.h"

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/CActiveScheduler.h"
#include "gui/runtime/HTTPRequest.h"
#include "gui/runtime/HTTPRequestListener.h"
#include "gui/runtime/HttpHeaders.h"

#include <connmgr.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int request_priority = 2;
constexpr DWORD largest_chunk = 8192;
constexpr DWORD poll_interval_ms = 100;
// Given to ConnMgrReleaseConnection as the time to keep the connection cached for a later request.
constexpr LONG keep_connection_s = 10;
// IID_DestNetInternet: the Internet as the destination network.
constexpr GUID internet_destination { 0x436EF144, 0xB4FB, 0x4863, { 0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72 } };

double seconds()
{
    // The tick count wraps after about 49.7 days; here the value goes only into log lines.
    return GetTickCount() * 0.001;
}

}

// The phone's Connection Manager, looked up by name; absent on most devices.
struct ConnectionManager {
    ConnectionManager()
        : library(L"cellcore.dll")
    {
        get_log() << L"Examining cellcore.dll\n";
        establish = find<CONNMGRESTABLISHCONNECTION>(L"ConnMgrEstablishConnection");
        status = find<CONNMGRCONNECTIONSTATUS>(L"ConnMgrConnectionStatus");
        release = find<CONNMGRRELEASECONNECTION>(L"ConnMgrReleaseConnection");
    }

    // One missing entry point rules out all three, since a connection that is established must
    // also be polled and released.
    bool available() const { return establish && status && release; }

    template <typename Function>
    Function find(const wchar_t* name)
    {
        FARPROC proc = library.handle() ? GetProcAddressW(library.handle(), name) : nullptr;
        if (proc)
            get_log() << name << L" found\n";
        // The entry point is called through the type it was exported with.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
    }

    DynamicLibrary library;
    CONNMGRESTABLISHCONNECTION establish { nullptr };
    CONNMGRCONNECTIONSTATUS status { nullptr };
    CONNMGRRELEASECONNECTION release { nullptr };
};

namespace {

std::unique_ptr<ConnectionManager> bind_connection_manager()
{
    return std::make_unique<ConnectionManager>();
}

// The statuses from which no connection comes; the two waiting ones among them still may.
bool connection_failed(DWORD status)
{
    // Relies on the numeric order of the CONNMGR_STATUS codes. Codes outside the range, such as
    // CONNMGR_STATUS_UNKNOWN, count as not failed, so connect goes on polling.
    return status >= CONNMGR_STATUS_DISCONNECTED && status <= CONNMGR_STATUS_AUTHENTICATIONFAILED
        && status != CONNMGR_STATUS_WAITINGFORPATH && status != CONNMGR_STATUS_WAITINGFORPHONE;
}

CActiveScheduler& scheduler()
{
    return Application::instance()->get_scheduler();
}

}

HTTPRequestImpl::HTTPRequestImpl(HTTPRequest& owner, const std::wstring& user_agent)
    : CActive(request_priority)
    , owner(owner)
    , session(InternetOpenW(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0))
{
}

bool HTTPRequestImpl::prepare(const std::wstring& url, const std::wstring& verb)
{
    // The constructor cannot report a failed InternetOpenW, so it is noticed here. Handles opened
    // before a later failure stay in their members for the destructor to close.
    if (!session)
        return false;
    // Leaves room for each character to become a three-character escape such as %20: a URL of 40
    // characters gets 152. Host and path are parts of the URL, so the same size serves them.
    const DWORD size = static_cast<DWORD>(3 * url.size() + 32);
    std::vector<WCHAR> canonical(size), host(size), path(size);
    DWORD canonical_length = size;
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &canonical_length, 0))
        return false;
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = size;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = size;
    if (!InternetCrackUrlW(canonical.data(), canonical_length, ICU_DECODE, &parts))
        return false;
    connection = InternetConnectW(session, host.data(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection)
        return false;
    LPCWSTR accept_types[] = { L"*/*", nullptr };
    request = HttpOpenRequestW(connection, verb.c_str(), path.data(), L"HTTP/1.1", L"", accept_types,
                               INTERNET_FLAG_NO_CACHE_WRITE, 0);
    return request.load() != nullptr;
}

bool HTTPRequestImpl::add_headers(const std::wstring& text)
{
    return HttpAddRequestHeadersW(request.load(), text.c_str(), static_cast<DWORD>(text.size()),
                                  HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD)
        != FALSE;
}

bool HTTPRequestImpl::send(const ByteBuffer& request_body)
{
    // Kept in a member because the worker reads it after send has returned.
    body = request_body;
    get_log() << L"Request sent at " << seconds() << L"\n";
    // Must come before start: the worker may notify the scheduler at once, and the object has to
    // be active by then.
    set_active();
    if (start())
        return true;
    // No worker will ever answer: the active object is completed and taken back here.
    scheduler().notify(*this);
    cancel();
    HTTPRequestListener& listener = owner.get_listener();
    listener.on_status(owner, 1.0, L"ServerSendFailed");
    listener.on_finished(owner);
    return false;
}

HTTPRequestImpl::~HTTPRequestImpl()
{
    get_log() << L"~HTTPRequestImpl() id=" << CActive::id() << L"\n";
    get_log().flush();
    // Done here and not left to a base destructor, because DoCancel and the members it uses exist
    // only while this part of the object does. An answer still due from the worker is taken
    // without RunL, so the listener is not called.
    cancel();
    get_log() << L"Request id=" << CActive::id() << L" termination at " << seconds() << L"\n";
    get_log().flush();
    // The worker may still be parked in hand_over. The flag must be set before the event, or the
    // worker would wake and carry on with the next step; join then ensures that it no longer uses
    // the handles and fields released below.
    request_stop();
    step_handled.set();
    join();
    get_log() << L"Wait id=" << CActive::id() << L" finished at " << seconds() << L"\n";
    // Children are closed before their parents. The exchange yields null if DoCancel has already
    // closed the request, so it is not closed twice.
    for (HINTERNET handle : { request.exchange(nullptr), connection, session })
        if (handle)
            InternetCloseHandle(handle);
    if (connection_manager_connection) {
        const auto manager = bind_connection_manager();
        if (manager->available() && manager->release(connection_manager_connection, keep_connection_s) < 0)
            get_log() << L"ConnMgrReleaseConnection failed\n";
    }
}

void HTTPRequestImpl::DoCancel()
{
    get_log() << L"DoCancel id=" << CActive::id() << L" at " << seconds() << L"\n";
    // Set before the handle is closed, because the polling loop in connect has no WinInet call to
    // interrupt and watches only this flag.
    request_stop();
    // Closing the request ends a WinInet call the worker is blocked in; the worker sees the stop and
    // answers with a failed step, which ends the cancel's wait.
    if (HINTERNET handle = request.exchange(nullptr))
        InternetCloseHandle(handle);
}

void HTTPRequestImpl::run()
{
    get_log() << L"HTTPRequestImpl::run() id=" << CActive::id() << L" 1\n";
    // Where the Connection Manager is not available, the connect step is skipped and the request
    // is sent directly.
    const auto manager = bind_connection_manager();
    if (manager->available() && !connect(*manager))
        return;
    get_log() << L"Request id=" << CActive::id() << L" connected at " << seconds() << L"\n";
    if (!HttpSendRequestW(request.load(), nullptr, 0, const_cast<BYTE*>(body.data()), static_cast<DWORD>(body.length()))) {
        hand_over(failed, L"ServerSendFailed");
        return;
    }
    get_log() << L"Request id=" << CActive::id() << L" sent at " << seconds() << L"\n";
    if (!read_headers())
        return;
    // An empty chunk goes first, so the listener gets on_data without bytes and, if a length is
    // known, a progress figure before any of the body is read.
    chunk = ByteBuffer();
    if (!hand_over(chunk_ready, L"ServerBusy")) {
        end_on_stop(2);
        return;
    }
    transfer_body();
}

bool HTTPRequestImpl::connect(ConnectionManager& manager)
{
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_WAP | CONNMGR_FLAG_PROXY_SOCKS4 | CONNMGR_FLAG_PROXY_SOCKS5;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = internet_destination;
    // Returns before the connection is up, hence the polling below. The handle stays in the
    // member, and the destructor releases it.
    if (manager.establish(&info, &connection_manager_connection) < 0) {
        get_log() << L"ConnMgrEstablishConnection failed\n";
        hand_over(failed, L"ServerSendFailed");
        return false;
    }
    // There is no time limit: the loop ends on a connection, a failed status or a stop, which is
    // noticed after at most about one poll interval.
    for (;;) {
        DWORD status = 0;
        manager.status(connection_manager_connection, &status);
        if (status == CONNMGR_STATUS_CONNECTED)
            return true;
        if (connection_failed(status)) {
            if (status == CONNMGR_STATUS_DISCONNECTED)
                get_log() << L"status == CONNMGR_STATUS_DISCONNECTED at " << seconds() << L"\n";
            else
                get_log() << L"status == " << static_cast<unsigned>(status) << L" at " << seconds() << L"\n";
            hand_over(failed, L"ServerSendFailed");
            return false;
        }
        if (stop_requested()) {
            end_on_stop(4);
            return false;
        }
        Sleep(poll_interval_ms);
    }
}

bool HTTPRequestImpl::read_headers()
{
    const HINTERNET handle = request.load();
    // The first call only asks for the size, and fails for want of a buffer by design.
    DWORD bytes = 0;
    HttpQueryInfoW(handle, HTTP_QUERY_RAW_HEADERS, nullptr, &bytes, nullptr);
    // WinInet counts bytes and the vector counts characters: 400 bytes make 200 two-byte WCHARs.
    // If no size was reported, the vector stays empty and the step fails below.
    raw_headers.assign(bytes / sizeof(WCHAR), L'\0');
    DWORD filled = static_cast<DWORD>(raw_headers.size() * sizeof(WCHAR));
    if (raw_headers.empty() || !HttpQueryInfoW(handle, HTTP_QUERY_RAW_HEADERS, raw_headers.data(), &filled, nullptr)) {
        hand_over(failed, L"ServerSendFailed");
        return false;
    }
    // The second call reports the length without the terminator, so it can be less than the
    // buffer; the min keeps the parser inside the buffer in any case.
    raw_headers_length = std::min<size_t>(filled / sizeof(WCHAR), raw_headers.size());
    if (!hand_over(headers_ready, L"ServerBusy")) {
        end_on_stop(1);
        return false;
    }
    return true;
}

void HTTPRequestImpl::transfer_body()
{
    for (;;) {
        DWORD available = 0;
        // Loaded afresh on each pass, because DoCancel may have swapped it for null. WinInet then
        // refuses the call, and the failed step is the answer that cancel waits for.
        const HINTERNET handle = request.load();
        if (!InternetQueryDataAvailable(handle, &available, 0, 0)) {
            get_log() << L"Request id=" << CActive::id() << L" Failed 1 at " << seconds() << L"\n";
            hand_over(failed, L"ServerSendFailed");
            return;
        }
        // With 20000 bytes available the buffer is 8192, and the rest is left for later passes. At
        // the end of the body available is 0, so the read yields 0 bytes and the transfer
        // succeeds.
        chunk = ByteBuffer(static_cast<int>(std::min(available, largest_chunk)));
        DWORD read = 0;
        if (!InternetReadFile(handle, chunk.writable_data(), static_cast<DWORD>(chunk.length()), &read)) {
            get_log() << L"Request id=" << CActive::id() << L" Failed 2 at " << seconds() << L"\n";
            hand_over(failed, L"ServerSendFailed");
            return;
        }
        if (read == 0) {
            get_log() << L"Request id=" << CActive::id() << L" Success at " << seconds() << L"\n";
            hand_over(succeeded, L"ServerSuccess");
            return;
        }
        get_log() << L"Request id=" << CActive::id() << L" data {" << static_cast<unsigned>(read) << L"}available at "
                  << seconds() << L"\n";
        // A read may deliver less than was asked for; only the bytes that arrived are passed on.
        chunk = ByteBuffer(chunk, 0, static_cast<int>(read));
        if (!hand_over(chunk_ready, L"ServerBusy")) {
            end_on_stop(2);
            return;
        }
    }
}

bool HTTPRequestImpl::hand_over(Kind step, std::wstring text)
{
    // The fields must be complete before notify, since the GUI thread may run RunL at once. Until
    // step_handled is set they belong to that thread.
    kind = step;
    status_text = std::move(text);
    scheduler().notify(*this);
    // The finishing methods never set step_handled, so waiting after a last step would hold the
    // worker until the destructor.
    if (step == failed || step == succeeded)
        return false;
    step_handled.wait();
    // The event is set by go_on and by the destructor alike; the stop flag tells whether to
    // continue.
    return !stop_requested();
}

void HTTPRequestImpl::end_on_stop(int place)
{
    get_log() << L"HTTPRequestImpl::run() place " << place << L" id=" << CActive::id() << L"\n";
    if (place == 2)
        get_log() << L"Request id=" << CActive::id() << L" Break at " << seconds() << L"\n";
    // Still active: a cancel stopped the transfer after the GUI thread let the worker go on, and it
    // waits for this answer. Inactive: the request is being deleted and waits for nothing.
    if (is_active())
        hand_over(failed, status_text);
}

void HTTPRequestImpl::RunL()
{
    get_log() << L"HTTPRequestImpl::RunL() id=" << CActive::id() << L" message=" << static_cast<int>(kind) << L"\n";
    switch (kind) {
    case chunk_ready:
        chunk_arrived();
        break;
    case headers_ready:
        if (parse_raw_headers())
            go_on();
        else
            finish_failed();
        break;
    case failed:
        finish_failed();
        break;
    case succeeded:
        finish_succeeded();
        break;
    }
}

void HTTPRequestImpl::go_on()
{
    // The order matters: once the event is set the worker may notify again, and the object must
    // already be active.
    set_active();
    step_handled.set();
}

void HTTPRequestImpl::chunk_arrived()
{
    HTTPRequestListener& listener = owner.get_listener();
    // True from on_data means the listener has consumed the chunk; otherwise it is kept for
    // finish_succeeded. This object is used after the call, so the listener must not delete the
    // request from on_data or on_status here.
    if (!listener.on_data(owner, chunk))
        kept_chunks.push_back(chunk);
    received_total += chunk.length();
    // Without a known length no progress is reported. 5000 of 20000 bytes give 0.25, and the clamp
    // holds the figure at 1.0 if more arrives than was announced.
    if (content_length != 0)
        listener.on_status(owner, std::clamp(static_cast<double>(received_total) / content_length, 0.0, 1.0), status_text);
    go_on();
}

void HTTPRequestImpl::finish_failed()
{
    HTTPRequestListener& listener = owner.get_listener();
    listener.on_status(owner, 1.0, status_text);
    // The listener may delete the request here.
    listener.on_finished(owner);
}

void HTTPRequestImpl::finish_succeeded()
{
    HTTPRequestListener& listener = owner.get_listener();
    listener.on_status(owner, 1.0, L"ServerSuccess");
    // Exactly the kept chunks, however many were consumed and wherever a range began.
    ByteBuffer joined;
    if (kept_chunks.size() == 1) {
        joined = kept_chunks.front();
    } else if (!kept_chunks.empty()) {
        // Kept chunks of 8192 and 3616 bytes become one buffer of 11808, in order of arrival. If
        // none were kept, the listener gets an empty buffer.
        int size = 0;
        for (const ByteBuffer& kept : kept_chunks)
            size += kept.length();
        joined = ByteBuffer(size);
        int at = 0;
        for (const ByteBuffer& kept : kept_chunks)
            at += joined.copy_from(at, kept);
    }
    kept_chunks.clear();
    // The listener may delete the request here.
    listener.on_complete(owner, joined);
}

bool HTTPRequestImpl::parse_raw_headers()
{
    return read_raw_headers(raw_headers.data(), raw_headers_length,
                            [this](const std::wstring& name, const std::wstring& value) { on_header_line(name, value); });
}

void HTTPRequestImpl::on_header_line(const std::wstring& name, const std::wstring& value)
{
    get_log() << L"HTTP Header " << name << L": " << value << L"\n";
    HTTPRequestListener& listener = owner.get_listener();
    int length = 0;
    // Once a content range has been seen, it alone sets the progress total, and a later
    // content-length goes to on_header like other lines. A value that does not parse goes there
    // too.
    if (name == L"content-length" && !content_range_seen && parse_content_length(value, length)) {
        content_length = length;
        listener.on_content_length(owner, length);
        return;
    }
    int first = 0, last = 0, total = 0;
    if (name == L"content-range" && parse_content_range(value, first, last, total)) {
        content_range_seen = true;
        // The answer chooses what progress measures. For bytes 100 to 299 of 1000, true counts the
        // range alone, from 0 of 200; false counts the whole resource, from 100 of 1000.
        if (listener.on_content_range(owner, first, last, total)) {
            received_total = 0;
            content_length = last - first + 1;
        } else {
            received_total = first;
            content_length = total;
        }
        return;
    }
    listener.on_header(owner, name, value);
}
