// Modal dialogs from VARNEL_S: the caption help button by system version, the resource left as it
// is, the page context each template carries, the My Tab marker and the Default Paper guard.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/services/windows/modal_dialog.h"
#include "plat/actctx.h"
#include "plat/win.h"

namespace {

// Runs real dialog templates with short dialog procedures that note what they see at WM_INITDIALOG
// and end at once, so no test waits for a user. The procedures report through globals: g_seen
// takes the findings, while g_watch and g_sheet tell them where to look. A test therefore clears
// g_seen before each further run and compares the state during the dialog with the state after it.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A minimal sheet, linked the way the code under test walks it: page.lParam leads to the state,
// and the state to the My Tab context. The state keeps a pointer to the mytab member, so a Sheet
// must stay where it was built.
struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->pWorkState = s->abWorkState;
        page.lParam = reinterpret_cast<LPARAM>(s.get());
        mytab.dwMarker = MYTAB_MARKER;
        s->work.pMyTabContext = &mytab;
    }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page = {};
    MyTabContext mytab = {};
};

// What the dialog saw at WM_INITDIALOG; it ends there with 170.
struct Seen {
    LONG_PTR style;
    // This and modal are filled only while g_watch is set.
    DWORD marker;
    DWORD modal;
    bool ran;
    bool inContext;   // a context was active, and not the caller's
};
// Null except in the context test; elsewhere inContext just says that some context was active.
HANDLE g_callerCtx;
Seen g_seen;
MyTabContext* g_watch;

INT_PTR CALLBACK record_and_end(HWND hDlg, UINT uMsg, WPARAM, LPARAM)
{
    if (uMsg != WM_INITDIALOG)
        return FALSE;
    g_seen.ran = true;
    g_seen.style = GetWindowLongPtrW(hDlg, GWL_STYLE);
    // GetCurrentActCtx adds a reference to the handle it returns, hence the release below; null
    // means that no context is active.
    HANDLE cur = nullptr;
    GetCurrentActCtx(&cur);
    g_seen.inContext = cur && cur != g_callerCtx;
    if (cur)
        ReleaseActCtx(cur);
    if (g_watch) {
        g_seen.marker = g_watch->dwMarker;
        g_seen.modal = g_watch->bModalDialog;
    }
    // 170 differs from the 0 and -1 of a failed dialog, so getting it back proves that this
    // procedure ended it.
    EndDialog(hDlg, 170);
    return TRUE;
}

// Reads the style straight from the template's bytes, or answers 0 when there is no such template.
DWORD resource_style(HMODULE h, int id)
{
    HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(id), RT_DIALOG);
    const BYTE* p = r ? static_cast<const BYTE*>(LockResource(LoadResource(h, r))) : nullptr;
    if (!p)
        return 0;
    WORD sig;
    std::memcpy(&sig, p + 2, 2);
    DWORD style;
    // An extended template has 0xFFFF in its second word and its style at byte 12, after the
    // version, signature, help id and extended style; a plain one starts with the style.
    std::memcpy(&style, p + (sig == 0xFFFF ? 12 : 0), 4);
    return style;
}

class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Framework.hDlgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
        ASSERT_TRUE(g_Framework.hDlgRes);
        g_seen = {};
        g_watch = nullptr;
    }
    void TearDown() override
    {
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        FreeLibrary(g_Framework.hDlgRes);
        g_Framework.hDlgRes = nullptr;
    }
};

TEST_F(ModalDialogTest, HelpButtonGoesFromVistaOnAndTheResourceStays)
{
    const HMODULE h = g_Framework.hDlgRes;
    const DWORD before = resource_style(h, 132);
    ASSERT_TRUE(before & DS_CONTEXTHELP) << "template 132 is expected to carry the help button";
    // 6.0 is the boundary: it already loses the button, while 5.1 keeps it.
    struct { const char16_t* version; bool help; } kCases[] = {
        {u"10.0.19045", false}, {u"6.0.6000", false}, {u"5.1.2600", true}};
    for (auto& c : kCases) {
        SCOPED_TRACE(std::string(c.version, c.version + std::char_traits<char16_t>::length(c.version)));
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        g_seen = {};
        EXPECT_EQ(MyDialogBox(h, nullptr, 132, record_and_end, 0), 170);
        ASSERT_TRUE(g_seen.ran);
        EXPECT_EQ((g_seen.style & DS_CONTEXTHELP) != 0, c.help);
        // Read again after each run, to show that the button was removed from a copy and not in
        // the module's own template.
        EXPECT_EQ(resource_style(h, 132), before);
    }
}

TEST_F(ModalDialogTest, DialogsRunInTheModulesOwnContext)
{
    // The caller's context (as VARNEL_C's pages run in its own) is not the one the dialog gets,
    // and is the active one again afterwards, on both paths.
    ACTCTXW ac{};
    ac.cbSize = sizeof ac;
    ac.dwFlags = ACTCTX_FLAG_HMODULE_VALID;
    ac.hModule = g_Framework.hDlgRes;
    g_callerCtx = CreateActCtxW(&ac);
    ASSERT_NE(g_callerCtx, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(g_callerCtx, &cookie));
    // One version on each side of the help button's boundary, so that both ways of opening the
    // dialog are covered.
    for (const char16_t* version : {u"10.0.19045", u"5.1.2600"}) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, version));
        g_seen = {};
        EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 132, record_and_end, 0), 170);
        EXPECT_TRUE(g_seen.inContext);
        HANDLE cur = nullptr;
        ASSERT_TRUE(GetCurrentActCtx(&cur));
        EXPECT_EQ(cur, g_callerCtx);
        ReleaseActCtx(cur);
    }
    // Activations form a stack, and the cookie must match its top; the context is released only
    // once it is no longer active.
    EXPECT_TRUE(DeactivateActCtx(0, cookie)) << "the dialog's activation was undone in order";
    ReleaseActCtx(g_callerCtx);
    g_callerCtx = nullptr;
}

TEST_F(ModalDialogTest, MissingTemplateFailsAsTheSystemDoes)
{
    EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 9999, record_and_end, 0), -1);
    EXPECT_FALSE(g_seen.ran);
}

TEST_F(ModalDialogTest, PageContextByTemplate)
{
    Sheet sh;
    struct EasySetRecord {
        PageContext ctx;
        int other;
    } easy{&sh.page, 5};
    // Template 170 gets a pointer to a record and the context is read out of it, so a parameter of
    // 0 has to be caught before that read. Template 155 gets the page itself, and for the ids in
    // the loop the parameter is not taken as a page at all.
    EXPECT_EQ(DialogPageContext(170, reinterpret_cast<LPARAM>(&easy)), &sh.page);
    EXPECT_EQ(DialogPageContext(170, 0), nullptr);
    for (int id : {132, 199, 2171, 2178, 3229, 3362})
        EXPECT_EQ(DialogPageContext(id, reinterpret_cast<LPARAM>(&sh.page)), nullptr) << id;
    EXPECT_EQ(DialogPageContext(155, reinterpret_cast<LPARAM>(&sh.page)), &sh.page);
}

TEST_F(ModalDialogTest, MyTabMarkerIsHiddenWhileTheDialogRunsAndRestored)
{
    Sheet sh;
    g_watch = &sh.mytab;
    EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 3302, record_and_end, reinterpret_cast<LPARAM>(&sh.page)), 170);
    // Seen from inside the dialog: the marker is cleared and the modal flag set; both are back
    // once MyDialogBox returns.
    EXPECT_EQ(g_seen.marker, 0u);
    EXPECT_EQ(g_seen.modal, 1u);
    EXPECT_EQ(sh.mytab.dwMarker, MYTAB_MARKER);
    EXPECT_EQ(sh.mytab.bModalDialog, 0u);

    // A template whose parameter is no page context leaves the work area alone.
    g_seen = {};
    EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 3229, record_and_end, reinterpret_cast<LPARAM>(&sh.page)), 170);
    EXPECT_EQ(g_seen.marker, MYTAB_MARKER);
    EXPECT_EQ(g_seen.modal, 0u);

    // Easy Set passes a record whose first member is the context.
    g_seen = {};
    // Only the first element matters; it stands where the record's context would be.
    PageContext rec[2] = {&sh.page, nullptr};
    EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 170, record_and_end, reinterpret_cast<LPARAM>(rec)), 170);
    EXPECT_EQ(g_seen.marker, 0u);
    EXPECT_EQ(sh.mytab.dwMarker, MYTAB_MARKER);

    // No My Tab page: nothing to hide or restore.
    sh.s->work.pMyTabContext = nullptr;
    g_seen = {};
    EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, 3302, record_and_end, reinterpret_cast<LPARAM>(&sh.page)), 170);
    EXPECT_TRUE(g_seen.ran);
}

// The dialog procedure ignores its parameter, so it finds the sheet through this global.
SheetState* g_sheet;
DWORD g_flagSeen;

// Plays a dialog that overwrites the default source in the sheet's work state and then closes with
// OK.
INT_PTR CALLBACK change_default_source(HWND hDlg, UINT uMsg, WPARAM, LPARAM)
{
    if (uMsg != WM_INITDIALOG)
        return FALSE;
    g_flagSeen = g_sheet->work.bDefaultPaperDlg;
    OEMDEV* p = reinterpret_cast<OEMDEV*>(g_sheet->abWorkState + SHEET_DMODESTATE_OEMDEV);
    const SHORT changed = 15;
    std::memcpy(reinterpret_cast<BYTE*>(p) + offsetof(OEMDEV, nDefaultSource), &changed, 2);
    EndDialog(hDlg, IDOK);
    return TRUE;
}

TEST_F(ModalDialogTest, DefaultPaperDialogCannotChangeTheDefaultSource)
{
    Sheet sh;
    g_sheet = sh.s.get();
    OEMDEV* p = GetSheetDocDMode(&sh.page);
    ASSERT_TRUE(p);
    // The dialog writes 15 over this 261 and ends with IDOK, and 261 must still be there
    // afterwards: even a confirmed dialog does not get its change through.
    const SHORT source = 261;
    std::memcpy(reinterpret_cast<BYTE*>(p) + offsetof(OEMDEV, nDefaultSource), &source, 2);
    EXPECT_EQ(OpenDefaultPaperSettingDlgWith(nullptr, &sh.page, change_default_source), IDOK);
    EXPECT_EQ(g_flagSeen, 1u);
    // The plus hands EXPECT_EQ a plain value instead of a reference to the member.
    EXPECT_EQ(+sh.s->work.bDefaultPaperDlg, 0u);
    SHORT after;
    std::memcpy(&after, reinterpret_cast<BYTE*>(p) + offsetof(OEMDEV, nDefaultSource), 2);
    EXPECT_EQ(after, 261);
}

}  // namespace
