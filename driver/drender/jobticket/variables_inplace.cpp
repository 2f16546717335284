// Job variables that read one or two fields and write a number, a keyword or a stored text.
#include <cstdio>

#include "drender/core/page_commands.h"
#include "drender/devmodel/device_options.h"
#include "drender/jobticket/tray_media.h"
#include "drender/jobticket/variable_sources.h"
#include "plat/win.h"

using namespace jobvars;

namespace {

// Builds one table row from a lambda without captures, so a body reaches its data only through
// pdev and the model helpers. The parameter names are part of the contract: bodies and the macros
// below use api, utf8, out and limit directly, and the void casts quiet warnings for those left
// unused. A body is a single macro argument, so a comma in it must stand inside parentheses.
// Braces don't protect it, and a declaration such as "LONG a, b;" would split the argument.
#define VAR(name, forms, body) \
    {name, [](XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit) -> int { \
         (void)pdev, (void)api, (void)utf8, (void)cipher, (void)out, (void)limit; body }, forms}
// The cast wraps the whole expression, so a conditional can be passed without parentheses of its
// own. The image-shift rows rely on this to give a stored distance its sign: with nX 30 the row
// writes 30 when byHShift is set and -30 when it is zero. The value always goes out as a signed
// LONG, which is why the four top and bottom slit rows call PutUnsigned instead.
#define NUMBER(name, expr) VAR(name, kPlainForm, return PutNumber(LONG(expr), utf8, out, limit);)
// The expression is evaluated at each request, not when the table is built, so it may be a call
// that needs pdev, as in the Binding row.
#define WORDVAR(name, expr) VAR(name, kPlainForm, return PutWord(expr, utf8, out, limit);)
// The size passed is a count of WCHARs taken from the field's declaration, so the field must be a
// real array. A pointer member would compile and give a wrong length. The narrow-text rows call
// PutOutsideAnsi by hand, because there sizeof alone is already the right count.
#define OUTSIDE(name, field) VAR(name, kPlainForm, \
    return PutOutsideText(Oem(pdev).field, int(sizeof Oem(pdev).field / sizeof(WCHAR)), utf8, out, limit);)
// Empty (result 1) in both forms unless the condition holds; only then is the form tested.
#define EMPTY_UNLESS(cond) \
    if (!(cond)) return PutWord("", utf8, out, limit); \
    if (api) return 0;

// The tray text of the input-tray row with that code; result 0 when no row has it.
int PutTrayText(LONG code, int utf8, char* out, DWORD limit) {
    // The code is looked up as given. A caller whose field may hold kSameAsJobTray has to pass it
    // through JobTray first, as both cover-tray rows do.
    const devmodel::InTrayRow* t = TrayRow(code);
    return t ? PutWord(t->szTrayText, utf8, out, limit) : 0;
}
// Replaces the "same as job" marker with the job's own source, so that the lookup gets a real tray
// code. Other codes pass unchanged. The FrontCoverTray and BackCoverTray rows use it, while
// CoverTrayMedia hands on the stored cover tray without this step.
SHORT JobTray(SHORT t, const OEMDEV& o) { return t == kSameAsJobTray ? o.nDefaultSource : t; }

// The cover-tray media: the tray's paper when the model keeps no cover profile, else the chosen profile
// or the device block's record of the tray.
int CoverTrayMedia(XlPDEV* pdev, bool back, MediaList what, int api, int utf8, char* out, DWORD limit) {
    // One routine serves the eight FCTray and BCTray rows: back picks the cover and what picks the
    // property. All the choices between front and back are made here at the top, so the rest of
    // the code is the same for both covers.
    const OEMDEV& o = Oem(pdev);
    const SHORT tray = back ? o.nBackCoverTray : o.nFrontCoverTray;
    const PPFValue& ppf = back ? o.BCoverPPFValue : o.FCoverPPFValue;
    // Each switch is spelled out because MODEL_SWITCH takes the name of the switch itself, which
    // can't be selected at run time.
    const LONG profileSwitch = back ? MODEL_SWITCH(BCover_PaperProfile)
                                    : MODEL_SWITCH(FCover_PaperProfile);
    // Zero means that the model has no profile for this cover, so nPPFIndex is ignored even if the
    // job carries one, and the media is worked out from the tray alone.
    if (profileSwitch == 0) {
        if (api) return 0;
        const devmodel::UiDeviceModel* m = Model();
        // Type, weight and colour are codes that PutMediaText turns into text for the given list.
        // Pre-punched is only a yes or no here, so it is written directly as ON or OFF. There is
        // no default: a list other than these four would leave the switch and go on to the profile
        // and record code below.
        switch (what) {
        case MediaList::Type: return PutMediaText(what, GetTrayMediaType(m, tray, o), utf8, out, limit);
        case MediaList::Weight: return PutMediaText(what, GetTrayMediaWeight(m, tray, o), utf8, out, limit);
        case MediaList::Color: return PutMediaText(what, GetTrayMediaColor(m, tray, o), utf8, out, limit);
        case MediaList::PrePunched: return PutWord(GetTrayPrePunched(m, tray, o) ? "ON" : "OFF", utf8, out, limit);
        }
    }
    if (api) return 0;
    LONG value = 0;
    // Index 0 means that no profile is chosen for this cover, so the values come from the device
    // block's record for the tray. If there is no such record the result is 0 and nothing is
    // written, rather than the text of a zero code. With any other index the tray isn't consulted
    // and the profile's own fields are used.
    if (ppf.nPPFIndex == 0) {
        DevTrayRecord r{};
        if (!FindDevTrayRecord(pdev, tray, &r)) return 0;
        // The last arm takes whatever is not type, weight or colour, so a new MediaList value
        // would be read as pre-punched both here and in the profile branch.
        value = what == MediaList::Type ? r.Type() : what == MediaList::Weight ? r.Weight()
              : what == MediaList::Color ? r.Color() : r.PrePunched();
    } else {
        value = what == MediaList::Type ? ppf.nPPFType : what == MediaList::Weight ? ppf.nPPFWeight
              : what == MediaList::Color ? ppf.nPPFColor : ppf.nPPFHole;
    }
    // Here pre-punched also goes through PutMediaText as a code, unlike the branch without
    // profiles, which writes ON or OFF itself.
    return PutMediaText(what, value, utf8, out, limit);
}

// Types 2 and 3 suppress image-shift offsets. The back offset is then always 0. The front offset
// is 0 only if nDuplex is not 3, bMusenToji is 0, and the job is not nDuplex 4 under type 3. For
// example, with bMusenToji 0 and nDuplex 4, type 2 writes 0 but type 3 writes the stored nOffset.
// Under other types both stored offsets are written.
LONG ImageShiftType() { return MODEL_SWITCH(ImageShiftType); }
// Shared by CP_Effect and CP_Contrast so that the two agree. When it holds, the stored pattern and
// contrast are ignored and the rows write EFFECT1 and CONTRASTN. Both conditions are needed:
// operation 4 on a model whose switch is not 2 still follows the stored settings.
bool CopyProtectFixedEffect(const OEMDEV& o) {
    return MODEL_SWITCH(CopyProtect) == 2 && o.nCSE_CopyProtectOp == 4;
}

// Maps steps -2 to 2 onto keywords. Zero and anything out of range share the neutral word, so 3
// gives CONTRASTN, not CONTRASTP2. CP_Contrast depends on the zero case, as it passes 0 when
// bCompositeMethod is off.
const char* ContrastWord(LONG v) {
    switch (v) {
    case -2: return "CONTRASTM2";
    case -1: return "CONTRASTM1";
    case 1: return "CONTRASTP1";
    case 2: return "CONTRASTP2";
    default: return "CONTRASTN";
    }
}

}  // namespace

// The table ends with a row of nulls, so new rows go before it. Result 0 and an empty text are
// different outcomes: OutputTray returns 0 when the model has no tray list, but writes "" when the
// list has no fitting row. Some rows decide by more than one field. Duplex is OFF for nDuplex 1,
// and also for 3 or 4 when feature flag 0 is zero. InpControlCount is held between 0 and
// kInterimControls, and it is copied out with memcpy because its place in the byte buffer need not
// be aligned for a SHORT.
const JobVariable kInPlaceVariables[] = {
    // Identity, date and account values.
    VAR("DateStamp", kApiForm,
        SYSTEMTIME st{};
        GetLocalTime(&st);
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
        return PutWord(text, utf8, out, limit);),
    VAR("JobNameCustom", kBothForms, return 0;),
    WORDVAR("DateStampType", "TYPE1"),
    WORDVAR("PublicUser", "Public"),
    VAR("DriverJobId", kPlainForm,
        return PutOutsideAnsi(pdev->szJobIdent, int(sizeof pdev->szJobIdent), utf8, out, limit);),
    OUTSIDE("EmailAddress", szEmailAddress),
    VAR("AccessNumber", kPlainForm,
        return PutOutsideAnsi(Oem(pdev).szAccountCode, int(sizeof Oem(pdev).szAccountCode), utf8, out, limit);),
    OUTSIDE("SecurePrintId", szSecurePrintID),
    OUTSIDE("RecipientUserName", szAuthUserName),
    OUTSIDE("DepartmentName", szAccountName),
    OUTSIDE("TreeDomainName", szTreeDomainName),
    OUTSIDE("ExpenseCode", szExpenseCode),
    NUMBER("ServerSetting", Oem(pdev).nServerSetting),
    OUTSIDE("BoxNum", szBoxNumber),
    OUTSIDE("BoxFileName", szBoxFileName),
    OUTSIDE("BoxName", szBoxName),
    OUTSIDE("BoxFolderName", szBoxFolderName),
    // Copies and colour.
    NUMBER("Copies", Oem(pdev).nCopies),
    NUMBER("ColAdj_Contrast", Oem(pdev).nMonoContrast),
    NUMBER("ColAdj_ContrastText", Oem(pdev).ColorAdjustMFP.EachText.Match.nContrast),
    NUMBER("ColAdj_ContrastPhoto", Oem(pdev).ColorAdjustMFP.EachPhoto.Match.nContrast),
    NUMBER("ColAdj_ContrastGraph", Oem(pdev).ColorAdjustMFP.EachEtcType2.Match.nContrast),
    // Paper and trays.
    VAR("InTray", kPlainForm,
        const devmodel::UiDeviceModel* m = Model();
        return PutWord(m ? ExtraByValue(m->pInTray, Oem(pdev).nDefaultSource, "") : "", utf8, out, limit);),
    VAR("MediaType", kPlainForm,
        const devmodel::UiDeviceModel* m = Model();
        return PutWord(m ? ExtraByValue(m->pMediaType, Oem(pdev).nMediaType, "") : "", utf8, out, limit);),
    VAR("OutputTray", kPlainForm,
        const devmodel::UiDeviceModel* m = Model();
        if (!m || !m->pOutputTray) return 0;
        // The "auto" row (value 0) usually comes first: it names the tray only when no row is the chosen one.
        const char* text = "";
        const char* fallback = nullptr;
        devmodel::ForEachRow(m->pOutputTray, [&](const devmodel::OptionItemB& r) {
            // An exact match beats the fallback wherever it stands in the list. With nOutBin 3 and
            // rows 0, 2 and 3, row 0 is remembered first, then row 3 sets text and clears the
            // fallback, so row 3 is written. With nOutBin 9 nothing matches and row 0 is written.
            // This test must come before the one for value 0: when nOutBin is itself 0, row 0
            // counts as the match.
            if (r.nValue == Oem(pdev).nOutBin) {
                text = r.szExtra;
                // The final return prefers a non-null fallback over text, so leaving it set would
                // write the "auto" row in place of the chosen one.
                fallback = nullptr;
                // The walk ends at the match, which also keeps a later row of value 0 from setting
                // the fallback again.
                return false;
            }
            // Only the first row of value 0 is kept. If there is neither a match nor such a row,
            // text is still "" and an empty value is written.
            if (r.nValue == 0 && !fallback) fallback = r.szExtra;
            return true;
        });
        return PutWord(fallback ? fallback : text, utf8, out, limit);),
    VAR("PaperArrangement", kPlainForm,
        const devmodel::UiDeviceModel* m = Model();
        if (!m || !m->pPaperArrangement) return 0;
        return PutWord(ExtraByValue(m->pPaperArrangement, Oem(pdev).bPaperArrangement, ""), utf8, out, limit);),
    VAR("FrontCoverTray", kPlainForm,
        return PutTrayText(JobTray(Oem(pdev).nFrontCoverTray, Oem(pdev)), utf8, out, limit);),
    VAR("BackCoverTray", kPlainForm,
        return PutTrayText(JobTray(Oem(pdev).nBackCoverTray, Oem(pdev)), utf8, out, limit);),
    VAR("OHPOpTray", kPlainForm, return PutTrayText(Oem(pdev).nOHPTray, utf8, out, limit);),
    VAR("PaperProfile", kBothForms,
        EMPTY_UNLESS(MODEL_SWITCH(EntryPaperType) == 2)
        return PutNumber(Oem(pdev).InTrayPPFValue.nPPFIndex, utf8, out, limit);),
    NUMBER("FCover_PaperProfile", Oem(pdev).FCoverPPFValue.nPPFIndex),
    NUMBER("BCover_PaperProfile", Oem(pdev).BCoverPPFValue.nPPFIndex),
    // Cover-tray media.
    VAR("FCTrayMediaType", kBothForms, return CoverTrayMedia(pdev, false, MediaList::Type, api, utf8, out, limit);),
    VAR("FCTrayMediaWeight", kBothForms, return CoverTrayMedia(pdev, false, MediaList::Weight, api, utf8, out, limit);),
    VAR("FCTrayMediaColor", kBothForms, return CoverTrayMedia(pdev, false, MediaList::Color, api, utf8, out, limit);),
    VAR("FCTrayMediaPrePunched", kBothForms,
        return CoverTrayMedia(pdev, false, MediaList::PrePunched, api, utf8, out, limit);),
    VAR("BCTrayMediaType", kBothForms, return CoverTrayMedia(pdev, true, MediaList::Type, api, utf8, out, limit);),
    VAR("BCTrayMediaWeight", kBothForms, return CoverTrayMedia(pdev, true, MediaList::Weight, api, utf8, out, limit);),
    VAR("BCTrayMediaColor", kBothForms, return CoverTrayMedia(pdev, true, MediaList::Color, api, utf8, out, limit);),
    VAR("BCTrayMediaPrePunched", kBothForms,
        return CoverTrayMedia(pdev, true, MediaList::PrePunched, api, utf8, out, limit);),
    // Covers and binding.
    VAR("PIFrontPage", kBothForms,
        EMPTY_UNLESS(Oem(pdev).CoverMFP.nPIFCoverNum > 1)
        return PutNumber(Oem(pdev).CoverMFP.nPIFCoverNum, utf8, out, limit);),
    VAR("PIBackPage", kBothForms,
        EMPTY_UNLESS(Oem(pdev).CoverMFP.nPIBCoverNum > 1)
        return PutNumber(Oem(pdev).CoverMFP.nPIBCoverNum, utf8, out, limit);),
    VAR("PBMode", kBothForms,
        EMPTY_UNLESS(Oem(pdev).bPerfectBinding)
        const BYTE m = Oem(pdev).nCoverMode;
        return PutWord(m == 2 ? "1IN1" : m == 3 ? "2IN1" : m == 4 ? "3IN1" : "BLANK", utf8, out, limit);),
    VAR("PBDuplex", kBothForms,
        EMPTY_UNLESS(Oem(pdev).bPerfectBinding)
        return PutWord(Oem(pdev).bCoverDuplex ? "ON" : "OFF", utf8, out, limit);),
    VAR("PBTrim", kBothForms,
        EMPTY_UNLESS(Oem(pdev).bPerfectBinding)
        return PutWord(Oem(pdev).bCoverTrim ? "ON" : "OFF", utf8, out, limit);),
    VAR("PBSpin", kBothForms,
        EMPTY_UNLESS(Oem(pdev).bPerfectBinding)
        return PutNumber(Oem(pdev).nSpinWidth_mm, utf8, out, limit);),
    NUMBER("PBPaperProfile", Oem(pdev).PBCoverPPFValue.nPPFIndex),
    VAR("TISInfo", kBothForms,
        EMPTY_UNLESS(Oem(pdev).bTABImageShift)
        return PutNumber(Oem(pdev).nTABWidth_mm, utf8, out, limit);),
    // Finishing and layout.
    VAR("HolePunch", kPlainForm,
        return PutWord(Oem(pdev).bPunch ? PunchWord(Oem(pdev).nPunchNum) : "OFF", utf8, out, limit);),
    WORDVAR("Binding", BindingWord(pdev)),
    VAR("Duplex", kPlainForm,
        const BYTE d = Oem(pdev).nDuplex;
        const bool off = d == 1 || ((d == 3 || d == 4) && devmodel::GetModelFeatureFlag(0) == 0);
        return PutWord(off ? "OFF" : "ON", utf8, out, limit);),
    NUMBER("BookletSplit_Unit", Oem(pdev).nBookletSplitUnit),
    NUMBER("DivideFinish", Oem(pdev).nPageLoopNum),
    NUMBER("HFE_SelectDevSetting", Oem(pdev).nHFE_DevSetting),
    VAR("TopSlitPostionM", kPlainForm, return PutUnsigned(DWORD(LONG(Oem(pdev).nTopSlitPostionMM)), utf8, out, limit);),
    VAR("BottomSlitPostionM", kPlainForm,
        return PutUnsigned(DWORD(LONG(Oem(pdev).nBottomSlitPostionMM)), utf8, out, limit);),
    VAR("TopSlitPostionI", kPlainForm,
        return PutUnsigned(DWORD(LONG(Oem(pdev).nTopSlitPostionInch)), utf8, out, limit);),
    VAR("BottomSlitPostionI", kPlainForm,
        return PutUnsigned(DWORD(LONG(Oem(pdev).nBottomSlitPostionInch)), utf8, out, limit);),
    NUMBER("BodySlitPostionM", Oem(pdev).nBodySlitPostionMM),
    NUMBER("BodySlitPostionI", Oem(pdev).nBodySlitPostionInch),
    NUMBER("Crease_One_PosM", Oem(pdev).nCrease_One_Pos_MM),
    NUMBER("Crease_Two_PosM", Oem(pdev).nCrease_Two_Pos_MM),
    NUMBER("Crease_Tri_PosM", Oem(pdev).nCrease_Tri_Pos_MM),
    NUMBER("Crease_for_PosM", Oem(pdev).nCrease_For_Pos_MM),
    NUMBER("Crease_One_PosI", Oem(pdev).nCrease_One_Pos_Inch),
    NUMBER("Crease_Two_PosI", Oem(pdev).nCrease_Two_Pos_Inch),
    NUMBER("Crease_Tri_PosI", Oem(pdev).nCrease_Tri_Pos_Inch),
    NUMBER("Crease_for_PosI", Oem(pdev).nCrease_For_Pos_Inch),
    // Image shift.
    NUMBER("ImgShiftMFP_FrontH", Oem(pdev).ImgShiftFronSide.byHShift ? Oem(pdev).ImgShiftFronSide.nX
                                                                      : -Oem(pdev).ImgShiftFronSide.nX),
    NUMBER("ImgShiftMFP_FrontV", Oem(pdev).ImgShiftFronSide.byVShift ? Oem(pdev).ImgShiftFronSide.nY
                                                                      : -Oem(pdev).ImgShiftFronSide.nY),
    VAR("ImgShiftMFP_FrontO", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        const LONG t = ImageShiftType();
        const bool zero = (t == 2 || t == 3) && o.nDuplex != 3 && o.bMusenToji == 0 && !(o.nDuplex == 4 && t == 3);
        return PutNumber(zero ? 0 : o.ImgShiftFronSide.nOffset, utf8, out, limit);),
    NUMBER("ImgShiftMFP_BackH", Oem(pdev).ImgShiftBackSide.byHShift ? Oem(pdev).ImgShiftBackSide.nX
                                                                     : -Oem(pdev).ImgShiftBackSide.nX),
    NUMBER("ImgShiftMFP_BackV", Oem(pdev).ImgShiftBackSide.byVShift ? Oem(pdev).ImgShiftBackSide.nY
                                                                     : -Oem(pdev).ImgShiftBackSide.nY),
    NUMBER("ImgShiftMFP_BackO", ImageShiftType() == 2 || ImageShiftType() == 3 ? 0 : Oem(pdev).ImgShiftBackSide.nOffset),
    NUMBER("HIGHPRECISIONIMAGESHIFTINFO", Oem(pdev).bLayout ? Oem(pdev).ImgShiftFronSide.nInterval
                                                            : Oem(pdev).ImgShiftFronSide.nInterval2),
    // Stamps and numbering.
    VAR("DPE_DateTimeDate", kPlainForm,
        if (!Oem(pdev).DateTimePageNo.bDateTime) return 0;
        return PutWord(DateWord(Oem(pdev).DPE_DateTime.wDateFormat), utf8, out, limit);),
    VAR("DPE_DateTimeTime", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        if (!o.DateTimePageNo.bDateTime) return 0;
        return PutWord(TimeWord(o.DPE_DateTime.bTimeFormat ? o.DPE_DateTime.wTimeFormat : 0), utf8, out, limit);),
    NUMBER("PageStampStartPage", Oem(pdev).nPageStampStartPage),
    NUMBER("PageStampStartNumber", Oem(pdev).nPageStampStartNum),
    NUMBER("DPE_PageNumStartPage", Oem(pdev).DateTimePageNo.nPN_StartPage),
    NUMBER("DPE_PageNumStartNum", Oem(pdev).DateTimePageNo.nPN_StartNum),
    NUMBER("DPE_PN_ChapterNum", Oem(pdev).DateTimePageNo.nPN_ChapterNum),
    NUMBER("NumberingDensity", Oem(pdev).nNumberingDensity),
    VAR("NumberingStartNumber", kPlainForm,
        const LONG t = MODEL_SWITCH(DateTimePage_DlgType);
        const OEMDEV& o = Oem(pdev);
        return PutNumber(t == 3 || t == 4 ? o.DateTimePageNo.nNM_StartNum : o.nNumberingStartNum, utf8, out, limit);),
    NUMBER("StartNumber", Oem(pdev).dwStartNumber),
    // Copy protection.
    VAR("CP_Date", kPlainForm,
        if (!Oem(pdev).bTimeDate) return 0;
        return PutWord(DateWord(Oem(pdev).nDateFormat), utf8, out, limit);),
    VAR("CP_Date2", kPlainForm,
        if (!Oem(pdev).bTimeDate) return 0;
        return PutWord(DateWord(Oem(pdev).CP_DateTime.wDateFormat), utf8, out, limit);),
    VAR("CP_Time", kPlainForm,
        if (!Oem(pdev).bTimeDate) return 0;
        return PutWord(TimeWord(Oem(pdev).nTimeFormat), utf8, out, limit);),
    VAR("CP_Time2", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        if (!o.bTimeDate) return 0;
        return PutWord(TimeWord(o.CP_DateTime.bTimeFormat ? o.CP_DateTime.wTimeFormat : 0), utf8, out, limit);),
    VAR("CP_PatSize", kPlainForm,
        const BYTE s = Oem(pdev).nPatternSize;
        return PutWord(s == 1 ? "NORMAL" : s == 3 ? "LARGE" : "SMALL", utf8, out, limit);),
    VAR("CP_Effect", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        return PutWord(CopyProtectFixedEffect(o) ? "EFFECT1" : o.nPattern == 1 ? "EFFECT2" : "EFFECT1", utf8, out,
                       limit);),
    VAR("CP_Composition", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        const BYTE v = o.bCompositeMethod ? o.nCPE_CP_Placement : o.nCPE_SS_Placement;
        return PutWord(v == 1 ? "COMPOSITION2" : "COMPOSITION1", utf8, out, limit);),
    VAR("CP_Color", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        const SHORT v = o.bCompositeMethod ? o.nCPE_CP_Color : o.nCPE_SS_Color;
        return PutWord(v == 6 ? "MAGENTA" : v == 7 ? "CYAN" : "BLACK", utf8, out, limit);),
    VAR("CP_Density", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        const SHORT v = o.bCompositeMethod ? o.nCPE_CP_Density : o.nCPE_SS_Density;
        return PutWord(v == -1 ? "DENSITYL1" : v == 1 ? "DENSITYD1" : v == 2 ? "DENSITYD2" : "DENSITYN", utf8, out,
                       limit);),
    VAR("CP_Contrast", kPlainForm,
        const OEMDEV& o = Oem(pdev);
        if (CopyProtectFixedEffect(o)) return PutWord("CONTRASTN", utf8, out, limit);
        return PutWord(ContrastWord(o.bCompositeMethod ? o.nCPE_CP_Contrast : 0), utf8, out, limit);),
    VAR("CP_Angle", kPlainForm,
        const SHORT a = Oem(pdev).nAngle;
        return PutWord(a == 0 ? "45" : a == 2 ? "315" : "0", utf8, out, limit);),
    // Per-page, tab and interim values.
    VAR("PPSInsertPages", kPlainForm,
        const ISPageListData* e = CurrentEntry(pdev);
        SHORT n = 0;
        if (e) std::memcpy(&n, e->abDialogData, sizeof n);
        if (n <= 1) return 0;
        return PutNumber(n, utf8, out, limit);),
    VAR("PPSRepeatIntervalNum", kPlainForm,
        const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
        const SHORT n = Oem(pdev).nPPSRepeatIntervalNum;
        if (!list || n <= 0 || list->ISPageListNum == 0) return 0;
        return PutNumber(n, utf8, out, limit);),
    NUMBER("PPSTabBankIndex", pdev->jobTicket.iTabBank),
    VAR("InpControlCount", kPlainForm,
        SHORT n = 0;
        std::memcpy(&n, pdev->AuthMiddleServer + kInterimCountAt, sizeof n);
        return PutNumber(n < 0 ? 0 : n > SHORT(kInterimControls) ? SHORT(kInterimControls) : n, utf8, out, limit);),
    NUMBER("InpControlNumber", LONG(pdev->iInterimControl) + 1),
    VAR("InterimScreenID", kPlainForm,
        return PutOutsideAnsi(reinterpret_cast<const char*>(pdev->AuthMiddleServer + kScreenIdAt), int(kScreenIdBytes),
                              0, out, limit);),
    {nullptr, nullptr, 0},
};

// Needs the variable's own name, which the table's handlers don't receive, so it is a separate
// function. It adds a one-based position to the job's current per-page entry. The position comes
// from the model if that gives a usable start, otherwise from the digits at the end of the name.
int FormatPPSIndex(XlPDEV* pdev, const char* name, int utf8, char* out, DWORD limit) {
    const LONG start = MODEL_SWITCH(PerPageStartIndexNum);
    const LONG lines = MODEL_SWITCH(PPS_LVEditLines);
    // The model's start counts only when it lies strictly between 0 and the line count: with 10
    // lines, 3 is used, while 0 and 10 fall back to the name. The number is read from the ninth
    // character on, so callers must pass a name of at least eight characters.
    const SHORT n = SHORT(start > 0 && start < lines ? DWORD(start) : ParseDecimalString(name + 8));
    const SHORT entry = pdev->jobTicket.iPerPageEntry;
    // A position below 1 is raised to 1, so the result is at least one past the current entry.
    // With iPerPageEntry 4, position 3 gives 7 and position 0 gives 5. The sum is cut to a SHORT
    // before it is written.
    return PutNumber(SHORT(entry + (n >= 1 ? n : 1)), utf8, out, limit);
}
