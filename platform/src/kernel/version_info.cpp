// Version blocks read through the engine's module reader: the RT_VERSION resource (type 16, id 1) of the
// file's resource stream, copied whole for the caller, and its fixed part found behind the block's key.
#include "plat/version.h"
#include "plat/ddi.h"
#include "plat/error.h"

#include <cstring>

namespace {

constexpr int kRtVersion = 16;
constexpr int kVersionId = 1;
constexpr DWORD kFixedSignature = 0xFEEF04BD;

// The block of the file; null with the error set when there is none.
const BYTE* find_block(LPCWSTR file, HANDLE* module, DWORD* size) {
    *module = EngLoadModule(const_cast<LPWSTR>(file));
    if (!*module) return nullptr;
    ULONG cb = 0;
    auto* p = static_cast<const BYTE*>(EngFindResource(*module, kVersionId, kRtVersion, &cb));
    if (!p || cb < 6) {
        EngFreeModule(*module);
        *module = nullptr;
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    *size = cb;
    return p;
}

}  // namespace

PLAT_EXPORT DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle) *lpdwHandle = 0;
    if (!lptstrFilename) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    HANDLE m = nullptr;
    DWORD cb = 0;
    if (!find_block(lptstrFilename, &m, &cb)) return 0;
    EngFreeModule(m);
    return cb;
}

PLAT_EXPORT BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    if (!lptstrFilename || !lpData) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    HANDLE m = nullptr;
    DWORD cb = 0;
    const BYTE* p = find_block(lptstrFilename, &m, &cb);
    if (!p) return FALSE;
    std::memset(lpData, 0, dwLen);
    std::memcpy(lpData, p, cb < dwLen ? cb : dwLen);
    EngFreeModule(m);
    return TRUE;
}

PLAT_EXPORT BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!(lpSubBlock[0] == u'\\' && lpSubBlock[1] == 0)) { SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND); return FALSE; }
    const BYTE* b = static_cast<const BYTE*>(pBlock);
    WORD total, valueLen;
    std::memcpy(&total, b, 2);
    std::memcpy(&valueLen, b + 2, 2);
    // The key "VS_VERSION_INFO" and its terminator, then padding to a 4-byte boundary.
    size_t off = 6;
    while (off + 2 <= total) {
        WORD c;
        std::memcpy(&c, b + off, 2);
        off += 2;
        if (!c) break;
    }
    off = (off + 3) & ~size_t(3);
    DWORD sig = 0;
    if (valueLen < sizeof(VS_FIXEDFILEINFO) || off + sizeof(VS_FIXEDFILEINFO) > total ||
        (std::memcpy(&sig, b + off, 4), sig != kFixedSignature)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    *lplpBuffer = const_cast<BYTE*>(b + off);
    *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
