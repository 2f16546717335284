// Property sheets under a script: pages made when first shown, a page that refuses to be left,
// apply reaching every page made, cancel and reset.
#include <string>
#include <vector>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

enum { kName = 101, kDuplex = 201 };

// Shared by the tests of this file, so a test that compares it clears it first.
std::vector<std::string> g_log;
int g_refuseLeave = 0;  // times page 1 still refuses PSN_KILLACTIVE

// The number is the lParam given when the page was created. It reads as 0 until WM_INITDIALOG has
// stored it, which is why page_proc stores it before logging.
std::string page_name(HWND page) { return std::to_string(GetWindowLongPtrW(page, DWLP_USER)); }

INT_PTR page_proc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lp);
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        g_log.push_back(page_name(page) + " init");
        return TRUE;
    }
    case WM_COMMAND:
        // An edit or a click on the check box reports a change to the sheet, which enables Apply.
        if (HIWORD(wp) == EN_CHANGE || HIWORD(wp) == BN_CLICKED)
            SendMessageW(GetParent(page), PSM_CHANGED, WPARAM(page), 0);
        return TRUE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const PSHNOTIFY*>(lp);
        const std::string p = page_name(page);
        switch (nm->hdr.code) {
        case PSN_SETACTIVE:
            g_log.push_back(p + " setactive");
            return TRUE;
        case PSN_KILLACTIVE: {
            // Only page 1 refuses, and each refusal takes one off the counter, as the bool
            // subtracts as 1 or 0. With the counter at 1 the first attempt to leave fails and the
            // second succeeds. A nonzero DWLP_MSGRESULT is what holds the page.
            const bool refuse = p == "1" && g_refuseLeave > 0;
            g_refuseLeave -= refuse;
            g_log.push_back(p + (refuse ? " killactive refused" : " killactive"));
            SetWindowLongPtrW(page, DWLP_MSGRESULT, refuse);
            return TRUE;
        }
        case PSN_APPLY:
            // lParam tells the two kinds of apply apart: the log has 0 for the Apply button and 1
            // for OK.
            g_log.push_back(p + " apply " + std::to_string(nm->lParam));
            SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        case PSN_RESET:
            g_log.push_back(p + " reset");
            return TRUE;
        case PSN_QUERYCANCEL:
            g_log.push_back(p + " querycancel");
            // No message result is set here, so the cancel goes ahead.
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

UINT page_callback(HWND, UINT msg, PROPSHEETPAGEW* psp)
{
    // Indexed directly by the message: PSPCB_ADDREF is 0, PSPCB_RELEASE 1 and PSPCB_CREATE 2.
    // Another message would read past the table.
    static const char* names[] = {"addref", "release", "create"};
    g_log.push_back(std::to_string(psp->lParam) + " cb " + names[msg]);
    return 1;
}

// Holds the templates together with the pages that point at them, so the object must live until
// run() has returned. Building it already logs "2 cb addref", so it has to come after the log is
// cleared.
struct TwoPages {
    DlgBuilder general{WS_CHILD | DS_CONTROL, u"General", 200, 120};
    DlgBuilder paper{WS_CHILD | DS_CONTROL, u"Paper", 200, 140, false};
    HPROPSHEETPAGE pages[2] = {};
    TwoPages()
    {
        general.item(kEdit, kName, ES_AUTOHSCROLL | WS_TABSTOP, u"", 10, 10, 100, 12);
        paper.item(kButton, kDuplex, BS_AUTOCHECKBOX | WS_TABSTOP, u"Both sides", 10, 10, 100, 12);
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        psp.pResource = general.get();
        psp.pszTitle = reinterpret_cast<LPCWSTR>(u"General");
        psp.pfnDlgProc = page_proc;
        psp.lParam = 1;
        pages[0] = CreatePropertySheetPageW(&psp);
        // The same structure is filled again for the second page, which works because the first
        // call took its own copy. The callback is added only now, so page 1 logs no "cb" lines.
        psp.dwFlags |= PSP_USECALLBACK;
        psp.pfnCallback = page_callback;
        psp.pResource = paper.get();
        psp.pszTitle = reinterpret_cast<LPCWSTR>(u"Paper");
        psp.lParam = 2;
        pages[1] = CreatePropertySheetPageW(&psp);
    }
    // Returns 1 after OK and 0 after Cancel. The sheet destroys its pages when it closes, so an
    // object is good for one run.
    INT_PTR run()
    {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        // Turns the caption "Printer" into "Printer Properties", the title the scripts wait for.
        h.dwFlags = PSH_PROPTITLE;
        h.pszCaption = reinterpret_cast<LPCWSTR>(u"Printer");
        h.nPages = 2;
        h.phpage = pages;
        return PropertySheetW(&h);
    }
};

// Collects what the script player itself recorded, apart from g_log, which holds what the pages
// saw.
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

TEST(PropertySheet, AScriptSwitchesPagesAppliesAndClosesWithOk)
{
    g_log.clear();
    // One refusal, so the first of the two tab selections below fails and the second goes through.
    g_refuseLeave = 1;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    PlatScriptType(kName, u"Office");
    PlatScriptClick(kDuplex);  // on a page not shown yet: no such control
    PlatScriptSelect(IDD_PROPSHEET_TAB, 1);  // refused once
    PlatScriptSelect(IDD_PROPSHEET_TAB, 1);
    PlatScriptClick(kDuplex);
    // The active page alone is asked to let go with PSN_KILLACTIVE, then both pages made so far
    // get PSN_APPLY in page order.
    PlatScriptClick(IDD_PROPSHEET_APPLY);
    PlatScriptCall(
        [](HWND sheet, void*) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDD_PROPSHEET_APPLY)));  // nothing changed since
            const HWND tab = HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            EXPECT_EQ(tab, GetDlgItem(sheet, IDD_PROPSHEET_TAB));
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
    // "General" comes before the sheet's own title because the first page is made before the
    // script sees the sheet open. The refused selection leaves the same line as the one that
    // worked; only g_log tells them apart.
    EXPECT_EQ(script_log(), lines);
}

// The second page is never shown, so it has no window to reset and logs just its addref and
// release. Page 1 is asked with querycancel before it is reset.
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
    // Smaller than any PROPSHEETPAGEW on a 64-bit build, so the size alone is enough for a
    // refusal.
    psp.dwSize = 40;
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    psp.dwSize = sizeof psp;
    // The size is right now, so this refusal comes from the null pResource, which this flag says
    // must point at a template.
    psp.dwFlags = PSP_DLGINDIRECT;  // without a template
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    // -1 marks a failure and stays distinct from the 0 of a cancelled sheet.
    EXPECT_EQ(PropertySheetW(&h), -1);  // no pages
    EXPECT_EQ(PropertySheetW(nullptr), -1);
}

}  // namespace
