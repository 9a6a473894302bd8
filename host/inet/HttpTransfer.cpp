/*
 * Runs one HTTP exchange on a libcurl easy handle attached to its own multi handle. The owner sets
 * headers and body, calls start(), then run_until(), which repeats step(); libcurl calls on_header
 * and on_body from inside those steps. on_header keeps the final answer's header block, and
 * on_body buffers bytes for take(). The buffer and flags have no lock, so one thread at a time may
 * drive the transfer; wake() is the call meant for another thread.
 */
#include "host/inet/HttpTransfer.h"

#include <algorithm>
#include <cstring>

namespace cehost {

namespace {

// Body bytes held for the reader before the transfer pauses.
constexpr size_t max_buffered = size_t(1) << 20;

// Reads up to three digits after the first space: "HTTP/1.1 200 OK" has it at index 8, so indexes
// 9 to 11 give 200. A missing space or a non-digit there gives 0.
int status_of(const std::string& status_line)
{
    size_t space = status_line.find(' ');
    if (space == std::string::npos)
        return 0;
    int status = 0;
    for (size_t i = space + 1; i < status_line.size() && i < space + 4; ++i) {
        if (status_line[i] < '0' || status_line[i] > '9')
            return 0;
        status = status * 10 + (status_line[i] - '0');
    }
    return status;
}

bool names_location(const std::string& line)
{
    static const char name[] = "location:";
    if (line.size() < sizeof(name) - 1)
        return false;
    for (size_t i = 0; i < sizeof(name) - 1; ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
        if (c != name[i])
            return false;
    }
    return true;
}

}

HttpTransfer::HttpTransfer() : easy(curl_easy_init()), multi(curl_multi_init())
{
    if (!ok())
        return;
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
}

HttpTransfer::~HttpTransfer()
{
    // The easy handle is detached before either handle is cleaned up, as libcurl asks; the header
    // list goes last because the easy handle refers to it.
    if (easy && multi)
        curl_multi_remove_handle(multi, easy);
    if (easy)
        curl_easy_cleanup(easy);
    if (multi)
        curl_multi_cleanup(multi);
    curl_slist_free_all(header_list);
}

void HttpTransfer::set_headers(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(header_list, line.c_str());
        if (grown)
            header_list = grown;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
}

void HttpTransfer::set_body(const void* data, size_t size)
{
    // libcurl keeps a pointer to the POST data, not a copy, so the bytes must live in a member as
    // long as the transfer.
    request_body.assign(static_cast<const char*>(data), size);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request_body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request_body.data());
}

void HttpTransfer::start()
{
    curl_multi_add_handle(multi, easy);
}

void HttpTransfer::wake()
{
    if (multi)
        curl_multi_wakeup(multi);
}

void HttpTransfer::step()
{
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            finished = true;
            result = message->data.result;
        }
    }
    // When the transfer is paused on unread data, polling the network would only delay the reader.
    // Otherwise the poll lasts at most 200 ms, after which run_until looks at its conditions
    // again.
    bool waiting_for_reader = paused && body.size() > body_read;
    if (!finished && !waiting_for_reader)
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
}

size_t HttpTransfer::take(void* out, size_t size)
{
    size_t n = std::min(size, body.size() - body_read);
    std::memcpy(out, body.data() + body_read, n);
    body_read += n;
    if (body_read == body.size()) {
        body.clear();
        body_read = 0;
    }
    if (paused && body.size() - body_read < max_buffered / 2) {
        // Cleared before resuming, because curl_easy_pause may call on_body at once, and that call
        // can pause the transfer again.
        paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    return n;
}

size_t HttpTransfer::on_header(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<HttpTransfer*>(self);
    size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        t->block.clear();
        t->block.push_back(line);
        return length;
    }
    if (!line.empty()) {
        // Header lines outside a block, such as trailers after a chunked body, are dropped.
        if (!t->block.empty())
            t->block.push_back(line);
        return length;
    }
    if (t->block.empty() || t->headers_complete)
        return length;
    // Interim answers and the redirects libcurl follows are hidden; the final answer's block stays.
    int status = status_of(t->block.front());
    bool interim = status >= 100 && status < 200;
    // While following, a 302 with a Location header is hidden; a 302 without one is the final
    // answer, since there is nowhere to go.
    bool redirect = t->following && status >= 300 && status < 400 && status != 304 &&
                    std::any_of(t->block.begin() + 1, t->block.end(), names_location);
    if (!interim && !redirect) {
        t->final_headers = t->block;
        t->headers_complete = true;
    }
    t->block.clear();
    return length;
}

size_t HttpTransfer::on_body(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<HttpTransfer*>(self);
    size_t length = size * count;
    // The full length tells libcurl the bytes were taken; a smaller count would fail the transfer.
    if (!t->headers_complete)
        return length;
    // The refused chunk is not lost: libcurl delivers it again after the resume. The check comes
    // before the append, so the buffer can pass 1 MiB by up to one chunk.
    if (t->body.size() - t->body_read >= max_buffered) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    t->body.append(data, length);
    return length;
}

}
