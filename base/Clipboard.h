#pragma once
// Scoped access to the clipboard: a reader or writer holds it open for its whole life.

enum class ClipboardFormat {
    dib,          // CF_DIB
    riff,         // CF_RIFF
    text,         // CF_TEXT
    unicode_text, // CF_UNICODETEXT
};

struct ClipboardReaderImpl;
struct ClipboardWriterImpl;

class ClipboardReader {
public:
    explicit ClipboardReader(ClipboardFormat format);
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;

    bool is_valid() const;
    // The clipboard's data, which stays the clipboard's.
    int size();
    const void* data();

private:
    ClipboardReaderImpl* impl { nullptr };
};

// The data is published when the writer ends.
class ClipboardWriter {
public:
    ClipboardWriter(ClipboardFormat format, int size, bool empty_first);
    ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    bool is_valid() const;
    void* data();

private:
    ClipboardWriterImpl* impl { nullptr };
};
