#pragma once

#include <string>

// A skin font as its description names it, for one skin scale; the font cache's key.
struct FontDesc {
    explicit FontDesc(int scale = 1) : scale(scale) {}

    // Reads "height bold italic underline Face": four decimal numbers, each after optional blanks
    // and with an optional sign (non-zero is true), then the rest after blanks as the face. Stops
    // with false at the first number without digits, leaving the later fields as they were.
    bool parse(const std::wstring& text);

    friend bool operator<(const FontDesc& a, const FontDesc& b);

    int height { 12 };
    int scale { 1 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    std::wstring face { L"Tahoma" };
};
