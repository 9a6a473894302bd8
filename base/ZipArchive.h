#pragma once
// A zip archive whose stored entries are read in place: the local headers are walked from the
// start, and the archive is itself the byte stream of the selected entry. The central directory
// is never read; an entry whose two sizes differ (a compressed one) ends every walk.
#include "base/ByteStream.h"
#include "base/File.h"

#include <cstdint>
#include <string>

class ZipArchive : public ByteReader, public ByteWriter {
public:
    explicit ZipArchive(const std::wstring& path);

    // The next entry's name, which is then selected; empty when there is no further acceptable
    // entry (the last selection remains).
    std::wstring next_entry();
    // Walks from the start to the entry that is_same_path finds equal to name and selects it.
    bool find_entry(const std::wstring& name);

    // Reads and skips stay within the selected entry.
    int read(void* buffer, int count) override;
    int skip(int count) override;
    bool is_open() const override { return file.is_open(); }
    int size() const override { return entry_size; }
    // Unchecked against the entry's size.
    bool seek(int position) override;
    int tell() const override { return position; }
    virtual int entry_offset() const { return entry_start; }
    // Archives are read only.
    int write(const void*, int) override { return 0; }

    // Little-endian numbers at the file's position; 0 when fewer bytes arrive.
    uint32_t read_u32();
    uint16_t read_u16();

private:
    File file;
    int next_header { 0 };
    int position { 0 };
    int entry_start { 0 };
    int entry_size { 0 };
};
