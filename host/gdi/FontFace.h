#pragma once
// A FreeType face at one pixel size, chosen by fontconfig from a logical font, with its glyphs
// rendered on first use. With CEHOST_FONTS=test every logical font uses one fixed file, so that
// text layout does not depend on the fonts of the machine.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cehost {

class FontFace {
public:
    struct Glyph {
        int advance { 0 };
        int left { 0 };
        int top { 0 };
        int width { 0 };
        int rows { 0 };
        std::vector<uint8_t> coverage;
    };

    // Null when no font file can be loaded.
    static std::unique_ptr<FontFace> open(const LOGFONTW& log_font);
    ~FontFace();

    const Glyph& glyph(uint32_t code_point);
    int ascent() const { return ascent_pixels; }
    int height() const { return ascent_pixels + descent_pixels; }
    int underline_offset() const { return underline_pixels; }
    int underline_thickness() const { return underline_size; }
    const std::string& file() const { return path; }

private:
    FontFace() = default;

    void* face { nullptr };
    std::string path;
    bool synthetic_bold { false };
    bool synthetic_italic { false };
    bool antialiased { true };
    int ascent_pixels { 0 };
    int descent_pixels { 0 };
    int underline_pixels { 1 };
    int underline_size { 1 };
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// The one file every face maps to under CEHOST_FONTS=test.
constexpr const char* test_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}
