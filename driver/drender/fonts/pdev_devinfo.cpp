// The device-information part of a new PDEV: names, page geometry, band parameters, the DEVINFO fonts,
// the font resource modules, the palette and the built-in halftone and colour tables.
#include <cstring>
#include <string>

#include "drender/core/page_geometry.h"
#include "drender/fonts/fonts.h"
#include "plat/win.h"

namespace {

// Zeroes a block of a new PDEV and then fills it in the order in which steps can fail. Names, page
// geometry, band parameters and default fonts come first, then the font modules, when the raster
// flags ask for them, and the palette, which a module failure leaves uncreated. Only after these
// are the orientation, resolutions and copies taken over from the settings, and the dither and
// colour values chosen: the built-in tables below where the settings' kind is 0, the settings' own
// otherwise. The answer is 1, or 0 when a step failed.
constexpr BYTE kThreshold8x8[64] = {
    248, 242, 200, 32,  12,  8,   72,  160, 224, 232, 192, 40,  16,  24,  64,  168,
    176, 184, 144, 96,  48,  56,  104, 136, 92,  84,  116, 132, 220, 212, 156, 124,
    12,  8,   76,  164, 248, 242, 204, 36,  20,  28,  68,  172, 228, 236, 196, 44,
    52,  60,  108, 140, 180, 188, 148, 100, 216, 208, 152, 120, 88,  80,  112, 128,
};

// Kind 2, halftone pattern size 7, no device pel size, then the chromaticities, gammas and dye values.
constexpr LONG kBuiltInColor[33] = {
    2,    7,    0,
    6810, 3050, 0,     2260, 6550, 0,     1810, 500,  0,     2000, 2450, 0,
    5210, 2100, 0,     4750, 5100, 0,     3324, 3474, 10000,
    10000, 10000, 10000,
    1422, 952, 787, 495, 324, 248,
};
// The table is copied byte for byte over a DevColorRec, so its 33 LONGs must fill that record
// exactly; a changed field there must be matched here.
static_assert(sizeof kBuiltInColor == sizeof(DevColorRec));
constexpr BYTE kBuiltInAdjust[24] = {0x18, 0, 0, 0, 0, 0, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27,
                                     0,    0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0, 0};
// Copied as raw bytes over a COLORADJUSTMENT, hence the same demand on the size.
static_assert(sizeof kBuiltInAdjust == sizeof(COLORADJUSTMENT));

constexpr int kDitherKind8x8 = 3;
constexpr int kColorKindBuiltIn = 3;

// Writes at most 259 units and a terminator, so dst needs room for 260. A null src gives an empty
// name and a longer one is cut.
void CopyName(WCHAR* dst, const WCHAR* src) {
    size_t i = 0;
    for (; src && src[i] && i < 259; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// Fields not set here stay 0 from the initialiser, which also ends the face name: the loop stops
// one short of LF_FACESIZE.
LOGFONTW DefaultFont(LONG height, BYTE charSet, BYTE pitchAndFamily, const char16_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfPitchAndFamily = pitchAndFamily;
    for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
    return lf;
}

// The folder of the queue's graphics library, where the package's other files lie.
bool DriverFolder(HANDLE hPrinter, std::u16string* folder) {
    DWORD cb = 0;
    // The first call passes no buffer and serves only to learn the size needed; if cb is still 0
    // there is nothing to fetch.
    GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &cb);
    if (!cb) return false;
    BYTE* buf = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
    if (!buf) return false;
    bool ok = false;
    if (GetPrinterDriverW(hPrinter, nullptr, 2, buf, cb, &cb)) {
        // pDriverPath points into buf, so the path is copied into a string before buf is freed.
        const WCHAR* path = reinterpret_cast<DRIVER_INFO_2W*>(buf)->pDriverPath;
        std::u16string p = path ? path : u"";
        // The separator is kept, so a file name can be appended directly. A path without one gives
        // an empty folder and still counts as success.
        const size_t cut = p.find_last_of(u"\\/");
        *folder = cut == std::u16string::npos ? std::u16string() : p.substr(0, cut + 1);
        ok = true;
    }
    GlobalFree(buf);
    return ok;
}

}  // namespace

int InitPDEVDevInfo(XlPDEV* pdev, const DModeState* state, HANDLE hPrinter, const WCHAR* printerName,
                    const WCHAR* logAddress) {
    BYTE* from = reinterpret_cast<BYTE*>(pdev->szPrinterName);
    // Everything from szPrinterName up to reserved_53480 is cleared, so this must come before any
    // field in that range is set. Settings is read afterwards and has to lie outside it.
    std::memset(from, 0, pdev->reserved_53480 - from);
    CopyName(pdev->szPrinterName, printerName);
    CopyName(pdev->szLogAddress, logAddress);

    const XlSettings& s = pdev->Settings;
    CalcPageGeometry(&pdev->PageGeo[0], pdev->geoExtra, state, s.nOrientation);
    pdev->PageGeo[1] = pdev->PageGeo[0];
    pdev->PageGeo[2] = pdev->PageGeo[0];
    // Orientation 1 takes 17 whatever bLandscape270 says; otherwise the flag picks 18 or 34.
    const LONG order = s.nOrientation == 1 ? 17 : state->dm.oem.bLandscape270 == 1 ? 18 : 34;
    pdev->BandParams = BandParamsRec{1, 1, 4, 1, order, 0};

    // Twelve points in pixels, rounded up: 400 dpi gives (4800 + 71) / 72 = 67. The minus sign
    // makes it an em height rather than a cell height, as LOGFONT defines it.
    const LONG height = -((LONG(state->dm.oem.nResoH) * 12 + 71) / 72);
    pdev->lfDefault = DefaultFont(height, 128, 0x11, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    pdev->lfAnsiVar = DefaultFont(height, 0, 0x22, u"Helvetica");
    pdev->lfAnsiFix = DefaultFont(height, 0, 0x31, u"Courier");
    pdev->hPrinter = hPrinter;

    if (s.fRaster & 0x8) {
        std::u16string folder;
        if (!DriverFolder(hPrinter, &folder)) return 0;
        std::u16string fontLib = folder + u"VARNEL_F.DLL", self = folder + u"VARNEL_X.DLL";
        pdev->hFontModule = EngLoadModule(fontLib.data());
        if (!pdev->hFontModule) return 0;
        pdev->hResModule = EngLoadModule(self.data());
    }

    pdev->pSelf = pdev;
    pdev->hPalette = EngCreatePalette(s.nPixelKind == 2 ? PAL_RGB : PAL_BGR, 0, nullptr, 0, 0, 0);
    if (!pdev->hPalette) {
        // Without the raster flag neither module was loaded, hence the null tests. The handles are
        // cleared so that nobody frees them a second time.
        if (pdev->hFontModule) EngFreeModule(pdev->hFontModule);
        if (pdev->hResModule) EngFreeModule(pdev->hResModule);
        pdev->hFontModule = pdev->hResModule = nullptr;
        return 0;
    }
    pdev->nOrientation = s.nOrientation;
    pdev->nResoX = s.nResoX, pdev->nResoY = s.nResoY, pdev->nResoXY = s.nResoXY;
    pdev->nCopiesAtEnable = s.nCopies;
    if (s.nDitherKind == 0) {
        pdev->nDitherKind = kDitherKind8x8;
        std::memcpy(pdev->abDither, kThreshold8x8, sizeof kThreshold8x8);
    } else {
        pdev->nDitherKind = s.nDitherKind;
        // The PDEV's array sets the length here, so the settings' array must be at least as long.
        std::memcpy(pdev->abDither, s.abDither, sizeof pdev->abDither);
    }
    if (s.nColorKind == 0) {
        pdev->nColorKind = kColorKindBuiltIn;
        std::memcpy(&pdev->DevColor, kBuiltInColor, sizeof kBuiltInColor);
        std::memcpy(&pdev->caDefault, kBuiltInAdjust, sizeof kBuiltInAdjust);
    } else {
        pdev->nColorKind = s.nColorKind;
        std::memcpy(pdev->abColor, s.abColor, sizeof pdev->abColor);
        pdev->DevColor = s.devColor;
        pdev->caDefault = s.caAdjust;
    }
    return 1;
}
