#pragma once
// The image decompressor: GIF (first frame), BMP and JPEG read through a callback and returned
// as a bitmap of the depth asked for.
#include "windef.h"

struct IImageRender;

// Fills at most `dwBufferMax` bytes of `szBuffer` with the next bytes of the image; 0 at the end.
typedef DWORD (*GETDATAFUNC)(LPSTR szBuffer, DWORD dwBufferMax, LPARAM lParam);
// Called once a bitmap is made, with bComplete TRUE and no renderer.
typedef void (*PROGRESSFUNC)(IImageRender* pRender, BOOL bComplete, LPARAM lParam);

struct DecompressImageInfo {
  DWORD dwSize;
  LPBYTE pbBuffer;        // work buffer for reading; the decompressor's own when null
  DWORD dwBufferMax;
  DWORD dwBufferCurrent;
  HBITMAP* phBM;          // receives the bitmap; null on failure
  IImageRender** ppImageRender;
  int iBitDepth;          // 1, 4, 8, 16, 24 or 32; 0 for the depth of hdc
  LPARAM lParam;          // passed to the callbacks
  HDC hdc;
  int iScale;             // percent; 100 keeps the size
  int iMaxWidth;          // larger images are refused
  int iMaxHeight;
  GETDATAFUNC pfnGetData;
  PROGRESSFUNC pfnImageProgress;
  COLORREF crTransparentOverride; // colour for transparent pixels, 0xFFFFFFFF for none
};

HRESULT DecompressImageIndirect(DecompressImageInfo* pParams);
