// The paper dialogs' process-wide state that the constraint engine reads.
#include "dproc/services/sheet/paper_dlg_state.h"

namespace paperdlg {

PaperDlgState g_PaperDlgState{};
EntryPaperList* g_pEntryPaperList = nullptr;

const EntryPaper* FindEntryPaperByNumber(const EntryPaperList* pList, LONG nNumber)
{
    if (!pList) return nullptr;
    const int n = pList->cRows < 0 ? 0 : pList->cRows > kEntryPapers ? kEntryPapers : pList->cRows;
    for (int i = 0; i < n; ++i)
        if (WORD(pList->rows[i].nNumber) == WORD(nNumber)) return &pList->rows[i];
    return nullptr;
}

}  // namespace paperdlg
