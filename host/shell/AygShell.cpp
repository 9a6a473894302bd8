// The shell's device extensions (aygshell): menu bars, full screen, the Done button, the
// tap-and-hold gesture, the Back key and the input panel. What they ask of the shell is kept in
// the window system's shell state, where the screen and the tests read it.
#include "host/kernel/BuiltinModules.h"
#include "host/user/DeviceProfile.h"
#include "host/user/Display.h"
#include "host/user/HostMessages.h"
#include "host/user/Input.h"
#include "host/user/MenuBar.h"
#include "host/user/ShellState.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <aygshell.h>
#include <commctrl.h>

#include <chrono>
#include <thread>

using namespace cehost::user;

BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi)
{
    if (!pmbi || !IsWindow(pmbi->hwndParent))
        return FALSE;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        int& refusals = ShellState::instance().menu_bars_to_refuse;
        if (refusals > 0) {
            --refusals;
            return FALSE;
        }
    }
    // The bar's description is known by its id, whichever module was named: the system's
    // soft-key bar lives in a module the host does not have.
    HWND bar = create_menu_bar(pmbi->hwndParent, pmbi->hInstRes, pmbi->nToolBarId);
    if (!bar)
        return FALSE;
    if (pmbi->dwFlags & SHCMBF_HIDDEN)
        ShowWindow(bar, SW_HIDE);
    pmbi->hwndMB = bar;
    return TRUE;
}

int CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages, int iImageWidth, int)
{
    if (!IsWindow(hwndCB) || iNumImages <= 0)
        return -1;
    HBITMAP bitmap = LoadBitmapW(hInst, MAKEINTRESOURCEW(idBitmap));
    if (!bitmap)
        return -1;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuBarState* state = menu_bar_state(hwndCB);
    if (!state) {
        DeleteObject(bitmap);
        return -1;
    }
    int first = 0;
    for (auto& strip : state->image_strips)
        first += strip.second;
    state->image_strips.emplace_back(bitmap, iNumImages);
    state->image_size = iImageWidth;
    return first;
}

BOOL SHFullScreen(HWND hwndRequester, DWORD dwState)
{
    if (!IsWindow(hwndRequester))
        return FALSE;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    DWORD& flags = ShellState::instance().full_screen[hwndRequester];
    // Each SHOW bit undoes its HIDE bit, which sits one place higher.
    for (DWORD show : { DWORD(SHFS_SHOWTASKBAR), DWORD(SHFS_SHOWSIPBUTTON), DWORD(SHFS_SHOWSTARTICON) }) {
        if (dwState & show)
            flags &= ~(show << 1);
        if (dwState & (show << 1))
            flags |= show << 1;
    }
    screen_changed();
    return TRUE;
}

BOOL SHDoneButton(HWND hwndRequester, DWORD dwState)
{
    if (!IsWindow(hwndRequester) || (dwState != SHDB_SHOW && dwState != SHDB_HIDE))
        return FALSE;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    ShellState::instance().done_buttons[hwndRequester] = dwState == SHDB_SHOW;
    screen_changed();
    return TRUE;
}

DWORD SHRecognizeGesture(SHRGINFO* shrg)
{
    if (!shrg || !IsWindow(shrg->hwndClient))
        return 0;
    auto& display = Display::instance();
    Hold hold = recognise_hold(shrg->hwndClient, shrg->ptDown, !display.attended());
    // A person is holding the stylus: wait for the release or the hold time, as the device does.
    while (hold == Hold::undecided) {
        display.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        hold = recognise_hold(shrg->hwndClient, shrg->ptDown, false);
    }
    return hold == Hold::hold ? GN_CONTEXTMENU : 0;
}

void SHSendBackToFocusWindow(UINT uMsg, WPARAM, LPARAM lp)
{
    if (uMsg != WM_HOTKEY || (LOWORD(lp) & MOD_KEYUP))
        return;
    HWND focus = GetFocus();
    WCHAR name[16];
    int n = GetClassNameW(focus, name, 16);
    if (n == 4 && std::wstring(name, 4) == L"edit")
        SendMessageW(focus, WM_HOST_EDIT_BACK, 0, 0);
}

void SHNavigateBack()
{
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        ++ShellState::instance().navigate_back_count;
    }
    activate_other_program();
}

BOOL SHSipInfo(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    auto& device = DeviceProfile::instance();
    auto* info = static_cast<SIPINFO*>(pvParam);
    if (!info || device.smartphone || device.sip_info_fails)
        return FALSE;
    if (uiAction == SPI_GETSIPINFO) {
        // The structure's size is not checked: callers on the device pass its 32-bit size.
        info->fdwFlags = SIPF_DOCKED | (device.sip_up ? SIPF_ON : 0);
        info->rcVisibleDesktop = device.sip_visible_desktop();
        info->rcSipRect = device.sip_rect();
        info->dwImDataSize = 0;
        return TRUE;
    }
    if (uiAction == SPI_SETSIPINFO) {
        bool up = (info->fdwFlags & SIPF_ON) != 0;
        if (up != device.sip_up) {
            device.sip_up = up;
            shell_broadcast(WM_WININICHANGE, SPI_SETSIPINFO, 0);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL SHSipPreference(HWND hwnd, SIPSTATE st)
{
    auto& device = DeviceProfile::instance();
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        ShellState::instance().sip_preferences.emplace_back(hwnd, DWORD(st));
    }
    if (device.smartphone)
        return FALSE;
    bool up = device.sip_up;
    if (st == SIP_UP || st == SIP_FORCEUP)
        up = true;
    else if (st == SIP_DOWN)
        up = false;
    if (up != device.sip_up) {
        device.sip_up = up;
        shell_broadcast(WM_WININICHANGE, SPI_SETSIPINFO, 0);
        screen_changed();
    }
    return TRUE;
}

namespace {

// The shell's modules load by name: "aygshell.dll" with these entry points, and "tapres.dll",
// whose soft-key bar description the menu bar knows by its id.
// Callers look the entry points up and call them through their own types.
template <typename Function>
FARPROC as_proc(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
}

const bool registered = [] {
    cehost::register_builtin_module(L"aygshell.dll", {
        { L"SHCreateMenuBar", as_proc(&SHCreateMenuBar) },
        { L"SHFullScreen", as_proc(&SHFullScreen) },
        { L"SHDoneButton", as_proc(&SHDoneButton) },
        { L"SHRecognizeGesture", as_proc(&SHRecognizeGesture) },
        { L"SHSendBackToFocusWindow", as_proc(&SHSendBackToFocusWindow) },
        { L"SHNavigateBack", as_proc(&SHNavigateBack) },
        { L"SHSipInfo", as_proc(&SHSipInfo) },
        { L"SHSipPreference", as_proc(&SHSipPreference) },
    });
    cehost::register_builtin_module(L"tapres.dll", {});
    return true;
}();

}
