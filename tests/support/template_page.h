// Opens a one-page property sheet whose page comes from a module's template by id, closes it with
// OK by script, and tells whether the page's dialog was made (the script log names it).
#pragma once
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "plat/win.h"

#include <string>

namespace testsupport {

// The sheet's result (1 after OK), or -2 when the page cannot be made; `made` says whether a
// dialog captioned `pageCaption` was opened as a child of the sheet, without a frame of its own.
inline INT_PTR run_template_page(HINSTANCE inst, int id, DLGPROC proc, const char16_t* pageCaption, bool* made) {
    struct Seen {
        bool child = false;
    } seen;
    auto look = [](HWND sheet, void* pv) {
        const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        const LONG_PTR style = page ? GetWindowLongPtrW(page, GWL_STYLE) : 0;
        static_cast<Seen*>(pv)->child = (style & WS_CHILD) && !(style & WS_CAPTION) && GetParent(page) == sheet;
    };
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.hInstance = inst;
    psp.pszTemplate = MAKEINTRESOURCEW(id);
    psp.pfnDlgProc = proc;
    HPROPSHEETPAGE hp = CreatePropertySheetPageW(&psp);
    if (!hp) return -2;
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_NOAPPLYNOW;
    psh.pszCaption = u"Template page";
    psh.nPages = 1;
    psh.phpage = &hp;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Template page");
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDOK);
    const INT_PTR r = PropertySheetW(&psh);
    *made = false;
    for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
        WCHAR line[160];
        PlatGetScriptLog(i, line, 160);
        *made = *made || std::u16string(line).find(pageCaption) != std::u16string::npos;
    }
    *made = *made && seen.child;
    PlatResetScript();
    return r;
}

}  // namespace testsupport
