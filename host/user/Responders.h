#pragma once
// Answers that tests give in advance to the host's own modal loops, and the record of what those
// loops showed. Guarded by the window manager's lock.
#include "host/user/Menus.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace cehost::user {

struct MessageBoxRecord {
    HWND owner {};
    std::wstring caption;
    std::wstring text;
    UINT type {};
    int answer {};
};

struct PopupAnswer {
    enum Kind { dismiss, by_id, by_text } kind { dismiss };
    UINT_PTR id {};
    std::wstring text;
};

struct PopupRecord {
    HWND owner {};
    POINT at {};
    UINT flags {};
    std::vector<std::wstring> labels; // the top level's items; separators are empty
    std::vector<MenuTreeItem> menu;
    UINT_PTR result {};
};

struct Responders {
    static Responders& instance();

    std::deque<int> message_box_answers;
    std::deque<PopupAnswer> popup_answers;
    // While set, boxes and menus without an answer stay open for input instead of closing at once.
    bool keep_open { false };
    std::vector<MessageBoxRecord> message_boxes;
    std::vector<PopupRecord> popups;
};

}
