// The binding pass that runs before every constraint check, and the width-coded accessors.
#include <cstdio>
#include <cstring>
#include <vector>

#include "dproc/rules/constraint/field_binding.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "plat/win.h"

namespace {

// Offsets count bytes from the start of the device block, and the last number is the width code
// that ReadFieldByWidth decodes. Code 4 is one byte and 5 a signed 16-bit value, so Viewmark takes
// byte 14838 alone while AutoAcquisition takes bytes 14840 and 14841.
struct DevFieldBinding { const char* feature; WORD off; LONG width; };
const DevFieldBinding kDevFieldBindings[] = {
    {"EncryptionKey", 14760, 5}, {"Viewmark", 14838, 4}, {"AutoAcquisition", 14840, 5},
    {"DestCustomize", 14842, 4}, {"MediaType_WeightUnitDev", 15300, 4}, {"EMFSpool", 15232, 5},
    {"DisplayConstMsg", 15234, 5}, {"UseServerForm", 15236, 5}, {"FirstSheetAll", 15238, 5},
    {"HardSecurityMode", 15240, 5}, {"VerifyAuthentic", 15242, 5}, {"PopupAuthenticDlg", 15244, 5},
    {"ConfirmFaxNumber", 15246, 5}, {"FixSecurePrint", 15248, 5}, {"PopupUserSettingDlg", 15250, 5},
    {"Overlay_Shared", 15302, 5}, {"OutputMethodPreserve", 15252, 5},
};
// Features of the device sheet that store nothing of their own but belong to the device block.
const char* const kDevMarkOnly[] = {
    "MediaTypeList_Tray", "MediaTypeInfoSetting", "EncryptionKey_op", "RefreshOption", "AcquisitionSetting",
    "StartUp", "MediaType_Size", "MediaType_Orientation", "MediaType_Paper", "MediaType_Weight", "MediaType_Color",
    "MediaType_ColorName", "MediaType_Hole", "DestPrinterName_op", "CustomPaperList", "Paper_Add", "Paper_Del",
    "Paper_Name", "Paper_Unit",
};

// Working state for one row. The binders compare the 8-bit keyword in w with the names they know
// and write the result straight into the row. Nothing stops at the first hit, so when two binders
// match, the later one wins.
struct Pass {
    const BindContext& ctx;
    OEMDEV* doc;
    const UiDeviceModel* m;
    FeatureRow* row;
    char w[33];

    bool is(const char* name) const { return WrxTextEqual(w, name); }
    // The key is a field name, dotted for nested members, that FindOemField turns into an offset
    // in the document. The width comes from the caller and not from the field found, so the two
    // must agree on the field's size.
    void bind(const char* key, LONG width)
    {
        const dmode::OemField* f = dmode::FindOemField(key);
        if (!f) return;   // every key is checked by the tests; a stale one binds nothing
        row->Field = reinterpret_cast<BYTE*>(doc) + f->off;
        row->Width = width;
    }
    void bind_if(const char* name, const char* key, LONG width) { if (is(name)) bind(key, width); }
};

// Returns the value of the first option with this key. A miss returns 0, which could also be a
// real value, so callers must look at pFound before trusting the result. A null or empty list
// counts as a miss.
LONG option_value(const OptionItem* list, const char* key, BOOL* pFound)
{
    for (const OptionItem* o = list; o && o->key[0]; o = NextOption(o))
        if (WrxTextEqual(o->key, key)) { *pFound = TRUE; return o->value; }
    *pFound = FALSE;
    return 0;
}

// Takes one of three routes: fixed per-tray rows when the model has no media detail, the
// named-entry record when one of three controls has just changed, and otherwise the record of the
// document's current paper source. The first two return early.
void bind_media(Pass& p)
{
    // Every feature bound here is a media or paper-colour feature.
    if (_strnicmp(p.w, "Media", 5) != 0 && _strnicmp(p.w, "PaperColorName", 14) != 0) return;
    const UiDeviceModel* m = p.m;
    const OEMDEV& d = *p.doc;
    if (!m || !m->bMediaTypeDetail) {
        p.bind_if("MediaType", "nMediaType", FW_I16);
        static const char* const kTrayKeys[][2] = {
            {"InTray1", "MediaType_Tray1"}, {"InTray2", "MediaType_Tray2"}, {"InTray3", "MediaType_Tray3"},
            {"InTray4", "MediaType_Tray4"}, {"InTrayLCT", "MediaType_LCT"}, {"InTrayManual", "MediaType_Manual"},
        };
        // Only the 17 records of the block; a tray the list does not name binds nothing.
        for (int i = 0; i < 17; ++i) {
            // The record's key may fill all 32 bytes without a terminator. Copying it into a
            // zeroed 33-byte buffer makes sure the comparison below finds an end.
            char key[33] = {};
            std::memcpy(key, d.PTInfoEach[i].szKey, 32);
            for (const auto& k : kTrayKeys)
                if (WrxTextEqual(key, k[0]) && p.is(k[1])) {
                    char f[48];
                    std::snprintf(f, sizeof f, "PTInfoEach[%d].nPaperType2", i);
                    p.bind(f, FW_I16);
                }
        }
        return;
    }
    const LONG ctl = p.ctx.changedControl;
    // The changed control picks the record group. The group counts only when its stored index is
    // not 0; with index 0 the code falls through to the record of the current tray.
    if (m->bEntryPaperName && (ctl == 3014 || ctl == 3020 || ctl == 3023)) {
        const char* rec = ctl == 3014 ? "InTaryEntryName" : ctl == 3020 ? "FCTaryEntryName" : "BCTaryEntryName";
        char key[96];
        std::snprintf(key, sizeof key, "TrayEntryNameSetInfo.%s[nIndex].nEntryNameIndex", rec);
        const dmode::OemField* idx = dmode::FindOemField(key);
        if (idx && dmode::GetOemFieldInt(d, *idx) != 0) {
            auto media = [&](const char* name, const char* field, LONG width) {
                if (!p.is(name)) return;
                // The text "[nIndex]" goes into the key literally; it is part of the name
                // FindOemField looks up, and no number is put in its place here.
                std::snprintf(key, sizeof key, "TrayEntryNameSetInfo.%s[nIndex].%s", rec, field);
                p.bind(key, width);
                // The row takes over the changed control's id, so its lookups by control now
                // answer for that control. A later pass that reaches the tray records puts the
                // row's usual id back.
                p.row->ControlId = ctl;
            };
            media("MediaType", "nValueMediaType", FW_I16);
            if (m->bMediaWeight) media("MediaWeight", "nValueMediaWeight", FW_I16);
            if (m->bMediaPrePunched) media("MediaPrePunched", "nValueMediaPunch", FW_U8);
            return;
        }
    }
    BOOL bAutoKnown = FALSE;
    const LONG autoValue = option_value(m->pInTray, "InTrayAuto", &bAutoKnown);
    const LONG t = d.nDefaultSource;
    char rec[24] = "PTInfoAuto";
    // Automatic selection holds either because the dialog is in that mode or because the
    // document's source equals the value of InTrayAuto. Without the bAutoKnown test, a list
    // lacking that entry would make source 0 look automatic.
    bool bAuto = paperdlg::g_PaperDlgState.nMode == paperdlg::PDM_AUTO_TRAY || (bAutoKnown && t == autoValue);
    if (!bAuto) {
        // Finds the tray's record by its place in the list, leaving out automatic entries, which
        // have no record in the array. With InTrayAuto, InTray1, InTray2 and the source on
        // InTray2, pos ends at 2 and autos at 1, so the record is PTInfoEach[1].
        int pos = 0, autos = 0;
        const OptionItem* o = m->pInTray;
        for (; o && o->key[0] && o->value != t; o = NextOption(o), ++pos)
            if (bAutoKnown && o->value == autoValue) ++autos;
        const int u = pos - autos;
        // A tray the list does not hold, or past the block's records, has no media to bind.
        if (!o || !o->key[0] || u < 0 || u >= 17) goto last;
        std::snprintf(rec, sizeof rec, "PTInfoEach[%d]", u);
    }
    {
        // These locals sit in a block of their own because the goto above jumps to the label
        // below. C++ does not allow a jump past the initialization of a variable, here the lambda,
        // that is still in scope at the target.
        char key[64];
        auto media = [&](const char* name, const char* field, LONG width, LONG control) {
            if (!p.is(name)) return;
            std::snprintf(key, sizeof key, "%s.%s", rec, field);
            p.bind(key, width);
            // A control id of 0 means the row keeps the id it already has, as for the colour rows
            // below.
            if (control) p.row->ControlId = control;
        };
        media("MediaType", "nPaperType2", FW_I16, 1003);
        if (m->bMediaWeight) media("MediaWeight", "nPaperWeight", FW_I16, 1086);
        if (m->nDlg_DefaultMediaType != 1) media("MediaType_WeightUnitDoc", "nPaperWeightUnit", FW_I16, 3253);
        if (m->bMediaColor) media("MediaColor", "nPaperColor", FW_I16, 0);
        if (m->bMediaPrePunched) media("MediaPrePunched", "nPaperPrePunched", FW_U8, 1094);
        // Both keywords lead to the same field of the chosen record. Only the row that fits the
        // current tray choice is bound, and the other keeps a null Field.
        if (m->bPaperColorName)
            media(bAuto ? "PaperColorNameAuto" : "PaperColorName", "tcPaperColorName", FW_I8, 0);
    }
last:
    // With this setting the weight unit is one field for the whole document instead of one per
    // record. It is therefore bound even when the tray has no record, which is why the failed
    // search jumps here and does not return.
    if (m->nDlg_DefaultMediaType == 1) p.bind_if("MediaType_WeightUnitDoc", "nWeightUnitDoc", FW_U8);
}

// Tests from each character of the key onward, so the text may stand anywhere in it and in any
// letter case: a key such as "AutoTwoColor" counts. A null model or an empty list gives false.
bool select_color_offers_two_colors(const UiDeviceModel* m)
{
    for (const OptionItem* o = m ? m->pSelectColor : nullptr; o && o->key[0]; o = NextOption(o))
        for (const char* k = o->key; *k; ++k)
            if (_strnicmp(k, "TwoColor", 8) == 0) return true;
    return false;
}

// Holds the bindings that depend on the model's switches or on values now in the document. Since a
// rule or the user can change those values, they are worked out again on every pass and cannot go
// into the row plan.
void bind_dependent(Pass& p)
{
    const UiDeviceModel* m = p.m;
    const OEMDEV& d = *p.doc;
    bind_media(p);
    if (m && m->bTreeDomainName) p.bind_if("TreeDomainName", "szTreeDomainName", FW_I8);
    if (m && m->bExpenseCode) p.bind_if("ExpenseCode", "szExpenseCode", FW_I8);
    p.bind_if("AdhesiveBind", "bMusenToji", FW_U8);
    if (m && m->bPrintTypeDetail) {
        p.bind_if("BookletSplit", "bBookletSplit", FW_U8);
        p.bind_if("BookSpread", "bBookSpread", FW_U8);
    }
    const char* edge = "BindingEdge_MFP";
    // At most one of the three edge keywords is tied to nBinding. The choice follows the sheet's
    // orientation, and any result other than 0 or 1 falls back to the MFP keyword.
    if (m && m->bBindingEdge4Bind) {
        const int land = pages::GetNupSheetLandscape(d);
        edge = land == 0 ? "BindingEdge_PRN_Portrait" : land == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_MFP";
    }
    p.bind_if(edge, "nBinding", FW_U8);
    // Each unit has its own stored fields. After byBindingUnit changes, the next pass points the
    // same two rows at the other pair, so a pointer kept from an earlier pass would show the wrong
    // unit.
    const bool mm = d.byBindingUnit == 0;
    p.bind_if("BindShift_Front", mm ? "nBindingUp" : "nBindingUp_Inch", FW_I16);
    p.bind_if("BindShift_Back", mm ? "nBindingDown" : "nBindingDown_Inch", FW_I16);
    p.bind_if("BindShift_Unit", "byBindingUnit", FW_U8);
    // sw names the model switch a row depends on. Null means the row is bound whatever the model
    // says; otherwise the model must be present and the switch set.
    struct Shift { const char* feature; const char* field; LONG UiDeviceModel::*sw; };
    static const Shift kShifts[] = {
        {"ImgShiftMFP_FrontH", "ImgShiftFronSide.nX", nullptr}, {"ImgShiftMFP_FrontV", "ImgShiftFronSide.nY", nullptr},
        {"ImgShiftMFP_FrontI", "ImgShiftFronSide.nInterval", nullptr},
        {"ImgShiftMFP_FrontO", "ImgShiftFronSide.nOffset", &UiDeviceModel::bImgShiftMFP_FrontO},
        {"ImgShiftMFP_BackH", "ImgShiftBackSide.nX", nullptr}, {"ImgShiftMFP_BackV", "ImgShiftBackSide.nY", nullptr},
        {"ImgShiftMFP_BackI", "ImgShiftBackSide.nInterval", &UiDeviceModel::bImgShiftMFP_BackI},
        {"ImgShiftMFP_BackO", "ImgShiftBackSide.nOffset", &UiDeviceModel::bImgShiftMFP_BackO},
    };
    for (const Shift& s : kShifts) {
        if (!p.is(s.feature) || (s.sw && !(m && m->*s.sw))) continue;
        char key[48];
        // For ImgShiftMFP_BackO with byImageShiftUnit 1 the key becomes
        // "ImgShiftBackSide.nOffset_Inch"; with 0 the suffix is left off.
        std::snprintf(key, sizeof key, "%s%s", s.field, d.byImageShiftUnit == 0 ? "" : "_Inch");
        p.bind_if(s.feature, key, FW_I16);
    }
    if (m && m->bPICover) {
        p.bind_if("PIFrontCover", "CoverMFP.bPIFCover", FW_U8);
        p.bind_if("PIFrontCover_op", "CoverMFP.nPIFCoverTray", FW_I16);
        p.bind_if("PIFInsertPage", "CoverMFP.nPIFCoverNum", FW_I16);
        p.bind_if("PIFCover_PaperProfile", "CoverMFP.PIFCoverPPFValue.nPPFIndex", FW_I16);
        p.bind_if("PIBackCover", "CoverMFP.bPIBCover", FW_U8);
        p.bind_if("PIBackCover_op", "CoverMFP.nPIBCoverTray", FW_I16);
        p.bind_if("PIBInsertPage", "CoverMFP.nPIBCoverNum", FW_I16);
        p.bind_if("PIBCover_PaperProfile", "CoverMFP.PIBCoverPPFValue.nPPFIndex", FW_I16);
    }
    const LONG dt = m ? m->nDateTimePage_DlgType : 0;
    if (dt == 3 || dt == 4) p.bind_if("DPE_Numbering", "DateTimePageNo.bNumbering", FW_U8);
    else p.bind_if("Numbering", "bNumbering", FW_U8);
    if (dt == 4) {
        p.bind_if("DPE_PN_PrintToOutside", "DateTimePageNo.bPN_PrintToOutside", FW_U8);
        p.bind_if("DPE_DT_PrintToOutside", "DateTimePageNo.bDT_PrintToOutside", FW_U8);
        p.bind_if("DPE_NM_PrintToOutside", "DateTimePageNo.bNM_PrintToOutside", FW_U8);
    }
    // The two keyword families share the same document fields. Binding only the family the model
    // uses keeps two rows from standing for one value.
    const bool stamp = m && m->nCopyProtect == 2;
    p.bind_if(stamp ? "CSE_DistributionNumber" : "CPE_DistributionNumber", "bDistributionNumber", FW_U8);
    p.bind_if(stamp ? "CSE_JobNumber" : "CPE_JobNumber", "bJobNumber", FW_U8);
    p.bind_if(stamp ? "CSE_TextAngle" : "CP_Angle", "nAngle", FW_U8);
    p.bind_if(stamp ? "CSE_TextSize" : "CP_PatternSize", "nPatternSize", FW_U8);
    p.bind_if(stamp ? "CSE_CP_Color" : "CPE_CP_Color", "nCPE_CP_Color", FW_U8);
    p.bind_if(stamp ? "CSE_CP_Placement" : "CPE_CP_Placement", "nCPE_CP_Placement", FW_U8);
    p.bind_if(stamp ? "CSE_CP_Pattern" : "CPE_CP_Pattern", "nBackPattern", FW_U8);
    p.bind_if(stamp ? "CSE_CP_Effect" : "CP_Pattern", "nPattern", FW_U8);
    p.bind_if(stamp ? "CSE_CP_Density" : "CPE_CP_Density", "nCPE_CP_Density", FW_I16);
    const bool sheetColor = p.ctx.bSheetPage || (m && m->nSelectColorUI == 1);
    p.bind_if(sheetColor ? "SelectColor" : "SelectColor_RB", "nColorMode", FW_U8);
    if (select_color_offers_two_colors(m)) p.bind_if("TwoColors", "nSelectTwoColors", FW_U8);

    // Chooses which set of colour adjustments the rows edit. Unless nMatchSettings is 1, it is the
    // common set. With 1, type 1 gives EachPhoto, type 2 gives EachEtcType2 if the model has that
    // dialog, and other types give EachText. A null group binds none of the rows below.
    const char* group = "MatchAll";
    if (d.ColorAdjustMFP.nMatchSettings == 1) {
        const LONG type = d.ColorAdjustMFP.nMatchType;
        group = type == 1 ? "EachPhoto" : type == 2 ? (m && m->bDlg_ColorAdjust && m->nDlg_ColorAdjustType == 2 ? "EachEtcType2" : nullptr) : "EachText";
    }
    if (group) {
        struct Adj { const char* feature; const char* all; const char* each; LONG width; };
        static const Adj kAdj[] = {
            {"ColAdj_ColorMatchType", "MatchAll.nType", "Match.nType", FW_U8},
            {"ColAdj_Brightness", "MatchAll.nBrightness", "Match.nBrightness", FW_I8},
            {"ColAdj_Contrast", "MatchAll.nContrast", "Match.nContrast", FW_I8},
            {"ColAdj_Saturation", "MatchAll.nSaturation", "Match.nSaturation", FW_I8},
            {"ColAdj_Cyan", "BalanceAll.nCyan", "Balance.nCyan", FW_I8},
            {"ColAdj_Magenta", "BalanceAll.nMagenta", "Balance.nMagenta", FW_I8},
            {"ColAdj_Yellow", "BalanceAll.nYellow", "Balance.nYellow", FW_I8},
            {"ColAdj_Black", "BalanceAll.nBlack", "Balance.nBlack", FW_I8},
            {"ColAdj_PureBlack", "OthersAll.nPureBlack", "Others.nPureBlack", FW_U8},
            {"ColAdj_Screen", "OthersAll.nScreen", "Others.nScreen", FW_U8},
            {"ColAdj_Smoothing", "OthersAll.nSmoothing", "Others.nSmoothing", FW_U8},
        };
        const bool all = std::strcmp(group, "MatchAll") == 0;
        for (const Adj& a : kAdj) {
            if (!p.is(a.feature)) continue;
            // ColAdj_Cyan, for example, becomes "ColorAdjustMFP.BalanceAll.nCyan" for the common
            // set and "ColorAdjustMFP.EachPhoto.Balance.nCyan" for photos.
            char key[64];
            if (all) std::snprintf(key, sizeof key, "ColorAdjustMFP.%s", a.all);
            else std::snprintf(key, sizeof key, "ColorAdjustMFP.%s.%s", group, a.each);
            p.bind_if(a.feature, key, a.width);
        }
    }
    // With this switch a single pair of rows serves all object types and moves to the image,
    // graphics or character profile as the match type changes. Without it each type has its own
    // pair, bound at the same time.
    if (m && m->bColorAdjustIccProf) {
        const LONG ms = d.ColorAdjustMFP.nMatchSettings, mt = d.ColorAdjustMFP.nMatchType;
        const bool img = ms == 1 && mt == 1, gra = ms == 1 && mt == 2;
        p.bind_if("ColAdj_RGBProf", img ? "nImageRGBColor" : gra ? "nGraphicsRGBColor" : "nCharRGBColor", FW_I16);
        p.bind_if("ColAdj_DestinationProf", img ? "nImageDestColor" : gra ? "nGraphDestColor" : "nCharDestColor", FW_I16);
    } else {
        p.bind_if("Img_RGBProf", "nImageRGBColor", FW_I16);
        p.bind_if("Img_Destination", "nImageDestColor", FW_I16);
        p.bind_if("Text_RGBProf", "nCharRGBColor", FW_I16);
        p.bind_if("Text_Destination", "nCharDestColor", FW_I16);
        p.bind_if("Graph_RGBProf", "nGraphicsRGBColor", FW_I16);
        p.bind_if("Graph_Destination", "nGraphDestColor", FW_I16);
    }
}

// The fixed binding of each row and its 8-bit keyword, worked out once per table: the pass runs
// before every check and would otherwise compare every row with every fixed keyword.
struct RowPlan {
    char  keyword[33];
    LONG  fixedOff;     // offset in the private block; -1 none
    LONG  fixedWidth;
};
// Runs parallel to the feature table: entry i belongs to row i. The pass indexes it by the row's
// distance from the table start, so every row needs an entry, even one with no fixed field.
std::vector<RowPlan> g_Plan;
const FeatureRow* g_pPlanTable = nullptr;
ULONG g_nPlanBuild = 0;

void plan_rows(const FeatureRow* t)
{
    // The address alone is not enough, because a new table may be allocated where the old one was.
    // The build count tells the two apart.
    if (g_pPlanTable == t && g_nPlanBuild == g_nFeatureTableBuild) return;
    g_Plan.clear();
    for (const FeatureRow* r = t; r->Feature[0]; ++r) {
        RowPlan pl{};
        pl.fixedOff = -1;
        NarrowKeyword(r->Feature, pl.keyword);
        // The search goes on after a hit, so the last entry whose field is found decides. An entry
        // with an unknown field leaves an earlier result in place.
        for (size_t i = 0; i < cDocFieldBindings; ++i)
            if (WrxTextEqual(pl.keyword, kDocFieldBindings[i].feature))
                if (const dmode::OemField* f = dmode::FindOemField(kDocFieldBindings[i].field)) {
                    pl.fixedOff = f->off;
                    pl.fixedWidth = kDocFieldBindings[i].width;
                }
        g_Plan.push_back(pl);
    }
    g_pPlanTable = t;
    g_nPlanBuild = g_nFeatureTableBuild;
}

}  // namespace

// Points each row at the storage of its current value. Per row the order is dependent, fixed,
// device, custom paper, then external bindings, and a later one replaces an earlier one. The
// pointers lead into the caller's buffers, so they hold only while those live; a null block skips
// its own bindings.
void BindFeatureFields(const BindContext& ctx, FeatureRow* t, OEMDEV* pDoc, BYTE* pDev, const DeviceOptionDef* pDevOptions)
{
    if (!t) return;
    plan_rows(t);
    // Clears pointers from the previous pass, which may lead into buffers that are gone. A row
    // that nothing binds below then reads as 0 and ignores writes.
    for (FeatureRow* r = t; r->Feature[0]; ++r) r->Field = nullptr;
    const UiDeviceModel* m = pUiDeviceModel;
    // Has to come before the loop, since it can change the keyword of the binding-edge row that
    // the loop then matches.
    if (m && m->bBindingEdge4Bind) SelectBindingEdgeFeature(m, pDoc);
    for (FeatureRow* r = t; r->Feature[0]; ++r) {
        Pass p{ctx, pDoc, m, r, {}};
        RowPlan& pl = g_Plan[size_t(r - t)];
        // The binding-edge row changes its keyword between checks.
        if (r->ControlId == kBindingEdgeControl) NarrowKeyword(r->Feature, pl.keyword);
        // The keyword is empty when it did not convert to the system code page. Such a row cannot
        // be matched and stays unbound.
        if (!pl.keyword[0]) continue;
        std::memcpy(p.w, pl.keyword, sizeof p.w);
        if (pDoc && !r->ExternalOptions) {
            bind_dependent(p);
            // After the groups above, so that the mono brightness and contrast win.
            if (pl.fixedOff >= 0) {
                r->Field = reinterpret_cast<BYTE*>(pDoc) + pl.fixedOff;
                r->Width = pl.fixedWidth;
            }
        }
        if (pDev) {
            if (r->IsDeviceOption) {
                size_t i = 0;
                // The position in pDevOptions is also the slot number in the device block. The
                // fourth option, i = 3, is stored 12 bytes after kDevOptionIndexOffset.
                for (const DeviceOptionDef* d = pDevOptions; d && d->key[0]; ++d, ++i) {
                    WCHAR wk[32] = {};
                    char sz[33] = {};
                    std::memcpy(sz, d->key, 32);
                    MultiByteToWideChar(CP_ACP, 0, sz, -1, wk, 32);
                    wk[31] = 0;
                    // The first test wants all 32 wide characters identical, padding included. The
                    // second accepts keywords that differ only in letter case or in what follows
                    // the terminator.
                    if (std::memcmp(wk, r->Feature, sizeof wk) != 0 && !FeatureIs(r->Feature, sz)) continue;
                    // The whole 4-byte slot must end inside the device block. An option past that
                    // limit stays unbound, so no later write through Field can run over the end.
                    if (kDevOptionIndexOffset + 4 * (i + 1) > DEVOPTION_SIZE) break;
                    r->Field = pDev + kDevOptionIndexOffset + 4 * i;
                    r->Width = FW_I32_NUMBER;
                    r->InDeviceBlock = 1;
                    break;
                }
            } else if (!r->ExternalOptions) {
                for (const DevFieldBinding& b : kDevFieldBindings)
                    if (p.is(b.feature)) { r->Field = pDev + b.off; r->Width = b.width; r->InDeviceBlock = 1; }
                for (const char* k : kDevMarkOnly)
                    if (p.is(k)) r->InDeviceBlock = 1;
            }
        }
        // While a custom paper is being edited, its width and length rows point into the selected
        // entry. With changedControl 0 this is skipped and the rows keep whatever was bound above.
        if (ctx.pCustomPaperSel && !r->ExternalOptions && ctx.changedControl != 0) {
            if (p.is("Paper_Width") || p.is("Paper_Length")) {
                r->Field = ctx.pCustomPaperSel + (p.is("Paper_Width") ? offsetof(dmode::CustomPaperEntry, nWidth)
                                                                       : offsetof(dmode::CustomPaperEntry, nLength));
                r->Width = FW_I32_NUMBER;
                r->InDeviceBlock = 1;
            }
        }
        if (r->ExternalOptions) {
            using Fn = BYTE* (*)(LPCSTR, OEMDEV*, BYTE*, LONG*);
            // Rows with external options ask the optional export for their address and width. If
            // the export is absent or returns null, any binding made above stays.
            if (FARPROC pfn = g_DDProc.apfn[DDP_DDProc_FeatureNameValuePtr]) {
                LONG width = 0;
                if (BYTE* f = reinterpret_cast<Fn>(pfn)(p.w, pDoc, pDev, &width)) { r->Field = f; r->Width = width; }
            }
        }
    }
}

// The width code sets both size and sign: the byte 0xFB reads as 251 with code 4 and as -5 with
// code 9. Values are copied out with memcpy because a field need not be aligned. A null pointer or
// an unknown code gives 0.
LONG ReadFieldByWidth(const BYTE* f, LONG width)
{
    if (!f) return 0;
    switch (width) {
    case 1: case 2: case 3: case 7: case 8: case 10: { LONG v; std::memcpy(&v, f, 4); return v; }
    case 4: return f[0];
    case 5: { SHORT v; std::memcpy(&v, f, 2); return v; }
    case 6: { WORD v; std::memcpy(&v, f, 2); return v; }
    case 9: return static_cast<signed char>(f[0]);
    default: return 0;
    }
}

// Stores only the low bytes that fit, without a range check: 300 written with code 4 leaves 44.
// Callers must keep the value within the field's range.
void WriteFieldByWidth(BYTE* f, LONG width, LONG v)
{
    if (!f) return;
    switch (width) {
    case 1: case 2: case 3: case 7: case 8: std::memcpy(f, &v, 4); break;
    case 4: case 9: f[0] = BYTE(v); break;
    case 5: case 6: { WORD w = WORD(v); std::memcpy(f, &w, 2); break; }
    default: break;   // 10: the colour is read for rules but a rule never writes it
    }
}

// The row supplies only the width code; the value comes from f, whether or not that is the row's
// own Field. A negative row or a missing table gives 0, and row must otherwise lie within the
// table.
LONG ReadBoundValue(const BYTE* f, LONG row)
{
    return g_pFeatureTable && row >= 0 ? ReadFieldByWidth(f, g_pFeatureTable[row].Width) : 0;
}

void WriteBoundValue(LONG row, BYTE* f, LONG v)
{
    if (g_pFeatureTable && row >= 0) WriteFieldByWidth(f, g_pFeatureTable[row].Width, v);
}
