// The input method manager: a window's context gives the result string of the composition the
// thread retrieved last.
#include "host/user/WindowManager.h"

#include <imm.h>

#include <algorithm>

using namespace cehost::user;

HIMC ImmGetContext(HWND hWnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // The context is the window itself: one per window, valid while the window lives.
    return manager.find_live(hWnd) ? reinterpret_cast<HIMC>(hWnd) : nullptr;
}

BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC)
{
    return hIMC && reinterpret_cast<HWND>(hIMC) == hWnd;
}

LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    if (!hIMC || !manager.find_live(reinterpret_cast<HWND>(hIMC)))
        return -1;
    if (dwIndex != GCS_RESULTSTR)
        return 0;
    const std::wstring& text = manager.own_queue().ime_result;
    const DWORD bytes = DWORD(text.size() * sizeof(WCHAR));
    if (!lpBuf || dwBufLen == 0)
        return LONG(bytes);
    const DWORD units = std::min<DWORD>(DWORD(text.size()), dwBufLen / sizeof(WCHAR));
    std::copy_n(text.data(), units, static_cast<WCHAR*>(lpBuf));
    return LONG(units * sizeof(WCHAR));
}
