// Base types and records of the host system, with the widths of its 64-bit ABI.
#pragma once
#include <cstddef>
#include <cstdint>

// Gives the platform headers one set of fixed-width integers, handle types, word-packing macros
// and binary records. Integers and records keep the same size even where the compiler's long is 64
// bits, while the pointer-sized types grow with the address space. The macros split and join
// message parameters, colours and resource ids built from those types. Static assertions after the
// records stop the build when a size or a checked offset moves, so a change to a typedef shows up
// there first. The closing constants are the bits and values stored in DEVMODEW.
typedef uint8_t BYTE;
typedef uint16_t WORD;
// DWORD, ULONG and UINT are one C++ type, as are LONG, INT and BOOL, so functions cannot be
// overloaded on these names.
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t INT;
typedef int32_t BOOL;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef int64_t LONG64;
typedef uint64_t DWORDLONG;
typedef char CHAR;
typedef unsigned char UCHAR;
// A distinct type from wchar_t, so literals need the u"" prefix; L"" text does not convert to
// LPCWSTR. A character above U+FFFF takes two units.
typedef char16_t WCHAR;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef intptr_t SSIZE_T;
// One byte, unlike the 32-bit BOOL: storing 256 in it leaves 0, so turn a flag test into 0 or 1
// before assigning.
typedef BYTE BOOLEAN;
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef INT* PINT;
typedef INT* LPINT;
typedef UINT* PUINT;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef CHAR* PSTR;
typedef CHAR* LPSTR;
typedef const CHAR* PCSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* PCWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* PWCHAR;
typedef ULONG_PTR* PULONG_PTR;
typedef SIZE_T* PSIZE_T;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef LONG LSTATUS;
// Signed, so a code with its top bit set, such as 0x8007007A, is negative and failure can be
// tested with < 0.
typedef LONG HRESULT;
typedef LONG_PTR LRESULT;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef WORD ATOM;
typedef DWORD COLORREF;

// Handles are opaque 8-byte values that cross library boundaries unchanged.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// Each name gets its own dummy struct, so passing an HDC where an HWND is expected fails to
// compile. All of them still convert implicitly to the void* HANDLE, but coming back needs a cast.
#define PLAT_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
PLAT_DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
PLAT_DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
PLAT_DECLARE_HANDLE(HWND);
PLAT_DECLARE_HANDLE(HDC);
PLAT_DECLARE_HANDLE(HGDIOBJ__unused);
// Being void*, it accepts HBITMAP, HBRUSH, HPEN or HFONT without a cast; a result of this type
// must be cast to the specific handle.
typedef void* HGDIOBJ;
PLAT_DECLARE_HANDLE(HBITMAP);
PLAT_DECLARE_HANDLE(HBRUSH);
PLAT_DECLARE_HANDLE(HPEN);
PLAT_DECLARE_HANDLE(HFONT);
PLAT_DECLARE_HANDLE(HPALETTE);
PLAT_DECLARE_HANDLE(HRGN);
PLAT_DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
PLAT_DECLARE_HANDLE(HMENU);
PLAT_DECLARE_HANDLE(HRSRC);
PLAT_DECLARE_HANDLE(HACCEL);
PLAT_DECLARE_HANDLE(HIMAGELIST__unused);
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HMONITOR;
typedef void* FARPROC;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define CONST const
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
// Going through LONG_PTR extends -1 to all 64 bits. The value is not null, so a null test does not
// catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define MAX_PATH 260

// The result is unsigned: a packed coordinate of -5 comes back as 0xFFFB, 65531, until it is cast
// to SHORT.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// MAKELONG(0x5678, 0x1234) gives 0x12345678. The high half is widened to DWORD before the shift,
// because a WORD would promote to int and 0x8000 << 16 would overflow it.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The DWORD cast stops sign extension: MAKELPARAM(0, 0x8000) is 0x80000000 with the upper 32 bits
// zero, where widening the negative LONG directly would fill them with ones.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The primary language takes the low 10 bits and the sublanguage those above: MAKELANGID(0x09,
// 0x01) is 0x0409. The result is an int, not a LANGID.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
// Carries a 16-bit id in a string pointer parameter. Such a pointer must not be dereferenced; test
// it with IS_INTRESOURCE first.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// A null pointer also passes this test, as id 0.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Red is in the low byte: RGB(0x11, 0x22, 0x33) is 0x00332211, the reverse of the usual RRGGBB
// notation. Components are cut to a byte, not clamped, so 256 becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Exported from a library with the system's visibility; everything else stays hidden.
#define PLAT_EXPORT extern "C" __attribute__((visibility("default")))

struct POINT { LONG x; LONG y; };
typedef POINT* PPOINT;
typedef POINT* LPPOINT;
// Same layout as POINT but an unrelated C++ type, so copy member by member or cast pointers; RECTL
// and RECT are in the same position.
struct POINTL { LONG x; LONG y; };
typedef POINTL* PPOINTL;
struct POINTS { SHORT x; SHORT y; };
struct SIZE { LONG cx; LONG cy; };
typedef SIZE SIZEL;
typedef SIZE* PSIZE;
typedef SIZE* LPSIZE;
typedef SIZEL* PSIZEL;
// By the system's convention right and bottom lie just outside the rectangle, so the width is
// right - left with no 1 added.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECT* PRECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct RECTL { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECTL* PRECTL;
typedef RECTL* LPRECTL;
struct GUID { DWORD Data1; WORD Data2; WORD Data3; BYTE Data4[8]; };
typedef GUID UUID;
typedef GUID IID;
typedef GUID CLSID;
// wDayOfWeek sits between month and day, so a positional initialiser must supply it or every later
// member shifts by one.
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef SYSTEMTIME* PSYSTEMTIME;
// Aligned to 4 bytes only, so do not cast its address to a 64-bit pointer; copy both halves
// through ULARGE_INTEGER instead.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
typedef FILETIME* LPFILETIME;
typedef FILETIME* PFILETIME;
// LowPart comes first, so the halves match QuadPart only on a little-endian machine: QuadPart
// 0x100000002 reads as HighPart 1, LowPart 2.
union LARGE_INTEGER {
    struct { DWORD LowPart; LONG HighPart; } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct { DWORD LowPart; DWORD HighPart; } u;
    ULONGLONG QuadPart;
};
// Four bytes of padding follow nLength to align the pointer and four more end the record: 4 + 4 +
// 8 + 4 + 4 = 24.
struct SECURITY_ATTRIBUTES { DWORD nLength; LPVOID lpSecurityDescriptor; BOOL bInheritHandle; };
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;

static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(HANDLE) == 8);
static_assert(sizeof(RECTL) == 16 && sizeof(POINTL) == 8 && sizeof(SIZEL) == 8);
static_assert(sizeof(GUID) == 16 && offsetof(GUID, Data4) == 8);
static_assert(sizeof(SYSTEMTIME) == 16 && offsetof(SYSTEMTIME, wMilliseconds) == 14);
static_assert(sizeof(FILETIME) == 8 && sizeof(LARGE_INTEGER) == 8);
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);

// DEVMODEW as the spooler and GDI hand it around: 220 bytes, with the printer
// and display unions written out as the printer driver sees them.
#define CCHDEVICENAME 32
// Counted in UTF-16 units, not bytes: 32 units fill 64 bytes, which takes dmFormName from +102 to
// +166.
#define CCHFORMNAME 32
#pragma pack(push, 2)
// The members already fall on their natural boundaries, so the packing leaves the offsets alone
// and lowers the record's alignment to 2. A pointer to one of its DWORDs may therefore be
// misaligned.
struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];   // +0
    WORD dmSpecVersion;                  // +64
    WORD dmDriverVersion;                // +66
    // Private driver data starts dmSize bytes from the record's start and runs for dmDriverExtra
    // bytes, so copying sizeof(DEVMODEW) loses it. Add the two in a type wider than WORD, as the
    // sum can pass 65535.
    WORD dmSize;                         // +68
    WORD dmDriverExtra;                  // +70
    // DM_ bits saying which members hold meaningful values; set the matching bit when filling one
    // in.
    DWORD dmFields;                      // +72
    // Both views take 16 bytes, so writing dmPosition.x overwrites dmOrientation and dmPaperSize.
    union {
        struct {
            SHORT dmOrientation;         // +76
            SHORT dmPaperSize;           // +78
            SHORT dmPaperLength;         // +80
            SHORT dmPaperWidth;          // +82
            SHORT dmScale;               // +84
            SHORT dmCopies;              // +86
            SHORT dmDefaultSource;       // +88
            // Negative values are the DMRES_ levels; a positive one is a resolution in dots per
            // inch.
            SHORT dmPrintQuality;        // +90
        } s;
        struct {
            POINTL dmPosition;           // +76
            DWORD dmDisplayOrientation;  // +84
            DWORD dmDisplayFixedOutput;  // +88
        } d;
    } u1;
    SHORT dmColor;                       // +92
    SHORT dmDuplex;                      // +94
    SHORT dmYResolution;                 // +96
    SHORT dmTTOption;                    // +98
    SHORT dmCollate;                     // +100
    WCHAR dmFormName[CCHFORMNAME];       // +102
    WORD dmLogPixels;                    // +166
    DWORD dmBitsPerPel;                  // +168
    DWORD dmPelsWidth;                   // +172
    DWORD dmPelsHeight;                  // +176
    union { DWORD dmDisplayFlags; DWORD dmNup; } u2;  // +180
    DWORD dmDisplayFrequency;            // +184
    DWORD dmICMMethod;                   // +188
    DWORD dmICMIntent;                   // +192
    DWORD dmMediaType;                   // +196
    DWORD dmDitherType;                  // +200
    DWORD dmReserved1;                   // +204
    DWORD dmReserved2;                   // +208
    DWORD dmPanningWidth;                // +212
    DWORD dmPanningHeight;               // +216
};
#pragma pack(pop)
typedef DEVMODEW* PDEVMODEW;
typedef DEVMODEW* LPDEVMODEW;
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
// These checks must stay above the shorthand macros: below them, u1.s.dmOrientation would expand
// to u1.s.u1.s.dmOrientation and not compile.
static_assert(offsetof(DEVMODEW, u1.s.dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, u1.s.dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, u2.dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// Shorthands the driver uses for the printer members of the union.
#define dmOrientation u1.s.dmOrientation
#define dmPaperSize u1.s.dmPaperSize
#define dmPaperLength u1.s.dmPaperLength
#define dmPaperWidth u1.s.dmPaperWidth
#define dmScale u1.s.dmScale
#define dmCopies u1.s.dmCopies
#define dmDefaultSource u1.s.dmDefaultSource
#define dmPrintQuality u1.s.dmPrintQuality
// Shares its four bytes with dmDisplayFlags, so setting one changes the other.
#define dmNup u2.dmNup
#define dmDisplayFlags u2.dmDisplayFlags

#define DM_SPECVERSION 0x0401
// Single bits to be joined with |: orientation, paper size and copies together make 0x103.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_POSITION 0x00000020
#define DM_NUP 0x00000040
#define DM_DISPLAYORIENTATION 0x00000080
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DM_COLLATE 0x00008000
// From here on the bits lie above the low 16, so a mask kept in a WORD would lose them.
#define DM_FORMNAME 0x00010000
#define DM_LOGPIXELS 0x00020000
#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFLAGS 0x00200000
#define DM_DISPLAYFREQUENCY 0x00400000
#define DM_ICMMETHOD 0x00800000
#define DM_ICMINTENT 0x01000000
#define DM_MEDIATYPE 0x02000000
#define DM_DITHERTYPE 0x04000000
#define DM_PANNINGWIDTH 0x08000000
#define DM_PANNINGHEIGHT 0x10000000
#define DM_DISPLAYFIXEDOUTPUT 0x20000000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
// Zero is a real choice here, so a cleared record looks the same as "no collation"; only
// DM_COLLATE in dmFields tells them apart.
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)
#define DMBIN_UPPER 1
// Same value as DMBIN_UPPER, so a switch cannot have a case for both.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
// Driver-defined values start at 256 here, as they do for DMMEDIA_USER and DMPAPER_USER.
#define DMBIN_USER 256
#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_USER 256
