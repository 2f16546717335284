// Help clicked on a dialog with left Ctrl and Shift held and left Alt as asked, the printer's "ClipTest"
// set: what the text-fit check wrote to the debugger and whether help opened instead.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "plat/spooler.h"
#include "plat/sysinfo.h"
#include "plat/uiscript.h"

struct HelpClick {
    std::string out;
    bool bHelpOpened;
};

// run() opens the dialog (template tmpl, or the caption when tmpl is 0) and returns its result.
inline HelpClick ClickHelpWithClipKeys(HANDLE hPrinter, WORD tmpl, LPCWSTR pszCaption, bool alt,
                                       const std::function<INT_PTR()>& run)
{
    DWORD one = 1;
    EXPECT_EQ(SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4),
              0u);
    PlatSetKeyState(VK_LCONTROL, TRUE, FALSE);
    PlatSetKeyState(VK_LSHIFT, TRUE, FALSE);
    PlatSetKeyState(VK_LMENU, alt, FALSE);
    PlatResetScript();
    PlatTakeDebugOutput(nullptr, 0);
    const DWORD helpCalls = PlatGetShellCallCount();
    PlatScriptOnDialog(tmpl, pszCaption);
    PlatScriptClick(9);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    const DWORD n = PlatTakeDebugOutput(nullptr, 0);
    std::u16string t(n + 1, u'\0');
    PlatTakeDebugOutput(t.data(), n + 1);
    t.resize(n);
    const bool opened = PlatGetShellCallCount() != helpCalls;
    PlatResetInputState();
    return {std::string(t.begin(), t.end()), opened};
}
