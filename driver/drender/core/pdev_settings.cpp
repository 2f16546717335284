// The renderer settings block, written once at enable, and the state reset that each phase of a PDEV's life runs.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "drender/core/pdev_state.h"
#include "drender/core/user_values.h"
#include "drender/core/user_watermarks.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "plat/win.h"

namespace {

// The font memory of the installed machine, from its MachineInfo row ("FontMemorySize..." entry).
DWORD MachineFontMemory(XlPDEV* pdev) {
    // A missing model, option table or machine info gives 0, as does each failed lookup below, so
    // 0 also stands for an unknown size.
    const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
    const devmodel::DeviceOptionTable* table = devmodel::DeviceOptions();
    if (!m || !table || !table->pRows || !m->pMachineInfo) return 0;
    const devmodel::DeviceOptionDef* option = nullptr;
    // The table ends at a row with an empty key, and the first match stops the walk.
    for (const devmodel::DeviceOptionDef* r = table->pRows; r->szKey[0] && !option; ++r)
        if (devmodel::EqualNoCase(r->szKey, "OpMachine")) option = r;
    // The sign is tested before the cast, and both bounds hold before the index is turned into a
    // byte offset.
    if (!option || option->nIndex < 0 || DWORD(option->nIndex) >= devmodel::kMaxDeviceOptions) return 0;
    LONG pos;
    // Choices are 4-byte values in a row, so index 3 is read 12 bytes past the first one. Copying
    // bytes avoids relying on alignment.
    std::memcpy(&pos, JobDevOption(pdev) + devmodel::kDevOptionChoiceAt + 4 * option->nIndex, 4);
    const char* installed = nullptr;
    LONG i = 0;
    // The stored choice is a position in the value list, not a key. A negative position or one
    // past the end matches nothing and leaves installed null.
    for (const devmodel::OptionItemA* v = option->pValues; v && v->szKey[0]; ++v, ++i)
        if (i == pos) installed = v->szKey;
    if (!installed) return 0;
    char text[129];
    return devmodel::MachineItemText(m, installed, "FontMemorySize", 14, text) ? DWORD(std::strtoul(text, nullptr, 10)) : 0;
}

// Codes 4 and 5 share result 2, the one for which ResetPDEVState fills in the JPEG fields. Code 1
// and unknown codes give -1.
LONG CompressionMode(BYTE code) {
    switch (code) {
    case 0: return 0;
    case 2: return 1;
    case 3: return 3;
    case 4:
    case 5: return 2;
    default: return -1;
    }
}

// "CustomPaperData" of the printer, at most as much as the PDEV keeps of it.
void ReadCustomPaper(XlPDEV* pdev) {
    // Cleared first, so that every early return leaves zeros rather than data from an earlier
    // enable.
    std::memset(pdev->CustomPaper, 0, sizeof pdev->CustomPaper);
    DWORD type = 0, cb = 0;
    static const WCHAR kName[] = u"CustomPaperData";
    // Asks for the size only: with no buffer, a value that holds data answers ERROR_MORE_DATA.
    if (GetPrinterDataW(pdev->hPrinter, const_cast<LPWSTR>(kName), &type, nullptr, 0, &cb) != ERROR_MORE_DATA || !cb)
        return;
    BYTE* buf = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
    if (!buf) return;
    DWORD got = 0;
    // The value can change between the two calls. If it grew, this call fails and the field stays
    // zero; the copy is bounded by the buffer and by the field.
    if (GetPrinterDataW(pdev->hPrinter, const_cast<LPWSTR>(kName), &type, buf, cb, &got) == ERROR_SUCCESS)
        std::memcpy(pdev->CustomPaper, buf, std::min<DWORD>(std::min(got, cb), sizeof pdev->CustomPaper));
    GlobalFree(buf);
}

void FreeColorCommands(XlPDEV* pdev) {
    if (pdev->CmdTables[3]) devmodel::FreeColorSettingCommands(static_cast<devmodel::ColorCommandList*>(pdev->CmdTables[3]));
    // With the slot null, a repeated call frees nothing twice.
    pdev->CmdTables[3] = nullptr;
}

}  // namespace

BOOL IsValidPDEV(const XlPDEV* pdev) {
    return pdev && pdev->wMarker == kPdevMarker && pdev->cbPDEV == kPdevSize && pdev->wMarker2 == kPdevMarker;
}

void InitPDEVSettings(XlPDEV* pdev, const DModeState* state) {
    const OEMDEV& oem = state->dm.oem;
    XlSettings& s = pdev->Settings;
    std::memset(&s, 0, sizeof s);
    s.nOrientation = oem.nOrientation;
    s.nResoX = oem.nResoH, s.nResoY = oem.nResoV, s.nResoXY = oem.nResoHV;
    s.nDitherKind = 0;
    s.nColorKind = 0;
    // The device block's colour header and its closing colour adjustment, for a colour kind other than 0.
    std::memcpy(&s.devColor, state->devDMode, sizeof s.devColor);
    // The adjustment is the tail of the block: the copy starts at the block's size minus its own.
    // This needs devDMode to be an array, since sizeof must give the whole block.
    std::memcpy(&s.caAdjust, state->devDMode + sizeof state->devDMode - sizeof s.caAdjust, sizeof s.caAdjust);
    s.nCopies = oem.nCopies;
    s.cbSpool = 512;
    s.nSurfaceKind = 2;
    s.nPixelKind = 2;
    s.fRaster = 0x49;
    s.fRaster2 = 0x2002;
    s.fVector = 0x73FF3;
    s.nOne = 1;
}

// Enabling the PDEV runs both the first and second blocks, enabling the surface only the first.
// End of document, start of page and surface disable change nothing here. The result is 1 in every
// phase, even when a lookup found nothing.
int ResetPDEVState(XlPDEV* pdev, DModeState* state, int phase) {
    const OEMDEV& oem = state->dm.oem;
    if (phase == kPhasePdevEnable || phase == kPhaseSurfaceEnable) {
        // The writer's last-value caches and the font download list start afresh with the encoder.
        pdev->cbFontMemSize = MachineFontMemory(pdev);
        pdev->nImageCompress = CompressionMode(oem.nCompressMode);
        if (pdev->nImageCompress == 2) {
            // Setting 0 becomes 2, 1 stays 1, and any other value becomes 0.
            pdev->nJpegSampling = oem.nJpegSamplingRate == 0 ? 2 : oem.nJpegSamplingRate == 1 ? 1 : 0;
            pdev->nJpegQuality = oem.nJpegCompressRatio;
        } else {
            pdev->nJpegSampling = 0;
            pdev->nJpegQuality = 0;
        }
        const ULONG_PTR none = kNoFormFile;
        // The empty mark is the kNoFormFile bit pattern, copied as bytes into the handle field.
        std::memcpy(&pdev->hFormFile, &none, sizeof none);
        pdev->bPageDrawn = 0;
        pdev->bPageEndDrawing = 0;
        pdev->hJpegLib = nullptr;
        pdev->wJobTicket2 = 0;
    }
    if (phase == kPhasePdevEnable) {
        pdev->nCellScale[0] = pdev->nCellScale[1] = 1000000;
        pdev->bSettingsChanged = 0;
        pdev->nLastTabIndex = 0;
        LoadWatermarkLists(pdev);
        SelectJobWatermark(pdev, &state->dm.oem);
        // While this flag is set, FlushSpool discards the waiting bytes and still returns TRUE, so
        // a leftover flag would make a new job's output vanish without an error.
        pdev->bCancelled = 0;
        pdev->bSkipReplay = 0;
        ReadCustomPaper(pdev);
        EnsureUserBoxValues(pdev->hPrinter);
        LoadCommandFile(pdev);
        // Lists from an earlier enable are released before the slot is overwritten. The slot must
        // therefore hold null or a live list by now.
        FreeColorCommands(pdev);
        devmodel::ColorCommandList* lists = nullptr;
        devmodel::LoadColorSettingCommands(&lists);
        pdev->CmdTables[3] = lists;
    }
    if (phase == kPhasePdevDisable) {
        FreeWatermarkLists(pdev);
        FreeCommandTables(pdev);
        FreeColorCommands(pdev);
        pdev->bCancelled = 0;
        pdev->bSkipReplay = 0;
    }
    return 1;
}
