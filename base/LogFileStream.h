#pragma once
#include "base/CriticalSection.h"
#include "base/OutputStream.h"

// The log file: truncated when made, each write and flush under its own lock.
class LogFileStream : public FileOutputStream {
public:
    explicit LogFileStream(const std::wstring& path);

    void write(const wchar_t* begin, const wchar_t* end) override;
    void flush() override;
    // Releases the file, so that a new log stream can truncate it, while threads that still hold
    // this stream write on harmlessly into nothing.
    void close();

private:
    CriticalSection lock;
};
