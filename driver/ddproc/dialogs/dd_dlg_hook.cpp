/*
 * Routes a message by its id: the Configure page's media type button opens the media type dialogs,
 * ids known to FindColorMember go to the colour engine, and the rest return 0.
 */
#include "ddproc/dialogs/dd_dlg_hook.h"

#include "ddproc/dialogs/color_member.h"

namespace {

INT_PTR dispatch(DWORD dwId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled)
{
    if (dwId == DD_PAGE_CONFIGURE) {
        // Only the button's click itself; a notification on the same control is the page's.
        if (uMsg != WM_COMMAND || wParam != DD_MEDIA_TYPE_BUTTON)
            return 0;
        // Without a stored context the click returns 0 and the handled flag is left alone.
        const auto ctx = reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
        if (!ctx)
            return 0;
        return INT_PTR(OpenMediaTypeSettingDlg(hDlg, ctx, pHandled));
    }
    if (const ColorMemberDesc* d = FindColorMember(dwId))
        return RunColorMember(*d, hDlg, uMsg, wParam, lParam, pHandled);
    return 0;
}

}  // namespace

PLAT_EXPORT INT_PTR DDProc_DlgProc(DWORD dwId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled)
{
    return dispatch(dwId, hDlg, uMsg, wParam, lParam, pHandled);
}
