// The model's answer per control: one row per run of ids, checked in order; an id in no row is offered.
#include "dproc/model/options/control_availability.h"

#include "common/ui_device_model.h"
#include "dproc/model/environment/env_tests.h"

namespace {

// What a condition may look at besides the model.
struct Env {
    // False when the caller passes no context, so conditions that require a sheet, such as the one
    // for 2279, then answer no.
    bool bInSheet;
    // Null when there is no context, so a condition must test it before reading. Only
    // auto_tray_selected looks at it.
    const OEMDEV* pDoc;
};

using Switch = LONG UiDeviceModel::*;
using Cond = bool (*)(const UiDeviceModel& m, const Env& e);

// Either one or two switches that must both be on, or a condition of its own.
struct AvailRow {
    // Both ends belong to the run, so a single control has equal ends. rows_disjoint rejects a row
    // whose first id is above its last.
    int nFirst, nLast;
    // A pointer to a member rather than a value, which lets the table be a compile-time constant
    // while the answer still follows whichever model is current. The field must be a LONG, and
    // anything but 0 counts as on: nCopyProtect at 1 or at 2 offers 1164 alike. Null only in rows
    // that carry a condition.
    Switch sw1;
    // Null when one switch decides alone; the lookup tests for that before it reads through the
    // pointer.
    Switch sw2;
    // When set, it decides alone and the lookup never reads the switches. A plain function
    // pointer, so a lambda used here cannot capture anything; all it needs must come through the
    // model and Env.
    Cond cond;
};

// Leaving out b gives a one-switch row. With both, as for 1319 to 1320, either switch at 0
// withdraws the whole run.
constexpr AvailRow on(int lo, int hi, Switch a, Switch b = nullptr) { return {lo, hi, a, b, nullptr}; }
// Leaves both switches null, so the condition has to test for itself every model switch it depends
// on.
constexpr AvailRow when(int lo, int hi, Cond c) { return {lo, hi, nullptr, nullptr, c}; }

// The overlay dialog kinds of the model: 0 printer overlays, 1 host forms, 2 both.
bool overlay_kind(const UiDeviceModel& m, LONG kind) { return m.bOverlay && m.nOverlay_DlgType == kind; }

// True when the document's paper source equals the value of the first row of the model's tray
// list. Later rows are not searched, so the result depends on which tray the list puts first. With
// no document, no list or an empty list it answers false, which for 1108 means the control stays
// offered while bPaperSourceTraySetting is on.
bool auto_tray_selected(const UiDeviceModel& m, const Env& e)
{
    // An empty key marks the end of the list, so an empty first key means there is no value to
    // compare with. The pointer tests have to come before the key is read.
    if (!e.pDoc || !m.pInTray || !m.pInTray->key[0])
        return false;
    const SHORT nSource = e.pDoc->nDefaultSource;
    return nSource == m.pInTray->value;
}

// True when the model lists at least two resolutions; a missing list or a single entry leaves
// nothing to choose. It ignores Env but takes it so that the function fits Cond and can stand in a
// row directly.
bool resolution_choice(const UiDeviceModel& m, const Env&)
{
    int n = 0;
    // Rows are stepped by the byte size each one carries in cb, not by sizeof(OptionItem), so p++
    // would land in the wrong place whenever the two differ. The list has to close with a row
    // whose key is empty. With one resolution the walk counts 1 and stops at that end row; with
    // five it stops at 2, as more would not change the answer.
    for (const OptionItem* p = m.pResolution; p && p->key[0] && n < 2; ++n)
        p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
    return n > 1;
}

// Kinds 3 and 4 swap one group of controls for another: 2338 to 2340 are withdrawn and 2629 to
// 2630 can be offered. Both groups ask this one function, so they cannot appear together.
bool date_time_combined(const UiDeviceModel& m) { return m.nDateTimePage_DlgType == 3 || m.nDateTimePage_DlgType == 4; }

// Since an id in no row is offered, withholding a control takes a row, which is why 1007 and 1119
// have conditions that just return false. One switch often needs several rows because its ids are
// scattered, and a wider run would also catch the ids between them.
constexpr AvailRow kRows[] = {
    when(1007, 1007, [](const UiDeviceModel&, const Env&) { return false; }),
    when(1119, 1119, [](const UiDeviceModel&, const Env&) { return false; }),
    on(1154, 1155, &UiDeviceModel::bOHP_Interleave),
    on(1214, 1214, &UiDeviceModel::bOHP_Interleave),
    on(1321, 1322, &UiDeviceModel::bOHP_Interleave),
    on(1319, 1320, &UiDeviceModel::bOHP_Interleave, &UiDeviceModel::bOHP_Interleave_op),
    on(1295, 1295, &UiDeviceModel::bDlg_ColorAdjust),
    on(3495, 3495, &UiDeviceModel::bDlg_ColorAdjust),
    on(1168, 1168, &UiDeviceModel::bColorSeparation),
    on(1310, 1310, &UiDeviceModel::bColorSeparation),
    on(1009, 1009, &UiDeviceModel::bDnst_TonerSave),
    on(1167, 1167, &UiDeviceModel::bDnst_TonerSave),
    on(2349, 2350, &UiDeviceModel::bDnst_DraftPrint),
    on(1193, 1193, &UiDeviceModel::bPaperOption1),
    on(1195, 1195, &UiDeviceModel::bPaperOption1),
    on(1194, 1194, &UiDeviceModel::bPaperOption2),
    on(1196, 1196, &UiDeviceModel::bPaperOption2),
    on(3051, 3051, &UiDeviceModel::bOffsetSetting),
    on(1159, 1159, &UiDeviceModel::bPerPageSetting),
    on(1215, 1215, &UiDeviceModel::bPerPageSetting),
    on(1222, 1222, &UiDeviceModel::bPerPageSetting),
    on(2214, 2214, &UiDeviceModel::bPerPageSetting),
    on(1157, 1157, &UiDeviceModel::bPICover),
    on(1216, 1216, &UiDeviceModel::bPICover),
    on(1325, 1325, &UiDeviceModel::bPICover),
    on(1328, 1328, &UiDeviceModel::bPICover),
    on(2277, 2278, &UiDeviceModel::bPICover),
    on(2289, 2296, &UiDeviceModel::bPICover_InsertPage),
    on(3801, 3808, &UiDeviceModel::bFBCover_InsertPage),
    on(3813, 3814, &UiDeviceModel::bFBCover_InsertPage),
    on(3809, 3812, &UiDeviceModel::bPICover_PaperProfile),
    on(3815, 3815, &UiDeviceModel::bPICover_PaperProfile),
    on(3817, 3817, &UiDeviceModel::bPICover_PaperProfile),
    on(3826, 3827, &UiDeviceModel::bPICover_PaperProfile),
    on(1898, 1898, &UiDeviceModel::bMediaTypeDetail),
    on(1018, 1018, &UiDeviceModel::bJobOffset),
    on(1145, 1145, &UiDeviceModel::bJobOffset),
    on(2242, 2242, &UiDeviceModel::bJobOffset),
    on(1031, 1031, &UiDeviceModel::bEngine2in1),
    on(1296, 1296, &UiDeviceModel::bEngine2in1),
    on(2210, 2210, &UiDeviceModel::bEngine2in1),
    on(1035, 1035, &UiDeviceModel::bChapter),
    on(1147, 1147, &UiDeviceModel::bChapter),
    on(1294, 1294, &UiDeviceModel::bChapter),
    on(2211, 2211, &UiDeviceModel::bChapter),
    on(1052, 1052, &UiDeviceModel::bBindingShift),
    on(1288, 1288, &UiDeviceModel::bBindingShift),
    on(2224, 2224, &UiDeviceModel::bBindingShift),
    on(1212, 1212, &UiDeviceModel::bImageShift),
    on(1291, 1291, &UiDeviceModel::bImageShift),
    on(2212, 2212, &UiDeviceModel::bImageShift),
    on(1026, 1026, &UiDeviceModel::bStaple),
    on(1047, 1047, &UiDeviceModel::bStaple),
    on(2197, 2197, &UiDeviceModel::bStaple),
    on(3496, 3498, &UiDeviceModel::bStapleWidth),
    on(1029, 1029, &UiDeviceModel::bHolePunch),
    on(1050, 1050, &UiDeviceModel::bHolePunch),
    on(2198, 2198, &UiDeviceModel::bHolePunch),
    on(1780, 1780, &UiDeviceModel::bCenterStaple),
    on(2200, 2200, &UiDeviceModel::bCenterStaple),
    on(1781, 1781, &UiDeviceModel::bCenterErase),
    on(2201, 2201, &UiDeviceModel::bCenterErase),
    on(1037, 1037, &UiDeviceModel::bFolding),
    on(1053, 1053, &UiDeviceModel::bFolding),
    on(2199, 2199, &UiDeviceModel::bFolding),
    on(3736, 3737, &UiDeviceModel::bPrintTypeDetail),
    on(1044, 1044, &UiDeviceModel::bTrim),
    on(2202, 2202, &UiDeviceModel::bTrim),
    on(1021, 1021, &UiDeviceModel::bDivideOutput),
    on(1182, 1182, &UiDeviceModel::bDivideOutput),
    on(1184, 1186, &UiDeviceModel::bDivideOutput),
    on(2203, 2203, &UiDeviceModel::bDivideOutput),
    on(1177, 1177, &UiDeviceModel::bOutputTray),
    on(1179, 1179, &UiDeviceModel::bOutputTray),
    on(2204, 2204, &UiDeviceModel::bOutputTray),
    on(1142, 1142, &UiDeviceModel::bOutputOrder),
    on(1144, 1144, &UiDeviceModel::bOutputOrder),
    on(2205, 2205, &UiDeviceModel::bOutputOrder),
    on(1183, 1183, &UiDeviceModel::bPileMode),
    on(2207, 2207, &UiDeviceModel::bPileMode),
    on(1055, 1055, &UiDeviceModel::bTandem),
    on(2208, 2208, &UiDeviceModel::bTandem),
    on(3478, 3480, &UiDeviceModel::bRingBinding),
    on(2303, 2305, &UiDeviceModel::bPerfectBinding),
    on(2306, 2307, &UiDeviceModel::bTABImageShift),
    on(3454, 3454, &UiDeviceModel::bTABImageShift),
    on(2117, 2118, &UiDeviceModel::bPaperArrangement),
    on(2206, 2206, &UiDeviceModel::bPaperArrangement),
    on(3351, 3353, &UiDeviceModel::bFeedDirection),
    on(3306, 3308, &UiDeviceModel::bFCover_PaperProfile),
    on(3824, 3824, &UiDeviceModel::bFCover_PaperProfile),
    on(3309, 3311, &UiDeviceModel::bBCover_PaperProfile),
    on(3825, 3825, &UiDeviceModel::bBCover_PaperProfile),
    on(1210, 1210, &UiDeviceModel::bPrinterOverlay_DLMgr),
    on(1164, 1164, &UiDeviceModel::nCopyProtect),
    on(1166, 1166, &UiDeviceModel::nCopyProtect),
    on(2191, 2191, &UiDeviceModel::nCopyProtect),
    on(1326, 1326, &UiDeviceModel::bOverlay),
    on(2113, 2115, &UiDeviceModel::bDateTimePage),
    on(2192, 2193, &UiDeviceModel::bDateTimePage),
    on(1162, 1162, &UiDeviceModel::bHeaderFooterNumberHF),
    on(1202, 1202, &UiDeviceModel::bHeaderFooterNumberHF),
    on(2116, 2116, &UiDeviceModel::bHeaderFooterNumberHF),
    on(2194, 2194, &UiDeviceModel::bHeaderFooterNumberHF),
    on(2631, 2633, &UiDeviceModel::bCropMark),
    on(2354, 2356, &UiDeviceModel::bPrintWithBlack),
    on(1298, 1298, &UiDeviceModel::bGlossyMode),
    on(2213, 2213, &UiDeviceModel::bGlossyMode),
    on(1287, 1287, &UiDeviceModel::bPaperSourceTraySetting),
    on(1204, 1204, &UiDeviceModel::nPrintPosition),
    on(3145, 3145, &UiDeviceModel::nPrintPosition),
    on(2263, 2264, &UiDeviceModel::bExcelJobCtrl),
    on(2527, 2528, &UiDeviceModel::bRectOutMode),
    on(3010, 3010, &UiDeviceModel::bEntryPaperName),
    on(2596, 2598, &UiDeviceModel::bChkBlankRatio),
    on(2591, 2592, &UiDeviceModel::bTwoColorMode),
    on(1866, 1867, &UiDeviceModel::bUserAuthenticationSetting),
    on(1229, 1229, &UiDeviceModel::bAccountTrackSetting),
    on(1220, 1220, &UiDeviceModel::bAccountTrackSetting, &UiDeviceModel::bMultiDepartmentMng),
    on(1218, 1218, &UiDeviceModel::bEmailNotify),
    on(1233, 1233, &UiDeviceModel::bEmailNotify),
    on(1880, 1880, &UiDeviceModel::bEmailNotify),
    on(2501, 2501, &UiDeviceModel::bEmailNotify),
    on(1136, 1136, &UiDeviceModel::bJobRetention),
    on(1138, 1138, &UiDeviceModel::bJobRetention),
    on(1140, 1140, &UiDeviceModel::bJobRetention),
    on(1285, 1285, &UiDeviceModel::bJobRetention),
    on(1014, 1014, &UiDeviceModel::bCollate),
    on(1111, 1111, &UiDeviceModel::bCollate),
    on(1203, 1203, &UiDeviceModel::bCollate),
    on(2500, 2500, &UiDeviceModel::nFullBleed),
    on(2600, 2600, &UiDeviceModel::nFullBleed),
    on(1289, 1289, &UiDeviceModel::nRotate180),
    on(3732, 3732, &UiDeviceModel::nRotate180),
    on(3284, 3285, &UiDeviceModel::bThinningArea),
    on(3299, 3300, &UiDeviceModel::bFullBleed_PostCard),
    on(3341, 3341, &UiDeviceModel::bOutline),
    on(3354, 3355, &UiDeviceModel::bTabPaperEjection),
    on(3501, 3502, &UiDeviceModel::bSetCenterStaple),
    on(3503, 3506, &UiDeviceModel::bSlit),
    on(3507, 3511, &UiDeviceModel::bCrease),
    on(3730, 3731, &UiDeviceModel::bExtFNSMode),

    when(1003, 1003, [](const UiDeviceModel& m, const Env&) { return !m.bMediaTypeDetail; }),
    when(1005, 1005, [](const UiDeviceModel& m, const Env&) { return !m.bMediaTypeDetail; }),
    when(1013, 1013, resolution_choice),
    when(1165, 1165, resolution_choice),
    when(1297, 1297, resolution_choice),
    when(1108, 1108, [](const UiDeviceModel& m, const Env& e) {
        // The switch picks which question is asked. If it is on, only the tray matters: with a
        // first tray value of 7, a document source of 7 withdraws the control and a source of 4
        // offers it, whatever bMediaTypeDetail says. If it is off, bMediaTypeDetail alone decides.
        return m.bPaperSourceTraySetting ? !auto_tray_selected(m, e) : m.bMediaTypeDetail != 0;
    }),
    when(1128, 1128, [](const UiDeviceModel& m, const Env& e) {
        // Without bBookletPrint the answer is no everywhere. With it, a sheet always offers the
        // control, and GetWinVersionKind is asked only outside a sheet, where 0 withdraws it.
        return m.bBookletPrint && (e.bInSheet || GetWinVersionKind() != 0);
    }),
    when(1230, 1230, [](const UiDeviceModel& m, const Env&) { return m.bAdhesiveBind && !m.bPrintTypeDetail; }),
    when(2209, 2209, [](const UiDeviceModel& m, const Env&) { return m.bAdhesiveBind && !m.bPrintTypeDetail; }),
    when(1290, 1290, [](const UiDeviceModel& m, const Env& e) { return e.bInSheet && m.bSaveBlankPaper; }),
    when(2279, 2279, [](const UiDeviceModel&, const Env& e) { return e.bInSheet; }),
    when(1299, 1300, [](const UiDeviceModel& m, const Env& e) { return e.bInSheet && m.bImageCompression; }),
    when(2544, 2544, [](const UiDeviceModel& m, const Env& e) { return e.bInSheet && m.bImageCompression; }),
    when(1304, 1304, [](const UiDeviceModel& m, const Env& e) { return e.bInSheet && m.bPattern; }),
    when(1307, 1307, [](const UiDeviceModel& m, const Env& e) { return e.bInSheet && m.bPattern; }),
    when(1832, 1833, [](const UiDeviceModel& m, const Env& e) {
        // 0 offers the controls nowhere, 1 both inside and outside a sheet, and any other value
        // only inside one. With 2 and no context, for example, both halves of the inner test fail
        // and the answer is no.
        return m.nSelectColorUI != 0 && (e.bInSheet || m.nSelectColorUI == 1);
    }),
    when(2280, 2280, [](const UiDeviceModel& m, const Env& e) {
        // The same rule as for 1832 to 1833, written again because a run from 1832 to 2280 would
        // overlap rows such as 1866 to 1867. Change the two together, or these controls will
        // disagree.
        return m.nSelectColorUI != 0 && (e.bInSheet || m.nSelectColorUI == 1);
    }),
    when(1868, 1869, [](const UiDeviceModel& m, const Env&) { return m.bAccountTrackSetting && !m.bMultiDepartmentMng; }),
    when(1875, 1875, [](const UiDeviceModel& m, const Env&) { return m.bAccountTrackSetting && !m.bMultiDepartmentMng; }),
    when(2170, 2170, [](const UiDeviceModel& m, const Env&) { return m.bUserAuthentication || m.bAccountTrackSetting; }),
    when(2504, 2504, [](const UiDeviceModel& m, const Env&) { return m.bUserAuthentication || m.bAccountTrackSetting; }),
    when(2343, 2344, [](const UiDeviceModel& m, const Env&) { return !m.bOutline && m.bSmoothing; }),
    when(2345, 2345, [](const UiDeviceModel& m, const Env&) { return !m.bOutline && m.bSmoothing && m.bSmoothing_op; }),
    when(2351, 2352, [](const UiDeviceModel& m, const Env&) { return !m.bOutline && m.bThinning; }),
    when(2353, 2353, [](const UiDeviceModel& m, const Env&) { return !m.bOutline && m.bThinning && m.bThinning_op; }),
    when(2338, 2340, [](const UiDeviceModel& m, const Env&) { return m.bHeaderFooterNumberNum && !date_time_combined(m); }),
    when(2629, 2630, [](const UiDeviceModel& m, const Env&) { return m.bDateTimePage && date_time_combined(m); }),
    when(3014, 3014, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 1; }),
    when(3020, 3020, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 1; }),
    when(3023, 3023, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 1; }),
    when(3070, 3073, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 1; }),
    when(3100, 3102, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 1; }),
    when(3338, 3340, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 2; }),
    when(3823, 3823, [](const UiDeviceModel& m, const Env&) { return m.bEntryPaperName && m.nEntryPaperType == 2; }),
    when(1205, 1205, [](const UiDeviceModel& m, const Env&) { return m.bOverlay && m.nOverlay_DlgType != 2; }),
    when(1219, 1219, [](const UiDeviceModel& m, const Env&) { return m.bOverlay && m.nOverlay_DlgType != 2; }),
    when(1279, 1279, [](const UiDeviceModel& m, const Env&) { return m.bOverlay && m.nOverlay_DlgType != 2; }),
    when(1276, 1276, [](const UiDeviceModel& m, const Env&) { return overlay_kind(m, 1); }),
    when(3103, 3105, [](const UiDeviceModel& m, const Env&) { return overlay_kind(m, 2); }),
    when(3107, 3107, [](const UiDeviceModel& m, const Env&) { return overlay_kind(m, 2); }),
    // The information box describes printer overlays, the first/other-pages host forms and the
    // device overlays chosen on the switch: every overlay kind has something to show in it.
    when(3106, 3106, [](const UiDeviceModel& m, const Env&) { return m.bOverlay != 0; }),
    when(2533, 2533, [](const UiDeviceModel& m, const Env&) { return !m.bOverlay || m.nOverlay_DlgType != 2; }),
    when(3175, 3175, [](const UiDeviceModel& m, const Env&) { return m.nCopyProtect == 2; }),
};

// No id is answered by two rows: the first would silently win.
constexpr bool rows_disjoint()
{
    // Taken from the table itself, so a new row is checked without a count to maintain.
    constexpr size_t n = sizeof kRows / sizeof kRows[0];
    for (size_t i = 0; i < n; ++i) {
        // A reversed run would match no id, and its control would fall through to being offered. A
        // row with neither a condition nor a first switch would make the lookup read through a
        // null member pointer.
        if (kRows[i].nFirst > kRows[i].nLast || (!kRows[i].cond && !kRows[i].sw1))
            return false;
        // Overlap is symmetric, so starting at i + 1 tests each pair once. Two runs share an id
        // exactly when each starts no later than the other ends: 1319 to 1320 and 1321 to 1322
        // pass because 1321 is above 1320, while 1154 to 1155 and 1155 to 1156 would fail on 1155.
        for (size_t j = i + 1; j < n; ++j)
            if (kRows[i].nFirst <= kRows[j].nLast && kRows[j].nFirst <= kRows[i].nLast)
                return false;
    }
    return true;
}
// Checked by the compiler, so a clashing or malformed row stops the build and costs nothing at run
// time. It also makes the order of the rows irrelevant to the answers.
static_assert(rows_disjoint());

// Every switch off: what a process without a model offers.
const UiDeviceModel kNoModel{};

}  // namespace

// Finds the one row that can hold the id and returns its verdict. Nothing is cached: the model
// pointer and the context are read on each call, so a change in either shows in the next answer.
BOOL IsMyTabItemAvailable(PageContext ctx, int nCtrlId)
{
    // With no model, the zeroed one makes the switch rows answer FALSE, but conditions that ask
    // for a switch to be off still hold: 1003, 1005 and 2533 are offered, as are ids in no row.
    const UiDeviceModel& m = pUiDeviceModel ? *pUiDeviceModel : kNoModel;
    // The context is tested before each helper, so neither is called with null.
    const Env env{ctx && IsSheetContext(ctx), ctx ? GetSheetDocDMode(ctx) : nullptr};
    for (const AvailRow& r : kRows) {
        if (nCtrlId < r.nFirst || nCtrlId > r.nLast)
            continue;
        // Must come before the switch test, because rows with a condition have a null sw1.
        if (r.cond)
            return r.cond(m, env) ? TRUE : FALSE;
        // For 1220, bAccountTrackSetting at 1 and bMultiDepartmentMng at 0 give FALSE, the very
        // state in which 1868 to 1869 are offered. The null test on sw2 has to stay in front of
        // its use.
        return (m.*r.sw1 != 0 && (!r.sw2 || m.*r.sw2 != 0)) ? TRUE : FALSE;
    }
    return TRUE;
}
