/*
 * Fronts the transfer object and remembers a failure by dropping it: when preparing it or adding
 * headers fails, impl becomes empty, and send then reports the failure to the listener.
 */
#include "gui/runtime/HTTPRequest.h"

#include "base/Log.h"
#include "gui/runtime/HTTPRequestImpl.h"
#include "gui/runtime/HTTPRequestListener.h"

HTTPRequest::HTTPRequest(const std::wstring& url, const std::wstring& verb, HTTPRequestListener& listener,
                         const std::wstring& user_agent)
    : url(url)
    , listener(listener)
{
    get_log() << L"Request constructed at " << GetTickCount() * 0.001 << L"\n";
    impl = std::make_unique<HTTPRequestImpl>(*this, user_agent);
    if (!impl->prepare(url, verb))
        impl.reset();
}

HTTPRequest::~HTTPRequest() = default;

void HTTPRequest::add_headers(const std::wstring& text)
{
    if (impl && !impl->add_headers(text))
        impl.reset();
}

bool HTTPRequest::send(const ByteBuffer& body)
{
    listener.on_status(*this, 0.0, L"ServerBusy");
    if (!impl) {
        listener.on_status(*this, 1.0, L"ServerSendFailed");
        // Comes last, and no member is used after it, because the listener may delete the request
        // here.
        listener.on_finished(*this);
        return false;
    }
    return impl->send(body);
}
