// The device's facts as the system reports them: platform type, work area, OS version, screen.
#include "host/user/DeviceProfile.h"

#include <algorithm>
#include <cstring>

using namespace cehost::user;

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT)
{
    auto& device = DeviceProfile::instance();
    switch (uiAction) {
    // uiParam counts characters including the terminator: "SmartPhone" needs room for 11 and
    // "PocketPC" for 9. A smaller buffer is left untouched, so the caller never sees a cut name.
    case SPI_GETPLATFORMTYPE: {
        const wchar_t* type = device.smartphone ? L"SmartPhone" : L"PocketPC";
        size_t length = std::wcslen(type);
        if (!pvParam || uiParam < length + 1) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::copy_n(type, length + 1, static_cast<wchar_t*>(pvParam));
        return TRUE;
    }
    // uiParam plays no part here; pvParam must point to a RECT.
    case SPI_GETWORKAREA:
        if (!pvParam)
            return FALSE;
        *static_cast<RECT*>(pvParam) = device.work_area();
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation)
{
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& device = DeviceProfile::instance();
    // The structure's size is not checked: callers on the device pass its 32-bit size.
    lpVersionInformation->dwMajorVersion = device.os_major;
    // Minor version and build follow from the major version alone: a major of 5 reports 5.1 build
    // 14847, a major of 4 reports 4.21 build 4137.
    lpVersionInformation->dwMinorVersion = device.os_major >= 5 ? 1 : 21;
    lpVersionInformation->dwBuildNumber = device.os_major >= 5 ? 14847 : 4137;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_CE;
    lpVersionInformation->szCSDVersion[0] = 0;
    return TRUE;
}

// Only the screen size is known here; any other index gives 0 and leaves the last error as it was.
int GetSystemMetrics(int nIndex)
{
    SIZE screen = DeviceProfile::instance().screen();
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    default:
        return 0;
    }
}
