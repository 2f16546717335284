// The dialog procedures that pages, other dialogs and the host open by their template: one row per
// dialog that has landed. A page opens a template with no row through a stand-in that only closes.
#pragma once
#include "plat/dialog.h"

#include <cstddef>

struct DialogProcRow {
    int nTemplateId;
    const char* pszName;  // the procedure's name, as the host's --dialog takes it
    DLGPROC pfnProc;
};

// Null when no procedure for that template or name has landed.
const DialogProcRow* FindDialogProcByTemplate(int nTemplateId);
const DialogProcRow* FindDialogProcByName(const char* pszName);

// Every row, in template order.
const DialogProcRow* DialogProcRows(size_t* pnCount);
