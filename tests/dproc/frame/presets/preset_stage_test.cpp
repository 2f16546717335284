// The preset combo of the document pages on the Basics page of a sample queue, its hover tip and its
// drawing, then the Save Easy Set and Easy Set Option Setting dialogs played by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/frame/presets/preset_icons.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/dialogs/presets/save_easyset_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/security.h"
#include "plat/spooler.h"
#include "plat/uiscript.h"
#include "dproc/preset_test_support.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

const WCHAR kQueue[] = u"Preset Stage Queue";
// The dialogs are found by their captions: the template copy they open from keeps no id.
const WCHAR kSaveCaption[] = u"Save Preset";
const WCHAR kOptionCaption[] = u"Preset Options";

// The dialogs VARNEL_D's hook saw open.
std::vector<int> g_opened;
// Notes a dialog's id when it is initialised and returns 0 for all messages. Its reader searches
// g_opened for an id and does not count the entries, so other dialogs or pages passing through the
// hook do no harm.
INT_PTR recording_hook(int id, HWND, UINT msg, WPARAM, LPARAM, BOOL*)
{
    if (msg == WM_INITDIALOG) g_opened.push_back(id);
    return 0;
}

// Base for the tests that need a queue, a sheet state and the dialog hook. The sheet state
// outlives a single property sheet, so tests that run several sheets in a loop release the preset
// lists themselves between rounds.
class PresetStage : public QueueDialogFixture {
protected:
    PresetStage() : QueueDialogFixture(kQueue, BASICS_TEMPLATE_TALL) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        GetSheetDMode(&psp)->dmSize = sizeof(DEVMODEW);
        // The hook slot is process-wide, so its former value is kept and put back in TearDown.
        savedHook = g_DDProc.apfn[DDP_DDProc_DlgProc];
        g_DDProc.apfn[DDP_DDProc_DlgProc] = reinterpret_cast<FARPROC>(recording_hook);
        g_opened.clear();
    }
    void TearDown() override
    {
        g_DDProc.apfn[DDP_DDProc_DlgProc] = savedHook;
        // The remote printer test sets these globals and leaves them set; without the reset a
        // later test would find Edit and Save disabled.
        g_bPresetAppDocSheet = g_bPresetRemotePrinter = FALSE;
        // The lists hang on the sheet that psp leads to, so they are freed before the base class
        // takes its fixture down.
        ReleaseSheetListsOf(&psp);
        QueueDialogFixture::TearDown();
    }
    // The Basics page alone on a property sheet; the looks run on the page once it is shown.
    INT_PTR run_sheet(const std::function<void()>& steps)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_Framework.hDlgRes;
        p.pszTemplate = MAKEINTRESOURCEW(BASICS_TEMPLATE_TALL);
        p.pfnDlgProc = Prc_DocPaper1Proc;
        // The page gets the same sheet state as psp, which is why list() and doc() see what the
        // running page loads and changes.
        p.lParam = reinterpret_cast<LPARAM>(sheet.get());
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW hdr{};
        hdr.dwSize = sizeof hdr;
        hdr.pszCaption = u"Preset Sheet";
        hdr.nPages = 1;
        hdr.phpage = &page;
        PlatScriptOnDialog(0, u"Preset Sheet");
        // Here steps only queues its looks and clicks; they play while PropertySheetW runs its
        // modal loop. Locals captured by a look therefore hold their results only after run_sheet
        // has returned.
        steps();
        return PropertySheetW(&hdr);
    }
    static HWND page_of(HWND s) { return reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static HWND combo(HWND page) { return GetDlgItem(page, IDC_PRESET_COMBO); }
    // Three kinds of answer: -1 when nothing is selected, 0 for Untitled, whose item data is null,
    // and otherwise the address of the preset.
    static LRESULT sel_data(HWND page)
    {
        const LRESULT i = SendMessageW(combo(page), CB_GETCURSEL, 0, 0);
        return i == CB_ERR ? -1 : SendMessageW(combo(page), CB_GETITEMDATA, WPARAM(i), 0);
    }
    static std::u16string sel_text(HWND page)
    {
        WCHAR t[64] = {};
        const LRESULT i = SendMessageW(combo(page), CB_GETCURSEL, 0, 0);
        if (i != CB_ERR) SendMessageW(combo(page), CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t));
        return t;
    }
    static bool save_on(HWND page) { return IsWindowEnabled(GetDlgItem(page, IDC_PRESET_SAVE)); }
    // The user chooses combo item i.
    static void choose(HWND page, LRESULT i)
    {
        SendMessageW(combo(page), CB_SETCURSEL, WPARAM(i), 0);
        // CB_SETCURSEL does not notify the parent, so the notification a real choice would raise
        // is sent by hand; without it the page would never apply the preset.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PRESET_COMBO, CBN_SELENDOK), LPARAM(combo(page)));
    }
    // Finds the item by preset address, not by name, so equal names cannot be confused. It returns
    // -1 if the combo has not been refilled since the preset was appended.
    static LRESULT index_of(HWND page, const EasySetPreset* p)
    {
        const LRESULT n = SendMessageW(combo(page), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageW(combo(page), CB_GETITEMDATA, WPARAM(i), 0) == LRESULT(p)) return i;
        return -1;
    }
    EasySetList* list() { return GetSheetEasySetList(&psp); }
    // The printer and driver names together select the user's stored presets and their order, so
    // both readers of the store below start here.
    void names(WCHAR (&printer)[kUserKeyNameCch], WCHAR (&driver)[kUserKeyNameCch])
    {
        GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
        GetDriverNameByHandle(h, driver);
    }
    // Reads the order back from the store and not from the list in memory, so an apply that writes
    // nothing shows as an unchanged count.
    DWORD stored_order()
    {
        WCHAR printer[kUserKeyNameCch], driver[kUserKeyNameCch];
        names(printer, driver);
        PresetOrderList order{};
        LoadPresetOrder(GetUserKeyVendorWord(), printer, driver, &order);
        return order.nCount;
    }
    FARPROC savedHook = nullptr;
};

// ---- the stage ----------------------------------------------------------------------------------

TEST_F(PresetStage, TheComboShowsTheBlocksPresetOrUntitled)
{
    // A deleted preset's name must end as Untitled just like no preset at all, while the Default
    // is recognised by its state with an empty name.
    struct {
        const char* what;
        BYTE state;
        const char16_t* name;
        bool untitled;
    } const cases[] = {
        {"a block of no preset", EASYSET_STATE_NONE, u"", true},
        {"a block naming a deleted preset", EASYSET_STATE_USER, u"Gone", true},
        {"the Default", EASYSET_STATE_DEFAULT, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with an empty script and a fresh document, so nothing queued or
        // changed for one case reaches the next.
        PlatResetScript();
        doc() = BuiltInDefaultOEMDev;
        doc().byEasySetState = c.state;
        // The copy below takes the characters without a terminator (8 bytes for "Gone"), so the
        // zeros written here are what ends the name.
        std::memset(doc().szEasySetName, 0, sizeof doc().szEasySetName);
        std::memcpy(doc().szEasySetName, c.name, std::char_traits<char16_t>::length(c.name) * 2);
        LRESULT data = -1;
        bool save = false;
        LRESULT count = 0, listed = 0;
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                data = sel_data(page);
                save = save_on(page);
                count = SendMessageW(combo(page), CB_GETCOUNT, 0, 0);
                for (const EasySetPreset* p = list()->pFirst; p; p = p->pNext) ++listed;
            });
            PlatScriptClose(IDCANCEL);
        });
        // Item data 0 marks Untitled, so this one comparison covers both outcomes.
        EXPECT_EQ(data == 0, c.untitled);
        EXPECT_EQ(save, c.untitled) << "Save while there is room and the settings are untitled";
        EXPECT_EQ(count, listed + (c.untitled ? 1 : 0)) << "one item per preset, and Untitled when none is current";
        // Without this the next round would find the list of the sheet just closed.
        ReleaseSheetListsOf(&psp);
    }
}

TEST_F(PresetStage, AChangeSwitchesToUntitledAndChoosingTheDefaultAppliesIt)
{
    doc().byEasySetState = EASYSET_STATE_DEFAULT;
    LRESULT before = -1, afterChange = -1, afterChoice = -1;
    // Both flags start opposite to what is expected, so the test fails if the look never runs.
    bool saveAfterChange = false, saveAfterChoice = true;
    BYTE state = 0, stateAfterChoice = 3;
    BOOL inForce = FALSE;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            before = sel_data(page);
            // Changing the field alone does not touch the combo; the call after it clears the
            // preset state and switches the selection to Untitled.
            doc().bCollate = doc().bCollate ? 0 : 1;
            ClearEasySetSelection(page, &doc());
            afterChange = sel_data(page);
            saveAfterChange = save_on(page);
            state = doc().byEasySetState;
            // Item 0 is the first preset of the list, the Default.
            choose(page, 0);
            afterChoice = sel_data(page);
            saveAfterChoice = save_on(page);
            stateAfterChoice = doc().byEasySetState;
            inForce = IsPresetInForce(&psp, list()->pFirst);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_NE(before, 0) << "the Default is shown";
    EXPECT_EQ(afterChange, 0);
    EXPECT_TRUE(saveAfterChange);
    EXPECT_EQ(state, EASYSET_STATE_NONE);
    EXPECT_NE(afterChoice, 0);
    EXPECT_FALSE(saveAfterChoice);
    EXPECT_EQ(stateAfterChoice, EASYSET_STATE_DEFAULT);
    EXPECT_TRUE(inForce) << "the Default is applied";
}

TEST_F(PresetStage, SaveNeedsRoomForTheUser)
{
    // A user has room for 20 presets and the shared store for 30, the Default included. With 20
    // personal ones a plain user has nowhere left to save. An administrator still may with 28
    // added shared ones (29 with the Default), but not with 29 (30 with it).
    struct {
        bool plain;
        int user;
        int shared;
        bool save;
    } const cases[] = {
        {true, 19, 0, true}, {true, 20, 0, false}, {false, 20, 29, false}, {false, 20, 28, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plain << " " << c.user << " " << c.shared);
        PlatResetScript();
        doc().byEasySetState = EASYSET_STATE_NONE;
        bool save = false;
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                // The presets go straight into the list the page has loaded, which leaves its
                // buttons as they were until UpdatePresetButtons runs.
                for (int i = 0; i < c.user; ++i)
                    AppendPreset(list(), raw_preset(u"u" + std::u16string(1, char16_t(u'A' + i))), PRESET_USER);
                for (int i = 0; i < c.shared; ++i)
                    AppendPreset(list(), raw_preset(u"s" + std::u16string(1, char16_t(u'A' + i))), PRESET_SHARED);
                // The plain user lasts until the end of this look, so the buttons must be updated
                // within it.
                AsPlainUser as(c.plain);
                UpdatePresetButtons(page, &psp);
                save = save_on(page);
            });
            PlatScriptClose(IDCANCEL);
        });
        EXPECT_EQ(save, c.save);
        ReleaseSheetListsOf(&psp);
    }
}

TEST_F(PresetStage, APresetWithoutThePaperKeepsItAndRecomputesAutomaticZoom)
{
    doc().byEasySetState = EASYSET_STATE_NONE;
    SHORT paper = 0, expectedPaper = 0, scale = 0, expectedScale = 0;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            // No restore flag is set, so the preset carries no paper of its own and the document's
            // paper has to survive the choice.
            const BYTE restore[8] = {};
            EasySetPreset* p = BuildPresetFromSettings(u"NoPaper", u"", restore, 0, 0, 0, h, kQueue, &doc(), &psp);
            ASSERT_TRUE(p);
            ASSERT_TRUE(AppendPreset(list(), p, PRESET_USER));
            // The combo is built from the list, so it is refilled after the append; otherwise
            // index_of would not find the preset.
            FillPresetCombo(page, &psp);
            SelectPresetComboItem(page, &psp);
            // The document now has another paper and an output size that needs a zoom.
            doc().nPaperSize = doc().nPaperSize == 9 ? 1 : 9;
            doc().nOutPaperSize = 11;
            doc().bScaleAuto = 1;
            // A value planted to be replaced: if the zoom were not computed again, 55 would still
            // be there after the choice.
            doc().nScale = 55;
            expectedPaper = doc().nPaperSize;
            choose(page, index_of(page, p));
            paper = doc().nPaperSize;
            scale = doc().nScale;
            // The expected zoom is worked out on a copy, because the function takes a pointer it
            // may write through and the document is still in use by the page.
            OEMDEV copy = doc();
            expectedScale = SHORT(dmode::GetAutoFitScale(dmode::ProcessPaperCatalog(), &copy));
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(paper, expectedPaper);
    EXPECT_EQ(scale, expectedScale);
    // Rules out that both sides agree merely because the right zoom happens to be the planted 55.
    EXPECT_NE(scale, 55);
}

TEST_F(PresetStage, SaveOpensOnlyWhenThePageLetsGo)
{
    // These limits make the first typed zoom, 10, too small and the second, 100, acceptable.
    pUiDeviceModel->nZoomMin = 25;
    pUiDeviceModel->nZoomMax = 400;
    for (const char16_t* zoom : {u"10", u"100"}) {
        // True for "10", whose third character is the terminator, and false for "100", whose third
        // character is another zero.
        const bool refused = zoom[1] == u'0' && !zoom[2];
        SCOPED_TRACE(refused ? "refused" : "let go");
        PlatResetScript();
        PlatResetMessageBoxes();
        g_opened.clear();
        doc().byEasySetState = EASYSET_STATE_NONE;
        doc().bScaleAuto = 0;
        // The Save dialog would open inside the button click, so its answer has to be queued
        // before the sheet runs. In the refused round it never opens and the entry is left over,
        // which is one reason for the script reset at the top of the loop.
        PlatScriptOnDialog(0, kSaveCaption);
        PlatScriptClose(IDCANCEL);
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                SetDlgItemTextW(page, 1033, zoom);
                // When the page lets go, this call returns only after the modal Save dialog has
                // been closed by the script.
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PRESET_SAVE, BN_CLICKED),
                             LPARAM(GetDlgItem(page, IDC_PRESET_SAVE)));
            });
            PlatScriptClose(IDCANCEL);
        });
        bool saveOpened = false;
        for (int id : g_opened) saveOpened |= id == DLG_SAVE_EASYSET_2;
        EXPECT_EQ(saveOpened, !refused);
        EXPECT_EQ(PlatGetMessageBoxCount(), refused ? 1u : 0u) << "the page's own warning";
        ReleaseSheetListsOf(&psp);
    }
}

TEST_F(PresetStage, AnApplicationsSheetOfARemotePrinterDisablesEditAndSave)
{
    doc().byEasySetState = EASYSET_STATE_NONE;
    bool edit = true, save = true, editBefore = false, saveBefore = false;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            editBefore = IsWindowEnabled(GetDlgItem(page, IDC_PRESET_EDIT));
            saveBefore = save_on(page);
            // Both conditions are set while the page is open, so UpdatePresetButtons has to be
            // called for the buttons to follow. TearDown clears the globals again.
            g_bPresetAppDocSheet = g_bPresetRemotePrinter = TRUE;
            UpdatePresetButtons(page, &psp);
            edit = IsWindowEnabled(GetDlgItem(page, IDC_PRESET_EDIT));
            save = save_on(page);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_TRUE(editBefore);
    EXPECT_TRUE(saveBefore);
    EXPECT_FALSE(edit);
    EXPECT_FALSE(save);
}

TEST_F(PresetStage, OnlyTheFirstPageToApplyWritesTheOrderAtEveryApply)
{
    // The two pages share one owner window, as pages of one sheet do, and their windows do not run
    // the page procedure themselves; the test passes the messages to it by hand.
    HWND owner = CreateWindowExW(0, u"STATIC", u"sheet", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateWindowExW(0, u"#32770", u"a", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(0, u"#32770", u"b", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    // Both pages are initialised with the same psp and so work on one preset list.
    CmnDocPageProc(a, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&psp));
    CmnDocPageProc(b, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&psp));
    ASSERT_TRUE(list());
    NMHDR apply{};
    apply.code = UINT(PSN_APPLY);
    auto send_apply = [&](HWND page) { CmnDocPageProc(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)); };

    AppendPreset(list(), raw_preset(u"One"), PRESET_USER);
    // The page initialised second applies first, which shows that the right to write goes by the
    // first apply and not by the order of creation.
    send_apply(b);
    const DWORD first = stored_order();
    // At least the Default and "One" have been written.
    EXPECT_GE(first, 2u);
    AppendPreset(list(), raw_preset(u"Two"), PRESET_USER);
    send_apply(a);
    // The list has grown by "Two", so a write from this page would raise the count.
    EXPECT_EQ(stored_order(), first) << "the other page writes nothing";
    send_apply(b);
    EXPECT_EQ(stored_order(), first + 1) << "the owner writes again";
    // The lists go with the first page destroyed, although the other page still exists, so
    // destroying the second one must cope with a sheet that has no list.
    CmnDocPageProc(a, WM_DESTROY, 0, 0);
    EXPECT_FALSE(list()) << "the first page destroyed frees the lists";
    CmnDocPageProc(b, WM_DESTROY, 0, 0);
    DestroyWindow(owner);
}

TEST_F(PresetStage, AHoverTipFollowsACommentedItemOfTheDroppedList)
{
    doc().byEasySetState = EASYSET_STATE_NONE;
    // The coordinates start unequal, so the comparison at the end fails unless a look has filled
    // them in.
    struct Seen {
        bool tip = false, shown = false;
        LONG x = 0, listRight = -1;
    } atItem, scrolledOut;
    bool noComment = true, closedUp = false;
    HWND page = nullptr;
    LRESULT commented = -1;
    run_sheet([&] {
        look([&](HWND s) {
            page = page_of(s);
            AppendPreset(list(), raw_preset(u"Plain"), PRESET_USER);
            AppendPreset(list(), raw_preset(u"Commented", u"Printed on both sides"), PRESET_USER);
            // Twenty more presets make the list long enough for the commented item to be scrolled
            // out of sight.
            for (int i = 0; i < 20; ++i)
                AppendPreset(list(), raw_preset(u"More" + std::u16string(1, char16_t(u'A' + i))), PRESET_USER);
            FillPresetCombo(page, &psp);
            SelectPresetComboItem(page, &psp);
            SendMessageW(combo(page), CB_SHOWDROPDOWN, TRUE, 0);
            SendMessageW(combo(page), CB_SETCURSEL, 1, 0);   // "Plain": no comment
            // The tip is driven by a timer, so a change of item is noticed only once the clock has
            // moved on. The results are read in the look that follows.
            PlatAdvanceTimerClock(100);
        });
        look([&](HWND) {
            noComment = list()->tip.hTip == nullptr;
            // The Default and "Plain" come first, so the commented preset is expected at index 2;
            // it is looked up by address all the same.
            commented = index_of(page, list()->pFirst->pNext->pNext);
            SendMessageW(combo(page), CB_SETCURSEL, WPARAM(commented), 0);
            PlatAdvanceTimerClock(100);
        });
        auto seen = [&](Seen* out) {
            // The pointer out is captured by value because this look plays after seen has
            // returned, when the parameter no longer exists.
            look([&, out](HWND) {
                HWND tip = list()->tip.hTip;
                out->tip = tip != nullptr;
                out->shown = tip && IsWindowVisible(tip);
                RECT r{}, l{};
                if (tip) GetWindowRect(tip, &r);
                COMBOBOXINFO ci{};
                ci.cbSize = sizeof ci;
                // The dropped list is a window apart from the combo, and this query is how its
                // handle is obtained. Both rectangles are in screen coordinates and can be
                // compared directly.
                GetComboBoxInfo(combo(page), &ci);
                GetWindowRect(ci.hwndList, &l);
                out->x = r.left;
                out->listRight = l.right;
            });
        };
        seen(&atItem);
        look([&](HWND) {
            // Making the item after it the top one hides the commented item while it stays
            // selected. The tip window must then survive but be invisible.
            SendMessageW(combo(page), CB_SETTOPINDEX, WPARAM(commented + 1), 0);
            PlatAdvanceTimerClock(100);
        });
        seen(&scrolledOut);
        look([&](HWND) {
            SendMessageW(combo(page), CB_SHOWDROPDOWN, FALSE, 0);
            // Closing the list has to end both the tip window and its timer, so both members are
            // checked.
            closedUp = list()->tip.hTip == nullptr && list()->tip.uTimer == 0;
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_TRUE(noComment);
    EXPECT_TRUE(atItem.tip);
    EXPECT_TRUE(atItem.shown);
    EXPECT_EQ(atItem.x, atItem.listRight) << "at the list's right edge";
    EXPECT_TRUE(scrolledOut.tip);
    EXPECT_FALSE(scrolledOut.shown) << "deactivated while its item is out of sight";
    EXPECT_TRUE(closedUp);
}

// What drawing a combo item records, the calls joined by '|'.
std::string drawn_item(HWND page, const EasySetPreset* p, UINT itemId, UINT state)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 20);
    const HGDIOBJ old = SelectObject(dc, bmp);
    // Recording starts once the bitmap is in place and stops before clean-up, so the record covers
    // the drawing of this one item.
    PlatRecordDcCalls(dc, TRUE);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = IDC_PRESET_COMBO;
    dis.itemID = itemId;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = GetDlgItem(page, IDC_PRESET_COMBO);
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 300, 20};
    // A null preset stands for the Untitled item.
    dis.itemData = reinterpret_cast<ULONG_PTR>(p);
    DrawPresetItem(page, &dis, 1);
    char rec[8192] = {};
    PlatGetDcCalls(dc, rec, sizeof rec);
    PlatRecordDcCalls(dc, FALSE);
    // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    std::string out;
    // The record holds one call per line. Lines other than BitBlt and DrawText are dropped, so the
    // expectations do not depend on colour or font calls, and a last line without a newline ends
    // the loop.
    for (const char* line = rec; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string l(line, end ? size_t(end - line) : std::strlen(line));
        if (l.rfind("BitBlt", 0) == 0 || l.rfind("DrawText", 0) == 0) out += (out.empty() ? "" : "|") + l;
        if (!end) break;
        line = end + 1;
    }
    return out;
}

TEST_F(PresetStage, ItemsDrawTheirKindIconAndText)
{
    doc().byEasySetState = EASYSET_STATE_NONE;
    std::vector<std::string> got;
    int half = 0;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            // The spacing depends on the system font, so it is derived here as half the horizontal
            // base unit and not written as a fixed number.
            half = LOWORD(GetDialogBaseUnits()) / 2;
            EasySetPreset* shared = raw_preset(u"Shared");
            // The last two arguments give the preset a visible icon with number 5.
            EasySetPreset* user = raw_preset(u"Mine", u"", 1, 5);
            AppendPreset(list(), shared, PRESET_SHARED);
            AppendPreset(list(), user, PRESET_USER);
            FillPresetCombo(page, &psp);
            SelectPresetComboItem(page, &psp);
            // Untitled is the last item of the combo, so its index is the count less one.
            const LRESULT untitled = SendMessageW(combo(page), CB_GETCOUNT, 0, 0) - 1;
            // The same two presets are drawn first as list rows and then as the edit part, because
            // the text starts at different places in the two.
            got = {drawn_item(page, shared, 1, 0), drawn_item(page, user, 2, 0),
                   drawn_item(page, shared, 1, ODS_COMBOBOXEDIT), drawn_item(page, user, 2, ODS_COMBOBOXEDIT),
                   drawn_item(page, nullptr, UINT(untitled), ODS_COMBOBOXEDIT)};
        });
        PlatScriptClose(IDCANCEL);
    });
    ASSERT_EQ(got.size(), 5u);
    // The kind mark is 16 wide and followed by a gap of 2. With a half unit of 4, the mark is at
    // 4, the icon at 22 and the list text at 22 + 16 + 4 = 42.
    const int kind = half, icon = half + 18;
    auto blt = [](int x, int srcY, DWORD rop) {
        // The 16-high picture sits at y = 2, which centres it in the row of 20. The strips are
        // vertical, so a cell is chosen by its source y alone.
        return "BitBlt " + std::to_string(x) + ",2,16,16,0," + std::to_string(srcY) + "," + std::to_string(rop);
    };
    auto text_at = [&](const std::string& rec, int x) {
        // The comma after the number keeps a search for 4 from matching a text drawn at 42.
        return rec.find("DrawTextW " + std::to_string(x) + ",") != std::string::npos;
    };
    // Shared: cell 0 of the kind strip, mask first; no icon.
    EXPECT_NE(got[0].find(blt(kind, 0, SRCAND) + "|" + blt(kind, 0, SRCINVERT)), std::string::npos) << got[0];
    EXPECT_EQ(got[0].find(blt(icon, 80, SRCAND)), std::string::npos) << got[0];
    // Per-user with icon 5: cell 1 of the kind strip, then the icon at y = 16 x 5.
    EXPECT_NE(got[1].find(blt(kind, 16, SRCAND)), std::string::npos) << got[1];
    EXPECT_NE(got[1].find(blt(icon, 80, SRCAND) + "|" + blt(icon, 80, SRCINVERT)), std::string::npos) << got[1];
    // In the list the text column is the same with or without an icon, so that the names line up.
    EXPECT_TRUE(text_at(got[0], icon + 16 + half)) << got[0];
    EXPECT_TRUE(text_at(got[1], icon + 16 + half)) << got[1];
    // The edit part: beside the kind mark without an icon, beside the icon with one, at the edge for Untitled.
    EXPECT_TRUE(text_at(got[2], kind + 16 + half)) << got[2];
    EXPECT_TRUE(text_at(got[3], icon + 16 + half)) << got[3];
    EXPECT_TRUE(text_at(got[4], half)) << got[4];
    EXPECT_EQ(got[4].find("BitBlt"), std::string::npos) << got[4];
}

// ---- the Save Easy Set dialog ---------------------------------------------------------------------

class SaveEasySet : public PresetStage {
protected:
    // A list of the given counts in the sheet's work area (the Default among the shared).
    void own_list(int shared, int user)
    {
        // Any list already there is freed first, as the new pointer would overwrite the only way
        // to reach it.
        ReleaseSheetListsOf(&psp);
        auto* l = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
        // The allocation is zeroed, and 0 would be a real item index, so "no item yet" has to be
        // set as -1.
        l->tip.nLastSel = -1;
        for (int i = 0; i < shared; ++i)
            AppendPreset(l, raw_preset(u"S" + std::u16string(1, char16_t(u'A' + i))), PRESET_SHARED);
        for (int i = 0; i < user; ++i) AppendPreset(l, raw_preset(u"U" + std::u16string(1, char16_t(u'A' + i))), PRESET_USER);
        // From here the sheet owns the list, and ReleaseSheetListsOf frees it.
        sheet->work.pEasySetList = l;
    }
    static bool checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
    static bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)); }
    // The presets a store holds now, by kind.
    std::vector<std::u16string> stored(LONG kind)
    {
        WCHAR printer[kUserKeyNameCch], driver[kUserKeyNameCch];
        names(printer, driver);
        // A second list is loaded straight from the store, so unsaved changes to the sheet's own
        // list cannot show. The names are copied out before it is freed.
        auto* l = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
        l->tip.nLastSel = -1;
        if (kind == PRESET_USER)
            LoadUserPresets(GetUserKeyVendorWord(), printer, driver, l);
        else
            LoadSharedPresets(h, l);
        std::vector<std::u16string> out;
        for (const EasySetPreset* p = l->pFirst; p; p = p->pNext) out.push_back(name_of(p));
        FreeEasySetList(l);
        return out;
    }
};

TEST_F(SaveEasySet, SharingFollowsTheUserAndTheRoomLeft)
{
    // The shared limit is 30 and the personal one 20. With room in both, the box is on and free.
    // With the personal store full it stays on but locked, since sharing is the only way left;
    // with the shared store full, or for a plain user, it is off and locked.
    struct {
        const char* what;
        bool plain;
        int shared, user;   // -1: no list
        bool on, enabled;
    } const cases[] = {
        {"no list", false, -1, -1, true, true},
        {"29 shared, 19 personal", false, 29, 19, true, true},
        {"29 shared, 20 personal", false, 29, 20, true, false},
        {"30 shared", false, 30, 3, false, false},
        {"a plain user", true, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        if (c.shared < 0) {
            ReleaseSheetListsOf(&psp);
        } else {
            own_list(c.shared, c.user);
        }
        // Starting from the opposite of the expected values makes the case fail if the look never
        // plays.
        bool on = !c.on, en = !c.enabled;
        PlatScriptOnDialog(0, kSaveCaption);
        look([&](HWND d) {
            on = checked(d, 1904);
            en = enabled(d, 1904);
        });
        PlatScriptClose(IDCANCEL);
        // The user is switched only after the script is queued, but before the dialog opens and
        // reads the rights.
        AsPlainUser as(c.plain);
        EXPECT_EQ(open(DLG_SAVE_EASYSET_2), IDCANCEL);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(en, c.enabled);
    }
}

TEST(PresetIcons, OfferedNumbersFollowTheFinishers)
{
    UiDeviceModel* saved = pUiDeviceModel;
    // A zeroed model takes the place of the global one, so the finisher flags set in the loop are
    // the sole difference between cases. The global pointer is put back at the end because this
    // local goes away.
    UiDeviceModel m{};
    pUiDeviceModel = &m;
    struct {
        LONG staple, punch;
        std::vector<LONG> off;
    } const cases[] = {
        {1, 1, {}},
        {0, 1, {6, 7, 32, 43}},
        {1, 0, {3, 4, 5, 44, 55}},
    };
    for (const auto& c : cases) {
        m.bStaple = c.staple;
        m.bHolePunch = c.punch;
        // These numbers must be offered whichever finisher is missing.
        for (LONG n : {0L, 2L, 8L, 31L, 56L, 57L}) EXPECT_TRUE(IsPresetIconAvailable(n)) << n;
        for (LONG n : c.off) EXPECT_FALSE(IsPresetIconAvailable(n)) << n;
    }
    // A strip that holds icon 56 starts there; a shorter one at the first offered icon.
    m.bStaple = m.bHolePunch = 0;
    // The argument is the number of cells in the strip. Numbering starts at 0, so 57 cells are
    // just enough to hold icon 56; 40 cells fall back to icon 0, and an empty strip gives -1.
    EXPECT_EQ(PresetIconToPreselect(60), 56);
    EXPECT_EQ(PresetIconToPreselect(57), 56);
    EXPECT_EQ(PresetIconToPreselect(40), 0);
    EXPECT_EQ(PresetIconToPreselect(0), -1);
    pUiDeviceModel = saved;
}

TEST_F(SaveEasySet, TheIconComboListsTheOfferedIconsAndStartsAt56)
{
    for (LONG staple : {1, 0}) {
        SCOPED_TRACE(staple);
        PlatResetScript();
        pUiDeviceModel->bStaple = staple;
        pUiDeviceModel->bHolePunch = 1;
        const LONG cells = GetPresetIconCount();
        // Icon 56 needs a strip of at least 57 cells, so without them the expectations below could
        // not hold.
        ASSERT_GE(cells, 57) << "the strip of the image library";
        LRESULT count = 0;
        std::u16string chosen;
        bool iconOn = false;
        PlatScriptOnDialog(0, kSaveCaption);
        look([&](HWND d) {
            HWND c = GetDlgItem(d, IDC_PRESET_ICON_COMBO);
            count = SendMessageW(c, CB_GETCOUNT, 0, 0);
            WCHAR t[8] = {};
            SendMessageW(c, CB_GETLBTEXT, SendMessageW(c, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(t));
            chosen = t;
            iconOn = checked(d, 1902);
        });
        // The box starts checked, so this click clears it and must disable the combo.
        PlatScriptClick(1902);
        look([&](HWND d) { EXPECT_FALSE(enabled(d, IDC_PRESET_ICON_COMBO)) << "unchecked: no icon"; });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_SAVE_EASYSET_2), IDCANCEL);
        // Fourteen icons drop out of the combo when the model cannot staple.
        EXPECT_EQ(count, staple ? cells : cells - 14);
        EXPECT_EQ(chosen, u"056");
        EXPECT_TRUE(iconOn);
        // All fourteen dropped icons are numbered below 56, so its position moves from 56 to 56 -
        // 14 = 42.
        EXPECT_EQ(IconComboIndex(56), staple ? 56 : 42);
        // With 14 icons gone the last valid index is cells - 15, so cells - 1 lies past the end
        // and clears the selection.
        EXPECT_EQ(IconComboIndex(6), staple ? 6 : cells - 1) << "a number not offered selects nothing";
    }
}

// Without an icon strip the icon box stays clear, and a preset is saved without an icon all the same.
TEST_F(SaveEasySet, APresetIsSavedWithoutAnIconStrip)
{
    own_list(1, 0);
    const auto savedImages = g_Framework.hImgRes;
    g_Framework.hImgRes = nullptr;
    PlatScriptOnDialog(0, kSaveCaption);
    look([&](HWND d) {
        EXPECT_FALSE(enabled(d, 1902));
        EXPECT_FALSE(checked(d, 1902));
    });
    PlatScriptType(1901, u"Plain");
    PlatScriptClose(IDOK);
    const INT_PTR r = open(DLG_SAVE_EASYSET_2);
    // The image library is put back before the assertions, as a failing ASSERT leaves the test at
    // once.
    g_Framework.hImgRes = savedImages;
    EXPECT_EQ(r, IDOK);
    const EasySetPreset* cur = list()->pCurrent;
    ASSERT_TRUE(cur);
    EXPECT_EQ(name_of(cur), u"Plain");
    EXPECT_EQ(+cur->header.iconShown, 0);
}

TEST_F(SaveEasySet, NamesAreCheckedAndTheStoreWrittenOnOk)
{
    own_list(1, 0);
    EasySetList* l = list();
    AppendPreset(l, raw_preset(u"Draft"), PRESET_USER);
    // A name made of printf conversions: the warning quotes it, so finding it unchanged in the box
    // text shows that it was not read as a format.
    AppendPreset(l, raw_preset(u"%s%n"), PRESET_USER);
    PlatScriptOnDialog(0, kSaveCaption);
    // The list has room in both stores, so the dialog opens with sharing on and one click makes
    // the preset personal. Both refused OKs leave the dialog open, which is why the script can go
    // on typing in it.
    PlatScriptClick(1904);                 // personal
    PlatScriptClick(IDOK);                 // no name
    PlatScriptType(1901, u"%s%n");
    PlatScriptClick(IDOK);                 // taken among the personal ones
    PlatScriptType(1901, u"Draft");
    PlatScriptClick(1904);                 // shared: the same name is allowed there
    PlatScriptType(1906, u"For proofs");
    PlatScriptClick(1920);
    // This box comes before 1926 because 1926 can be checked only while 1925 is on.
    PlatScriptClick(1925);
    PlatScriptClick(1926);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_SAVE_EASYSET_2), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    WCHAR m3[256] = {}, m100[256] = {}, m4[256] = {};
    GetMessageStr(3, m3, 256);
    GetMessageStr(100, m100, 256);
    GetMessageStr(4, m4, 256);
    EXPECT_EQ(box_text(0), std::u16string(m3) + m100);
    EXPECT_EQ(box_text(1).find(m4), 0u) << "the name is printed as typed";
    EXPECT_NE(box_text(1).find(u"%s%n"), std::u16string::npos);
    const EasySetPreset* cur = l->pCurrent;
    ASSERT_TRUE(cur);
    EXPECT_EQ(name_of(cur), u"Draft");
    EXPECT_EQ(cur->nKind, PRESET_SHARED);
    // The boxes number the flags from 1920 upward, so the clicks on 1920, 1925 and 1926 set flags
    // 0, 5 and 6.
    const BYTE restore[8] = {1, 0, 0, 0, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(+cur->header.restore[i], +restore[i]) << i;
    EXPECT_EQ(+cur->header.iconShown, 1);
    // The script never touches the icon combo, so this is the icon the dialog preselects.
    EXPECT_EQ(+cur->header.iconNumber, 56);
    // One character longer than the limit and zeroed, so even a comment that fills its field ends
    // properly.
    WCHAR comment[kPresetCommentCch + 1] = {};
    std::memcpy(comment, cur->header.comment, sizeof cur->header.comment);
    EXPECT_EQ(std::u16string(comment), u"For proofs");
    const auto shared = stored(PRESET_SHARED);
    EXPECT_NE(std::find(shared.begin(), shared.end(), u"Draft"), shared.end());
    EXPECT_GE(stored_order(), 3u);
}

TEST_F(SaveEasySet, APlainUsersPresetIsPersonalWithoutThePublicWatermarks)
{
    // Cancel runs before OK on purpose: the store lasts through both rounds, so a preset saved
    // first would be found in the Cancel round as well.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        PlatResetScript();
        own_list(1, 0);
        PlatScriptOnDialog(0, kSaveCaption);
        PlatScriptType(1901, u"Mine");
        look([&](HWND d) { EXPECT_FALSE(enabled(d, 1926)); });
        PlatScriptClick(1034);
        look([&](HWND d) {
            EXPECT_TRUE(checked(d, 1925));
            EXPECT_FALSE(checked(d, 1926)) << "Select All leaves it for a plain user";
            EXPECT_FALSE(enabled(d, 1926));
        });
        PlatScriptClose(button);
        std::vector<std::u16string> mine;
        {
            AsPlainUser as(true);
            EXPECT_EQ(open(DLG_SAVE_EASYSET_2), button);
            mine = stored(PRESET_USER);
        }
        const bool found = std::find(mine.begin(), mine.end(), u"Mine") != mine.end();
        EXPECT_EQ(found, button == IDOK) << "the store is written on OK only";
        if (button == IDOK) {
            ASSERT_TRUE(list()->pCurrent);
            EXPECT_EQ(list()->pCurrent->nKind, PRESET_USER);
            EXPECT_EQ(+list()->pCurrent->header.restore[PRESET_RESTORE_PUBLIC_WM], 0);
            EXPECT_EQ(+list()->pCurrent->header.restore[PRESET_RESTORE_WATERMARKS], 1);
        } else {
            // own_list left no current preset, and Cancel must keep it that way.
            EXPECT_FALSE(list()->pCurrent);
        }
    }
}

// ---- the Easy Set Option Setting dialog -----------------------------------------------------------

TEST_F(SaveEasySet, TheOptionDialogEditsTheRestoreFlags)
{
    // Select All sets flags 0 to 6 and leaves the last at 0. Default clears them, except that a
    // plain user's flag 6 keeps its 1. Cancel must give back the starting flags, although two
    // controls were pressed before it.
    struct {
        const char* what;
        int button;
        int press;         // 1034 Select All, 1032 Default
        bool plain;
        BYTE expect[8];
    } const cases[] = {
        {"Select All, OK", IDOK, 1034, false, {1, 1, 1, 1, 1, 1, 1, 0}},
        {"Default, OK", IDOK, 1032, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"Select All, Cancel", IDCANCEL, 1034, false, {0, 1, 0, 0, 0, 1, 1, 0}},
        {"a plain user keeps the public flag", IDOK, 1032, true, {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        BYTE flags[8] = {0, 1, 0, 0, 0, 1, 1, 0};
        // The dialog works on the caller's array through this pointer, so flags shows directly
        // what was written back.
        EasySetOptionParam param{&psp, flags};
        bool publicBefore = false, publicAfterOff = true;
        PlatScriptOnDialog(0, kOptionCaption);
        look([&](HWND d) {
            publicBefore = enabled(d, 1926);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1928)));
        });
        // Flag 5 starts at 1, so this click turns 1925 off, and 1926 must be disabled with it. The
        // button pressed next then starts from that state.
        PlatScriptClick(1925);
        look([&](HWND d) { publicAfterOff = enabled(d, 1926); });
        PlatScriptClick(c.press);
        PlatScriptClose(c.button);
        AsPlainUser as(c.plain);
        EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, DLG_EASYSET_OPTION, EasySetOptionDlgProc,
                              reinterpret_cast<LPARAM>(&param)),
                  c.button);
        EXPECT_EQ(publicBefore, !c.plain) << "with 1925 checked, for an administrator";
        EXPECT_FALSE(publicAfterOff);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(+flags[i], +c.expect[i]) << i;
    }
}

}  // namespace
