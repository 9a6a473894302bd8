/*
 * Cuts an absolute URL into its parts, rebuilds it in canonical form and converts text to and from
 * %XX escapes. canonical_url trims the text, lets split_url check and cut it, resolves the dot
 * segments of the path, then escapes the joined text and, with ICU_DECODE, unescapes the result.
 * The parts are views into the caller's text, which must outlive them. No state is kept between
 * calls, and a URL that cannot be split is reported through `error`, not SetLastError.
 */
#include "host/inet/UrlText.h"

#include "host/kernel/TextConversion.h"

#include <wininet.h>

#include <vector>

namespace cehost {

namespace {

// '%' is not listed, since escape_url_text deals with it before asking. Surrogates fall under c >=
// 0x7F and so reach the UTF-8 encoding.
bool is_unsafe(uint32_t c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

// A reserved character ends or splits a part of a URL; decoded, an escaped one would change what
// the URL says when it is sent again (a "%23" in a name would end the path, a "%26" in a value
// split the query), and a decoded "%25" would start an escape.
bool is_reserved(int c)
{
    return c == '%' || (c < 0x80 && std::wstring_view(L":/?#[]@!$&'()*+,;=").find(wchar_t(c)) != std::wstring_view::npos);
}

// Gives -1 for anything but a hex digit; callers test both digits for >= 0 before combining them.
int hex_value(wchar_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void append_escape(std::wstring& out, unsigned char byte)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
}

bool is_scheme_char(wchar_t c, bool first)
{
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

wchar_t lower(wchar_t c) { return c >= 'A' && c <= 'Z' ? wchar_t(c + 32) : c; }

// RFC 3986 section 5.2.4.
std::wstring remove_dot_segments(std::wstring_view path)
{
    // Segments still in the result; ".." drops the last one, and with none left it is ignored, so
    // "/../a" gives "/a".
    std::vector<std::wstring_view> kept;
    size_t start = 0;
    bool absolute = !path.empty() && path[0] == '/';
    if (absolute)
        start = 1;
    // Set when the last segment was "." or "..", which names a directory: "/a/b/.." keeps only "a"
    // and must end as "/a/".
    bool trailing = false;
    // The bound includes path.size() so that the empty segment after a final '/' is kept too; that
    // is how "/a/" retains its slash.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::wstring_view segment = path.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        trailing = false;
        if (segment == L".") {
            trailing = true;
        } else if (segment == L"..") {
            if (!kept.empty())
                kept.pop_back();
            trailing = true;
        } else {
            kept.push_back(segment);
        }
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    std::wstring out = absolute ? L"/" : L"";
    for (size_t i = 0; i < kept.size(); ++i) {
        out += kept[i];
        if (i + 1 < kept.size())
            out.push_back('/');
    }
    if (trailing && !kept.empty() && !kept.back().empty())
        out.push_back('/');
    return out;
}

}

std::wstring escape_url_text(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Cut to an unsigned 16-bit unit, so that the range and surrogate tests hold whatever the
        // width or sign of wchar_t.
        uint32_t c = uint16_t(text[i]);
        if (c == '%') {
            // Only the '%' is written here; the digits of a real escape follow as ordinary
            // characters. "%20" thus stays as it is, while "100%" becomes "100%25".
            bool escape = i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0;
            if (escape)
                out.push_back('%');
            else
                out += L"%25";
            continue;
        }
        if (!is_unsafe(c)) {
            out.push_back(wchar_t(c));
            continue;
        }
        // A surrogate pair is joined before encoding, as UTF-8 has one sequence for both: D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as %F0%9F%98%80.
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(uint16_t(text[i + 1]))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint16_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            // A lone surrogate has no UTF-8 form, so U+FFFD takes its place and comes out as
            // %EF%BF%BD.
            c = 0xFFFD;
        }
        unsigned char bytes[4];
        int n = 0;
        if (c < 0x80) {
            bytes[n++] = uint8_t(c);
        } else if (c < 0x800) {
            bytes[n++] = uint8_t(0xC0 | (c >> 6));
            bytes[n++] = uint8_t(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[n++] = uint8_t(0xE0 | (c >> 12));
            bytes[n++] = uint8_t(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = uint8_t(0x80 | (c & 0x3F));
        } else {
            bytes[n++] = uint8_t(0xF0 | (c >> 18));
            bytes[n++] = uint8_t(0x80 | ((c >> 12) & 0x3F));
            bytes[n++] = uint8_t(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = uint8_t(0x80 | (c & 0x3F));
        }
        for (int k = 0; k < n; ++k)
            append_escape(out, bytes[k]);
    }
    return out;
}

std::wstring unescape_url_text(std::wstring_view text)
{
    std::wstring out;
    // Bytes of the current run of escapes, collected because one character may need several:
    // "%C3%A9" is a single letter. One bad byte keeps the whole run escaped, so "%41%FF" is left
    // alone.
    std::string bytes;
    size_t run_start = 0;
    // A run of escapes becomes text only when its bytes are UTF-8; other bytes keep their escapes,
    // as text could not carry them back to the server unchanged.
    auto flush = [&](size_t run_end) {
        if (bytes.empty())
            return;
        std::wstring decoded;
        if (utf8_to_utf16(bytes, decoded))
            out += decoded;
        else
            out += text.substr(run_start, run_end - run_start);
        bytes.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            int byte = hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]);
            if (!is_reserved(byte)) {
                if (bytes.empty())
                    run_start = i;
                bytes.push_back(char(byte));
                i += 2;
                continue;
            }
        }
        // An ordinary character or a reserved escape ends the run, and the decoded run must be
        // written before it to keep the order. Of a reserved "%2F" the '%' is copied here and "2F"
        // in the next two rounds.
        flush(i);
        out.push_back(text[i]);
    }
    // A run that reaches the end of the text has no character after it to flush it.
    flush(text.size());
    return out;
}

bool split_url(std::wstring_view url, UrlParts& parts, DWORD& error)
{
    parts = UrlParts {};
    // The first colon ends the scheme, so "example.com:80/x" is taken as scheme "example.com" and
    // refused as unknown.
    size_t colon = url.find(':');
    if (colon == std::wstring_view::npos || colon == 0) {
        error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        if (!is_scheme_char(url[i], i == 0)) {
            error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
            return false;
        }
    }
    parts.scheme = url.substr(0, colon);
    std::wstring scheme;
    for (wchar_t c : parts.scheme)
        scheme.push_back(lower(c));
    struct Known {
        const wchar_t* name;
        int kind;
        int port;
    };
    static const Known known[] = { { L"http", INTERNET_SCHEME_HTTP, 80 }, { L"https", INTERNET_SCHEME_HTTPS, 443 },
                                   { L"ftp", INTERNET_SCHEME_FTP, 21 }, { L"file", INTERNET_SCHEME_FILE, 0 } };
    // The lower-case copy serves this comparison only; parts.scheme keeps the spelling of the
    // caller. Without a match scheme_kind stays at -1, which the next test relies on.
    for (const Known& k : known) {
        if (scheme == k.name) {
            parts.scheme_kind = k.kind;
            parts.port = k.port;
        }
    }
    if (parts.scheme_kind < 0) {
        error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        return false;
    }
    std::wstring_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != L"//") {
        error = ERROR_INTERNET_INVALID_URL;
        return false;
    }
    rest.remove_prefix(2);
    size_t authority_end = rest.find_first_of(L"/?#");
    std::wstring_view authority = rest.substr(0, authority_end);
    std::wstring_view tail = authority_end == std::wstring_view::npos ? std::wstring_view() : rest.substr(authority_end);
    // The last '@' ends the user info, so "u:p@x@h" gives user "u", password "p@x" and host "h".
    // The authority was cut off first, so an '@' in the path or query plays no part.
    size_t at = authority.rfind('@');
    if (at != std::wstring_view::npos) {
        std::wstring_view user_info = authority.substr(0, at);
        size_t separator = user_info.find(':');
        parts.user = user_info.substr(0, separator);
        if (separator != std::wstring_view::npos)
            parts.password = user_info.substr(separator + 1);
        authority.remove_prefix(at + 1);
    }
    size_t port_colon = authority.rfind(':');
    // A ']' after the last colon means the colon belongs to a bracketed IPv6 address: "[::1]" has
    // no port, "[::1]:8080" has 8080. The host keeps its brackets.
    if (port_colon != std::wstring_view::npos && authority.find(']', port_colon) == std::wstring_view::npos) {
        std::wstring_view digits = authority.substr(port_colon + 1);
        authority = authority.substr(0, port_colon);
        // "host:" with nothing after the colon keeps the default port of the scheme.
        if (!digits.empty()) {
            int port = 0;
            for (wchar_t c : digits) {
                // Testing after each digit also prevents overflow, as `port` is at most 65535
                // before it is multiplied.
                if (c < '0' || c > '9' || (port = port * 10 + (c - '0')) > 65535) {
                    error = ERROR_INTERNET_INVALID_URL;
                    return false;
                }
            }
            parts.port = port;
        }
    }
    parts.host = authority;
    if (parts.host.empty() && parts.scheme_kind != INTERNET_SCHEME_FILE) {
        error = ERROR_INTERNET_INVALID_URL;
        return false;
    }
    size_t extra = tail.find_first_of(L"?#");
    parts.path = tail.substr(0, extra);
    if (extra != std::wstring_view::npos)
        parts.extra = tail.substr(extra);
    return true;
}

bool canonical_url(std::wstring_view url, DWORD flags, std::wstring& out, DWORD& error)
{
    auto is_space = [](wchar_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!url.empty() && is_space(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && is_space(url.back()))
        url.remove_suffix(1);
    UrlParts parts;
    if (!split_url(url, parts, error))
        return false;
    std::wstring_view head = url.substr(0, size_t(parts.path.data() - url.data()));
    // With neither path nor extra info, parts.path has no pointer into `url`, so the head is
    // measured from the end instead.
    if (parts.path.empty())
        head = url.substr(0, url.size() - parts.extra.size());
    std::wstring text(head);
    for (size_t i = 0; i < parts.scheme.size(); ++i)
        text[i] = lower(text[i]);
    text += remove_dot_segments(parts.path);
    text += parts.extra;
    if (parts.path.empty() && parts.scheme_kind != INTERNET_SCHEME_FILE)
        text.insert(head.size(), 1, '/');
    out = flags & ICU_NO_ENCODE ? text : escape_url_text(text);
    if (flags & ICU_DECODE)
        out = unescape_url_text(out);
    return true;
}

}
