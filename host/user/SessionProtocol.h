#pragma once
// The bytes of the session channel: a request byte and its fields one way, the reply the other,
// fields little-endian and text as counted UTF-16 units. They come from other processes, so every
// count is checked against its limit before anything is read or allocated for it.
#include "host/user/SessionChannel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cehost::user {

enum class SessionRequestKind : uint8_t {
    none = 0,
    list_windows = 1,
    describe_window = 2,
    foreground = 3,
    copy_data = 4,
    deactivate = 5,
};

constexpr uint32_t session_max_text_units = 4096;
constexpr uint32_t session_max_windows = 4096;

struct SessionRequest {
    SessionRequestKind kind { SessionRequestKind::none };
    uint64_t window {};
    uint64_t sender {};
    uint64_t data_tag {};
    std::string payload;
};

class SessionWriter {
public:
    void u8(uint8_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    // A longer text is cut to what a reader accepts: whole, it would make the reply unreadable.
    void text(const std::wstring& t);

    std::string bytes;
};

class SessionReader {
public:
    // The source fills the whole buffer or fails.
    using Source = std::function<bool(void* out, size_t n)>;
    explicit SessionReader(Source source);
    SessionReader(const uint8_t* data, size_t size);

    // Once a read fails, every later one fails too, and the values read are 0 or empty.
    bool ok() const { return good; }
    bool read(void* out, size_t n);
    uint8_t u8();
    uint32_t u32();
    uint64_t u64();
    std::wstring text();

private:
    Source source;
    bool good { true };
};

// False when the kind is unknown (it is then none), or when a known request is cut short or its
// payload is over SessionChannel::max_copy_bytes.
bool parse_session_request(SessionReader& in, SessionRequest& request);
// The windows a peer lists, up to session_max_windows, as many as arrived whole.
std::vector<uint64_t> parse_window_list(SessionReader& in);
// A description that is cut short describes no window.
RemoteWindow parse_window_description(SessionReader& in);

}
