// The buttons that the index paper and caption detail dialogs share: OK, Cancel, Default and Help
// (the text-fit check first, then the dialog's help context).
#pragma once
#include "dproc/services/windows/clip_test.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

struct SubDlgButtons {
    void (*pfnOk)(HWND, PageContext);
    void (*pfnCancel)(HWND, PageContext);
    void (*pfnDefault)(HWND, PageContext);
    LPCWSTR pszClipName;
    const ClipTestItem* pClipItems;
    DWORD dwHelpContext;
};

// TRUE when the command came from one of the four buttons (and was answered).
BOOL OnSubDlgButton(HWND hDlg, PageContext ctx, int nId, int nCode, const SubDlgButtons& b);
