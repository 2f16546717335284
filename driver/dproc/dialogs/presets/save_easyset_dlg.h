// The Save Easy Set dialog (templates 167 and 220) and the Easy Set Option Setting dialog (170).
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// The option dialog's parameter: the page context and the 8 restore flags of the preset edited.
struct EasySetOptionParam {
    PageContext ctx;
    BYTE* pRestore;
};

// lParam: the page context. IDOK when a preset was saved.
INT_PTR SaveEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// lParam: an EasySetOptionParam. IDOK after writing the flags.
INT_PTR EasySetOptionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
