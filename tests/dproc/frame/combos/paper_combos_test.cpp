// The combos of the paper catalogue: which entries are offered, what is selected for a stored
// selection, what a pick stores, which items carry the warning icon, the tips' lines, and the
// profile combos' matching rules (the Basics combo's swapped sizes, the cover size's own rows).
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_fixture.h"
#include "dproc/frame/combos/combo_hook.h"
#include "common/section_readers.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/profile_combos.h"

namespace {

using namespace catalogue;
using namespace paperdlg;

// A dialog of drop-down lists with the given ids, keeping the sheet's context.
std::vector<BYTE> combo_template(std::initializer_list<WORD> ids)
{
    // A dialog template is one block of bytes: a header, then one record per control, each
    // followed by its variable fields. put appends raw bytes, so the order of the calls is the
    // layout.
    std::vector<BYTE> b;
    auto put = [&](const void* p, size_t n) { b.insert(b.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); };
    auto word = [&](WORD w) { put(&w, 2); };
    // The header's item count comes from the ids. The style has no DS_SETFONT, so no font fields
    // may follow the title.
    DLGTEMPLATE t{DWORD(WS_POPUP | WS_CAPTION), 0, WORD(ids.size()), 0, 0, 300, 300};
    put(&t, sizeof t);
    // No menu, the standard dialog class, then the title "C" with its terminator.
    word(0), word(0), word(u'C'), word(0);
    short y = 2;
    // A control record has to start on a multiple of four bytes. The header with its fields takes
    // 18 + 8 = 26 bytes, so two bytes of padding come before the first record.
    for (WORD id : ids) {
        while (b.size() % 4) b.push_back(0);
        DLGITEMTEMPLATE it{DWORD(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS), 0, 2, y, 200, 80, id};
        put(&it, sizeof it);
        // 0xFFFF announces a class number instead of a name, and 0x85 is the combo box. The two
        // zeros are an empty title and no creation data.
        word(0xFFFF), word(0x85), word(0), word(0);
        y = short(y + 14);
    }
    return b;
}

// Stores the creation parameter with the window, because functions such as GetEntryPaperItemTip
// are given the window but no context.
INT_PTR CALLBACK keep_context(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, l);
    return FALSE;
}

class PaperCombos : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        if (HasFatalFailure()) return;
        // The combos start empty; each test fills the ones it uses.
        tpl_ = combo_template({IDC_ENTRY_MAIN_TRAY, IDC_ENTRY_PB_COVER, IDC_ENTRY_FRONT_COVER, IDC_ENTRY_BACK_COVER,
                               IDC_PAPER_TYPE, IDC_PROFILE_BASICS, IDC_PROFILE_FRONT_COVER, IDC_PROFILE_PER_PAGE,
                               IDC_PB_COVER_SIZE});
        dlg_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl_.data()), nullptr,
                                          keep_context, reinterpret_cast<LPARAM>(ctx()));
        ASSERT_TRUE(dlg_);
    }
    void TearDown() override
    {
        // SetUp can stop before the dialog exists, so the handle may be null.
        if (dlg_) DestroyWindow(dlg_);
        CatalogueTest::TearDown();
    }
    // Entries 1..n in the sheet's list, named "P1".."Pn", weight 80 but entry 2 weight 120.
    void entries(int n)
    {
        work().nEntryPaperNames = DWORD(n);
        // Entries are numbered from 1 and sit in the slot of their number. Slot 0 is left as it
        // is.
        for (int i = 1; i <= n; ++i) {
            EntryPaperName& s = work().aEntryPaperNames[i];
            s.nNumber = SHORT(i);
            s.szName[0] = u'P';
            // One digit is written, so n must not go above 9.
            s.szName[1] = char16_t(u'0' + i);
            s.nMediaType = 1;
            s.nMediaWeight = i == 2 ? 120 : 80;
            s.nMediaColor = 1;
        }
    }
    PaperProfile& profile(int i, const char16_t* name, SHORT paper, LONG cx, LONG cy, SHORT dir, SHORT weight = 80)
    {
        PaperProfile& p = work().aPaperProfiles[i];
        // Fields not set below have to be zero, because tests compare whole ppf blocks byte by
        // byte. It also supplies the terminator of the name copied next.
        std::memset(&p, 0, sizeof p);
        std::memcpy(p.ppf.szPPFName, name, std::char_traits<char16_t>::length(name) * 2);
        p.ppf.nPPFIndex = SHORT(i);
        p.ppf.nPPFPaper = paper;
        p.ppf.szPPFPaperSize.cx = cx;
        p.ppf.szPPFPaperSize.cy = cy;
        p.ppf.nPPFFeedDirection = dir;
        p.ppf.nPPFWeight = weight;
        // The count grows to the highest slot filled and never shrinks, so filling a lower slot
        // later does not hide the others.
        const DWORD n = work().nPaperProfiles;
        work().nPaperProfiles = std::max<DWORD>(n, DWORD(i));
        return p;
    }
    HWND combo(int id) { return GetDlgItem(dlg_, id); }
    int cursel(int id) { return int(SendMessageW(combo(id), CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL sends no notification, so a pick stores nothing until a test calls the matching
    // Get function.
    void pick(int id, int i) { SendMessageW(combo(id), CB_SETCURSEL, WPARAM(i), 0); }
    // The combos keep a pointer to the chosen record as item data, not a number.
    const void* data(int id, int i) { return reinterpret_cast<const void*>(SendMessageW(combo(id), CB_GETITEMDATA, WPARAM(i), 0)); }

    std::vector<BYTE> tpl_;
    HWND dlg_ = nullptr;
};

TEST_F(PaperCombos, MaskedEntriesAreNotOfferedAndPositionsFollowTheOffer)
{
    entries(9);
    // Entries 1, 3 and 9 are valid: byte 0 bits 7 and 5, byte 1 bit 7.
    doc().byEntryPaperBits[0] = 0xA0;
    doc().byEntryPaperBits[1] = 0x80;
    // Three valid entries plus item 0, which stands for no entry and has the number 0.
    EXPECT_EQ(FillEntryPaperNameCombo(dlg_, ctx(), IDC_ENTRY_MAIN_TRAY), 4);
    const SHORT want[] = {0, 1, 3, 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(+static_cast<const EntryPaperName*>(data(IDC_ENTRY_MAIN_TRAY, i))->nNumber, want[i]);

    TrayEntryName& sel = doc().TrayEntryNameSetInfo.InTaryEntryName;
    // Entry 9 is the third one offered, so it sits at item 3. Entry 2 is masked out and 300 is
    // beyond the list; both fall back to item 0.
    struct Case { SHORT stored; int item; } const cases[] = {{9, 3}, {3, 2}, {0, 0}, {2, 0}, {300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        sel.nEntryNameIndex = c.stored;
        // Starting from item 1 means that a result of 0 was really set and not just left over.
        pick(IDC_ENTRY_MAIN_TRAY, 1);
        SelectEntryNameCombo(dlg_, IDC_ENTRY_MAIN_TRAY, &sel);
        EXPECT_EQ(cursel(IDC_ENTRY_MAIN_TRAY), c.item);
        // The block keeps a selection that is not offered until it is read back.
        EXPECT_EQ(+sel.nEntryNameIndex, c.stored);
    }
}

TEST_F(PaperCombos, PickStoresTheEntryForItsTargetTrayAndItemZeroKeepsOnlyTheTray)
{
    entries(3);
    // With all bits set each entry is offered, so item numbers and entry numbers agree.
    std::memset(doc().byEntryPaperBits, 0xFF, 32);
    // Four different trays, so a function that reads the tray of another target is caught.
    doc().nDefaultSource = 258;
    doc().nCoverTray = 3;
    doc().nFrontCoverTray = 257;
    doc().nBackCoverTray = 1001;
    // Pairs a combo with the function that stores its pick, the block it has to write and the tray
    // expected there. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        int combo;
        BOOL (*get)(HWND, PageContext);
        TrayEntryName* (*sel)(OEMDEV&);
        SHORT tray;
    };
    const Case cases[] = {
        {IDC_ENTRY_MAIN_TRAY, GetMainEntryPaperSel, [](OEMDEV& d) { return &d.TrayEntryNameSetInfo.InTaryEntryName; }, 258},
        {IDC_ENTRY_PB_COVER, GetPBCoverEntryPaperSel, [](OEMDEV& d) { return &d.TrayEntryNameSetInfo.PBTaryEntryName; }, 3},
        {IDC_ENTRY_FRONT_COVER, GetFrontCoverEntryPaperSel, [](OEMDEV& d) { return &d.TrayEntryNameSetInfo.FCTaryEntryName; }, 257},
        {IDC_ENTRY_BACK_COVER, GetBackCoverEntryPaperSel, [](OEMDEV& d) { return &d.TrayEntryNameSetInfo.BCTaryEntryName; }, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        FillEntryPaperNameCombo(dlg_, ctx(), c.combo);
        TrayEntryName* sel = c.sel(doc());
        EXPECT_FALSE(c.get(dlg_, ctx()));   // nothing picked yet
        pick(c.combo, 2);
        ASSERT_TRUE(c.get(dlg_, ctx()));
        EXPECT_EQ(+sel->nEntryNameIndex, 2);
        EXPECT_EQ(narrow(sel->szValueEntryName), "P2");
        // Entry 2 is the one that entries() gives a different weight, so 120 cannot come from a
        // neighbour.
        EXPECT_EQ(+sel->nValueMediaWeight, 120);
        EXPECT_EQ(+sel->nValueTray, c.tray);
        // Item 0 has to wipe the values the pick before it left in the block, while the tray is
        // written again.
        pick(c.combo, 0);
        ASSERT_TRUE(c.get(dlg_, ctx()));
        EXPECT_EQ(+sel->nEntryNameIndex, 0);
        EXPECT_EQ(sel->szValueEntryName[0], 0);
        EXPECT_EQ(+sel->nValueMediaType, 0);
        EXPECT_EQ(+sel->nValueMediaWeight, 0);
        EXPECT_EQ(+sel->nValueTray, c.tray);
    }
}

TEST_F(PaperCombos, WarningIconOnlyForTheFlaggedTarget)
{
    entries(1);
    EntryPaperName& s = work().aEntryPaperNames[1];
    // Two of the targets are flagged. The entry has an icon id throughout, so the zeros for the
    // other combos come from the flags and not from an empty id.
    s.dwWarnBits = ENTRY_WARN_FRONT | ENTRY_WARN_PB;
    s.wIconId = CATALOGUE_WARN_ICON;
    struct Case { LONG combo; UINT icon; } const cases[] = {
        {IDC_ENTRY_MAIN_TRAY, 0}, {IDC_ENTRY_FRONT_COVER, 32515}, {IDC_ENTRY_BACK_COVER, 0},
        {IDC_ENTRY_PB_COVER, 32515}, {IDC_PAPER_TYPE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryItemIcon(&s, c.combo), c.icon) << c.combo;
    EXPECT_EQ(EntryItemIcon(nullptr, IDC_ENTRY_FRONT_COVER), 0u);
}

// Counts line feeds plus one, so an empty text still counts as one line.
int lines(const WCHAR* p)
{
    int n = 1;
    for (; *p; ++p) n += *p == u'\n';
    return n;
}

TEST_F(PaperCombos, TipsHaveFiveEightOrNineLines)
{
    entries(2);
    std::memset(doc().byEntryPaperBits, 0xFF, 32);
    FillEntryPaperNameCombo(dlg_, ctx(), IDC_ENTRY_MAIN_TRAY);
    WCHAR tip[kItemTipCch + 1] = {};
    ASSERT_TRUE(GetEntryPaperItemTip(dlg_, IDC_ENTRY_MAIN_TRAY, 2, tip, kItemTipCch));
    EXPECT_EQ(lines(tip), 5);
    // Neither an item of -1 nor one past the end has a record behind it, so both have to give no
    // tip. The combo holds items 0 to 2 here.
    EXPECT_FALSE(GetEntryPaperItemTip(dlg_, IDC_ENTRY_MAIN_TRAY, -1, tip, kItemTipCch));
    EXPECT_FALSE(GetEntryPaperItemTip(dlg_, IDC_ENTRY_MAIN_TRAY, 7, tip, kItemTipCch));

    profile(1, u"Gloss", 9, 0, 0, 1);
    FillFrontCoverProfileCombo(dlg_, ctx());
    // The colour name adds the ninth line. The flag is changed without refilling the combo, so it
    // has to be read when the tip is made.
    for (LONG colourNames : {0, 1}) {
        model_.bPaperColorName = colourNames;
        ASSERT_TRUE(GetPaperProfileItemTip(dlg_, IDC_PROFILE_FRONT_COVER, 1, tip));
        EXPECT_EQ(lines(tip), colourNames ? 9 : 8);
    }
    EXPECT_FALSE(GetPaperProfileItemTip(dlg_, IDC_PROFILE_FRONT_COVER, -1, tip));
    EXPECT_FALSE(GetPaperProfileItemTip(dlg_, IDC_PROFILE_FRONT_COVER, 5, tip));
}

TEST_F(PaperCombos, ProfileSelectionFollowsTheNumberUnlessTheProfileChanged)
{
    profile(1, u"Gloss", 9, 0, 0, 1);
    profile(2, u"Card", 8, 0, 0, 1, 120);
    // Two profiles plus item 0 for no profile.
    EXPECT_EQ(FillFrontCoverProfileCombo(dlg_, ctx()), 3);
    PPFValue stored = work().aPaperProfiles[2].ppf;
    // The number finds the profile, but the stored values must still agree with it. Number 2 with
    // weight 80 no longer matches the profile's 120, so nothing is selected, just as for the
    // unknown number 7.
    struct Case { const char* what; SHORT index; SHORT weight; int item; } const cases[] = {
        {"same profile", 2, 120, 2},
        {"weight changed on the printer", 2, 80, 0},
        {"number gone", 7, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored.nPPFIndex = c.index;
        stored.nPPFWeight = c.weight;
        pick(IDC_PROFILE_FRONT_COVER, 1);
        SelectPaperProfileCombo(dlg_, IDC_PROFILE_FRONT_COVER, &stored);
        EXPECT_EQ(cursel(IDC_PROFILE_FRONT_COVER), c.item);
    }
    PPFValue read{};
    pick(IDC_PROFILE_FRONT_COVER, 2);
    ASSERT_TRUE(GetPaperProfileSel(dlg_, IDC_PROFILE_FRONT_COVER, &read));
    EXPECT_EQ(std::memcmp(&read, &work().aPaperProfiles[2].ppf, sizeof read), 0);
    // read still holds the second profile, so the zeros checked below must have been written by
    // this call.
    pick(IDC_PROFILE_FRONT_COVER, 0);
    ASSERT_TRUE(GetPaperProfileSel(dlg_, IDC_PROFILE_FRONT_COVER, &read));
    EXPECT_EQ(+read.nPPFIndex, 0);
    EXPECT_EQ(+read.nPPFWeight, 0);
}

TEST_F(PaperCombos, BasicsComboMatchesAProfileFedLongEdgeFirstWithSizesSwapped)
{
    // Both profiles have the size 256 and the same two lengths, so name, direction and the order
    // of the lengths have to tell them apart.
    profile(1, u"Banner", 256, 210000, 297000, PPF_FEED_SEF);
    profile(2, u"Wide", 256, 297000, 210000, PPF_FEED_LEF);
    FillBasicsProfileCombo(dlg_, ctx());
    // Wide is stored as 297000 x 210000 with direction 2, so a selection has to hold 210000 x
    // 297000 to find it. Banner, with direction 1, is compared as stored, and swapping its lengths
    // loses it. Names have to match in case too.
    struct Case { const char* what; int slot; bool swap; const char16_t* name; int item; } const cases[] = {
        {"direction 2, sizes swapped", 2, true, u"Wide", 2},
        {"direction 2, as stored", 2, false, u"Wide", 0},
        {"direction 1, as stored", 1, false, u"Banner", 1},
        {"direction 1, sizes swapped", 1, true, u"Banner", 0},
        {"name differs in case", 1, false, u"banner", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PPFValue sel = work().aPaperProfiles[c.slot].ppf;
        // The old name is wiped first, so no characters of it remain behind the new one.
        std::memset(sel.szPPFName, 0, sizeof sel.szPPFName);
        std::memcpy(sel.szPPFName, c.name, std::char_traits<char16_t>::length(c.name) * 2);
        if (c.swap) std::swap(sel.szPPFPaperSize.cx, sel.szPPFPaperSize.cy);
        // Item 1 is picked first, so the cases expecting 0 or 2 show that the call moved the
        // selection.
        pick(IDC_PROFILE_BASICS, 1);
        SelectBasicsProfileCombo(dlg_, ctx(), &sel);
        EXPECT_EQ(cursel(IDC_PROFILE_BASICS), c.item);
    }
}

TEST_F(PaperCombos, CoverSizeOwnRowsStoreTheirNumberAlone)
{
    PBCoverSizeEntry rows[3] = {};
    const struct { const char* key; LONG value; const char16_t* name; } kRows[] = {
        {"PBCoverSizeNoSet", 0, u"Not set"}, {"PBCoverSizeUserPaper", 510, u"Custom size"}};
    for (int i = 0; i < 2; ++i) {
        rows[i].cb = sizeof rows[i];
        std::strcpy(rows[i].key, kRows[i].key);
        rows[i].value = kRows[i].value;
        rows[i].nValue16 = SHORT(kRows[i].value);
        // This is the text field filled in, so the name read back from the combo below has to come
        // from it.
        std::memcpy(rows[i].nameCopy, kRows[i].name, std::char_traits<char16_t>::length(kRows[i].name) * 2);
    }
    // The last row has its size but an empty key, which ends the table after two entries.
    rows[2].cb = sizeof rows[2];
    model_.pPBCoverSize = reinterpret_cast<OptionItem*>(rows);
    profile(1, u"Cover stock", 8, 0, 0, 1, 120);
    FillPBCoverSizeCombo(dlg_, ctx());
    // The two rows of the model come first and the one profile follows as item 2.
    ASSERT_EQ(SendMessageW(combo(IDC_PB_COVER_SIZE), CB_GETCOUNT, 0, 0), 3);
    WCHAR text[80] = {};
    SendMessageW(combo(IDC_PB_COVER_SIZE), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(narrow(text), "Custom size");

    PPFValue& stored = doc().PBCoverPPFValue;
    // The block is filled with a pattern, so a byte that is not written shows up in the
    // comparison.
    std::memset(&stored, 0x5A, sizeof stored);
    pick(IDC_PB_COVER_SIZE, 1);
    ASSERT_TRUE(GetPBCoverSizeSel(dlg_, ctx()));
    // For a row of the model, the number is stored and the rest of the block has to be zero.
    PPFValue want{};
    want.nPPFIndex = 510;
    EXPECT_EQ(std::memcmp(&stored, &want, sizeof want), 0);
    WCHAR tip[kItemTipCch + 1];
    EXPECT_FALSE(GetPaperProfileItemTip(dlg_, IDC_PB_COVER_SIZE, 1, tip));   // the custom size has no tip

    pick(IDC_PB_COVER_SIZE, 2);
    // A profile, in contrast, is copied whole.
    ASSERT_TRUE(GetPBCoverSizeSel(dlg_, ctx()));
    EXPECT_EQ(std::memcmp(&stored, &work().aPaperProfiles[1].ppf, sizeof stored), 0);

    // 510 selects the custom row only while a custom size is stored.
    std::memset(&stored, 0, sizeof stored);
    stored.nPPFIndex = 510;
    // With no width stored, 510 falls back to item 0; with a width of 1480 it selects the custom
    // row at item 1. Item 2 is picked before each call, so either result is a change.
    for (SHORT cx : {SHORT(0), SHORT(1480)}) {
        doc().sizPB_UserPaperMM.cx = cx;
        pick(IDC_PB_COVER_SIZE, 2);
        SelectPBCoverSizeCombo(dlg_, ctx());
        EXPECT_EQ(cursel(IDC_PB_COVER_SIZE), cx ? 1 : 0) << cx;
    }
}

TEST_F(PaperCombos, PaperTypeOfTheTrayAndTheControlsFollowingIt)
{
    const HWND type = combo(IDC_PAPER_TYPE);
    // Fills the combo from the fixture's rows and skips those without a key. The item data points
    // into types_, which has to outlive the combo's use.
    for (const PlainOptionItem& r : types_)
        if (r.head.key[0]) {
            const LRESULT at = SendMessageW(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.head.name));
            SendMessageW(type, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(&r.head));
        }
    doc().nMediaType = 6;
    // Ties tray 258 to type 270. The document's own type is 6, found at item 2, so the item
    // selected shows which of the two was used.
    doc().PTInfoEach[1].nValue = 258;
    doc().PTInfoEach[1].nPaperType2 = 270;
    struct Case { LONG perTray; SHORT tray; int item; bool enabled; } const cases[] = {
        {0, 258, 2, true},    // without per-tray types: the document's type, the control left alone
        {1, 7, 2, true},      // automatic tray: the document's type, the control enabled
        {1, 258, 1, false},   // a tray: that tray's type, the control disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tray);
        model_.bPaperSourceTraySetting = c.perTray;
        doc().nDefaultSource = c.tray;
        // Enabled again for each case, so a control left alone can be told from one that was
        // disabled.
        EnableWindow(type, TRUE);
        // The selection and the enabled state are set by two separate calls, so each is checked
        // after its own.
        SelectPaperTypeCombo(dlg_, ctx());
        EXPECT_EQ(cursel(IDC_PAPER_TYPE), c.item);
        UpdateTrayPaperTypeState(dlg_, ctx());
        EXPECT_EQ(IsWindowEnabled(type) != FALSE, c.enabled);
    }
}

}  // namespace
