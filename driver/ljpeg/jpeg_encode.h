// The calling contract of VARNEL_J: its argument record, its modes, its status words and its one export.
// The renderer includes this header to fill the record; nothing here depends on how the encoder works.
#pragma once

#include <cstddef>

#include "plat/types.h"

// Laid out exactly: the record crosses from the renderer into this library.
struct JpegEncodeInfo {
    const BYTE* pvSrc;      // +0   first byte of the bottom row; the rows go up from here
    INT cbSrc;              // +8   bytes readable at pvSrc; height x stride, negative when the stride is
    DWORD dwPad0;           // +12  alignment gap, not read
    BYTE* pvDst;            // +16  output buffer; not read by the size pass
    DWORD cbDst;            // +24  in: capacity (write pass); out: encoded size, 0 after an encoding failure
    INT nWidth;             // +28  pixels per row, 1..65535
    INT nHeight;            // +32  rows, 1..65535
    INT nStride;            // +36  the caller's row distance; the encoder derives its own (32-bit aligned rows)
    WORD nBitsPerPixel;     // +40  8, 16, 24 or 32
    BYTE bQuality;          // +42  1..100
    BYTE bSampling;         // +43  0 = 4:2:0, 1 = 4:2:2, 2 = 4:4:4; ignored for 8 bits
    BYTE bSwapRB;           // +44  1 = blue first (DIB order); any other value = red first
    BYTE abPad1[3];         // +45  alignment gap, not read
};
static_assert(sizeof(JpegEncodeInfo) == 48);
static_assert(offsetof(JpegEncodeInfo, pvSrc) == 0);
static_assert(offsetof(JpegEncodeInfo, cbSrc) == 8);
static_assert(offsetof(JpegEncodeInfo, pvDst) == 16);
static_assert(offsetof(JpegEncodeInfo, cbDst) == 24);
static_assert(offsetof(JpegEncodeInfo, nWidth) == 28);
static_assert(offsetof(JpegEncodeInfo, nHeight) == 32);
static_assert(offsetof(JpegEncodeInfo, nStride) == 36);
static_assert(offsetof(JpegEncodeInfo, nBitsPerPixel) == 40);
static_assert(offsetof(JpegEncodeInfo, bQuality) == 42);
static_assert(offsetof(JpegEncodeInfo, bSampling) == 43);
static_assert(offsetof(JpegEncodeInfo, bSwapRB) == 44);

// The second argument: one byte, any value other than these two is refused.
enum JpegEncodeMode : BYTE {
    JpegSizePass = 0,    // encode completely, count the bytes, write nothing
    JpegWritePass = 1,   // encode into pvDst
};

// Status words: 0 is success; a failure starts from kJpegStatusBase and ORs its causes in.
constexpr WORD kJpegStatusBase = 0x2000;
constexpr WORD kJpegBadSize = 0x2030;        // width or height 0, or above the frame header's 16 bits
constexpr WORD kJpegBadParameter = 0x2F00;   // quality, sampling or mode out of range
constexpr WORD kJpegBadDepth = 0x21A0;       // bits per pixel not 8, 16, 24 or 32
constexpr WORD kJpegNoRoom = 0x0005;         // a write would pass the destination, or a read the source
constexpr WORD kJpegFailApp0 = 0x0090;
constexpr WORD kJpegFailDht = 0x0040;
constexpr WORD kJpegFailDqt = 0x0050;
constexpr WORD kJpegFailSof = 0x0070;
constexpr WORD kJpegFailScan = 0x0080;       // SOS, the entropy-coded data, or a source row out of bounds

// The largest width and height the frame header can carry.
constexpr DWORD kJpegMaxSide = 0xFFFF;

typedef WORD (*PFN_Jpeg_EncodeStart)(JpegEncodeInfo* info, JpegEncodeMode mode);
PLAT_EXPORT WORD Jpeg_EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode);
