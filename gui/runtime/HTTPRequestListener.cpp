/*
 * Default answers for the optional notifications: a chunk stays unconsumed and a range untaken, so
 * a listener overrides only what it needs.
 */
#include "gui/runtime/HTTPRequestListener.h"

bool HTTPRequestListener::on_data(HTTPRequest&, const ByteBuffer&)
{
    return false;
}

void HTTPRequestListener::on_header(HTTPRequest&, const std::wstring&, const std::wstring&)
{
}

void HTTPRequestListener::on_content_length(HTTPRequest&, int)
{
}

bool HTTPRequestListener::on_content_range(HTTPRequest&, int, int, int)
{
    return false;
}
