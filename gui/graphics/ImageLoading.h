#pragma once

#include <windows.h>

#include <string>

class ZipArchive;

// Looks for an image, until one gives a bitmap: in the archive name.gif and name.bmp through the
// image decompressor, then name.bmp read raw; in the folder name.png through the own decoder,
// then name.bmp, name.gif and name.jpg through the decompressor (folder files at the screen's
// depth). False when a found file could not be decoded, which ends the search; true otherwise,
// with or without a bitmap.
bool find_image(const std::wstring& name, const std::wstring& folder, ZipArchive& archive, int depth, HBITMAP& out);

// Archive entries count only when stored: a deflated entry is taken for one that is not there,
// and so is every entry after it.
// True, without a bitmap, for an entry that is not there; false when the decompressor fails.
bool decompress_zip_entry(ZipArchive& archive, const std::wstring& entry, int depth, HBITMAP& out);
// Null when the file is missing or cannot be decoded.
HBITMAP decompress_file(const std::wstring& path, int depth);
// An uncompressed BMP entry read straight into a DIB section; true also without a bitmap.
bool load_zipped_image(ZipArchive& archive, const std::wstring& entry, HBITMAP& out);
// A PNG file decoded into a 32-bit top-down DIB section; false when the file cannot be read whole.
bool load_png_file(const std::wstring& file_name, const std::wstring& folder, HBITMAP& out);

// BitBlt at factor 1.0, else StretchBlt to the size times the factor (truncated).
void copy_or_stretch(HDC destination, double factor, HDC source, int width, int height, DWORD rop);
