/*
 * One structure carries a launch both ways: the caller fills in cbSize, fMask and the file, and
 * with SEE_MASK_NOCLOSEPROCESS receives hProcess, which it then has to close.
 */
#pragma once
// Starting documents and programs through the shell.
#include "windef.h"

#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFO {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);
