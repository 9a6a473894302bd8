#pragma once
#include "base/ByteStream.h"

#include <windows.h>

#include <string>

// A file of the device. Sizes and positions are 32-bit; one position serves reads and writes.
// While a File is open others may read the file, nobody else may write it.
class File : public ByteReader, public ByteWriter {
public:
    enum Mode {
        READ = 0,       // existing file
        WRITE = 1,      // created or emptied
        APPEND = 2,     // created when missing, writes go after the old end
        READ_WRITE = 3, // any other value: created when missing
    };

    // The path is expanded first. A file that does not open reports nothing done.
    File(const std::wstring& path, int mode);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int read(void* buffer, int count) override;
    int skip(int count) override;
    int write(const void* data, int count) override;
    bool is_open() const override { return handle != INVALID_HANDLE_VALUE; }
    int size() const override;
    bool seek(int position) override;
    int tell() const override;
    void flush();
    // Releases the file before the object ends; later operations report nothing done.
    void close();

private:
    HANDLE handle { INVALID_HANDLE_VALUE };
};
