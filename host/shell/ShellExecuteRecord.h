#pragma once
// What ShellExecuteEx was asked to start, kept for the test driver.
#include <string>
#include <vector>

namespace cehost {

struct ShellExecuteCall {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int show {};
    bool succeeded { false };
};

std::vector<ShellExecuteCall> recorded_shell_executes();

}
