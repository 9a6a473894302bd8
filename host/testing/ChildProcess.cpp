/*
 * Runs one named test in a new process of the same executable and returns its exit code, or -1 if
 * it could not run, did not exit normally or left the mark file in place. The parent hands over
 * its device root and the mark's path in the environment. The test must call
 * is_test_child_process() in the child, which removes the mark; the parent looks for it after the
 * child has ended.
 */
#include "host/testing/ChildProcess.h"

#include "host/kernel/DevicePaths.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace cehost::testing {

namespace {

constexpr const char* root_variable = "CEHOST_TEST_ROOT";
// A file the parent makes and the child's test removes, so that a test name that selects nothing
// is not taken for a pass.
constexpr const char* mark_variable = "CEHOST_TEST_MARK";

bool is_variable(const char* entry, const char* name)
{
    size_t length = std::strlen(name);
    // The '=' keeps a longer name that begins the same from matching.
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

}

int run_test_in_new_process(const std::string& test_name)
{
    std::string mark = (std::filesystem::temp_directory_path() / "meloran-child-XXXXXX").string();
    // Fills in the X's in place and creates the file; its existence is all that matters, so it is
    // closed at once.
    int mark_fd = mkstemp(mark.data());
    if (mark_fd < 0)
        return -1;
    close(mark_fd);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test_name;
    char* argv[] = { program.data(), filter.data(), nullptr };
    std::string shared_root = std::string(root_variable) + "=" + cehost::device_root();
    std::string mark_setting = std::string(mark_variable) + "=" + mark;
    std::vector<char*> environment;
    // Inherited values of both variables are dropped, so the child finds just the ones added
    // below.
    for (char** variable = environ; *variable; ++variable) {
        if (!is_variable(*variable, root_variable) && !is_variable(*variable, mark_variable))
            environment.push_back(*variable);
    }
    environment.push_back(shared_root.data());
    environment.push_back(mark_setting.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    bool ran = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environment.data()) == 0
        && waitpid(child, &status, 0) == child && WIFEXITED(status);
    // Failing to remove the mark means the child already did; succeeding cleans it up.
    bool selected = unlink(mark.c_str()) != 0;
    return ran && selected ? WEXITSTATUS(status) : -1;
}

bool is_test_child_process()
{
    const char* shared = std::getenv(root_variable);
    if (!shared || !*shared)
        return false;
    if (const char* mark = std::getenv(mark_variable))
        unlink(mark);
    return true;
}

}
