#include "gui/runtime/WindowHook.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct WindowHookEntry {
    WNDPROC previous { nullptr };
    // In order of attachment, the newest last; not owned.
    std::vector<WindowHook*> hooks;
};

std::map<HWND, WindowHookEntry>& window_hooks()
{
    static std::map<HWND, WindowHookEntry> hooks;
    return hooks;
}

WindowHookEntry* find_entry(HWND hwnd)
{
    auto& hooks = window_hooks();
    auto found = hooks.find(hwnd);
    return found == hooks.end() ? nullptr : &found->second;
}

bool is_attached(HWND hwnd, const WindowHook* hook)
{
    const WindowHookEntry* entry = find_entry(hwnd);
    return entry && std::find(entry->hooks.begin(), entry->hooks.end(), hook) != entry->hooks.end();
}

}

WindowHook::~WindowHook()
{
    detach();
}

void WindowHook::attach(HWND hwnd)
{
    if (window != hwnd)
        detach();
    window = hwnd;
    WindowHookEntry& entry = window_hooks()[hwnd];
    if (!entry.previous) {
        entry.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWL_WNDPROC));
        SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&window_hook_proc));
    }
    entry.hooks.push_back(this);
}

void WindowHook::detach()
{
    if (!window)
        return;
    const HWND hwnd = window;
    window = nullptr;
    WindowHookEntry* entry = find_entry(hwnd);
    if (!entry)
        return;
    std::erase(entry->hooks, this);
    if (entry->hooks.empty()) {
        SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(entry->previous));
        window_hooks().erase(hwnd);
    }
}

LRESULT WindowHook::on_message(UINT, WPARAM, LPARAM, bool&)
{
    return 0;
}

LRESULT CALLBACK window_hook_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WindowHookEntry* entry = find_entry(hwnd);
    if (!entry)
        return 0;
    const WNDPROC previous = entry->previous;
    LRESULT result = 0;
    bool call_previous = true;
    // A hook may detach itself or others, attach new ones, or destroy the window while it runs. The
    // walk goes over the hooks attached when the message came and asks the map again before each
    // call, so a hook detached meanwhile is skipped, none is called twice, and an entry erased by a
    // nested WM_DESTROY ends the walk.
    const std::vector<WindowHook*> hooks = entry->hooks;
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) {
        if (!is_attached(hwnd, *hook))
            continue;
        bool pass_on = true;
        const LRESULT value = (*hook)->on_message(message, wparam, lparam, pass_on);
        if (!pass_on) {
            result = value;
            call_previous = false;
        }
    }
    if (message == WM_DESTROY) {
        // Newest first; the last detach restores the previous procedure and erases the entry.
        while (const WindowHookEntry* remaining = find_entry(hwnd))
            remaining->hooks.back()->detach();
    }
    return call_previous ? CallWindowProcW(previous, hwnd, message, wparam, lparam) : result;
}
