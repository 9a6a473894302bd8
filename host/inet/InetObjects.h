#pragma once
// The objects behind HINTERNET handles: a session, a connection to one server, and a request,
// whose transfer runs on libcurl's multi interface inside the calls that wait for it.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cehost {

class InetObject {
public:
    virtual ~InetObject() = default;
};

class InetSession : public InetObject {
public:
    std::string agent;
};

class InetConnection : public InetObject {
public:
    std::shared_ptr<InetSession> session;
    std::string host;
    int port { 0 };
};

class HttpTransfer;

class InetRequest : public InetObject {
public:
    InetRequest();
    ~InetRequest() override;

    // Adds "Name: value" lines (CRLF-separated) by the HTTP_ADDREQ_FLAG_ rules.
    bool add_headers(std::string_view lines, DWORD modifiers, DWORD& error);
    // Sends the request and waits until the final response's headers have arrived.
    bool send(std::string_view extra_headers, const void* body, size_t body_size, DWORD& error);
    // Waits until body bytes are buffered or the body has ended; 0 only at the end.
    bool wait_for_data(size_t& available, DWORD& error);
    size_t read(void* buffer, size_t size);
    // Ends the waits of other threads; the transfer stops.
    void cancel();

    std::shared_ptr<InetConnection> connection;
    std::string verb { "GET" };
    std::string target { "/" };
    bool http10 { false };
    bool secure { false };
    bool follow_redirects { true };
    std::string referrer;
    std::vector<std::string> headers;
    // The final response: its status line first, then its header lines.
    std::vector<std::string> response;
    int status { 0 };

private:
    std::unique_ptr<HttpTransfer> transfer;
    // Guards `transfer` against a cancel from another thread while a send replaces it.
    std::mutex transfer_lock;
    std::atomic<bool> cancelled { false };
};

}
