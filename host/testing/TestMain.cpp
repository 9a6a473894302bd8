// Every test process runs on a device root of its own, made fresh here and removed at the end,
// so that files, the registry store and the log of one test never reach another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "meloran-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    setenv("CEHOST_ROOT", pattern.c_str(), 1);
    setenv("TZ", "UTC", 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
