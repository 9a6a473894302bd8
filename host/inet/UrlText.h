#pragma once
// URL text: escaping, canonical form and the parts of a URL.
#include <windows.h>

#include <string>
#include <string_view>

namespace cehost {

// Characters a URL may not carry as they are (controls, space, non-ASCII and "<>\"\\^`{|}")
// become %XX escapes of their UTF-8 bytes; a '%' that starts no escape becomes "%25".
std::wstring escape_url_text(std::wstring_view text);
// %XX escapes become the characters their bytes spell in UTF-8. Escapes of reserved characters
// (":/?#[]@!$&'()*+,;=" and '%') and of bytes that form no UTF-8 stay as they are, so that the
// text escaped again (escape_url_text) names what it named before.
std::wstring unescape_url_text(std::wstring_view text);

struct UrlParts {
    std::wstring_view scheme;
    std::wstring_view user;
    std::wstring_view password;
    std::wstring_view host;
    std::wstring_view path;  // from the '/' after the host, without the extra info
    std::wstring_view extra; // "?query" and "#fragment"
    int port { 0 };          // the default of the scheme when none is given
    int scheme_kind { -1 };  // INTERNET_SCHEME_*
};

// False with ERROR_INTERNET_* in `error` for text that is no absolute URL of a known scheme.
bool split_url(std::wstring_view url, UrlParts& parts, DWORD& error);

// Surrounding white space removed, unsafe characters escaped (unless ICU_NO_ENCODE), "." and
// ".." path segments resolved.
bool canonical_url(std::wstring_view url, DWORD flags, std::wstring& out, DWORD& error);

}
