// Every test process runs on a device root of its own, made fresh here and removed at the end,
// so that files, the registry store and the log of one test never reach another. A process that a
// test started on its own root (CEHOST_TEST_ROOT) uses that root and leaves it to its parent.
#include "host/user/Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("TZ", "UTC", 1);
    // The test settings, also when the program runs outside CTest; a test's own choice stays.
    setenv("CEHOST_DISPLAY", "headless", 0);
    setenv("CEHOST_AUDIO", "null", 0);
    setenv("CEHOST_FONTS", "test", 0);
    // The input is the tests' own, also when the screen is shown in a window.
    cehost::user::Display::instance().set_driven_by_test();
    if (const char* shared = std::getenv("CEHOST_TEST_ROOT"); shared && *shared) {
        setenv("CEHOST_ROOT", shared, 1);
        return RUN_ALL_TESTS();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "meloran-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    setenv("CEHOST_ROOT", pattern.c_str(), 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
