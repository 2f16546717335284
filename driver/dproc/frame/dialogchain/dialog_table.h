// The dialog procedures that pages, other dialogs and the host open by their template: one row per
// dialog that has landed. A page opens a template with no row through a stand-in that only closes.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/dialog.h"

#include <cstddef>

struct DialogProcRow {
    int nTemplateId;
    const char* pszName;  // the procedure's name, as the host's --dialog takes it
    DLGPROC pfnProc;
    // Dialogs built in memory (template 0): opens the dialog on the page's sheet as its page does, with
    // the procedure given in place of its own (the host's, which calls on to pfnProc).
    INT_PTR (*pfnOpenGenerated)(PageContext ctx, HWND hOwner, DLGPROC pfnProc) = nullptr;
    // A procedure whose template the model chooses: the template this model shows, which pfnOpenGenerated
    // opens. The procedure works as that template's variant, so it opens on no other.
    int (*pfnModelTemplate)() = nullptr;
};

// Null when no procedure for that template or name has landed.
const DialogProcRow* FindDialogProcByTemplate(int nTemplateId);
const DialogProcRow* FindDialogProcByName(const char* pszName);

// Every row, in template order.
const DialogProcRow* DialogProcRows(size_t* pnCount);
