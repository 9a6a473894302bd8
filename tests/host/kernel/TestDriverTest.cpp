// The test driver's second process: it runs the named test on the same device root, and a name
// that selects nothing is reported rather than passed.
#include "HostFiles.h"
#include "host/testing/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(TestDriver, SecondProcessSharesTheDeviceRoot)
{
    make_host_file("from parent.txt", "parent");
    EXPECT_EQ(cehost::testing::run_test_in_new_process("TestDriver.SecondProcessWritesBack"), 0);
    EXPECT_EQ(read_host_file("From Child.txt"), "parent");
    EXPECT_EQ(cehost::testing::run_test_in_new_process("TestDriver.NoSuchTest"), -1);
    EXPECT_TRUE(host_exists("from parent.txt")) << "the second process leaves the root in place";
}

TEST(TestDriver, SecondProcessWritesBack)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "runs as the second process of SecondProcessSharesTheDeviceRoot";
    EXPECT_TRUE(write_device_file(L"\\From Child.txt", read_device_file(L"\\FROM PARENT.TXT")));
}

}
