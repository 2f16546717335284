// What the tests of a settings page's checks share: a sheet whose blocks start from the built-in
// defaults, the procedure that keeps the page context, and message-table entries set by the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dproc/model/devmode/builtin_defaults.h"
#include "common/devdmode.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace pagetest {

inline INT_PTR page_proc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, lp);
    return FALSE;
}

inline std::u16string num(LONG n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Writes entry n of a message table, so that texts are known whatever the sample model holds.
inline void set_entry(MsgTableId t, int n, const char16_t* text)
{
    auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[t]));
    ASSERT_TRUE(p);
    WCHAR* e = p + size_t(n) * MSG_ENTRY_CCH;
    std::memset(e, 0, MSG_ENTRY_CCH * sizeof(WCHAR));
    std::memcpy(e, text, std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[t]);
}

// A sheet of no printer with the page's template id; its document and device blocks hold the
// built-in defaults.
struct Sheet {
    std::unique_ptr<SheetState> state = std::make_unique<SheetState>();
    PROPSHEETPAGEW psp = {};
    OEMDEV* doc = nullptr;
    DevOption* dev = nullptr;
    explicit Sheet(LONG pageId)
    {
        std::memset(state.get(), 0, sizeof(SheetState));
        state->pWorkState = state->abWorkState;
        state->hPrinter = INVALID_HANDLE_VALUE;
        psp.pszTemplate = MAKEINTRESOURCEW(pageId);
        psp.lParam = reinterpret_cast<LPARAM>(state.get());
        doc = GetSheetDocDMode(&psp);
        dev = GetSheetDevOption(&psp);
        std::memcpy(doc, &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        std::memcpy(dev, &BuiltInDefaultDevOption, sizeof(DevOption));
    }
};

}  // namespace pagetest
