// Built-in device block, its reset, and its storage in sixteen printer-data chunks.
#include "dproc/dmode/devdmode.h"

#include <cstring>

#include "plat/error.h"

namespace {

constexpr DWORD kRegBinary = 3;  // REG_BINARY
constexpr DWORD kSealedBytes = offsetof(DevDMode, dwChunkSeal);

constexpr DevOption make_builtin_dev_option() {
    DevOption d{};
    for (TraySettingRecord& t : d.TraySetting) {
        t.nPaperSize = 9;
        t.nPaperDir = 1;
        t.nPaperType = 256;
        t.nPaperWeight = 257;
        t.nPaperColor = 257;
        t.nTrayValue = -2;
    }
    d.nAutoAcquisition = 1;
    d.nDisplayConstMsg = 1;
    d.nOutputMethodPreserve = 1;
    d.abPageValues[0] = 1;  // offsets 15,260, 15,262 and 15,263 of the array
    d.abPageValues[2] = 1;
    d.abPageValues[3] = 1;
    return d;
}

// The device's colour description, chromaticities in 1/10,000.
constexpr COLORINFO kDeviceColorInfo = {
    {6810, 3050, 0},      // Red
    {2260, 6550, 0},      // Green
    {1810, 500, 0},       // Blue
    {2000, 2450, 65534},  // Cyan: Y really is 65,534, as the device reports it
    {5210, 2100, 0},      // Magenta
    {4750, 5100, 0},      // Yellow
    {3324, 3474, 10000},  // AlignmentWhite
    10000, 10000, 10000,  // RedGamma, GreenGamma, BlueGamma
    1422, 952,            // MagentaInCyanDye, YellowInCyanDye
    787, 495,             // CyanInMagentaDye, YellowInMagentaDye
    324, 248,             // CyanInYellowDye, MagentaInYellowDye
};

DWORD crc32(const BYTE* p, DWORD cb) {
    DWORD crc = 0xFFFFFFFFu;
    for (DWORD i = 0; i < cb; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

constinit DevOption BuiltInDefaultDevOption = make_builtin_dev_option();

void ResetDevOptionImage(DevOption* pdo) {
    if (pdo) std::memcpy(pdo, &BuiltInDefaultDevOption, sizeof *pdo);
}

void ResetDevDModeImage(DevDMode* pdd) {
    if (!pdd) return;
    std::memset(pdd, 0, sizeof *pdd);
    pdd->nHeader0 = 2;
    pdd->nHeader1 = 7;
    pdd->nHeader2 = 0;
    std::memcpy(&pdd->ColorInfo, &kDeviceColorInfo, sizeof kDeviceColorInfo);
    ResetDevOptionImage(&pdd->Option);
}

bool DevDModeChunkName(UINT i, WCHAR (&name)[18]) {
    if (i < 1 || i > DEVDMODE_CHUNKS) return false;
    static constexpr char16_t kPrefix[] = u"Private DevMode";
    std::memcpy(name, kPrefix, sizeof kPrefix - sizeof(WCHAR));
    name[15] = WCHAR(u'0' + i / 10);
    name[16] = WCHAR(u'0' + i % 10);
    name[17] = 0;
    return true;
}

DWORD DevDModeChunkSize(UINT i) {
    if (i < 1 || i > DEVDMODE_CHUNKS) return 0;
    const DWORD start = (i - 1) * DEVDMODE_CHUNK_SIZE;
    return DEVDMODE_SIZE - start < DEVDMODE_CHUNK_SIZE ? DEVDMODE_SIZE - start : DEVDMODE_CHUNK_SIZE;
}

DWORD DevDModeSealOf(const DevDMode* pdd) {
    return pdd ? crc32(reinterpret_cast<const BYTE*>(pdd), kSealedBytes) : 0;
}

DWORD ReadDevDModeChunks(const PrinterDataStore& store, DevDMode* pdd) {
    if (!pdd || !store.get) return ERROR_INVALID_PARAMETER;
    // Assembled aside, so a refused block never reaches the caller's buffer.
    DevDMode tmp;
    BYTE* dst = reinterpret_cast<BYTE*>(&tmp);
    DWORD got = 0;
    for (UINT i = 1; i <= DEVDMODE_CHUNKS; ++i) {
        WCHAR name[18];
        DevDModeChunkName(i, name);
        const DWORD want = DevDModeChunkSize(i);
        DWORD type = 0, needed = 0;
        const DWORD rc = store.get(store.ctx, name, &type, dst + got, want, &needed);
        if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;  // a chunk longer than its share
        if (rc != ERROR_SUCCESS) return rc;
        if (needed != want) return ERROR_INVALID_DATA;          // a short chunk
        got += needed;
    }
    if (got != DEVDMODE_SIZE) return ERROR_INVALID_DATA;
    if (DevDModeSealOf(&tmp) != tmp.dwChunkSeal) return ERROR_FILE_NOT_FOUND;
    std::memcpy(pdd, &tmp, sizeof tmp);
    return ERROR_SUCCESS;
}

DWORD WriteDevDModeChunks(const PrinterDataStore& store, const DevDMode* pdd) {
    if (!pdd || !store.set) return ERROR_INVALID_PARAMETER;
    DevDMode sealed;
    std::memcpy(&sealed, pdd, sizeof sealed);
    sealed.dwChunkSeal = DevDModeSealOf(&sealed);
    const BYTE* src = reinterpret_cast<const BYTE*>(&sealed);
    DWORD off = 0;
    for (UINT i = 1; i <= DEVDMODE_CHUNKS; ++i) {
        WCHAR name[18];
        DevDModeChunkName(i, name);
        const DWORD cb = DevDModeChunkSize(i);
        const DWORD rc = store.set(store.ctx, name, kRegBinary, src + off, cb);
        if (rc != ERROR_SUCCESS) return rc;
        off += cb;
    }
    return ERROR_SUCCESS;
}

bool LoadDefaultDevOption(const PrinterDataStore& store, DevOption* pdo) {
    if (!pdo) return false;
    if (store.get) {
        DevOption tmp;
        DWORD type = 0, needed = 0;
        const DWORD rc = store.get(store.ctx, u"DefaultDevOption", &type, reinterpret_cast<BYTE*>(&tmp), sizeof tmp, &needed);
        if (rc == ERROR_SUCCESS && needed == sizeof tmp) {
            std::memcpy(pdo, &tmp, sizeof tmp);
            return true;
        }
    }
    ResetDevOptionImage(pdo);
    return false;
}
