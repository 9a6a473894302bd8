/*
 * Turns a request object into an HTTP exchange and hands out its answer. send() merges the stored
 * and extra headers, creates a new HttpTransfer, sets its options and drives it until the final
 * headers are in. wait_for_data() then drives the same transfer until body bytes are buffered, and
 * read() takes them out. There is no background work: the transfer advances inside these waits.
 * cancel() may come from another thread; it sets a flag the waits check and wakes the transfer.
 */
#include "host/inet/HttpTransfer.h"
#include "host/inet/InetObjects.h"

#include <wininet.h>

#include <algorithm>

namespace cehost {

namespace {

constexpr long connect_timeout_seconds = 30;
// A transfer that receives nothing for this long fails as timed out.
constexpr long receive_timeout_seconds = 30;

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string_view name_of(std::string_view line)
{
    // A line without a colon is returned whole.
    return line.substr(0, line.find(':'));
}

bool is_token_char(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// "Name: value" with a token for its name; the value keeps no line breaks (the lines were split).
bool parse_header(std::string_view line, std::string& name, std::string& value)
{
    // "X-Id:  7 " gives the name "X-Id" and the value "7". "X Id: 7" is refused because a space is
    // no token character, and so is a line that starts with its colon.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    name = std::string(line.substr(0, colon));
    if (!std::all_of(name.begin(), name.end(), is_token_char))
        return false;
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    value = std::string(rest);
    return true;
}

DWORD error_of(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    // Reached when a transfer ended without an error yet brought no final header block.
    case CURLE_OK: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

bool has_header(const std::vector<std::string>& lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return same_name(name_of(l), name); });
}

}

InetRequest::InetRequest() = default;
InetRequest::~InetRequest() = default;

bool InetRequest::add_headers(std::string_view text, DWORD modifiers, DWORD& error)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line, so CRLF yields an empty line between the two, which is
        // skipped: in "A: 1\r\nB: 2" the breaks at 4 and 5 leave two lines.
        size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty())
            lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Lines take effect one at a time, so when one fails, those before it stay applied.
    for (const std::string& line : lines) {
        std::string name, value;
        if (!parse_header(line, name, value)) {
            error = ERROR_HTTP_INVALID_HEADER;
            return false;
        }
        // Finds the first header of that name, ignoring ASCII case; a replace leaves later
        // duplicates alone.
        auto existing = std::find_if(headers.begin(), headers.end(), [&](const std::string& h) { return same_name(name_of(h), name); });
        std::string header = name + ": " + value;
        // Replace is tested first and so wins over add-if-new when both flags are given. Together
        // with the add flag, it appends a header that is missing instead of failing.
        if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
            if (existing != headers.end()) {
                // An empty value removes the header.
                if (value.empty())
                    headers.erase(existing);
                else
                    *existing = header;
            } else if (modifiers & HTTP_ADDREQ_FLAG_ADD) {
                if (!value.empty())
                    headers.push_back(header);
            } else {
                error = ERROR_HTTP_HEADER_NOT_FOUND;
                return false;
            }
        } else if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
            if (existing != headers.end()) {
                error = ERROR_HTTP_HEADER_ALREADY_EXISTS;
                return false;
            }
            headers.push_back(header);
        } else {
            // A plain add keeps an existing header of the same name and appends a second line.
            headers.push_back(header);
        }
    }
    return true;
}

bool InetRequest::send(std::string_view extra_headers, const void* body, size_t body_size, DWORD& error)
{
    // Works on a copy, so the extra headers of this send do not stay with the request. The
    // temporary request below serves just to check and split them by the same rules.
    std::vector<std::string> lines = headers;
    if (!extra_headers.empty()) {
        InetRequest extra;
        if (!extra.add_headers(extra_headers, HTTP_ADDREQ_FLAG_ADD, error))
            return false;
        lines.insert(lines.end(), extra.headers.begin(), extra.headers.end());
    }
    // libcurl's own defaults that the device's client does not send.
    for (const char* name : { "Expect", "Accept", "Content-Type" })
        if (!has_header(lines, name))
            lines.push_back(std::string(name) + ":");

    {
        // Covers just the replacement, which also destroys the previous transfer, so that cancel()
        // cannot wake one that is going away. Holding it through the wait would block cancel()
        // until the wait was over.
        std::lock_guard guard(transfer_lock);
        transfer = std::make_unique<HttpTransfer>();
    }
    // Cleared early so that a failed send does not leave the previous answer to be queried.
    response.clear();
    status = 0;
    if (!transfer->ok()) {
        error = ERROR_INTERNET_INTERNAL_ERROR;
        return false;
    }
    CURL* e = transfer->handle();
    std::string host = connection->host;
    // An IPv6 address needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]".
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    // Port 0 becomes 443 for a secure request and 80 otherwise.
    int port = connection->port ? connection->port : secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    std::string url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + target;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    // The asterisk matches every host, so proxies named in the environment are not used.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds);
    // Less than 1 byte per second over 30 seconds ends the transfer as timed out. This bounds
    // silence, not the total time, so a long download that keeps moving goes on.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, receive_timeout_seconds);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, follow_redirects ? 1L : 0L);
    // An eleventh redirect ends the transfer without final headers, and error_of reports it as an
    // aborted connection.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!connection->session->agent.empty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, connection->session->agent.c_str());
    if (!referrer.empty())
        curl_easy_setopt(e, CURLOPT_REFERER, referrer.c_str());
    // Must agree with the FOLLOWLOCATION option above: on_header hides redirect answers by this
    // flag, and a mismatch would hide an answer that nothing follows.
    transfer->set_following(follow_redirects);
    if (verb == "HEAD") {
        // This option also tells libcurl that no body comes back; changing just the verb would
        // leave it waiting for one.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (body_size > 0 || verb == "POST" || verb == "PUT") {
        // Setting the body makes libcurl send a POST, even for an empty one. Other verbs then
        // replace just the method word, so a PUT or a GET with a body keeps its data.
        transfer->set_body(body, body ? body_size : 0);
        if (verb != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str());
    } else if (verb != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    transfer->set_headers(lines);
    transfer->start();
    transfer->run_until([&] { return transfer->headers_complete; }, cancelled);
    // Checked first, so a cancel wins over headers that arrived at the same time. The flag is not
    // reset, so a cancelled request cannot be sent again.
    if (cancelled) {
        error = ERROR_INTERNET_OPERATION_CANCELLED;
        return false;
    }
    if (!transfer->headers_complete) {
        error = error_of(transfer->result);
        return false;
    }
    response = transfer->final_headers;
    size_t space = response.front().find(' ');
    // atoi starts after the first space and stops at the next non-digit: "HTTP/1.1 200 OK" gives
    // 200.
    status = space == std::string::npos ? 0 : std::atoi(response.front().c_str() + space + 1);
    return true;
}

bool InetRequest::wait_for_data(size_t& available, DWORD& error)
{
    available = 0;
    if (!transfer || !transfer->headers_complete) {
        error = ERROR_INTERNET_INCORRECT_HANDLE_STATE;
        return false;
    }
    // With unread bytes already buffered the condition holds at once, and the network is not
    // touched.
    transfer->run_until([&] { return transfer->body.size() > transfer->body_read; }, cancelled);
    if (cancelled) {
        error = ERROR_INTERNET_OPERATION_CANCELLED;
        return false;
    }
    available = transfer->body.size() - transfer->body_read;
    // Bytes received before a failure are still handed out; the error shows once they have been
    // read.
    if (available > 0 || transfer->result == CURLE_OK)
        return true;
    // A body cut short (fewer bytes than its length, a broken chunk) fails instead of ending.
    error = error_of(transfer->result);
    return false;
}

size_t InetRequest::read(void* buffer, size_t size)
{
    return transfer ? transfer->take(buffer, size) : 0;
}

void InetRequest::cancel()
{
    // Set before the wake, so the thread that returns from its poll finds the flag and leaves
    // run_until instead of waiting again.
    cancelled = true;
    std::lock_guard guard(transfer_lock);
    if (transfer)
        transfer->wake();
}

}
