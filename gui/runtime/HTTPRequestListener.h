#pragma once

#include <string>

class ByteBuffer;
class HTTPRequest;

// What an HTTP request tells its owner, always on the GUI thread. The request must stay alive
// until on_complete or on_finished, after which the listener may delete it.
class HTTPRequestListener {
public:
    // Progress from 0 to 1 and a status text: "ServerBusy", "ServerSendFailed", "ServerSuccess".
    virtual void on_status(HTTPRequest& request, double progress, const std::wstring& status) = 0;
    // The request failed and is over.
    virtual void on_finished(HTTPRequest& request) = 0;
    // The request succeeded; body holds the chunks on_data did not consume.
    virtual void on_complete(HTTPRequest& request, const ByteBuffer& body) = 0;
    // True when the listener consumed the chunk; the request keeps it for on_complete otherwise.
    virtual bool on_data(HTTPRequest& request, const ByteBuffer& chunk);
    // A response header with its name lower-cased, other than a content length or range taken in.
    virtual void on_header(HTTPRequest& request, const std::wstring& name, const std::wstring& value);
    virtual void on_content_length(HTTPRequest& request, int length);
    // True when the listener takes the range as a document of its own, so progress counts the
    // range; false to count progress over the whole resource.
    virtual bool on_content_range(HTTPRequest& request, int first, int last, int total);
    virtual ~HTTPRequestListener() = default;
};
