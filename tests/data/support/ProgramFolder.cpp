/*
 * Copies the built program data into the host folder behind "%app_path%", then checks that one
 * skin arrived; program_file names device paths inside that folder.
 */
#include "ProgramFolder.h"

#include "base/Paths.h"
#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

void install_program_folder()
{
    const std::filesystem::path target = cehost::testing::host_path(expand_path(L"%app_path%"));
    std::filesystem::create_directories(target);
    std::filesystem::copy(MELORAN_PROGRAM_DATA, target,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // A failure returns from this function only.
    ASSERT_TRUE(std::filesystem::exists(target / "skins" / "default" / "default.skin"));
}

std::wstring program_file(const std::wstring& name) { return expand_path(L"%app_path%/" + name); }
