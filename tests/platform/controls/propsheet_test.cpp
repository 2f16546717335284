// Property sheets under a script: pages made when first shown, a page that refuses to be left,
// apply reaching every page made, cancel and reset.
#include <string>
#include <vector>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Runs property sheets and wizards under a queue of scripted steps and compares what the page
// procedures logged with an exact expected sequence. The procedures and callbacks append to
// file-level vectors and take their refusals from file-level counters, so a test clears the log,
// sets the counters it needs and queues its steps before opening the sheet. That order matters
// because a modal PropertySheetW returns after the sheet has closed. TwoPages and ThreePages hold
// the templates, create the pages and run the sheet. Checks that need live windows are queued as
// calls between the steps, while the modeless tests send the sheet its messages directly.
enum { kName = 101, kDuplex = 201 };

// Filled in call order by page_proc and page_callback. Tests that read it clear it before they
// build a TwoPages, so that page 2's addref line counts as well.
std::vector<std::string> g_log;
int g_refuseLeave = 0;  // times page 1 still refuses PSN_KILLACTIVE

// Names a page by the number its WM_INITDIALOG stored in DWLP_USER. That slot starts at zero, so a
// notification arriving before WM_INITDIALOG would be logged as page 0.
std::string page_name(HWND page) { return std::to_string(GetWindowLongPtrW(page, DWLP_USER)); }

// Returning TRUE tells the dialog manager that a notification was handled; an answer meant for the
// sheet travels separately in DWLP_MSGRESULT.
INT_PTR page_proc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // A property page gets its whole PROPSHEETPAGEW here, not a bare creation parameter, so
        // the page number lies one level further in.
        const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lp);
        // Has to come before the log line, which reads the number back through page_name.
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        g_log.push_back(page_name(page) + " init");
        return TRUE;
    }
    case WM_COMMAND:
        // An edit's change and a check box's click both arrive as WM_COMMAND with their code in
        // the high word. Either one tells the sheet, the page's parent, that there is something to
        // apply, which enables Apply.
        if (HIWORD(wp) == EN_CHANGE || HIWORD(wp) == BN_CLICKED)
            SendMessageW(GetParent(page), PSM_CHANGED, WPARAM(page), 0);
        return TRUE;
    case WM_NOTIFY: {
        // PSHNOTIFY begins with the NMHDR, so one cast serves every code below; its lParam is read
        // for PSN_APPLY.
        const auto* nm = reinterpret_cast<const PSHNOTIFY*>(lp);
        const std::string p = page_name(page);
        switch (nm->hdr.code) {
        case PSN_SETACTIVE:
            g_log.push_back(p + " setactive");
            return TRUE;
        case PSN_KILLACTIVE: {
            // With the counter at 1, page 1's first attempt to leave is refused and its second
            // goes through. Page 2 is let go whatever the counter holds.
            const bool refuse = p == "1" && g_refuseLeave > 0;
            // The bool subtracts as 1 or 0, so the counter moves on a refusal alone and stops at
            // 0.
            g_refuseLeave -= refuse;
            g_log.push_back(p + (refuse ? " killactive refused" : " killactive"));
            // A nonzero result keeps the sheet on this page; zero lets it go.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, refuse);
            return TRUE;
        }
        case PSN_APPLY:
            // The number tells which button asked: 0 for Apply, with the sheet staying open, and 1
            // for OK.
            g_log.push_back(p + " apply " + std::to_string(nm->lParam));
            SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        case PSN_RESET:
            g_log.push_back(p + " reset");
            return TRUE;
        // TRUE here means handled, not "keep the sheet open"; stopping the cancel would take a
        // nonzero DWLP_MSGRESULT.
        case PSN_QUERYCANCEL:
            g_log.push_back(p + " querycancel");
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// Logs the life of page 2's handle, as opposed to its window: addref and release come even when
// the page is never shown, create just before its dialog is made.
UINT page_callback(HWND, UINT msg, PROPSHEETPAGEW* psp)
{
    // Indexed by the message itself, so the order must follow PSPCB_ADDREF 0, PSPCB_RELEASE 1 and
    // PSPCB_CREATE 2.
    static const char* names[] = {"addref", "release", "create"};
    g_log.push_back(std::to_string(psp->lParam) + " cb " + names[msg]);
    // For the create message nonzero allows the page to be made; zero would prevent it.
    return 1;
}

// The templates are members so that their memory lasts from the creation of the pages until run
// returns: Paper's dialog is built from its template in the middle of run, when the page is first
// shown.
struct TwoPages {
    DlgBuilder general{WS_CHILD | DS_CONTROL, u"General", 200, 120};
    // The final false asks for the standard template form instead of the extended one, the same
    // switch the size test flips with `extended`.
    DlgBuilder paper{WS_CHILD | DS_CONTROL, u"Paper", 200, 140, false};
    HPROPSHEETPAGE pages[2] = {};
    TwoPages()
    {
        general.item(kEdit, kName, ES_AUTOHSCROLL | WS_TABSTOP, u"", 10, 10, 100, 12);
        paper.item(kButton, kDuplex, BS_AUTOCHECKBOX | WS_TABSTOP, u"Both sides", 10, 10, 100, 12);
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        // PSP_DLGINDIRECT makes pResource a template in memory, and PSP_USETITLE puts pszTitle on
        // the tab.
        psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        psp.pResource = general.get();
        psp.pszTitle = reinterpret_cast<LPCWSTR>(u"General");
        psp.pfnDlgProc = page_proc;
        psp.lParam = 1;
        pages[0] = CreatePropertySheetPageW(&psp);
        // The same record goes on to page 2, keeping its size, procedure and earlier flags. The
        // callback is added after page 1 was created, so the log has no "1 cb" lines.
        psp.dwFlags |= PSP_USECALLBACK;
        psp.pfnCallback = page_callback;
        psp.pResource = paper.get();
        psp.pszTitle = reinterpret_cast<LPCWSTR>(u"Paper");
        psp.lParam = 2;
        pages[1] = CreatePropertySheetPageW(&psp);
    }
    // Blocks until the sheet closes, then gives 1 for OK or 0 for Cancel. The sheet destroys its
    // pages on the way out, so an object can be run once.
    INT_PTR run()
    {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        // Turns the caption "Printer" into "Printer Properties", the title the script has to name.
        h.dwFlags = PSH_PROPTITLE;
        h.pszCaption = reinterpret_cast<LPCWSTR>(u"Printer");
        h.nPages = 2;
        // Without PSH_PROPSHEETPAGE the header takes an array of page handles, not of
        // PROPSHEETPAGE records.
        h.phpage = pages;
        return PropertySheetW(&h);
    }
};

// Collects what the script runner itself recorded, so a test can compare the whole run at once. A
// line has to fit 128 characters with its terminator.
std::vector<std::u16string> script_log()
{
    std::vector<std::u16string> lines;
    for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
        WCHAR buf[128];
        PlatGetScriptLog(i, buf, 128);
        lines.push_back(buf);
    }
    return lines;
}

// The queued steps play while run blocks. Page 2 does not exist until the second select, which is
// why the same click on kDuplex misses once and then works.
TEST(PropertySheet, AScriptSwitchesPagesAppliesAndClosesWithOk)
{
    g_log.clear();
    g_refuseLeave = 1;
    PlatResetScript();
    // A failure ends the test here, before the modal sheet is opened.
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    PlatScriptType(kName, u"Office");
    PlatScriptClick(kDuplex);  // on a page not shown yet: no such control
    PlatScriptSelect(IDD_PROPSHEET_TAB, 1);  // refused once
    PlatScriptSelect(IDD_PROPSHEET_TAB, 1);
    PlatScriptClick(kDuplex);
    PlatScriptClick(IDD_PROPSHEET_APPLY);
    // Runs inside the open sheet, right after Apply; these windows are gone once run returns.
    PlatScriptCall(
        [](HWND sheet, void*) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDD_PROPSHEET_APPLY)));  // nothing changed since
            const HWND tab = HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            EXPECT_EQ(tab, GetDlgItem(sheet, IDD_PROPSHEET_TAB));
            // Tab indexes count from zero, so 1 is Paper, the page numbered 2 in the log.
            EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
            const HWND page = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            EXPECT_EQ(IsDlgButtonChecked(page, kDuplex), UINT(BST_CHECKED));
        },
        nullptr);
    PlatScriptClose(IDOK);
    TwoPages sheet;
    EXPECT_EQ(sheet.run(), 1);
    const std::vector<std::string> expected = {
        "2 cb addref",
        "1 init",
        "1 setactive",
        "1 killactive refused",
        "1 killactive",
        "2 cb create",
        "2 init",
        "2 setactive",
        "2 killactive",  // Apply
        "1 apply 0",
        "2 apply 0",
        "2 killactive",  // OK
        "1 apply 1",
        "2 apply 1",
        "2 cb release",
    };
    // Apply and OK both ask the current page to let go first, so "2 killactive" precedes each
    // round. The apply then goes to the made pages in order, and page 1 gets it although it is no
    // longer in view.
    EXPECT_EQ(g_log, expected);
    // Pages are dialogs too: the log shows each as it is made.
    const std::vector<std::u16string> lines = {
        u"open 'General'",
        u"open 'Printer Properties'",
        u"type 101 'Office'",
        u"click 201",
        u"click 201: no such control",
        u"select 12320 1",
        u"select 12320 1",
        u"open 'Paper'",
        u"click 201",
        u"click 12321",
        u"call",
        u"close 1",
    };
    // A missed click leaves two lines, the step and its failure. The refused select looks like the
    // accepted one; what tells them apart is that 'Paper' opens after the second.
    EXPECT_EQ(script_log(), lines);
}

// Page 2 is never shown, so it gets neither init nor reset, yet its handle existed from the start
// and is still released at the end.
TEST(PropertySheet, CancelResetsOnlyThePagesMade)
{
    g_log.clear();
    g_refuseLeave = 0;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    PlatScriptType(kName, u"Lab");
    PlatScriptClose(IDCANCEL);
    TwoPages sheet;
    EXPECT_EQ(sheet.run(), 0);
    const std::vector<std::string> expected = {
        "2 cb addref", "1 init", "1 setactive", "1 querycancel", "1 reset", "2 cb release",
    };
    EXPECT_EQ(g_log, expected);
}

TEST(PropertySheet, BadHeadersAndPagesAreRefused)
{
    PROPSHEETPAGEW psp{};
    psp.dwSize = 40;
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT;  // without a template
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    // Belongs to the refusal just above: the size is valid there, and the missing template is what
    // fails.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    PROPSHEETHEADERW h{};
    // With a valid size the zero page count is what is refused. Failure is -1, distinct from 0 for
    // Cancel and 1 for OK.
    h.dwSize = sizeof h;
    EXPECT_EQ(PropertySheetW(&h), -1);  // no pages
    EXPECT_EQ(PropertySheetW(nullptr), -1);
}


// A wizard: page 1 skips to page 3 when asked, page 3 offers Finish and refuses it once.
std::vector<std::string> g_wiz;
// Read by page 1 when Next is pressed: true sends the wizard to page 3, false to the following
// page.
bool g_skip = false;
int g_refuseFinish = 0;
// Set by the ThreePages constructor and valid as long as that object lives.
const DLGTEMPLATE* g_page3 = nullptr;

// Serves the wizard and the modeless sheets. Handled notifications fall through to one place that
// writes the answer, so a case has to set r only when it wants something other than 0.
INT_PTR wizard_page(HWND page, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lp)->lParam);
        return TRUE;
    }
    if (msg != WM_NOTIFY)
        return FALSE;
    const std::string p = page_name(page);
    LRESULT r = 0;
    switch (reinterpret_cast<const NMHDR*>(lp)->code) {
    case PSN_SETACTIVE:
        g_wiz.push_back(p + " setactive");
        // Sent on each activation, because the buttons depend on the page: Next alone on page 1,
        // both directions on page 2, Back and Finish on any other, which includes the page
        // numbered 4 in a later test.
        SendMessageW(GetParent(page), PSM_SETWIZBUTTONS, 0,
                     p == "1" ? PSWIZB_NEXT : p == "2" ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_FINISH);
        break;
    case PSN_KILLACTIVE:
        g_wiz.push_back(p + " killactive");
        break;
    case PSN_WIZNEXT:
        g_wiz.push_back(p + " next");
        // Zero moves on to the next page. A page made from a template in memory is named by the
        // template's address, so g_page3 leads from "1 next" straight to "3 setactive".
        r = p == "1" && g_skip ? LRESULT(g_page3) : 0;
        break;
    case PSN_WIZBACK:
        g_wiz.push_back(p + " back");
        break;
    case PSN_WIZFINISH:
        g_wiz.push_back(p + (g_refuseFinish ? " finish refused" : " finish"));
        // Taken before the counter drops: a counter of 1 gives r = 1, which refuses and leaves 0,
        // and the next Finish gives r = 0 and closes the wizard.
        r = g_refuseFinish > 0;
        g_refuseFinish -= r;
        break;
    case PSN_APPLY:
        g_wiz.push_back(p + " apply");
        break;
    case PSN_RESET:
        g_wiz.push_back(p + " reset");
        break;
    default:
        return FALSE;
    }
    SetWindowLongPtrW(page, DWLP_MSGRESULT, r);
    return TRUE;
}

// Numbers its pages 1 to 3 in the log, while sheet messages count from zero: page "3" has index 2.
// The object must outlive the sheet, a modeless one too, since pages are made from its templates
// as they are shown.
struct ThreePages {
    DlgBuilder t[3] = {{WS_CHILD, u"Welcome", 200, 120}, {WS_CHILD, u"Port", 200, 120}, {WS_CHILD, u"Done", 200, 120}};
    HPROPSHEETPAGE pages[3] = {};
    ThreePages(LPFNPSPCALLBACKW callback = nullptr)
    {
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGEW psp{};
            psp.dwSize = sizeof psp;
            // The callback flag is set only when there is a callback. No PSP_USETITLE is given, so
            // the page's title comes from its template.
            psp.dwFlags = PSP_DLGINDIRECT | (callback ? PSP_USECALLBACK : 0);
            psp.pResource = t[i].get();
            psp.pfnDlgProc = wizard_page;
            psp.pfnCallback = callback;
            psp.lParam = i + 1;
            pages[i] = CreatePropertySheetPageW(&psp);
        }
        g_page3 = t[2].get();
    }
    // With PSH_MODELESS the result is the sheet's window and the caller must destroy it; otherwise
    // it is 1 or 0 as in TwoPages.
    INT_PTR run(DWORD flags)
    {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.dwFlags = flags;
        h.pszCaption = reinterpret_cast<LPCWSTR>(u"Setup");
        h.nPages = 3;
        h.phpage = pages;
        return PropertySheetW(&h);
    }
};

// IsWindowVisible looks at the parents as well, so the answer means something only while the sheet
// itself is showing. A missing control counts as not shown.
bool shown(HWND sheet, int id) { return IsWindowVisible(GetDlgItem(sheet, id)); }
bool enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)); }

TEST(PropertySheet, AWizardStepsThroughItsPagesAndFinishesWhenThePageAgrees)
{
    struct Case {
        const char* name;
        bool skip;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"in order",
         false,
         {"1 setactive", "1 next", "1 killactive", "2 setactive", "2 back", "2 killactive", "1 setactive", "1 next",
          "1 killactive", "2 setactive", "2 next", "2 killactive", "3 setactive", "3 finish refused", "3 finish"}},
        // Page 1 names page 3's template; Back from there still goes to the page before it.
        {"skipping",
         true,
         {"1 setactive", "1 next", "1 killactive", "3 setactive", "3 back", "3 killactive", "2 setactive", "2 back",
          "2 killactive", "1 setactive", "1 next", "1 killactive", "3 setactive", "3 finish refused", "3 finish"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_wiz.clear();
        g_skip = c.skip;
        // Set anew for each case, since the run before it used the refusal up.
        g_refuseFinish = 1;
        PlatResetScript();
        ASSERT_TRUE(PlatScriptOnDialog(0, u"Setup"));
        PlatScriptCall(
            [](HWND sheet, void*) {
                EXPECT_FALSE(shown(sheet, IDD_PROPSHEET_TAB));
                EXPECT_FALSE(shown(sheet, IDOK));
                EXPECT_FALSE(enabled(sheet, IDD_PROPSHEET_BACK));
                EXPECT_TRUE(enabled(sheet, IDD_PROPSHEET_NEXT));
                EXPECT_FALSE(shown(sheet, IDD_PROPSHEET_FINISH));
            },
            nullptr);
        PlatScriptClick(IDD_PROPSHEET_NEXT);
        // In order, the pages go 1, 2, 1, 2, 3; skipping, they go 1, 3, 2, 1, 3. Both branches end
        // on page 3, where the next check expects Finish.
        if (!c.skip) {
            PlatScriptClick(IDD_PROPSHEET_BACK);
            PlatScriptClick(IDD_PROPSHEET_NEXT);
            PlatScriptClick(IDD_PROPSHEET_NEXT);
        } else {
            PlatScriptClick(IDD_PROPSHEET_BACK);
            PlatScriptClick(IDD_PROPSHEET_BACK);
            PlatScriptClick(IDD_PROPSHEET_NEXT);
        }
        PlatScriptCall(
            [](HWND sheet, void*) {
                // The last page offers Finish in Next's place.
                EXPECT_TRUE(shown(sheet, IDD_PROPSHEET_FINISH));
                EXPECT_FALSE(shown(sheet, IDD_PROPSHEET_NEXT));
                EXPECT_TRUE(enabled(sheet, IDD_PROPSHEET_BACK));
            },
            nullptr);
        // Clicked twice because page 3 turns the first down.
        PlatScriptClick(IDD_PROPSHEET_FINISH);
        PlatScriptClick(IDD_PROPSHEET_FINISH);
        ThreePages sheet;
        EXPECT_EQ(sheet.run(PSH_WIZARD), 1);
        // Finish closes the wizard with neither a killactive nor an apply, so "3 finish" is the
        // last entry.
        EXPECT_EQ(g_wiz, c.log);
        // Nothing left in the queue shows that the wizard did not close before its last step.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

// Cancel on page 2 resets pages 1 and 2, the two made so far. wizard_page has no case for
// PSN_QUERYCANCEL, so no such line can appear.
TEST(PropertySheet, AWizardCancelledResetsItsPages)
{
    g_wiz.clear();
    g_skip = false;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Setup"));
    PlatScriptClick(IDD_PROPSHEET_NEXT);
    PlatScriptClose(IDCANCEL);
    ThreePages sheet;
    EXPECT_EQ(sheet.run(PSH_WIZARD), 0);
    const std::vector<std::string> expected = {"1 setactive", "1 next",   "1 killactive",
                                               "2 setactive", "1 reset", "2 reset"};
    EXPECT_EQ(g_wiz, expected);
}

// Logs the release alone, which shows when the sheet lets go of a page handle; the 1 allows
// creation.
UINT wizard_callback(HWND, UINT msg, PROPSHEETPAGEW* psp)
{
    if (msg == PSPCB_RELEASE)
        g_wiz.push_back(std::to_string(psp->lParam) + " released");
    return 1;
}

// A modeless sheet comes back at once, so the test sends it messages itself where the modal tests
// queue steps.
TEST(PropertySheet, AModelessSheetAnswersItsResultAndFreesItsPagesWithItsWindow)
{
    g_wiz.clear();
    PlatResetScript();
    ThreePages pages(wizard_callback);
    const HWND sheet = HWND(pages.run(PSH_MODELESS | PSH_NOAPPLYNOW));
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(SendMessageW(sheet, PSM_GETRESULT, 0, 0), -1);  // still open
    const HWND first = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_TRUE(IsWindow(first));
    // Index 2 is page 3; page 2 is passed over and never gets a window.
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 2, 0));
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
    // The owner's loop sees no current page and destroys the sheet.
    EXPECT_EQ(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    // The result changes from -1 to 1 while the window still stands, so the owner can read it
    // before destroying the sheet.
    EXPECT_EQ(SendMessageW(sheet, PSM_GETRESULT, 0, 0), 1);
    EXPECT_TRUE(IsWindow(sheet));
    DestroyWindow(sheet);
    EXPECT_FALSE(IsWindow(first));
    const std::vector<std::string> expected = {"1 setactive", "1 killactive", "3 setactive", "3 killactive", "1 apply",
                                               "3 apply",     "1 released",   "2 released",  "3 released"};
    // Apply reaches pages 1 and 3, the ones made, but release covers page 2 too, because its
    // handle belonged to the sheet all along.
    EXPECT_EQ(g_wiz, expected);
}

}  // namespace

namespace {

int tab_count(HWND sheet)
{
    return int(SendMessageW(HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0));
}

TEST(PropertySheet, PagesAreFoundByIndexIdAndHandleAddedAndRemovedWhileOpen)
{
    g_wiz.clear();
    PlatResetScript();
    ThreePages pages(wizard_callback);
    const HPROPSHEETPAGE second = pages.pages[1];
    const HWND sheet = HWND(pages.run(PSH_MODELESS | PSH_NOAPPLYNOW));
    ASSERT_TRUE(IsWindow(sheet));
    // As in wizard_page, a page's id is the address of its template.
    const LPARAM id3 = LPARAM(pages.t[2].get());
    // By id: the page is made on the way, and found again by its window.
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSELID, 0, id3));
    const HWND third = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_TRUE(IsWindow(third));
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT want;
    };
    // A failed lookup answers -1 where an index is wanted and 0 where a window is wanted. Page 2,
    // at index 1, has no window yet because the selection jumped from page 1 to page 3.
    const Case cases[] = {
        {PSM_HWNDTOINDEX, WPARAM(third), 0, 2},
        {PSM_HWNDTOINDEX, WPARAM(sheet), 0, -1},
        {PSM_INDEXTOHWND, 2, 0, LRESULT(third)},
        {PSM_INDEXTOHWND, 1, 0, 0},  // not made yet
        {PSM_INDEXTOHWND, 7, 0, 0},
        {PSM_IDTOINDEX, 0, id3, 2},
        {PSM_IDTOINDEX, 0, 12345, -1},
        {PSM_INDEXTOID, 2, 0, id3},
        {PSM_PAGETOINDEX, 0, LPARAM(second), 1},
        {PSM_INDEXTOPAGE, 1, 0, LRESULT(second)},
        {PSM_SETCURSELID, 0, 12345, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageW(sheet, c.msg, c.wp, c.lp), c.want) << std::hex << c.msg << " " << c.wp;

    // A page added later gets its tab and is shown like the others.
    DlgBuilder extra{WS_CHILD, u"Extra", 200, 120};
    // The template behind this record must last until DestroyWindow below, as page 4 is shown from
    // it later on.
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK;
    psp.pResource = extra.get();
    psp.pfnDlgProc = wizard_page;
    psp.pfnCallback = wizard_callback;
    psp.lParam = 4;
    const HPROPSHEETPAGE fourth = CreatePropertySheetPageW(&psp);
    EXPECT_TRUE(SendMessageW(sheet, PSM_ADDPAGE, 0, LPARAM(fourth)));
    EXPECT_FALSE(SendMessageW(sheet, PSM_ADDPAGE, 0, LPARAM(fourth)));  // already in
    EXPECT_EQ(tab_count(sheet), 4);
    EXPECT_EQ(SendMessageW(sheet, PSM_PAGETOINDEX, 0, LPARAM(fourth)), 3);

    // Removing the current page shows the next one without asking the page that goes.
    g_wiz.clear();
    // Index 2 is page 3, the one in view. Page 4 slides from index 3 to 2 and is activated, and
    // the log holds no "3 killactive".
    EXPECT_TRUE(SendMessageW(sheet, PSM_REMOVEPAGE, 2, 0));
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(tab_count(sheet), 3);
    const HWND now = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, WPARAM(now), 0), 2);
    EXPECT_EQ(SendMessageW(HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETCURSEL, 0, 0), 2);
    // By handle, the handle wins over the index; a page no longer there is refused.
    EXPECT_TRUE(SendMessageW(sheet, PSM_REMOVEPAGE, 0, LPARAM(second)));
    // Two pages are left and no handle is given, so index 5 names nothing.
    EXPECT_FALSE(SendMessageW(sheet, PSM_REMOVEPAGE, 5, 0));
    EXPECT_EQ(tab_count(sheet), 2);
    // Page 4 moved down again, from 2 to 1, when page 2 went, but stayed in view: the log has a
    // single "4 setactive".
    EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, WPARAM(now), 0), 1);
    const std::vector<std::string> removed = {"4 setactive", "3 released", "2 released"};
    EXPECT_EQ(g_wiz, removed);
    // Cleared so that what follows holds the releases made by DestroyWindow alone.
    g_wiz.clear();
    DestroyWindow(sheet);
    const std::vector<std::string> rest = {"1 released", "4 released"};
    EXPECT_EQ(g_wiz, rest);
}

}  // namespace

namespace {

// The page shown is as large as its template asks, in either template form.
TEST(PropertySheet, TheSheetTakesTheSizeOfItsLargestPage)
{
    // The size sits at different places in the two template forms, so both are measured.
    for (bool extended : {true, false}) {
        DlgBuilder big{WS_CHILD | DS_CONTROL, u"Big", 300, 200, extended};
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT;
        psp.pResource = big.get();
        psp.pfnDlgProc = page_proc;
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.pszCaption = reinterpret_cast<LPCWSTR>(u"Sized");
        h.nPages = 1;
        h.phpage = &page;
        // The page's rectangle, then its template's size in pixels.
        RECT pair[2] = {{}, {0, 0, 300, 200}};
        PlatResetScript();
        PlatScriptOnDialog(0, u"Sized");
        // The call step fills pair while PropertySheetW is running, so the array must be in scope
        // until that returns.
        PlatScriptCall(
            [](HWND sheet, void* pv) {
                auto* r = static_cast<RECT*>(pv);
                HWND p = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                GetWindowRect(p, &r[0]);
                // Converts dialog units to pixels with the page's own font. Left and top are 0, so
                // right and bottom become the wanted width and height.
                MapDialogRect(p, &r[1]);
            },
            pair);
        PlatScriptClose(IDCANCEL);
        PropertySheetW(&h);
        // The page may be larger than its template but not smaller. If the step never ran, the
        // page's rectangle would still be empty and 0 >= 300 would fail.
        EXPECT_GE(pair[0].right - pair[0].left, pair[1].right) << (extended ? "extended" : "standard");
        EXPECT_GE(pair[0].bottom - pair[0].top, pair[1].bottom) << (extended ? "extended" : "standard");
    }
}

}  // namespace
