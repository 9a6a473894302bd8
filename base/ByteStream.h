#pragma once

// Byte-stream interfaces of files and archive entries. Objects are destroyed through their own
// class, never through these interfaces.
class ByteReader {
public:
    virtual int read(void* buffer, int count) = 0;
    // Bytes actually moved: forward, or back for a negative count.
    virtual int skip(int count) = 0;
    virtual bool is_open() const = 0;
    virtual int size() const = 0;
    virtual bool seek(int position) = 0;
    virtual int tell() const = 0;

protected:
    ~ByteReader() = default;
};

class ByteWriter {
public:
    virtual int write(const void* data, int count) = 0;
    virtual bool is_open() const = 0;
    virtual int size() const = 0;
    virtual bool seek(int position) = 0;
    virtual int tell() const = 0;

protected:
    ~ByteWriter() = default;
};
