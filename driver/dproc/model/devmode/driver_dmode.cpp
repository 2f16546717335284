// Header values, checksum and validity rule of the driver's DEVMODE image.
#include "common/driver_dmode.h"

#include <cstring>

#include "common/oemdev_checksum.h"

DWORD CalcOEMDevChecksum(const OEMDEV* pBlk) { return OEMDevChecksumOf(pBlk); }

static void copy_tag(CHAR (&dst)[16], const char* src) {
    std::memset(dst, 0, sizeof dst);
    if (src) std::strncpy(dst, src, sizeof dst - 1);
}

void InitOEMDevHeader(OEMDEV* pBlk, const char* pszModelTag) {
    if (!pBlk) return;
    const DWORD sig = OEMDEV_SIGNATURE;
    pBlk->dwSize = OEMDEV_SIZE;
    std::memcpy(pBlk->dwSignature, &sig, 4);  // the block is little-endian, as is the host
    pBlk->dwVersion = OEMDEV_VERSION;
    pBlk->dwSize2 = OEMDEV_SIZE;
    copy_tag(pBlk->szModel, pszModelTag);
    copy_tag(pBlk->szPDL, kOemPdlTag);
}

void ScrubOEMDevSecrets(OEMDEV* pBlk) {
    if (!pBlk) return;
    const bool summed = CalcOEMDevChecksum(pBlk) == pBlk->dwCheckSum;
    ClearOEMDevPlainSecrets(pBlk);
    // A block that passed its checksum still passes it; a damaged one stays damaged.
    if (summed) pBlk->dwCheckSum = CalcOEMDevChecksum(pBlk);
}

void ScrubDevModeSecrets(BYTE* pv, DWORD cb) {
    if (!pv || cb < DRIVER_DMODE_SIZE) return;
    DEVMODEW dm;
    std::memcpy(&dm, pv, sizeof dm);
    if (dm.dmSize != sizeof(DEVMODEW) || dm.dmDriverExtra != DRIVER_DMODE_EXTRA) return;
    ScrubOEMDevSecrets(reinterpret_cast<OEMDEV*>(pv + offsetof(DriverDMode, oem)));
}

void SealDriverDMode(DriverDMode* pdm) {
    if (!pdm) return;
    pdm->dwTrailer = DRIVER_DMODE_TRAILER;
    std::memset(pdm->reserved_19900, 0, sizeof pdm->reserved_19900);
    pdm->oem.dwCheckSum = CalcOEMDevChecksum(&pdm->oem);
}

// Equal up to and including the tag's terminating NUL, never reading past the 16-byte field.
static bool tag_matches(const CHAR (&field)[16], const char* tag) {
    if (!tag) return false;
    const size_t n = std::strlen(tag) + 1;
    return n <= sizeof field && std::memcmp(field, tag, n) == 0;
}

DModeCheck CheckDriverDMode(const void* pv, DWORD cb, const char* pszModelTag, BOOL bCheckDriverVersion) {
    if (!pv || cb < sizeof(DEVMODEW)) return DMODE_BAD_SPEC_VERSION;
    DEVMODEW dm;
    std::memcpy(&dm, pv, sizeof dm);
    if (dm.dmSpecVersion != DM_SPECVERSION) return DMODE_BAD_SPEC_VERSION;
    if (bCheckDriverVersion && dm.dmDriverVersion != DRIVER_DMODE_VERSION) return DMODE_BAD_DRIVER_VERSION;
    if (dm.dmSize != sizeof(DEVMODEW) || dm.dmDriverExtra != DRIVER_DMODE_EXTRA || cb < DRIVER_DMODE_SIZE)
        return DMODE_BAD_SIZES;
    // The sizes are known good and the caller gave the whole image, so it can be read as one.
    const BYTE* p = static_cast<const BYTE*>(pv);
    DWORD trailer;
    std::memcpy(&trailer, p + offsetof(DriverDMode, dwTrailer), 4);
    if (trailer != DRIVER_DMODE_TRAILER) return DMODE_BAD_TRAILER;
    const BYTE* blk = p + offsetof(DriverDMode, oem);
    DWORD size2;
    std::memcpy(&size2, blk + offsetof(OEMDEV, dwSize2), 4);
    if (size2 != OEMDEV_SIZE) return DMODE_BAD_BLOCK_SIZE;
    CHAR model[16], pdl[16];
    std::memcpy(model, blk + offsetof(OEMDEV, szModel), 16);
    std::memcpy(pdl, blk + offsetof(OEMDEV, szPDL), 16);
    if (!tag_matches(model, pszModelTag) || !tag_matches(pdl, kOemPdlTag)) return DMODE_BAD_TAGS;
    DWORD stored;
    std::memcpy(&stored, blk + offsetof(OEMDEV, dwCheckSum), 4);
    if (stored != CalcOEMDevChecksum(reinterpret_cast<const OEMDEV*>(blk))) return DMODE_BAD_CHECKSUM;
    return DMODE_OK;
}
