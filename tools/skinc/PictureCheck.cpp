#include "tools/skinc/PictureCheck.h"

#include <filesystem>

#include "tools/skinc/Utf.h"

// Every listed picture must be loadable where the skin goes, so its file has to exist: the name
// with one of the extensions the player reads, or its double-size variant.
bool check_picture_files(const SkinSource& skin, const std::vector<std::string>& dirs, std::string& error)
{
    static const char* extensions[] = { ".gif", ".bmp", ".png", ".jpg" };
    for (const SourceText& picture : skin.pictures) {
        std::string base = units_to_utf8(picture.text);
        for (char& c : base) {
            if (c == '\\')
                c = '/';
        }
        bool found = false;
        for (const std::string& dir : dirs) {
            for (const char* suffix : { "", "_x2" }) {
                for (const char* extension : extensions)
                    found = found || std::filesystem::is_regular_file(std::filesystem::path(dir) / (base + suffix + extension));
            }
        }
        if (!found) {
            std::string where;
            for (const std::string& dir : dirs)
                where += (where.empty() ? "" : ", ") + dir;
            error = skin.file + ":" + std::to_string(picture.line) + ": the image \"" + base
                + "\" has no file " + base + ".gif, .bmp, .png or .jpg in " + where;
            return false;
        }
    }
    return true;
}

