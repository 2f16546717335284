// The printer picture: layered bitmaps of the machine with exactly its installed options and, when
// asked, the job's paper path highlighted; and the logos of the property and version pages.
#pragma once
#include <vector>

#include "common/printer_view_request.h"
#include "ddproc/model/dd_context.h"
#include "plat/types.h"

// The job's paper path as VARNEL_U lays it out; only some of its flags change the picture.
using PrinterViewData = PrinterViewRequest;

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
