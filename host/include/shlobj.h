/*
 * Offers two ways to a folder's path: an item list from SHGetSpecialFolderLocation, turned into
 * text by SHGetPathFromIDList, or SHGetSpecialFolderPath directly from the CSIDL number.
 */
#pragma once
// The shell's special folders.
#include "windef.h"
#include "winerror.h"

struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000b
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026

HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int nFolder, LPITEMIDLIST* ppidl);
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPWSTR pszPath);
BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int nFolder, BOOL fCreate);
