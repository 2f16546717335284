// The process-wide per-page editing state of the paper and per-page dialogs.
#include "dproc/services/sheet/perpage_state.h"

namespace paperdlg {

PerPageEditState PerPageEditRow{};
LONG PerPageAction = kNoPerPageAction;
PerPageEditListSet PerPageEditLists{{}, -1};

void BeginPerPageEdit()
{
    PerPageEditRow.row = BuiltInDefaultPerPageRow;
    PerPageEditRow.nRow = 0;
    PerPageEditRow.bChanged = 0;
    PerPageEditRow.bRefused = 0;
}

void ResetPerPageAction(LONG changedControl)
{
    if (changedControl != 1610 && changedControl != 1539) PerPageAction = kNoPerPageAction;
}

}  // namespace paperdlg
