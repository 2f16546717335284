// The Date / Time / Page Edit dialog in the model's four variants and the Header / Footer Detail
// dialog, run from their VARNEL_S templates over a sheet of an installed queue with the sample model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/date_time_page_edit_dlg.h"
#include "dproc/dialogs/stamps/numbering_detail_dlg.h"
#include "dproc/dialogs/stamps/numbering_dlg.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/queue_dialog_fixture.h"
#include "dproc/sheet_page_fixture.h"

namespace {

// A control that does not exist also counts as not visible, and in the next helper as not enabled,
// so a FALSE result does not prove that the control is there.
bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[256] = {};
    GetDlgItemTextW(dlg, id, sz, 256);
    return sz;
}
// The focus belongs to the calling thread, so this is asked while the dialog is running, from
// within a look step.
bool focus_on(HWND dlg, int id) { return GetFocus() == GetDlgItem(dlg, id); }

constexpr int IDC_DATE_ON = 2237, IDC_DATE_SAMPLE = 2059, IDC_DATE_EDIT = 2060, IDC_PN_ON = 2239,
              IDC_START_PAGE = 2240, IDC_START_NUM = 2241, IDC_PN_SAMPLE = 2549, IDC_PN_EDIT = 2550,
              IDC_NM_ON = 2602, IDC_NM_SAMPLE = 2605, IDC_NM_EDIT = 2606, IDC_DEFAULT = 1032;

// Runs the dialog over an installed queue with fixed number ranges and message texts. The tests
// queue their steps first and then call run(), which returns when a step has closed the dialog.
class DateTimePageEdit : public QueueDialogFixture {
protected:
    DateTimePageEdit() : QueueDialogFixture(u"Date Time Page Edit", 104) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        // A warning joins entry 2 with the formatted range from 97 or 98: start page limits 1 and
        // 999 give "Out of range. Start page 1 to 999."
        pagetest::set_entry(MSGTBL_MESSAGE, 2, u"Out of range. ");
        pagetest::set_entry(MSGTBL_MESSAGE, 97, u"Start page %d to %d.");
        pagetest::set_entry(MSGTBL_MESSAGE, 98, u"Number %d to %d.");
        pUiDeviceModel->nPageNumStartPageMin = 1;
        pUiDeviceModel->nPageNumStartPageMax = 999;
        pUiDeviceModel->nPageNumStartNumMin = 1;
        pUiDeviceModel->nPageNumStartNumMax = 9999;
    }
    // Has to be called before on_dialog() and run(), since both the caption in the rule and the
    // template id depend on the type.
    void use_variant(LONG type, LONG pageNumberType = 2)
    {
        pUiDeviceModel->nDateTimePage_DlgType = type;
        pUiDeviceModel->nPageNumberType = pageNumberType;
    }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
    INT_PTR run() { return open(DateTimePageEditTemplateId()); }
    // Rules name the dialogs by caption: variants 3 and 4 show the numbering in theirs.
    void on_dialog()
    {
        const LONG t = pUiDeviceModel->nDateTimePage_DlgType;
        PlatScriptOnDialog(0, t == 3 || t == 4 ? u"Date / Time / Page Edit / Numbering" : u"Date / Time / Page Edit");
    }
};

TEST_F(DateTimePageEdit, VariantsChooseTheTemplateAndWhatOkWritesOfThePrintToOutsideFields)
{
    // Each row gives the model's type, the template and variant it leads to, and the three fields
    // after OK. Type 2 clears the date field alone, and type 3 clears all three.
    struct Case {
        LONG type;
        int templ, variant;
        int outside;   // the PrintToOutside fields after OK: date, page number, numbering; -1 left
        int dt, pn, nm;
    } kCases[] = {
        {1, 2055, 1, 0, 0, 0, -1}, {0, 2055, 1, 0, 0, 0, -1},   // a missing key is type 1
        {2, 191, 2, 0, -1, -1, -1}, {7, 191, 2, 0, -1, -1, -1},  // any other type is variant 2
        {3, 223, 3, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        use_variant(c.type);
        EXPECT_EQ(DateTimePageEditTemplateId(), c.templ);
        // All three fields start at 1, so a 0 afterwards was written by OK, and a field the
        // variant leaves alone still shows 1.
        doc().DateTimePageNo.bDT_PrintToOutside = 1;
        doc().DateTimePageNo.bPN_PrintToOutside = 1;
        doc().DateTimePageNo.bNM_PrintToOutside = 1;
        doc().nNumberingType = 1;
        doc().DateTimePageNo.nPN_PrintCover = 1;   // listed in the cover and the skip table
        // The loop opens several dialogs, so steps left from one round must not run in the next.
        PlatResetScript();
        on_dialog();
        PlatScriptClose(IDOK);
        ASSERT_EQ(run(), IDOK);
        // Turns the table's -1, "left alone", into the 1 set before the dialog ran.
        const auto want = [](int v) { return v < 0 ? 1 : v; };
        EXPECT_EQ(+doc().DateTimePageNo.bDT_PrintToOutside, want(c.dt));
        EXPECT_EQ(+doc().DateTimePageNo.bPN_PrintToOutside, want(c.pn));
        EXPECT_EQ(+doc().DateTimePageNo.bNM_PrintToOutside, want(c.nm));
        EXPECT_EQ(+doc().nNumberingType, 1) << "only variant 4 has the type list";
    }
}

TEST_F(DateTimePageEdit, VariantFourKeepsItsSwitchesDisabledAndDoesNotRequireAHiddenTypeList)
{
    use_variant(4);
    pUiDeviceModel->bNumberDlg_Type = 0;
    // With no matching row the type list has no choice. OK has to accept that while the list is
    // hidden, and 9 has to stay in the field.
    doc().nNumberingType = 9;   // no row has it
    // The three switches are disabled with permission and without it, so the variant disables them
    // and not the sheet's permission.
    for (const BOOL permitted : {TRUE, FALSE}) {
        SCOPED_TRACE(permitted);
        sheet->bPermitted = permitted;
        PlatResetScript();
        on_dialog();
        look([&](HWND d) {
            for (int id : {IDC_NM_ON, IDC_DATE_ON, IDC_PN_ON}) EXPECT_FALSE(enabled(d, id)) << id;
            EXPECT_FALSE(visible(d, 1706));
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(run(), IDOK) << "the hidden type list without a choice does not stop OK";
        EXPECT_EQ(+doc().nNumberingType, 9);
    }
}

TEST_F(DateTimePageEdit, UntickingPageNumberTidiesTheStartPageOnly)
{
    // The tidy takes the start page from the default block, so that block needs a value within 1
    // to 999.
    def().DateTimePageNo.nPN_StartPage = 1;
    for (const LONG type : {3L, 4L}) {
        SCOPED_TRACE(type);
        use_variant(type);
        doc().DateTimePageNo.bPageNo = 1;
        doc().DateTimePageNo.nPN_StartPage = 5;
        doc().DateTimePageNo.nPN_StartNum = 77;
        PlatResetScript();
        PlatResetMessageBoxes();
        on_dialog();
        // In variant 3 a click unticks the box and the start page goes from "0" to "1" at once. In
        // variant 4 the box is disabled and cannot be clicked, so it is unticked from code, which
        // sends no click message, and the page is put right at OK.
        if (type == 4) {   // the switch is shown only; the tidy runs at OK
            PlatScriptType(IDC_START_PAGE, u"0");
            look([&](HWND d) { CheckDlgButton(d, IDC_PN_ON, BST_UNCHECKED); });
        } else {
            PlatScriptType(IDC_START_PAGE, u"0");
            PlatScriptClick(IDC_PN_ON);
            look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_START_PAGE), u"1"); });
        }
        PlatScriptClose(IDOK);
        EXPECT_EQ(run(), IDOK);
        EXPECT_EQ(PlatGetMessageBoxCount(), 0u) << "typing and the tidy show nothing";
        EXPECT_EQ(+doc().DateTimePageNo.bPageNo, 0);
        EXPECT_EQ(+doc().DateTimePageNo.nPN_StartPage, 1) << "back to the default block's";
        EXPECT_EQ(+doc().DateTimePageNo.nPN_StartNum, 77) << "the start number is not the tidy's here";
    }
}

TEST_F(DateTimePageEdit, OkWithAStartPageOutOfRangeWarnsWithTheRange)
{
    use_variant(3);
    doc().DateTimePageNo.bPageNo = 1;
    doc().DateTimePageNo.nPN_StartPage = 5;
    on_dialog();
    PlatScriptType(IDC_START_PAGE, u"0");
    // A click and not a close, because the dialog has to stay open after the warning. The focus
    // moves to the field at fault, and the next step cancels.
    PlatScriptClick(IDOK);
    look([&](HWND d) { EXPECT_TRUE(focus_on(d, IDC_START_PAGE)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(box_text(0), u"Out of range. Start page 1 to 999.");
    EXPECT_EQ(+doc().DateTimePageNo.nPN_StartPage, 5) << "typed text out of range never reached the field";
}

TEST_F(DateTimePageEdit, VariantTwoTypesTheStartNumberAndChecksItAtOk)
{
    use_variant(2);
    doc().DateTimePageNo.bPageNo = 1;
    on_dialog();
    look([&](HWND d) {
        EXPECT_FALSE(GetDlgItem(d, IDC_PN_SAMPLE)) << "template 191 has no sample";
        EXPECT_TRUE(visible(d, IDC_START_NUM));
    });
    // Passing through a valid 12 to 0 shows no warning while typing; the only message comes at OK.
    // Then 9999, the upper limit itself, is accepted.
    PlatScriptType(IDC_START_NUM, u"12");
    PlatScriptType(IDC_START_NUM, u"0");
    PlatScriptClick(IDOK);
    look([&](HWND d) { EXPECT_TRUE(focus_on(d, IDC_START_NUM)); });
    PlatScriptType(IDC_START_NUM, u"9999");
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(box_text(0), u"Out of range. Number 1 to 9999.");
    EXPECT_EQ(+doc().DateTimePageNo.nPN_StartNum, 9999);
}

// Edits three nested dialogs from one outer dialog. It checks that a sample changes after OK and
// stays after Cancel, and that cancelling the outer dialog undoes the accepted edits too.
TEST_F(DateTimePageEdit, NestedDialogsRewriteTheirSamplesAfterOkAndCancelUndoesThem)
{
    use_variant(3);
    doc().DateTimePageNo.bDateTime = 1;
    doc().DateTimePageNo.bPageNo = 1;
    doc().DateTimePageNo.bNumbering = 1;
    doc().DPE_DateTime.wDateFormat = 1;
    doc().DateTimePageNo.nPN_StartNum = 1;
    doc().DateTimePageNo.bPN_PageNumFormat = 1;
    doc().DateTimePageNo.nNM_Style = 1;
    // A copy of the whole block, so the comparison at the end covers the fields the nested dialogs
    // write and the rest as well.
    const OEMDEV before = doc();
    work().DateTimeEditTarget = 1;
    std::u16string date0, pn0, nm0;
    on_dialog();
    look([&](HWND d) {
        date0 = text_of(d, IDC_DATE_SAMPLE);
        pn0 = text_of(d, IDC_PN_SAMPLE);
        nm0 = text_of(d, IDC_NM_SAMPLE);
        EXPECT_FALSE(date0.empty());
    });
    PlatScriptClick(IDC_DATE_EDIT);   // cancelled: the sample stays
    look([&](HWND d) {
        EXPECT_EQ(work().DateTimeEditTarget, DATE_TIME_TARGET_DATE_STAMP);
        EXPECT_EQ(text_of(d, IDC_DATE_SAMPLE), date0);
    });
    PlatScriptClick(IDC_DATE_EDIT);
    look([&](HWND d) { EXPECT_NE(text_of(d, IDC_DATE_SAMPLE), date0); });
    PlatScriptClick(IDC_PN_EDIT);
    look([&](HWND d) {
        EXPECT_EQ(work().nPageNumStartMin, 1);
        EXPECT_EQ(work().nPageNumStartMax, 9999);
        EXPECT_NE(text_of(d, IDC_PN_SAMPLE), pn0);
    });
    PlatScriptClick(IDC_NM_EDIT);
    look([&](HWND d) { EXPECT_NE(text_of(d, IDC_NM_SAMPLE), nm0); });
    PlatScriptClose(IDCANCEL);
    // The nested rules are matched by caption, and the two for "Date/Time" are used in order: the
    // first picks an entry and cancels, the second picks another and accepts. This has to agree
    // with the two clicks on the date's edit button above.
    PlatScriptOnDialog(0, u"Date/Time");
    PlatScriptSelect(2085, 2);
    PlatScriptClose(IDCANCEL);
    PlatScriptOnDialog(0, u"Date/Time");
    PlatScriptSelect(2085, 0);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, u"Page Number");
    PlatScriptType(2241, u"42");
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, u"Numbering");
    PlatScriptSelect(2614, 2);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDCANCEL);
    // No step is left over, so each nested dialog did open. A dialog that did not appear would
    // leave its rule waiting.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0) << "Cancel undoes what the inner dialogs accepted";
}

TEST_F(DateTimePageEdit, ColourListsWithoutTheirSwitchOnAMonochromeDriver)
{
    use_variant(1);
    pUiDeviceModel->nDateTimePageColor = 0;
    on_dialog();
    look([&](HWND d) {
        // Without colour in the model, four controls of the date and page number colours are
        // hidden.
        for (int id : {2063, 2064, 2079, 2080}) EXPECT_FALSE(visible(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
}

TEST(StampColourSwatch, CodesOfBothListsMapToTheirColours)
{
    // The two lists number their colours differently: green is 3 in both, but blue is 4 in the
    // date's list and 2 in the numbering's, so one code cannot be turned into the other by adding
    // 1. Codes outside a list (0 and 8, or -1 and 7) give 1068, the swatch of its first colour.
    struct Case {
        BOOL numbering;
        LONG code;
        UINT swatch;
    } kCases[] = {
        {FALSE, 1, 1068}, {FALSE, 3, 1070}, {FALSE, 4, 1067}, {FALSE, 7, 1069}, {FALSE, 0, 1068}, {FALSE, 8, 1068},
        {TRUE, 0, 1068},  {TRUE, 2, 1067},  {TRUE, 3, 1070},  {TRUE, 6, 1069},  {TRUE, 7, 1068},  {TRUE, -1, 1068},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(StampColourSwatchId(c.numbering, c.code), c.swatch) << c.numbering << " " << c.code;
}

namespace {

// Whether the picture holds a solid 14 by 14 block of the colour: the inside of a swatch, which no
// letter of the row's name makes.
bool has_tile(HDC dc, int w, int h, COLORREF c)
{
    // Tries each corner from which a 14 by 14 block still fits and compares exact colours; the
    // first different pixel ends the attempt.
    for (int y = 0; y + 14 <= h; ++y)
        for (int x = 0; x + 14 <= w; ++x) {
            bool solid = true;
            for (int dy = 0; solid && dy < 14; ++dy)
                for (int dx = 0; solid && dx < 14; ++dx) solid = GetPixel(dc, x + dx, y + dy) == c;
            if (solid) return true;
        }
    return false;
}

}  // namespace

TEST_F(DateTimePageEdit, ColourRowsShowATileOfTheirColour)
{
    use_variant(3);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context, because a new memory context holds a
    // monochrome bitmap and one made from it would have no colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 120, 20);
    SelectObject(dc, bmp);
    // The date's colour codes 1 to 7 and the numbering's 0 to 6, each with the colour its name says.
    struct Case {
        int id;
        LONG code;
        COLORREF colour;
    } const kCases[] = {
        {2064, 1, RGB(0, 0, 0)},   {2064, 2, RGB(255, 0, 0)},   {2064, 3, RGB(0, 255, 0)}, {2064, 4, RGB(0, 0, 255)},
        {2064, 5, RGB(255, 255, 0)}, {2064, 6, RGB(255, 0, 255)}, {2064, 7, RGB(0, 255, 255)},
        {2610, 2, RGB(0, 0, 255)}, {2610, 3, RGB(0, 255, 0)},
    };
    on_dialog();
    look([&](HWND d) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::to_string(c.id) + " code " + std::to_string(c.code));
            int item = -1;
            // The row is searched by its colour code, since its place in the list need not equal
            // the code. Marked rows are passed over because they draw a warning icon instead of a
            // swatch.
            for (int i = 0, n = int(SendDlgItemMessageW(d, c.id, CB_GETCOUNT, 0, 0)); i < n && item < 0; ++i) {
                const auto* row = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, c.id, CB_GETITEMDATA, WPARAM(i), 0));
                if (row && row->value == c.code && !row->mark) item = i;
            }
            ASSERT_GE(item, 0);
            RECT all{0, 0, 120, 20};
            // Painted white before each row. Otherwise the swatch of the row before could still be
            // there and satisfy the check.
            FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
            // Builds by hand the message that a combo box sends to its owner, so the drawing lands
            // in the bitmap and not on the screen. The item data is the table row that the list
            // holds.
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = UINT(c.id);
            di.itemID = UINT(item);
            di.itemAction = ODA_DRAWENTIRE;
            di.hwndItem = GetDlgItem(d, c.id);
            di.hDC = dc;
            di.rcItem = all;
            di.itemData = ULONG_PTR(SendDlgItemMessageW(d, c.id, CB_GETITEMDATA, WPARAM(item), 0));
            SendMessageW(d, WM_DRAWITEM, WPARAM(c.id), LPARAM(&di));
            EXPECT_TRUE(has_tile(dc, 120, 20, c.colour));
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    // The context goes first: the bitmap is still selected into it, and a selected bitmap cannot
    // be deleted. The screen's context was borrowed, so it is released and not deleted.
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
}

TEST_F(DateTimePageEdit, PositionItemsDrawTheirStripRowAndMarkedColourRowsTheWarningIcon)
{
    use_variant(3);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 40);
    SelectObject(dc, bmp);
    std::string calls;
    on_dialog();
    look([&](HWND d) {
        // Draws one list item into the bitmap and returns the recorded drawing calls as text.
        // Recording is turned on just before the message and off after it, so the text covers that
        // item alone.
        const auto draw = [&](int id, int item) {
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = UINT(id);
            di.itemID = UINT(item);
            di.itemAction = ODA_DRAWENTIRE;
            di.hwndItem = GetDlgItem(d, id);
            di.hDC = dc;
            di.rcItem = {0, 0, 300, 32};
            di.itemData = ULONG_PTR(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(item), 0));
            PlatRecordDcCalls(dc, TRUE);
            SendMessageW(d, WM_DRAWITEM, WPARAM(id), LPARAM(&di));
            char buf[4096] = {};
            PlatGetDcCalls(dc, buf, sizeof buf);
            PlatRecordDcCalls(dc, FALSE);
            return std::string(buf);
        };
        calls = draw(2066, 4);   // the date's position 5
        EXPECT_NE(calls.find("StretchBlt"), std::string::npos) << calls;
        // Row 8 of a strip with 32-pixel rows starts at 8 times 32, which is 256; the source is 32
        // by 32 pixels at x 0.
        EXPECT_NE(calls.find(",0,256,32,32,"), std::string::npos) << "strip row 8 of 32 pixels\n" << calls;
        auto* row = reinterpret_cast<OptionItem*>(SendDlgItemMessageW(d, 2610, CB_GETITEMDATA, 1, 0));
        ASSERT_TRUE(row);
        // The row belongs to the table behind the list, so the mark is put back right after
        // drawing, before any check can fail.
        const BYTE mark = row->mark;
        row->mark = 1;
        calls = draw(2610, 1);
        row->mark = mark;
        EXPECT_NE(calls.find("DrawIconEx"), std::string::npos) << calls;
        EXPECT_EQ(calls.find("StretchBlt"), std::string::npos) << "the icon instead of the swatch\n" << calls;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
}

// ---- Header / Footer Detail ----------------------------------------------------------------------

class NumberingDetail : public DateTimePageEdit {};

TEST_F(NumberingDetail, StartNumberBoundsKeepTheDialogOpenWithoutAMessage)
{
    // The limits are 1 and 9999: the two failing texts lie just outside, the two passing ones are
    // the limits themselves.
    struct Case {
        const char16_t* text;
        bool passes;
    } kCases[] = {{u"0", false}, {u"10000", false}, {u"1", true}, {u"9999", true}};
    for (const Case& c : kCases) {
        // Copies the text character by character into a narrow string, which is enough for digits.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        doc().bNumbering = 1;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, u"Header / Footer Detail");
        // Set, not typed: the edit takes four characters from the keyboard.
        look([&](HWND d) { SetDlgItemTextW(d, 1714, c.text); });
        // With a good number this click already ends the dialog, so a cancel step is added only
        // for the bad ones.
        PlatScriptClick(IDOK);
        if (!c.passes) {
            look([&](HWND d) { EXPECT_TRUE(focus_on(d, 1714)); });
            PlatScriptClose(IDCANCEL);
        }
        EXPECT_EQ(open(DLG_NUMBERING_DETAIL), c.passes ? IDOK : IDCANCEL);
        // Unlike the page number dialogs above, this one shows no message; the focus on the field
        // is the only sign.
        EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    }
}

TEST_F(NumberingDetail, NumberingOffDisablesTheControlsButOkStillReadsThem)
{
    doc().bNumbering = 1;
    doc().nNumberingMode = 0;
    PlatScriptOnDialog(0, u"Header / Footer Detail");
    // The choice is made while the list is still enabled. The next click turns numbering off and
    // disables the list, and OK still stores mode 1 from it.
    PlatScriptSelect(1708, 1);
    PlatScriptClick(1579);
    look([&](HWND d) {
        for (int id : {1710, 1708, 1712, 1714, 1715, 1716}) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_TRUE(enabled(d, 1579));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_DETAIL), IDOK);
    EXPECT_EQ(+doc().bNumbering, 0);
    EXPECT_EQ(+doc().nNumberingMode, 1);
}

TEST_F(NumberingDetail, DefaultResetsTheDensityTooAndCancelUndoesTypedNumbers)
{
    // The default block and the document differ, so a density of 2 after OK must have come from
    // the Default button.
    def().nNumberingDensity = 2;
    doc().nNumberingDensity = 3;
    PlatScriptOnDialog(0, u"Header / Footer Detail");
    PlatScriptClick(IDC_DEFAULT);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_DETAIL), IDOK);
    EXPECT_EQ(+doc().nNumberingDensity, 2);

    doc().nNumberingStartNum = 5;
    doc().bNumbering = 1;
    // Clears the script of the first run before the second part, which starts from 5, types 123
    // into the document's field and expects Cancel to bring 5 back.
    PlatResetScript();
    PlatScriptOnDialog(0, u"Header / Footer Detail");
    PlatScriptType(1714, u"123");
    look([&](HWND) { EXPECT_EQ(+doc().nNumberingStartNum, 123) << "stored while typing"; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_NUMBERING_DETAIL), IDCANCEL);
    EXPECT_EQ(+doc().nNumberingStartNum, 5);
}

}  // namespace
