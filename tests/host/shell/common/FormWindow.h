#pragma once
// A top-level window that records what the shell sends it, standing in for a form.
#include <windows.h>

#include <vector>

namespace shell_test {

struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

struct FormWindow {
    FormWindow();
    ~FormWindow();

    std::vector<Seen> of(UINT message) const;
    std::vector<WORD> commands() const;
    void pump() const;

    HWND hwnd {};
    // Messages taken while inside a call, to tell sent-at-once from sent-later.
    static std::vector<Seen>& seen();
};

}
