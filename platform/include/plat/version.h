// A module file's version block: the VERSIONINFO resource of its compiled resource stream.
#pragma once
#include "plat/types.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;          // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// Bytes of the version block, 0 when the file has none (ERROR_RESOURCE_TYPE_NOT_FOUND) or cannot be read.
PLAT_EXPORT DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
PLAT_EXPORT BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// Only the root ("\") is answered: the VS_FIXEDFILEINFO of the block.
PLAT_EXPORT BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
