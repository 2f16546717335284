// The printer picture: layered bitmaps of the machine with exactly its installed options and, when
// asked, the job's paper path highlighted; and the logos of the property and version pages.
#pragma once
#include <vector>

#include "ddproc/model/dd_context.h"
#include "plat/types.h"

#pragma pack(push, 1)
struct PrinterViewData {
    BYTE  bHighlight;                 // 0 draws the configuration only
    const DeviceOptionDef* pDefs;
    const DevOption* pDevOption;
    char  szInTray[32];               // the input tray keyword of the document's paper source
    DWORD bOutBin258or259;            // flag A
    DWORD bOutBin260or271;            // flag B
    DWORD bOutBin286;                 // flag C
    DWORD bOutBin287;                 // flag D
    DWORD bCenterStapleFold;
    DWORD bCoverFromFirstTray;        // flag E1
    DWORD bCoverFromSecondTray;       // flag E2
    DWORD bFoldMode15, bFoldMode13, bFoldMode14;
    DWORD bFolding;
    DWORD bRingBinding;
};
#pragma pack(pop)

struct PrinterViewOptions {
    int machine2, trayUnit, inserter, outputUnit, punchKit, saddleKit, stacker, stapler, perfectBinder;
    int streamPunch, coverSheet, zFold, ringBinder, fax, openStacker, relayUnit, middleFinisher;
};
PrinterViewOptions ReadPrinterViewOptions(const DeviceOptionDef* pDefs, const DevOption* pdo);

// One layer: the bitmap id and how it is drawn (mask with SRCAND, image with SRCINVERT).
struct PrinterLayer {
    int id;
    bool image;
    bool operator==(const PrinterLayer&) const = default;
};
std::vector<PrinterLayer> DrawPrinterLayers(const PrinterViewOptions& o, const PrinterViewData& d);

PLAT_EXPORT void DrawPrinterView(HDC hdc, const RECT* prc, const PrinterViewData* pData);
PLAT_EXPORT void DrawLogoImage(HDC hdc, HWND hDlg, LONG, LONG page);
PLAT_EXPORT void DrawLogoVersionTab(HDC hdc, LONG, int x, int y);

// The module whose bitmaps the picture draws; VARNEL_D sets it at attach.
void SetPrinterViewModule(HMODULE hModule);
