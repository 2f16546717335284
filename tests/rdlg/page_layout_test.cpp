// The sheets' pages as a user opens them on a queue of the sample model: each page made by the driver,
// its texts and lists filled from the model, then checked as the templates are checked.
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"
#include "support/layout_check.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDriverDir = VARNEL_DRIVER_DIR;
constexpr const WCHAR* kQueue = u"Layout";

struct Look {
    DWORD templateId;
    int probe;            // a control only that page has
    LOGFONTW font;
    std::string* faults;
};

void check_page(HWND sheet, void* pv) {
    const Look& l = *static_cast<const Look*>(pv);
    SendMessageW(sheet, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(l.templateId)));
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    const std::string name = "page " + std::to_string(l.templateId);
    // A page the sheet did not switch to would pass with another page's controls.
    if (!page || !IsWindowVisible(GetDlgItem(page, l.probe))) {
        *l.faults += name + ": not the page shown\n";
        return;
    }
    for (const std::string& f : testsupport::check_layout(page, l.font)) *l.faults += name + ": " + f + "\n";
    // My Tab shows its groups in a child dialog of its own.
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (std::u16string(cls) == u"#32770" && IsWindowVisible(c))
            for (const std::string& f : testsupport::check_layout(c, l.font)) *l.faults += name + " groups: " + f + "\n";
    }
}

class PageLayout : public testsupport::StateTest {
protected:
    void SetUp() override {
        const std::u16string dir(kDriverDir.begin(), kDriverDir.end());
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel PCL XL", dir.c_str(), u"file:/dev/null"));
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h_, &all));
        HMODULE s = LoadLibraryW((dir + u"/VARNEL_S.DLL").c_str());
        ASSERT_NE(s, nullptr);
        std::u16string face;
        int points = 0;
        ASSERT_TRUE(testsupport::template_font(s, 200, &face, &points));
        font_ = testsupport::dialog_logfont(face.c_str(), points);
        FreeLibrary(s);
    }
    void TearDown() override {
        if (h_) ClosePrinter(h_);
        PlatResetScript();
    }
    // Checks each page in turn, then cancels the sheet.
    std::string check(const char16_t* caption, std::initializer_list<std::pair<DWORD, int>> pages,
                      std::vector<Look>* looks) {
        std::string faults;
        PlatResetScript();
        PlatScriptOnDialog(0, caption);
        looks->clear();
        for (const auto& [id, probe] : pages) looks->push_back(Look{id, probe, font_, &faults});
        for (Look& l : *looks) PlatScriptCall(check_page, &l);
        PlatScriptClose(IDCANCEL);
        return faults;
    }
    HANDLE h_ = nullptr;
    LOGFONTW font_{};
};

TEST_F(PageLayout, DocumentPagesReadWell) {
    std::vector<Look> looks;
    const std::string faults = check(
        u"Properties",
        {{800, 811}, {200, 1063}, {201, 1779}, {202, 1026}, {203, 1148}, {204, 1208}, {205, 1013}, {206, 2263}},
        &looks);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h_, const_cast<LPWSTR>(kQueue), nullptr, nullptr, DM_PROMPT), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(faults, "");
}

TEST_F(PageLayout, PrinterPagesReadWell) {
    std::vector<Look> looks;
    const std::string faults = check(u"Printer Properties", {{207, 1078}, {208, 1106}}, &looks);
    PrinterPropertiesW(nullptr, h_);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(faults, "");
}

}  // namespace
