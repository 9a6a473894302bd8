/*
 * Reads a stretch of bytes and decides from their count and first two bytes whether they are
 * UTF-16LE or 8-bit text. read_text fills at most one of its two outputs and tells by its result
 * which encoding it met; the two wrappers act on that and convert when the other form is wanted.
 */
#include "base/TextFile.h"

#include "base/LittleEndian.h"
#include "base/Text.h"

#include <vector>

namespace {

bool read_exactly(ByteReader& reader, std::vector<char>& bytes, int count)
{
    bytes.resize(size_t(count));
    return count == 0 || reader.read(bytes.data(), count) == count;
}

}

bool read_text(ByteReader& reader, std::string& narrow, std::wstring& wide, int max_bytes)
{
    int n = reader.size() - reader.tell();
    if (max_bytes < n)
        n = max_bytes;
    // A position past the end leaves nothing to read.
    if (n < 0)
        n = 0;
    std::vector<char> bytes;
    if (n % 2 != 0 || n < 2) {
        if (read_exactly(reader, bytes, n))
            narrow.assign(bytes.begin(), bytes.end());
        return false;
    }
    // These two bytes are consumed before the encoding is known, so the 8-bit branch puts them
    // back in front of the rest.
    unsigned char start[2] = {};
    if (reader.read(start, 2) < 2)
        return false;
    if (start[0] == 0xFF && start[1] == 0xFE) {
        if (read_exactly(reader, bytes, n - 2)) {
            std::wstring text;
            text.reserve(size_t(n - 2) / 2);
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                text.push_back(wchar_t(read_u16le(bytes.data() + i)));
            wide = std::move(text);
        }
        // The mark alone decides the result: it is true even after a short read, when wide keeps
        // its old content.
        return true;
    }
    if (read_exactly(reader, bytes, n - 2)) {
        narrow.assign(reinterpret_cast<const char*>(start), 2);
        narrow.append(bytes.begin(), bytes.end());
    }
    return false;
}

std::wstring read_wide_text(ByteReader& reader, int max_bytes)
{
    std::string narrow;
    std::wstring wide;
    if (read_text(reader, narrow, wide, max_bytes))
        return wide;
    std::wstring converted;
    text_to_wide(narrow, converted);
    return converted;
}

std::string read_narrow_text(ByteReader& reader, int max_bytes)
{
    std::string narrow;
    std::wstring wide;
    if (!read_text(reader, narrow, wide, max_bytes))
        return narrow;
    std::string converted;
    text_to_narrow(wide, converted);
    return converted;
}
