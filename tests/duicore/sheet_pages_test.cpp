// Whole sheets through the platform, as an application and the printer folder open them, on a queue whose
// VARNEL_U has the stand-in pages: what the pages receive, what OK and Apply copy out or store, the printer
// sheet's broadcast and re-publishing, and its one-time set-up.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/devblock_chunks.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "duicore/dmode_state.h"
#include "duicore/sheet_state.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/spooler_trace.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"
#include "support/page_standins.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Pages";

class SheetPages : public testsupport::StateTest {
protected:
    void SetUp() override {
        const std::string dir = state_.dir();
        log_ = dir + "/pages.log";
        setenv("PAGE_STUB_LOG", log_.c_str(), 1);
        unsetenv("PAGE_STUB_SET");
        std::string out;
        ASSERT_TRUE(testsupport::MakePageStandInDriver(dir + "/driver", &out)) << out;
        const std::string drv = dir + "/driver";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel PCL XL", std::u16string(drv.begin(), drv.end()).c_str(),
                                                    u"file:/dev/null"))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &admin_, &all));
        std::remove(log_.c_str());
    }
    void TearDown() override {
        PlatSetSetPrinterTrace(nullptr, nullptr);
        if (admin_) ClosePrinter(admin_);
        unsetenv("PAGE_STUB_LOG");
        unsetenv("PAGE_STUB_SET");
    }
    // The log's lines since the last call.
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        const std::string text = testsupport::read_whole_file(log_);
        for (size_t at = 0, nl; at < text.size(); at = nl + 1) {
            nl = text.find('\n', at);
            if (nl == std::string::npos) nl = text.size();
            lines.push_back(text.substr(at, nl - at));
        }
        std::remove(log_.c_str());
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // Steps for the next sheet: the caption it must have, then a tab to select or none, then the button.
    static void Script(const char16_t* caption, int tab, int button) {
        PlatResetScript();
        ASSERT_TRUE(PlatScriptOnDialog(0, caption));
        if (tab >= 0) PlatScriptSelect(IDD_PROPSHEET_TAB, tab);
        PlatScriptClose(button);
    }
    std::string log_;
    HANDLE admin_ = nullptr;
};

// A preferences sheet: every page made gets its sheet record, leaving a page refreshes the public part before the
// next page shows, OK has each page apply and the sheet copy the result out; Cancel copies nothing.
TEST_F(SheetPages, DocumentSheetRunsItsPagesAndOkCopiesOut) {
    setenv("PAGE_STUB_SET", "KILLACTIVE copies 4", 1);
    auto in = std::make_unique<DriverDMode>();
    ASSERT_EQ(DocumentPropertiesW(nullptr, admin_, nullptr, &in->dm, nullptr, DM_COPY), 1);
    ASSERT_EQ(in->dm.dmCopies, 1);
    const DWORD mode = DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT;
    const struct {
        int button;
        LONG result;
        SHORT copies;   // copied out; 0 for nothing
        const char* last;
    } cases[] = {
        {IDOK, IDOK, 4, "Prc_DocPaper1Proc APPLY"},
        {IDCANCEL, IDCANCEL, 0, "Prc_DocPaper1Proc RESET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto out = std::make_unique<DriverDMode>();
        Script(u"Properties", 1, c.button);
        EXPECT_EQ(DocumentPropertiesW(nullptr, admin_, nullptr, &out->dm, &in->dm, mode), c.result);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        const auto log = Log();
        std::string all;
        for (const auto& l : log) all += l + "\n";
        EXPECT_TRUE(Has(log, "Prc_DocMyTabProc INITDIALOG kind=2 permitted=1 printer=Pages")) << all;
        EXPECT_TRUE(Has(log, "Prc_DocMyTabProc SETACTIVE copies=1")) << all;
        // The first page changed the private copies as it was left; the next page sees them in the public part.
        EXPECT_TRUE(Has(log, "Prc_DocPaper1Proc SETACTIVE copies=4")) << all;
        EXPECT_FALSE(Has(log, "Prc_DocPaper2Proc INITDIALOG kind=2 permitted=1 printer=Pages")) << "never shown\n" << all;
        EXPECT_EQ(log.empty() ? "" : log.back(), c.last) << all;
        if (c.copies) {
            EXPECT_TRUE(Has(log, "Prc_DocMyTabProc APPLY")) << all;
            EXPECT_EQ(out->dm.dmDriverExtra, DRIVER_DMODE_EXTRA);
            EXPECT_EQ(out->oem.dwCheckSum, ComputeOEMDevChecksum(&out->oem));
            EXPECT_EQ(out->dm.dmCopies, c.copies);
        } else {
            EXPECT_EQ(out->dm.dmSize, 0);
        }
    }
}

struct Broadcasts {
    std::vector<std::u16string> printers;
} g_broadcasts;

LRESULT CALLBACK Listener(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == 0x001B /* WM_DEVMODECHANGE */)
        g_broadcasts.printers.emplace_back(lp ? reinterpret_cast<const WCHAR*>(lp) : u"");
    return DefWindowProcW(h, msg, wp, lp);
}

struct SetPrinterCall {
    std::u16string printer;
    DWORD level, action;
};
void RecordSetPrinter(void* pv, LPCWSTR printer, DWORD level, const BYTE* info, DWORD) {
    PRINTER_INFO_7W i7{};
    if (level == 7 && info) std::memcpy(&i7, info, sizeof i7);
    static_cast<std::vector<SetPrinterCall>*>(pv)->push_back({printer, level, i7.dwAction});
}

// The printer folder's sheet: OK stores the device block the pages changed, tells every window the printer's
// settings changed and brings a published printer up to date; Cancel does none of it. A printer whose set-up
// never ran gets it once, at the first sheet.
TEST_F(SheetPages, PrinterSheetApplyStoresBroadcastsAndRepublishes) {
    DWORD zero = 0;
    ASSERT_EQ(SetPrinterDataW(admin_, u"InitializeData", REG_DWORD, reinterpret_cast<BYTE*>(&zero), 4), DWORD(ERROR_SUCCESS));
    WNDCLASSW wc{};
    wc.lpfnWndProc = Listener;
    wc.lpszClassName = u"SheetPagesListener";
    RegisterClassW(&wc);
    const HWND listener = CreateWindowExW(0, u"SheetPagesListener", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                          nullptr, nullptr);
    ASSERT_TRUE(listener);
    std::vector<SetPrinterCall> calls;
    PlatSetSetPrinterTrace(RecordSetPrinter, &calls);
    setenv("PAGE_STUB_SET", "APPLY mngopen 2", 1);
    const struct {
        int button;
        BOOL result;
        int setups;
        bool stored;
    } cases[] = {
        {IDOK, TRUE, 1, true},
        {IDCANCEL, FALSE, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        g_broadcasts.printers.clear();
        calls.clear();
        auto before = std::make_unique<DevDMode>();
        ReadPrinterDevBlock(admin_, reinterpret_cast<BYTE*>(before.get()));
        if (c.stored) {
            ASSERT_NE(before->Option.abPageValues[DEVOPT_MT_MNGOPEN], 2);
        }
        Script(u"Printer Properties", 1, c.button);
        EXPECT_EQ(PrinterPropertiesW(nullptr, admin_), c.result);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        const auto log = Log();
        std::string all;
        int setups = 0;
        for (const auto& l : log) {
            all += l + "\n";
            setups += l == "set-up Pages";
        }
        EXPECT_EQ(setups, c.setups) << all;
        EXPECT_TRUE(Has(log, "Prc_PrnDeviceOptionProc INITDIALOG kind=3 permitted=1 printer=Pages")) << all;
        EXPECT_TRUE(Has(log, "Prc_PrnSettingsProc INITDIALOG kind=3 permitted=1 printer=Pages")) << all;
        auto dev = std::make_unique<DevDMode>();
        ASSERT_EQ(ReadPrinterDevBlock(admin_, reinterpret_cast<BYTE*>(dev.get())), DWORD(ERROR_SUCCESS));
        if (c.stored) {
            EXPECT_EQ(dev->Option.abPageValues[DEVOPT_MT_MNGOPEN], 2);
        } else {
            EXPECT_EQ(std::memcmp(dev.get(), before.get(), sizeof *dev), 0);
        }
        bool republished = false;
        for (const auto& call : calls)
            republished = republished || (call.level == 7 && call.action == DSPRINT_UPDATE && call.printer == kQueue);
        EXPECT_EQ(republished, c.stored);
        bool told = false;
        for (const auto& p : g_broadcasts.printers) told = told || p == kQueue;
        EXPECT_EQ(told, c.stored);
    }
    DWORD type = 0, cb = 0, v = 0;
    EXPECT_EQ(GetPrinterDataW(admin_, u"InitializeData", &type, reinterpret_cast<BYTE*>(&v), 4, &cb), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(v, 1u);
    DestroyWindow(listener);
}

}  // namespace
