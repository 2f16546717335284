// The stamp format dialogs (Date/Time, Numbering in both forms, page number start) run from their
// VARNEL_S templates over a sheet of an installed queue with the sample model attached, and the
// date/time sample text they and their callers show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "dproc/rules/constraint/feature_table.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/numbering_dlg.h"
#include "dproc/dialogs/stamps/page_num_start_dlg.h"
#include "plat/commctrl.h"
#include "plat/win.h"
#include "dproc/queue_dialog_fixture.h"
#include "dproc/sheet_page_fixture.h"
#include "dproc/ui_model_fixture.h"

namespace {

// ---- the date/time sample ----------------------------------------------------------------------

OptionItem row_named(const char16_t* name)
{
    OptionItem r{};
    r.cb = sizeof r;
    r.key[0] = 'k';
    // The row starts zeroed, so a name shorter than the 48-unit cap stays terminated without an
    // explicit write.
    for (size_t i = 0; name[i] && i < 48; ++i) r.name[i] = name[i];
    return r;
}

// Each case builds two rows and compares the sample they give. The first and last characters of a
// name are dropped whatever they are: "[YY/MM/DD]" and "(x)" both keep just the inside, and a name
// of two characters has no inside, so "ab" gives nothing.
TEST(DateTimeSample, EnclosingCharactersSpaceAndLength)
{
    // As long as row_named copies. Stripped of its ends the date gives 46 characters, the space
    // makes 47, and 16 more of the time reach the limit of 63, which with the terminator fills the
    // 64 units.
    const std::u16string longName(48, u'x');
    struct Case {
        const char* what;
        std::u16string date, time;
        BOOL on;
        // The space belongs to the time being on, not to the date having text: "[]" with the time
        // on still gives a leading space before HH:MM.
        std::u16string want;
    } kCases[] = {
        {"time off: no trailing space", u"[YY/MM/DD]", u"[HH:MM]", FALSE, u"YY/MM/DD"},
        {"time on: one space between", u"[YY/MM/DD]", u"[HH:MM]", TRUE, u"YY/MM/DD HH:MM"},
        {"a date name under three characters is empty", u"[]", u"[HH:MM]", TRUE, u" HH:MM"},
        {"short date, time off", u"ab", u"[HH:MM]", FALSE, u""},
        {"three characters keep the middle one", u"(x)", u"(t)", TRUE, u"x t"},
        {"63 characters at most", longName, longName, TRUE, (longName.substr(1, 46) + u" " + longName).substr(0, 63)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const OptionItem d = row_named(c.date.c_str()), t = row_named(c.time.c_str());
        // Eight units longer than a sample may be and filled with '#', so that a write past the
        // limit shows up in the unit at DATE_TIME_SAMPLE_CCH, and a missing terminator shows up as
        // trailing '#' in the compared string.
        WCHAR out[DATE_TIME_SAMPLE_CCH + 8];
        std::fill(std::begin(out), std::end(out), u'#');
        FormatDateTimeSample(&d, &t, c.on, out);
        EXPECT_EQ(std::u16string(out), c.want);
        EXPECT_EQ(out[DATE_TIME_SAMPLE_CCH], u'#') << "nothing past the 64 units";
    }
}

// ---- the dialogs ---------------------------------------------------------------------------------

bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
// The buffer is zeroed first, so a control without text, or a read that fails, gives an empty
// string.
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[600] = {};
    GetDlgItemTextW(dlg, id, sz, 600);
    return sz;
}
// A zero-based list position, or CB_ERR when nothing is selected. It is not the code kept in the
// document; the tests below check how the two map to each other.
LRESULT sel_of(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0); }
LRESULT count_of(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0); }
bool focus_on(HWND dlg, int id) { return GetFocus() == GetDlgItem(dlg, id); }

// Opened from the Overlay page's context, with the range messages' texts fixed.
class StampFormatDlgs : public QueueDialogFixture {
protected:
    StampFormatDlgs() : QueueDialogFixture(u"Stamp Formats", 104) {}
    // The base runs first because the entries are replaced in what it has set up. A range message
    // is entry 2 followed by entry 98 or 618 with the limits filled in, for example "Out of range.
    // " and "Number 1 to 9999."; the tests compare the joined text.
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        pagetest::set_entry(MSGTBL_MESSAGE, 2, u"Out of range. ");
        pagetest::set_entry(MSGTBL_MESSAGE, 98, u"Number %d to %d.");
        pagetest::set_entry(MSGTBL_MESSAGE, 618, u"Chapter %d to %d.");
    }
    // Holds DateTimeEditTarget, which tells the date/time dialog which of the document's two
    // records it edits, so a test sets it before open().
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
};

// ---- Date/Time ---------------------------------------------------------------------------------

constexpr int IDC_DATE = 2085, IDC_TIME_ON = 2086, IDC_TIME = 2087, IDC_DT_FONT = 2622, IDC_DT_SIZE = 2624,
              IDC_DT_SAMPLE = 2089;

// The pattern of the dialog tests: the steps and looks are queued first, then open() runs the
// dialog modally, plays them in order and returns the button that closed it. A step queued after
// open() would come too late, and a script that leaves the dialog open needs a closing step.
TEST_F(StampFormatDlgs, DateTimeSelectsTheTargetsCodesAndShowsItsSample)
{
    work().DateTimeEditTarget = DATE_TIME_TARGET_DATE_STAMP;
    doc().DPE_DateTime.wDateFormat = 3;
    doc().DPE_DateTime.wTimeFormat = 2;
    doc().DPE_DateTime.bTimeFormat = 1;
    // Differs from the 3 in the edited record, so a dialog that wrote its date into the wrong
    // record would be noticed at the end.
    doc().CP_DateTime.wDateFormat = 0;
    PlatScriptOnDialog(0, u"Date/Time");
    look([&](HWND d) {
        EXPECT_EQ(sel_of(d, IDC_DATE), 1) << "DateFormat_DDMYYYY is the list's second entry";
        EXPECT_EQ(sel_of(d, IDC_TIME), 1);
        EXPECT_EQ(text_of(d, IDC_DT_SAMPLE), u"DD Mon YYYY HH:MM");
        EXPECT_TRUE(enabled(d, IDC_TIME));
    });
    // Toggles the time from on to off. The look after it finds the document already changed,
    // before OK: the controls write through as they are used, which is why Cancel has something to
    // restore.
    PlatScriptClick(IDC_TIME_ON);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_DT_SAMPLE), u"DD Mon YYYY");
        EXPECT_FALSE(enabled(d, IDC_TIME));
        EXPECT_EQ(+doc().DPE_DateTime.bTimeFormat, 0);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDOK);
    EXPECT_EQ(+doc().DPE_DateTime.wDateFormat, 3);
    EXPECT_EQ(+doc().CP_DateTime.wDateFormat, 0) << "the other record is not the dialog's";
}

// Code 5 has no entry in the time list, so the list opens without a selection. The first OK is
// refused for that reason although the time is switched off and its format would not be shown; the
// look after it runs because the dialog is still open, and Cancel then ends it.
TEST_F(StampFormatDlgs, DateTimeUnknownTimeCodeStopsOkEvenWithTheTimeOff)
{
    work().DateTimeEditTarget = DATE_TIME_TARGET_COPY_PROTECT;
    doc().CP_DateTime.wTimeFormat = 5;
    doc().CP_DateTime.bTimeFormat = 0;
    PlatScriptOnDialog(0, u"Date/Time");
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(sel_of(d, IDC_TIME), CB_ERR);
        EXPECT_TRUE(focus_on(d, IDC_TIME)) << "still open, the time list wants a choice";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDCANCEL);
    EXPECT_EQ(+doc().CP_DateTime.wTimeFormat, 5);
}

TEST_F(StampFormatDlgs, DateTimeDefaultResetsTheTargetAndOnlyTheDateStampsFont)
{
    const OEMDEV d0 = def();   // the printer's defaults, as the sheet reads them
    const DateTimeFormat cp0 = d0.CP_DateTime, dpe0 = d0.DPE_DateTime;
    // Each of these values is picked to differ from the printer's default, whatever that is: a
    // default of 4 gives 1, and any other gives 4. Otherwise a reset that did nothing could pass.
    const WORD otherDate = cp0.wDateFormat == 4 ? 1 : 4;
    const BYTE otherFont = d0.DateTimePageNo.nDT_Font == 2 ? 1 : 2;
    const BYTE otherSize = d0.DateTimePageNo.nDT_FontSize == 4 ? 3 : 4;
    for (const BYTE target : {BYTE(1), BYTE(2)}) {
        SCOPED_TRACE(int(target));
        work().DateTimeEditTarget = target;
        // Both records are moved off their defaults, with the time switch inverted, so the one
        // that is the target must change back and the other must stay as set here.
        doc().CP_DateTime = {otherDate, LONG(!cp0.bTimeFormat), 2};
        doc().DPE_DateTime = {WORD(dpe0.wDateFormat == 4 ? 1 : 4), LONG(!dpe0.bTimeFormat), 1};
        doc().DateTimePageNo.nDT_Font = otherFont;
        doc().DateTimePageNo.nDT_FontSize = otherSize;
        // Taken after the changes above, since the record that is not the target is expected to
        // keep those values and not the defaults.
        const OEMDEV before = doc();
        PlatResetScript();
        PlatScriptOnDialog(0, u"Date/Time");
        // The Default button. It acts on the open dialog, and the OK that follows keeps the
        // result.
        PlatScriptClick(1032);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDOK);
        const bool cp = target == 1;
        const DateTimeFormat wantCp = cp ? cp0 : before.CP_DateTime;
        const DateTimeFormat wantDpe = cp ? before.DPE_DateTime : dpe0;
        EXPECT_EQ(std::memcmp(&doc().CP_DateTime, &wantCp, sizeof wantCp), 0);
        EXPECT_EQ(std::memcmp(&doc().DPE_DateTime, &wantDpe, sizeof wantDpe), 0);
        // The font and size are one pair of fields shared by both targets. Target 2, the date
        // stamp, resets them; target 1, copy protection, leaves them at the values set above.
        EXPECT_EQ(+doc().DateTimePageNo.nDT_Font, cp ? otherFont : d0.DateTimePageNo.nDT_Font);
        EXPECT_EQ(+doc().DateTimePageNo.nDT_FontSize, cp ? otherSize : d0.DateTimePageNo.nDT_FontSize);
    }
}

TEST_F(StampFormatDlgs, DateTimeOkWritesFontAndSizeForEitherTarget)
{
    // The two switches make the font and size lists visible; without them the selections below
    // would have no list to act on.
    pUiDeviceModel->bDateTimeFont = 1;
    pUiDeviceModel->bDateTimeFontSize = 1;
    for (const BYTE target : {BYTE(1), BYTE(2)}) {
        SCOPED_TRACE(int(target));
        work().DateTimeEditTarget = target;
        doc().DateTimePageNo.nDT_Font = 1;
        doc().DateTimePageNo.nDT_FontSize = 1;
        PlatResetScript();
        PlatScriptOnDialog(0, u"Date/Time");
        // The stored values count from one while the list positions count from zero: position 1
        // stores font 2, and position 3 stores size 4.
        PlatScriptSelect(IDC_DT_FONT, 1);
        PlatScriptSelect(IDC_DT_SIZE, 3);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDOK);
        // The unary plus hands gtest a promoted copy and not the field itself, so a byte-sized
        // field is printed as a number when the check fails.
        EXPECT_EQ(+doc().DateTimePageNo.nDT_Font, 2);
        EXPECT_EQ(+doc().DateTimePageNo.nDT_FontSize, 4);
    }
    // With the switches off the lists are hidden and OK asks nothing of them.
    pUiDeviceModel->bDateTimeFont = 0;
    pUiDeviceModel->bDateTimeFontSize = 0;
    // A value that neither list position used above would store. It must come through OK
    // unchanged, which shows that a hidden list is neither checked nor written back.
    doc().DateTimePageNo.nDT_Font = 9;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Date/Time");
    look([&](HWND d) {
        EXPECT_FALSE(visible(d, IDC_DT_FONT));
        EXPECT_FALSE(visible(d, 2623));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDOK);
    EXPECT_EQ(+doc().DateTimePageNo.nDT_Font, 9);
}

TEST_F(StampFormatDlgs, DateTimeCancelRestoresTheWholeBlock)
{
    work().DateTimeEditTarget = DATE_TIME_TARGET_DATE_STAMP;
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, u"Date/Time");
    // Position 4 holds date code 2, as the look below confirms, just as position 1 holds code 3 in
    // the first test. The list order is not the order of the codes.
    PlatScriptSelect(IDC_DATE, 4);
    PlatScriptClick(IDC_TIME_ON);
    look([&](HWND) {
        EXPECT_EQ(+doc().DPE_DateTime.wDateFormat, 2);
        doc().bCollate ^= 1;   // what a constraint pass changed elsewhere meanwhile
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDCANCEL);
    // Compares the whole block and not just the date/time fields: bCollate, which the dialog has
    // no control for, must be back as well. Cancel therefore restores a copy of everything taken
    // at opening.
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(StampFormatDlgs, DateTimeWithoutPermissionLeavesOnlyOkCancelAndHelp)
{
    sheet->bPermitted = FALSE;
    // With the fonts switched on, their controls are in use too, so finding them disabled below is
    // down to the missing permission.
    pUiDeviceModel->bDateTimeFont = 1;
    pUiDeviceModel->bDateTimeFontSize = 1;
    PlatScriptOnDialog(0, u"Date/Time");
    look([&](HWND d) {
        for (int id : {2084, 2085, 2086, 2087, 2621, 2622, 2623, 2624, 2088, 2089, 1032}) EXPECT_FALSE(enabled(d, id)) << id;
        for (int id : {IDOK, IDCANCEL, 9}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_DATE_TIME_FORMAT), IDCANCEL);
}

// ---- Numbering ---------------------------------------------------------------------------------

constexpr int IDC_NM_TYPE = 1706, IDC_NM_DENSITY = 2342, IDC_NM_STYLE = 2614,
              IDC_NM_START = 1714, IDC_NM_RANGE = 1716, IDC_NM_SIZE = 2620;

// The two forms keep their values in separate fields: the long one in the nNM_ members of
// DateTimePageNo, the short one in the document's own nNumbering members. OK writes the long
// form's set and leaves the other alone, while Default resets both sets except the colour.
TEST_F(StampFormatDlgs, NumberingLongFormOkChangesItsOwnFieldsDefaultAlsoTheShortOnes)
{
    pUiDeviceModel->nDateTimePage_DlgType = 3;
    pUiDeviceModel->nNMEStartNumberMin = 1;
    pUiDeviceModel->nNMEStartNumberMax = 999;
    // The variant number selects the template, 3 giving the long form and 1 the short one. The
    // rest of the test opens the long form by its id, so it stops here if the choice is different.
    ASSERT_EQ(NumberingTemplateId(), DLG_NUMBERING_LONG);
    // The start numbers differ on purpose, 7 here and 5 below, so the text the edit shows tells
    // which of the two fields was read.
    doc().nNumberingType = 1, doc().nNumberingDensity = 3, doc().nNumberingMode = 1, doc().nNumberingStartNum = 7;
    doc().DateTimePageNo.nNM_StartNum = 5, doc().DateTimePageNo.nNM_Style = 1, doc().DateTimePageNo.nNM_FontSize = 1;
    PlatScriptOnDialog(0, u"Numbering");
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_NM_START), u"5");
        EXPECT_EQ(text_of(d, IDC_NM_RANGE), u"[1...999]") << "the label reads the model's range";
    });
    PlatScriptType(IDC_NM_START, u"42");
    // Style and size are stored as position plus one: position 2 gives style 3, and position 5
    // gives size 6.
    PlatScriptSelect(IDC_NM_STYLE, 2);
    PlatScriptSelect(IDC_NM_SIZE, 5);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_LONG), IDOK);
    EXPECT_EQ(+doc().DateTimePageNo.nNM_StartNum, 42);
    EXPECT_EQ(+doc().DateTimePageNo.nNM_Style, 3);
    EXPECT_EQ(+doc().DateTimePageNo.nNM_FontSize, 6);
    EXPECT_EQ(+doc().nNumberingType, 1);
    EXPECT_EQ(+doc().nNumberingDensity, 3);
    EXPECT_EQ(+doc().nNumberingMode, 1);
    EXPECT_EQ(+doc().nNumberingStartNum, 7);

    const OEMDEV d0 = def();   // the printer's defaults, as the sheet reads them
    // One above the default, so that a reset of the colour would be seen.
    doc().nNumberingColor = BYTE(d0.nNumberingColor + 1);
    PlatResetScript();
    PlatScriptOnDialog(0, u"Numbering");
    PlatScriptClick(1032);
    look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_NM_START), pagetest::num(d0.DateTimePageNo.nNM_StartNum)); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_LONG), IDOK);
    EXPECT_EQ(+doc().nNumberingType, +d0.nNumberingType);
    EXPECT_EQ(+doc().nNumberingDensity, +d0.nNumberingDensity);
    EXPECT_EQ(+doc().nNumberingMode, +d0.nNumberingMode);
    EXPECT_EQ(+doc().nNumberingColor, d0.nNumberingColor + 1) << "the colour is not reset";
    EXPECT_EQ(+doc().DateTimePageNo.nNM_StartNum, +d0.DateTimePageNo.nNM_StartNum);
    EXPECT_EQ(+doc().DateTimePageNo.nNM_Style, +d0.DateTimePageNo.nNM_Style);
    EXPECT_EQ(+doc().DateTimePageNo.nNM_FontSize, +d0.DateTimePageNo.nNM_FontSize);
}

TEST_F(StampFormatDlgs, NumberingStartNumberRangeAndCancel)
{
    pUiDeviceModel->nDateTimePage_DlgType = 1;
    pUiDeviceModel->nNMEStartNumberMin = 1;
    pUiDeviceModel->nNMEStartNumberMax = 9999;
    ASSERT_EQ(NumberingTemplateId(), DLG_NUMBERING_SHORT);
    // Values the lists have entries for, so the start number alone decides whether OK goes
    // through.
    doc().nNumberingType = 0, doc().nNumberingDensity = 2, doc().nNumberingMode = 0;
    struct Case {
        const char16_t* typed;
        // Both ends of the range count as inside: 1 and 9999 pass, 0 is one too low, and an empty
        // edit is refused like a number out of range.
        bool passes;
    } kCases[] = {{u"0", false}, {u"", false}, {u"9999", true}, {u"1", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        // Set again for each case, and different from every number typed, so a kept 5 means that
        // nothing was stored for good.
        doc().nNumberingStartNum = 5;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, u"Numbering");
        look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_NM_RANGE), u"[1...9999]"); });
        PlatScriptType(IDC_NM_START, c.typed);
        // A click and not a closing step, because OK may be refused. When the number passes, this
        // click ends the dialog; when it does not, the message appears, the focus returns to the
        // edit and the Cancel queued below closes it.
        PlatScriptClick(IDOK);
        if (!c.passes) {
            look([&](HWND d) { EXPECT_TRUE(focus_on(d, IDC_NM_START)); });
            PlatScriptClose(IDCANCEL);
        }
        EXPECT_EQ(open(DLG_NUMBERING_SHORT), c.passes ? IDOK : IDCANCEL);
        EXPECT_EQ(PlatGetMessageBoxCount(), c.passes ? 0u : 1u);
        if (!c.passes) {
            EXPECT_EQ(box_text(0), u"Out of range. Number 1 to 9999.");
            EXPECT_EQ(+doc().nNumberingStartNum, 5) << "typing then Cancel keeps the number";
        } else {
            EXPECT_EQ(std::u16string(u"") + c.typed, pagetest::num(doc().nNumberingStartNum));
        }
    }
}

TEST_F(StampFormatDlgs, NumberingDensityInFileOrderAndListsThatAreNotThere)
{
    // The density rows as the model's loader makes them from a section listing Dark, then Light.
    PlainOptionItem rows[3] = {};
    // The values run downwards, 3 then 1, so a list that sorted its rows would be told apart from
    // one that keeps the order given. The third element of rows stays zeroed and ends the list.
    const std::pair<const char*, LONG> kRows[2] = {{"NME_Density_Dark", 3}, {"NME_Density_Light", 1}};
    for (int i = 0; i < 2; ++i) {
        rows[i].head.cb = OPTION_ITEM_PLAIN_CB;
        std::strcpy(rows[i].head.key, kRows[i].first);
        rows[i].head.value = kRows[i].second;
    }
    // The dialog gets nothing but this pointer to the first row, so the size of a row and the end
    // of the list have to come from the rows themselves: cb in each one and the empty row after
    // the last.
    OptionItem* loaded = &rows[0].head;
    pUiDeviceModel->nDateTimePage_DlgType = 1;
    pUiDeviceModel->bNumberDlg_Color = 1;
    pUiDeviceModel->bNumberDlg_Type = 0;
    pUiDeviceModel->pNME_Density = loaded;
    // The value of the second row, so position 1 is expected to be selected although the value
    // itself is also 1; the row with value 3 stands at position 0.
    doc().nNumberingDensity = 1;
    doc().nNumberingType = 9;   // no row has it, and its list is hidden
    PlatScriptOnDialog(0, u"Numbering");
    look([&](HWND d) {
        // Stops this look before the item data is read as row pointers; with fewer entries the
        // message would return CB_ERR, which is no address. The assertion leaves just the lambda,
        // and the dialog still goes on to its closing step.
        ASSERT_EQ(count_of(d, IDC_NM_DENSITY), 2);
        const auto* first = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, IDC_NM_DENSITY, CB_GETITEMDATA, 0, 0));
        const auto* second = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, IDC_NM_DENSITY, CB_GETITEMDATA, 1, 0));
        EXPECT_EQ(first->value, 3);
        EXPECT_EQ(second->value, 1);
        EXPECT_EQ(sel_of(d, IDC_NM_DENSITY), 1);
        EXPECT_FALSE(visible(d, IDC_NM_TYPE));
        EXPECT_FALSE(visible(d, 1039)) << "the colour list is always hidden";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_SHORT), IDOK) << "a hidden list is not asked for a choice";
    EXPECT_EQ(+doc().nNumberingType, 9);

    // A model without the density section: the list is empty and OK does not wait for it.
    pUiDeviceModel->nNMEStartNumberMin = 1, pUiDeviceModel->nNMEStartNumberMax = 99;
    pUiDeviceModel->bNumberDlg_Type = 1;
    pUiDeviceModel->pNME_Density = nullptr;
    // The type list is visible again, so the 9 from the first half would now stop OK; 1 has an
    // entry. The start number likewise has to lie within 1 to 99.
    doc().nNumberingType = 1;
    doc().nNumberingStartNum = 3;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Numbering");
    look([&](HWND d) { EXPECT_EQ(count_of(d, IDC_NM_DENSITY), 0); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_NUMBERING_SHORT), IDOK);
    // An empty list has no row to take a value from, so the density set in the first half stays.
    EXPECT_EQ(+doc().nNumberingDensity, 1);
}

// The label's text is a format that comes from a table. Its two %d take the model's limits, and
// any other conversion must stay as plain text: "(%d-%d %s%n)" with 2 and 50 becomes "(2-50
// %s%n)". Handing it to a printf function would make %s and %n use arguments that were not passed.
TEST_F(StampFormatDlgs, NumberingRangeLabelFormatTakesOnlyItsTwoIntegers)
{
    pUiDeviceModel->nDateTimePage_DlgType = 1;
    pUiDeviceModel->nNMEStartNumberMin = 2;
    pUiDeviceModel->nNMEStartNumberMax = 50;
    int found = 0;
    DispString* label = nullptr;
    // The table ends at the row whose first control id is zero.
    for (DispString* r = g_DispNumberingEdit; r->ctrlIds[0]; ++r)
        if (r->ctrlIds[0] == IDC_NM_RANGE) {
            ++found;
            label = r;
            const std::u16string fmt = u"(%d-%d %s%n)";
            // Clearing the whole field supplies the terminator, since the copy below takes the
            // characters without one.
            std::memset(r->text, 0, sizeof r->text);
            std::memcpy(r->text, fmt.c_str(), fmt.size() * sizeof(WCHAR));
        }
    ASSERT_EQ(found, 1);
    const DispString saved = *label;
    PlatScriptOnDialog(0, u"Numbering");
    look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_NM_RANGE), u"(2-50 %s%n)"); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_NUMBERING_SHORT), IDCANCEL);
    *label = saved;
}

// ---- Page number start ---------------------------------------------------------------------------

constexpr int IDC_PN_FORMAT = 2553, IDC_PN_CHAPTER = 2555, IDC_PN_START = 2241, IDC_PN_SAMPLE = 2560,
              IDC_PN_CHAPTER_PAGES = 2562;

TEST_F(StampFormatDlgs, PageNumberSamplesByFormat)
{
    pUiDeviceModel->nDateTimePage_DlgType = 1;
    // The limits of the start number are set through the sheet here and not read from the model as
    // in the numbering dialog, so this has to come before open().
    SetPageNumStartRange(&psp, 1, 9999);
    doc().DateTimePageNo.nPN_ChapterNum = 3;
    doc().DateTimePageNo.nPN_StartNum = 12;
    struct Case {
        BYTE format;
        const char16_t* sample;
    } kCases[] = {{4, u"3-12"}, {3, u"-12-"}, {0, u"P12"}};
    // With chapter 3 and start number 12, format 4 joins the two as 3-12, while format 3 puts
    // dashes around the number and format 0 a P before it; neither of those uses the chapter.
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.format));
        doc().DateTimePageNo.bPN_PageNumFormat = c.format;
        PlatResetScript();
        PlatScriptOnDialog(0, u"Page Number");
        look([&](HWND d) {
            EXPECT_EQ(count_of(d, IDC_PN_FORMAT), 5);
            EXPECT_EQ(text_of(d, IDC_PN_SAMPLE), c.sample);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_PAGE_NUM_START), IDOK);
    }
}

// The list has four entries here against five for variant 1, and the missing one is format 4,
// which joins chapter and page. A document that still holds 4 opens with no selection, and OK is
// refused with the focus on the list until a format is chosen.
TEST_F(StampFormatDlgs, PageNumberVariantsThreeAndFourHaveNoChapterFormat)
{
    pUiDeviceModel->nDateTimePage_DlgType = 4;
    SetPageNumStartRange(&psp, 1, 9999);
    doc().DateTimePageNo.bPN_PageNumFormat = 4;
    PlatScriptOnDialog(0, u"Page Number");
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(count_of(d, IDC_PN_FORMAT), 4);
        EXPECT_EQ(sel_of(d, IDC_PN_FORMAT), CB_ERR);
        EXPECT_TRUE(focus_on(d, IDC_PN_FORMAT));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PAGE_NUM_START), IDCANCEL);
}

TEST_F(StampFormatDlgs, PageNumberChapterChecksFollowTheSwitch)
{
    SetPageNumStartRange(&psp, 1, 9999);
    doc().DateTimePageNo.bPN_PageNumFormat = 2;
    doc().DateTimePageNo.nPN_StartNum = 4;
    // Off: the chapter is neither checked nor written.
    pUiDeviceModel->bDPE_PN_ChapterNum = 0;
    // Below the chapter range of 1 to 100, so an OK without a message shows that the chapter is
    // not looked at while its switch is off.
    doc().DateTimePageNo.nPN_ChapterNum = 0;
    PlatScriptOnDialog(0, u"Page Number");
    look([&](HWND d) {
        EXPECT_FALSE(visible(d, IDC_PN_CHAPTER));
        EXPECT_EQ(text_of(d, IDC_PN_CHAPTER_PAGES), u"");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PAGE_NUM_START), IDOK);
    EXPECT_EQ(+doc().DateTimePageNo.nPN_ChapterNum, 0);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);

    // On: typed character by character, "1" and "10" are chapters and "101" is none: it leaves the
    // chapter at 10, and OK names the chapter's range.
    pUiDeviceModel->bDPE_PN_ChapterNum = 1;
    // A valid chapter that differs from all those typed below, so the last check can tell a
    // restored value from a typed one.
    doc().DateTimePageNo.nPN_ChapterNum = 7;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Page Number");
    PlatScriptType(IDC_PN_CHAPTER, u"101");
    look([&](HWND) { EXPECT_EQ(+doc().DateTimePageNo.nPN_ChapterNum, 10); });
    PlatScriptClick(IDOK);
    look([&](HWND d) { EXPECT_TRUE(focus_on(d, IDC_PN_CHAPTER)); });
    // A valid chapter, so that the next OK gets past it to the start number, where 0 lies below
    // the minimum of 1. The chapter is checked first, which gives the order of the two messages.
    PlatScriptType(IDC_PN_CHAPTER, u"9");
    PlatScriptType(IDC_PN_START, u"0");
    PlatScriptClick(IDOK);
    look([&](HWND d) { EXPECT_TRUE(focus_on(d, IDC_PN_START)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PAGE_NUM_START), IDCANCEL);
    // Covers the whole test, since the boxes are not reset between its halves and the first half
    // showed none. It also guards the reads of both texts below.
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    EXPECT_EQ(box_text(0), u"Out of range. Chapter 1 to 100.");
    EXPECT_EQ(box_text(1), u"Out of range. Number 1 to 9999.");
    EXPECT_EQ(+doc().DateTimePageNo.nPN_ChapterNum, 7) << "Cancel puts back what the typing stored";
}

TEST_F(StampFormatDlgs, PageNumberChapterPreviewOnlyWhileTheChapterIsUsable)
{
    SetPageNumStartRange(&psp, 1, 9999);
    pUiDeviceModel->bDPE_PN_ChapterNum = 1;
    const std::u16string pages = u"1-3,7";
    // The extra unit copies the terminator, which ends the text whatever the field held before.
    std::memcpy(doc().szChapterPage, pages.c_str(), (pages.size() + 1) * sizeof(WCHAR));
    FeatureRow* row = nullptr;
    // Stops at the first row for the chapter edit or at the table's end, which is a row with an
    // empty feature name. The table may also be absent, in which case row stays null and the
    // assertion below ends the test.
    for (int i = 0; g_pFeatureTable && g_pFeatureTable[i].Feature[0] && !row; ++i)
        if (g_pFeatureTable[i].ControlId == IDC_PN_CHAPTER) row = &g_pFeatureTable[i];
    ASSERT_TRUE(row) << "the engine's row of the chapter edit";
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        // The flag by which a rule disables a control. The switch stays on in both passes, so the
        // preview's text and state depend on this flag alone.
        row->Disabled = disabled ? 1 : 0;
        PlatResetScript();
        PlatScriptOnDialog(0, u"Page Number");
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_PN_CHAPTER_PAGES), disabled ? u"" : pages);
            EXPECT_EQ(enabled(d, IDC_PN_CHAPTER_PAGES), !disabled);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_PAGE_NUM_START), IDCANCEL);
        // The table is shared and outlives the dialog, so a flag left set would carry over into
        // later tests.
        row->Disabled = 0;
    }
}

}  // namespace
