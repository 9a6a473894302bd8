// Requests come from any process of the user on the device, replies from any peer this process
// asks: any bytes parse to a request, a window list or a description within the channel's
// limits, or to nothing. Seeds: fuzz/host/user/make-seeds.
#include "host/user/SessionProtocol.h"

#include <cstdint>
#include <cstdlib>

using namespace cehost::user;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SessionReader request_bytes(data, size);
    SessionRequest request;
    if (parse_session_request(request_bytes, request) && request.payload.size() > SessionChannel::max_copy_bytes)
        std::abort();

    SessionReader list_bytes(data, size);
    if (parse_window_list(list_bytes).size() > session_max_windows)
        std::abort();

    SessionReader description_bytes(data, size);
    RemoteWindow info = parse_window_description(description_bytes);
    if (info.class_name.size() > session_max_text_units || info.title.size() > session_max_text_units)
        std::abort();
    return 0;
}
