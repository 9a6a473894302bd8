/*
 * Supplies the types, handles and packing macros that the other API headers build on. Sizes are
 * fixed by the typedefs here, so structures keep their field widths although the host's long has
 * 64 bits. Handles are pointers to distinct dummy structures, and the macros split or join words,
 * colours and resource numbers.
 */
#pragma once
// Basic types of the platform's API, for an LP64 host: the 32-bit integer types keep 32 bits, handles
// and message parameters are pointer-sized, and WCHAR holds one UTF-16 code unit.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define CONST const

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
// Based on int32_t because long has 64 bits on an LP64 host, which would change structure layouts
// and overflow behaviour.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef WCHAR TCHAR;
typedef float FLOAT;
typedef void VOID;

typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
// Pointer-sized, so that a message can carry an address; storing one in a LONG or DWORD would cut
// it.
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed, as a failure is recognised by a negative value.
typedef LONG HRESULT;
typedef WORD ATOM;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef UINT* LPUINT;
typedef INT* LPINT;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;

typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Makes a separate pointer type for each name, so the compiler refuses an HPEN where an HBRUSH is
// expected. The structure is there for its type alone.
#define CEHOST_DECLARE_HANDLE(name) \
  struct name##__ { int unused; };  \
  typedef struct name##__* name
CEHOST_DECLARE_HANDLE(HWND);
CEHOST_DECLARE_HANDLE(HINSTANCE);
CEHOST_DECLARE_HANDLE(HKEY);
CEHOST_DECLARE_HANDLE(HDC);
CEHOST_DECLARE_HANDLE(HBITMAP);
CEHOST_DECLARE_HANDLE(HBRUSH);
CEHOST_DECLARE_HANDLE(HPEN);
CEHOST_DECLARE_HANDLE(HFONT);
CEHOST_DECLARE_HANDLE(HRGN);
CEHOST_DECLARE_HANDLE(HPALETTE);
CEHOST_DECLARE_HANDLE(HICON);
CEHOST_DECLARE_HANDLE(HMENU);
CEHOST_DECLARE_HANDLE(HRSRC);
CEHOST_DECLARE_HANDLE(HIMC);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// Any drawing handle converts to this implicitly, but C++ needs a cast for the way back.
typedef void* HGDIOBJ;
typedef HANDLE HLOCAL;
typedef HANDLE HGLOBAL;
typedef HKEY* PHKEY;
typedef DWORD COLORREF;
typedef int (*FARPROC)();

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#define MAX_PATH 260

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
// The low word comes first: MAKELONG(2, 1) is 0x00010002. A high word of 0x8000 or more makes the
// result negative.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// The result is unsigned, so a packed -5 comes back as 65531; cast to SHORT where negative values
// are possible.
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
// Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// Carries a 16-bit number in a string pointer: resource 101 becomes the address 101.
// IS_INTRESOURCE has to be asked before such a pointer is read as text.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

// Right and bottom lie just outside the area, so left 10 and right 30 make a width of 20.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Counts 100-nanosecond steps, as high x 2^32 + low. It is aligned for 32 bits only, so join the
// halves by arithmetic instead of casting the pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

struct SYSTEMTIME {
  WORD wYear;
  // Months run from 1 to 12, while wDayOfWeek starts at 0 for Sunday.
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
