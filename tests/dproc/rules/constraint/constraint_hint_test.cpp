// Hint texts and their ids, the stop-icon table, 8.3 names, the fixed hints of the pages, and the
// enable and repaint services the check uses, without a constraint check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/ui_fixture.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/stores/presets/preset_store.h"
#include "plat/win.h"

namespace {

// Checks the hint helpers one by one, then whole hints composed for a page, and last the preview
// tips and the enable and repaint helpers. The page tests share the FixedHint fixture, which
// writes known texts into the hint message table and hangs a zeroed SheetState on a property page;
// changing that sheet, the model or a dialog's controls decides which entries ComposeDialogHint
// joins. UpdateHintArea carries the result on into a dialog and needs AllocHintTable called before
// it. The model pointer, the ANSI code page and the message tables are global, so a test that
// changes them puts them back or frees them.
TEST(HintText, AppendsWithALineBreakAndCutsToTheBuffer)
{
    // The capacity counts WCHARs and includes the terminator. With 8 units, "abc" and the line
    // break take five, which leaves two for "defgh" and one for the terminator; "abcdef" leaves
    // room for the carriage return alone.
    struct Case { const char* what; std::u16string start; DWORD cap; const char16_t* text; std::u16string out; };
    const Case kCases[] = {
        {"into an empty buffer", u"", 16, u"abc", u"abc"},
        {"after a text", u"abc", 16, u"def", u"abc\r\ndef"},
        {"cut after the break", u"abc", 8, u"defgh", u"abc\r\nde"},
        {"cut inside the break", u"abcdef", 8, u"x", u"abcdef\r"},
        {"cut on an empty buffer", u"", 4, u"abcdef", u"abc"},
        {"an empty text still breaks the line", u"abc", 16, u"", u"abc\r\n"},
        {"a null text", u"", 16, nullptr, u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The buffer is larger than the capacities passed in, so text written too far shows in the
        // comparison. It starts zeroed because the start text is copied without its terminator.
        WCHAR buf[32] = {};
        std::memcpy(buf, c.start.c_str(), c.start.size() * sizeof(WCHAR));
        AppendHintText(buf, c.cap, c.text);
        EXPECT_EQ(std::u16string(buf), c.out);
    }
    // A buffer full to its last unit is terminated before anything is added.
    WCHAR full[4] = {u'a', u'b', u'c', u'd'};
    // All four units are taken and none is a terminator. The last one is given up for it, and then
    // no room is left for the break or the new text.
    AppendHintText(full, 4, u"x");
    // The length is given explicitly, so this comparison does not depend on the terminator checked
    // next.
    EXPECT_EQ(std::u16string(full, 3), u"abc");
    EXPECT_EQ(full[3], 0);
}

TEST(HintText, DialogIdsAndTheirHintRows)
{
    // The short templates' ids map to those of the tall ones, as 101 to 201. Ids such as 132 and
    // 3154 have no counterpart and pass through unchanged.
    const std::map<LONG, LONG> kMapped = {{100, 200}, {101, 201}, {110, 202}, {2288, 203}, {104, 204}, {105, 205},
                                          {187, 206}, {156, 207}, {157, 208}, {132, 132}, {3154, 3154}};
    for (const auto& [given, mapped] : kMapped) {
        EXPECT_EQ(MapHintDialogId(given), mapped) << given;
    }
    // The first argument is the dialog's own id and the second its mapped one. Several dialogs can
    // use one row: 2286 and 2287 both take 126, while 157 simply keeps its mapped 208.
    EXPECT_EQ(HintTableIdFor(2286, 2286), 126);
    EXPECT_EQ(HintTableIdFor(2287, 2287), 126);
    EXPECT_EQ(HintTableIdFor(2516, 2516), 127);   // without a model the overlay manager is not of type 2
    EXPECT_EQ(HintTableIdFor(2225, 2225), 210);
    EXPECT_EQ(HintTableIdFor(157, 208), 208);
}

TEST(StopIcons, TableShape)
{
    std::map<LONG, int> count;
    size_t rows = 0;
    // A control id of 0 ends the table, and the rows counted up to it must agree with
    // kStopIconRowCount.
    for (const StopIconRow* r = g_StopIconTable; r->nCtrlId; ++r, ++rows) {
        ++count[r->nCtrlId];
        // These five controls have images of their own and are exempt from the common pair 202 and
        // 203; two of them are looked up by id further down.
        const bool special = r->nCtrlId == 1929 || r->nCtrlId == 2226 || r->nCtrlId == 2231 || r->nCtrlId == 2232 ||
                             r->nCtrlId == 2233;
        if (!special) {
            EXPECT_EQ(r->wImage, 202) << r->nCtrlId;
            EXPECT_EQ(r->wMask, 203) << r->nCtrlId;
        }
    }
    EXPECT_EQ(rows, kStopIconRowCount);
    EXPECT_EQ(g_StopIconTable[0].nCtrlId, 1115);
    EXPECT_EQ(g_StopIconTable[kStopIconRowCount - 1].nCtrlId, 3818);
    // Three controls are listed twice on purpose. A second row for another id fails here.
    for (const auto& [id, n] : count) {
        EXPECT_EQ(n, id == 3159 || id == 3308 || id == 3311 ? 2 : 1) << id;
    }
    EXPECT_EQ(FindStopIconRow(g_StopIconTable, 1929)->wImage, 403);
    EXPECT_EQ(FindStopIconRow(g_StopIconTable, 1929)->wMask, 404);
    EXPECT_EQ(FindStopIconRow(g_StopIconTable, 2232)->wImage, 405);
    EXPECT_EQ(FindStopIconRow(g_StopIconTable, 2232)->wMask, 406);
    // An id without a row gives null, so callers have to test the result before they use it.
    EXPECT_EQ(FindStopIconRow(g_StopIconTable, 4242), nullptr);
}

TEST(HintNames, EightDotThreeNames)
{
    const UINT saved = GetACP();
    // The name's length is counted in bytes of the ANSI code page. Under 932 a kana character
    // takes two, so four of them just fill the eight allowed and five make ten.
    PlatSetACP(932);
    struct Case { std::u16string name; BOOL valid; };
    const Case kCases[] = {
        {u"abc.txt", TRUE},
        {u"\u3042\u3044\u3046\u3048.tx", TRUE},   // four double-byte characters count 8
        {u"abcdefgh.txt", TRUE},
        {u"abcdefghi.txt", FALSE},
        {u"abc.text", FALSE},
        {u"abcdef", FALSE},
        {u"a.b.c", FALSE},
        {u"", FALSE},
        {u".txt", FALSE},
        {u"abc.", FALSE},
        {u"a*b.txt", FALSE},
        {u"a+b.txt", FALSE},
        {u"\u3042\u3044\u3046\u3048\u304A.tx", FALSE},   // ten bytes
    };
    // The loop uses EXPECT rather than ASSERT, so a failing name does not leave the function
    // before the code page is restored.
    for (const Case& c : kCases) {
        EXPECT_EQ(IsValid83FileName(c.name.c_str()), c.valid) << std::string(c.name.begin(), c.name.end());
    }
    PlatSetACP(saved);
}

// The fixed hints of a page, composed from the hint table's entries.
class FixedHint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts are written into these tables, so nothing below can work without them.
        ASSERT_TRUE(AllocMsgTables());
        page.lParam = reinterpret_cast<LPARAM>(sheet.get());
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // Set after the memset, which would otherwise clear the pointer again. The work state
        // lives inside the sheet itself.
        sheet->pWorkState = sheet->abWorkState;
        for (auto [n, text] : {std::pair<int, const char16_t*>{75, u"Booklet."}, {54, u"First."}, {55, u"Second."},
                               {130, u"Covers."}})
            put(n, text);
    }
    // Runs after a failed test too, so the next one allocates its tables afresh.
    void TearDown() override { FreeMsgTables(); }
    // Writes entry n of the hint table. Entries have a fixed size of MSG_ENTRY_CCH units, so a
    // text and its terminator must fit into that or they run into entry n + 1.
    static void put(int n, const std::u16string& s)
    {
        auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_HINT]));
        // The offset is in WCHARs because p is a WCHAR pointer, while the length is in bytes. The
        // terminator is copied along, so a shorter text fully replaces a longer one.
        std::memcpy(p + n * MSG_ENTRY_CCH, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
        GlobalUnlock(g_MsgTables.ahTable[MSGTBL_HINT]);
    }
    // Composes without a dialog, so the outcome depends on the page's settings and the model
    // alone. The fresh buffer keeps one call's text from being appended to the last one's.
    std::u16string compose(LONG id, BOOL* added = nullptr)
    {
        WCHAR buf[kHintTextCch] = {};
        const BOOL r = ComposeDialogHint(nullptr, &page, id, buf);
        if (added) *added = r;
        return buf;
    }
    std::unique_ptr<SheetState> sheet = std::make_unique<SheetState>();
    PROPSHEETPAGEW page = {};
};

TEST_F(FixedHint, EntriesByPageAndSettings)
{
    // This points into the fixture's sheet, so a change made through it counts in the next compose
    // call. Settings add up over the test, as nothing resets them.
    OEMDEV* d = GetSheetDocDMode(&page);
    BOOL added = FALSE;
    EXPECT_EQ(compose(101, &added), u"");
    EXPECT_FALSE(added);
    d->nDuplex = 3;
    EXPECT_EQ(compose(101, &added), u"Booklet.");
    EXPECT_TRUE(added);
    // Two entries of one page are joined by the same line break that AppendHintText puts in.
    EXPECT_EQ(compose(199), u"First.\r\nSecond.");
    // Both fields are still 0 here. N-up together with a cover brings up entry 130.
    EXPECT_EQ(compose(112), u"");
    d->bNup = 1;
    d->bBackCover = 1;
    EXPECT_EQ(compose(112), u"Covers.");
    // A conditional entry without text adds nothing, not even a line.
    EXPECT_EQ(compose(3154, &added), u"");
    EXPECT_FALSE(added);
    EXPECT_EQ(compose(208), u"");
}

// Every row of the fixed-hint table, each under the condition that makes it show: the page's
// settings, the sheet's state, the dialog's controls, the model. Entries n hold the text "hn".
TEST_F(FixedHint, EveryRowShowsUnderItsCondition)
{
    // The texts carry their own entry numbers, so a wrong entry shows at once in the failure.
    // Those written by SetUp are replaced as well.
    for (int n : {13, 33, 34, 35, 36, 55, 56, 57, 58, 60, 75, 100, 101, 130, 150, 261, 262, 285, 290, 291, 295, 304,
                  306, 308, 315, 316, 317, 319, 320, 321, 54}) {
        const std::string digits = std::to_string(n);
        put(n, u"h" + std::u16string(digits.begin(), digits.end()));
    }
    UiDeviceModel model{};
    UiDeviceModel* const savedModel = pUiDeviceModel;
    // The global points at a local model from here on. It has to be restored before the function
    // ends.
    pUiDeviceModel = &model;
    uitest::DlgBuilder b(WS_POPUP, u"Dialog", 300, 200);
    b.item(uitest::kListBox, 1907, 0, u"", 10, 10, 100, 60)
        .item(uitest::kEdit, 1901, 0, u"", 10, 80, 100, 12)
        .item(uitest::kEdit, 1553, 0, u"", 10, 100, 100, 12)
        .item(uitest::kEdit, 2229, ES_READONLY, u"", 10, 120, 100, 12)
        .item(uitest::kEdit, 3453, ES_READONLY, u"", 10, 140, 100, 12);
    uitest::ControlDialog dialog(b);
    HWND dlg = dialog.dlg();
    // The Edit Easy Set list: its entries' item data start with their preset.
    EasySetPreset shared{}, own{};
    shared.nKind = PRESET_SHARED;
    own.nKind = PRESET_USER;
    // Ten bytes are the four letters and the terminator.
    std::memcpy(own.header.kind, u"Mine", 10);
    EasySetPreset* items[2] = {&shared, &own};
    // The loop variable is a reference, so &p is the address of the array's slot. Taken by value,
    // each entry's data would point at a loop variable that is gone by the time the hint is
    // composed.
    for (EasySetPreset*& p : items) {
        const LRESULT i = SendDlgItemMessageW(dlg, 1907, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"p"));
        SendDlgItemMessageW(dlg, 1907, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&p));
    }
    // A context of a host record rather than a sheet: its first byte names another kind.
    BYTE hostRecord[16] = {1};
    PROPSHEETPAGEW host = {};
    host.lParam = reinterpret_cast<LPARAM>(hostRecord);

    // Env gives a setup references to the live state. The context is a plain pointer, so that a
    // row can replace the page by the host record.
    struct Env { OEMDEV& d; SheetWorkArea& w; DevOption& dev; UiDeviceModel& m; HWND dlg; PageContext ctx; };
    struct Row { LONG id; std::function<void(Env&)> setup; const char16_t* text; };
    // LB_SETCURSEL sends no selection notification, so the name field does not follow by itself
    // and is filled here.
    auto select = [](HWND h, int n, const char16_t* name) {
        SendDlgItemMessageW(h, 1907, LB_SETCURSEL, WPARAM(n), 0);
        SetDlgItemTextW(h, 1901, name);
    };
    // The count of custom papers is the first SHORT of a byte buffer. It is copied in, which needs
    // no assumption about the buffer's alignment.
    auto customs = [](SheetWorkArea& w, SHORT n) { std::memcpy(w.abCustomPaperWork, &n, sizeof n); };
    // Several rows come in pairs around a limit. On dialog 2225 eight custom papers show entry 290
    // and nine show none; on 210 a name of one space counts as no name. For a crease, folding mode
    // 13 gives entry 320, while mode 15 or a centre staple fold gives 321.
    const Row rows[] = {
        {101, [](Env& e) { e.d.nDuplex = 3; }, u"h75"},
        {207, [](Env&) {}, u"h304"},
        {104, [](Env&) {}, u"h150"},
        {104, [](Env& e) { e.m.nOverlay_DlgType = 1; e.d.bCreateForm = 1; }, u""},   // a form being registered
        {104, [](Env& e) { e.m.nOverlay_DlgType = 2; e.d.nOverlay_Switch_op = 4; }, u""},
        {112, [](Env& e) { e.d.bNup = 1; e.d.bFrontCover = 1; }, u"h130"},
        {132, [](Env&) {}, u"h58"},
        {132, [](Env& e) { e.w.dwUserSettingMode = 0x08 | 0x10; }, u"h56"},   // opened for secure print
        {3356, [](Env& e) { e.w.dwUserSettingMode = 0x10; }, u"h57"},         // opened for a box
        {151, [](Env&) {}, u"h306"},
        {226, [&](Env& e) { e.ctx = &host; }, u"h13\r\nh306"},              // a host page
        {168, [&](Env& e) { select(e.dlg, 0, u"Shared"); }, u"h34"},          // a shared preset, no administrator
        {168, [&](Env& e) { select(e.dlg, 1, u""); }, u"h35"},                // the own preset, no name typed
        {168, [&](Env& e) { e.m.nDlg_EasySet = 2; select(e.dlg, 1, u"Mine"); }, u"h36"},
        {168, [&](Env& e) { select(e.dlg, 1, u"Mine"); }, u""},
        {199, [](Env&) {}, u"h54\r\nh55"},
        {202, [](Env& e) { e.d.bCrease = 1; e.d.bFolding = 1; e.d.nFoldingMode = 13; }, u"h320"},
        {202, [](Env& e) { e.d.bCrease = 1; e.d.bCenterStapleFold = 1; }, u"h321"},
        {202, [](Env& e) { e.d.bCrease = 1; e.d.bFolding = 1; e.d.nFoldingMode = 15; }, u"h321"},
        {202, [](Env& e) { e.d.bSlit = 1; e.d.bFolding = 1; e.d.nFoldingMode = 14; }, u"h319"},
        {210, [&](Env& e) { customs(e.w, 1); SetDlgItemTextW(e.dlg, 1553, u" "); }, u"h291"},
        {210, [&](Env& e) { customs(e.w, 1); SetDlgItemTextW(e.dlg, 1553, u"A4 wide"); }, u""},
        {210, [&](Env& e) { customs(e.w, 0); SetDlgItemTextW(e.dlg, 1553, u""); }, u""},
        {228, [](Env&) {}, u"h317"},
        {2225, [&](Env& e) { customs(e.w, 8); }, u"h290"},
        {2225, [&](Env& e) { customs(e.w, 9); }, u""},
        {2287, [](Env&) {}, u"h261"},
        {2287, [](Env& e) { e.w.anProfileCount[2] = 1; }, u"h262"},
        {3002, [](Env&) {}, u"h295"},
        {3155, [](Env&) {}, u"h60"},
        {3749, [](Env&) {}, u"h100"},
        {3377, [](Env&) {}, u"h101"},
        {3467, [](Env& e) { e.m.bFixUserNamePassword = 1; }, u"h308"},
        {3490, [](Env& e) { e.m.nFixSecurePrint = 1; e.dev.nFixSecurePrint = 1; }, u"h285"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Each row starts from the built-in defaults rather than from zeros, with the work area,
        // the model and the list selection cleared, so the rows do not depend on their order. The
        // device options are left alone, and only the last row changes them.
        std::memcpy(GetSheetDocDMode(&page), &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        std::memset(&sheet->work, 0, sizeof sheet->work);
        // Assigned in place, so pUiDeviceModel and the references in Env stay valid.
        model = UiDeviceModel{};
        // An index of -1 removes the selection. The edit fields keep their text from row to row,
        // so the setups that depend on a field write it themselves.
        SendDlgItemMessageW(dlg, 1907, LB_SETCURSEL, WPARAM(-1), 0);
        Env e{*GetSheetDocDMode(&page), *GetSheetWorkArea(&page), *GetSheetDevOption(&page), model, dlg, &page};
        r.setup(e);
        WCHAR buf[kHintTextCch] = {};
        ComposeDialogHint(dlg, e.ctx, r.id, buf);
        EXPECT_EQ(std::u16string(buf), r.text);
    }
    // The dialogs whose hint goes into a control of their own.
    ComposeDialogHint(dlg, &page, 230, nullptr);
    // No buffer is passed, since these two dialogs get their text straight into a control: 230
    // into 2229 and 231 into 3453.
    ComposeDialogHint(dlg, &page, 231, nullptr);
    WCHAR t[32] = {};
    GetDlgItemTextW(dlg, 2229, t, 32);
    EXPECT_EQ(std::u16string(t), u"h315");
    GetDlgItemTextW(dlg, 3453, t, 32);
    EXPECT_EQ(std::u16string(t), u"h316");
    // The local model ends with this function, so the global must not point at it any longer.
    pUiDeviceModel = savedModel;
}

// With the user-setting dialog's fixed hint the area shows, and the second hint field takes entry 55.
TEST_F(FixedHint, UserSettingDialogsFillTheirSecondHintField)
{
    // Entry 55 still holds "Second." from SetUp, so the two controls can be told apart by their
    // texts.
    put(58, u"Enter the ID.");
    uitest::DlgBuilder b(WS_POPUP, u"User Setting", 300, 200);
    b.item(uitest::kEdit, 2229, ES_READONLY, u"", 10, 10, 100, 12)
        .item(uitest::kStatic, IDC_HINT_FRAME, 0, u"", 10, 40, 200, 40)
        .item(uitest::kStatic, IDC_HINT_TEXT, 0, u"", 12, 42, 196, 36);
    uitest::ControlDialog dialog(b);
    // The area's update works on this table, so it is allocated before the call and freed at the
    // end.
    AllocHintTable();
    UpdateHintArea(dialog.dlg(), &page, 132, FALSE);
    WCHAR t[64] = {};
    GetDlgItemTextW(dialog.dlg(), 2229, t, 64);
    EXPECT_EQ(std::u16string(t), u"Second.");
    GetDlgItemTextW(dialog.dlg(), IDC_HINT_TEXT, t, 64);
    EXPECT_EQ(std::u16string(t), u"Enter the ID.");
    RECT rc;
    // Text alone would not prove that the area is visible, since a collapsed control could still
    // hold it.
    GetWindowRect(GetDlgItem(dialog.dlg(), IDC_HINT_TEXT), &rc);
    EXPECT_GT(rc.right - rc.left, 0) << "the hint area stays open";
    FreeHintTable();
}

// The Layout and Overlay pages' fixed hints show from the short templates, whose ids are mapped to the
// tall ones' before the hint is composed, and from the tall ones.
TEST_F(FixedHint, ShortAndTallTemplatesShowTheirPagesFixedHint)
{
    put(150, u"Forms.");
    uitest::DlgBuilder b(WS_POPUP, u"Page", 300, 200);
    b.item(uitest::kStatic, IDC_HINT_FRAME, 0, u"", 10, 40, 200, 40)
        .item(uitest::kStatic, IDC_HINT_TEXT, 0, u"", 12, 42, 196, 36);
    uitest::ControlDialog dialog(b);
    UiDeviceModel model{};
    UiDeviceModel* const savedModel = pUiDeviceModel;
    pUiDeviceModel = &model;
    AllocHintTable();
    // The Layout page shows its booklet hint only with this duplex value; the Overlay page's hint
    // needs no setting.
    GetSheetDocDMode(&page)->nDuplex = 3;
    const std::pair<LONG, const char16_t*> kPages[] = {
        {101, u"Booklet."}, {201, u"Booklet."}, {104, u"Forms."}, {204, u"Forms."}};
    for (auto [id, hint] : kPages) {
        SCOPED_TRACE(id);
        // Neighbouring pages expect the same text, so without this a page that wrote nothing would
        // pass on what the previous one left.
        SetDlgItemTextW(dialog.dlg(), IDC_HINT_TEXT, u"");
        UpdateHintArea(dialog.dlg(), &page, id, FALSE);
        WCHAR t[64] = {};
        GetDlgItemTextW(dialog.dlg(), IDC_HINT_TEXT, t, 64);
        EXPECT_EQ(std::u16string(t), hint);
    }
    FreeHintTable();
    pUiDeviceModel = savedModel;
}

// The Overlay Form file Management dialog's hint goes once its name is whole and comes back when it is not: the
// area is collapsed and then placed again where the template put it, also where the hint table has no row for
// the dialog (an overlay manager of type 2 names row 194, which the table does not hold; type 0 names 127).
TEST_F(FixedHint, ACollapsedHintAreaComesBackWithTheHint)
{
    put(202, u"Enter a file name.");
    UiDeviceModel model{};
    UiDeviceModel* const savedModel = pUiDeviceModel;
    pUiDeviceModel = &model;
    // RECT has no comparison operator of its own.
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const LONG mgrType : {0, 2}) {
        SCOPED_TRACE(mgrType);
        model.nPrinterOverlay_MgrType = mgrType;
        // The dialog is built anew for each type, so the second run starts from the template's
        // placement and not from a collapsed area.
        uitest::DlgBuilder b(WS_POPUP, u"Overlay Form file Management", 300, 200);
        b.item(uitest::kEdit, 1572, 0, u"", 10, 10, 100, 12)
            .item(uitest::kStatic, IDC_HINT_FRAME, 0, u"", 10, 140, 200, 40)
            .item(uitest::kStatic, IDC_HINT_TEXT, 0, u"", 12, 142, 196, 36);
        uitest::ControlDialog dialog(b);
        HWND dlg = dialog.dlg();
        auto area = [&](int id) {
            RECT rc{};
            GetCtrlClientRect(dlg, id, &rc);
            return rc;
        };
        // Recorded before the first update, as the reference to which the area has to return.
        const RECT text0 = area(IDC_HINT_TEXT), frame0 = area(IDC_HINT_FRAME);
        // With an empty area at the start, the collapsed state and the restored one could not be
        // told apart.
        ASSERT_GT(text0.right - text0.left, 0);
        AllocHintTable();
        // In the first round the area has never been collapsed. Only the second one shows that it
        // comes back.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            SetDlgItemTextW(dlg, 1572, u"");
            UpdateHintArea(dlg, &page, 2517, FALSE);
            EXPECT_TRUE(same(area(IDC_HINT_TEXT), text0));
            EXPECT_TRUE(same(area(IDC_HINT_FRAME), frame0));
            WCHAR t[64] = {};
            GetDlgItemTextW(dlg, IDC_HINT_TEXT, t, 64);
            EXPECT_EQ(std::u16string(t), u"Enter a file name.");
            // A whole name that no entry holds: no hint, the area collapsed.
            SetDlgItemTextW(dlg, 1572, u"memo.frm");
            UpdateHintArea(dlg, &page, 2517, FALSE);
            // The text loses its width and the frame its height, so each is measured along its own
            // direction.
            EXPECT_EQ(area(IDC_HINT_TEXT).right - area(IDC_HINT_TEXT).left, 0);
            EXPECT_EQ(area(IDC_HINT_FRAME).bottom - area(IDC_HINT_FRAME).top, 0);
        }
        FreeHintTable();
    }
    pUiDeviceModel = savedModel;
}

// The preview's tips take the watermark title as an argument of their format: a conversion the
// format does not expect prints as it stands.
TEST_F(FixedHint, PreviewTipsFormatTheWatermarkTitle)
{
    auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]));
    const std::u16string a = u"Watermark %s on %d pages", b = u"Preview";
    // Entry 151 is given a conversion the tip has no argument for, next to the one that takes the
    // title.
    std::memcpy(p + 151 * MSG_ENTRY_CCH, a.c_str(), (a.size() + 1) * sizeof(WCHAR));
    std::memcpy(p + 3 * MSG_ENTRY_CCH, b.c_str(), (b.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]);
    // Twelve bytes are the five letters and the terminator.
    std::memcpy(GetSheetDocDMode(&page)->WmkInfo.szWmkTitle, u"Draft", 12);

    uitest::DlgBuilder bld(WS_POPUP, u"Page", 200, 100);
    bld.item(uitest::kStatic, IDC_PREVIEW, 0, u"", 20, 10, 100, 60);
    uitest::ControlDialog d(bld);
    // The page context is stored in the dialog's user data before the tip is set, because
    // SetPreviewToolTip is given only the dialog and has no page among its arguments.
    SetWindowLongPtrW(d.dlg(), DWLP_USER, reinterpret_cast<LONG_PTR>(&page));
    HWND tip = CreateToolTipWnd(d.dlg());
    ASSERT_TRUE(tip);
    const RECT area = {1, 2, 30, 40};
    // The order of the entries is the order of the lines in the tip, and 2 in the call below is
    // their number.
    const int entries[] = {3, 151};
    SetPreviewToolTip(d.dlg(), tip, &area, entries, 2, 7);
    // Both entries end up in a single tool, with the id 7 given in the call.
    ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TOOLINFOW ti = {};
    WCHAR text[400] = {};
    // A tool is identified by its window and id together, and the control needs the structure's
    // size filled in.
    ti.cbSize = sizeof ti;
    ti.hwnd = d.dlg();
    ti.uId = 7;
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, LPARAM(&ti)));
    // The text buffer is attached only after the tool's data was fetched. TTM_GETTEXTW then fills
    // it, with its size of 400 units given separately.
    ti.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 400, LPARAM(&ti));
    EXPECT_EQ(std::u16string(text), u"Preview\r\nWatermark Draft on %d pages");
    RECT prev;
    ASSERT_TRUE(GetCtrlClientRect(d.dlg(), IDC_PREVIEW, &prev));
    // The area is relative to the preview control, while the tool's rectangle is in dialog
    // coordinates: left 1 becomes the preview's left plus 1, bottom 40 its top plus 40.
    EXPECT_EQ(ti.rect.left, prev.left + 1);
    EXPECT_EQ(ti.rect.bottom, prev.top + 40);
    // A tooltip breaks lines only once a maximum width is set, so the two-line tip depends on this
    // value.
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
    DestroyWindow(tip);
}

TEST(WindowUtils, EnablingNeverShowsAHiddenControl)
{
    uitest::DlgBuilder b(WS_POPUP, u"Page", 200, 100);
    b.item(uitest::kButton, 10, 0, u"shown", 5, 5, 50, 12).item(uitest::kButton, 11, 0, u"hidden", 5, 20, 50, 12);
    uitest::ControlDialog d(b);
    HWND shown = d.item(10), hidden = d.item(11);
    ShowWindow(hidden, SW_HIDE);
    // Enabled beforehand, so the disabled state found below must come from EnableWndIfVisible,
    // which was asked to enable it.
    EnableWindow(hidden, TRUE);
    EnableWndIfVisible(hidden, TRUE);
    EXPECT_FALSE(GetWindowLongW(hidden, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowEnabled(hidden));
    EnableWindow(shown, FALSE);
    EnableWndIfVisible(shown, TRUE);
    EXPECT_TRUE(IsWindowEnabled(shown));
    EXPECT_TRUE(GetWindowLongW(shown, GWL_STYLE) & WS_VISIBLE);
    EnableWndIfVisible(shown, FALSE);
    EXPECT_FALSE(IsWindowEnabled(shown));
    // A null window is accepted, so a caller may pass the result of a failed control lookup.
    EnableWndIfVisible(nullptr, TRUE);

    // A control the page drew itself leaves the page's update region.
    RECT rc;
    ASSERT_TRUE(GetCtrlClientRect(d.dlg(), 10, &rc));
    // The whole dialog is validated first and then only the control's rectangle is invalidated.
    // The update region is then just that rectangle, and it has to be empty once the control is
    // validated.
    ValidateRect(d.dlg(), nullptr);
    InvalidateRect(d.dlg(), &rc, FALSE);
    ValidateCtrlRect(nullptr, d.dlg(), 10);
    EXPECT_FALSE(GetUpdateRect(d.dlg(), nullptr, FALSE));
    ValidateCtrlRect(nullptr, d.dlg(), 4242);   // a missing control changes nothing
    ValidateCtrlRect(nullptr, nullptr, 10);
}

}  // namespace
