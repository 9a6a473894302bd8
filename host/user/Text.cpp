/*
 * Wraps the kernel layer's text helpers for the window code. Text that cannot be converted to
 * UTF-16 becomes an empty string, and so does a null pointer.
 */
#include "host/user/Text.h"

#include "host/kernel/CaseTable.h"
#include "host/kernel/TextConversion.h"

namespace cehost::user {

std::string to_utf8(const std::wstring& text)
{
    return utf16_to_utf8_lossy(text);
}

std::wstring from_utf8(const std::string& text)
{
    std::wstring out;
    if (!utf8_to_utf16(text, out))
        out.clear();
    return out;
}

std::wstring text_or_empty(LPCWSTR text)
{
    return text ? std::wstring(text) : std::wstring();
}

bool equal_ignoring_case(const std::wstring& a, const std::wstring& b)
{
    return equal_folded(a, b);
}

}
