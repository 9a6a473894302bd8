/*
 * Turns text, numbers and truth values into wide text and hands it to the stream's virtual write,
 * so that one set of operators serves each kind of stream. Narrow text and formatted numbers are
 * widened on the way. FileOutputStream then lays the code units out as bytes for its File.
 */
#include "base/OutputStream.h"

#include "base/LittleEndian.h"
#include "base/Text.h"

#include <cstring>
#include <cwchar>
#include <vector>

FileOutputStream::FileOutputStream(const std::wstring& path, int mode)
    : file(path, mode)
{
    // Size 0 covers a new or truncated file as well as an append to an empty one. Appending to a
    // file with content must not put a second mark in its middle.
    if (file.is_open() && file.size() == 0) {
        const BYTE mark[2] = { 0xFF, 0xFE };
        file.write(mark, 2);
    }
}

void FileOutputStream::write(const wchar_t* begin, const wchar_t* end)
{
    // Two bytes a code unit, low byte first, in one write.
    std::vector<BYTE> bytes(size_t(end - begin) * 2);
    // U+20AC, for example, goes out as the bytes AC 20.
    for (size_t i = 0; begin + i != end; ++i)
        write_u16le(bytes.data() + 2 * i, uint16_t(begin[i]));
    file.write(bytes.data(), int(bytes.size()));
}

void FileOutputStream::flush()
{
    file.flush();
}

namespace {

OutputStream& write_text(OutputStream& stream, const std::wstring& text)
{
    stream.write(text.data(), text.data() + text.size());
    return stream;
}

OutputStream& write_number(OutputStream& stream, const FormattedNumber& number)
{
    std::wstring text;
    // When widening fails nothing is written, and the caller can still chain further insertions on
    // the stream.
    if (widen_text(number.begin(), number.end(), text))
        write_text(stream, text);
    return stream;
}

}

OutputStream& operator<<(OutputStream& stream, const wchar_t* text)
{
    stream.write(text, text + std::wcslen(text));
    return stream;
}

OutputStream& operator<<(OutputStream& stream, const std::wstring& text)
{
    return write_text(stream, text);
}

OutputStream& operator<<(OutputStream& stream, const char* text)
{
    std::wstring wide;
    if (widen_text(text, text + std::strlen(text), wide))
        write_text(stream, wide);
    return stream;
}

OutputStream& operator<<(OutputStream& stream, int value)
{
    return write_number(stream, format_int(value));
}

OutputStream& operator<<(OutputStream& stream, unsigned value)
{
    std::wstring text;
    text << value;
    return write_text(stream, text);
}

OutputStream& operator<<(OutputStream& stream, long value)
{
    return write_number(stream, format_long(value));
}

OutputStream& operator<<(OutputStream& stream, unsigned long value)
{
    std::wstring text;
    text << value;
    return write_text(stream, text);
}

OutputStream& operator<<(OutputStream& stream, double value)
{
    return write_number(stream, format_double(value));
}

OutputStream& operator<<(OutputStream& stream, bool value)
{
    std::wstring text;
    if (bool_to_text(value, text))
        write_text(stream, text);
    return stream;
}
