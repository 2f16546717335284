// Opening the generated login dialog: from the Basics page's button with the sheet's work area, or at
// print time over a standalone work block; the cached form, its revision and the entry block it edits.
#include <cstring>
#include <memory>
#include <new>

#include "common/cipher_wipe.h"
#include "common/user_store.h"
#include "dproc/services/windows/activation.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/security/middle_server_dlg.h"

namespace {

// Copied out with memcpy, so kMssCount need not fall on an aligned address.
SHORT item_count(const BYTE* pSetting)
{
    SHORT v;
    std::memcpy(&v, pSetting + kMssCount, 2);
    return v;
}

// Zeroed heap blocks wiped before they go: they hold the answers' ciphers.
struct Block {
    // A failed allocation leaves p null instead of throwing, so p must be tested before it is
    // used.
    explicit Block(size_t cb) : p(new (std::nothrow) BYTE[cb]()), n(cb) {}
    ~Block()
    {
        if (p)
            CipherWipe(p, n);
        delete[] p;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    BYTE* p;
    size_t n;
};

}  // namespace

// A null ctx means print time. Gives 1 when the dialog ends with IDOK and 2 otherwise, failures
// before it opens included.
INT_PTR RunMiddleServerAuthDlg(PageContext ctx, HWND hParent, HANDLE hPrinter, DWORD dwRevision, OEMDEV* pBlk,
                               DevOption* pDevOption, BYTE* pSetting, BOOL bFormMissing, SheetWorkArea* pWork,
                               DLGPROC pfnProc)
{
    const bool page = ctx != nullptr;
    Block own(page ? 0 : kEntBytes);
    // On the page the dialog edits the sheet's own copy in place, so the answers outlast this
    // call; at print time it edits a block that is wiped on return.
    BYTE* entries = page ? pWork->abInterimCopy : own.p;
    if (!entries)
        return 2;
    // A form without items has no answers to keep, so no working copy is ever written for it.
    if (!page && !bFormMissing && !GetInterimUITmp(hPrinter, nullptr, entries) && item_count(pSetting) > 0)
        return 2;
    // Both copies are taken after the entries are loaded and before the dialog can change
    // anything, so the context carries the state at opening next to the live one.
    Block saved(kEntBytes);
    Block savedBlk(sizeof(OEMDEV));
    if (!saved.p || !savedBlk.p)
        return 2;
    std::memcpy(saved.p, entries, kEntBytes);
    std::memcpy(savedBlk.p, pBlk, sizeof(OEMDEV));
    MiddleServerItemNode* items = nullptr;
    if (item_count(pSetting) > 0 && !BuildMiddleServerItemList(pSetting, &items))
        return 2;

    // The context may live on this stack frame because the dialog is modal: the call below returns
    // only once the dialog has ended.
    MiddleServerDlgContext c{};
    c.hPrinter = hPrinter;
    c.pBlk = pBlk;
    c.pBlkSaved = reinterpret_cast<OEMDEV*>(savedBlk.p);
    c.pSetting = pSetting;
    c.dwRevision = dwRevision;
    c.pEntries = entries;
    c.pEntriesSaved = saved.p;
    c.pDevOption = pDevOption;
    c.pWork = pWork;
    c.bFormMissing = bFormMissing;
    c.pItems = items;
    c.bPrintTime = page ? FALSE : TRUE;
    c.bPageMode = page ? TRUE : FALSE;

    INT_PTR result = 2;
    if (BYTE* tmpl = BuildMiddleServerDlgTemplate(items)) {
        ModuleActivation activation;
        result = DialogBoxIndirectParamW(g_Framework.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl), hParent,
                                         pfnProc ? pfnProc : MiddleServerAuthDlgProc, reinterpret_cast<LPARAM>(&c));
        GlobalFree(tmpl);
    }
    // Freed only now, since the context hands the same nodes to the running dialog.
    FreeMiddleServerItemList(items);
    return result == IDOK ? 1 : 2;
}

INT_PTR DoMiddleServerAuthenticDlg(PageContext ctx, HWND hParent, OEMDEV* pBlk, DevOption* pDevOption,
                                   HANDLE hPrinter, TRLSCom* pCom, SheetWorkArea* pWork, DLGPROC pfnProc)
{
    // With a page context the sheet's area replaces whatever was passed, which is why the sheet's
    // opener can pass null.
    if (ctx)
        pWork = GetSheetWorkArea(ctx);
    if (!pBlk || !pWork)
        return 2;
    // Kept because a failed load sets the kind to 0: with kind 1, a failed load and Cancel, the 1
    // is put back at the end.
    const BYTE userType = pBlk->nUserAuthKind;
    pWork->pTRLSCom = pCom;
    std::unique_ptr<BYTE[]> setting(new (std::nothrow) BYTE[kMssBytes]());
    if (!setting)
        return 2;
    DWORD revision = 0;
    BOOL missing = FALSE;
    if (LoadControlInfo(hPrinter, setting.get()) && GetMiddleServerRenewalFlag(hPrinter, &revision)) {
        DWORD count = 0;
        if (!GetMiddleServerUpdateCount(hPrinter, nullptr, &count))
            count = 0;
        // The cached answers are read again only when the count has moved: with 3 remembered and 4
        // stored they are reloaded, and the next opening at 4 keeps them. A count that cannot be
        // read compares as 0.
        if (ctx && count != pWork->dwLastUpdateCount) {
            pWork->dwLastUpdateCount = count;
            GetInterimUI(hPrinter, nullptr, pWork->abInterimCopy);
        }
    } else {
        // The dialog still opens after this warning, told through bFormMissing that there is no
        // form.
        MyMessageBox(hParent, 7, 439, 0, MB_SYSTEMMODAL | MB_ICONWARNING, 0, 0);
        pBlk->nUserAuthKind = 0;
        missing = TRUE;
    }
    INT_PTR result = 2;
    // A form with more than kMssMaxItems items is not opened at all; the result stays 2.
    if (item_count(setting.get()) <= SHORT(kMssMaxItems))
        result = RunMiddleServerAuthDlg(ctx, hParent, hPrinter, revision, pBlk, pDevOption, setting.get(), missing,
                                        pWork, pfnProc) == 1 ? 1 : 2;
    if (result != 1 && missing)
        pBlk->nUserAuthKind = userType;
    return result;
}

INT_PTR OpenMiddleServerAuthDlgOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    SheetWorkArea* work = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!work)
        return IDCANCEL;
    return DoMiddleServerAuthenticDlg(ctx, hOwner, GetSheetDocDMode(ctx), GetSheetDevOption(ctx), GetSheetPrinter(ctx),
                                      static_cast<TRLSCom*>(work->pTRLSCom), nullptr, pfnProc) == 1
               ? IDOK
               : IDCANCEL;
}

// The array holds the document block, the device options, the address of a printer handle and the
// TRLSCom pointer, in that order. A missing work area gives 5, apart from the 2 of Cancel or
// missing parameters.
int PopupMiddleServerAuthenticDlgIn(void** pp, SheetWorkArea* pWork)
{
    if (!pWork)
        return 5;
    if (!pp || !pp[0] || !pp[2])
        return 2;
    auto* blk = static_cast<OEMDEV*>(pp[0]);
    auto* dev = static_cast<DevOption*>(pp[1]);
    const HANDLE hPrinter = *static_cast<HANDLE*>(pp[2]);
    auto* com = static_cast<TRLSCom*>(pp[3]);
    return int(DoMiddleServerAuthenticDlg(nullptr, GetActiveWindow(), blk, dev, hPrinter, com, pWork));
}

int Popup_MiddleServerAuthenticDlg(void** ppParam)
{
    // A failed allocation is passed on as null, which the callee turns into 5.
    auto* work = static_cast<SheetWorkArea*>(GlobalAlloc(GPTR, SHEET_WORKAREA_SIZE));
    const int r = PopupMiddleServerAuthenticDlgIn(ppParam, work);
    if (work) {
        // Wiped whatever the result, as the block was open to the dialog through its context.
        CipherWipe(work, SHEET_WORKAREA_SIZE);
        GlobalFree(work);
    }
    return r;
}
