/*
 * Declares the calls by which a program shapes its window on the device. Requests with many values
 * travel in structures whose cbSize states their size, the others as a window plus flag bits.
 * SHCreateMenuBar returns the new bar in hwndMB, and the SHCMBM messages are then sent to that
 * window.
 */
#pragma once
// The device shell's extensions: the menu bar and soft keys, full-screen windows, the Done
// button, the tap-and-hold gesture, the Back key and the input panel.
#include "windows.h"

// cbSize should come from sizeof: with 8-byte handles and padding the structure takes 56 bytes,
// against 36 with 4-byte ones.
struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;
  COLORREF clrBk;
};
typedef SHMENUBARINFO* PSHMENUBARINFO;
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010
BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi);

// These offsets start at 400, clear of the toolbar messages in commctrl.h, which end at WM_USER +
// 67.
#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)
#define SHCMBM_OVERRIDEKEY (WM_USER + 403)
#define SHMBOF_NODEFAULT 0x00000001
#define SHMBOF_NOTIFY 0x00000002

// Show and hide are separate bits, so a part named by neither isn't requested to change.
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020
BOOL SHFullScreen(HWND hwndRequester, DWORD dwState);

#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002
BOOL SHDoneButton(HWND hwndRequester, DWORD dwState);

struct SHRGINFO {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;
  DWORD dwFlags;
};
typedef SHRGINFO* PSHRGINFO;
#define SHRG_RETURNCMD 0x00000001
#define SHRG_NOTIFYPARENT 0x00000002
#define SHRG_LONGDELAY 0x00000008
#define GN_CONTEXTMENU 1000
DWORD SHRecognizeGesture(SHRGINFO* shrg);

void SHSendBackToFocusWindow(UINT uMsg, WPARAM wp, LPARAM lp);
void SHNavigateBack();

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};
typedef SIPINFO* PSIPINFO;
// Zero, so it can't be tested with &; check that SIPF_ON is clear.
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004
enum SIPSTATE {
  SIP_UP = 0,
  SIP_DOWN,
  SIP_FORCEUP,
  SIP_UNCHANGED,
  SIP_INPUTDIALOG
};
BOOL SHSipInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
BOOL SHSipPreference(HWND hwnd, SIPSTATE st);
