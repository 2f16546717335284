// The paper buttons of the My Tab page.
#include "dproc/pages/mytab/mytab_paper.h"

#include "common/sheet_state.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/dialogs/paper/profile_select.h"

// Carries out two paper actions of the page against the shared page context. One writes a tab
// index into the sheet work area for a dialog opened later; the other runs a modal dialog itself
// and then has the clones in the child window rebuilt. Both accept a context that yields nothing:
// without a work area the first returns, and without a child window the second still opens its
// dialog but skips the clones.
void RecordMyTabAutoTray(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!w) return;
    // A model without an input-tray table has no automatic tray.
    const bool autoTray = d && InTrayTable[0].key[0] && d->nDefaultSource == InTrayTable[0].nTrayCode;
    w->nDefaultPaperTab = autoTray ? 1 : 0;
}

void RunMyTabEntryNameSelect(HWND hPage, PageContext ctx, void (*pfnActivate)(HWND hPage, PageContext ctx))
{
    const MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    HWND child = mt ? mt->hChild : nullptr;
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->nEntryPaperType == 1) {
        // The combos stand among the clones; a combo that is not cloned leaves its selection alone.
        static const struct {
            int nCombo;
            BOOL (*pfnRead)(HWND, PageContext);
        } kCombos[] = {{paperdlg::IDC_ENTRY_MAIN_TRAY, paperdlg::GetMainEntryPaperSel},
                       {paperdlg::IDC_ENTRY_PB_COVER, paperdlg::GetPBCoverEntryPaperSel},
                       {paperdlg::IDC_ENTRY_FRONT_COVER, paperdlg::GetFrontCoverEntryPaperSel},
                       {paperdlg::IDC_ENTRY_BACK_COVER, paperdlg::GetBackCoverEntryPaperSel}};
        for (const auto& c : kCombos)
            if (child && GetDlgItem(child, c.nCombo)) c.pfnRead(child, ctx);
        // The combos must be read before this point, since the dialog works on the same context
        // and the rebuild below destroys the combos with their selections.
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT,
                                      paperdlg::EntryNameSelectDlgProc, reinterpret_cast<LPARAM>(ctx));
        if (r == IDCANCEL) return;
        if (child) RebuildMyTabClones(child, ctx);
        if (pfnActivate) pfnActivate(hPage, ctx);
        return;
    }
    // The result is not looked at, so the clones are rebuilt after Cancel as well, and pfnActivate
    // is not called on this path.
    MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, profilelist::PaperProfileSelectDlgProc,
                reinterpret_cast<LPARAM>(ctx));
    if (child) RebuildMyTabClones(child, ctx);
}
