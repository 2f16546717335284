// The Per Page Setting dialog's small dialogs driven as a user would on their templates (list name,
// punch, staple, index paper, caption detail), and the tab drawing and corner picture they share.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_dialog_fixture.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/stores/presets/preset_store.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace {

using catalogue::Row;

// Takes a null pointer as an empty text and keeps the low byte of each unit. Unlike in a mere
// trace, results are compared here, so expected texts must be plain ASCII.
std::string narrow(const WCHAR* p)
{
    std::string s;
    for (; p && *p; ++p) s += char(*p);
    return s;
}

// Reads at most 299 characters and the terminator, which is ample for the labels and numbers
// compared here.
std::string text_of(HWND d, int id)
{
    WCHAR t[300] = {};
    GetDlgItemTextW(d, id, t, 300);
    return narrow(t);
}

// Clears the whole field before writing at most 16 characters, so a short name set after a longer
// one leaves no tail.
void set_name(InterSheetList* l, const char16_t* name)
{
    std::memset(l->InterSheetListName, 0, sizeof l->InterSheetListName);
    for (int i = 0; name[i] && i < 16; ++i) l->InterSheetListName[i] = name[i];
}

// Makes a list the way the dialogs expect to find it, in two zeroed global blocks. The caller owns
// both; the fixture gives them back through FreeInterSheetList.
InterSheetList* NewList(const char16_t* name, int rows)
{
    auto* l = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    // At least one row is allocated, so an empty list still has a valid pointer; its count of 0 is
    // what says that it has no rows.
    l->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, std::max(rows, 1) * sizeof(ISPageListData)));
    l->ISPageListNum = DWORD(rows);
    for (int i = 0; i < rows; ++i) {
        l->pRows[i] = BlankPerPageEntry();
        // Gives the pages 1, 2 and so on as a single character, which works up to nine rows; the
        // fixture asks for two.
        l->pRows[i].szPageNumber[0] = char16_t(u'1' + i);
        // Row numbers start at 1 while the array starts at 0. The current row is looked up by this
        // number, not by its place.
        l->pRows[i].nIndex = i + 1;
        l->pRows[i].fgUseTabPaper = 1;
    }
    set_name(l, name);
    // Both tab types start from the current default, so ResetDefaultTabPaper has to run before a
    // list is built.
    TabPaper p = g_DefaultTabPaper;
    WriteTabPaper(*l, 1, p);
    WriteTabPaper(*l, 2, p);
    return l;
}

// The zeroed record supplies the terminators of the key and the name. cb carries the record's
// size, since a tab paper row is larger than the plain option rows that are walked through the
// same pointer type.
TabPaperEntry TabRow(const char* key, LONG value, const char16_t* name, LONG w, LONG h)
{
    TabPaperEntry t{};
    t.cb = sizeof t;
    std::strcpy(t.key, key);
    t.value = value;
    for (int i = 0; name[i]; ++i) t.name[i] = name[i];
    t.params[0] = w, t.params[1] = h, t.params[2] = 1860;
    return t;
}

class PerPageSub : public catalogue::CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        // A failed ASSERT in the base class leaves just the base's SetUp; without this test the
        // code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        load_messages({1, 2, 3, 4, 60, 61, 62, 63, 64, 130, 170});
        ResetDefaultTabPaper();
        PlatResetScript();
        PlatResetMessageBoxes();
        // The empty row at the end closes the table.
        tabRows_ = {TabRow("A4Tab", 9, u"A4 Tab", 2230, 2970), TabRow("LetterTab", 1, u"Letter Tab", 2230, 2794), {}};
        // The model keeps a bare pointer into the vector, so a test that assigns new rows must set
        // the pointer again.
        model_.pTabPaperPaperSize = reinterpret_cast<OptionItem*>(tabRows_.data());
        model_.nPerPageListCaptionSizeMin = 6, model_.nPerPageListCaptionSizeMax = 72;
        const char16_t* names[INTERSHEET_LISTS] = {u"Chapters", u"Other", u"L3", u"L4", u"L5", u"L6", u"L7", u"L8", u"L9", u"L10"};
        // Just the first list gets rows; the other nine serve as neighbours for the duplicate-name
        // check and as lists without a current row.
        for (int i = 0; i < INTERSHEET_LISTS; ++i) lists_[i] = NewList(names[i], i == 0 ? 2 : 0);
        publish(0, 1);
        doc().CoverMFP.nPerPageList = 1;
    }
    void TearDown() override
    {
        // The lists go before the base class takes the rest down, and the published pointers are
        // cleared right after, so that the work area does not keep pointing to freed memory.
        for (InterSheetList*& l : lists_) FreeInterSheetList(l), l = nullptr;
        for (int i = 0; i < INTERSHEET_LISTS; ++i) work().apPerPagePublished[i] = nullptr;
        CatalogueDialogTest::TearDown();
    }
    // The list is counted from 0 and the entry from 1: publish(0, 1) makes the first row of the
    // first list current. The pointers are set again too, so the work area matches lists_ after
    // each call.
    void publish(LONG list, LONG entry)
    {
        work().nPerPagePublishedList = list;
        work().nPerPagePublishedEntry = entry;
        for (int i = 0; i < INTERSHEET_LISTS; ++i) work().apPerPagePublished[i] = lists_[i];
    }
    // Runs the dialog modally, so the script must be queued before the call and has to end with a
    // step that closes the dialog.
    INT_PTR run(int tmpl, DLGPROC proc)
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(tmpl), nullptr, proc, reinterpret_cast<LPARAM>(ctx()));
    }
    // Gives an empty text when there is no such box, so it can be used in a failure message
    // whether or not a box came up.
    std::string box(size_t i) { return boxes().size() > i ? boxes()[i] : std::string(); }
    ISPageListData& row(int i) { return lists_[0]->pRows[i]; }
    TabPaper paper(LONG type) { return ReadTabPaper(*lists_[0], type); }
    void set_paper(LONG type, LONG code, LONG tabs, LONG gap)
    {
        // Reads the stored paper first and changes three fields, so the rest of the record stays
        // as it was.
        TabPaper p = paper(type);
        p.nPaperSize = code, p.nNumberOfTab = tabs, p.nGap = gap;
        WriteTabPaper(*lists_[0], type, p);
    }
    // The combo's item of a value chosen as a user's click would.
    static void choose(HWND d, int combo, LONG value)
    {
        HWND cb = GetDlgItem(d, combo);
        const int n = int(SendMessageW(cb, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The items carry their table row as item data; comparing its value makes the choice
            // independent of the order and the wording of the list.
            const auto* o = reinterpret_cast<const OptionItem*>(SendMessageW(cb, CB_GETITEMDATA, WPARAM(i), 0));
            if (o && o->value == value) {
                SendMessageW(cb, CB_SETCURSEL, WPARAM(i), 0);
                // CB_SETCURSEL does not notify the parent, so the message that a user's choice
                // would cause is sent by hand.
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(combo, CBN_SELENDOK), LPARAM(cb));
                return;
            }
        }
        // Records the failure without leaving the script, so the steps after it can still close
        // the dialog.
        ADD_FAILURE() << "no item " << value << " in " << combo;
    }
    static LONG selected_value(HWND d, int combo)
    {
        const LRESULT i = SendDlgItemMessageW(d, combo, CB_GETCURSEL, 0, 0);
        // A combo without a selection answers with a negative index. Tests start their variables
        // at -2, which keeps "nothing selected" apart from "never looked".
        if (i < 0) return -1;
        return reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, combo, CB_GETITEMDATA, WPARAM(i), 0))->value;
    }
    // Owned by the fixture because the model and the open dialogs refer to these rows by pointer
    // for the length of a test.
    std::vector<TabPaperEntry> tabRows_;
    InterSheetList* lists_[INTERSHEET_LISTS] = {};
};

// The tab choices as they were, put back when the test that rebuilds them ends.
struct TabPositionTableKeeper {
    OptionItem* t = FindStaticOptionTable("PerPageTabPosition");
    std::vector<BYTE> saved;
    TabPositionTableKeeper()
    {
        // Copies one row more than the table's stated room: with a room of 16 that is 17 rows of
        // cb bytes each.
        if (t) saved.assign(reinterpret_cast<BYTE*>(t), reinterpret_cast<BYTE*>(t) + (StaticOptionTableRoom("PerPageTabPosition") + 1) * t->cb);
    }
    ~TabPositionTableKeeper()
    {
        // Being in the destructor, this also runs when an ASSERT leaves the test early; the table
        // is shared by the whole process, so later tests would otherwise see the rebuilt one.
        if (t) std::memcpy(t, saved.data(), saved.size());
    }
};

// Looks up each control the procedures refer to in the dialog really created from its template. A
// wrong number would otherwise stay unnoticed, since GetDlgItem just returns null.
TEST_F(PerPageSub, EveryNamedControlIsInItsTemplate)
{
    struct Case {
        int tmpl;
        DLGPROC proc;
        std::vector<int> ids;
    } const cases[] = {
        {138, PerPageListNameDlgProc, {1623, 1626, 1032, 1, 2, 9}},
        {139, PerPagePunchDlgProc, {1628, 1050, 1015, 1016, 1032, 1, 2, 9}},
        {153, PerPageStapleDlgProc, {1838, 1047, 1015, 1016, 1032, 1, 2, 9}},
        {140, TabPaperSettingDlgProc, {1631, 1635, 1637, 1000, 1638, 1002, 1639, 1642, 1645, 1646, 1647, 1648, 1650,
                                       1651, 1652, 1653, 1654, 1659, 1655, 1657, 1656, 1658, 1660, 1633, 1032, 1, 2, 9}},
        {209, TabPaperSettingDlgProc, {2498, 2499, 3144, 1635, 1637, 1000, 1638, 1002, 1639, 1645, 1646, 1650, 1651,
                                       1654, 1659, 1656, 1658, 1633, 1032, 1, 2, 9}},
        {141, TabTextDetailDlgProc, {1661, 1662, 1663, 1664, 1666, 1665, 1641, 1004, 1667, 1668, 1669, 1670, 1671,
                                     3294, 3295, 1644, 1672, 1673, 1032, 1, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        // The two tab paper templates share one procedure, and the model's setting has to fit the
        // template that is opened: 2 for 209 and 1 for 140.
        model_.nPPS_TabPaperSetting = c.tmpl == 209 ? 2 : 1;
        // Collected while the dialog is open and judged after it has closed, so one missing
        // control does not hide the others.
        std::vector<int> missing;
        PlatResetScript();
        PlatScriptOnDialog(WORD(c.tmpl), nullptr);
        look([&](HWND d) {
            for (int id : c.ids)
                if (!GetDlgItem(d, id)) missing.push_back(id);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(c.tmpl, c.proc), IDCANCEL);
        EXPECT_TRUE(missing.empty()) << "first missing " << (missing.empty() ? 0 : missing[0]);
    }
}

// The closed paper combo shows each tab paper's whole name beside its drop button (the sample model's
// names, the longest a model gives so far).
TEST_F(PerPageSub, EveryTabPaperNameFitsTheClosedPaperCombo)
{
    // Puts longer names in place of the fixture's rows; the pointer in the model is set again on
    // the next line because the vector's storage may have moved.
    tabRows_ = {TabRow("A4Tab", 9, u"A4 tab paper", 2230, 2970), TabRow("8half11Tab", 1, u"Letter tab paper", 2230, 2794), {}};
    model_.pTabPaperPaperSize = reinterpret_cast<OptionItem*>(tabRows_.data());
    for (int tmpl : {140, 209}) {
        SCOPED_TRACE(tmpl);
        model_.nPPS_TabPaperSetting = tmpl == 209 ? 2 : 1;
        std::vector<std::pair<std::string, LONG>> over;   // name, pixels missing
        int names = 0;
        PlatResetScript();
        PlatScriptOnDialog(WORD(tmpl), nullptr);
        look([&](HWND d) {
            HWND combo = GetDlgItem(d, 1000);
            RECT rc{};
            GetClientRect(combo, &rc);
            // The width left for text: the client area less the drop button, which is as wide as a
            // scroll bar, and 6 pixels for the borders and margins.
            const LONG room = rc.right - GetSystemMetrics(SM_CXVSCROLL) - 6;
            HDC dc = GetDC(combo);
            // A DC from GetDC starts with the system font, not the dialog's, so measuring without
            // this would give other widths. The old font is put back before the DC is released.
            HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(d, WM_GETFONT, 0, 0)));
            const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                const auto* t = reinterpret_cast<const TabPaperEntry*>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
                int len = 0;
                while (len < 47 && t->name[len]) ++len;
                SIZE sz{};
                GetTextExtentPoint32W(dc, t->name, len, &sz);
                // Counts what was measured, so that an empty combo cannot pass as one in which
                // each name fits.
                ++names;
                if (sz.cx > room) over.emplace_back(narrow(t->name), sz.cx - room);
            }
            SelectObject(dc, old);
            ReleaseDC(combo, dc);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(tmpl, TabPaperSettingDlgProc), IDCANCEL);
        EXPECT_GT(names, 0);
        // The message is built just when the check fails, and then the vector has a first element
        // to read.
        EXPECT_TRUE(over.empty()) << over[0].first << " is " << over[0].second << " pixels too wide";
    }
}

// ---- list name

TEST_F(PerPageSub, ListNameOkAcceptsItsOwnAndOtherCaseRefusesEmptyAndDuplicates)
{
    // A duplicate is found by exact comparison: the second list is called Other, so typing Other
    // is refused while other is accepted. A list may also keep its own name.
    struct Case {
        const char16_t* typed;
        INT_PTR result;
        const char* box;      // expected in the message box's text, null for none
        const char* name;     // the list's name afterwards
    } const cases[] = {
        {u"Chapters", IDOK, nullptr, "Chapters"},
        {u"other", IDOK, nullptr, "other"},
        {u"", IDCANCEL, "M130", "Chapters"},
        {u"Other", IDCANCEL, "M170", "Chapters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        // An accepted case renames the list, so each round starts from the same name.
        set_name(lists_[0], u"Chapters");
        PlatResetScript();
        PlatResetMessageBoxes();
        bool focusOnName = false;
        PlatScriptOnDialog(138, nullptr);
        PlatScriptType(1626, c.typed);
        PlatScriptClick(IDOK);
        // A refused OK leaves the dialog open, so the script needs two more steps to look and to
        // cancel. After an accepted one the dialog is gone and such steps would be left over.
        if (c.result == IDCANCEL) {
            look([&](HWND d) { focusOnName = GetFocus() == GetDlgItem(d, 1626); });
            PlatScriptClose(IDCANCEL);
        }
        EXPECT_EQ(run(138, PerPageListNameDlgProc), c.result);
        EXPECT_EQ(narrow(lists_[0]->InterSheetListName), c.name);
        if (c.box) {
            // Messages are recognised by their number, here M130 for the empty name and M170 for
            // the duplicate.
            EXPECT_NE(box(0).find(c.box), std::string::npos) << box(0);
            EXPECT_TRUE(focusOnName);
        } else {
            EXPECT_TRUE(boxes().empty()) << box(0);
        }
    }
}

// ---- punch and staple

class PerPageFinish : public PerPageSub {
protected:
    void SetUp() override
    {
        PerPageSub::SetUp();
        if (HasFatalFailure()) return;
        const OEMDEV* def = GetSheetDefaultDMode(ctx());
        ASSERT_TRUE(def);
        // Neither list offers the default's value.
        const LONG p = def->nPunchNum, s = def->nStapleMode;
        // The values are kept within a byte because the block stores them as bytes: a default of
        // 255 gives 0 and 1, still two values other than the default.
        punches_ = {Row("PunchA", (p + 1) & 0xFF, u"A"), Row("PunchB", (p + 2) & 0xFF, u"B"), {}};
        staples_ = {Row("StapleA", (s + 1) & 0xFF, u"A"), Row("StapleB", (s + 2) & 0xFF, u"B"), {}};
        model_.pHolePunch = &punches_[0].head;
        model_.pStaple = &staples_[0].head;
        // The document starts on the second item of each list, so that falling back to the first
        // one shows as a change.
        doc().nPunchNum = BYTE(punches_[1].head.value);
        doc().nStapleMode = BYTE(staples_[1].head.value);
    }
    std::vector<PlainOptionItem> punches_, staples_;
};

// Presses Default where the default value is missing from the list. Punch falls back to the first
// item and stores that; staple shows no selection and stores the default value itself.
TEST_F(PerPageFinish, DefaultNotOfferedPunchTakesTheFirstStapleSelectsNothing)
{
    // A copy, so that the comparison at the end does not depend on what the dialogs do to the
    // sheet's blocks.
    const OEMDEV def = *GetSheetDefaultDMode(ctx());
    LONG punchSel = -2, stapleSel = -2;
    PlatScriptOnDialog(139, nullptr);
    PlatScriptClick(1032);
    look([&](HWND d) { punchSel = selected_value(d, 1050); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(139, PerPagePunchDlgProc), IDOK);
    EXPECT_EQ(punchSel, punches_[0].head.value);
    // The unary plus makes an int of the byte, so a failure prints a number and not a character.
    // The same is done with the other narrow fields.
    EXPECT_EQ(+doc().nPunchNum, punches_[0].head.value);

    PlatResetScript();
    PlatScriptOnDialog(153, nullptr);
    PlatScriptClick(1032);
    look([&](HWND d) { stapleSel = selected_value(d, 1047); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(153, PerPageStapleDlgProc), IDOK);
    EXPECT_EQ(stapleSel, -1);
    EXPECT_EQ(+doc().nStapleMode, +def.nStapleMode);
}

// Cancel must go back to the state at opening, not one step back, which is why the punch is
// changed three times. The value 77 marks the sheet's own backup: overwriting that would break
// Cancel in the dialog above.
TEST_F(PerPageFinish, CancelRestoresTheBlockAsOpenedAndLeavesTheSheetBackupAlone)
{
    GetSheetDocDModeBackup(ctx())->nCopies = 77;   // what the Per Page Setting dialog's Cancel needs
    const BYTE punch = doc().nPunchNum, staple = doc().nStapleMode;
    PlatScriptOnDialog(139, nullptr);
    look([&](HWND d) { choose(d, 1050, punches_[0].head.value); });
    look([&](HWND d) { choose(d, 1050, punches_[1].head.value); });
    look([&](HWND d) { choose(d, 1050, punches_[0].head.value); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(139, PerPagePunchDlgProc), IDCANCEL);
    EXPECT_EQ(+doc().nPunchNum, punch);
    PlatResetScript();
    PlatScriptOnDialog(153, nullptr);
    look([&](HWND d) { choose(d, 1047, staples_[0].head.value); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(153, PerPageStapleDlgProc), IDCANCEL);
    EXPECT_EQ(+doc().nStapleMode, staple);
    EXPECT_EQ(+GetSheetDocDModeBackup(ctx())->nCopies, 77);
}

// The two dialogs differ on purpose in the expected result: with a preset active, a new staple
// mode resets the preset state and a new punch setting leaves it at 1.
TEST_F(PerPageFinish, AStapleChangeClearsThePresetAPunchChangeDoesNot)
{
    EasySetPreset preset{};
    EasySetList list{};
    list.pCurrent = &preset;
    work().pEasySetList = &list;
    doc().byEasySetState = 1;
    PlatScriptOnDialog(139, nullptr);
    look([&](HWND d) { choose(d, 1050, punches_[0].head.value); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(139, PerPagePunchDlgProc), IDOK);
    EXPECT_EQ(+doc().byEasySetState, 1);
    PlatResetScript();
    PlatScriptOnDialog(153, nullptr);
    look([&](HWND d) { choose(d, 1047, staples_[0].head.value); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(153, PerPageStapleDlgProc), IDOK);
    EXPECT_EQ(+doc().byEasySetState, EASYSET_STATE_NONE);
    // The list and the preset are locals of this test, so the work area must let go of them before
    // they end.
    work().pEasySetList = nullptr;
}

// ---- index paper

TEST(TabGapMax, ByPaperCodeAndTabCount)
{
    // Three codes that count as letter and two that do not, each with 1 to 15 tabs, the whole
    // range of tab counts.
    for (LONG code : {1L, 499L, 501L, 9L, 8L}) {
        const bool letter = code == 1 || code == 499 || code == 501;
        for (LONG tabs = 1; tabs <= 15; ++tabs) {
            // Up to nine tabs the limit is 20. From ten on it falls by one with each tab, starting
            // at 19 for letter and 20 for the others: twelve tabs give 17 and 18.
            const LONG want = tabs < 10 ? 20 : (letter ? 19 : 20) - (tabs - 10);
            EXPECT_EQ(GetTabGapMax(code, tabs), want) << code << "/" << tabs;
        }
    }
}

// The preview has five places. Up to five tabs each gets its own label; with more, the first two
// and the last two are shown and the fifth place stays empty, so seven tabs read 1, 2, 6 and 7.
TEST(TabPaperPreview, LabelsByTabCount)
{
    struct Case {
        LONG tabs;
        std::vector<std::string> labels;
    } const cases[] = {
        {1, {"1/1", "", "", "", ""}},
        {5, {"1/5", "2/5", "3/5", "4/5", "5/5"}},
        {7, {"1/7", "2/7", "6/7", "7/7", ""}},
        {15, {"1/15", "2/15", "14/15", "15/15", ""}},
    };
    for (const Case& c : cases) {
        TabPaperPreview p;
        BuildTabPaperPreviewLabels(&p, c.tabs);
        std::vector<std::string> got;
        for (auto& s : p.aszTab) got.push_back(narrow(s));
        EXPECT_EQ(got, c.labels) << c.tabs;
    }
}

// Follows one gap through changes of the tab count. Letter paper with nine tabs allows 20;
// choosing ten lowers the limit to 19 and the shown value with it. A single tab has no gap, so the
// edit is disabled and OK stores 0.
TEST_F(PerPageSub, OneTabStoresGapZeroAndTenTabsOnLetterLowerTheMaximum)
{
    model_.nPPS_TabPaperSetting = 1;
    set_paper(1, 1, 9, 20);
    std::string rangeAt9, rangeAt10, gapAt10;
    BOOL gapOnAt1 = TRUE, gapOnAt3 = FALSE;
    PlatScriptOnDialog(140, nullptr);
    look([&](HWND d) { rangeAt9 = text_of(d, 1655); });
    // Each choice and each reading is a script step of its own, so a reading sees the dialog after
    // the choice before it has been dealt with.
    look([&](HWND d) { choose(d, 1002, 10); });
    look([&](HWND d) {
        rangeAt10 = text_of(d, 1655);
        gapAt10 = text_of(d, 1654);
    });
    look([&](HWND d) { choose(d, 1002, 1); });
    look([&](HWND d) { gapOnAt1 = IsWindowEnabled(GetDlgItem(d, 1654)); });
    // Goes through three tabs to show that the edit becomes usable again, then back to one for the
    // value that OK stores.
    look([&](HWND d) { choose(d, 1002, 3); });
    look([&](HWND d) { gapOnAt3 = IsWindowEnabled(GetDlgItem(d, 1654)); });
    look([&](HWND d) { choose(d, 1002, 1); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(140, TabPaperSettingDlgProc), IDOK);
    EXPECT_EQ(rangeAt9, "mm [0...20]");
    EXPECT_EQ(rangeAt10, "mm [0...19]");
    EXPECT_EQ(gapAt10, "19");
    EXPECT_FALSE(gapOnAt1);
    EXPECT_TRUE(gapOnAt3);
    EXPECT_EQ(paper(1).nNumberOfTab, 1);
    EXPECT_EQ(paper(1).nGap, 0);
}

TEST_F(PerPageSub, GapAboveTheMaximumIsNotStoredAndOkNamesIt)
{
    model_.nPPS_TabPaperSetting = 1;
    // Twelve tabs on paper 9 allow 20 - (12 - 10) = 18, so the 19 typed below is too large by one.
    set_paper(1, 9, 12, 5);
    PlatScriptOnDialog(140, nullptr);
    PlatScriptType(1654, u"19");
    PlatScriptClick(IDOK);
    // Needed because the refused OK leaves the dialog open.
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(140, TabPaperSettingDlgProc), IDCANCEL);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(box(0).find("M62"), std::string::npos) << box(0);
    EXPECT_EQ(paper(1).nGap, 5);
}

// With the template for two tab types, one press of Default must reach both stored papers, also
// the type that is not on view. The different counts 3 and 4 show that Cancel gives each type its
// own values back.
TEST_F(PerPageSub, DefaultOverwritesBothTabTypesAndCancelPutsThemBack)
{
    model_.nPPS_TabPaperSetting = 2;
    set_paper(1, 1, 3, 2);
    set_paper(2, 1, 4, 3);
    TabPaper one{}, two{};
    PlatScriptOnDialog(209, nullptr);
    PlatScriptClick(1032);
    // Read while the dialog is still open: Default writes to the list at once and does not wait
    // for OK.
    look([&](HWND) { one = paper(1), two = paper(2); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(209, TabPaperSettingDlgProc), IDCANCEL);
    EXPECT_EQ(std::memcmp(&one, &g_DefaultTabPaper, sizeof one), 0);
    EXPECT_EQ(std::memcmp(&two, &g_DefaultTabPaper, sizeof two), 0);
    EXPECT_EQ(paper(1).nNumberOfTab, 3);
    EXPECT_EQ(paper(2).nNumberOfTab, 4);
}

// ---- caption detail

TEST_F(PerPageSub, DirectionsByCountryAndAStoredVerticalSelectsNone)
{
    // Orientation 2 is stored in each case. For country 1 the list has two items without it, so
    // nothing is selected; the other two countries offer a third item, and it is found.
    struct Case {
        LONG country;
        int items;
        LONG selected;
    } const cases[] = {{1, 2, -1}, {17, 3, 2}, {2052, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        model_.nCountry = c.country;
        // Written anew in each round, so that no case depends on what the dialog before it left in
        // the row.
        TabText t = ReadTabText(row(0));
        t.nOrient = 2;
        WriteTabText(row(0), t);
        int items = 0;
        LONG sel = -2;
        PlatResetScript();
        PlatScriptOnDialog(141, nullptr);
        look([&](HWND d) {
            items = int(SendDlgItemMessageW(d, 1664, CB_GETCOUNT, 0, 0));
            sel = selected_value(d, 1664);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(141, TabTextDetailDlgProc), IDCANCEL);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(sel, c.selected);
    }
}

// Sets each attribute to something other than its default and presses Default: the text and the
// tab position belong to the row and stay, while the direction, style, size and colour are reset.
TEST_F(PerPageSub, DefaultKeepsTextAndTabPosition)
{
    TabText t = ReadTabText(row(0));
    // Twelve bytes are the five letters and the terminator at two bytes each.
    std::memcpy(t.szText, u"Intro", 12);
    t.nTabPos = 3, t.nOrient = 1, t.nStyle = 3, t.dwSize = 30, t.TextColor = 0xFF;
    WriteTabText(row(0), t);
    PlatScriptOnDialog(141, nullptr);
    PlatScriptClick(1032);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(141, TabTextDetailDlgProc), IDOK);
    const TabText after = ReadTabText(row(0));
    EXPECT_EQ(narrow(after.szText), "Intro");
    EXPECT_EQ(+after.nTabPos, 3);
    EXPECT_EQ(+after.nOrient, 0);
    EXPECT_EQ(+after.nStyle, 0);
    EXPECT_EQ(+after.dwSize, 12);
    EXPECT_EQ(+after.TextColor, 0u);
}

TEST_F(PerPageSub, SizesAtTheRangeEndsPassBeyondThemOkRefuses)
{
    // The fixture sets the model's range to 6 to 72; the sizes tried are both ends and the first
    // value beyond each. A refused size must leave the stored 12 alone.
    struct Case {
        const char16_t* typed;
        INT_PTR result;
        LONG stored;
    } const cases[] = {{u"6", IDOK, 6}, {u"72", IDOK, 72}, {u"5", IDCANCEL, 12}, {u"73", IDCANCEL, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        TabText t = ReadTabText(row(0));
        t.dwSize = 12;
        WriteTabText(row(0), t);
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(141, nullptr);
        PlatScriptType(1672, c.typed);
        PlatScriptClick(IDOK);
        if (c.result == IDCANCEL) PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(141, TabTextDetailDlgProc), c.result);
        EXPECT_EQ(+ReadTabText(row(0)).dwSize, c.stored);
        if (c.result == IDCANCEL) {
            EXPECT_NE(box(0).find("M64"), std::string::npos) << box(0);
        }
    }
}

// The fifth tab is the last one, so position 9 has no place on this paper. It is set to 0 as the
// dialog opens, and Cancel does not bring the 9 back: the correction is not among the changes that
// Cancel undoes.
TEST_F(PerPageSub, ATabPositionPastTheCountBecomesZeroEvenWhenCancelled)
{
    set_paper(1, 9, 5, 10);
    TabText t = ReadTabText(row(0));
    t.nTabPos = 9;
    WriteTabText(row(0), t);
    PlatScriptOnDialog(141, nullptr);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(141, TabTextDetailDlgProc), IDCANCEL);
    EXPECT_EQ(+ReadTabText(row(0)).nTabPos, 0);
}

// A list without rows gives null, which the callers must expect; a list with rows always gives
// one, falling back to the first when the published number is not found.
TEST_F(PerPageSub, CurrentRowOfAListWithoutRowsIsNone)
{
    publish(1, 1);   // list 2 has no rows
    EXPECT_EQ(GetCurrentPerPageRow(ctx()), nullptr);
    // The caption dialog opens and closes on it without touching anything.
    PlatScriptOnDialog(141, nullptr);
    PlatScriptClick(1032);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(141, TabTextDetailDlgProc), IDCANCEL);
    publish(0, 2);
    EXPECT_EQ(GetCurrentPerPageRow(ctx()), &row(1));
    publish(0, 9);
    EXPECT_EQ(GetCurrentPerPageRow(ctx()), &row(0)) << "no row of that number: the first";
}

// The caption's tab choices follow the tab count of the row's own tab type, held to 1..15, and a
// shorter table ends where a longer one stood before.
TEST_F(PerPageSub, TabPositionRowsFollowTheRowsTabTypeAndCount)
{
    // The counts 0 and -4 are raised to one tab and 99 is lowered to 15. Going from seven rows to
    // three shows that the old rows behind the new end are no longer reached.
    struct Case {
        LONG type, tabs;
        std::vector<std::string> names;
    } const cases[] = {
        {1, 7, {"1/7", "2/7", "3/7", "4/7", "5/7", "6/7", "7/7"}},
        {1, 3, {"1/3", "2/3", "3/3"}},
        {2, 2, {"1/2", "2/2"}},
        {1, 0, {"1/1"}},
        {1, -4, {"1/1"}},
        {1, 99, {"1/15", "2/15", "3/15", "4/15", "5/15", "6/15", "7/15", "8/15", "9/15", "10/15", "11/15", "12/15",
                 "13/15", "14/15", "15/15"}},
    };
    const TabPositionTableKeeper keep;
    OptionItem* t = keep.t;
    ASSERT_NE(t, nullptr);
    // One row for the follow-on choice and 15 for the largest tab count.
    ASSERT_EQ(StaticOptionTableRoom("PerPageTabPosition"), 16u);
    const std::string first = t->key;
    set_paper(1, 9, 5, 10);
    set_paper(2, 9, 5, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        row(0).fgUseTabPaper = BYTE(c.type);
        // The other tab type keeps five tabs meanwhile, so a table built from the wrong type would
        // have five rows.
        set_paper(c.type, 9, c.tabs, 0);
        BuildTabPositionTable(nullptr, ctx());
        std::vector<std::string> names;
        // Starts at the second row; the first is the follow-on row, which the rebuild must leave
        // as it is.
        const OptionItem* o = NextOptionItem(t);
        for (; o && o->key[0]; o = NextOptionItem(o)) {
            EXPECT_STREQ(o->key, "DATASET");
            // The value is the tab's number counted from 1, so it is one more than the names
            // gathered so far.
            EXPECT_EQ(o->value, LONG(names.size() + 1));
            names.push_back(narrow(o->name));
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(t->key, first) << "the follow-on row stays";
        EXPECT_EQ(t->value, 0);
        // Back to five tabs, so that the next case, which may use the other type, finds the
        // neutral count again.
        set_paper(c.type, 9, 5, 10);
    }
    row(0).fgUseTabPaper = 1;
    // No current row: the table is left as it is.
    publish(1, 1);
    BuildTabPositionTable(nullptr, ctx());
    // The rows of the last case are still there: the call returned without emptying the table.
    EXPECT_STREQ(NextOptionItem(t)->key, "DATASET");
}

// The caption dialog rebuilds the tab choices when it opens; Cancel puts back what a choice changed
// and OK keeps it, and either end gives back the caption's copy the work area pointed to.
TEST_F(PerPageSub, CaptionCancelRestoresOkKeepsAndBothFreeTheBackup)
{
    const TabPositionTableKeeper keep;
    // Four tabs on the row's paper, hence four position rows once the dialog has rebuilt the
    // table.
    set_paper(1, 9, 4, 10);
    for (INT_PTR end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        TabText t = ReadTabText(row(0));
        t.nStyle = 0;
        WriteTabText(row(0), t);
        bool backedUp = false;
        int tabRows = 0;
        PlatResetScript();
        PlatScriptOnDialog(141, nullptr);
        look([&](HWND d) {
            // The backup exists just while the dialog is open, so its presence is noted here and
            // its absence checked after the end.
            backedUp = work().pTabTextBackup != nullptr;
            for (const OptionItem* o = NextOptionItem(FindStaticOptionTable("PerPageTabPosition")); o && o->key[0];
                 o = NextOptionItem(o))
                ++tabRows;
            choose(d, 1671, 3);
        });
        PlatScriptClose(int(end));
        EXPECT_EQ(run(141, TabTextDetailDlgProc), end);
        EXPECT_TRUE(backedUp);
        EXPECT_EQ(tabRows, 4);
        // Style 3 is chosen in both rounds, but it lasts after OK alone; after Cancel the 0 set at
        // the start of the round is back.
        EXPECT_EQ(+ReadTabText(row(0)).nStyle, end == IDOK ? 3 : 0);
        EXPECT_EQ(+work().pTabTextBackup, nullptr);
    }
}

// Help with left Ctrl, Shift and Alt held and the printer's "ClipTest" set checks the texts of each
// dialog between its banners instead of opening help; without Alt help opens.
TEST_F(PerPageSub, HelpChecksTheTextFitWhileTheTestKeysAreHeld)
{
    struct Case {
        int tmpl;
        DLGPROC proc;
        const char* banner;
    } const cases[] = {
        {138, PerPageListNameDlgProc, "Per Page List Name Dialog"},
        {139, PerPagePunchDlgProc, "Hole-Punch Settings Dialog"},
        {153, PerPageStapleDlgProc, "Staple Settings Dialog"},
        {140, TabPaperSettingDlgProc, "Tab Paper Settings Dialog"},
        {141, TabTextDetailDlgProc, "Tab Text Details Dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        const HelpClick plain = click_help_with_clip_keys(WORD(c.tmpl), false, [&] { return run(c.tmpl, c.proc); });
        EXPECT_TRUE(plain.bHelpOpened);
        EXPECT_EQ(plain.out, "");
        const HelpClick check = click_help_with_clip_keys(WORD(c.tmpl), true, [&] { return run(c.tmpl, c.proc); });
        EXPECT_FALSE(check.bHelpOpened);
        // Searching backwards from position 0 can match at the very start alone, so this asks that
        // the output begin with the banner and that nothing be written before it.
        EXPECT_EQ(check.out.rfind(std::string("********** ") + c.banner + " Start", 0), 0u) << check.out;
        EXPECT_NE(check.out.find(std::string("********** ") + c.banner + " Finish"), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("\"Cancel\""), std::string::npos) << check.out;
    }
}

// ---- the tab drawing

struct Recorder {
    // The DC has to be declared before the bitmap: members are initialised in that order and the
    // bitmap is made from the DC.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 400, 600);
    Recorder()
    {
        SelectObject(dc, bmp);
        // From here on each call on this DC is noted as a line of text, which lets tests compare
        // what was drawn without looking at pixels.
        PlatRecordDcCalls(dc, TRUE);
    }
    ~Recorder()
    {
        PlatRecordDcCalls(dc, FALSE);
        // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    std::string calls()
    {
        std::string s(1 << 16, '\0');
        const DWORD n = PlatGetDcCalls(dc, s.data(), DWORD(s.size()));
        // Cuts the buffer to the text written; the limit keeps the size within the buffer if a
        // longer length is reported.
        s.resize(std::min<size_t>(n, s.size() - 1));
        return s;
    }
};

// Gives one list of numbers for each recorded call of that name, in the order drawn.
std::vector<std::vector<long>> numbers_of(const std::string& calls, const std::string& name)
{
    std::vector<std::vector<long>> out;
    size_t p = 0;
    while ((p = calls.find(name + " ", p)) != std::string::npos) {
        // The name must stand at the start of a line: a search for Polygon would otherwise also
        // find the second half of PolyPolygon.
        if (p && calls[p - 1] != '\n') {
            ++p;
            continue;
        }
        // Every number of the line up to its text: point lists read "N: x,y x,y ...".
        std::vector<long> v;
        const char* c = calls.c_str() + p + name.size() + 1;
        // Stops at the quote, so that digits in a drawn text are not taken for coordinates.
        while (*c && *c != '\n' && *c != '"') {
            if ((*c >= '0' && *c <= '9') || *c == '-') {
                char* e = nullptr;
                v.push_back(std::strtol(c, &e, 10));
                c = e;
            } else {
                ++c;
            }
        }
        out.push_back(v);
        p += name.size();
    }
    return out;
}

// Builds a caption with its text, direction and position and a fixed font. The twelve bytes copied
// are Arial and its terminator; the zeroed record ends the text.
TabText Caption(const char16_t* text, LONG orient, LONG posH, LONG posV)
{
    TabText t{};
    for (int i = 0; text[i]; ++i) t.szText[i] = text[i];
    t.nOrient = orient, t.nPositionH = posH, t.nPositionV = posV;
    std::memcpy(t.szFontName, u"Arial", 12);
    t.dwSize = 12;
    return t;
}

// Draws three lines in both directions and checks that the block they form has the same middle as
// the tab's body. The check works on the recorded coordinates, not on the picture.
TEST(TabDrawing, ThreeCentredLinesLieSymmetricAboutTheTabsCentreLine)
{
    TabPaper p = {9, {2230, 2970}, 1860, 5, 34, 34, 10, 0, 0};
    const RECT rc = {0, 0, 200, 400};
    for (LONG orient : {0L, 1L}) {
        SCOPED_TRACE(orient);
        Recorder r;
        DrawTabWithText(r.dc, nullptr, Caption(u"one\r\ntwo\r\nsix", orient, 1, 1), p, &rc, {2230, 2970});
        const std::string calls = r.calls();
        const auto texts = numbers_of(calls, "ExtTextOutW");
        const auto polys = numbers_of(calls, "PolyPolygon");
        ASSERT_EQ(texts.size(), 3u) << calls;
        ASSERT_FALSE(polys.empty()) << calls;
        // The tab's body runs from the sheet strip's edge (point 4's x) to the tab's edge (point 5's x);
        // the record is the count, then x, y of each point.
        const std::vector<long>& pts = polys[0];
        // A count and at least eight points of two numbers each. Point 4 therefore has its x at 1
        // + 3 * 2 = 7 and point 5 at 9.
        ASSERT_GE(pts.size(), 17u);
        const long xe = pts[7], xt = pts[9];
        // The text is turned, so its lines follow each other along x and the distance between two
        // of them is the line height. A distance of 0 would mean that they lie on top of each
        // other.
        const long h = std::labs(texts[0][0] - texts[1][0]);
        ASSERT_NE(h, 0);
        // Each line's cell lies on the glyph's down side of its reference point: left of it for the
        // normal direction, right of it for the flipped one.
        const long lo = orient == 0 ? texts[2][0] - h : texts[0][0];
        const long hi = orient == 0 ? texts[0][0] : texts[2][0] + h;
        // Compares doubled centres, so no half pixels are lost in a division; a difference of 2 is
        // one pixel of the centre. With lines at 50, 40 and 30 in the normal direction the block
        // runs from 20 to 50.
        EXPECT_LE(std::labs((lo + hi) - (xe + xt)), 2) << calls;
    }
}

TEST(TabDrawing, NothingForNoSizeNoLengthOrNoTab)
{
    TabPaper p = {9, {2230, 2970}, 1860, 5, 34, 34, 10, 0, 0};
    const RECT rc = {0, 0, 200, 400};
    struct Case {
        const char* name;
        LONG size, tabs, above;
        SIZE paper;
    } const cases[] = {
        {"size 0", 0, 5, 34, {2230, 2970}},
        {"unknown paper", 12, 5, 34, {0, 0}},
        {"spacing eats the length", 12, 5, 400, {2230, 2970}},
    };
    for (const Case& c : cases) {
        Recorder r;
        TabText t = Caption(u"x", 0, 1, 1);
        t.dwSize = c.size;
        p.nNumberOfTab = c.tabs, p.nSpaceAbove = c.above;
        DrawTabWithText(r.dc, nullptr, t, p, &rc, c.paper);
        // The shared beginning of Polygon and PolyPolygon, so neither way of drawing the tab's
        // shape gets through.
        EXPECT_EQ(r.calls().find("Poly"), std::string::npos) << c.name;
    }
}

// ---- the corner picture

TEST(PerPagePreviewBlock, EntryValuesChangeTheDocumentsBlock)
{
    // 255 leaves both fields alone and 0 just switches stapling off. 257 to 260 give the modes 1
    // to 4, and 261 to 266 start again at 3 and end at 8. An unlisted value such as 300 switches
    // stapling on and keeps the mode.
    struct Case {
        SHORT staple;
        BYTE bStaple, mode;
    } const staples[] = {{255, 7, 9}, {0, 0, 9}, {257, 1, 1}, {258, 1, 2}, {259, 1, 3}, {260, 1, 4}, {261, 1, 3},
                         {262, 1, 4}, {263, 1, 5}, {264, 1, 6}, {265, 1, 7}, {266, 1, 8}, {300, 1, 9}};
    for (const Case& c : staples) {
        OEMDEV d{};
        // Start values that no listed code produces together, so an untouched field can be told
        // from a written one.
        d.bStaple = 7, d.nStapleMode = 9;
        ISPageListData e{};
        e.nStaple = c.staple;
        e.nHolePunch = 255;
        // Neither TRUE nor FALSE, which shows that the function sets the result in each case.
        BOOL full = 2;
        ApplyPerPageEntryToBlock(e, &d, &full);
        EXPECT_EQ(d.bStaple, c.bStaple) << c.staple;
        EXPECT_EQ(d.nStapleMode, c.mode) << c.staple;
        EXPECT_FALSE(full) << "print type 0";
    }
    // Print types 1 to 3 count as full pages; 0 and 4 do not.
    for (LONG type : {0L, 1L, 2L, 3L, 4L}) {
        OEMDEV d{};
        ISPageListData e{};
        e.nStaple = e.nHolePunch = 255;
        e.nPrintType = type;
        BOOL full = 2;
        ApplyPerPageEntryToBlock(e, &d, &full);
        EXPECT_EQ(full, type == 0 || type == 4 ? FALSE : TRUE) << type;
    }
}

// Draws once without an entry and once with one that says "unchanged" throughout, and expects the
// same calls in the same order. The check for a non-empty record keeps two empty drawings from
// passing as equal.
TEST_F(PerPageSub, AnEntryThatChangesNothingDrawsTheDocumentsOwnLayout)
{
    ISPageListData e{};
    e.nStaple = e.nHolePunch = 255;
    e.nPrintType = 1;
    doc().nDuplex = 1;
    const RECT rc = {0, 0, 180, 160};
    Recorder own, entry;
    DrawPerPageLayoutPicture(own.dc, &rc, ctx(), nullptr);
    DrawPerPageLayoutPicture(entry.dc, &rc, ctx(), &e);
    EXPECT_FALSE(own.calls().empty());
    EXPECT_EQ(own.calls(), entry.calls());
}

TEST_F(PerPageSub, TabLinesOfTheCornerPicture)
{
    // The label texts are copied with their terminators: five and seven characters of two bytes
    // each.
    std::memcpy(g_HandOn.aszPerPageView[3], u"Tab:", 10);
    std::memcpy(g_HandOn.aszPerPageView[4], u"Pages:", 14);
    set_paper(1, 9, 7, 10);
    // The last value is the tab position; 0 means that it has not been computed.
    PerPagePreviewInput in{TRUE, TRUE, &row(0), lists_[0], 0};
    PerPagePreviewLines lines;
    BuildPerPagePreviewLines(in, &lines);
    ASSERT_EQ(lines.n, 3);
    EXPECT_EQ(narrow(lines.asz[0]), "Pages:1");
    EXPECT_EQ(narrow(lines.asz[1]), "A4 Tab");
    EXPECT_EQ(narrow(lines.asz[2]), "Tab:") << "a position not computed shows the label alone";
    in.nTabPosition = 2;
    BuildPerPagePreviewLines(in, &lines);
    // The position comes from the input and the count from the list's paper, set to seven tabs
    // above.
    EXPECT_EQ(narrow(lines.asz[2]), "Tab:2/7");
    // No row of the fixture's tab paper table has the value 777, so there is no name to show, but
    // the line itself stays.
    set_paper(1, 777, 7, 10);
    BuildPerPagePreviewLines(in, &lines);
    EXPECT_EQ(narrow(lines.asz[1]), "") << "no tab paper row of the code";
    // The labels lie in a global shared with other tests, so they are emptied again at the end.
    std::memset(g_HandOn.aszPerPageView[3], 0, sizeof g_HandOn.aszPerPageView[3]);
    std::memset(g_HandOn.aszPerPageView[4], 0, sizeof g_HandOn.aszPerPageView[4]);
}

}  // namespace
