#pragma once
// A window class whose procedure records every message before passing it on, for the tests of
// the window system.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace user_test {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

std::vector<Seen>& seen();
// The messages of one kind, in order.
std::vector<Seen> seen_of(UINT message);
// The sequence of message ids among `interesting`.
std::vector<UINT> sequence(std::initializer_list<UINT> interesting);

// Lets a test answer a message itself; true means handled with `result`.
using Answer = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;
void set_answer(Answer answer);

// Registers the recording classes once: "Recorder" (CS_DBLCLKS) and "PlainRecorder" (none).
void register_classes();
HWND make_window(DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr, RECT rect = { 0, 0, 240, 320 },
                 const wchar_t* class_name = L"Recorder", const wchar_t* title = L"Test");
// Dispatches what the calling thread has queued.
void pump();

}
