#pragma once
// One HTTP exchange over libcurl's multi interface. Its owner drives it from whichever thread
// waits: nothing runs in the background, so no data arrives while nobody asks for it, and the
// buffered body stays below a bound (the transfer pauses until it is read).
#include <curl/curl.h>

#include <atomic>
#include <string>
#include <vector>

namespace cehost {

class HttpTransfer {
public:
    HttpTransfer();
    ~HttpTransfer();

    bool ok() const { return easy && multi; }
    CURL* handle() const { return easy; }
    void set_headers(const std::vector<std::string>& lines);
    void set_body(const void* data, size_t size);
    void set_following(bool follow) { following = follow; }

    // Drives the transfer until `done` says so, the transfer ends or `cancelled` is set.
    template <typename Done>
    void run_until(Done done, const std::atomic<bool>& cancelled)
    {
        while (!done() && !finished && !cancelled.load())
            step();
    }
    void start();
    void wake();

    bool headers_complete { false };
    bool finished { false };
    CURLcode result { CURLE_OK };
    std::vector<std::string> final_headers;
    std::string body;
    size_t body_read { 0 };

    size_t take(void* out, size_t size);

private:
    static size_t on_header(char* data, size_t size, size_t count, void* self);
    static size_t on_body(char* data, size_t size, size_t count, void* self);
    void step();

    CURL* easy { nullptr };
    CURLM* multi { nullptr };
    curl_slist* header_list { nullptr };
    std::string request_body;
    std::vector<std::string> block;
    bool following { true };
    bool paused { false };
};

}
