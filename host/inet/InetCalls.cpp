// The WinInet calls over the session, connection and request objects.
#include "host/inet/ConnectionManagerScript.h"
#include "host/inet/InetObjects.h"
#include "host/inet/UrlText.h"
#include "host/kernel/TextConversion.h"

#include <wininet.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <unordered_map>

using namespace cehost;

namespace {

// Maps the numbers handed out as HINTERNET to their objects. The table holds one reference to each
// object; children hold their parents, so closing a session handle leaves the session alive for
// its connections and requests.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<InetObject>> objects;
    uintptr_t next { 0xC0000 };
};

HandleTable& handles()
{
    // Never destroyed, like the handles a program may close while it ends.
    static HandleTable& table = *new HandleTable;
    return table;
}

HINTERNET add_handle(std::shared_ptr<InetObject> object)
{
    HandleTable& t = handles();
    std::lock_guard guard(t.lock);
    // Ids run 0xC0000, 0xC0004, 0xC0008 and are not reused, so a closed handle does not come to
    // name a later object.
    uintptr_t id = t.next;
    t.next += 4;
    t.objects[id] = std::move(object);
    return reinterpret_cast<HINTERNET>(id);
}

// Looks a handle up as the type the caller needs. The returned reference keeps the object alive
// for the whole call, even when another thread closes the handle meanwhile. On failure it sets the
// last error, telling an unknown handle from one of the wrong kind, so callers just return.
template <typename T>
std::shared_ptr<T> find_handle(HINTERNET handle)
{
    HandleTable& t = handles();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    std::shared_ptr<T> object = it == t.objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    if (!object)
        SetLastError(it == t.objects.end() ? ERROR_INVALID_HANDLE : ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return object;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::wstring_view text_of(LPCWSTR text, DWORD length)
{
    if (!text)
        return {};
    // Both 0 and -1 mean "up to the terminating NUL", so a length of 0 does not stand for empty
    // text. The view points into the caller's memory and must not outlive the call.
    if (length == 0 || length == DWORD(-1))
        return std::wstring_view(text, std::wcslen(text));
    return std::wstring_view(text, length);
}

std::string utf8_of(std::wstring_view text)
{
    std::string out;
    // Text that cannot be converted counts as empty, and callers treat it as absent: a host is
    // then refused, and a verb keeps its default.
    if (!utf16_to_utf8(text, out))
        out.clear();
    return out;
}

// Text that goes into a header line as it is: line breaks would start lines of their own.
std::string header_text(std::wstring_view text)
{
    std::string out = utf8_of(text);
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n' || c == 0; }), out.end());
    return out;
}

// Header bytes as characters, one for one.
std::wstring widen_latin1(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes)
        out.push_back(wchar_t(b));
    return out;
}

// Answers a text query with lengths in bytes, not characters. With two-byte characters, "200" plus
// its NUL needs 8 bytes: a smaller or null buffer fails with the length set to 8, and success sets
// it to 6.
BOOL answer_text(const std::wstring& text, LPVOID buffer, LPDWORD length)
{
    // `text` ends with its terminating NUL, which the answered length leaves out.
    DWORD needed = DWORD(text.size() * sizeof(WCHAR));
    if (!buffer || *length < needed) {
        *length = needed;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    WCHAR* out = static_cast<WCHAR*>(buffer);
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = text[i];
    *length = needed - sizeof(WCHAR);
    return TRUE;
}

// The host is later pasted into a URL, where characters such as '/', '@', '?' or '#' would change
// what the URL means. Colons and brackets are let through for IPv6 addresses.
bool valid_host(std::string_view host)
{
    if (host.empty() || host.size() > 255)
        return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

void global_init()
{
    // libcurl's global setup must come before its other use and run once, even when several
    // threads open sessions together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One part of a cracked URL, by the URL_COMPONENTSW rules.
bool put_part(std::wstring_view part, LPWSTR& buffer, DWORD& length, bool decode, bool escape)
{
    // A zero length means the caller did not ask for this part, which is not an error.
    if (length == 0)
        return true;
    // Length without a buffer asks for a pointer into the caller's own URL: nothing is copied,
    // decoded or NUL-terminated, so the length is what marks the end.
    if (!buffer) {
        buffer = const_cast<LPWSTR>(part.data());
        length = DWORD(part.size());
        return true;
    }
    std::wstring text(part);
    if (decode)
        text = unescape_url_text(text);
    else if (escape)
        text = escape_url_text(text);
    // The length counts characters and changes meaning with the result. "example.com" has 11:
    // given room for 11 the call fails and asks for 12, and given 12 it succeeds and reports 11.
    if (text.size() + 1 > length) {
        length = DWORD(text.size() + 1);
        return false;
    }
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    length = DWORD(text.size());
    return true;
}

}

HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD, LPCWSTR, LPCWSTR, DWORD)
{
    // libcurl is set up before a request can create its handles. The call after it fixes, for the
    // rest of the process, whether the Connection Manager module exists.
    global_init();
    install_connection_manager();
    auto session = std::make_shared<InetSession>();
    session->agent = header_text(text_of(lpszAgent, 0));
    return add_handle(session);
}

BOOL InternetCanonicalizeUrlW(LPCWSTR lpszUrl, LPWSTR lpszBuffer, LPDWORD lpdwBufferLength, DWORD dwFlags)
{
    if (!lpszUrl || !lpdwBufferLength)
        return fail(ERROR_INVALID_PARAMETER);
    std::wstring out;
    DWORD error = 0;
    if (!canonical_url(text_of(lpszUrl, 0), dwFlags, out, error))
        return fail(error);
    // On failure the length includes the terminating NUL, so the caller can allocate exactly that;
    // on success it leaves the NUL out.
    if (!lpszBuffer || out.size() + 1 > *lpdwBufferLength) {
        *lpdwBufferLength = DWORD(out.size() + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(lpszBuffer, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
    *lpdwBufferLength = DWORD(out.size());
    return TRUE;
}

BOOL InternetCrackUrlW(LPCWSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTSW c)
{
    if (!lpszUrl || !c)
        return fail(ERROR_INVALID_PARAMETER);
    UrlParts parts;
    DWORD error = 0;
    if (!split_url(text_of(lpszUrl, dwUrlLength), parts, error))
        return fail(error);
    bool decode = dwFlags & ICU_DECODE, escape = dwFlags & ICU_ESCAPE;
    // Without a place for the extra information ("?query#fragment") it stays with the path, so
    // that a query is never dropped.
    std::wstring_view path = parts.path;
    // The joined view relies on the extra part directly following the path in the same text: for
    // "/a?b=1", 2 and 4 characters become one view of 6. With no path pointer the view starts at
    // the extra part.
    if (c->dwExtraInfoLength == 0 && !parts.extra.empty())
        path = std::wstring_view(parts.path.data() ? parts.path.data() : parts.extra.data(), parts.path.size() + parts.extra.size());
    bool fits = put_part(parts.scheme, c->lpszScheme, c->dwSchemeLength, false, false);
    // put_part stands before `&& fits` so that it still runs after an earlier part failed. One
    // call thus reports the needed length of each part that was too small.
    fits = put_part(parts.host, c->lpszHostName, c->dwHostNameLength, decode, false) && fits;
    fits = put_part(parts.user, c->lpszUserName, c->dwUserNameLength, decode, false) && fits;
    fits = put_part(parts.password, c->lpszPassword, c->dwPasswordLength, decode, false) && fits;
    fits = put_part(path, c->lpszUrlPath, c->dwUrlPathLength, decode, escape) && fits;
    fits = put_part(parts.extra, c->lpszExtraInfo, c->dwExtraInfoLength, decode, escape) && fits;
    c->nScheme = INTERNET_SCHEME(parts.scheme_kind);
    c->nPort = INTERNET_PORT(parts.port);
    return fits ? TRUE : fail(ERROR_INSUFFICIENT_BUFFER);
}

HINTERNET InternetConnectW(HINTERNET hInternet, LPCWSTR lpszServerName, INTERNET_PORT nServerPort, LPCWSTR, LPCWSTR,
                           DWORD dwService, DWORD, DWORD_PTR)
{
    auto session = find_handle<InetSession>(hInternet);
    if (!session)
        return nullptr;
    if (dwService != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string host = utf8_of(text_of(lpszServerName, 0));
    if (!valid_host(host)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_shared<InetConnection>();
    connection->session = session;
    connection->host = host;
    // Port 0 is kept as it is; send() turns it into the default once the request says whether it
    // is secure.
    connection->port = nServerPort;
    return add_handle(connection);
}

HINTERNET HttpOpenRequestW(HINTERNET hConnect, LPCWSTR lpszVerb, LPCWSTR lpszObjectName, LPCWSTR lpszVersion,
                           LPCWSTR lpszReferrer, LPCWSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR)
{
    auto connection = find_handle<InetConnection>(hConnect);
    if (!connection)
        return nullptr;
    auto request = std::make_shared<InetRequest>();
    request->connection = connection;
    std::string verb = utf8_of(text_of(lpszVerb, 0));
    // A null or empty verb leaves the request's default, GET.
    if (!verb.empty())
        request->verb = verb;
    // The verb goes into the request line as it stands, where a space or line break would split
    // it.
    for (char ch : request->verb) {
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-' || ch == '_')) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // The path may come decoded (spaces, non-ASCII letters): the request line needs it escaped.
    std::wstring object(text_of(lpszObjectName, 0));
    // A fragment belongs to the client and is not sent; without a '#' the whole text is kept.
    object = object.substr(0, object.find('#'));
    std::string target = utf8_of(escape_url_text(object));
    // The target is appended straight after the port in the URL, so it needs its slash:
    // "index.html" becomes "/index.html" and an empty name becomes "/".
    if (target.empty() || target.front() != '/')
        target.insert(0, 1, '/');
    request->target = target;
    request->http10 = text_of(lpszVersion, 0) == L"HTTP/1.0";
    request->secure = dwFlags & INTERNET_FLAG_SECURE;
    request->follow_redirects = !(dwFlags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    request->referrer = header_text(text_of(lpszReferrer, 0));
    std::string accept;
    // The array ends with a null pointer. "text/html" and "image/png" become one line, "Accept:
    // text/html, image/png"; a type holding a line break is left out, since it would start another
    // header.
    for (LPCWSTR* type = lplpszAcceptTypes; type && *type; ++type) {
        std::string one = utf8_of(text_of(*type, 0));
        if (one.find_first_of("\r\n") != std::string::npos)
            continue;
        accept += (accept.empty() ? "" : ", ") + one;
    }
    if (!accept.empty())
        request->headers.push_back("Accept: " + accept);
    return add_handle(request);
}

BOOL HttpAddRequestHeadersW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, DWORD dwModifiers)
{
    auto request = find_handle<InetRequest>(hRequest);
    if (!request)
        return FALSE;
    if (!lpszHeaders)
        return fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    if (!request->add_headers(utf8_of(text_of(lpszHeaders, dwHeadersLength)), dwModifiers, error))
        return fail(error);
    return TRUE;
}

BOOL HttpSendRequestW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional, DWORD dwOptionalLength)
{
    auto request = find_handle<InetRequest>(hRequest);
    if (!request)
        return FALSE;
    DWORD error = 0;
    std::string extra = utf8_of(text_of(lpszHeaders, lpszHeaders ? dwHeadersLength : 0));
    // Without a body pointer the given size is ignored, so the request cannot read from null.
    if (!request->send(extra, lpOptional, lpOptional ? dwOptionalLength : 0, error))
        return fail(error);
    return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex)
{
    auto request = find_handle<InetRequest>(hRequest);
    if (!request)
        return FALSE;
    if (!lpdwBufferLength)
        return fail(ERROR_INVALID_PARAMETER);
    // send() clears the response and fills it on success, so this also covers a request whose last
    // send failed.
    if (request->response.empty())
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Each item has a single value here, so any index after 0 finds nothing. This ends the loop of
    // a caller that counts the index up.
    if (lpdwIndex && *lpdwIndex > 0)
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    const std::string& status_line = request->response.front();
    // The low 16 bits choose the item; the flags, such as the one asking for a number, sit above
    // them.
    switch (dwInfoLevel & 0xFFFF) {
    case HTTP_QUERY_RAW_HEADERS: {
        std::wstring text;
        for (const std::string& line : request->response) {
            text += widen_latin1(line);
            text.push_back(0);
        }
        // Each line already ended with its own NUL; this extra one closes the list and is the one
        // answer_text leaves out of the length.
        text.push_back(0);
        return answer_text(text, lpBuffer, lpdwBufferLength);
    }
    case HTTP_QUERY_RAW_HEADERS_CRLF: {
        std::wstring text;
        for (const std::string& line : request->response)
            text += widen_latin1(line) + L"\r\n";
        // The empty line closes the header block as it does on the wire.
        text += L"\r\n";
        text.push_back(0);
        return answer_text(text, lpBuffer, lpdwBufferLength);
    }
    case HTTP_QUERY_STATUS_CODE:
        // The number form writes a DWORD and reports its full size, having no terminator to leave
        // out.
        if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
            if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
                *lpdwBufferLength = sizeof(DWORD);
                return fail(ERROR_INSUFFICIENT_BUFFER);
            }
            DWORD status = DWORD(request->status);
            std::memcpy(lpBuffer, &status, sizeof(status));
            *lpdwBufferLength = sizeof(DWORD);
            return TRUE;
        }
        return answer_text(std::to_wstring(request->status) + L'\0', lpBuffer, lpdwBufferLength);
    case HTTP_QUERY_STATUS_TEXT: {
        // The reason is whatever follows the second space: in "HTTP/1.1 404 Not Found" the spaces
        // at 8 and 12 leave "Not Found". A status line without a second space gives an empty text.
        size_t first = status_line.find(' ');
        size_t second = first == std::string::npos ? std::string::npos : status_line.find(' ', first + 1);
        std::string reason = second == std::string::npos ? "" : status_line.substr(second + 1);
        return answer_text(widen_latin1(reason) + L'\0', lpBuffer, lpdwBufferLength);
    }
    default:
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    }
}

BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable, DWORD, DWORD_PTR)
{
    auto request = find_handle<InetRequest>(hFile);
    if (!request)
        return FALSE;
    if (!lpdwNumberOfBytesAvailable)
        return fail(ERROR_INVALID_PARAMETER);
    size_t available = 0;
    DWORD error = 0;
    if (!request->wait_for_data(available, error))
        return fail(error);
    *lpdwNumberOfBytesAvailable = DWORD(std::min<size_t>(available, 0xFFFFFFFFu));
    return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead)
{
    auto request = find_handle<InetRequest>(hFile);
    if (!request)
        return FALSE;
    // A null buffer is accepted when nothing is to be read.
    if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead))
        return fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesRead = 0;
    size_t available = 0;
    DWORD error = 0;
    // Blocks until at least one byte is there, so the read below may return fewer bytes than
    // asked. TRUE with 0 bytes for a nonzero request means the body has ended.
    if (!request->wait_for_data(available, error))
        return fail(error);
    *lpdwNumberOfBytesRead = DWORD(request->read(lpBuffer, dwNumberOfBytesToRead));
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet)
{
    // Declared outside the locked block so that the object, if this was its last reference, is
    // destroyed after the table is unlocked; other handles stay usable meanwhile.
    std::shared_ptr<InetObject> object;
    {
        HandleTable& t = handles();
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(hInternet));
        if (it == t.objects.end())
            return fail(ERROR_INVALID_HANDLE);
        object = std::move(it->second);
        t.objects.erase(it);
    }
    // A thread waiting on this request holds its own reference; the cancel makes its wait end, and
    // the object goes when that thread lets go. Closing a session or connection cancels nothing.
    if (auto* request = dynamic_cast<InetRequest*>(object.get()))
        request->cancel();
    return TRUE;
}
