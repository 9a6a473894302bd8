#pragma once

#include "base/ByteBuffer.h"
#include "base/Event.h"
#include "base/Thread.h"
#include "gui/runtime/CActive.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <string>
#include <vector>

class HTTPRequest;
struct ConnectionManager;

// The transfer of an HTTPRequest: a worker thread that does the blocking work and hands each step
// to the GUI thread through the scheduler, then waits until RunL has handled it, so exactly one of
// the two threads touches the step's fields at a time.
class HTTPRequestImpl : public Thread, public CActive {
public:
    HTTPRequestImpl(HTTPRequest& owner, const std::wstring& user_agent);
    // Stops the worker and waits for it; the listener hears nothing more.
    ~HTTPRequestImpl() override;

    // Opens the connection and the request for url; false when any step fails.
    bool prepare(const std::wstring& url, const std::wstring& verb);
    bool add_headers(const std::wstring& text);
    // Starts the worker; false, with the listener told, when it cannot start.
    bool send(const ByteBuffer& body);

    void RunL() override;
    // Stops the worker and ends its blocking call; the worker answers with one failed step.
    void DoCancel() override;

protected:
    void run() override;

private:
    // The kinds of step handed from the worker to the GUI thread.
    enum Kind { chunk_ready = 0, headers_ready = 1, failed = 2, succeeded = 3 };

    // Worker side. A chunk or the headers are handed over and waited for: false when the wait
    // ended with a stop. A failure or success ends the worker.
    bool hand_over(Kind step, std::wstring text);
    // A stop seen while the GUI thread waits for a step is answered with a failure; a stop after
    // the GUI thread let go of the transfer ends the worker silently.
    void end_on_stop(int place);
    // Brings the phone's connection up; false when it failed or the worker was stopped.
    bool connect(ConnectionManager& manager);
    bool read_headers();
    void transfer_body();

    // GUI side.
    bool parse_raw_headers();
    void on_header_line(const std::wstring& name, const std::wstring& value);
    void finish_failed();
    void finish_succeeded();
    void chunk_arrived();
    void go_on();

    HTTPRequest& owner;
    HINTERNET session { nullptr };
    HINTERNET connection { nullptr };
    // Closed by DoCancel while the worker may be blocked in it.
    std::atomic<HINTERNET> request { nullptr };
    HANDLE connection_manager_connection { nullptr };
    Event step_handled;
    ByteBuffer body;

    // The step being handed over; written by the worker, read by RunL.
    Kind kind { failed };
    std::wstring status_text;
    ByteBuffer chunk;
    std::vector<WCHAR> raw_headers;
    size_t raw_headers_length { 0 };

    // GUI thread only.
    std::vector<ByteBuffer> kept_chunks;
    int content_length { 0 };
    // Bytes of the body received, from the range's first byte when progress counts the resource.
    long long received_total { 0 };
    bool content_range_seen { false };
};
