// The Custom Paper Setting dialog as an administrator drives it: the list and its buttons, the
// entries' fields, OK's record and forms (and a refused write), the device papers' refresh, the
// paper-profile form of the dialog and its picker.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_dialog_fixture.h"
#include "common/builtin_defaults.h"
#include "dproc/dialogs/paper/custom_paper_dlg.h"
#include "dproc/dialogs/paper/custom_paper_list.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "plat/commctrl.h"

namespace {

using namespace catalogue;
using dmode::CustomPaperData;
using dmode::CustomPaperEntry;

// Lengths are in thousandths of a millimetre: 210000 is 210 mm. The printable area starts 4 mm
// from the left and top and ends 5 mm before the other edges, so a width of 200000 gives
// nPrintRight 195000. Unit 0 is mm and 1 is inch. The name is copied without its terminator, which
// the zeroed record supplies, so it must be shorter than the field.
CustomPaperEntry Entry(const char16_t* name, LONG w, LONG l, SHORT id, SHORT unit = 0)
{
    CustomPaperEntry e{};
    std::memcpy(e.szName, name, std::char_traits<char16_t>::length(name) * 2);
    e.nWidth = w, e.nLength = l, e.nPrintLeft = 4000, e.nPrintTop = 4000, e.nPrintRight = w - 5000;
    e.nPrintBottom = l - 5000, e.nId = id, e.nUnit = unit;
    return e;
}

// Reads a control's text while the dialog is up, cut at 299 characters, and narrows it for
// comparing with plain literals.
std::string text_of(HWND dlg, int id)
{
    WCHAR buf[300] = {};
    GetDlgItemTextW(dlg, id, buf, 300);
    return narrow(buf);
}

// Puts a printer record, spooler forms and the global device list in place, then plays a script
// against the dialog. The papers come in two scales: the model's limits and the device papers in
// tenths of a millimetre, the record and the forms in thousandths.
class CustomPaperDlg : public CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        // A fatal failure in the base class returns only from its own SetUp, so it has to be asked
        // for here before the fixture's members are used.
        if (HasFatalFailure()) return;
        // Both are globals shared by the whole test program, so they are saved before they are
        // changed and put back in TearDown.
        savedDefault_ = BuiltInDefaultOEMDev;
        savedDev_ = g_DevCustomPaperList;
        std::memset(&g_DevCustomPaperList, 0, sizeof g_DevCustomPaperList);
        model_.bPaperFigureMFP = 0;
        // In tenths of a millimetre. The greatest width, 4325, is 432.5 mm, which the dialog shows
        // as 433 mm or 17.02 inch; the least, 1004, shows as 100 mm.
        model_.nUserPaperWidthMin = 1004, model_.nUserPaperWidthMax = 4325;
        model_.nUserPaperLengthMin = 1480, model_.nUserPaperLengthMax = 4570;
        // The same 4 mm and 5 mm margins that Entry() gives, in tenths.
        model_.UserPaperMargins[0] = model_.UserPaperMargins[1] = 40;
        model_.UserPaperMargins[2] = model_.UserPaperMargins[3] = 50;
        BuiltInDefaultOEMDev.sizInUserDefPaperMM.cx = 2100;
        BuiltInDefaultOEMDev.sizInUserDefPaperMM.cy = 2970;
        // These are the messages the expectations name: "M1/M240" is a box with message 1 as its
        // caption and message 240 as its text.
        load_messages({1, 2, 5, 6, 7, 8, 14, 15, 153, 154, 220, 240, 330, 449, 450, 472, 473, 474});
    }
    void TearDown() override
    {
        BuiltInDefaultOEMDev = savedDefault_;
        g_DevCustomPaperList = savedDev_;
        // Drops a write failure that was armed but not used up, which would otherwise hit a write
        // of the next test.
        PlatFailNextPrinterDataWrite(nullptr, 0);
        CatalogueDialogTest::TearDown();
    }
    // Writes the record the dialog will read, custom papers first and user entries straight after
    // them: with one custom paper the first user entry is at index 1. Together they must fit the
    // record's array. Call it before arming a write failure, or its own write takes the failure.
    void store(std::vector<CustomPaperEntry> custom, std::vector<CustomPaperEntry> user = {})
    {
        CustomPaperData rec{};
        rec.nCustom = SHORT(custom.size());
        rec.nUser = SHORT(user.size());
        size_t i = 0;
        for (const auto& e : custom) rec.entries[i++] = e;
        for (const auto& e : user) rec.entries[i++] = e;
        ASSERT_EQ(SetPrinterDataW(h_, u"CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&rec), sizeof rec), 0u);
    }
    // The result of the read is ignored: the record starts as zeros, so a value that isn't there
    // reads as one with no papers.
    CustomPaperData stored()
    {
        CustomPaperData rec{};
        DWORD type = 0, needed = 0;
        GetPrinterDataW(h_, u"CustomPaperData", &type, reinterpret_cast<LPBYTE>(&rec), sizeof rec, &needed);
        return rec;
    }
    // Names the forms that users added, in the spooler's order. Flags of 0 marks those; built-in
    // and printer forms have other values.
    std::vector<std::string> forms()
    {
        std::vector<BYTE> buf;
        std::vector<FORM_INFO_1W> all;
        // The names in the FORM_INFO_1W entries point into buf, so they are copied out while it is
        // alive.
        dmode::EnumPrinterForms(h_, &buf, &all);
        std::vector<std::string> out;
        for (const FORM_INFO_1W& f : all)
            if (f.Flags == 0) out.push_back(narrow(f.pName));
        return out;
    }
    void add_form(const char16_t* name, LONG w = 100000)
    {
        FORM_INFO_1W f{};
        f.pName = const_cast<LPWSTR>(name);
        // Forms measure in thousandths of a millimetre, so the default is a square of 100 mm,
        // printable to its edges.
        f.Size = {w, w};
        f.ImageableArea = {0, 0, w, w};
        ASSERT_TRUE(AddFormW(h_, 1, reinterpret_cast<LPBYTE>(&f)));
    }
    void device_list(std::vector<std::pair<const char*, LONG>> papers)
    {
        std::memset(&g_DevCustomPaperList, 0, sizeof g_DevCustomPaperList);
        for (const auto& [name, w] : papers) {
            dmode::DevCustomPaper& d = g_DevCustomPaperList.papers[g_DevCustomPaperList.dwCount];
            std::strcpy(d.szName, name);
            d.nWidth = w, d.nLength = 2970;
            // Identifiers run up from 521, the first after the nine custom ones (512 to 520). d
            // was bound to its slot before the count goes up here, so the first paper gets 521 in
            // slot 0 and the second 522 in slot 1.
            d.wId = WORD(521 + g_DevCustomPaperList.dwCount++);
        }
    }
    // The dialog is modal: this returns when it closes, with its closing button. The script must
    // be queued before the call, and the checks inside look() run during it.
    INT_PTR run(DLGPROC proc = CustomPaperDlgProc)
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(DLG_CUSTOM_PAPER), nullptr, proc, reinterpret_cast<LPARAM>(ctx()));
    }
    int list_count(HWND d) { return int(SendDlgItemMessageW(d, IDC_CP_LIST, LB_GETCOUNT, 0, 0)); }
    int list_sel(HWND d) { return int(SendDlgItemMessageW(d, IDC_CP_LIST, LB_GETCURSEL, 0, 0)); }
    // A list line is the name, a tab and the size in brackets, as in "A\t(200 x 300mm)". The index
    // must be that of an existing row, and the text must fit in 300 characters.
    std::string line(HWND d, int i)
    {
        WCHAR buf[300] = {};
        SendDlgItemMessageW(d, IDC_CP_LIST, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        return narrow(buf);
    }
    static bool on(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
    static bool shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }

    OEMDEV savedDefault_{};
    dmode::DevCustomPaperList savedDev_{};
};

// C1 to C9 with the identifiers 512 to 520, which fills the custom part of the record.
std::vector<CustomPaperEntry> Nine()
{
    std::vector<CustomPaperEntry> v;
    for (int i = 0; i < 9; ++i) {
        const char16_t name[] = {u'C', char16_t(u'1' + i), 0};
        v.push_back(Entry(name, 210000, 297000, SHORT(512 + i)));
    }
    return v;
}

TEST_F(CustomPaperDlg, AtNineCustomPapersAddStopsWhateverTheDevicePapers)
{
    // The pair 8 and 9 is tried with and without device papers. The last row lists 13 papers and
    // still allows Add, because only one of them is custom.
    struct Case { bool deviceModel; size_t custom; size_t devices; bool addOn; } const cases[] = {
        {false, 8, 0, true}, {false, 9, 0, false}, {true, 8, 3, true}, {true, 9, 3, false}, {true, 1, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.custom) + "+" + std::to_string(c.devices));
        model_.bSetCustomPaper_Device = c.deviceModel;
        std::vector<CustomPaperEntry> nine = Nine();
        nine.resize(c.custom);
        store(nine);
        std::vector<std::pair<const char*, LONG>> dev;
        // The papers share one name and differ only in width, since this test only counts them.
        for (size_t i = 0; i < c.devices; ++i) dev.push_back({"Dev", LONG(2000 + i)});
        device_list(dev);
        PlatResetScript();
        PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
        look([&](HWND d) {
            EXPECT_EQ(list_count(d), int(c.custom + (c.deviceModel ? c.devices : 0)));
            EXPECT_EQ(on(d, IDC_CP_ADD), c.addOn);
            // The stop sign is the opposite of Add: exactly one of the two states holds.
            EXPECT_EQ(shown(d, IDC_CP_STOP), !c.addOn);
            EXPECT_EQ(shown(d, IDC_CP_REFRESH), c.deviceModel);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
    }
}

// With no entry chosen the range texts are in the locale's unit, and the unit radios say so.
TEST_F(CustomPaperDlg, WithNothingChosenRadiosAndRangesGiveTheLocalesUnit)
{
    const struct {
        const char16_t* measure;   // 1: US
        const char* unit;
        bool inch;
    } cases[] = {{u"1", "inch", true}, {u"0", "mm", false}};
    // Its destructor resets the locale's measure even when the ASSERT in the loop leaves the test
    // early.
    struct Facts {
        ~Facts() { PlatResetSystemFacts(); }
    } facts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, c.measure));
        PlatResetScript();
        PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
        look([&](HWND d) {
            // No record is stored in this test, so the list is empty and its selection is -1.
            EXPECT_EQ(list_sel(d), -1);
            EXPECT_EQ(text_of(d, IDC_CP_WIDTH_RANGE).rfind(c.unit, 0), 0u) << text_of(d, IDC_CP_WIDTH_RANGE);
            EXPECT_EQ(IsDlgButtonChecked(d, IDC_CP_INCH) == BST_CHECKED, c.inch);
            EXPECT_EQ(IsDlgButtonChecked(d, IDC_CP_MM) == BST_CHECKED, !c.inch);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
    }
}

TEST_F(CustomPaperDlg, ANewEntryCopiesTheSelectedOneWithoutItsNameUntilOneIsTyped)
{
    model_.bSetCustomPaper_Device = 1;
    store({Entry(u"Mine", 200000, 300000, 512)});
    device_list({{"Banner", 3300}});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    // Row 0 is the stored "Mine"; the device's papers follow the custom ones.
    PlatScriptSelect(IDC_CP_LIST, 1);   // the device's paper
    look([&](HWND d) {
        EXPECT_FALSE(on(d, IDC_CP_DELETE));
        EXPECT_TRUE((GetWindowLongPtrW(GetDlgItem(d, IDC_CP_NAME), GWL_STYLE) & ES_READONLY) != 0);
    });
    PlatScriptClick(IDC_CP_ADD);
    // The new entry goes in at row 1, which moves Banner to row 2. Its line is only the tab and
    // the size, because the size was copied but the name was not. OK and Add both wait for a name.
    look([&](HWND d) {
        ASSERT_EQ(list_count(d), 3);
        EXPECT_EQ(list_sel(d), 1);   // after the custom entries, before the device's
        EXPECT_EQ(line(d, 1), "\t(330 x 297mm)");
        EXPECT_EQ(text_of(d, IDC_CP_NAME), "");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_NAME));
        EXPECT_FALSE(on(d, IDOK));
        EXPECT_FALSE(on(d, IDC_CP_ADD));
    });
    PlatScriptType(IDC_CP_NAME, u"Poster");
    look([&](HWND d) {
        // Typing is enough: the line and the OK button follow each change of the name, before the
        // field loses the focus.
        EXPECT_TRUE(on(d, IDOK));
        EXPECT_EQ(line(d, 1), "Poster\t(330 x 297mm)");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    const CustomPaperData rec = stored();
    // The two parts of the record are counted apart: Mine and Poster are custom, and Banner is
    // stored as a user entry.
    EXPECT_EQ(+rec.nCustom, 2);
    EXPECT_EQ(+rec.nUser, 1);
    const CustomPaperEntry added = rec.entries[1];
    // 513 is the first custom identifier after Mine's 512. The copied width went from the device's
    // 3300 tenths to 330000 thousandths, the same 330 mm.
    EXPECT_EQ(+added.nId, 513);
    EXPECT_EQ(+added.nWidth, 330000);
    // The device's paper is in the record but gets no form.
    EXPECT_EQ(forms(), (std::vector<std::string>{"Mine", "Poster"}));
}

TEST_F(CustomPaperDlg, NamesTakenOrBlankAreRefusedWithTheFocusOnTheName)
{
    add_form(u"Someone's form");
    store({Entry(u"Mine", 200000, 300000, 512), Entry(u"Yours", 200000, 300000, 513)});
    // This form carries the name of the first entry, so it counts as that entry's own and must not
    // stop it from keeping the name.
    add_form(u"Mine");
    // The typed names go to the first entry, selected at opening. "yours" meets the second entry
    // and "SOMEONE'S FORM" a form, both regardless of case. "MINE" differs only in case from the
    // entry's own name, so it passes.
    struct Case { const char16_t* name; bool ok; } const cases[] = {
        {u"yours", false}, {u"SOMEONE'S FORM", false}, {u"   ", false}, {u"MINE", true}, {u"Fresh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
        PlatScriptType(IDC_CP_NAME, c.name);
        PlatScriptClose(IDOK);
        // A refused OK leaves the dialog open, and only then does the script need a Cancel to end
        // it.
        if (!c.ok) {
            look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_NAME)); });
            PlatScriptClose(IDCANCEL);
        }
        const INT_PTR r = run();
        EXPECT_EQ(r, c.ok ? IDOK : IDCANCEL);
        if (!c.ok) {
            ASSERT_FALSE(boxes().empty());
            EXPECT_EQ(boxes()[0], "M1/M240");
        }
    }
    // The record isn't stored again between the cases, so the accepted names build on each other:
    // Mine became MINE and then Fresh, and the form of each earlier name is gone.
    EXPECT_EQ(forms(), (std::vector<std::string>{"Someone's form", "Fresh", "Yours"}));
}

TEST_F(CustomPaperDlg, DeletingMovesTheSelectionToTheNewLastOrTheFocusToAdd)
{
    store({Entry(u"A", 200000, 300000, 512), Entry(u"B", 200000, 300000, 513)});
    add_form(u"A");
    add_form(u"B");
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptSelect(IDC_CP_LIST, 1);
    PlatScriptClick(IDC_CP_DELETE);
    // The first answer is No, which must leave both rows; only the second try deletes.
    PlatScriptAnswerBox(IDNO);
    look([&](HWND d) { EXPECT_EQ(list_count(d), 2); });
    PlatScriptClick(IDC_CP_DELETE);
    PlatScriptAnswerBox(IDYES);
    // Row 1 was the last, so the selection falls back to the new last row, 0.
    look([&](HWND d) {
        EXPECT_EQ(list_count(d), 1);
        EXPECT_EQ(list_sel(d), 0);
        EXPECT_EQ(text_of(d, IDC_CP_NAME), "A");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_LIST));
    });
    PlatScriptClick(IDC_CP_DELETE);
    PlatScriptAnswerBox(IDYES);
    // With no row left to select, the fields are off and Add is the control that gets the focus.
    look([&](HWND d) {
        EXPECT_EQ(list_count(d), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_ADD));
        EXPECT_FALSE(on(d, IDC_CP_NAME));
        EXPECT_FALSE(on(d, IDC_CP_DELETE));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(+stored().nCustom, 0);
    // The forms go at OK, not when an entry is deleted from the list.
    EXPECT_TRUE(forms().empty());
    ASSERT_GE(boxes().size(), 1u);
    // The question's text is made of two messages joined, 6 and 330.
    EXPECT_EQ(boxes()[0], "M5/M6M330");
}

TEST_F(CustomPaperDlg, SizesStoreAsTypedKeepingTheRightMarginAndAnInchMaximumAtOnce)
{
    // Stored with inches as its unit: 300000 thousandths of a millimetre divided by 25400 is the
    // 11.81 shown in the line.
    store({Entry(u"A", 200000, 300000, 512, 1)});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    // The value is held to the maximum at once, so the line shows 17.02, while the edit keeps the
    // typed 99 so that typing isn't disturbed.
    PlatScriptType(IDC_CP_WIDTH, u"99");   // past 17.02 inch
    look([&](HWND d) {
        EXPECT_EQ(line(d, 0), "A\t(17.02 x 11.81inch)");
        EXPECT_EQ(text_of(d, IDC_CP_WIDTH), "99");
    });
    // Changing the unit rewrites the edit from the held value: 432.5 mm, shown as 433, and not 99
    // turned into millimetres.
    PlatScriptClick(IDC_CP_MM);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_CP_WIDTH), "433");
        EXPECT_EQ(text_of(d, IDC_CP_WIDTH_RANGE), "mm [100...433]");
    });
    PlatScriptType(IDC_CP_WIDTH, u"250");
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    const CustomPaperEntry e = stored().entries[0];
    EXPECT_EQ(+e.nWidth, 250000);
    // The right margin of 5 mm is kept through both changes of width, so the edge is at 250000 -
    // 5000 = 245000. The left edge doesn't depend on the width and stays at 4000.
    EXPECT_EQ(+e.nPrintRight, 245000);
    EXPECT_EQ(+e.nPrintLeft, 4000);
    EXPECT_EQ(+e.nUnit, 0);
}

TEST_F(CustomPaperDlg, ALengthOutsideTheLimitsIsRefusedAtOK)
{
    store({Entry(u"A", 200000, 300000, 512)});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    // 100 mm is under the least length of 1480 tenths, 148 mm. Unlike a width over the maximum, it
    // is left for OK to refuse.
    PlatScriptType(IDC_CP_LENGTH, u"100");
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_LENGTH)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "M1/M2\n\nM14");
    EXPECT_EQ(+stored().entries[0].nLength, 300000);   // Cancel wrote nothing
}

TEST_F(CustomPaperDlg, OKWritesTheRecordBeforeTheFormsAndARefusedWriteKeepsTheDialogOpen)
{
    store({Entry(u"A", 200000, 300000, 512)});
    add_form(u"A");
    const CustomPaperData before = stored();
    // Armed after store(), whose write to the same value would otherwise use up the failure. It
    // works once, so the second OK succeeds.
    PlatFailNextPrinterDataWrite(u"CustomPaperData", ERROR_ACCESS_DENIED);
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptType(IDC_CP_NAME, u"Renamed");
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_TRUE(IsWindowVisible(d)); });
    PlatScriptClose(IDOK);   // the second try goes through
    EXPECT_EQ(run(), IDOK);
    ASSERT_GE(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "M7/M473");
    // The form A was replaced by Renamed, not kept beside it.
    EXPECT_EQ(forms(), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(narrow(stored().entries[0].szName), "Renamed");

    // Refused with no second try: record and forms as they were.
    PlatResetScript();
    PlatResetMessageBoxes();
    // Puts the name A back in the record while the form is still called Renamed from the first
    // half. The two differ on purpose: the checks at the end would show it if the refused OK had
    // touched either.
    store({before.entries[0]});
    PlatFailNextPrinterDataWrite(u"CustomPaperData", ERROR_ACCESS_DENIED);
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptType(IDC_CP_NAME, u"Other");
    PlatScriptClose(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(narrow(stored().entries[0].szName), "A");
    EXPECT_EQ(forms(), std::vector<std::string>{"Renamed"});
}

// What a damaged record holds is never written back as it was read: entries no form could have are left
// out at opening, a unit is mm or inch, ids are unique, and OK checks every entry, not only the one shown.
TEST_F(CustomPaperDlg, ADamagedRecordOpensSoundAndOKChecksEveryEntry)
{
    // Huge and Negative have sizes no paper can have. A has 7 as its unit, which is neither mm nor
    // inch, and B repeats A's identifier 513.
    store({Entry(u"Huge", 0x7FFFFFFF, 300000, 512), Entry(u"A", 200000, 300000, 513, 7),
           Entry(u"Negative", 200000, -300000, 514), Entry(u"B", 200000, 300000, 513)});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    look([&](HWND d) {
        ASSERT_EQ(list_count(d), 2);
        EXPECT_EQ(line(d, 0), "A\t(200 x 300mm)");
        EXPECT_EQ(line(d, 1), "B\t(200 x 300mm)");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    const CustomPaperData rec = stored();
    ASSERT_EQ(+rec.nCustom, 2);
    // The unknown unit 7 became 0, mm. A keeps 513 as the first to use it, and B gets 512, which
    // is free because Huge was left out.
    EXPECT_EQ(+rec.entries[0].nUnit, 0);
    EXPECT_EQ(+rec.entries[0].nId, 513);
    EXPECT_EQ(+rec.entries[1].nId, 512);
    EXPECT_EQ(forms(), (std::vector<std::string>{"A", "B"}));

    // An entry left without a name, not the one shown, stops OK on itself.
    PlatResetScript();
    PlatResetMessageBoxes();
    // The first entry is selected at opening and has nothing wrong. The nameless one is the
    // second, so OK must go through the list and move the selection to it.
    store({Entry(u"A", 200000, 300000, 512), Entry(u"", 200000, 300000, 513)});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptClose(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(list_sel(d), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CP_NAME));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], "M1/M240");

    // The same paper stored twice (its id and name again) opens once, and OK stores it without a word.
    PlatResetScript();
    PlatResetMessageBoxes();
    // Unlike A and B above, which share only an identifier, these two agree in name as well and
    // count as one paper.
    store({Entry(u"A", 200000, 300000, 512), Entry(u"A", 200000, 300000, 512)});
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(+stored().nCustom, 1);
}

// A form the spooler refuses is told, and the papers stay as they were, record and forms alike.
TEST_F(CustomPaperDlg, AFormTheSpoolerRefusesIsToldAndNothingChanges)
{
    store({Entry(u"A", 200000, 300000, 512)});
    add_form(u"A");
    CustomPaperEntry bad = Entry(u"B", 200000, 300000, 513);
    // The printable area would end at 250 mm on a paper 200 mm wide.
    bad.nPrintRight = 250000;   // past the paper's edge: no form can have it
    store({Entry(u"A", 200000, 300000, 512), bad});
    // stored() zeroes the record before reading, so the later comparison of all bytes finds only
    // real differences.
    const CustomPaperData before = stored();
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptClose(IDOK);
    // The refused paper is the second, while the first was selected before OK, so the selection
    // shows which paper failed.
    look([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_EQ(list_sel(d), 1) << "the refused paper is shown";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], "M7/M474");
    const CustomPaperData after = stored();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(forms(), std::vector<std::string>{"A"});
}

TEST_F(CustomPaperDlg, RefreshFetchesTheDevicePapersWithTheirTraysAndReportsAFailure)
{
    model_.bSetCustomPaper_Device = 1;
    store({Entry(u"Mine", 200000, 300000, 512)});
    for (int i = 0; i < DEV_CUSTOM_ITEMS; ++i) {
        DevCustomPaperItem& it = d_->aPapers[i];
        // Fills the field to its last byte, so the code that reads it can't count on a terminator.
        // The first letter, from A on, makes the names distinct.
        std::memset(it.szName, 'N', sizeof it.szName);   // a name without a terminator
        it.szName[0] = char('A' + i);
        it.nWidth = 2000 + i, it.nLength = 3000, it.nOrderKey = i;
    }
    d_->bPapersOk = TRUE;
    TrayAnswer t = TrayLoad("Tray1", u"");
    // The tray holds the device's second paper, matched by the first 51 characters of its name.
    std::memcpy(t.szCustomPaper, d_->aPapers[1].szName, 51);
    tray_loads({t});
    // Without the MIB the box is 154, and with a device that isn't ready it is 153; both leave the
    // one stored paper. When both are right, the 20 device papers join it: 21 rows.
    struct Case { bool mib; BOOL ready; const char* box; int rows; } const cases[] = {
        {false, TRUE, "M7/M154", 1}, {true, FALSE, "M7/M153", 1}, {true, TRUE, nullptr, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        d_->bMib2Ok = c.mib;
        d_->bMib2Done = c.ready;
        PlatResetScript();
        PlatResetMessageBoxes();
        // Each case starts without device papers, so rows that appear can only come from its own
        // Refresh.
        std::memset(&g_DevCustomPaperList, 0, sizeof g_DevCustomPaperList);
        PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
        PlatScriptClick(IDC_CP_REFRESH);
        look([&](HWND d) { EXPECT_EQ(list_count(d), c.rows); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        if (c.box) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0], c.box);
        } else {
            EXPECT_TRUE(boxes().empty());
        }
        EXPECT_EQ(g_DevCustomPaperList.dwCount, 0u);   // Cancel put the list back
    }
    // OK keeps the fetched list with the tray that holds the second paper.
    PlatResetScript();
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptClick(IDC_CP_REFRESH);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    ASSERT_EQ(g_DevCustomPaperList.dwCount, 20u);
    // The name that had no terminator is cut to 51 characters and ended there.
    EXPECT_EQ(std::strlen(g_DevCustomPaperList.papers[0].szName), 51u);
    // The second paper's first tray word is set to 1, for the one tray that was loaded with it.
    EXPECT_EQ(g_DevCustomPaperList.papers[1].adwTrays[0], 1u);
    const CustomPaperData rec = stored();
    EXPECT_EQ(+rec.nCustom, 1);
    EXPECT_EQ(+rec.nUser, 20);
    dmode::DevCustomPaperList saved{};
    DWORD type = 0, needed = 0;
    // The device list is also saved under a printer value of its own, beside the record.
    EXPECT_EQ(GetPrinterDataW(h_, u"M-CustomPaperData", &type, reinterpret_cast<LPBYTE>(&saved), sizeof saved, &needed), 0u);
    EXPECT_EQ(saved.dwCount, 20u);
}

// The paper-profile form of the dialog.
class CustomPaperT2Dlg : public CustomPaperDlg {
protected:
    void SetUp() override
    {
        CustomPaperDlg::SetUp();
        if (HasFatalFailure()) return;
        // Set after the base SetUp, which prepares the model this changes.
        model_.nDeviceCustomPaperDlgOpen = 2;
        model_.bEntryPaperName = 1;
        model_.nEntryPaperType = 2;
        // The table ends with an empty row. The model is given only a pointer to its first row, so
        // the vector must not be resized afterwards.
        sizes_ = {Row("A4", 9, u"A4"), Row("UserPaper", 256, u"User size"), {}};
        model_.pOutPaperSize = &sizes_[0].head;
    }
    INT_PTR run_t2() { return run(CustomPaperT2DlgProc); }
    // Gives the first column of each picker row, with a star behind the selected ones: "6*" is a
    // selected profile 6. Call it from a look() step of the picker, as it reads the live list.
    std::vector<std::string> picker_rows_selected(HWND d)
    {
        std::vector<std::string> out;
        const HWND l = GetDlgItem(d, 3008);
        const int n = int(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR t[32] = {};
            LVITEMW it{};
            it.iSubItem = 0;
            it.pszText = t;
            it.cchTextMax = 32;
            SendMessageW(l, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
            const bool sel = (SendMessageW(l, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) != 0;
            out.push_back(narrow(t) + (sel ? "*" : ""));
        }
        return out;
    }
};

TEST_F(CustomPaperT2Dlg, ProfileEntriesAreListedOnlyWithDevicePapersAndCanBeDeletedNotEdited)
{
    store({Entry(u"Own", 200000, 300000, 512)}, {Entry(u"[3] Thick", 210000, 297000, 521)});
    add_form(u"Own");
    add_form(u"[3] Thick");
    // The round without device papers comes first and is cancelled, so it leaves the record for
    // the second round, which deletes the entry and stores.
    for (bool device : {false, true}) {
        SCOPED_TRACE(device);
        model_.bSetCustomPaper_Device = device;
        PlatResetScript();
        PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
        look([&](HWND d) {
            EXPECT_EQ(shown(d, IDC_CP_REFRESH), device);
            // The profile entry stays in the record in both rounds but is listed only in the
            // second.
            EXPECT_EQ(list_count(d), device ? 2 : 1);
        });
        if (device) {
            PlatScriptSelect(IDC_CP_LIST, 1);
            look([&](HWND d) {
                EXPECT_TRUE(on(d, IDC_CP_DELETE));
                // The fields are read-only while Delete is on: a profile can be removed here but
                // not changed.
                EXPECT_TRUE((GetWindowLongPtrW(GetDlgItem(d, IDC_CP_WIDTH), GWL_STYLE) & ES_READONLY) != 0);
                EXPECT_FALSE(on(d, IDC_CP_INCH));
            });
            PlatScriptClick(IDC_CP_DELETE);
            PlatScriptAnswerBox(IDYES);
            PlatScriptClose(IDOK);
            EXPECT_EQ(run_t2(), IDOK);
        } else {
            PlatScriptClose(IDCANCEL);
            EXPECT_EQ(run_t2(), IDCANCEL);
        }
    }
    // The deleted profile entry lost its form; the own paper kept its own.
    EXPECT_EQ(forms(), std::vector<std::string>{"Own"});
    EXPECT_EQ(+stored().nUser, 0);
}

TEST_F(CustomPaperT2Dlg, ThePickerPreselectsNewProfilesAndAsksBeforeItReplacesOrShadows)
{
    model_.bSetCustomPaper_Device = 1;
    // Compared with the device's answer below, Same has the same size, while Grown is 100 mm wide
    // here and 120 mm there. Listed names are the profile's number in brackets and its name.
    store({}, {Entry(u"[2] Same", 100000, 200000, 521), Entry(u"[4] Grown", 100000, 200000, 522)});
    // A form that no stored entry owns, with the name that profile 6 will get.
    add_form(u"[6] Form");
    device_profiles({ProfileRec(6, u"Form", "UserPaper", 150000, 250000),
                     ProfileRec(4, u"Grown", "UserPaper", 120000, 200000),
                     ProfileRec(2, u"Same", "UserPaper", 100000, 200000),
                     ProfileRec(5, u"Sized", "A4", 210000, 297000)});
    // The picker's steps run inside the Refresh click; the dialog's own go on after it.
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptClick(IDC_CP_REFRESH);
    look([&](HWND d) {
        // Three rows, not four: the profile sized A4 has a standard paper and isn't offered. Grown
        // was changed in its place, and Form was added at the end.
        ASSERT_EQ(list_count(d), 3);
        EXPECT_EQ(line(d, 0), "[2] Same\t(100 x 200mm)");
        EXPECT_EQ(line(d, 1), "[4] Grown\t(120 x 200mm)");
        EXPECT_EQ(line(d, 2), "[6] Form\t(150 x 250mm)");
    });
    PlatScriptSelect(IDC_CP_LIST, 2);
    PlatScriptClick(IDC_CP_DELETE);   // the new one goes before OK: no form for it
    PlatScriptAnswerBox(IDYES);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(3002, nullptr);
    look([&](HWND d) {
        // Profile 6 is new and 4 has another size, so both are preselected; 2 is as stored and is
        // not. The rows keep the device's order.
        EXPECT_EQ(picker_rows_selected(d), (std::vector<std::string>{"6*", "4*", "2"}));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 3146)));
    });
    PlatScriptClose(IDOK);
    // The answers are used in the order of the boxes: profile 6 comes first and asks about the
    // form, then 4 asks about replacing the stored size.
    PlatScriptAnswerBox(IDYES);   // 450: the form's name
    PlatScriptAnswerBox(IDYES);   // 449: the same name with another size
    EXPECT_EQ(run_t2(), IDOK);
    std::vector<std::string> b = boxes();
    // The third box is the question before the deletion.
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[0], "M8/M450");
    EXPECT_EQ(b[1], "M8/M449");
    // "[6] Form" was a form of someone else's before the picker and stays; the profile of that name,
    // deleted before OK, added none.
    EXPECT_EQ(forms(), (std::vector<std::string>{"[6] Form", "[2] Same", "[4] Grown"}));
}

TEST_F(CustomPaperT2Dlg, ThePickerRefusesProfilesPastTheRecordsRoomInOneBox)
{
    model_.bSetCustomPaper_Device = 1;
    // 9 custom papers and 19 profiles make 28 entries. The checks below allow 29, so of the two
    // new profiles the first fits and the second doesn't.
    std::vector<CustomPaperEntry> own = Nine();
    std::vector<CustomPaperEntry> prof;
    for (SHORT i = 0; i < 19; ++i) {
        const std::string d = std::to_string(i + 1);
        // Names run from "[1] P" to "[19] P", clear of the new profiles 40 and 41, so neither
        // replaces a stored entry.
        const std::u16string n = u"[" + std::u16string(d.begin(), d.end()) + u"] P";
        prof.push_back(Entry(n.c_str(), 100000, 200000, SHORT(521 + i)));
    }
    store(own, prof);
    device_profiles({ProfileRec(40, u"One", "UserPaper", 150000, 250000),
                     ProfileRec(41, u"Two", "UserPaper", 150000, 250000)});
    PlatScriptOnDialog(DLG_CUSTOM_PAPER, nullptr);
    PlatScriptClick(IDC_CP_REFRESH);
    look([&](HWND d) { EXPECT_EQ(list_count(d), 29); });
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(3002, nullptr);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run_t2(), IDOK);
    const std::vector<std::string> b = boxes();
    // Only the profile left out is told; neither new one raises a question about names.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], "M8/M472");
    const CustomPaperData rec = stored();
    EXPECT_EQ(+rec.nCustom, 9);
    EXPECT_EQ(+rec.nUser, 20);
    // The index is 9 + 19 = 28: the profile that was taken is the one the device named first, and
    // it follows the stored ones.
    EXPECT_EQ(narrow(CustomPaperEntry(rec.entries[28]).szName), "[40] One");
}

}  // namespace
