// Fuzz target: any private block and model switches through every page builder of the settings
// summary into a headless list view, with random watermark, watermark-order, overlay-form and per-page
// lists beside the block. Values outside every option leave cells empty; no builder may read past a
// field, a table, a list or the block, or write outside the list.
#include <cstddef>
#include <cstring>
#include <memory>

#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

#pragma pack(push, 1)
struct Fixed {
    BYTE switches[4];     // one bit per model switch that decides rows
    BYTE shiftType;
    BYTE sheetUnit;
    BYTE page;
    // The switches and kinds of the Finish, Cover Page and Overlay rows, and the list sizes.
    BYTE finish[4];
    BYTE overlay[2];
    BYTE kinds[4];        // overlay kind, copy-protect kind, stamp type, page-number type
    BYTE counts[4];       // watermark order, shared and own watermarks, overlay forms
    BYTE perPage[2];      // one bit per per-page list the set holds
};
#pragma pack(pop)

// A list of n records filled from the input, repeated; null for none.
template <class T>
std::unique_ptr<T[]> filled(size_t n, const uint8_t* rest, size_t cbRest, size_t salt)
{
    if (!n) return nullptr;
    auto out = std::make_unique<T[]>(n);
    auto* bytes = reinterpret_cast<BYTE*>(out.get());
    for (size_t i = 0; i < n * sizeof(T); ++i) bytes[i] = rest ? rest[(i + salt) % cbRest] : 0;
    return out;
}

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
    LONG* const finish[] = {
        &model->bStaple, &model->bStapleWidth, &model->bHolePunch, &model->bFolding, &model->bCenterStaple,
        &model->bSetCenterStaple, &model->bCenterErase, &model->bTrim, &model->bSlit, &model->bDivideOutput,
        &model->bOutputTray, &model->bOutputOrder, &model->bExtFNSMode, &model->bPaperArrangement,
        &model->bTabPaperEjection, &model->bPileMode, &model->bTandem, &model->bCrease, &model->bRingBinding,
        &model->bPerfectBinding, &model->bPBCoverSize, &model->bPBCoverGlossyMode, &model->bFCoverPrintByDriver,
        &model->bBCoverPrintByDriver, &model->bFCover_PaperProfile, &model->bBCover_PaperProfile,
        &model->bFBCover_InsertPage, &model->bPICover, &model->bPICover_PaperProfile, &model->bPICover_InsertPage,
        &model->bPerPageSetting, &model->bOHP_Interleave,
    };
    for (size_t i = 0; i < sizeof finish / sizeof finish[0]; ++i) *finish[i] = (f.finish[i / 8] >> (i % 8)) & 1;
    LONG* const overlay[] = {
        &model->bOverlay, &model->bHeaderFooterNumberNum, &model->bNumberDlg_Type, &model->bNumberDlg_Color,
        &model->bDateTimePage, &model->bDateTimeFont, &model->bDateTimeFontSize, &model->bDPE_PN_Font,
        &model->bDPE_PN_FontSize, &model->bCropMark, &model->nDateTimePageColor,
    };
    for (size_t i = 0; i < sizeof overlay / sizeof overlay[0]; ++i) *overlay[i] = (f.overlay[i / 8] >> (i % 8)) & 1;
    model->nWatermarkColor = 1 + ((f.overlay[1] >> 4) & 1);
    model->nSoftOverlay_DlgType = 1 + ((f.overlay[1] >> 5) & 1);
    model->nOverlay_DlgType = f.kinds[0] % 4;
    constexpr LONG kCopyProtectKinds[] = {0, 1, 2, 256};
    model->nCopyProtect = kCopyProtectKinds[f.kinds[1] % 4];
    model->nDateTimePage_DlgType = f.kinds[2] % 6;
    model->nPageNumberType = f.kinds[3] % 4;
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
    auto order = filled<WMOrder>(f.counts[0] % 9, rest, cbRest, 1);
    auto shared = filled<WMInfo>(f.counts[1] % 5, rest, cbRest, 2);
    auto own = filled<WMInfo>(f.counts[2] % 5, rest, cbRest, 3);
    auto forms = filled<OverlayFormEntry>(f.counts[3] % 5, rest, cbRest, 4);
    set.pOrder = order.get();
    set.nOrder = f.counts[0] % 9;
    set.pPublicWM = shared.get();
    set.nPublicWM = f.counts[1] % 5;
    set.pPrivateWM = own.get();
    set.nPrivateWM = f.counts[2] % 5;
    set.pForms = forms.get();
    set.nForms = f.counts[3] % 5;
    std::unique_ptr<InterSheetList[]> perPage[INTERSHEET_LISTS];
    for (int k = 0; k < INTERSHEET_LISTS; ++k) {
        if (!((f.perPage[k / 8] >> (k % 8)) & 1)) continue;
        perPage[k] = filled<InterSheetList>(1, rest, cbRest, size_t(5 + k));
        perPage[k][0].pRows = nullptr;   // the rows stay with the list's owner; the summary counts them only
        set.apInterSheet[k] = perPage[k].get();
    }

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
