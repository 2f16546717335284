// The constraint check on headless pages: a dialog made from an in-memory template with bound
// controls, the sample model attached, boxes answered by script. Binding, questions and their
// answers, prescribed values in fields and combo boxes, fixed settings, hints and stop icons.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/ui_fixture.h"
#include "dproc/attached_ui_library.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/document_rules.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "common/devdmode.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "plat/win.h"

namespace {


enum : int { IDC_MEDIA = 1003, IDC_STAPLE = 1047, IDC_PUNCH = 1050, IDC_ICON = 1115 };

// Keeps the creation parameter, a PROPSHEETPAGEW pointer, in DWLP_USER. The constraint check
// receives just the window, so it reaches the sheet and its settings through this slot; a window
// without it has nothing to check.
INT_PTR page_proc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, lp);
    return FALSE;
}

// Turns the table's 0xFFFF for an unknown keyword into -1, so that callers can assert on a signed
// row.
LONG row_of(const char16_t* feature)
{
    const WORD r = FindFeatureRowByKeyword(feature);
    return r == 0xFFFF ? -1 : LONG(r);
}

// Gives -1 for an option the feature lacks. An option index and an option value are different
// numbers; settings store the value, hence the second step.
LONG value_of(LONG row, const char16_t* option)
{
    const LONG i = FindOptionIndex(option, row);
    return i == OPT_NONE ? -1 : OptionIndexToValue(row, i);
}

// A page of the sheet: its context, settings and dialog with a media and two finishing combos,
// the hint area and one stop icon.
class CheckPage : public AttachedUiLibrary {
protected:

    // The order matters: the sheet and its settings must exist before the dialog gets its context,
    // the combos need the row numbers, and the binding at the end needs all of them.
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_pFeatureTable);
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The settings are reached through this pointer, so it must be set after the memset and
        // before the first GetSheetDocDMode call. A null here means a sheet without settings.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = INVALID_HANDLE_VALUE;
        // The dialog itself is built from memory below, so this number serves just to tell the
        // check which page it is on. Derived fixtures change it through page_id.
        psp.pszTemplate = MAKEINTRESOURCEW(page_id());
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        // Each test works on its own copy, so writing through the bound fields leaves the built-in
        // defaults untouched.
        std::memcpy(GetSheetDocDMode(&psp), &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        std::memcpy(GetSheetDevOption(&psp), &BuiltInDefaultDevOption, sizeof(DevOption));
        // With this at 1, a changed control leads to a question before other settings are altered;
        // at 0 the changes are applied silently.
        GetSheetDevOption(&psp)->nDisplayConstMsg = 1;

        uitest::DlgBuilder b(WS_POPUP, u"Page", 300, 200);
        b.item(uitest::kComboBox, IDC_MEDIA, CBS_DROPDOWNLIST, u"", 10, 10, 100, 80)
            .item(uitest::kComboBox, IDC_STAPLE, CBS_DROPDOWNLIST, u"", 10, 30, 100, 80)
            .item(uitest::kComboBox, IDC_PUNCH, CBS_DROPDOWNLIST, u"", 10, 50, 100, 80)
            .item(uitest::kStatic, IDC_ICON, 0, u"", 120, 30, 10, 10)
            .item(uitest::kStatic, IDC_HINT_FRAME, 0, u"", 10, 150, 280, 40)
            .item(uitest::kStatic, IDC_HINT_TEXT, 0, u"", 12, 152, 276, 36);
        // The dialog keeps the address of psp, a fixture member, so the dialog has to be destroyed
        // before the fixture goes away.
        dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(dlg);
        media = row_of(u"MediaType");
        staple = row_of(u"Staple_op");
        punch = row_of(u"HolePunch_op");
        ASSERT_GE(media, 0);
        ASSERT_GE(staple, 0);
        ASSERT_GE(punch, 0);
        fill(IDC_MEDIA, media);
        fill(IDC_STAPLE, staple);
        fill(IDC_PUNCH, punch);
        PlatResetMessageBoxes();
        // Media changes count for the tray that the paper dialogs last worked on: the document's.
        paperdlg::g_PaperDlgState.nSavedTray = GetSheetDocDMode(&psp)->nDefaultSource;
        // The feature table is a global shared by all tests, so flags and pending values of an
        // earlier test are cleared here. An empty Feature name ends the table, and -1 means that
        // no value is pending.
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) {
            g_pFeatureTable[r].Disabled = 0;
            g_pFeatureTable[r].PendingValue = -1;
        }
        // TRUE asks for binding without any check: each row's Field is pointed into this sheet's
        // settings. set() and get() go through Field, so they cannot be used before this call.
        ASSERT_EQ(DoConstraints(TRUE, dlg, nullptr, 0, -1, nullptr), 0);
    }
    void TearDown() override
    {
        if (IsWindow(dlg)) DestroyWindow(dlg);
        PlatResetMessageBoxes();
        // The icon table is global and outlives the dialog. A tooltip handle left in it would name
        // a window that is gone by the next test.
        for (StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s) {
            s->hTip = nullptr;
            s->bShown = 0;
        }
        g_pFeatureTable[staple].IconId = 0;
    }
    virtual LONG page_id() const { return 100; }

    // The combo of a feature lists its options with the option rows as item data, as the pages do.
    void fill(int id, LONG row)
    {
        HWND h = GetDlgItem(dlg, id);
        for (LONG n = 0;; ++n) {
            const OptionItem* o = OptionAt(g_pFeatureTable[row].Options, n);
            if (!o || !o->key[0]) break;
            std::u16string k(o->key, o->key + std::strlen(o->key));
            const LRESULT i = SendMessageW(h, CB_ADDSTRING, 0, LPARAM(k.c_str()));
            // The item data is a pointer into the feature table, not a copy, so the option's value
            // and mark are read live. The index comes from CB_ADDSTRING instead of n.
            SendMessageW(h, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(o));
        }
    }
    // Writes the setting and leaves the combo box alone, so a test can tell whether the check
    // itself updated the control. A failed assertion here returns from set() but does not stop the
    // calling test.
    void set(LONG row, const char16_t* option)
    {
        const LONG v = value_of(row, option);
        ASSERT_NE(v, -1);
        WriteBoundValue(row, g_pFeatureTable[row].Field, v);
    }
    LONG get(LONG row) const { return ReadBoundValue(g_pFeatureTable[row].Field, row); }
    // Reads the value behind the visible selection, to be compared with get(), which reads the
    // setting. Gives -1 when nothing is selected.
    LONG selected_value(int id) const
    {
        HWND h = GetDlgItem(dlg, id);
        const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
        return i < 0 ? -1 : reinterpret_cast<const OptionItem*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0))->value;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The zeroed
    // buffers make a missing box come back as an empty string.
    std::u16string box_text(DWORD i, std::u16string* caption = nullptr) const
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[300] = {}, text[1100] = {};
        EXPECT_TRUE(PlatGetMessageBox(i, &rec, cap, 300, text, 1100));
        if (caption) *caption = cap;
        return text;
    }

    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    HWND dlg = nullptr;
    LONG media = -1, staple = -1, punch = -1;
};

TEST_F(CheckPage, BindOnlyBindsEveryRowToThePageAndReturnsZero)
{
    const BYTE* d = reinterpret_cast<const BYTE*>(GetSheetDocDMode(&psp));
    for (LONG row : {media, staple, punch}) {
        SCOPED_TRACE(row);
        // A bound field must lie inside this page's OEMDEV, from its first byte up to but not
        // including its end.
        EXPECT_GE(g_pFeatureTable[row].Field, d);
        EXPECT_LT(g_pFeatureTable[row].Field, d + sizeof(OEMDEV));
    }
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);

    // A window without a context, and a context whose sheet has no settings, have nothing to check.
    HWND bare = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(DoConstraints(FALSE, bare, nullptr, IDC_MEDIA, -1, nullptr), 0);
    DestroyWindow(bare);
    // The dialog still has its context here, but the sheet behind it no longer leads to any
    // settings. The call must notice this and return 0 before touching a field.
    sheet->pWorkState = nullptr;
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), 0);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

// A transparency conflicts with both stapling and punching. The two questions are gathered into
// one box under a common header, so a single No covers both, and both settings keep their values.
TEST_F(CheckPage, NoKeepsTheFieldAndAsksOnceWithTheHeaderFirst)
{
    set(staple, u"StapleDoubleTop");
    set(punch, u"Punch2Holes");
    set(media, u"Transparency");
    const LONG before = get(staple), punchBefore = get(punch);
    // Guards the setup: if stapling were already off, there would be nothing to change and no box
    // to examine.
    ASSERT_NE(before, value_of(staple, u"StapleOff"));
    // The answer has to be queued beforehand, because the box opens and closes inside the call
    // that follows.
    PlatScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_REFUSED_NO);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    std::u16string caption;
    EXPECT_EQ(box_text(0, &caption),
              u"The following settings will be changed: \nStapling is not available with the selected paper. \n"
              u"Switch stapling off?\r\nPunching is not available with the selected paper. \nSwitch punching off?");
    EXPECT_EQ(caption, u"Change settings");
    EXPECT_EQ(get(staple), before);
    EXPECT_EQ(get(punch), punchBefore);
    // The refused value must not stay pending, or a later check could still act on it.
    EXPECT_EQ(g_pFeatureTable[staple].PendingValue, -1);
}

// After Yes the prescribed value has to arrive in two places, the setting and the combo selection,
// since set() changed the setting alone.
TEST_F(CheckPage, YesWritesThePrescribedValueAndSelectsIt)
{
    set(staple, u"StapleDoubleTop");
    set(media, u"Transparency");
    PlatScriptMessageBoxAnswer(IDYES);
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(get(staple), value_of(staple, u"StapleOff"));
    EXPECT_EQ(selected_value(IDC_STAPLE), value_of(staple, u"StapleOff"));
    // The change stands now: the same check asks nothing more.
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    // The count runs on since SetUp, so staying at 1 means the second check opened no further box.
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
}

TEST_F(CheckPage, ASelectedDeviceOptionWritesValuesWithoutTouchingControls)
{
    set(staple, u"StapleDoubleTop");
    set(media, u"Transparency");
    // Picks some entry so that there is a definite selection to compare afterwards; the check must
    // change the setting while this selection stays.
    SendDlgItemMessageW(dlg, IDC_STAPLE, CB_SETCURSEL, 2, 0);
    const LONG shown = selected_value(IDC_STAPLE);
    // With an entry of the Configure page's list picked, the page's own controls stand for
    // nothing: the rules act on the settings alone.
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, 0, nullptr), CHECK_STANDS);
    EXPECT_EQ(get(staple), value_of(staple, u"StapleOff"));
    EXPECT_EQ(selected_value(IDC_STAPLE), shown);
    EXPECT_EQ(g_nSelectedDevOption, 0);
    // The selected option is a global. This binding call shows that -5 is stored as -1 and also
    // leaves no option selected for whatever runs next.
    DoConstraints(TRUE, dlg, nullptr, 0, -5, nullptr);
    EXPECT_EQ(g_nSelectedDevOption, -1) << "values below -1 count as none";
}

// Control id 0 stands for the check made when a page opens. The same settings do lead to a
// question when IDC_MEDIA is passed as the changed control.
TEST_F(CheckPage, TheInitialCheckNeverAsks)
{
    set(staple, u"StapleDoubleTop");
    set(media, u"Transparency");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(CheckPage, AFixedSettingKeepsItsControlDisabled)
{
    // The fixed settings start with a DWORD, here 1, followed by the feature keyword. The nine
    // characters are copied without a terminator; the zeroed sheet supplies it. memcpy is used for
    // the number since the area is plain bytes.
    BYTE* fix = GetSheetWorkArea(&psp)->abFixSetting;
    const DWORD one = 1;
    std::memcpy(fix, &one, 4);
    std::memcpy(fix + 4, "Staple_op", 9);
    set(media, u"Plain");
    // Plain media puts no restriction on stapling, so the disabled control is due to the fixed
    // setting. Punching and media are not named there and stay enabled.
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_STAPLE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_PUNCH)));
    EXPECT_EQ(GetFeatureDisableFlag(110, IDC_STAPLE, g_pFeatureTable), 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MEDIA)));
}

// The same rule is checked in both directions: it disables the control while the media is a
// transparency and must release it once the media is plain again.
TEST_F(CheckPage, ARestrictedFeatureIsDisabledUntilTheRuleStopsHolding)
{
    set(media, u"Transparency");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_STAPLE)));
    set(media, u"Plain");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_STAPLE)));
    // A page control gives the same answer through the table.
    EXPECT_TRUE(EnableFeatureCtrl(dlg, 110, 0, IDC_STAPLE, g_pFeatureTable, TRUE));
    // The last argument is the state the page wants. With no restriction in force the wish is
    // followed, and the return value tells whether the control ended up enabled.
    EXPECT_FALSE(EnableFeatureCtrl(dlg, 110, 0, IDC_STAPLE, g_pFeatureTable, FALSE));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_STAPLE)));
}

TEST_F(CheckPage, StopIconsMoveHideAndCarryTooltips)
{
    // Ties the icon to the stapling row, so that a restriction on stapling shows it. TearDown
    // removes the link because the table is shared.
    g_pFeatureTable[staple].IconId = IDC_ICON;
    // The icon's place has to be recorded before the first check. Hiding an icon shrinks it to
    // nothing, and the stored rectangle is what it is later put back to.
    StoreStopIconRectExp(dlg);
    const StopIconRow* row = FindStopIconRow(g_StopIconTable, IDC_ICON);
    ASSERT_TRUE(row);
    // A copy, while row points into the live table: the later comparisons need the original place,
    // and bShown and hTip need the current state.
    const RECT stored = row->rc;
    ASSERT_GT(stored.right - stored.left, 0);
    HWND tip = CreateToolWnd(dlg);
    ASSERT_TRUE(tip);
    ASSERT_TRUE(row->hTip);
    set(media, u"Transparency");
    PlatScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    RECT rc;
    HWND icon = GetDlgItem(dlg, IDC_ICON);
    ASSERT_TRUE(GetCtrlClientRect(dlg, IDC_ICON, &rc));
    // A shown icon is more than visible: it is back at its recorded place, enabled and not
    // reported as off, and its tooltip has at least one tool.
    EXPECT_EQ(row->bShown, 1);
    EXPECT_EQ(rc.left, stored.left);
    EXPECT_EQ(rc.bottom, stored.bottom);
    EXPECT_TRUE(IsWindowEnabled(icon));
    EXPECT_FALSE(IsStopIconOff(dlg, IDC_ICON));
    EXPECT_GE(SendMessageW(row->hTip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(row->hTip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
    // The times are in milliseconds: the tip appears at once and stays for 30 seconds, long enough
    // to read a restriction.
    EXPECT_EQ(SendMessageW(row->hTip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
    EXPECT_EQ(SendMessageW(row->hTip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);

    set(media, u"Plain");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    ASSERT_TRUE(GetCtrlClientRect(dlg, IDC_ICON, &rc));
    // Hidden means a rectangle of zero width and height plus a disabled window, which is also the
    // state IsStopIconOff reports.
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    EXPECT_FALSE(IsWindowEnabled(icon));
    EXPECT_TRUE(IsStopIconOff(dlg, IDC_ICON));
    DestroyWindow(tip);
}

// No answer is scripted, as the rule's value equals the current one. A conflict alone is not
// enough for a question; there must be a value to change.
TEST_F(CheckPage, AValueAlreadyPrescribedAsksNothing)
{
    set(staple, u"StapleOff");
    set(media, u"Transparency");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    EXPECT_EQ(g_pFeatureTable[staple].PendingValue, -1);
}

// Same conflict and same changed control as in the Yes case, and the same resulting value, but
// without a box.
TEST_F(CheckPage, WithMessagesOffTheValueIsAppliedWithoutAsking)
{
    GetSheetDevOption(&psp)->nDisplayConstMsg = 0;
    set(staple, u"StapleDoubleTop");
    set(media, u"Transparency");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    EXPECT_EQ(get(staple), value_of(staple, u"StapleOff"));
}

// Picking a device option filters the restrictions, not the prescribed values: with the same
// option index, stapling is still switched off in the settings, yet its Disabled flag stays 0. The
// second call, with no option picked, sets the flag from unchanged settings.
TEST_F(CheckPage, WithADeviceOptionPickedOnlyItsOwnRulesRestrict)
{
    set(media, u"Transparency");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, 0, nullptr), CHECK_STANDS);
    EXPECT_EQ(g_pFeatureTable[staple].Disabled, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_STAPLE)));
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(g_pFeatureTable[staple].Disabled, 1);
}

TEST_F(CheckPage, AStopRuleWhoseControlIsNotOnThePageLeavesItsFlag)
{
    // With the control present, plain media would clear the flag. Without it the rule is passed
    // over, so the 1 set by hand below has to survive.
    DestroyWindow(GetDlgItem(dlg, IDC_STAPLE));
    set(media, u"Plain");
    g_pFeatureTable[staple].Disabled = 1;
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(g_pFeatureTable[staple].Disabled, 1);
}

// An option rule marks a single entry of a feature and leaves the feature itself usable. A5 marks
// double stapling, A4 clears the mark, and a further initial check must not bring it back.
TEST_F(CheckPage, OptionRulesMarkTheirOptionsUntilTheyStopHolding)
{
    const LONG paper = row_of(u"PaperSize");
    ASSERT_GE(paper, 0);
    OptionItem* doubleTop = OptionAt(g_pFeatureTable[staple].Options, FindOptionIndex(u"StapleDoubleTop", staple));
    ASSERT_TRUE(doubleTop);
    set(paper, u"A5");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(doubleTop->mark, 1u);
    EXPECT_TRUE(IsOptionMarked(doubleTop));
    set(paper, u"A4");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 1000, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(doubleTop->mark, 0u);
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    EXPECT_EQ(doubleTop->mark, 0u);
}

TEST_F(CheckPage, CustomSizeMarksGoToTheOptionsOfThatClass)
{
    const LONG paper = row_of(u"PaperSize");
    ASSERT_GE(paper, 0);
    OEMDEV* d = GetSheetDocDMode(&psp);
    d->sizInUserDefPaperMM.cx = 2100;   // A4 as a custom size: the ordinary custom class
    d->sizInUserDefPaperMM.cy = 2970;
    // SetUserPaperClassMarks is called directly here, without DoConstraints, so the test supplies
    // the check state itself: the document with the custom size and the catalog used to classify
    // it.
    CheckState st;
    st.pDoc = d;
    st.pCatalog = &dmode::ProcessPaperCatalog();
    // The previous pointer is put back at the end, because st is a local and the global must not
    // outlive it.
    CheckState* const outer = g_pCheckState;
    g_pCheckState = &st;
    ASSERT_EQ(UserPaperClassOf(paper, 256), 1);
    // "UserPaper" names the class as a keyword, so the option is found by its paper code.
    OptionItem *user = nullptr, *a4 = OptionAt(g_pFeatureTable[paper].Options, FindOptionIndex(u"A4", paper));
    for (LONG n = 0; OptionAt(g_pFeatureTable[paper].Options, n) && !user; ++n)
        if (OptionAt(g_pFeatureTable[paper].Options, n)->value == 256) user = OptionAt(g_pFeatureTable[paper].Options, n);
    ASSERT_TRUE(user && a4);
    user->mark = a4->mark = 0;
    // The custom size is of class 1, the ordinary one, so marking the large class must leave it
    // alone. The next call names the matching class and does set the mark.
    SetUserPaperClassMarks(dlg, paper, OPT_USER_LARGE_PAPER, 1);
    EXPECT_EQ(user->mark, 0u);
    SetUserPaperClassMarks(dlg, paper, OPT_USER_PAPER, 1);
    EXPECT_EQ(user->mark, 1u);
    EXPECT_EQ(a4->mark, 0u) << "a model paper has no custom class";
    SetUserPaperClassMarks(dlg, staple, OPT_USER_PAPER, 1);   // only the paper-size rows take marks
    SetUserPaperClassMarks(dlg, paper, OPT_USER_PAPER, 0);
    EXPECT_EQ(user->mark, 0u);
    g_pCheckState = outer;
}

// Hints of type-1024 rules go to the pages of their first condition's feature, after the fixed hint.
class HintPage : public CheckPage {
protected:
    // The hint table is keyed by dialog id, so the page has to present itself as one that has a
    // row there.
    LONG page_id() const override { return 3154; }
};

// A message table is one memory block of fixed-length entries, so entry n starts at n *
// MSG_ENTRY_CCH characters. The terminator is copied too; a text has to fit into MSG_ENTRY_CCH
// with it, or it would run into the next entry.
void put_entry(MsgTableId t, int n, const std::u16string& s)
{
    auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[t]));
    ASSERT_TRUE(p);
    std::memcpy(p + n * MSG_ENTRY_CCH, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[t]);
}

// The check and the display are separate steps: DoConstraints marks the matching hint row active,
// and UpdateHintArea then composes the text from the fixed hint and the active rows. A changed
// setting therefore shows after both calls.
TEST_F(HintPage, ConflictHintsFollowTheFixedHint)
{
    put_entry(MSGTBL_HINT, 60, u"Fixed hint of the page.");
    set(media, u"Thick1");
    set(staple, u"StapleDoubleTop");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, 0, -1, nullptr), CHECK_STANDS);
    const HintTableRow* h = nullptr;
    // The table ends at a row with dialog id 0.
    for (const HintTableRow* r = g_HintTable; r->nDialogId; ++r)
        if (r->nDialogId == 3154) h = r;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->bActive, 1);
    UpdateHintArea(dlg, &psp, 3154, FALSE);
    WCHAR text[400] = {};
    GetDlgItemTextW(dlg, IDC_HINT_TEXT, text, 400);
    EXPECT_EQ(std::u16string(text), u"Fixed hint of the page.\r\nStapling needs plain or recycled paper.");

    // Without a conflict the fixed hint stands alone; without either the area collapses.
    set(media, u"Plain");
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_MEDIA, -1, nullptr), CHECK_STANDS);
    UpdateHintArea(dlg, &psp, 3154, FALSE);
    GetDlgItemTextW(dlg, IDC_HINT_TEXT, text, 400);
    EXPECT_EQ(std::u16string(text), u"Fixed hint of the page.");

    // A page the My Tab context names is shown in the My Tab host: its own hint area is left alone.
    MyTabContext mytab = {};
    mytab.hChild = dlg;
    sheet->work.pMyTabContext = &mytab;
    put_entry(MSGTBL_HINT, 60, u"Another hint.");
    // The table now holds a new text, so the old one still on display shows that the update was
    // skipped. The call below passes the same arguments and does update, because hChild no longer
    // names this dialog.
    UpdateHintArea(dlg, &psp, 3154, TRUE);
    GetDlgItemTextW(dlg, IDC_HINT_TEXT, text, 400);
    EXPECT_EQ(std::u16string(text), u"Fixed hint of the page.");
    mytab.hChild = nullptr;
    UpdateHintArea(dlg, &psp, 3154, TRUE);
    GetDlgItemTextW(dlg, IDC_HINT_TEXT, text, 400);
    EXPECT_EQ(std::u16string(text), u"Another hint.");
    // mytab is a local, so the sheet must not keep its address.
    sheet->work.pMyTabContext = nullptr;

    // With the media plain there is no conflict hint either, so an empty fixed hint leaves nothing
    // to show and the text control shrinks to zero width.
    put_entry(MSGTBL_HINT, 60, u"");
    UpdateHintArea(dlg, &psp, 3154, FALSE);
    RECT rc;
    ASSERT_TRUE(GetCtrlClientRect(dlg, IDC_HINT_TEXT, &rc));
    EXPECT_EQ(rc.right - rc.left, 0);
}

}  // namespace
