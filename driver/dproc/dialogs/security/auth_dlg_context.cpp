/*
 * Gives the authentication dialogs one way to reach their data, whether they run as a pop-up or as
 * a page. MarkAuthDlgMode records the mode in the window's user data, and the getters read that
 * mark before they look at DWLP_USER, so both have to be set before a getter is called. In pop-up
 * mode the blocks come from the pop-up context, in page mode from the sheet. The remaining
 * functions answer questions about the device's authentication and move text and passwords between
 * edits and stored fields.
 */
#include "dproc/dialogs/security/auth_dlg_context.h"

#include <cstddef>
#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"

namespace {

constexpr UINT kPasswordCodePage = 1252;
// Room for the longest stored password field (the box folder's 273 bytes) and its clear text.
constexpr int kCipherTextCch = 280;

}  // namespace

// The mark is written for a pop-up context only; a page's user data is left alone, and without the
// mark IsAuthDlgPopup answers page mode.
void MarkAuthDlgMode(HWND hDlg, LPARAM lParam)
{
    if (GetPopupDlgContext(reinterpret_cast<void*>(lParam)))
        SetWindowLongPtrW(hDlg, GWLP_USERDATA, AUTH_DLG_POPUP_MARK);
}

// Steps back from the member to the block that holds it, so pItemTips must be the address of a
// SheetWorkArea's own itemTips; a copied list would lead to unrelated memory.
SheetWorkArea* AuthWorkOfItemTips(void* pItemTips)
{
    return reinterpret_cast<SheetWorkArea*>(static_cast<BYTE*>(pItemTips) - offsetof(SheetWorkArea, itemTips));
}

BOOL IsAuthDlgPopup(HWND hDlg) { return GetWindowLongPtrW(hDlg, GWLP_USERDATA) == AUTH_DLG_POPUP_MARK; }

PopupDlgContext* GetAuthDlgPopupContext(HWND hDlg)
{
    if (!IsAuthDlgPopup(hDlg))
        return nullptr;
    void* p = reinterpret_cast<void*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    if (!p)
        return nullptr;
    // The direct reading is tried first; only when it gives null is the pointer taken as the work
    // block's tip list, so anything else kept in DWLP_USER would be misread here.
    if (PopupDlgContext* c = GetPopupDlgContext(p))
        return c;
    return GetPopupDlgContext(&AuthWorkOfItemTips(p)->popup);
}

PageContext GetAuthDlgPageContext(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg))
        return nullptr;
    return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

OEMDEV* GetAuthDlgDocDMode(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg)) {
        const PopupDlgContext* c = GetAuthDlgPopupContext(hDlg);
        return c ? static_cast<OEMDEV*>(c->pOemDev) : nullptr;
    }
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    return ctx ? GetSheetDocDMode(ctx) : nullptr;
}

// The pop-up context counts its parameters in nParams, and a later one is read only when the count
// covers it: the device block needs 2, the printer 3 and the TRLSCom 4. With nParams 2,
// GetAuthDlgPrinter and GetAuthDlgTRLSCom return null.
DevOption* GetAuthDlgDevOption(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg)) {
        const PopupDlgContext* c = GetAuthDlgPopupContext(hDlg);
        return c && c->nParams > 1 ? static_cast<DevOption*>(c->pDevOption) : nullptr;
    }
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    return ctx ? GetSheetDevOption(ctx) : nullptr;
}

HANDLE GetAuthDlgPrinter(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg)) {
        const PopupDlgContext* c = GetAuthDlgPopupContext(hDlg);
        return c && c->nParams > 2 && c->phPrinter ? *c->phPrinter : nullptr;
    }
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    return ctx ? GetSheetPrinter(ctx) : nullptr;
}

TRLSCom* GetAuthDlgTRLSCom(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg)) {
        const PopupDlgContext* c = GetAuthDlgPopupContext(hDlg);
        return c && c->nParams > 3 ? static_cast<TRLSCom*>(c->pTRLSCom) : nullptr;
    }
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w ? static_cast<TRLSCom*>(w->pTRLSCom) : nullptr;
}

SheetWorkArea* GetAuthDlgWorkBlock(HWND hDlg)
{
    if (IsAuthDlgPopup(hDlg)) {
        const PopupDlgContext* c = GetAuthDlgPopupContext(hDlg);
        return c && c->cParams == 1 ? c->pWork : nullptr;
    }
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    return ctx ? GetSheetWorkArea(ctx) : nullptr;
}

int GetDevUserAuthKind(const DevOption* pDev)
{
    if (!pDev)
        return 0;
    const DWORD* idx = pDev->dwDeviceOptionIndex;
    if (IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_Engin"))
        return 1;
    if (IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_GeneralSV"))
        return 2;
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->bInterimAuthenticSetting && IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
        return 3;
    return 0;
}

BOOL IsAuthAccountTrackOn(const DevOption* pDev)
{
    return pDev && !IsDevOptionValue(pDev->dwDeviceOptionIndex, "DevAccountTrack", "DevAccountTrack_Dis");
}

BOOL IsAuthHardSecurityOn(const DevOption* pDev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->bHardSecurityMode && pDev && pDev->nHardSecurityMode != 0;
}

SHORT AuthKindFixBit(int nKind) { return nKind == 1 ? 1 : nKind == 2 ? 2 : 0; }

BOOL IsAuthFixTarget(const DevOption* pDev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    // The kind's bit is tested against the model's mask: with a mask of 2, kind 2 gives 2 & 2 and
    // is a target, kind 1 gives 2 & 1 = 0 and is not. Kinds 0 and 3 have no bit, so they are never
    // targets.
    return pDev && m && m->bFixUserNamePassword &&
           (m->nFixUserNamePasswordTargetAuth & AuthKindFixBit(GetDevUserAuthKind(pDev))) != 0;
}

void ReadAuthDlgText(HWND hDlg, int nCtrlId, void* pField, size_t cchField, int cchMax)
{
    std::memset(pField, 0, cchField * sizeof(WCHAR));
    WCHAR text[kCipherTextCch] = {};
    GetDlgItemTextW(hDlg, nCtrlId, text, cchMax + 1 < kCipherTextCch ? cchMax + 1 : kCipherTextCch);
    const size_t n = size_t(cchMax) < cchField ? size_t(cchMax) : cchField;
    std::memcpy(pField, text, n * sizeof(WCHAR));
}

void ShowAuthDlgText(HWND hDlg, int nCtrlId, const void* pField, size_t cchField)
{
    WCHAR text[kCipherTextCch] = {};
    const size_t n = cchField < kCipherTextCch - 1 ? cchField : kCipherTextCch - 1;
    std::memcpy(text, pField, n * sizeof(WCHAR));
    SetDlgItemTextW(hDlg, nCtrlId, text);
}

BOOL StoreAuthCipher(HWND hDlg, int nCtrlId, HANDLE hPrinter, CHAR* pField, DWORD cbField, SHORT* pLen, int cchMax)
{
    WCHAR text[kCipherTextCch] = {};
    CHAR plain[kCipherTextCch] = {};
    const int cch = GetDlgItemTextW(hDlg, nCtrlId, text, cchMax + 1 < kCipherTextCch ? cchMax + 1 : kCipherTextCch);
    // The limit is one byte under the field size, so an 81-byte field takes at most 80 bytes of
    // clear text and the zeroed buffer still ends it. The conversion gives 0 when the text is
    // longer.
    const int cb = cch > 0 ? WideCharToMultiByte(kPasswordCodePage, 0, text, cch, plain, int(cbField) - 1, nullptr,
                                                 nullptr)
                           : 0;
    CipherWipe(text, sizeof text);
    // A text that does not fit the field in its code page has no cipher to store.
    if (cch > 0 && cb <= 0) {
        CipherWipe(plain, sizeof plain);
        return FALSE;
    }
    // Encrypts in place: plain goes in as clear text and holds the cipher afterwards, with the
    // cipher's length returned. The field and pLen are not touched until that length has been
    // checked.
    const DWORD len = EncryptUIString(hPrinter, plain, cbField);
    if (len == 0 && cch <= 0) {
        std::memset(pField, 0, cbField);
        *pLen = 0;
        return TRUE;
    }
    // A failed encryption never becomes an empty password: the field keeps what it had.
    if (len == 0 || len > cbField) {
        CipherWipe(plain, sizeof plain);
        return FALSE;
    }
    std::memset(pField, 0, cbField);
    std::memcpy(pField, plain, len);
    *pLen = SHORT(len);
    CipherWipe(plain, sizeof plain);
    return TRUE;
}

void ShowAuthCipher(HWND hDlg, int nCtrlId, HANDLE hPrinter, const CHAR* pField, DWORD cbField, SHORT nLen)
{
    BYTE buf[kCipherTextCch] = {};
    WCHAR text[kCipherTextCch] = {};
    // Lengths outside 1 to cbField, and fields larger than the buffer, skip the decryption; text
    // is then still empty, so the edit is cleared rather than left with old content.
    if (nLen > 0 && DWORD(nLen) <= cbField && cbField <= sizeof buf) {
        std::memcpy(buf, pField, cbField);
        DWORD n = DecryptUIString(hPrinter, buf, DWORD(nLen), cbField);
        if (n >= cbField)
            n = cbField - 1;
        n = DWORD(strnlen(reinterpret_cast<const char*>(buf), n));
        if (n)
            MultiByteToWideChar(kPasswordCodePage, 0, reinterpret_cast<const char*>(buf), int(n), text, kCipherTextCch - 1);
    }
    SetDlgItemTextW(hDlg, nCtrlId, text);
    CipherWipe(buf, sizeof buf);
    CipherWipe(text, sizeof text);
}

void ShowAuthCipherRefusal(HWND hDlg, int nCtrlId)
{
    const EditItemRule* r = GetEditItemRule(nCtrlId);
    const LONG maxLen = r && r->nMaxLen > 0 ? r->nMaxLen : 0;
    ShowEditItemLengthError(hDlg, nCtrlId, r ? r->nMinLen : 0, maxLen, r);
    SetFocus(GetDlgItem(hDlg, nCtrlId));
}
