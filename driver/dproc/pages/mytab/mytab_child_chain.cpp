// The message chain of the My Tab child dialog.
#include "dproc/pages/mytab/mytab_child_chain.h"

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/services/windows/tab_tips.h"
#include "dproc/frame/presets/preset_stage.h"

namespace {

typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);

}  // namespace

BOOL RunMyTabChildChain(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult)
{
    if (uMsg == WM_INITDIALOG) SetWindowLongPtrW(hChild, DWLP_USER, lParam);
    const PageContext ctx =
        uMsg == WM_INITDIALOG ? reinterpret_cast<PageContext>(lParam) : GetPageContext(hChild);
    HWND hPage = GetParent(hChild);
    if (uMsg == WM_INITDIALOG && hPage) SetPropertyTabTooltips(hPage);
    // The preset controls stand on the page, not among the clones. The page has already run this stage
    // for the notifications it hands on; the child runs it for its own (a rebuild's activation).
    const bool handedOn = uMsg == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->hwndFrom != hChild;
    if (hPage && !handedOn) CmnDocPageProc(hPage, uMsg, wParam, lParam);
    if (uMsg == WM_INITDIALOG)
        BindSheetPaperLists(ctx);
    else if (uMsg == WM_DESTROY)
        FreeSheetPaperLists(ctx);
    if (const auto hook = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL bHandled = FALSE;
        const INT_PTR r = hook(MYTAB_CHILD_TEMPLATE, hChild, uMsg, wParam, lParam, &bHandled);
        if (bHandled) {
            if (pResult) *pResult = r;
            return TRUE;
        }
    }
    CmnComboDlgHook(hChild, uMsg, wParam, lParam);
    return FALSE;
}
