/*
 * Turns requests and replies into bytes and back. The writer appends fields to a string; the
 * reader pulls them from a source, a socket or a memory block, and remembers the first failure, so
 * a parser can read several fields in a row and check once at the end. Both sides must keep the
 * same field order, as nothing in the bytes names a field.
 */
#include "host/user/SessionProtocol.h"

#include "host/kernel/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cehost::user {

void SessionWriter::u8(uint8_t v)
{
    bytes += char(v);
}

void SessionWriter::u32(uint32_t v)
{
    char b[4];
    write_u32le(b, v);
    bytes.append(b, 4);
}

void SessionWriter::u64(uint64_t v)
{
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void SessionWriter::text(const std::wstring& t)
{
    size_t n = std::min<size_t>(t.size(), session_max_text_units);
    u32(uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        char b[2];
        // Just the low 16 bits of each character are sent.
        write_u16le(b, uint16_t(t[i]));
        bytes.append(b, 2);
    }
}

SessionReader::SessionReader(Source source)
    : source(std::move(source))
{
}

// The lambda keeps its own position in the data, which is not copied and must outlive the reader.
SessionReader::SessionReader(const uint8_t* data, size_t size)
    : source([at = data, left = size](void* out, size_t n) mutable {
        if (n > left)
            return false;
        std::memcpy(out, at, n);
        at += n;
        left -= n;
        return true;
    })
{
}

bool SessionReader::read(void* out, size_t n)
{
    // An empty read succeeds without asking the source, which an empty text or payload relies on.
    if (good && n && !source(out, n))
        good = false;
    return good;
}

uint8_t SessionReader::u8()
{
    unsigned char v = 0;
    read(&v, 1);
    return v;
}

uint32_t SessionReader::u32()
{
    unsigned char b[4] {};
    read(b, 4);
    return read_u32le(b);
}

uint64_t SessionReader::u64()
{
    // A statement of its own, because the order in which two reads within one expression run is
    // not fixed.
    uint64_t low = u32();
    return low | uint64_t(u32()) << 32;
}

std::wstring SessionReader::text()
{
    uint32_t n = u32();
    if (n > session_max_text_units) {
        good = false;
        return {};
    }
    std::string raw(size_t(n) * 2, '\0');
    if (!read(raw.data(), raw.size()))
        return {};
    std::wstring t(n, L'\0');
    for (uint32_t i = 0; i < n; ++i)
        t[i] = wchar_t(read_u16le(raw.data() + 2 * i));
    return t;
}

bool parse_session_request(SessionReader& in, SessionRequest& request)
{
    using enum SessionRequestKind;
    request = SessionRequest {};
    uint8_t kind = in.u8();
    // Works because the kinds are numbered without gaps; a kind added after deactivate must move
    // the upper bound.
    if (kind < uint8_t(list_windows) || kind > uint8_t(deactivate))
        return false;
    request.kind = SessionRequestKind(kind);
    switch (request.kind) {
    case list_windows:
    case deactivate:
        return true;
    case describe_window:
    case foreground:
        request.window = in.u64();
        return in.ok();
    case copy_data: {
        request.window = in.u64();
        request.sender = in.u64();
        request.data_tag = in.u64();
        uint32_t size = in.u32();
        // The length is checked before anything is read: a peer cannot make this process allocate
        // more than the cap.
        if (!in.ok() || size > SessionChannel::max_copy_bytes)
            return false;
        request.payload.resize(size);
        return in.read(request.payload.data(), size);
    }
    case none:
        break;
    }
    return false;
}

std::vector<uint64_t> parse_window_list(SessionReader& in)
{
    std::vector<uint64_t> windows;
    uint32_t n = in.u32();
    // The announced count is not trusted for allocation: the list grows only by handles that
    // really arrived.
    for (uint32_t i = 0; i < n && i < session_max_windows; ++i) {
        uint64_t hwnd = in.u64();
        if (!in.ok())
            break;
        windows.push_back(hwnd);
    }
    return windows;
}

RemoteWindow parse_window_description(SessionReader& in)
{
    RemoteWindow info;
    info.exists = in.u8() == 1;
    if (info.exists) {
        info.class_name = in.text();
        info.title = in.text();
        info.owner = reinterpret_cast<HWND>(in.u64());
    }
    // Checked last, so that a failure in any field withdraws the window.
    info.exists = info.exists && in.ok();
    return info;
}

}
