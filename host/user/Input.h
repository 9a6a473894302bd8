#pragma once
// Hardware input: stylus and keys enter the queue of the thread that owns the screen's windows and
// are routed to a window when retrieved.
#include <windows.h>

#include <string>

namespace cehost::user {

void inject_pointer(UINT message, POINT screen, DWORD time);
void inject_key(WPARAM vk, bool down, DWORD time);
void inject_char(wchar_t c, DWORD time);
void inject_composition(const std::wstring& text, DWORD time);

// Installs the routing of input into the window manager; done once.
void install_input_routing();

// What the retrieval functions do with a message they took before handing it out: host messages
// are acted on (true: take the next one), a press in an inactive window activates it.
bool act_on_retrieved(const MSG& msg);

// Time a press must be held to count as a tap-and-hold, and the double-click limits.
UINT hold_time();
void set_hold_time(UINT ms);
// Whether the stylus stays at `pt` for the hold time after the press just retrieved, judged by the
// input queued after it; a recognised hold takes its release off the queue. Undecided while no
// later input tells; `final` decides then by the time the clock has run since the press.
enum class Hold { tap, hold, undecided };
Hold recognise_hold(HWND hwnd, POINT client_pt, bool final);

}
