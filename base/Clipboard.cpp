/*
 * Wraps the platform clipboard in two scoped objects that open it on construction and close it on
 * destruction. The reader fetches a handle at once but looks up its size and address on the first
 * size() or data() call. The writer allocates memory that the caller fills through data(), and its
 * destructor hands that memory to the clipboard. When a step fails, the null or zero state left
 * behind is what the accessors report.
 */
#include "base/Clipboard.h"

#include <windows.h>

#include <new>

namespace {

UINT platform_format(ClipboardFormat format)
{
    // Indexed by the enum's value, so the order here must match the declaration of
    // ClipboardFormat.
    static const UINT formats[] = { CF_DIB, CF_RIFF, CF_TEXT, CF_UNICODETEXT };
    return formats[int(format)];
}

}

struct ClipboardReaderImpl {
    bool opened { false };
    HANDLE handle { nullptr };
    const void* data { nullptr };
    int size { 0 };
    bool measured { false };

    void measure()
    {
        if (measured)
            return;
        // Set before the handle is tested, so a missing handle also settles the answer at size 0
        // and null data.
        measured = true;
        if (!handle)
            return;
        // On the device the handle is itself the data's address.
        size = int(LocalSize(handle));
        data = handle;
    }
};

struct ClipboardWriterImpl {
    bool opened { false };
    HLOCAL memory { nullptr };
    void* data { nullptr };
    UINT format { 0 };
};

ClipboardReader::ClipboardReader(ClipboardFormat format)
    : impl(new (std::nothrow) ClipboardReaderImpl)
{
    if (!impl)
        return;
    impl->opened = OpenClipboard(nullptr) != FALSE;
    if (impl->opened)
        impl->handle = GetClipboardData(platform_format(format));
}

ClipboardReader::~ClipboardReader()
{
    if (impl && impl->opened)
        CloseClipboard();
    delete impl;
}

bool ClipboardReader::is_valid() const
{
    return impl && impl->handle;
}

int ClipboardReader::size()
{
    if (!impl)
        return 0;
    impl->measure();
    return impl->size;
}

const void* ClipboardReader::data()
{
    if (!impl)
        return nullptr;
    impl->measure();
    return impl->data;
}

ClipboardWriter::ClipboardWriter(ClipboardFormat format, int size, bool empty_first)
    : impl(new (std::nothrow) ClipboardWriterImpl)
{
    if (!impl)
        return;
    impl->format = platform_format(format);
    impl->opened = OpenClipboard(nullptr) != FALSE;
    if (!impl->opened)
        return;
    if (empty_first)
        EmptyClipboard();
    impl->memory = LocalAlloc(LMEM_MOVEABLE, UINT(size));
    impl->data = impl->memory;
}

ClipboardWriter::~ClipboardWriter()
{
    // The clipboard owns the memory only once it took it; refused memory is still ours to free.
    if (impl && impl->memory && !SetClipboardData(impl->format, impl->memory))
        LocalFree(impl->memory);
    // Closing comes after SetClipboardData, which needs the clipboard open.
    if (impl && impl->opened)
        CloseClipboard();
    delete impl;
}

bool ClipboardWriter::is_valid() const
{
    return impl && impl->memory;
}

void* ClipboardWriter::data()
{
    return impl ? impl->data : nullptr;
}
