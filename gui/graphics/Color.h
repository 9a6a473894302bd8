#pragma once

#include <cstdint>

// A skin colour as stored: text and fills use red, green and blue; alpha is carried along.
struct Color {
    uint8_t red { 0 };
    uint8_t green { 0 };
    uint8_t blue { 0 };
    uint8_t alpha { 255 };

    friend bool operator==(const Color&, const Color&) = default;
};
