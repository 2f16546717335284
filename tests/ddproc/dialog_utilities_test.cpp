// The small utilities VARNEL_D's own dialogs share: focus on the Default button, enabling a control
// only where it is shown, and context help from the files beside VARNEL_D.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ddproc/model/dd_defaults.h"
#include "plat/sysinfo.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "platform/ui_fixture.h"
#include "support/fresh_state.h"

namespace {

using namespace uitest;

// The fourth control takes DD_DEFAULT_BUTTON instead of an id from here, because
// FocusDefaultButton gets no id and is told only which dialog to look in.
enum { kEditId = 201, kShownId = 202, kHiddenId = 203 };

// FALSE for WM_INITDIALOG also keeps the dialog manager from setting the initial focus, so the
// focus is where a test puts it.
INT_PTR quiet_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Owns one modeless dialog for the length of a test. h stays null when creation fails, which is
// why each test asserts it first. Don't copy it, or two destructors would destroy one window.
struct Dialog {
    HWND h = nullptr;
    Dialog()
    {
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Colour", 200, 100);
        b.item(kEdit, kEditId, WS_TABSTOP | WS_BORDER, u"", 5, 5, 100, 12)
            .item(kButton, DD_DEFAULT_BUTTON, WS_TABSTOP, u"Restore Defaults", 5, 30, 80, 14)
            .item(kButton, kShownId, WS_TABSTOP, u"Shown", 5, 50, 80, 14)
            .item(kButton, kHiddenId, WS_TABSTOP, u"Hidden", 5, 70, 80, 14);
        h = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, quiet_proc, 0);
        if (!h) return;
        // The style has no WS_VISIBLE, and IsWindowVisible also looks at the parents, so the
        // buttons count as visible only once the dialog itself is shown.
        ShowWindow(h, SW_SHOW);
        // Hiding leaves the button enabled. The case with flag TRUE therefore proves that the call
        // disables a hidden control rather than leaving it alone.
        ShowWindow(GetDlgItem(h, kHiddenId), SW_HIDE);
    }
    ~Dialog() { if (h) DestroyWindow(h); }
};

TEST(DDProcDialogs, FocusMovesToTheDefaultButtonOnce)
{
    Dialog d;
    ASSERT_TRUE(d.h);
    const HWND button = GetDlgItem(d.h, DD_DEFAULT_BUTTON);
    SetFocus(GetDlgItem(d.h, kEditId));
    FocusDefaultButton(d.h);
    EXPECT_EQ(GetFocus(), button);
    FocusDefaultButton(d.h);   // already there: stays
    EXPECT_EQ(GetFocus(), button);
}

TEST(DDProcDialogs, EnabledOnlyWhereShown)
{
    Dialog d;
    ASSERT_TRUE(d.h);
    const HWND shown = GetDlgItem(d.h, kShownId), hidden = GetDlgItem(d.h, kHiddenId);
    // The rows run in order on one dialog. The expected state is flag and shown together:
    // kHiddenId with TRUE gives FALSE, kShownId with TRUE gives TRUE.
    struct Case { int id; BOOL flag; BOOL enabled; bool visible; } cases[] = {
        {kShownId, FALSE, FALSE, true}, {kShownId, TRUE, TRUE, true},
        {kHiddenId, TRUE, FALSE, false}, {kHiddenId, FALSE, FALSE, false},
    };
    for (const Case& c : cases) {
        EnableDlgItemIfShown(d.h, c.id, c.flag);
        const HWND h = c.id == kShownId ? shown : hidden;
        EXPECT_EQ(IsWindowEnabled(h), c.enabled) << c.id << " " << c.flag;
        // The call may change the enabled state but must not show or hide the control.
        EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visible) << c.id;
    }
    EnableDlgItemIfShown(d.h, 999, TRUE);   // no such control: nothing happens
}

// A window whose caption is under the mouse: the old help stays quiet there.
LRESULT caption_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Hit-test code 2 is HTCAPTION, returned for whatever point is asked about, so the real mouse
    // position has no influence.
    return msg == WM_NCHITTEST ? LRESULT(2) : DefWindowProcW(h, msg, wp, lp);
}
LRESULT client_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Hit-test code 1 is HTCLIENT, the answer that lets help through.
    return msg == WM_NCHITTEST ? LRESULT(1) : DefWindowProcW(h, msg, wp, lp);
}

// VARNEL_D copied into a folder of its own, so the help files beside it belong to this test alone.
class DDProcHelp : public testsupport::StateTest {
protected:
    std::string dir;
    HMODULE hModule = nullptr;
    HWND caption = nullptr, client = nullptr;

    void SetUp() override
    {
        dir = state_.dir() + "/driver";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(VARNEL_DRIVER_DIR "/VARNEL_D.DLL", dir + "/VARNEL_D.DLL");
        // The full path makes sure that the copy is loaded and not another VARNEL_D from the
        // search path.
        hModule = LoadLibraryA((dir + "/VARNEL_D.DLL").c_str());
        // A failure here ends SetUp and skips the test body, but TearDown still runs, hence its
        // check of hModule.
        ASSERT_TRUE(hModule);
        SetDDProcDefaultsModule(hModule);
        // RegisterClassW copies the structure, so one variable serves both classes. For the second
        // test the names are already registered with the same procedures, and the failed
        // registration does no harm.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = caption_proc;
        wc.lpszClassName = u"DdHelpCaption";
        RegisterClassW(&wc);
        wc.lpfnWndProc = client_proc;
        wc.lpszClassName = u"DdHelpClient";
        RegisterClassW(&wc);
        caption = CreateWindowExW(0, u"DdHelpCaption", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        client = CreateWindowExW(0, u"DdHelpClient", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        PlatResetInputState();   // clears the recorded help calls
    }
    void TearDown() override
    {
        DestroyWindow(caption);
        DestroyWindow(client);
        // The stored module handle is cleared before the library goes, so that it doesn't outlive
        // it.
        SetDDProcDefaultsModule(nullptr);
        if (hModule) FreeLibrary(hModule);
        PlatResetSystemFacts();
        PlatResetInputState();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next call looks for it.
    void old_help_file() { std::ofstream(dir + "/VARNEL__.HLP") << "help"; }

    // The one help call made, as kind, command, data and the file's name.
    struct Call { DWORD kind = 0; UINT command = 0; ULONG_PTR data = 0; std::u16string file; };
    std::vector<Call> calls()
    {
        std::vector<Call> out;
        for (DWORD i = 0; i < PlatGetShellCallCount(); ++i) {
            PlatShellCall c;
            WCHAR file[512] = {}, args[64] = {};
            if (!PlatGetShellCall(i, &c, file, 512, args, 64)) break;
            std::u16string f(file);
            // Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps
            // the whole name.
            out.push_back({c.dwKind, c.uCommand, c.dwData, f.substr(f.find_last_of(u"\\/") + 1)});
        }
        return out;
    }
};

TEST_F(DDProcHelp, OldHelpBeforeVistaWhenItsFileIsThere)
{
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    old_help_file();
    EXPECT_EQ(ShowContextHelp(caption, HELP_CONTEXT, 7), LRESULT(2));   // the caption answers, no help
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(ShowContextHelp(client, HELP_CONTEXTMENU, 9), 0);
    const auto c = calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, DWORD(PLATSHELL_WINHELP));
    EXPECT_EQ(c[0].command, UINT(HELP_CONTEXTMENU));
    EXPECT_EQ(c[0].data, 9u);
    EXPECT_EQ(c[0].file, u"VARNEL__.HLP");
}

TEST_F(DDProcHelp, HtmlHelpOtherwiseAndOnlyForAContext)
{
    struct Case { const char16_t* version; bool hlp; UINT command; bool html; } cases[] = {
        {u"5.1.2600", false, HELP_CONTEXT, true},      // XP without the old file falls through
        {u"10.0.19045", true, HELP_CONTEXT, true},     // Vista and later ignore the old file
        {u"10.0.19045", false, HELP_CONTEXTMENU, false},
        {u"10.0.19045", false, HELP_WM_HELP, false},
        {u"6.0.6000", false, HELP_FINDER, false},
    };
    for (const Case& k : cases) {
        // Calls accumulate, so each row starts from an empty record and the count of 0 or 1
        // belongs to that row.
        PlatResetInputState();
        std::filesystem::remove(dir + "/VARNEL__.HLP");
        if (k.hlp) old_help_file();
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, k.version));
        EXPECT_EQ(ShowContextHelp(client, k.command, 1234), 0);
        const auto c = calls();
        // The first three characters, such as "6.0", are narrowed so that the failure message
        // shows the version as text.
        ASSERT_EQ(c.size(), k.html ? 1u : 0u) << std::string(k.version, k.version + 3) << " " << k.command;
        if (!k.html) continue;
        EXPECT_EQ(c[0].kind, DWORD(PLATSHELL_HTMLHELP));
        // The command is translated from HELP_CONTEXT to the HTML Help one, while the context
        // number passes through unchanged.
        EXPECT_EQ(c[0].command, UINT(HH_HELP_CONTEXT));
        EXPECT_EQ(c[0].data, 1234u);
        EXPECT_EQ(c[0].file, u"VARNEL__.CHM");
    }
}

}  // namespace
