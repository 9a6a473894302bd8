/*
 * Finds a skin image by name and returns it as a bitmap, trying the archive before files in the
 * folder. Archive lookups pass through find_stored_entry, which leaves the archive at the
 * picture's first byte for whichever decoder reads next. In the search, true with a null bitmap
 * means not found, so the next source is tried; false ends the search.
 */
#include "gui/graphics/ImageLoading.h"

#include "base/ByteBuffer.h"
#include "base/File.h"
#include "base/Paths.h"
#include "base/ZipArchive.h"
#include "gui/graphics/BmpReader.h"
#include "gui/graphics/PngDecoder.h"
#include "gui/graphics/ScopedScreenDC.h"

#include <imgdecmp.h>

#include <cstdint>
#include <vector>

namespace {

// Larger PNG files are no skin pictures; reading them whole could exhaust the memory.
constexpr int max_png_file_size = 16 * 1024 * 1024;

constexpr uint32_t local_header_signature = 0x04034b50;
constexpr int local_header_size = 30;

// The archive takes every entry whose two sizes agree, and a deflated entry can agree by chance:
// its compressed bytes would reach the decoders as if they were the picture. So the local headers
// up to the picture's are walked again for their method, and one that is not stored ends the walk
// there, as a compressed entry ends the archive's own walk.
bool find_stored_entry(ZipArchive& archive, const std::wstring& name)
{
    if (!archive.find_entry(name))
        return false;
    // Seeks on the archive count from the entry's data, so earlier headers lie at negative
    // offsets: header - data_start.
    const int64_t data_start = archive.entry_offset();
    int64_t header = 0;
    bool stored = false;
    while (header < data_start) {
        if (!archive.seek(int(header - data_start)) || archive.read_u32() != local_header_signature)
            break;
        archive.read_u16(); // version needed
        archive.read_u16(); // flags
        if (archive.read_u16() != 0)
            break;
        archive.read_u32(); // time and date
        archive.read_u32(); // CRC
        archive.read_u32(); // compressed size, equal to the other one
        uint32_t size = archive.read_u32();
        int name_length = archive.read_u16();
        int extra_length = archive.read_u16();
        // A header at 0 with an 8-character name and no extra field has its data at 38; with a
        // size of 100 the next header is at 138.
        int64_t data = header + local_header_size + name_length + extra_length;
        if (data >= data_start) {
            // Data starting beyond the picture's means this walk and the archive disagree on the
            // layout, so the entry is not accepted.
            stored = data == data_start;
            break;
        }
        header = data + size;
    }
    // The walk moved the read position, so it returns to the picture's first byte, whatever the
    // result.
    archive.seek(0);
    return stored;
}

DWORD read_stream(LPSTR buffer, DWORD size, LPARAM stream)
{
    // The reader counts in int, so larger requests are cut; the decompressor may get less than it
    // asked for.
    int count = size > 0x7FFFFFFF ? 0x7FFFFFFF : int(size);
    int done = reinterpret_cast<ByteReader*>(stream)->read(buffer, count);
    // A failed read is reported as 0 bytes, the same as the end of the data.
    return done > 0 ? DWORD(done) : 0;
}

void no_progress(IImageRender*, BOOL, LPARAM) { }

HRESULT decompress(ByteReader& stream, int depth, HBITMAP& out)
{
    std::vector<BYTE> work(4096, 0);
    ScopedScreenDC screen;
    out = nullptr;
    DecompressImageInfo request {};
    request.dwSize = sizeof request;
    request.pbBuffer = work.data();
    request.dwBufferMax = DWORD(work.size());
    request.dwBufferCurrent = 0;
    request.phBM = &out;
    request.ppImageRender = nullptr;
    // Depth 0 stands for the screen's own colour depth.
    request.iBitDepth = depth != 0 ? depth : GetDeviceCaps(screen, BITSPIXEL);
    request.lParam = reinterpret_cast<LPARAM>(&stream);
    request.hdc = screen;
    request.iScale = 100;
    request.iMaxWidth = 10000;
    request.iMaxHeight = 10000;
    request.pfnGetData = read_stream;
    request.pfnImageProgress = no_progress;
    request.crTransparentOverride = 0xFFFFFFFF;
    return DecompressImageIndirect(&request);
}

}

bool decompress_zip_entry(ZipArchive& archive, const std::wstring& entry, int depth, HBITMAP& out)
{
    // An entry that is absent or not stored is no error, and out keeps its value, so callers set
    // it to null beforehand.
    if (!find_stored_entry(archive, entry))
        return true;
    if (decompress(archive, depth, out) >= 0)
        return true;
    // A failed decode may leave a bitmap behind, so it is freed and the caller sees null.
    DeleteObject(out);
    out = nullptr;
    return false;
}

HBITMAP decompress_file(const std::wstring& path, int depth)
{
    File file(path, File::READ);
    if (!file.is_open())
        return nullptr;
    HBITMAP bitmap = nullptr;
    decompress(file, depth, bitmap);
    return bitmap;
}

bool load_zipped_image(ZipArchive& archive, const std::wstring& entry, HBITMAP& out)
{
    if (find_stored_entry(archive, entry))
        out = read_bmp(archive, entry);
    return true;
}

bool load_png_file(const std::wstring& file_name, const std::wstring& folder, HBITMAP& out)
{
    File file(join_path(folder, file_name), File::READ);
    int size = file.size();
    // Too large a file counts as no picture rather than a failure, so the search goes on to the
    // other formats.
    if (size > max_png_file_size)
        return true;
    ByteBuffer data(size);
    if (size > 0 && file.read(data.writable_data(), size) < size)
        return false;
    PngDecoder decoder;
    decoder.decode(data.data(), size_t(size));
    int w = decoder.width(), h = decoder.height();
    // The decoder's outcome is judged by its dimensions; a zero side counts as no picture.
    if (w == 0 || h == 0)
        return true;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The negative height makes the section top-down, with the top row first in memory. At 32 bits
    // a row is exactly w * 4 bytes, with no padding.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteObject(bitmap);
        return true;
    }
    decoder.copy_bgra(static_cast<uint8_t*>(bits));
    out = bitmap;
    return true;
}

bool find_image(const std::wstring& name, const std::wstring& folder, ZipArchive& archive, int depth, HBITMAP& out)
{
    // Cleared first because the helpers leave it alone when they find nothing, and each step below
    // tests it.
    out = nullptr;
    if (!decompress_zip_entry(archive, name + L".gif", depth, out))
        return false;
    if (out)
        return true;
    if (!decompress_zip_entry(archive, name + L".bmp", depth, out))
        return false;
    if (out)
        return true;
    // The result is always true, so only out tells whether a bitmap was made.
    load_zipped_image(archive, name + L".bmp", out);
    if (out)
        return true;
    if (!load_png_file(name + L".png", folder, out))
        return false;
    if (out)
        return true;
    for (const wchar_t* extension : { L".bmp", L".gif", L".jpg" }) {
        // The files are decoded at the screen's depth, not the caller's; the first that yields a
        // bitmap wins.
        out = decompress_file(expand_path(join_path(folder, name + extension)), 0);
        if (out)
            return true;
    }
    return true;
}

void copy_or_stretch(HDC destination, double factor, HDC source, int width, int height, DWORD rop)
{
    // Scaled sizes are truncated: a width of 33 at factor 1.5 becomes 49. Only a factor of exactly
    // 1.0 takes the plain copy.
    if (factor == 1.0)
        BitBlt(destination, 0, 0, width, height, source, 0, 0, rop);
    else
        StretchBlt(destination, 0, 0, int(width * factor), int(height * factor), source, 0, 0, width, height, rop);
}
