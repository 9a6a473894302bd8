#include "host/testing/ChildProcess.h"

#include "host/kernel/DevicePaths.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace cehost::testing {

int run_test_in_new_process(const std::string& test_name)
{
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test_name;
    char* argv[] = { program.data(), filter.data(), nullptr };
    std::string shared_root = "CEHOST_TEST_ROOT=" + cehost::device_root();
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "CEHOST_TEST_ROOT=", 17) != 0)
            environment.push_back(*variable);
    }
    environment.push_back(shared_root.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environment.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool is_test_child_process()
{
    const char* shared = std::getenv("CEHOST_TEST_ROOT");
    return shared && *shared;
}

}
