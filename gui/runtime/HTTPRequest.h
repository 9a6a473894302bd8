#pragma once

#include <memory>
#include <string>

class ByteBuffer;
class HTTPRequestImpl;
class HTTPRequestListener;

// One HTTP/1.1 request, sent from a worker thread that reports each step to the listener on the
// GUI thread. A request whose preparation failed reports the failure when it is sent. Deleting the
// request stops its transfer. GUI thread only; sent at most once.
class HTTPRequest {
public:
    HTTPRequest(const std::wstring& url, const std::wstring& verb, HTTPRequestListener& listener,
                const std::wstring& user_agent);
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;
    virtual ~HTTPRequest();

    // CRLF-separated "Name: value" lines, replacing or adding; a failure makes the request unusable.
    void add_headers(const std::wstring& text);
    // False when the request failed at once (the listener has been told); true when it is on its way.
    bool send(const ByteBuffer& body);

    const std::wstring& get_url() const { return url; }
    HTTPRequestListener& get_listener() { return listener; }

private:
    std::unique_ptr<HTTPRequestImpl> impl;
    std::wstring url;
    HTTPRequestListener& listener;
};
