// The Basics page of the settings summary: orientation, papers with their custom sizes, zoom,
// tray and the paper type its record gives, copies and the offset settings.
#include <cstring>
#include <string>

#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/dialogs/presets/summary_rows.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/dialogs/paper/user_paper_units.h"

namespace {

// These three output codes carry no size of their own. 356 and 357 mean the output follows the
// input paper, and 358 takes its size from GetPaperDimensions instead of the paper lists.
constexpr LONG kOutSameAsIn = 356, kOutSameAsIn2 = 357, kOutDouble = 358;
constexpr LONG kCustomSize = 256;

// Three groups count as custom: exactly 256, any code with bit 0x1000 set, and 512 to 541 with
// both ends included. The middle test is on a bit, not a range, so 0x1005 and 0x3000 pass while
// 542 does not.
bool is_custom_code(LONG code) { return code == kCustomSize || (code & 0x1000) || (code >= 512 && code <= 541); }

std::u16string ratio(LONG v, LONG d)
{
    WCHAR buf[64];
    FormatDecimalRatio(v, d, buf);
    return buf;
}

// The name with the custom size behind it, in the unit the name came with.
std::u16string with_size(LONG code, const std::u16string& name, BYTE unit, LONG w, LONG h, SIZE32 storedIn)
{
    // A standard paper shows its name alone, and the sizes passed in are ignored.
    if (!is_custom_code(code)) return name;
    // Unit 0 is metric. The micron size is turned into tenths of a millimetre and divided by 10
    // for display, so 210000 microns become 2100 and are formatted as 2100 over 10.
    if (unit == 0)
        return name + u" (" + ratio(LONG(userpaper::TenthsFromMicrons(w)), 10) + u"x" + ratio(LONG(userpaper::TenthsFromMicrons(h)), 10) + u"mm)";
    // One flag picks both the inch conversion and the divisor below (1000 for fine models, 100 for
    // others). The two must agree, or the size shown is wrong by a factor of ten.
    const bool fine = userpaper::IsFineUnitModel(pUiDeviceModel);
    LONG iw = storedIn.cx, ih = storedIn.cy;
    // Code 256 keeps the inch size stored in the block, which avoids rounding it through microns.
    // The other custom codes have their inches worked out from the micron size.
    if (code != kCustomSize) {
        iw = LONG(userpaper::InchFromMicrons(w, fine));
        ih = LONG(userpaper::InchFromMicrons(h, fine));
    }
    const LONG div = fine ? 1000 : 100;
    return name + u" (" + ratio(iw, div) + u"x" + ratio(ih, div) + u"\")";
}

// The buffer must hold SUMMARY_TEXT_CCH characters. Longer text is cut to 259 so that the
// terminator still fits.
void put_text(LPWSTR out, const std::u16string& text)
{
    const size_t n = text.size() < SUMMARY_TEXT_CCH - 1 ? text.size() : SUMMARY_TEXT_CCH - 1;
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

// Finds the paper record for the preset's tray and copies it to pCopy. The result is pCopy itself
// or null, so the caller's copy has to live as long as the result is used.
const PTInfo* tray_record(const OEMDEV& blk, const UiDeviceModel& m, PTInfo* pCopy)
{
    const SHORT tray = blk.nDefaultSource;
    const PTInfo* rec = nullptr;
    // The automatic tray has a record of its own, used only when the model has bMediaTypeDetail.
    // Without that flag the result is null, and the per-tray records are not tried.
    if (tray == pages::kAutoTray) {
        if (m.bMediaTypeDetail) rec = &blk.PTInfoAuto;
    } else if (m.bPaperSourceTraySetting) {
        const int i = pages::FindTrayPTInfo(tray, blk);
        // Only indexes 0 to 16 are accepted; a tray without a match in that range gives no record.
        if (i >= 0 && i <= 16) rec = &blk.PTInfoEach[i];
    }
    if (!rec) return nullptr;
    std::memcpy(pCopy, rec, sizeof *pCopy);
    return pCopy;
}

}  // namespace

void FormatSummaryPaperNames(PageContext ctx, const OEMDEV* pBlk, LPWSTR pszIn, LPWSTR pszOut)
{
    // Both buffers are emptied before the null check, so a caller that gets the early return still
    // has valid empty strings in those it passed. A null ctx is allowed: the paper lists are then
    // null and the preset's block stands in for the sheet's.
    if (pszIn) pszIn[0] = 0;
    if (pszOut) pszOut[0] = 0;
    if (!pBlk || !pszIn || !pszOut) return;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const auto* lists = w ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
    // The user-size unit is the sheet's, not the preset's.
    const OEMDEV* sheet = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!sheet) sheet = pBlk;

    const LONG inCode = pBlk->nPaperSize;
    LONG inW = 0, inH = 0;
    dmode::GetPaperSizeMicrons(cat, *pBlk, lists ? &lists->in : nullptr, inCode, 0, &inW, &inH);
    WCHAR name[SUMMARY_TEXT_CCH] = {};
    BYTE unit = 0;
    GetPaperSizeDispName(inCode, ctx, sheet, name, 0, &unit);
    // GetPaperSizeDispName has set unit along with the name, so it must run before the size is
    // appended.
    const std::u16string in = with_size(inCode, name, unit, inW, inH, pBlk->sizInUserDefPaperIN);
    put_text(pszIn, in);

    const LONG outCode = pBlk->nOutPaperSize;
    // The model's own name for the option is preferred. The finished input text, custom size
    // included, is used only when the model's output list has no row for the code.
    if (outCode == kOutSameAsIn || outCode == kOutSameAsIn2) {
        const OptionItem* row = paperdlg::FindOptionByValue(pUiDeviceModel ? pUiDeviceModel->pOutPaperSize : nullptr, outCode);
        put_text(pszOut, row ? SummaryField(row->name, 48) : in);
        return;
    }
    LONG outW = 0, outH = 0;
    if (outCode == kOutDouble) {
        SIZE32 s{};
        if (dmode::GetPaperDimensions(cat, *pBlk, &s)) outW = s.cx * 100, outH = s.cy * 100;
    } else {
        dmode::GetPaperSizeMicrons(cat, *pBlk, lists ? &lists->out : nullptr, outCode, 1, &outW, &outH);
    }
    // name and unit still hold the input paper's values and are cleared before being filled again
    // for the output.
    name[0] = 0;
    unit = 0;
    GetPaperSizeDispName(outCode, ctx, sheet, name, 2, &unit);
    put_text(pszOut, with_size(outCode, name, unit, outW, outH, pBlk->sizOutUserDefPaperIN));
}

// The model's flags decide which rows appear and the preset's block supplies their values. Rows
// are added in the order of the calls, and the number after each key is the indent. pSet and its
// pPrivate are used unchecked, so neither may be null.
void BuildBasicsSummary(PageContext ctx, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);

    WCHAR inPaper[SUMMARY_TEXT_CCH], outPaper[SUMMARY_TEXT_CCH];
    FormatSummaryPaperNames(ctx, &b, inPaper, outPaper);

    rows.Choice("ES_Orientation", 0, b.nOrientation == 1, "ES_Landscape", "ES_Portrait");
    rows.Text("ES_PaperSize", 0, inPaper);
    rows.Text("ES_OutPaperSize", 0, outPaper);
    if (m.bEntryPaperName && m.nEntryPaperType == 2)
        rows.Text("ES_PaperProfile", 1,
                  b.InTrayPPFValue.nPPFIndex ? SummaryField(b.InTrayPPFValue.szPPFName, 64)
                                             : std::u16string(SummaryText(SummaryVocabName("PaperProFileNoSet", 0))));
    if (m.bFeedDirection) rows.Option("ES_FeedDirection", 0, m.pFeedDirection, b.nFeedDirection);
    if (m.nFullBleed) rows.Check("ES_FullBleed", 0, b.nFullBleed);
    if (m.bFullBleed_PostCard) rows.Check("ES_FullBleed_PostCard", 0, b.bFullBleed_PostCard);

    // The label is the description's own format for the zoom range; only two integers go in.
    {
        WCHAR label[SUMMARY_TEXT_CCH], text[SUMMARY_TEXT_CCH] = {};
        GetShowSettingText("ES_Zoom", label);
        // A zoom limit that is zero or negative in the model is replaced by 25 or 400, so the
        // label still shows a range.
        const PlatFmtArg args[2] = {PlatFmtInt(m.nZoomMin > 0 ? m.nZoomMin : 25), PlatFmtInt(m.nZoomMax > 0 ? m.nZoomMax : 400)};
        PlatFormatMessageText(text, SUMMARY_TEXT_CCH, label, args, 2);
        const std::u16string scale = SummaryInt(b.nScale) + u"%";
        // Labeled returns the row index, which is needed to put the percentage in column 2 beside
        // the automatic or manual text.
        const int row = rows.Labeled(text, 0, SummaryLabel(b.bScaleAuto ? "ES_ZoomAuto" : "ES_ZoomManual").c_str());
        SetSummaryCell(hList, row, 2, scale.c_str());
    }

    rows.Option("ES_InTray", 0, m.pInTray, b.nDefaultSource);
    PTInfo copy;
    const PTInfo* rec = tray_record(b, m, &copy);
    // With a tray record the media type comes from that record, otherwise from the block's
    // nMediaType. The weight, colour and punch rows below exist only in the first case.
    rows.Option("ES_MediaType", 0, m.pMediaType, rec ? rec->nPaperType2 : b.nMediaType);
    if (rec) {
        if (m.bMediaWeight) {
            // The weight itself is the tray's, but its unit is the document's when
            // nDlg_DefaultMediaType is 1 and the record's own otherwise.
            const int unit = m.nDlg_DefaultMediaType == 1 ? b.nWeightUnitDoc : rec->nPaperWeightUnit;
            rows.Text("ES_MediaWeight", 0, GetMediaWeightName(paperdlg::FindOptionByValue(m.pMediaWeight, rec->nPaperWeight), unit));
        }
        if (m.bMediaColor) rows.Option("ES_MediaColor", 0, m.pMediaColor, rec->nPaperColor);
        if (m.bPaperColorName) rows.Text("ES_PaperColorName", 0, SummaryField(rec->tcPaperColorName, 128));
        if (m.bMediaPrePunched) rows.Option("ES_MediaPrePunched", 0, m.pMediaPrePunched, rec->nPaperPrePunched);
    }
    // Type 1 shows an entry name here and type 2 a profile under the output paper, so the two rows
    // never appear together.
    if (m.bEntryPaperName && m.nEntryPaperType == 1) {
        const TrayEntryName& e = b.TrayEntryNameSetInfo.InTaryEntryName;
        rows.Text("ES_EntryNameSetting_InTray", 0,
                  e.nEntryNameIndex ? SummaryField(e.szValueEntryName, 128)
                                    : std::u16string(SummaryText(SummaryVocabName("SelectEntryPaperName", 0))));
    }
    if (m.bHDDSave) rows.Choice("ES_HDDSave", 0, b.bHDDSave, "ES_HDDEngine", "ES_HDDController");
    if (m.bPopupDocNameDlg) rows.Check("ES_PopupDocNameDlg", 0, b.bPopupDocNameDlg);
    rows.Text("ES_Copies", 0, SummaryInt(b.nCopies));
    if (m.bCollate) rows.Check("ES_Collate", 0, b.bCollate);
    if (m.bJobOffset) rows.Check("ES_JobOffset", 0, b.bJobOffset);
    if (m.bOffsetSetting) {
        // Collation selects which group of offset settings is listed. The group's first row is a
        // heading without a value at indent 1, and its settings follow at indent 3.
        if (b.bCollate) {
            rows.Text("ES_Offset_SortOn", 1);
            if (b.bOffset_SortOn == 1) {
                rows.Text("ES_Offset_SortOnCopies", 3, SummaryInt(b.Offset_SortOnCopies));
            } else {
                rows.Text("ES_Offset_SortOnSheets", 3, SummaryInt(b.Offset_SortOnSheets));
                rows.Check("ES_Offset_SortOnSheetsCopies", 3, b.bOffset_SortOnSheetsCopies);
            }
        } else {
            rows.Text("ES_Offset_SortOff", 1);
            // With the relay on, the number of copies replaces the stored sheet count: for 5
            // copies and a stored 20, the row shows 5 with the relay on and 20 with it off.
            rows.Text("ES_Offset_SortOffSheets", 3,
                      SummaryInt(b.bOffset_SortOffCopiesRelay ? b.nCopies : b.Offset_SortOffSheets));
            rows.Check("ES_Offset_SortOffCopiesRelay", 3, b.bOffset_SortOffCopiesRelay);
        }
    }
    if (m.bPaperOption1) rows.Check("ES_PaperOption1", 0, b.bPaperOption1);
    if (m.bPaperOption2) rows.Check("ES_PaperOption2", 0, b.bPaperOption2);
}
