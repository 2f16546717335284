/*
 * Passes each message for a colour template to a procedure looked up in the g_DDProc table. When
 * that entry is empty or leaves the message unhandled, clicks on two buttons are answered here
 * with a debug line and the rest gets FALSE.
 */
#include "dproc/dialogs/colour/color_setting_dlg.h"

#include "dproc/model/devicemodel/ddproc_binding.h"

namespace {

typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);

const WORD kDownloadManagerButton = 1393, kManageProfilesButton = 1528;

}  // namespace

INT_PTR RunColorSettingDlg(int nTemplateId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (const auto fn = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL handled = FALSE;
        const INT_PTR r = fn(nTemplateId, hDlg, uMsg, wParam, lParam, &handled);
        // Only the handled flag decides, because a message that was dealt with may well return 0.
        if (handled) return r;
    }
    // The profile tools these buttons would start are not part of this driver: the click is noted.
    if (uMsg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == kDownloadManagerButton || LOWORD(wParam) == kManageProfilesButton)) {
        OutputDebugStringW(LOWORD(wParam) == kDownloadManagerButton ? u"Color Setting: Download Manager clicked\n"
                                                                     : u"Color Setting: Manage Profiles clicked\n");
        return TRUE;
    }
    return FALSE;
}
