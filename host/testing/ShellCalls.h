#pragma once
// What ShellExecuteEx was asked to start in this process, oldest first.
#include <string>
#include <vector>

namespace cehost::testing {

struct ShellCall {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int show {};
    bool succeeded { false };
};

std::vector<ShellCall> shell_calls();

}
