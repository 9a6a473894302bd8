#include "tools/skinc/PictureCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Text.h"
#include "gui/graphics/PngDecoder.h"
#include "tools/skinc/Utf.h"

namespace {

namespace fs = std::filesystem;

// The player leaves larger PNG files unread.
constexpr uintmax_t max_png_file_size = 16 * 1024 * 1024;

// The device's file system keeps case but finds names without it, one component at a time, with
// the device's own case rules.
bool find_without_case(const fs::path& dir, const std::wstring& name, fs::path& found)
{
    fs::path at = dir;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = name.size();
        const std::wstring wanted = to_lower(name.substr(start, end - start));
        std::error_code failed;
        bool matched = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(at, failed)) {
            std::wstring units;
            if (utf8_to_units(entry.path().filename().string(), units) && to_lower(units) == wanted) {
                at = entry.path();
                matched = true;
                break;
            }
        }
        if (failed || !matched)
            return false;
        start = end + 1;
    }
    found = at;
    return fs::is_regular_file(found);
}

// "16-bit greyscale", "interlaced 4-bit palette".
std::string png_kind(const PngHeader& header)
{
    static const char* types[] = { "greyscale", nullptr, "RGB", "palette", "greyscale with alpha", nullptr, "RGB with alpha" };
    const bool known = header.color_type >= 0 && header.color_type < 7 && types[header.color_type];
    std::string kind = std::to_string(header.bit_depth) + "-bit "
        + (known ? types[header.color_type] : "colour type " + std::to_string(header.color_type));
    return header.interlace_method != 0 ? "interlaced " + kind : kind;
}

struct PngVerdict {
    bool image { false };
    // An image whose pixels were never decoded ends the player's search as if it were one.
    bool ends_search { false };
    std::string why;
};

PngVerdict judge_png(const fs::path& file)
{
    std::error_code failed;
    if (fs::file_size(file, failed) > max_png_file_size || failed)
        return { false, false, "larger than 16 MiB, which the player leaves unread" };
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngDecoder decoder;
    if (decoder.decode(bytes.data(), bytes.size()) < 0)
        return { false, false, "not a PNG file, or its palette is damaged" };
    const PngHeader& header = decoder.png_header();
    const std::string undecoded = "a " + png_kind(header) + " PNG, which the player does not decode";
    if (decoder.width() == 0 || decoder.height() == 0)
        return { false, false, header.width == 0 ? "a PNG without its image header" : undecoded };
    // The decoder keeps the size of an interlaced image of packed pixels but decodes none of them.
    if (header.interlace_method != 0 && header.bit_depth < 8)
        return { false, true, undecoded };
    return { true, false, "" };
}

}

// Every listed picture must load where the skin goes at scale 1, which every screen can fall back
// to: the player looks for the name with ".png", ".bmp", ".gif" or ".jpg" in that order in the
// skin's folder and takes the first that gives an image. A double-size "_x2" file serves scale 2
// only. A PNG the player's decoder gives no image for lets the search go on, so it fails only when
// nothing after it is found.
bool check_picture_files(const SkinSource& skin, const std::vector<std::string>& dirs, std::string& error)
{
    for (const SourceText& picture : skin.pictures) {
        const std::string base = units_to_utf8(picture.text);
        bool loads = false;
        std::string refusal;
        for (const std::string& dir : dirs) {
            for (const wchar_t* extension : { L".png", L".bmp", L".gif", L".jpg" }) {
                fs::path file;
                if (!find_without_case(dir, picture.text + extension, file))
                    continue;
                const PngVerdict png = std::wstring(extension) == L".png" ? judge_png(file) : PngVerdict { true, false, "" };
                loads = loads || png.image;
                if (!png.image && refusal.empty())
                    refusal = file.string() + " is " + png.why;
                if (png.image || png.ends_search)
                    break;
            }
        }
        if (loads)
            continue;
        error = skin.file + ":" + std::to_string(picture.line) + ": the image \"" + base + "\" ";
        if (!refusal.empty()) {
            error += "cannot be loaded: " + refusal;
        } else {
            std::string where;
            for (const std::string& dir : dirs)
                where += (where.empty() ? "" : ", ") + dir;
            error += "has no file " + base + ".png, .bmp, .gif or .jpg in " + where;
        }
        return false;
    }
    return true;
}
