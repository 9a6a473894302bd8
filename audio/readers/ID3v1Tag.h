#pragma once
#include <string>

// The 128-byte tag at the end of an MP3 file. Fields stay empty and present false when the file
// cannot be opened or has no tag.
struct ID3v1Tag {
    explicit ID3v1Tag(const std::wstring& path);

    std::wstring title;
    std::wstring artist;
    std::wstring album;
    std::wstring year;
    std::wstring comment;
    int track {};
    int genre {};
    bool present { false };
};

// The text of a fixed-width field: what comes before the first NUL, without the trailing run of
// blanks and NULs.
std::wstring trim_tag_field(const char* bytes, int width);
