// The Configure page on a property sheet of the sample model's queue: leaving without a web connection,
// Start Up for an address and for another web connection, the Consumables dialog it opens, a Refresh the user
// declines, and the option list's two columns.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dproc/pages/configure/configure_page.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

const WCHAR kQueue[] = u"Configure Queue";

LONG g_nChanged;
WNDPROC g_pfnSheet;
LRESULT CALLBACK counting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == PSM_CHANGED) ++g_nChanged;
    return CallWindowProcW(g_pfnSheet, h, msg, wp, lp);
}

class ConfigureSheet : public QueueDialogFixture {
protected:
    ConfigureSheet() : QueueDialogFixture(kQueue, 207) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        g_nChanged = 0;
        PlatResetInputState();
        DevOption& d = dev();
        d.nAutoAcquisition = 0;   // the page then only resolves the address
        d.nDestCustomize = 2;
        std::memcpy(d.szIPAddress, u"fe80::1%3", 20);
    }
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    INT_PTR run_sheet(std::function<void()> steps)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_Framework.hDlgRes;
        p.pszTemplate = MAKEINTRESOURCEW(207);
        p.pfnDlgProc = Prc_PrnDeviceOptionProc;
        p.lParam = reinterpret_cast<LPARAM>(sheet.get());
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW hdr{};
        hdr.dwSize = sizeof hdr;
        hdr.pszCaption = u"Configure Sheet";
        hdr.nPages = 1;
        hdr.phpage = &page;
        PlatScriptOnDialog(0, u"Configure Sheet");
        look([](HWND s) {
            g_pfnSheet = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(s, GWLP_WNDPROC, LONG_PTR(counting_proc)));
        });
        steps();
        return PropertySheetW(&hdr);
    }
    static HWND page_of(HWND s) { return reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    std::u16string opened()
    {
        std::u16string all;
        for (DWORD i = 0; i < PlatGetShellCallCount(); ++i) {
            PlatShellCall c{};
            WCHAR file[256] = {}, args[64] = {};
            if (PlatGetShellCall(i, &c, file, 256, args, 64) && c.dwKind == PLATSHELL_SHELLEXECUTE) all += file;
        }
        return all;
    }
};

TEST_F(ConfigureSheet, StartUpOpensTheAddressWithoutItsZone)
{
    bool enabled = false;
    run_sheet([&] {
        look([&](HWND s) { enabled = IsWindowEnabled(GetDlgItem(page_of(s), 1842)); });
        PlatScriptClick(1842);
        PlatScriptClose(IDOK);
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(opened(), u"http://[fe80::1]/");
    // Without automatic acquisition the activation only resolved the address: the printer was not asked.
    EXPECT_EQ(+GetSheetWorkArea(&psp)->bAcquired, 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(ConfigureSheet, AnotherWebConnectionWithoutAddressEnablesStartUpThatOpensNothing)
{
    std::memset(dev().szIPAddress, 0, sizeof dev().szIPAddress);
    dev().nViewmark = 1;   // no row of the web-connection table: leaving the page is refused
    bool enabled = false;
    LRESULT refused = 0;
    run_sheet([&] {
        look([&](HWND s) {
            const HWND page = page_of(s);
            enabled = IsWindowEnabled(GetDlgItem(page, 1842));
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1842, BN_CLICKED), LPARAM(GetDlgItem(page, 1842)));
            NMHDR hdr{s, 0, UINT(PSN_KILLACTIVE)};
            refused = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
            // With the connection chosen the page may be left.
            SendDlgItemMessageW(page, 1841, CB_SETCURSEL, 0, 0);
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1841, CBN_SELENDOK), LPARAM(GetDlgItem(page, 1841)));
        });
        PlatScriptClose(IDOK);
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(opened(), u"");
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(+dev().nViewmark, 0);
}

// The sample names its consumables: the page offers Consumables..., which opens their dialog with the model's
// labels; without an address to ask, no printer is asked and nothing warns.
TEST_F(ConfigureSheet, ConsumablesOpensTheirDialogWithTheModelsLabels)
{
    std::memset(dev().szIPAddress, 0, sizeof dev().szIPAddress);
    bool offered = false;
    std::u16string caption, toner, cyan;
    run_sheet([&] {
        look([&](HWND s) {
            const HWND b = GetDlgItem(page_of(s), 1101);
            offered = IsWindowVisible(b) && IsWindowEnabled(b);
        });
        PlatScriptClick(1101);
        PlatScriptOnDialog(0, u"Consumables");
        look([&](HWND dlg) {
            WCHAR t[64] = {};
            GetWindowTextW(dlg, t, 64);
            caption = t;
            GetDlgItemTextW(dlg, 1784, t, 64);
            toner = t;
            GetDlgItemTextW(dlg, 1788, t, 64);
            cyan = t;
        });
        PlatScriptClick(2);
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_TRUE(offered);
    EXPECT_EQ(caption, u"Consumables");
    EXPECT_EQ(toner, u"Toner");
    EXPECT_EQ(cyan.substr(cyan.find_first_not_of(u' ')), u"Cyan");
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(ConfigureSheet, RefreshAnsweredNoChangesNothing)
{
    auto before = std::make_unique<DevOption>();
    run_sheet([&] {
        look([&](HWND) {
            g_nChanged = 0;
            *before = dev();
        });
        PlatScriptClick(1062);
        PlatScriptAnswerBox(IDNO);
        look([&](HWND) { EXPECT_EQ(g_nChanged, 0); });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(std::memcmp(before.get(), &dev(), sizeof(DevOption)), 0);
}

// Each option line is "name<TAB>choice": a list without tab stops draws the tab as a box between them.
TEST_F(ConfigureSheet, OptionListExpandsItsTabsIntoAColumn)
{
    DWORD style = 0;
    int items = 0, tabbed = 0;
    run_sheet([&] {
        look([&](HWND s) {
            const HWND list = GetDlgItem(page_of(s), 1078);
            style = DWORD(GetWindowLongPtrW(list, GWL_STYLE));
            items = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < items; ++i) {
                WCHAR text[256] = {};
                if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 256) SendMessageW(list, LB_GETTEXT, i, LPARAM(text));
                if (std::u16string(text).find(u'\t') != std::u16string::npos) ++tabbed;
            }
        });
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_GT(items, 0);
    EXPECT_EQ(tabbed, items);
    EXPECT_TRUE(style & LBS_USETABSTOPS);
}

}  // namespace
