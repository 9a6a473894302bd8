#pragma once
#include "base/File.h"

#include <string>

// A sink of wide text.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void write(const wchar_t* begin, const wchar_t* end) = 0;
    virtual void flush() = 0;
};

// UTF-16LE text in a file; a file that is empty once opened gets the byte-order mark first.
class FileOutputStream : public OutputStream {
public:
    // mode is a File mode: 1 creates or truncates, 2 appends.
    FileOutputStream(const std::wstring& path, int mode);

    void write(const wchar_t* begin, const wchar_t* end) override;
    void flush() override;

protected:
    File file;
};

// Writes nothing: the log while logging is off.
class NullOutputStream : public OutputStream {
public:
    void write(const wchar_t*, const wchar_t*) override { }
    void flush() override { }
};

// Each insertion is one write. The unsigned and long forms keep DWORD and size_t from being
// ambiguous.
OutputStream& operator<<(OutputStream& stream, const wchar_t* text);
OutputStream& operator<<(OutputStream& stream, const std::wstring& text);
OutputStream& operator<<(OutputStream& stream, const char* text);
OutputStream& operator<<(OutputStream& stream, int value);
OutputStream& operator<<(OutputStream& stream, unsigned value);
OutputStream& operator<<(OutputStream& stream, long value);
OutputStream& operator<<(OutputStream& stream, unsigned long value);
OutputStream& operator<<(OutputStream& stream, double value);
OutputStream& operator<<(OutputStream& stream, bool value);
