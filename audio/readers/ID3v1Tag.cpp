/*
 * Finds an ID3v1 tag near the end of a file and splits its fixed-width fields into text. The
 * constructor looks for the marker, reads the 125 bytes after it in one piece, and sets present
 * last, so a failure on the way leaves the defaults.
 */
#include "audio/readers/ID3v1Tag.h"

#include "base/File.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int tag_size = 128;
constexpr int search_size = 1000;

// The offset of the tag's fields (after "TAG"), or -1.
int find_id3v1_tag(File& file)
{
    const int size = file.size();
    const int n = std::min(size, search_size);
    if (n < 3 || !file.seek(size - n))
        return -1;
    std::vector<char> tail(n);
    const int got = std::max(0, file.read(tail.data(), n));
    // The tag proper sits exactly 128 bytes from the end; a field holding "TAG" must not hide it.
    if (got == n && n >= tag_size && std::memcmp(tail.data() + n - tag_size, "TAG", 3) == 0)
        return size - tag_size + 3;
    // Falls back to the last "TAG" in the tail: in a 5000-byte file, one found at 860 of the last
    // 1000 bytes puts the fields at 4863.
    for (int i = got - 3; i >= 0; --i)
        if (std::memcmp(tail.data() + i, "TAG", 3) == 0)
            return size - got + i + 3;
    return -1;
}

}

std::wstring trim_tag_field(const char* bytes, int width)
{
    int n = width;
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    const int text = static_cast<int>(std::find(bytes, bytes + n, '\0') - bytes);
    std::wstring wide;
    if (text > 0)
        multibyte_to_wide(bytes, text, wide);
    return wide;
}

ID3v1Tag::ID3v1Tag(const std::wstring& path)
{
    File file(path, File::READ);
    if (!file.is_open())
        return;
    const int start = find_id3v1_tag(file);
    char fields[125];
    if (start < 0 || !file.seek(start) || file.read(fields, 125) != 125)
        return;
    // A zero and then a nonzero byte at the end of the comment field mean a track number;
    // trim_tag_field stops at the zero, so the number stays out of the comment.
    if (fields[122] == 0 && fields[123] != 0)
        track = static_cast<unsigned char>(fields[123]);
    title = trim_tag_field(fields, 30);
    artist = trim_tag_field(fields + 30, 30);
    album = trim_tag_field(fields + 60, 30);
    year = trim_tag_field(fields + 90, 4);
    comment = trim_tag_field(fields + 94, 30);
    genre = static_cast<unsigned char>(fields[124]);
    present = true;
}
