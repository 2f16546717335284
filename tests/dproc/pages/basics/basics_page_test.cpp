// The document page frame and the Basics page: the chain of stages and the change sequence on a
// page of a test description, then the Basics page itself on a property sheet of the sample queue,
// played by script.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "plat/commctrl.h"
#include "plat/sysinfo.h"
#include "plat/uiscript.h"
#include "dproc/control_picture.h"
#include "dproc/doc_page_fixture.h"
#include "dproc/security_fixture.h"
#include "dproc/services/windows/owner_draw.h"

using paperdlg::FillBasicsProfileCombo;

namespace {

const WCHAR kQueue[] = u"Basics Queue";

// Counts the PSM_CHANGED messages that reach the subclassed window. It is shared by the tests, so
// SetUp sets it to zero and some tests do so again in mid-run.
LONG g_nChanged;
WNDPROC g_pfnSheet;
// Counts and passes the message on, so the sheet behaves as it would without the counter. There is
// one saved procedure, so one window at a time can be watched.
LRESULT CALLBACK counting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == PSM_CHANGED) ++g_nChanged;
    return CallWindowProcW(g_pfnSheet, h, msg, wp, lp);
}

// VARNEL_D's dialog hook as a test sets it: it takes every command of one control.
int g_nHookedCtrl;
// For another control or message it leaves *pHandled untouched and returns 0, which lets the chain
// go on to the page's own handler.
INT_PTR test_hook(int, HWND, UINT msg, WPARAM wp, LPARAM, BOOL* pHandled)
{
    if (msg == WM_COMMAND && LOWORD(wp) == g_nHookedCtrl) {
        *pHandled = TRUE;
        return 77;
    }
    return 0;
}

int g_nCommands;
// Its result 5 differs from the hook's 77, so the value returned by the frame tells which of the
// two answered.
INT_PTR count_command(HWND, WPARAM, LPARAM)
{
    ++g_nCommands;
    return 5;
}

class BasicsPage : public QueueDialogFixture {
protected:
    BasicsPage() : QueueDialogFixture(kQueue, BASICS_TEMPLATE_TALL) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        DEVMODEW& pub = *GetSheetDMode(&psp);
        pub.dmSize = sizeof(DEVMODEW);
        g_nChanged = 0;
        // The procedure table belongs to the process, so a hook set by one test has to be taken
        // out again in TearDown.
        savedHook = g_DDProc.apfn[DDP_DDProc_DlgProc];
    }
    void TearDown() override
    {
        g_DDProc.apfn[DDP_DDProc_DlgProc] = savedHook;
        // Key state and system facts are simulated for the whole process; a Return key left
        // pressed would change how the next test's page reacts.
        PlatSetKeyState(VK_RETURN, FALSE, FALSE);
        PlatResetSystemFacts();
        QueueDialogFixture::TearDown();
    }
    // The Basics page alone on a property sheet; the looks run on the page once it is shown.
    INT_PTR run_sheet(std::function<void()> steps)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_Framework.hDlgRes;
        p.pszTemplate = MAKEINTRESOURCEW(BASICS_TEMPLATE_TALL);
        p.pfnDlgProc = Prc_DocPaper1Proc;
        p.lParam = reinterpret_cast<LPARAM>(sheet.get());
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW hdr{};
        hdr.dwSize = sizeof hdr;
        hdr.pszCaption = u"Basics Sheet";
        hdr.nPages = 1;
        hdr.phpage = &page;
        // The script is queued before PropertySheetW is called, because that call returns only
        // when the sheet has been closed. The steps therefore have to end with a close, or the
        // sheet would stay open.
        PlatScriptOnDialog(0, u"Basics Sheet");
        look([](HWND s) {
            // The first look subclasses the sheet, so the looks added by steps already run with
            // the counter in place.
            g_pfnSheet = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(s, GWLP_WNDPROC, LONG_PTR(counting_proc)));
        });
        steps();
        return PropertySheetW(&hdr);
    }
    // The window handed to a look is the sheet; the controls belong to its current page.
    static HWND page_of(HWND s) { return reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static PageContext ctx_of(HWND page) { return GetPageContext(page); }
    // Selects the combo item whose row carries the value and sends the choice as a user's would.
    static bool choose(HWND page, int id, LONG value, bool paper)
    {
        // The item data is a pointer to one of two row types, and paper says which. With the wrong
        // flag the value would be read from the wrong place in the row.
        HWND c = GetDlgItem(page, id);
        const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const LRESULT d = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
            const LONG v = paper ? reinterpret_cast<const dmode::PaperListEntry*>(d)->nValue
                                 : reinterpret_cast<const OptionItem*>(d)->value;
            if (v == value) {
                SendMessageW(c, CB_SETCURSEL, WPARAM(i), 0);
                // CB_SETCURSEL alone sends no notification, so the one a user's choice would cause
                // is sent by hand.
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(c));
                return true;
            }
        }
        // Reports a value that the list does not offer, so a test can tell a missing row from a
        // choice without effect.
        return false;
    }
    FARPROC savedHook = nullptr;
};

// ---- the frame --------------------------------------------------------------------------------

TEST_F(BasicsPage, AHookThatHandlesAMessageEndsTheChain)
{
    // The row of zeros ends the table of heights.
    static const DocPageItemHeight kHeights[] = {{1000, 16}, {1138, 32}, {0, 0}};
    DocPageDesc d{};
    d.nPageId = 100;
    d.pItemHeights = kHeights;
    d.pfnCommand = count_command;
    HWND page = CreateWindowExW(0, u"STATIC", u"page", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The page context goes into the window's DWLP_USER slot, since this window is not created as
    // a real property page.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&psp));
    g_DDProc.apfn[DDP_DDProc_DlgProc] = reinterpret_cast<FARPROC>(test_hook);
    g_nHookedCtrl = 1014;
    g_nCommands = 0;
    EXPECT_EQ(RunDocPageProc(d, page, WM_COMMAND, MAKEWPARAM(1014, BN_CLICKED), 0), 77);
    EXPECT_EQ(g_nCommands, 0) << "the page's own switch does not run";
    EXPECT_EQ(RunDocPageProc(d, page, WM_COMMAND, MAKEWPARAM(1018, BN_CLICKED), 0), 5);
    EXPECT_EQ(g_nCommands, 1);

    // Control 1003 has no row in the table, so the message is answered with 0 and the height stays
    // as it was.
    struct {
        UINT ctl, type;
        UINT height;
        INT_PTR result;
    } const cases[] = {{1000, ODT_COMBOBOX, 16, 1}, {1138, ODT_COMBOBOX, 32, 1}, {1003, ODT_COMBOBOX, 0, 0}};
    for (const auto& c : cases) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = c.type;
        m.CtlID = c.ctl;
        EXPECT_EQ(RunDocPageProc(d, page, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m)), c.result) << c.ctl;
        EXPECT_EQ(m.itemHeight, c.height) << c.ctl;
    }
    DestroyWindow(page);
}

TEST_F(BasicsPage, TheChangeSequenceRestoresOnRefusalAndTellsOnlyRealChanges)
{
    // The page is a child of this window, so the notification a change sends to the page's parent
    // arrives at the counter.
    HWND owner = CreateWindowExW(0, u"STATIC", u"sheet", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_pfnSheet = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(owner, GWLP_WNDPROC, LONG_PTR(counting_proc)));
    HWND page = CreateWindowExW(0, u"STATIC", u"page", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    static int reselected;
    // A warning puts the old value back only when bRestoreOn101 is set; otherwise the new value
    // stays and counts as a change. In the last row the new value equals the old one, so the
    // result stands but the sheet is told nothing.
    struct {
        LONG result;
        BOOL restoreOn101;
        BYTE newValue;
        BYTE expected;
        int reselects;
        LONG changes;
    } const cases[] = {
        {CHECK_STANDS, TRUE, 1, 1, 0, 1},   {CHECK_REFUSED_NO, TRUE, 1, 0, 1, 0}, {CHECK_WARNED, TRUE, 1, 0, 1, 0},
        {CHECK_WARNED, FALSE, 1, 1, 0, 1},  {CHECK_STANDS, TRUE, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        doc().bCollate = 0;
        g_nChanged = 0;
        reselected = 0;
        PageChange pc;
        // The list names the bytes of the block that the change may touch, here the one byte of
        // bCollate. It has to be called before the new value is written, as the saved bytes are
        // what a refusal restores and what a real change is measured against.
        BeginPageChange(&pc, page, &psp, BASICS_PAGE_ID, 1014, {{offsetof(OEMDEV, bCollate), 1}});
        pc.bRestoreOn101 = c.restoreOn101;
        pc.pfnReselect = [](HWND, PageContext) { ++reselected; };
        doc().bCollate = c.newValue;
        // The preview is expected to be repainted in each case, also after a refusal and when
        // nothing changed.
        const LONG before = g_PreviewCallLog.nInvalidates;
        ApplyPageChangeResult(&pc, c.result);
        EXPECT_EQ(+doc().bCollate, c.expected) << c.result;
        EXPECT_EQ(reselected, c.reselects) << c.result;
        EXPECT_EQ(g_nChanged, c.changes) << c.result;
        EXPECT_GT(g_PreviewCallLog.nInvalidates, before) << "the preview is repainted";
    }
    DestroyWindow(owner);
}

// The size is held to the limits in tenths of a millimetre and then converted. A width of 1000
// under a minimum of 1020 becomes 1020, which is 401.6 and rounds to 402 hundredths of an inch. A
// limit of 0 is no limit. In the last row 3938 is kept where conversion would give 3937; both
// round back to 1000.
TEST(BasicsUserPaper, ConfirmedSizesFitTheStoredUnitAndTheLimits)
{
    struct {
        SHORT mmW, mmL;
        LONG storedW, storedL;
        BOOL mfp;
        LONG minW, minL, maxW, maxL;
        LONG expW, expL;
    } const cases[] = {
        {1000, 1480, 0, 0, FALSE, 0, 0, 0, 0, 394, 583},            // 100.0 x 148.0 mm in 1/100 inch
        {1000, 1480, 0, 0, FALSE, 1020, 1500, 0, 0, 402, 591},      // raised to the smallest size
        {1000, 1480, 0, 0, FALSE, 0, 0, 900, 1400, 354, 551},       // cut to the largest
        {1000, 1480, 0, 0, TRUE, 0, 0, 0, 0, 3937, 5827},          // 1/1000 inch
        {1000, 1480, 3938, 5828, TRUE, 0, 0, 0, 0, 3938, 5828},    // the typed inch value is kept
    };
    for (const auto& c : cases) {
        // The size is passed in and out: it carries the stored inch value in and the fitted one
        // back.
        SIZE32 in{c.storedW, c.storedL};
        FitUserPaperInches(SIZE16{c.mmW, c.mmL}, &in, c.mfp, SIZE32{c.minW, c.minL}, SIZE32{c.maxW, c.maxL});
        EXPECT_EQ(in.cx, c.expW);
        EXPECT_EQ(in.cy, c.expL);
    }
}

// ---- the page ---------------------------------------------------------------------------------

// Every refusal to leave the page is told: a value its lists do not offer as much as a zoom out of its range.
// A paper the list lacks gives way to the administrator's default, which the sheet holds to what the lists
// offer even when it was stored without that check: Restore Defaults never leaves the page stuck.
TEST_F(BasicsPage, LeavingChecksZoomAndTheTrayRecord)
{
    struct {
        const char* what;
        BYTE autoZoom;
        const char16_t* zoom;
        LONG mediaDetail;
        SHORT tray;
        SHORT paper;   // 0: the default's; else the sheet's and the stored administrator default's
        BOOL kept;
        DWORD boxes;
    } const cases[] = {
        {"zoom 10 of 25-400", 0, u"10", 0, 7, 0, TRUE, 1},
        {"zoom 10 with automatic zoom", 1, u"10", 0, 7, 0, FALSE, 0},
        {"zoom 100", 0, u"100", 0, 7, 0, FALSE, 0},
        {"a tray without its paper-type record", 0, u"100", 1, 258, 0, TRUE, 1},
        {"a paper of the administrator's defaults that the list does not offer", 0, u"100", 0, 7, 9999, FALSE, 0},
    };
    // Picks the rows whose refusal is due to the zoom, as the focus is expected on the zoom field
    // for those alone.
    const auto zoomRefused = [](const auto& c) { return c.kept && !c.paper && !c.mediaDetail; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of the previous case are removed first: its script, its count of message
        // boxes, the block and the stored administrator default.
        PlatResetScript();
        PlatResetMessageBoxes();
        doc() = BuiltInDefaultOEMDev;
        DeletePrinterDataW(h, u"DefaultOEMDEV");
        if (c.paper) {
            doc().nPaperSize = c.paper;
            // The block is written directly to the printer's data, so the paper 9999 gets in
            // without the check the dialog would make.
            OEMDEV stored = doc();
            ASSERT_EQ(SetPrinterDataW(h, u"DefaultOEMDEV", REG_BINARY, reinterpret_cast<BYTE*>(&stored), sizeof stored),
                      0u);
        }
        doc().bScaleAuto = c.autoZoom;
        doc().nDefaultSource = c.tray;
        // With the records cleared, tray 258 finds none of its own, which matters once the media
        // type detail is on.
        if (c.mediaDetail) std::memset(doc().PTInfoEach, 0, sizeof doc().PTInfoEach);
        pUiDeviceModel->bMediaTypeDetail = c.mediaDetail;
        pUiDeviceModel->nZoomMin = 25;
        pUiDeviceModel->nZoomMax = 400;
        // The start value -1 is neither TRUE nor FALSE, so a look that did not run makes the
        // comparison fail.
        BOOL kept = -1;
        HWND focus = nullptr;
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                SetDlgItemTextW(page, 1033, c.zoom);
                kept = ValidateBasicsPage(page, ctx_of(page));
            });
            // The focus is looked at in a script step of its own, after the validation has
            // returned.
            look([&](HWND s) { focus = GetFocus() == GetDlgItem(page_of(s), 1033) ? GetFocus() : nullptr; });
            PlatScriptClose(IDCANCEL);
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(PlatGetMessageBoxCount(), c.boxes);
        if (zoomRefused(c)) {
            EXPECT_TRUE(focus) << "the focus goes to the zoom field";
        }
    }
}

// Both a direct refresh and one caused by a click on control 1014 run before the controls are
// looked at, since a refresh that enables controls by their values could undo the read-only state.
TEST_F(BasicsPage, AReadOnlySheetKeepsItsControlsDisabledAfterEachRefresh)
{
    sheet->bPermitted = FALSE;
    std::vector<int> enabled;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            UpdateBasicsControls(page, ctx_of(page));
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1014, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1014)));
            // A control that the template lacks is skipped; those present are collected by id, so
            // a failure can name the first one.
            for (int id : {1000, 1040, 1020, 1023, 1006, 1011, 1012, 1014, 1018, 1227, 1228, 1033, 1206, 1138, 1032})
                if (HWND c = GetDlgItem(page, id))
                    if (IsWindowEnabled(c)) enabled.push_back(id);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_TRUE(enabled.empty()) << enabled.size() << " enabled, first " << (enabled.empty() ? 0 : enabled[0]);
}

// The page window does not exist here, hence the null handle; the sizes are computed from the
// context alone. Paper 11 is 148.0 x 210.0 mm, so 1480 x 2100 is expected in the block and in the
// public DEVMODE.
TEST_F(BasicsPage, ApplyWithoutVisitingRecomputesThePaperFields)
{
    doc().nPaperSize = 11;   // A5
    doc().sizPaper = {0, 0};
    doc().sizOutPaper = {0, 0};
    PageContext ctx = &psp;
    UpdatePaperSizeFields(nullptr, ctx);
    EXPECT_EQ(+doc().sizPaper.cx, 0) << "no lists: the size stays until the page has them";
    BindSheetPaperLists(ctx);
    UpdatePaperSizeFields(nullptr, ctx);
    EXPECT_EQ(+doc().sizPaper.cx, 1480);
    EXPECT_EQ(+doc().sizPaper.cy, 2100);
    EXPECT_EQ(+doc().sizOutPaper.cx, 1480);
    EXPECT_EQ(GetSheetDMode(ctx)->dmPaperWidth, 1480);
    EXPECT_EQ(GetSheetDMode(ctx)->dmPaperLength, 2100);
    // Releases the lists bound above, as no page is there to do it.
    FreeSheetPaperLists(ctx);
}

TEST_F(BasicsPage, TheUserSizeOpensItsDialogOncePerEnterPress)
{
    int opened = 0;
    // The nested dialog's script is queued before the sheet runs, since the dialog opens while a
    // step of the sheet is still being carried out.
    PlatScriptOnDialog(0, u"User Defined Paper");
    look([&](HWND) { ++opened; });
    PlatScriptClose(IDCANCEL);
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            // The key stays pressed over both choices, so they count as one press and the second
            // one opens no dialog.
            PlatSetKeyState(VK_RETURN, TRUE, FALSE);
            choose(page, 1000, 256, true);
            choose(page, 1000, 256, true);
            PlatSetKeyState(VK_RETURN, FALSE, FALSE);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_NE(doc().nPaperSize, 256) << "Cancel puts the size back";
}

// The new method is already in the block while the prompt is open (3) and is taken back to 0 when
// the prompt is cancelled. Both points matter: the prompt runs in the middle of the change, and a
// refusal has to undo it.
TEST_F(BasicsPage, SecurePrintWithoutAnIdAsksForItAndCancelRestores)
{
    std::vector<PlainOptionItem> methods;
    securitytest::AddOptionRows(methods, {"OutputPrint", "OutputSecurePrint"});
    methods[1].head.value = 3;
    // The model points into the vector, so the rows have to be complete before this line and must
    // live until the sheet is closed.
    pUiDeviceModel->pOutputMethod = &methods[0].head;
    pUiDeviceModel->bSecurePrintId = 1;
    doc().szSecurePrintID[0] = 0;
    doc().nOutputMethod = 0;
    int prompts = 0;
    BYTE during = 0;
    PlatScriptOnDialog(0, u"User Setting");
    look([&](HWND) {
        ++prompts;
        during = doc().nOutputMethod;
    });
    PlatScriptClose(IDCANCEL);
    bool offered = false;
    run_sheet([&] {
        look([&](HWND s) { offered = choose(page_of(s), 1138, 3, false); });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_TRUE(offered);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(during, 3);
    EXPECT_EQ(+doc().nOutputMethod, 0);
}

// The stored scale is 80 and automatic zoom is off, so a shown 100 comes from full bleed alone.
// The zoom controls are expected to be disabled as well, as a typed value would contradict it.
TEST_F(BasicsPage, FullBleedOnAModelThatTiesZoomToItShowsOneHundred)
{
    pUiDeviceModel->bFullBleedDepend = 1;
    doc().nFullBleed = 1;
    doc().bScaleAuto = 0;
    doc().nScale = 80;
    std::vector<int> enabled;
    UINT shown = 0;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            doc().nFullBleed = 1;   // the sample's paper is one the activation takes full bleed off for
            UpdateZoomForFullBleed(page, ctx_of(page));
            shown = GetDlgItemInt(page, 1033, nullptr, FALSE);
            for (int id : {1227, 1228, 1033, 1206, 1067})
                if (IsWindowEnabled(GetDlgItem(page, id))) enabled.push_back(id);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(shown, 100u);
    EXPECT_TRUE(enabled.empty());
}

TEST_F(BasicsPage, TheTrayListLeavesOutTheInternalTrays)
{
    std::vector<PlainOptionItem> trays;
    securitytest::AddOptionRows(trays, {"Auto", "Tray1", "Inner1", "Inner5", "Path", "Tray2"});
    // The values 1001, 1005 and 1100 are expected to be left out; the others keep their order.
    const LONG values[] = {7, 258, 1001, 1005, 1100, 259};
    for (size_t i = 0; i < 6; ++i) trays[i].head.value = values[i];
    pUiDeviceModel->pInTray = &trays[0].head;
    std::vector<LONG> listed;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            FillBasicsLists(page, ctx_of(page));
            HWND c = GetDlgItem(page, 1006);
            for (LRESULT i = 0, n = SendMessageW(c, CB_GETCOUNT, 0, 0); i < n; ++i)
                listed.push_back(reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0))->value);
        });
        PlatScriptClose(IDCANCEL);
    });
    // The exact list is compared, so an entry left over from an earlier filling or listed twice
    // would be noticed.
    EXPECT_EQ(listed, (std::vector<LONG>{7, 258, 259}));
}

TEST_F(BasicsPage, AuthenticationIsLockedOnAnOldSystemsRemoteEmfQueue)
{
    std::vector<PlainOptionItem> auths, tracks;
    securitytest::AddOptionRows(auths, {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin"});
    securitytest::AddOptionRows(tracks, {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
    // Two definitions are filled; the third stays zero behind them.
    DeviceOptionDef defs[3] = {};
    securitytest::SetOptionDef(defs[0], "DevUserAuthentication", auths.data());
    securitytest::SetOptionDef(defs[1], "DevAccountTrack", tracks.data());
    DeviceOptionDef* savedDefs = g_pDeviceOptionDef;
    g_pDeviceOptionDef = defs;
    DevOption& dev = *GetSheetDevOption(&psp);
    dev.dwDeviceOptionCount = 2;
    // Each index selects a row of its option: 1 is the second authentication row, the Engin one,
    // and 0 is the first account track row.
    dev.dwDeviceOptionIndex[0] = 1;
    dev.dwDeviceOptionIndex[1] = 0;
    // EMF spooling is switched on both in the device options and in the model.
    dev.nEMFSpool = 1;
    pUiDeviceModel->bEMFSpool = 1;
    RemoteQueue remote(u"Basics Queue");
    ASSERT_TRUE(remote.ok());
    for (const RemoteQueue::Case& c : remote.cases(h)) {
        ASSERT_TRUE(RemoteQueue::set_version(c.version));
        // Each case pairs a system version with a printer handle, which the sheet uses in place of
        // its own. The queue's own handle is put back after the loop, before the fixture is torn
        // down.
        sheet->hPrinter = c.printer;
        bool enabled = false;
        PlatResetScript();
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                // The controls are refreshed explicitly, so the state read next belongs to this
                // case's version and printer.
                UpdateBasicsControls(page, ctx_of(page));
                enabled = IsWindowEnabled(GetDlgItem(page, 2170));
            });
            PlatScriptClose(IDCANCEL);
        });
        EXPECT_EQ(enabled, !c.locked) << c.name();
    }
    sheet->hPrinter = h;
    g_pDeviceOptionDef = savedDefs;
}

TEST_F(BasicsPage, DefaultWithNothingDifferentTellsTheSheetNothing)
{
    doc() = BuiltInDefaultOEMDev;
    LONG afterDefault = -1, afterChange = -1;
    run_sheet([&] {
        look([&](HWND s) {
            HWND page = page_of(s);
            // Set to zero within the look, so that whatever opening the sheet counted is left out.
            g_nChanged = 0;
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1032)));
            afterDefault = g_nChanged;
            // Written directly into the block, which notifies nobody; the count afterwards is
            // therefore due to the Default button alone.
            doc().bCollate = doc().bCollate ? 0 : 1;
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1032)));
            afterChange = g_nChanged;
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(afterDefault, 0);
    EXPECT_GT(afterChange, 0);
    EXPECT_EQ(doc().bCollate, BuiltInDefaultOEMDev.bCollate);
}

// Writing the number into the copies field makes the edit control notify the page, just as typing
// would. The page must not take that for a change by the user or alter the stored 4.
TEST_F(BasicsPage, CopiesFilledAtActivationAreNoChange)
{
    doc().nCopies = 4;
    LONG changes = -1;
    UINT shown = 0;
    run_sheet([&] {
        look([&](HWND s) {
            changes = g_nChanged;
            shown = GetDlgItemInt(page_of(s), 1011, nullptr, FALSE);
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(changes, 0) << "filling the page is no change of the user's";
    EXPECT_EQ(+doc().nCopies, 4);
}

TEST_F(BasicsPage, AProfileFedLongEdgeFirstSwapsItsSize)
{
    SheetWorkArea& w = *GetSheetWorkArea(&psp);
    // The profiles lie in slots 1 and 2, and the loop below counts from 1 for that reason. Both
    // have the same size and differ in feed direction, so a different result can only come from
    // the direction.
    w.nPaperProfiles = 2;
    const SHORT feeds[] = {1, 2};
    for (int i = 1; i <= 2; ++i) {
        PPFValue& v = w.aPaperProfiles[i].ppf;
        std::memset(&v, 0, sizeof v);
        v.nPPFIndex = SHORT(i);
        v.szPPFPaperSize = {21000, 29700};
        v.nPPFFeedDirection = feeds[i - 1];
        // The memset has already set the following character to zero, so the name is a terminated
        // P.
        v.szPPFName[0] = u'P';
    }
    // Items 1 and 2 of the combo are the two profiles. Feed direction 1 keeps 21000 x 29700;
    // direction 2 swaps it to 29700 x 21000.
    struct {
        int item;
        LONG cx, cy;
    } const cases[] = {{1, 21000, 29700}, {2, 29700, 21000}};
    for (const auto& c : cases) {
        PPFValue got{};
        PlatResetScript();
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                FillBasicsProfileCombo(page, ctx_of(page));
                HWND combo = GetDlgItem(page, 3339);
                SendMessageW(combo, CB_SETCURSEL, WPARAM(c.item), 0);
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(3339, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
                // Copied while the sheet is still open, right after the choice was handled.
                got = doc().InTrayPPFValue;
            });
            PlatScriptClose(IDCANCEL);
        });
        EXPECT_EQ(got.szPPFPaperSize.cx, c.cx) << c.item;
        EXPECT_EQ(got.szPPFPaperSize.cy, c.cy) << c.item;
    }
}

}  // namespace

namespace {

// Every document page of a sheet keeps its own tip window, and a closed page's row serves the next one.
TEST(DocPageTips, EveryPageOfASheetKeepsItsTipWindow)
{
    // Tiny plain windows serve as tip windows, as the table deals only in handles.
    auto make = [] { return CreateWindowExW(0, u"Static", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); };
    const LONG ids[] = {100, 101, 104, 110, 156, 161, 187, 196, 2288};
    std::vector<HWND> tips;
    for (LONG id : ids) {
        tips.push_back(make());
        SetDocPageTipWnd(id, tips.back());
    }
    for (size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(GetDocPageTipWnd(ids[i]), tips[i]) << ids[i];
    // A page opened again replaces its own row.
    HWND again = make();
    SetDocPageTipWnd(101, again);
    EXPECT_EQ(GetDocPageTipWnd(101), again);
    // The replaced window is destroyed after its row has been overwritten, and tips takes the new
    // handle so that the loop below destroys that one too.
    DestroyWindow(tips[1]);
    tips[1] = again;
    // Rows of closed pages are taken by pages opened later.
    for (HWND t : tips) DestroyWindow(t);
    // The rows of the first nine pages were not cleared, their windows were merely destroyed. Nine
    // new pages have to find room all the same.
    std::vector<HWND> later;
    for (LONG id = 5000; id < 5009; ++id) {
        later.push_back(make());
        SetDocPageTipWnd(id, later.back());
    }
    for (LONG id = 5000; id < 5009; ++id) EXPECT_EQ(GetDocPageTipWnd(id), later[size_t(id - 5000)]) << id;
    // The rows are emptied before the windows go, so later tests find no handles of destroyed
    // windows.
    for (LONG id = 5000; id < 5009; ++id) SetDocPageTipWnd(id, nullptr);
    for (HWND t : later) DestroyWindow(t);
}

// The feed direction list shows the direction's icon before its name, as the page paints it: the short
// edge's for short-edge feeding, the long edge's for long-edge feeding.
TEST_F(BasicsPage, TheFeedDirectionShowsItsIcon)
{
    // The two rows mirror each other: the icon that is right for one direction is the wrong one
    // for the other.
    const struct {
        LONG value;
        UINT icon, other;
        const char16_t* name;
    } cases[] = {{1, 1140, 1139, u"Short edge first"}, {2, 1139, 1140, u"Long edge first"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        doc().nFeedDirection = SHORT(c.value);
        std::vector<COLORREF> shown, want, other;
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = page_of(s);
                // Moves the focus to another control, so that the combo is not painted as the
                // focused one.
                SetFocus(GetDlgItem(page, 1032));
                HWND combo = GetDlgItem(page, 3353);
                // Makes a painter that draws the item with the given icon and the name of this
                // case. The expected pictures are then taken from the same combo as the one shown,
                // so size and surroundings agree.
                const auto item = [&](UINT icon) {
                    return [icon, &c](const DRAWITEMSTRUCT& d) {
                        DrawOwnerItemIconText(&d, icon, c.name, g_Framework.hImgRes);
                    };
                };
                shown = controlpicture::Picture(combo);
                want = controlpicture::Picture(combo, item(c.icon));
                other = controlpicture::Picture(combo, item(c.other));
            });
            PlatScriptClose(IDCANCEL);
        });
        EXPECT_TRUE(shown == want);
        // Shows that the two icons can be told apart in the picture; if they looked alike, the
        // match above would prove nothing.
        EXPECT_FALSE(want == other);
    }
}

}  // namespace
