#pragma once
// The input method manager: the text an input method composed for a window.
#include "windows.h"

#define GCS_COMPSTR 0x0008
#define GCS_RESULTSTR 0x0800
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// Lengths are in bytes, sizeof(WCHAR) per character. The length alone when lpBuf is NULL or
// dwBufLen is 0; negative on failure.
LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
