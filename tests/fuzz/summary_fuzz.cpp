// Fuzz target: any private block and model switches through every page builder of the settings
// summary into a headless list view. Values outside every option leave cells empty; no builder may
// read past a field, a table or the block, or write outside the list.
#include <cstddef>
#include <cstring>
#include <memory>

#include "dproc/devmodel/ui_device_model.h"
#include "dproc/pagectx/page_context.h"
#include "dproc/presets/settings_summary.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

#pragma pack(push, 1)
struct Fixed {
    BYTE switches[4];     // one bit per model switch that decides rows
    BYTE shiftType;
    BYTE sheetUnit;
    BYTE page;
};
#pragma pack(pop)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixed f{};
    std::memcpy(&f, data, size < sizeof f ? size : sizeof f);
    const uint8_t* rest = size > sizeof f ? data + sizeof f : nullptr;
    const size_t cbRest = rest ? size - sizeof f : 0;

    static auto model = std::make_unique<UiDeviceModel>();
    std::memset(model.get(), 0, sizeof *model);
    LONG* const switches[] = {
        &model->bEntryPaperName, &model->bFeedDirection, &model->nFullBleed, &model->bFullBleed_PostCard,
        &model->bMediaTypeDetail, &model->bPaperSourceTraySetting, &model->bMediaWeight, &model->bMediaColor,
        &model->bPaperColorName, &model->bMediaPrePunched, &model->bHDDSave, &model->bPopupDocNameDlg,
        &model->bCollate, &model->bJobOffset, &model->bOffsetSetting, &model->bPaperOption1,
        &model->bPoster, &model->bEngine2in1, &model->nRotate180, &model->bSaveBlankPaper,
        &model->bChapter, &model->bBookletSplit, &model->bBookSpread, &model->bAdhesiveBind,
        &model->bBookletPrint, &model->bBindingEdge4Bind, &model->bBindingShift, &model->bImageShift,
        &model->bImageShift_SwitchSetup, &model->bImgShiftMFP_FrontO, &model->bTABImageShift, &model->nPrintPosition,
    };
    for (size_t i = 0; i < sizeof switches / sizeof switches[0]; ++i) *switches[i] = (f.switches[i / 8] >> (i % 8)) & 1;
    model->nEntryPaperType = 1 + (f.switches[0] & 1);
    model->nDlg_DefaultMediaType = f.switches[1] & 1;
    model->bImgShiftMFP_BackI = model->bImgShiftMFP_BackO = f.switches[2] & 1;
    model->bPaperFigureMFP = f.switches[3] & 1;
    model->bMediaType_WeightUnit = (f.switches[3] >> 1) & 1;
    model->nImageShiftType = f.shiftType % 5;
    model->nZoomMin = 25;
    model->nZoomMax = 400;
    pUiDeviceModel = model.get();

    static auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    sheet->dwSheetKind = SHEET_DEFAULTS;
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    GetSheetDocDMode(&page)->byUnitInUserDefPaper = f.sheetUnit & 1;
    GetSheetDocDMode(&page)->byUnitOutUserDefPaper = (f.sheetUnit >> 1) & 1;

    auto blk = std::make_unique<OEMDEV>();
    std::memset(blk.get(), 0, sizeof(OEMDEV));
    // The input repeats over the whole block, so that fields near its end vary as well.
    auto* bytes = reinterpret_cast<BYTE*>(blk.get());
    for (size_t i = 0; rest && i < sizeof(OEMDEV); ++i) bytes[i] = rest[i % cbRest];
    SettingSet set{};
    set.pPrivate = blk.get();

    static HWND list = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        const HWND h = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 300, 200, nullptr, nullptr,
                                       nullptr, nullptr);
        InitSummaryList(h);
        return h;
    }();
    for (const SummaryPage& p : kSummaryPages) p.pfnBuild(&page, list, &set);
    ShowSummaryPage(&page, list, &set, f.page);
    pUiDeviceModel = nullptr;
    return 0;
}
