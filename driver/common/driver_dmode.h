// The driver's DEVMODE image: public part, private block and trailer, with the header values,
// the checksum and the validity rule that every library applies to an image from elsewhere.
#pragma once
#include <cstring>
#include <string>

#include "common/oemdev.h"

#define DRIVER_DMODE_SIZE 19904u
#define DRIVER_DMODE_EXTRA 19684u     // reserved word, block, trailer and its reserved word
#define DRIVER_DMODE_TRAILER 0x28116119u
#define DRIVER_DMODE_VERSION 0x0100u  // dmDriverVersion, as the version export reports it
#define DRIVER_DMODE_WORK_SIZE 36016u // image, 8 bytes, device block: the renderer's working copy
#define DRIVER_DMODE_WORK_DEVDMODE 19912u

// dmFields of a fresh image; models whose description asks for it add DM_COLLATE.
#define DRIVER_DMODE_FIELDS 0x2003F0Fu
#define DRIVER_DMODE_FIELDS_COLLATE 0x200BF0Fu

#pragma pack(push, 1)
struct DriverDMode {
    DEVMODEW dm;               // +0     public part
    BYTE reserved_220[4];      // +220
    OEMDEV oem;                // +224   private block
    DWORD dwTrailer;           // +19896 DRIVER_DMODE_TRAILER
    BYTE reserved_19900[4];    // +19900 travels with the trailer as one 8-byte unit
};
#pragma pack(pop)
static_assert(sizeof(DriverDMode) == DRIVER_DMODE_SIZE);
static_assert(offsetof(DriverDMode, oem) == 224);
static_assert(offsetof(DriverDMode, dwTrailer) == 19896);
static_assert(sizeof(DEVMODEW) + DRIVER_DMODE_EXTRA == DRIVER_DMODE_SIZE);
static_assert(sizeof(OEMDEV) == OEMDEV_SIZE);
static_assert(offsetof(OEMDEV, dwCheckSum) == 19664);

// Bytes of the block that the checksum covers: everything before dwCheckSum.
#define OEMDEV_CHECKSUM_BYTES 19664u

// Wrapping 32-bit sum of the little-endian words of bytes 0 to 19,663; 0 for a null block.
DWORD CalcOEMDevChecksum(const OEMDEV* pBlk);

// Writes size, signature, version, size copy, model tag and PDL tag; leaves the rest alone.
// A tag longer than its 15 characters is cut so the field stays terminated.
void InitOEMDevHeader(OEMDEV* pBlk, const char* pszModelTag);

// Zeroes the two fields that once held the user's and the account's passwords in the clear.
// Every path that hands a block on or stores it runs this; the passwords belong in the cipher
// fields szAuthUserPass and szAccountPass.
inline void ClearOEMDevPlainSecrets(OEMDEV* pBlk) {
    if (!pBlk) return;
    std::memset(pBlk->szQXUserKey, 0, sizeof pBlk->szQXUserKey);
    std::memset(pBlk->szQXSectionKey, 0, sizeof pBlk->szQXSectionKey);
}
// The same on a block that comes in from outside: the checksum is renewed only when it was right before,
// so the scrub never makes a damaged block pass the validity rule.
void ScrubOEMDevSecrets(OEMDEV* pBlk);
// The same for cb bytes that hold a whole driver DEVMODE (its public sizes say so); anything else is left alone.
void ScrubDevModeSecrets(BYTE* pv, DWORD cb);

// Writes the trailer and its reserved word, then a fresh checksum of the block.
void SealDriverDMode(DriverDMode* pdm);

// Result of the validity rule: 0 when the image passes, else the number of the first test
// that failed, in the order they are applied.
enum DModeCheck : INT {
    DMODE_OK = 0,
    DMODE_BAD_SPEC_VERSION = 1,
    DMODE_BAD_DRIVER_VERSION = 2,
    DMODE_BAD_SIZES = 3,            // also: fewer bytes given than the image needs
    DMODE_BAD_TRAILER = 4,
    DMODE_BAD_BLOCK_SIZE = 5,
    DMODE_BAD_TAGS = 6,
    DMODE_BAD_CHECKSUM = 7,
};

// Applies the validity rule to cb bytes that claim to be a DriverDMode. The driver-version test
// is made only when bCheckDriverVersion is set (the interface library makes it, the renderer
// does not). Nothing past cb, and nothing past the public part before its sizes are known
// good, is read.
DModeCheck CheckDriverDMode(const void* pv, DWORD cb, const char* pszModelTag, BOOL bCheckDriverVersion);

inline BOOL IsValidDriverDMode(const DriverDMode* pdm, const char* pszModelTag, BOOL bCheckDriverVersion) {
    return pdm && CheckDriverDMode(pdm, sizeof *pdm, pszModelTag, bCheckDriverVersion) == DMODE_OK;
}

// The public part field by field, the trailer, then the private block as DumpOEMDev prints it.
std::string DumpDriverDMode(const DriverDMode& dm);
