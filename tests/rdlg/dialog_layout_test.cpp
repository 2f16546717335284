// Every dialog that `drvhost properties --dialog list` names, opened on a queue of the sample model as its
// page opens it (the settings library's host entry), with the texts, lists and choices its procedure
// gives it: checked as the templates and pages are checked, once the dialog has settled.
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"
#include "support/layout_check.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string kDriverDir = VARNEL_DRIVER_DIR;
constexpr const WCHAR* kQueue = u"Dialogs";

typedef void (*InitFn)(HWND, void*);
typedef INT_PTR (*OpenFn)(HANDLE, LPCSTR, LPCWSTR, DEVMODEW*, DWORD, InitFn, void*);
typedef BOOL (*NameFn)(DWORD, LPSTR, DWORD, LPDWORD);

struct Checked {
    std::string entry;
    LOGFONTW font;
    std::string faults;
};

void check_dialog(HWND dlg, void* pv) {
    Checked& run = *static_cast<Checked*>(pv);
    for (const std::string& f : testsupport::check_layout(dlg, run.font)) run.faults += run.entry + ": " + f + "\n";
    // Pages of a dialog's own tabs are dialogs inside it.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (std::u16string(cls) == u"#32770" && IsWindowVisible(c))
            for (const std::string& f : testsupport::check_layout(c, run.font))
                run.faults += run.entry + " (inner " + std::to_string(GetDlgCtrlID(c)) + "): " + f + "\n";
    }
}

// Called once the dialog has its caption: the check runs when its loop first falls idle, then Cancel.
void on_init(HWND dlg, void* pv) {
    WCHAR caption[256] = {};
    GetWindowTextW(dlg, caption, 256);
    PlatScriptOnDialog(0, caption);
    PlatScriptCall(check_dialog, pv);
    PlatScriptClose(IDCANCEL);
}

class DialogLayout : public testsupport::StateTest {};

TEST_F(DialogLayout, EveryListedDialogReadsWell) {
    const std::u16string dir(kDriverDir.begin(), kDriverDir.end());
    ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel PCL XL", dir.c_str(), u"file:/dev/null"));
    HMODULE res = LoadLibraryW((dir + u"/VARNEL_S.DLL").c_str());
    HMODULE ui = LoadLibraryW((dir + u"/VARNEL_U.DLL").c_str());
    ASSERT_NE(res, nullptr);
    ASSERT_NE(ui, nullptr);
    const auto open = reinterpret_cast<OpenFn>(GetProcAddress(ui, "HostOpenNamedDialog"));
    const auto openPrinter = reinterpret_cast<OpenFn>(GetProcAddress(ui, "HostOpenNamedPrinterDialog"));
    const auto name = reinterpret_cast<NameFn>(GetProcAddress(ui, "HostDialogName"));
    ASSERT_TRUE(open && openPrinter && name);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, nullptr));

    struct Entry {
        std::string proc;
        DWORD templateId;
    };
    std::vector<Entry> entries;
    std::map<std::string, int> count;
    char buf[128];
    DWORD id = 0;
    for (DWORD i = 0; name(i, buf, sizeof buf, &id); ++i) {
        entries.push_back({buf, id});
        ++count[buf];
    }
    ASSERT_GT(entries.size(), 90u);
    std::u16string face;
    int points = 0;
    ASSERT_TRUE(testsupport::template_font(res, 200, &face, &points));
    const LOGFONTW pageFont = testsupport::dialog_logfont(face.c_str(), points);

    std::string faults, refused;
    int opened = 0;
    for (const Entry& e : entries) {
        // A name on several rows takes its template, as drvhost's request does.
        const std::string request = count[e.proc] > 1 ? e.proc + ":" + std::to_string(e.templateId) : e.proc;
        Checked run{request, pageFont, ""};
        if (e.templateId && testsupport::template_font(res, int(e.templateId), &face, &points))
            run.font = testsupport::dialog_logfont(face.c_str(), points);
        const std::string t = count[e.proc] > 1 ? std::to_string(e.templateId) : "";
        const std::u16string arg(t.begin(), t.end());
        std::vector<BYTE> dm(size_t(DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kQueue), nullptr, nullptr, 0)));
        ASSERT_GE(dm.size(), sizeof(DEVMODEW));
        ASSERT_EQ(DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kQueue), reinterpret_cast<DEVMODEW*>(dm.data()),
                                      nullptr, DM_COPY),
                  IDOK);
        PlatResetScript();
        PlatResetMessageBoxes();
        const std::vector<BYTE> start = dm;
        INT_PTR r = open(h, e.proc.c_str(), arg.c_str(), reinterpret_cast<DEVMODEW*>(dm.data()), DWORD(dm.size()),
                         on_init, &run);
        // The dialogs of the printer sheet's pages open on that sheet.
        if (r == -1 && GetLastError() == ERROR_NOT_SUPPORTED) {
            dm = start;
            r = openPrinter(h, e.proc.c_str(), arg.c_str(), reinterpret_cast<DEVMODEW*>(dm.data()), DWORD(dm.size()),
                            on_init, &run);
        }
        // A dialog that opens only from another one, or not on this model, is refused with a reason.
        if (r == -1) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED)) << request;
            refused += request + "\n";
            continue;
        }
        ++opened;
        EXPECT_EQ(PlatScriptPendingSteps(), 0u) << request << ": closed before it was checked";
        faults += run.faults;
    }
    // Refused on the sample, each for its reason: dialogs that open only from another one, copy-protect editors,
    // Custom Paper Setting and Color Adjustment dialogs of other models, and templates of variants that another
    // model shows.
    EXPECT_EQ(refused,
              "OverlayInfoDlgProc:119\nManageFormFileDlgProc:127\nEasySetOptionDlgProc\nDateTimePageEditDlgProc:191\n"
              "NumberingEditDlgProc:193\nManageFormFileDlgProc:194\nOverlayInfoDlgProc:195\nCopyProtectSimpleDlgProc\n"
              "CustomPaperDlgProc\nColorAdjustScreenDlgProc\nColorConfDetailDlgProc\nDateTimePageEditDlgProc:233\n"
              "ColorAdjustToneCurveDlgProc\nDateTimePageEditDlgProc:2055\nCopyProtectEditDlgProc\n"
              "DefaultPaperSettingDlgProc:3302\nCopyGuardEditDlgProc\nCopyGuardColorDlgProc\nUnauthCopyColorDlgProc\n"
              "PatternStringColorDlgProc\n");
    EXPECT_EQ(opened + 20, int(entries.size()));
    ClosePrinter(h);
    FreeLibrary(ui);
    FreeLibrary(res);
    EXPECT_EQ(faults, "");
}

}  // namespace
