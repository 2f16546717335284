// Modal dialogs from VARNEL_S. From Windows Vista on the dialogs lose their caption help button:
// the template is copied and the copy changed, never the resource, which other processes share.
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/services/windows/activation.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"

namespace {

// Opens modal dialogs from resource templates, on Vista and later from a private copy without the
// help button. MyDialogBox finds the sheet's My Tab context through the initialisation parameter,
// marks it while the dialog is up, runs the dialog inside the module's activation context and then
// undoes the marks. DialogPageContext decides by template id whether that parameter can be read as
// a page context at all. A dialog whose parameter is something else must therefore be listed
// there, or its record would be taken for a page context.
MyTabContext* mytab_of(PageContext ctx)
{
    if (!ctx)
        return nullptr;
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    return pWork ? static_cast<MyTabContext*>(pWork->pMyTabContext) : nullptr;
}

// A zero-filled copy of twice the resource's size, or null when the resource cannot be had.
BYTE* copy_template(HMODULE hModule, int nTemplateId)
{
    HRSRC hRes = FindResourceW(hModule, MAKEINTRESOURCEW(nTemplateId), RT_DIALOG);
    if (!hRes)
        return nullptr;
    const DWORD cb = SizeofResource(hModule, hRes);
    if (cb == 0)
        return nullptr;
    auto* pCopy = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, SIZE_T(cb) * 2));
    if (!pCopy)
        return nullptr;
    HGLOBAL hData = LoadResource(hModule, hRes);
    const void* pData = hData ? LockResource(hData) : nullptr;
    if (!pData) {
        HeapFree(GetProcessHeap(), 0, pCopy);
        return nullptr;
    }
    std::memcpy(pCopy, pData, cb);
    WORD wSignature;
    // In an extended template the second word is 0xFFFF and the style follows version, signature,
    // help id and extended style, at byte 12. A plain template begins with its style, so the same
    // two bytes are the style's upper half.
    std::memcpy(&wSignature, pCopy + 2, 2);
    const size_t styleAt = wSignature == 0xFFFF ? 12 : 0;
    DWORD dwStyle;
    std::memcpy(&dwStyle, pCopy + styleAt, 4);
    dwStyle &= ~DWORD(DS_CONTEXTHELP);
    std::memcpy(pCopy + styleAt, &dwStyle, 4);
    return pCopy;
}

}  // namespace

PageContext DialogPageContext(int nTemplateId, LPARAM lParam)
{
    switch (nTemplateId) {
    case DLG_EASYSET_OPTION: {
        if (!lParam)
            return nullptr;
        // This dialog's parameter points to a record that begins with the page context, so the
        // first bytes are copied out.
        PageContext ctx;
        std::memcpy(&ctx, reinterpret_cast<const void*>(lParam), sizeof ctx);
        return ctx;
    }
    // For these the null result makes MyDialogBox leave the My Tab state alone.
    case 132: case 199: case 2171: case 2178: case 3229: case 3362:
        return nullptr;
    default:
        return reinterpret_cast<PageContext>(lParam);
    }
}

PLAT_EXPORT INT_PTR MyDialogBox(HMODULE hModule, HWND hOwner, int nTemplateId, DLGPROC pfnProc, LPARAM lParam)
{
    MyTabContext* pMyTab = mytab_of(DialogPageContext(nTemplateId, lParam));
    DWORD dwMarker = 0;
    if (pMyTab) {
        // The marker is taken away so that the dialog's code does not run as if called for a My
        // Tab clone; it is put back afterwards. The context has to outlive the dialog, as the same
        // pointer is used after it closes.
        dwMarker = pMyTab->dwMarker;
        pMyTab->dwMarker = 0;
        pMyTab->bModalDialog = 1;
    }
    // A null copy, from an older system or a failure, falls through to the untouched resource, so
    // the dialog still opens.
    BYTE* pCopy = IsVistaOrLater() ? copy_template(hModule, nTemplateId) : nullptr;
    INT_PTR nResult;
    {
        // The inner block ends the activation as soon as the dialog has closed.
        ModuleActivation activation;
        if (pCopy)
            nResult = DialogBoxIndirectParamW(hModule, reinterpret_cast<LPCDLGTEMPLATEW>(pCopy), hOwner, pfnProc, lParam);
        else
            nResult = DialogBoxParamW(hModule, MAKEINTRESOURCEW(nTemplateId), hOwner, pfnProc, lParam);
    }
    if (pCopy)
        HeapFree(GetProcessHeap(), 0, pCopy);
    if (pMyTab) {
        pMyTab->dwMarker = dwMarker;
        pMyTab->bModalDialog = 0;
    }
    // Only the low 32 bits are kept and sign-extended, so -1 stays -1, but a dialog cannot return
    // a pointer this way.
    return INT_PTR(int(nResult));
}

INT_PTR OpenUserSettingDlg(HWND hOwner, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    // The plain dialog also serves when no model is loaded; the other one needs box saving other
    // than 2 and at least one of the two further settings.
    const bool bPlain = !m || m->nBoxSave == 2 || (m->bHDDSave == 0 && m->bPopupDocNameDlg == 0);
    if (bPlain)
        return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_USER_SETTING, UserSettingDlgProc,
                           reinterpret_cast<LPARAM>(ctx));
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_USER_SETTING_HDD, UserSettingSaveHddDlgProc,
                       reinterpret_cast<LPARAM>(ctx));
}
