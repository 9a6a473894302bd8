#pragma once
#include <array>
#include <cstdint>
#include <string>

class SkinBytes;

struct SkinVariantSize {
    int32_t width { 0 };
    int32_t height { 0 };
};

// The 540 bytes at the start of a skin file, decoded.
struct SkinHeader {
    static constexpr uint32_t size = 540;
    static constexpr uint32_t name_offset = 8;
    static constexpr uint32_t form_root_offset = 72;
    static constexpr uint32_t global_root_offset = 76;
    static constexpr uint32_t picture_count_offset = 80;
    static constexpr uint32_t font_count_offset = 84;
    static constexpr uint32_t name_list_offset = 88;
    static constexpr uint32_t sizes_offset = 92;
    static constexpr uint32_t size_record = 12;
    static constexpr uint32_t devices_offset = 476;
    static constexpr uint32_t text_units = 32;
    static constexpr uint32_t slot_count = 32;
    static constexpr std::array<uint16_t, 4> magic { 0x0421, 0x043A, 0x0438, 0x043D };

    std::wstring name;
    uint32_t form_root { 0 };
    uint32_t global_root { 0 };
    uint32_t picture_count { 0 };
    uint32_t font_count { 0 };
    uint32_t name_list { 0 };
    std::array<SkinVariantSize, slot_count> design_sizes {};
    std::wstring devices;

    // The validity test of a skin: size, magic, and both text fields well formed.
    static bool read(const SkinBytes& bytes, SkinHeader& header);
};

// A text field of 32 units: a NUL among them and nothing but NULs after it.
bool is_valid_header_text(const SkinBytes& bytes, uint32_t offset, std::wstring& text);

// Whether the device letters admit this device: empty admits all, else "S" or "P" must be in it.
bool good_for_device(const std::wstring& devices, bool smartphone);

// The drawing scale (1 or 2) and design size that waste least of a screen of width x height; false,
// with scale 1 and size (0, 0), when no design size fits. A screen of (0, 0) fits with scale 1.
bool choose_skin_scale(const SkinHeader& header, int32_t width, int32_t height, int& scale,
    SkinVariantSize& size);
