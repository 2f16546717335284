// Job variables of finishing, chapters, image shift, numbering, offsets, marks, overlays, colour adjustment
// and copy-protect patterns.
#include <cstdio>

#include "drender/jobticket/page_ranges.h"
#include "drender/jobticket/variable_sources.h"
#include "plat/win.h"

using namespace jobvars;
using devmodel::UiDeviceModel;

namespace {

// Turns finishing settings, adjusted by the model's switches, into the words and numbers that the
// ticket's placeholders ask for. Settings that need little work are written directly in the table
// as small lambdas made by the macros; the others have a function of their own. The job settings
// are only read, except in Pattern, which may change the stamp type. A bare comma in a VAR body,
// as in a declaration of two variables, would split the macro's argument; commas inside
// parentheses are fine.
#define VAR(name, body) \
    {name, [](XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) -> int { \
         (void)pdev; body }, kPlainForm}
// The expression is evaluated inside the lambda on each call, so it sees the current settings
// through pdev. The cast brings fields of different widths to the one type PutNumber is given.
#define NUMBER(name, expr) VAR(name, return PutNumber(LONG(expr), utf8, out, limit);)

// Without stapling, the centre staple and fold flag decides between CENTER and OFF. With the
// model's StapleWidth switch on, two-point modes carry the pitch: mode 5 with width 1 gives
// ANY2POINTPITCH2.
int Staple(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const OEMDEV& o = Oem(pdev);
    const bool pitch = MODEL_SWITCH(StapleWidth) != 0;
    if (!o.bStaple) return PutWord(o.bCenterStapleFold ? "CENTER" : "OFF", utf8, out, limit);
    // Tested before the mode, so a width above 2 empties the word for one-point stapling as well,
    // where StapleWord alone would still answer LEFT1POINT.
    if (pitch && o.nStapleWidth > 2) return PutWord("", utf8, out, limit);
    const char* w = StapleWord(o.nStapleMode, o.nStapleWidth, pitch);
    return PutWord(w ? w : "", utf8, out, limit);
}

int Chapter(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    // The buffer is zero-filled and at least one byte long, so it holds a valid empty string even
    // when limit is 0. A failed allocation writes an empty word.
    char* buf = static_cast<char*>(GlobalAlloc(GPTR, limit ? limit : 1));
    if (!buf) return PutWord("", utf8, out, limit);
    const InterSheetList* list = PerPageList(pdev);
    const ISPageListData* rows = list ? list->pRows : nullptr;
    // The copy takes the whole field, so this array must stay longer than szChapterPage: the zeros
    // after the copy end the text even when the field is full.
    WCHAR chapter[513] = {};
    std::memcpy(chapter, Oem(pdev).szChapterPage, sizeof Oem(pdev).szChapterPage);
    BuildChapterPageList(rows, rows ? list->ISPageListNum : 0, chapter, buf, limit,
                         MODEL_SWITCH(PPS_TabPaperSetting));
    // The result is kept so that the buffer is released only after PutWord has read it.
    const int result = PutWord(buf, utf8, out, limit);
    GlobalFree(buf);
    return result;
}

// The stored interval is written unchanged unless ImageShiftType is 2 or 3. There the duplex and
// binding cases come before layout and use nInterval2, while layout uses nInterval, each divided
// by 10. With type 3 and nDuplex 4, an nInterval2 of 125 gives 12, or 0 when precision is on.
template <bool Front>
int ImgShiftInterval(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const OEMDEV& o = Oem(pdev);
    const ImgShiftSide& side = Front ? o.ImgShiftFronSide : o.ImgShiftBackSide;
    // The front side's precision flag governs both sides; the back side's is not consulted.
    const bool precise = o.ImgShiftFronSide.bImgShiftPOD_Precision != 0;
    const LONG t = MODEL_SWITCH(ImageShiftType);
    LONG v = side.nInterval;
    if (t == 2 || t == 3) {
        if (o.nDuplex == 3 || o.bMusenToji || (o.nDuplex == 4 && t == 3))
            v = precise ? 0 : side.nInterval2 / 10;
        else if (o.bLayout && t == 3)
            v = precise ? 0 : side.nInterval / 10;
    }
    return PutNumber(v, utf8, out, limit);
}

// The model's dialog type decides which setting holds the colour: type 3 reads nNM_Color, type 4
// is black whatever is set, and the others read nNumberingColor, which knows only red and blue
// besides black.
const char* NumberingColor(XlPDEV* pdev) {
    const OEMDEV& o = Oem(pdev);
    const LONG t = MODEL_SWITCH(DateTimePage_DlgType);
    if (t == 3) {
        static const char* const kColors[] = {"BLACK", "RED", "BLUE", "GREEN", "YELLOW", "MAGENTA", "CYAN"};
        // The limits in the next line follow the array: 1 gives RED and 6 CYAN, and anything
        // outside falls back to BLACK. A colour added to the array needs the upper limit raised.
        const SHORT c = o.DateTimePageNo.nNM_Color;
        return c >= 1 && c <= 6 ? kColors[c] : "BLACK";
    }
    if (t == 4) return "BLACK";
    return o.nNumberingColor == 1 ? "RED" : o.nNumberingColor == 2 ? "BLUE" : "BLACK";
}

// Collated jobs use the copies offset only when bOffset_SortOn is exactly 1, and the sheets offset
// otherwise. Uncollated jobs use the job's copy count if the relay flag is set.
LONG SheetsOffset(const OEMDEV& o) {
    if (o.bCollate) return o.bOffset_SortOn == 1 ? o.Offset_SortOnCopies : o.Offset_SortOnSheets;
    return o.bOffset_SortOffCopiesRelay ? o.nCopies : o.Offset_SortOffSheets;
}

// Balance values: the whole-page set counts only with one setting for the page, the per-object sets only
// with separate settings; the other case is an empty value in both forms.
template <bool Each>
int Balance(XlPDEV* pdev, int api, int utf8, char* out, DWORD limit, int8_t v) {
    // Tested before the form, so a set that does not count gives an empty value either way. In the
    // set that counts, only the plain form writes the number and the API form returns 0. A match
    // setting other than 0 or 1 empties both sets.
    if (Oem(pdev).ColorAdjustMFP.nMatchSettings != (Each ? 1 : 0)) return PutWord("", utf8, out, limit);
    return api ? 0 : PutNumber(v, utf8, out, limit);
}
// The last argument is a member path below ColorAdjustMFP, such as EachText.Balance.nCyan. These
// rows answer both forms because Balance itself handles the API one.
#define BALANCE(name, each, expr) \
    {name, [](XlPDEV* pdev, int api, int utf8, int, char* out, DWORD limit) -> int { \
         return Balance<each>(pdev, api, utf8, out, limit, Oem(pdev).ColorAdjustMFP.expr); }, kBothForms}

// The words of a copy-protect pattern, "OFF" where nothing is set.
template <bool Second>
int Pattern(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    OEMDEV& o = Oem(pdev);
    // At most six slots are filled: stamp, date, time, serial number, numbering and job id. The
    // array therefore cannot overflow, and the last two words stay OFF; a further word needs a
    // check against the eight places in the format.
    const char* w[8] = {"OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"};
    int n = 0;
    if (o.bStamp) {
        // This rewrite stays in the job settings: later commands see the stamp type the printer was sent.
        if (MODEL_SWITCH(CopyProtect) == 2) o.nStampType = o.nFixedStamp >= 101 ? 1 : 0;
        if (o.nStampType == 1) w[n] = "ARBITRARY";
        else if (o.bCopyProtect) w[n] = "FIXED";
        // The stamp takes its slot even when neither word applies. With the stamp on, a type other
        // than 1 and no copy protection, the line starts "OFF,DATE" if the date is set.
        ++n;
    }
    if (o.bTimeDate) {
        w[n++] = "DATE";
        // TIME can only follow DATE, and each variant looks at its own time format.
        if (Second ? o.CP_DateTime.bTimeFormat != 0 : o.nTimeFormat != 0) w[n++] = "TIME";
    }
    if (o.bSerialNo) w[n++] = "SERIALNUMBER";
    if (Second) {
        if (o.bDistributionNumber) w[n++] = "NUMBERING";
        if (o.bJobNumber) w[n++] = "JOBID";
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s,%s,%s,%s,%s,%s,%s,%s", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    return PutWord(line, utf8, out, limit);
}

int PatternIndex(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const OEMDEV& o = Oem(pdev);
    LONG v = 0;
    // Both flags are needed; otherwise the index stays 0.
    if (o.bCopyProtect && o.bStamp) {
        // With CopyProtect 2, numbers from 101 on lose 100, so 103 gives 3 while 5 stays 5.
        // Otherwise stamp type 1 takes the recorded stamp's number, and fixed stamps are
        // renumbered: 1 to 4, 3 to 2, 8 to 3 and the rest to 1.
        if (MODEL_SWITCH(CopyProtect) == 2)
            v = o.nFixedStamp >= 101 ? o.nFixedStamp - 100 : o.nFixedStamp;
        else if (o.nStampType == 1)
            v = o.nRecordStamp;
        else
            v = o.nFixedStamp == 1 ? 4 : o.nFixedStamp == 3 ? 2 : o.nFixedStamp == 8 ? 3 : 1;
    }
    // Eight fields, as many as Pattern writes, but only the first ever carries an index.
    char line[48];
    std::snprintf(line, sizeof line, "%d,0,0,0,0,0,0,0", int(v));
    return PutWord(line, utf8, out, limit);
}

}  // namespace

// The null name ends the table. The back overlay rows repeat the front surface's values when both
// sides share one overlay, and the head and foot start numbers come from one field. The brightness
// and saturation rows are written whatever the match setting is, unlike the balance rows.
const JobVariable kFinishingVariables[] = {
    {"Staple", Staple, kPlainForm},
    {"Chapter", Chapter, kPlainForm},
    {"ImgShiftMFP_FrontI", ImgShiftInterval<true>, kPlainForm},
    {"ImgShiftMFP_BackI", ImgShiftInterval<false>, kPlainForm},
    VAR("NumberingColor", return PutWord(NumberingColor(pdev), utf8, out, limit);),
    VAR("CopiesOffset",
        const OEMDEV& o = Oem(pdev);
        if (o.bOffset_SortOn == 2 && o.bOffset_SortOnSheetsCopies == 1) return PutWord("1", utf8, out, limit);
        return PutNumber(o.Offset_SortOnCopies, utf8, out, limit);),
    NUMBER("SheetsOffset", SheetsOffset(Oem(pdev))),
    NUMBER("HFE_HeadStartNum", Oem(pdev).dwHFE_StartNumber),
    NUMBER("HFE_FootStartNum", Oem(pdev).dwHFE_StartNumber),
    NUMBER("CM_CornerLength", Oem(pdev).nCM_CornerLength),
    NUMBER("CM_OffsetX", Oem(pdev).nCM_OffsetX),
    NUMBER("CM_OffsetY", Oem(pdev).nCM_OffsetY),
    NUMBER("DevOvlSurfaceSelNameAsNumber", Oem(pdev).DevOvlInfo.DevOvlSurface.nDevOvlNo),
    NUMBER("DevOvlSurfaceSelDenValue", Oem(pdev).DevOvlInfo.DevOvlSurface.nDevOvlDensity),
    NUMBER("DevOvlBackSelNameAsNumber", Oem(pdev).DevOvlInfo.bDevOvlSameSurface
                                            ? Oem(pdev).DevOvlInfo.DevOvlSurface.nDevOvlNo
                                            : Oem(pdev).DevOvlInfo.DevOvlBack.nDevOvlNo),
    NUMBER("DevOvlBackSelDenValue", Oem(pdev).DevOvlInfo.bDevOvlSameSurface
                                        ? Oem(pdev).DevOvlInfo.DevOvlSurface.nDevOvlDensity
                                        : Oem(pdev).DevOvlInfo.DevOvlBack.nDevOvlDensity),
    // Colour adjustment.
    NUMBER("ColAdj_Brightness", Oem(pdev).nMonoBrightness),
    NUMBER("ColAdj_Saturation", Oem(pdev).ColorAdjustMFP.MatchAll.nSaturation),
    NUMBER("ColAdj_BrightnessText", Oem(pdev).ColorAdjustMFP.EachText.Match.nBrightness),
    NUMBER("ColAdj_BrightnessPhoto", Oem(pdev).ColorAdjustMFP.EachPhoto.Match.nBrightness),
    NUMBER("ColAdj_BrightnessGraph", Oem(pdev).ColorAdjustMFP.EachEtcType2.Match.nBrightness),
    NUMBER("ColAdj_SaturationText", Oem(pdev).ColorAdjustMFP.EachText.Match.nSaturation),
    NUMBER("ColAdj_SaturationPhoto", Oem(pdev).ColorAdjustMFP.EachPhoto.Match.nSaturation),
    NUMBER("ColAdj_SaturationGraph", Oem(pdev).ColorAdjustMFP.EachEtcType2.Match.nSaturation),
    BALANCE("ColAdj_Cyan", false, BalanceAll.nCyan),
    BALANCE("ColAdj_Magenta", false, BalanceAll.nMagenta),
    BALANCE("ColAdj_Yellow", false, BalanceAll.nYellow),
    BALANCE("ColAdj_Black", false, BalanceAll.nBlack),
    BALANCE("ColAdj_CyanText", true, EachText.Balance.nCyan),
    BALANCE("ColAdj_MagentaText", true, EachText.Balance.nMagenta),
    BALANCE("ColAdj_YellowText", true, EachText.Balance.nYellow),
    BALANCE("ColAdj_BlackText", true, EachText.Balance.nBlack),
    BALANCE("ColAdj_CyanPhoto", true, EachPhoto.Balance.nCyan),
    BALANCE("ColAdj_MagentaPhoto", true, EachPhoto.Balance.nMagenta),
    BALANCE("ColAdj_YellowPhoto", true, EachPhoto.Balance.nYellow),
    BALANCE("ColAdj_BlackPhoto", true, EachPhoto.Balance.nBlack),
    BALANCE("ColAdj_CyanGraph", true, EachEtcType2.Balance.nCyan),
    BALANCE("ColAdj_MagentaGraph", true, EachEtcType2.Balance.nMagenta),
    BALANCE("ColAdj_YellowGraph", true, EachEtcType2.Balance.nYellow),
    BALANCE("ColAdj_BlackGraph", true, EachEtcType2.Balance.nBlack),
    // Copy protection and stamps.
    {"CP_Pattern", Pattern<false>, kPlainForm},
    {"CP_Pattern2", Pattern<true>, kPlainForm},
    {"CP_PatIdx", PatternIndex, kPlainForm},
    {nullptr, nullptr, 0},
};
