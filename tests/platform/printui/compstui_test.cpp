// The common property sheet UI under a script: the order in which it calls a sheet function,
// the results its pages report at apply, and what it does when the function fails.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

enum { kName = 101 };

// What one run is told to do and what it recorded. The callbacks reach it through g_run, so a test
// sets the switches first, then g_run, and only then starts the sheet.
struct SheetRun {
    std::vector<std::string> log;
    // Filled by sheet_function with the service's handles, not those from
    // CreatePropertySheetPageW; results are reported under these. There are two slots, so
    // pagesToAdd must not exceed 2.
    HPROPSHEETPAGE added[2] = {};      // what the service answered for each page
    bool failInit = false;             // INIT answers -1 after adding its first page
    int pagesToAdd = 2;
    // A string resource number passed in place of a title pointer. With 0 the title is null, and
    // the dialog the script waits for is then called plain "Properties".
    ULONG_PTR titleId = IDS_CPSUI_PRINTER;
    // The pages point at these templates, so the run must outlive the sheet.
    DlgBuilder general{WS_CHILD | DS_CONTROL, u"General", 200, 120};
    DlgBuilder paper{WS_CHILD | DS_CONTROL, u"Paper", 200, 140};
    SheetRun() { general.item(kEdit, kName, ES_AUTOHSCROLL | WS_TABSTOP, u"", 10, 10, 100, 12); }
};
// Points at a local of the running test, so it is cleared before that local goes out of scope.
SheetRun* g_run = nullptr;

// Pages report their result through the service, as a printer driver's pages do.
INT_PTR page_proc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // At WM_INITDIALOG lp is the page's own PROPSHEETPAGEW, whose lParam sheet_function set to
        // its info. Kept in the window, it lets the later WM_NOTIFY reach the service.
        SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lp)->lParam);
        return TRUE;
    case WM_COMMAND:
        // An edit tells the sheet, which is the page's parent window, that there is something to
        // apply.
        if (HIWORD(wp) == EN_CHANGE)
            SendMessageW(GetParent(page), PSM_CHANGED, WPARAM(page), 0);
        return TRUE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const PSHNOTIFY*>(lp);
        const auto* info = reinterpret_cast<const PROPSHEETUI_INFO*>(GetWindowLongPtrW(page, DWLP_USER));
        if (nm->hdr.code == PSN_APPLY) {
            g_run->log.push_back("page apply");
            // Both pages report under the first page's handle, so the log says "first" for the
            // second page too. The service calls sheet_function with SET_RESULT before the next
            // page applies, hence the alternating lines in the expected log.
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, LPARAM(g_run->added[0]), CPSUI_OK);
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Logs the release of a page, whether or not it was ever shown. Returning 1 also matters at
// PSPCB_CREATE, where 0 would keep the page from being made.
UINT page_callback(HWND, UINT msg, PROPSHEETPAGEW*)
{
    if (msg == PSPCB_RELEASE)
        g_run->log.push_back("page released");
    return 1;
}

// The service calls this with a reason, and lp changes its meaning with it: the caller's parameter
// at INIT, a header to fill in, a SETRESULT_INFO, or at DESTROY a flag that is 1 after OK and 0
// after Cancel. A positive return goes on; -1 reports failure.
LONG sheet_function(PPROPSHEETUI_INFO info, LPARAM lp)
{
    SheetRun& r = *g_run;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        // Both numbers come from the 42 that run_sheet passes: once as lp and once as the copy in
        // the info.
        r.log.push_back("init " + std::to_string(lp) + " " + std::to_string(info->lParamInit));
        for (int i = 0; i < r.pagesToAdd; ++i) {
            PROPSHEETPAGEW psp{};
            psp.dwSize = sizeof psp;
            psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK;
            psp.pResource = i == 0 ? r.general.get() : r.paper.get();
            psp.pfnDlgProc = page_proc;
            psp.pfnCallback = page_callback;
            // The pages use this pointer long after INIT has returned, up to their last apply.
            psp.lParam = LPARAM(info);
            const HPROPSHEETPAGE hp = CreatePropertySheetPageW(&psp);
            r.added[i] = HPROPSHEETPAGE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(hp), 0));
            // With failInit set this returns after the first page is already with the service, so
            // exactly one page is left for it to release.
            if (!r.added[i] || r.failInit)
                return -1;
        }
        // Read back at SET_RESULT as "user 7", which shows that the info keeps its contents from
        // call to call.
        info->UserData = 7;
        // The result the caller gets if no page reports one, as when the sheet is cancelled.
        info->Result = 0;
        return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* h = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp);
        // The expected 40 holds for 64-bit pointers: two 16-bit fields padded to 8 bytes, then
        // four fields of 8.
        r.log.push_back("header " + std::to_string(h->cbSize));
        // The first flag removes the Apply button; the second adds "Properties" to the title,
        // giving the "Printer Properties" the script waits for.
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = reinterpret_cast<LPWSTR>(r.titleId);
        h->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* sr = reinterpret_cast<const SETRESULT_INFO*>(lp);
        char line[96];
        std::snprintf(line, sizeof line, "set result %s %lld user %llu", sr->hSetResult == r.added[0] ? "first" : "other",
                      static_cast<long long>(sr->Result), static_cast<unsigned long long>(info->UserData));
        r.log.push_back(line);
        // Passes the page's result up: what stands in info->Result at the end arrives in the
        // caller's DWORD.
        info->Result = ULONG_PTR(sr->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        r.log.push_back("destroy " + std::to_string(lp));
        return 1;
    default:
        return -1;
    }
}

// Reached as a printer driver reaches it: by loading the library by name.
LONG run_sheet(DWORD* result)
{
    const HMODULE lib = LoadLibraryW(u"compstui.dll");
    EXPECT_NE(lib, nullptr);
    using Fn = LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
    const auto fn = reinterpret_cast<Fn>(GetProcAddress(lib, "CommonPropertySheetUIW"));
    EXPECT_NE(fn, nullptr);
    // If the function was not found, -100 stands in for its answer, so the caller's comparison
    // fails instead of a null pointer being called. The library is freed only after the sheet has
    // closed.
    const LONG r = fn ? fn(nullptr, sheet_function, 42, result) : -100;
    FreeLibrary(lib);
    return r;
}

// The script is queued first because the sheet call does not return until the sheet is closed; the
// steps are played once a dialog with the given title opens.
TEST(CommonPropertySheet, CallsTheSheetFunctionInOrderWithAResultAtEachApply)
{
    SheetRun run;
    g_run = &run;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    // Showing the second tab makes its page, so that both pages take part in the applies that
    // follow.
    PlatScriptSelect(IDD_PROPSHEET_TAB, 1);
    PlatScriptCall(
        [](HWND sheet, void*) {
            // The info header asked for no Apply button.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, IDD_PROPSHEET_APPLY)));
            // Sent straight to the sheet, as there is no visible button to click. OK then applies
            // once more, so two pages applying twice give four pairs of apply and result lines.
            SendMessageW(sheet, PSM_APPLY, 0, 0);
        },
        nullptr);
    PlatScriptClose(IDOK);
    // A starting value the sheet function never sets, so a result left unwritten would show.
    DWORD result = 99;
    EXPECT_EQ(run_sheet(&result), CPSUI_OK);
    EXPECT_EQ(result, DWORD(CPSUI_OK));
    const std::vector<std::string> expected = {
        "init 42 42",
        "header 40",
        "page apply",  // PSM_APPLY: both pages made by then
        "set result first 1 user 7",
        "page apply",
        "set result first 1 user 7",
        "page apply",  // OK
        "set result first 1 user 7",
        "page apply",
        "set result first 1 user 7",
        "page released",
        "page released",
        "destroy 1",
    };
    EXPECT_EQ(run.log, expected);
    g_run = nullptr;
}

// Typing marks the page as changed, but nothing is applied, so the 0 set at INIT reaches the
// caller. Both pages are released, though the second was never shown.
TEST(CommonPropertySheet, CancelWithoutApplyLeavesTheResultAsTheFunctionSetIt)
{
    SheetRun run;
    run.titleId = 0;
    g_run = &run;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Properties"));
    PlatScriptType(kName, u"changed");
    PlatScriptClose(IDCANCEL);
    DWORD result = 99;
    EXPECT_EQ(run_sheet(&result), CPSUI_CANCEL);
    EXPECT_EQ(result, 0u);
    const std::vector<std::string> expected = {
        "init 42 42", "header 40", "page released", "page released", "destroy 0",
    };
    EXPECT_EQ(run.log, expected);
    g_run = nullptr;
}

TEST(CommonPropertySheet, FailuresOfTheSheetFunctionAreReported)
{
    struct Case {
        const char* name;
        bool failInit;
        int pages;
        LONG answer;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // The page added before the failure is freed by the service, and no DESTROY follows.
        {"init fails", true, 2, ERR_CPSUI_GETLASTERROR, {"init 42 42", "page released"}},
        {"no pages", false, 0, ERR_CPSUI_NO_PROPSHEETPAGE, {"init 42 42", "destroy 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRun run;
        run.failInit = c.failInit;
        run.pagesToAdd = c.pages;
        g_run = &run;
        PlatResetScript();
        // Both failures must leave this value as it is.
        DWORD result = 99;
        EXPECT_EQ(run_sheet(&result), c.answer);
        EXPECT_EQ(result, 99u);
        EXPECT_EQ(run.log, c.log);
    }
    // The last run ended with the loop body, so the pointer is dropped here. The call after it
    // passes no sheet function at all and is refused before any callback could need g_run.
    g_run = nullptr;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), ERR_CPSUI_INVALID_PDATA);
}

// Tries the service with wrong arguments during INIT, when it is at hand, then returns -1 so that
// no sheet opens. That return is why the test expects ERR_CPSUI_GETLASTERROR.
LONG misuse_function(PPROPSHEETUI_INFO info, LPARAM)
{
    if (info->Reason != PROPSHEETUI_REASON_INIT)
        return 1;
    const PFNCOMPROPSHEET svc = info->pfnComPropSheet;
    EXPECT_EQ(svc(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, 0, 0), 0);  // no page
    // A real pointer, but not the handle the service gave out, so it takes the invalid handle path
    // and not the one for a missing page.
    EXPECT_EQ(svc(info, CPSFUNC_ADD_HPROPSHEETPAGE, 0, 0), 0);                 // not a sheet handle
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    int x = 0;
    EXPECT_EQ(svc(info->hComPropSheet, CPSFUNC_SET_RESULT, LPARAM(&x), CPSUI_OK), 0);  // not one of its pages
    return -1;
}

TEST(CommonPropertySheet, TheServiceRefusesForeignHandles)
{
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, misuse_function, 0, nullptr), ERR_CPSUI_GETLASTERROR);
}

}  // namespace

namespace {

// A sheet function that adds a page of its own and a nested function with two pages; the nested
// pages report their results to the nested function, which the outer one hears of in turn.
struct Nested {
    std::vector<std::string> log;
    // This and the page handles are the service's answers; who() compares against them to name the
    // sender of a result.
    HANDLE inner = nullptr;
    HANDLE innerPages[2] = {};
    HANDLE ownPage = nullptr;
    // The first template serves the outer function's own page and the spare one, the other two the
    // nested pages.
    DlgBuilder t[3] = {{WS_CHILD, u"Own", 200, 120}, {WS_CHILD, u"Inner A", 200, 120}, {WS_CHILD, u"Inner B", 200, 120}};
};
Nested* g_nested = nullptr;

// Sets no page callback, so releases do not appear in this log. The template is referred to by
// pointer and must outlive the page.
HPROPSHEETPAGE make_page(const DLGTEMPLATE* t, DLGPROC proc, LPARAM lp)
{
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT;
    psp.pResource = t;
    psp.pfnDlgProc = proc;
    psp.lParam = lp;
    return CreatePropertySheetPageW(&psp);
}

// At apply the handler goes through the info stored from lParam, so a page made with lParam 0 must
// not get that far. The outer function's own page is such a page; it is never shown here, as the
// sheet opens on a nested page and closes from there.
INT_PTR inner_page(HWND page, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lp)->lParam);
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == PSN_APPLY) {
        const auto* info = reinterpret_cast<const PROPSHEETUI_INFO*>(GetWindowLongPtrW(page, DWLP_USER));
        // The 5 can be followed upwards: inner_function logs it, outer_function logs it and stores
        // it in info->Result, and the test finds it in result.
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, LPARAM(g_nested->innerPages[0]), 5);
    }
    return FALSE;
}

// Seen from the outer function a result comes from "inner", not from the page that reported it,
// because the service names the nested function as the sender there.
std::string who(HANDLE h)
{
    Nested& n = *g_nested;
    return h == n.inner ? "inner" : h == n.innerPages[0] ? "inner page" : h == n.ownPage ? "own page" : "other";
}

LONG inner_function(PPROPSHEETUI_INFO info, LPARAM lp)
{
    Nested& n = *g_nested;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        n.log.push_back("inner init " + std::to_string(lp));
        for (int i = 0; i < 2; ++i)
            n.innerPages[i] = HANDLE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                           LPARAM(make_page(n.t[1 + i].get(), inner_page, LPARAM(info))), 0));
        return n.innerPages[1] ? 1 : -1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* sr = reinterpret_cast<const SETRESULT_INFO*>(lp);
        n.log.push_back("inner result from " + who(sr->hSetResult) + " " + std::to_string(sr->Result));
        // info->Result is left alone here, yet the outer function still receives the 5 that the
        // page reported.
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        n.log.push_back("inner destroy " + std::to_string(lp));
        return 1;
    default:
        return 1;
    }
}

LONG outer_function(PPROPSHEETUI_INFO info, LPARAM lp)
{
    Nested& n = *g_nested;
    const PFNCOMPROPSHEET svc = info->pfnComPropSheet;
    const HANDLE me = info->hComPropSheet;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        n.ownPage = HANDLE(svc(me, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(make_page(n.t[0].get(), inner_page, 0)), 0));
        // A page added and taken back again before the sheet runs.
        const HANDLE spare = HANDLE(svc(me, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(make_page(n.t[0].get(), inner_page, 0)), 0));
        // inner_function gets its INIT, with 17 as lp, inside this call. So "inner init 17" is
        // logged before "outer init", and its two pages are already in the next count.
        n.inner = HANDLE(svc(me, CPSFUNC_ADD_PFNPROPSHEETUIW, LPARAM(inner_function), 17));
        EXPECT_NE(n.inner, nullptr);
        // Nested pages count too: own page 1, spare 1 and inner 2 make 4. Taking back the spare
        // leaves 3, and asking about the nested function alone gives 2.
        EXPECT_EQ(svc(me, CPSFUNC_GET_PAGECOUNT, 0, 0), 4);
        EXPECT_EQ(svc(me, CPSFUNC_DELETE_HCOMPROPSHEET, LPARAM(spare), 0), 1);
        EXPECT_EQ(svc(me, CPSFUNC_GET_PAGECOUNT, 0, 0), 3);
        EXPECT_EQ(svc(me, CPSFUNC_GET_PAGECOUNT, LPARAM(n.inner), 0), 2);
        EXPECT_EQ(svc(me, CPSFUNC_DELETE_HCOMPROPSHEET, LPARAM(me), 0), 0);  // not itself
        // The sheet opens on the nested function's first page.
        EXPECT_EQ(svc(me, CPSFUNC_SET_HSTARTPAGE, LPARAM(n.inner), 0), 1);
        n.log.push_back("outer init");
        return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp)->pTitle = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Nest"));
        return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* sr = reinterpret_cast<const SETRESULT_INFO*>(lp);
        n.log.push_back("outer result from " + who(sr->hSetResult) + " " + std::to_string(sr->Result));
        info->Result = ULONG_PTR(sr->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        n.log.push_back("outer destroy " + std::to_string(lp));
        return 1;
    default:
        return 1;
    }
}

// One page is shown and therefore made, so OK yields one result, heard by the inner function and
// then by the outer one. DESTROY follows the same order, inner first.
TEST(CommonPropertySheet, ANestedSheetFunctionAddsItsPagesAndHearsTheirResultsFirst)
{
    Nested n;
    g_nested = &n;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Nest"));
    PlatScriptCall(
        [](HWND sheet, void*) {
            const HWND page = HWND(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The pages stand in the order they were added: own page 0, inner pages 1 and 2. The
            // spare is gone, so the start page has index 1 and the tab control holds 3 items.
            EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, WPARAM(page), 0), 1);  // the start page
            EXPECT_EQ(SendMessageW(HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0), 3);
        },
        nullptr);
    PlatScriptClose(IDOK);
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, outer_function, 0, &result), CPSUI_OK);
    EXPECT_EQ(result, 5u);
    const std::vector<std::string> expected = {
        "inner init 17",
        "outer init",
        "inner result from inner page 5",  // the start page applies
        "outer result from inner 5",
        "inner destroy 1",
        "outer destroy 1",
    };
    EXPECT_EQ(n.log, expected);
    g_nested = nullptr;
}

}  // namespace
