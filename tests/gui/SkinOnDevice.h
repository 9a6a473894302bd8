#pragma once
// A test skin that the build compiled into a fixtures folder of the build tree, put on the device
// and loaded there, as the program loads its own.
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "host/testing/DeviceFolders.h"

#include <filesystem>
#include <memory>
#include <string>

// Copies every file of the fixtures folder (the skins and their pictures) to the device root, then
// reads the named skin from there for the screen and the work area without the input panel. The
// caller checks is_loaded.
inline std::unique_ptr<Properties> install_skin(const std::string& fixtures, const std::wstring& skin,
    Point screen = get_screen_size())
{
    namespace fs = std::filesystem;
    const fs::path root = cehost::testing::device_root();
    for (const fs::directory_entry& file : fs::directory_iterator(fixtures))
        fs::copy_file(file.path(), root / file.path().filename(), fs::copy_options::overwrite_existing);
    Point origin;
    Point work_area;
    get_work_area(origin, work_area, false);
    return std::make_unique<Properties>(L"\\" + skin, screen, work_area);
}
