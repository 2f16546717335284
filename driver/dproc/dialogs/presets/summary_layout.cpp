// The Layout page of the settings summary: N-up, combination, chapters, duplex and booklets,
// binding edge and shift, image shift and print position.
#include <cstring>
#include <string>

#include "dproc/model/environment/env_tests.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/dialogs/presets/summary_rows.h"

namespace {

// Turns one preset's private device settings into label and value rows, written in display order
// through a SummaryPageWriter. BuildLayoutSummary is the entry point: it asks the UI device model
// which groups exist on this device and passes the two long shift groups to binding_shift_rows and
// image_shift_rows. The order of the calls is the order of the rows. Detail rows such as the
// binding shift lengths appear even when their feature is unchecked, so the check image, not the
// presence of a row, tells whether a value is in force.
constexpr size_t kChapterRowCch = SUMMARY_TEXT_CCH - 1;

// Values 7 to 9, both ends included, count as posters. They need the model's poster support to get
// a name, and they swap the page order and border rows for the margin line row.
bool is_poster(BYTE nup) { return nup >= 7 && nup <= 9; }

// Scans the N-up table that belongs to the context for the row holding this value. The result is
// null for a poster value on a model without poster support, for a missing table and for a value
// without a row.
LPCWSTR nup_name(PageContext ctx, BYTE nup, const UiDeviceModel& m)
{
    if (is_poster(nup) && !m.bPoster) return nullptr;
    const NupOptionItem* t = GetSheetNupTable(ctx);
    // The table may hold fewer than NUP_ROWS entries, in which case an empty key ends it; both
    // limits are needed.
    for (int i = 0; t && i < NUP_ROWS && t[i].head.key[0]; ++i)
        if (t[i].head.value == nup) return t[i].head.name;
    return nullptr;
}

// Shift lengths: tenths of a millimetre, or with the inch unit thousandths of an inch.
std::u16string shift_text(bool inch, SHORT mm, SHORT in) { return inch ? SummaryFixed(in, 3, 3) : SummaryFixed(mm, 1, 1); }

// Millimetre lengths are whole numbers, while inch lengths are stored in hundredths: 25 is shown
// as 25 with the millimetre unit and as 0.25 with the inch unit. Both units have their own stored
// fields, so nothing is converted here.
void binding_shift_rows(SummaryPageWriter& rows, const OEMDEV& b)
{
    rows.Check("ES_BindingShift", 0, b.bBinding);
    rows.Choice("ES_BindShift_Mode", 1, b.nBindingMode, "ES_BindShift_Parallel", "ES_BindShift_Auto");
    rows.Choice("ES_BindShift_Unit", 1, b.byBindingUnit, "ES_BindShift_MM", "ES_BindShift_Inch");
    const bool inch = b.byBindingUnit != 0;
    rows.Text("ES_BindShift_Front", 1, inch ? SummaryFixed(b.nBindingUp_Inch, 2, 2) : SummaryInt(b.nBindingUp));
    rows.Text("ES_BindShift_Back", 1, inch ? SummaryFixed(b.nBindingDown_Inch, 2, 2) : SummaryInt(b.nBindingDown));
    rows.Check("ES_BindShift_Same", 1, b.bBindingSame);
}

// Two layouts share this function. Types 2 and 3 get the one with two interval tabs and return
// from inside the branch; other types fall through to the simpler one below, where the printer's
// own setting can cut the list short.
void image_shift_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    // Both sides are copied into typed locals, which are read from then on. The copy takes
    // sizeof(ImgShiftSide) bytes from each settings field, so that type must not grow beyond the
    // fields.
    ImgShiftSide front, back;
    std::memcpy(&front, &b.ImgShiftFronSide, sizeof front);
    std::memcpy(&back, &b.ImgShiftBackSide, sizeof back);
    const bool inch = b.byImageShiftUnit != 0;
    // With the automatic back side on, the stored back values are not in force, so their rows are
    // left out.
    const bool backShown = b.bImgShiftBackAuto == 0;
    const bool precise = front.bImgShiftPOD_Precision != 0;
    const LONG type = m.nImageShiftType;

    rows.Check("ES_ImageShift", 0, b.bImgShift);
    auto unit_row = [&] { rows.Choice("ES_ImgShiftMFP_Unit", 1, b.byImageShiftUnit, "ES_ImgShiftMFP_MM", "ES_ImgShiftMFP_Inch"); };

    if (type == 2 || type == 3) {
        // The second interval: hundredths of a millimetre or ten-thousandths of an inch, one
        // decimal fewer without the precision flag (which the front side holds for both sides).
        auto interval2 = [&](const ImgShiftSide& s) {
            // For example, 1250 is 12.50 mm with the precision flag and 12.5 mm without it; 12500
            // is 1.2500 or 1.250 inch.
            return inch ? SummaryFixed(s.nInterval2_Inch, 4, precise ? 4 : 3) : SummaryFixed(s.nInterval2, 2, precise ? 2 : 1);
        };
        // The scale of the millimetre offset depends on the page set: for type 3 with page set 0,
        // a stored 150 means 1.50 mm, otherwise it means 15.0 mm. Inch offsets are thousandths in
        // both cases, so 150 is 0.150.
        const std::u16string frontOffset =
            inch ? SummaryFixed(front.nOffset_Inch, 3, 3)
                 : (type == 3 && front.bImgShiftPOD_Pageset == 0 ? SummaryFixed(front.nOffset, 2, 2) : SummaryFixed(front.nOffset, 1, 1));
        unit_row();
        rows.Text("ES_ImgShiftMFP_Front", 1);
        rows.Text("ES_ImgShiftPOD_FrontR", 2, shift_text(inch, front.nX, front.nX_Inch));
        rows.Text("ES_ImgShiftPOD_FrontT", 2, shift_text(inch, front.nY, front.nY_Inch));
        if (backShown) {
            rows.Text("ES_ImgShiftMFP_Back", 1);
            rows.Text("ES_ImgShiftPOD_BackR", 2, shift_text(inch, back.nX, back.nX_Inch));
            rows.Text("ES_ImgShiftPOD_BackT", 2, shift_text(inch, back.nY, back.nY_Inch));
        }
        rows.Check("ES_ImgShiftMFP_Auto", 1, b.bImgShiftBackAuto);
        rows.Text("ES_ImgShiftPOD_Tab1", 1);
        rows.Text("ES_ImgShiftMFP_Front", 2);
        rows.Text("ES_ImgShiftMFP_FrontI", 3, shift_text(inch, front.nInterval, front.nInterval_Inch));
        if (backShown) {
            rows.Text("ES_ImgShiftMFP_Back", 2);
            rows.Text("ES_ImgShiftMFP_BackI", 3, shift_text(inch, back.nInterval, back.nInterval_Inch));
        }
        rows.Text("ES_ImgShiftPOD_Tab2", 1);
        rows.Text("ES_ImgShiftMFP_Front", 2);
        rows.Text("ES_ImgShiftPOD_FrontI", 3, interval2(front));
        // Type 2 shows the precision check here among the front rows; type 3 shows the same flag
        // once, after the back rows.
        if (type != 3) rows.Check("ES_ImgShiftPOD_Precision", 3, front.bImgShiftPOD_Precision);
        rows.Text("ES_ImgShiftMFP_FrontO", 3, frontOffset);
        if (type == 3) rows.Option("ES_ImageShiftPOD_PageSet", 3, m.pImageShiftPOD_PageSet, front.bImgShiftPOD_Pageset);
        if (backShown) {
            rows.Text("ES_ImgShiftMFP_Back", 2);
            rows.Text("ES_ImgShiftPOD_BackI", 3, interval2(back));
            // This layout has no row of its own for the back offset: the front one stands for both.
            rows.Text("ES_ImgShiftMFP_FrontO", 3, frontOffset);
            if (type == 3) rows.Option("ES_ImageShiftPOD_PageSet", 3, m.pImageShiftPOD_PageSet, front.bImgShiftPOD_Pageset);
        }
        if (type == 3) rows.Check("ES_ImgShiftPOD_Precision", 2, front.bImgShiftPOD_Precision);
        return;
    }

    if (m.bImageShift_SwitchSetup)
        rows.Choice("ES_ImgShiftMFP_Setup", 1, b.nImgShiftSetting, "ES_ImgShiftMFP_Driver", "ES_ImgShiftMFP_Printer");
    if (b.nImgShiftSetting) return;   // the printer's own setting: nothing of the driver's applies
    unit_row();
    rows.Text("ES_ImgShiftMFP_Front", 1);
    // The direction is told by the label, not by a sign in the number: 1 picks the right-hand
    // label and other values the left-hand one. The vertical rows choose between bottom and top in
    // the same way.
    rows.Text(front.byHShift == 1 ? "ES_ImgShiftMFP_FrontR" : "ES_ImgShiftMFP_FrontL", 2, shift_text(inch, front.nX, front.nX_Inch));
    rows.Text(front.byVShift == 1 ? "ES_ImgShiftMFP_FrontB" : "ES_ImgShiftMFP_FrontT", 2, shift_text(inch, front.nY, front.nY_Inch));
    rows.Text("ES_ImgShiftMFP_FrontI", 2, shift_text(inch, front.nInterval, front.nInterval_Inch));
    if (m.bImgShiftMFP_FrontO)
        rows.Text("ES_ImgShiftMFP_FrontO", 2, shift_text(inch, front.nOffset, front.nOffset_Inch));
    if (backShown) {
        rows.Text("ES_ImgShiftMFP_Back", 1);
        rows.Text(back.byHShift == 1 ? "ES_ImgShiftMFP_BackR" : "ES_ImgShiftMFP_BackL", 2, shift_text(inch, back.nX, back.nX_Inch));
        rows.Text(back.byVShift == 1 ? "ES_ImgShiftMFP_BackB" : "ES_ImgShiftMFP_BackT", 2, shift_text(inch, back.nY, back.nY_Inch));
        if (m.bImgShiftMFP_BackI)
            rows.Text("ES_ImgShiftMFP_BackI", 2, shift_text(inch, back.nInterval, back.nInterval_Inch));
        if (m.bImgShiftMFP_BackO)
            rows.Text("ES_ImgShiftMFP_BackO", 2, shift_text(inch, back.nOffset, back.nOffset_Inch));
    }
    // Written even when the back rows were skipped, since this check is what explains their
    // absence.
    rows.Check("ES_ImgShiftMFP_Auto", 1, b.bImgShiftBackAuto);
}

}  // namespace

// The set and its pPrivate must not be null, because they are dereferenced at once;
// ShowSummaryPage checks both before it calls a builder.
void BuildLayoutSummary(PageContext ctx, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);

    rows.CheckText("ES_Nup", 0, b.bNup, SummaryText(nup_name(ctx, b.nNup, m)));
    if (!is_poster(b.nNup)) {
        rows.Vocab("ES_NupStyle", 1, "NupStyle", b.nPageLayout);
        // Two fields feed this row: one gives the check state, the other the name of the line
        // style.
        rows.CheckText("ES_BorderLine", 1, b.bNupBorder_ui, SummaryText(SummaryVocabName("BorderLine", b.bPageBorder)));
    } else {
        rows.Check("ES_PosterMarginLine", 1, b.nPosterMarginLine);
    }
    if (m.bEngine2in1) rows.CheckText("ES_Combination", 0, b.bLayout, SummaryText(SummaryOptionName(m.pCombination, b.nLayoutMode)));
    if (m.nRotate180) rows.Check("ES_Rotate180", 0, b.bRotate180);
    if (m.bSaveBlankPaper) rows.Check("ES_SaveBlankPaper", 0, b.bStopBlankPaper);
    if (m.bChapter) {
        rows.Check("ES_Chapter", 0, b.bChapterMode);
        // The field size is in bytes, and the division turns it into the character count that
        // limits the read.
        const std::u16string pages = SummaryField(b.szChapterPage, sizeof b.szChapterPage / sizeof(WCHAR));
        rows.Text("ES_ChapterText", 1, pages.substr(0, kChapterRowCch));
        // A list longer than a row goes on in a second row without a label.
        if (pages.size() > kChapterRowCch) rows.Labeled(u"", 1, pages.substr(kChapterRowCch, 252).c_str());
    }
    rows.Option("ES_DoubleSides", 0, m.pDoubleSides, b.nDuplex);
    if (m.bBookletSplit) {
        rows.Check("ES_BookletSplit", 0, b.bBookletSplit);
        rows.Text("ES_BookletSplit_Unit", 1, SummaryInt(b.nBookletSplitUnit));
    }
    if (m.bBookSpread) rows.Check("ES_BookSpread", 0, b.bBookSpread);
    if (m.bAdhesiveBind) rows.Check("ES_AdhesiveBind", 0, b.bMusenToji);
    // Booklet details need model support and duplex value 3 or 4, and in addition either a sheet
    // context or a nonzero Windows version kind.
    if (m.bBookletPrint && (b.nDuplex == 3 || b.nDuplex == 4) && (IsSheetContext(ctx) || GetWinVersionKind() != 0)) {
        rows.Vocab("ES_BookletBinding", 1, b.nOrientation == 1 ? "BookletBinding_Port" : "BookletBinding_Land", b.nBookletOrder);
        rows.Check("ES_BookletBorder", 1, b.bBookletBorder);
    }
    if (m.bBindingEdge4Bind) {
        // The result has three cases: -1 leaves the row out, 1 takes the landscape names, and
        // other values take the portrait names.
        const int landscape = pages::GetNupSheetLandscape(b);
        if (landscape != -1)
            rows.Vocab("ES_BindingEdge", 0, landscape == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait", b.nBinding);
    } else {
        rows.Option("ES_BindingEdge", 0, m.pBindingEdge_MFP, b.nBinding);
    }
    if (m.bBindingShift) binding_shift_rows(rows, b);
    if (m.bImageShift) image_shift_rows(rows, b, m);
    if (m.bTABImageShift) {
        rows.Check("ES_TABImageShift", 0, b.bTABImageShift);
        rows.Text("ES_TABImageShiftValue", 1, SummaryFixed(b.nTABWidth_mm, 1, 1));
    }
    if (m.nPrintPosition) {
        static const char* const kPositions[] = {"ES_PrnPos_TopEdge", "ES_PrnPos_Center", "ES_PrnPos_BackEdge"};
        const BYTE pos = b.nPrintPosition;
        // The bound keeps a stored value above 2 from indexing past the three labels; such a value
        // gives an empty cell.
        rows.Text("ES_PrintPositionSetting", 0, pos < 3 ? SummaryLabel(kPositions[pos]) : std::u16string());
    }
}
