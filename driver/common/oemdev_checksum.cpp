/*
 * Adds the private block up four bytes at a time, copying each word out so that the block needs no
 * particular alignment.
 */
#include "common/oemdev_checksum.h"

#include <cstddef>
#include <cstring>

DWORD OEMDevChecksumOf(const OEMDEV* pBlk) {
    if (!pBlk) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(pBlk);
    DWORD sum = 0;
    for (size_t off = 0; off < offsetof(OEMDEV, dwCheckSum); off += 4) {
        DWORD w;
        std::memcpy(&w, p + off, 4);
        sum += w;
    }
    return sum;
}
