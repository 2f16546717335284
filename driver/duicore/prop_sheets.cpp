// The two sheet functions the common property sheet UI calls: the document sheets and the printer's sheet.
#include "duicore/prop_sheets.h"

#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/module_path.h"
#include "common/user_printer_key.h"
#include "duicore/dmode_state.h"
#include "common/net_address.h"
#include "duicore/printer_events.h"
#include "duicore/sheet_state.h"
#include "duicore/ui_library.h"

namespace {

DModeState* WorkState(SheetState* s) { return reinterpret_cast<DModeState*>(s->pWorkState); }

// The page templates live in VARNEL_S beside VARNEL_C.
void LoadTemplateModule(SheetState* s) {
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(GetCoreModule(), u"VARNEL_S.DLL", path, MAX_PATH))
        return;
    const HMODULE h = LoadLibraryW(path);
    // Values up to 32 are the old LoadLibrary error range, and null falls in it too. The pages
    // then keep the module and flags they had.
    if (reinterpret_cast<UINT_PTR>(h) <= 32)
        return;
    for (LONG i = 0; i < s->nPages; ++i) {
        s->aPages[i].hTemplateModule = h;
        // Flag 4 records that the handle came from the load above; FreeTemplateModule releases
        // nothing without it.
        s->aPages[i].dwFlags |= 4;
    }
}

// Every page carries the same handle from a single load, so it is released once, through page 0.
// It must run before DestroySheetState, because it reads the page table inside the state.
void FreeTemplateModule(SheetState* s) {
    if (s->nPages > 0 && (s->aPages[0].dwFlags & 4) && s->aPages[0].hTemplateModule)
        FreeLibrary(s->aPages[0].hTemplateModule);
}

// The device web-service password the printer keeps encrypted; clear text only in the sheet's work area.
void ReadDevicePassword(SheetState* s, HANDLE hPrinter) {
    SheetWorkArea& w = s->work;
    DWORD type = 0, cb = 0;
    const DWORD rc = GetPrinterDataW(hPrinter, u"TrellisDrvUserPass", &type, w.abDevPasswordRecord,
                                     SHEET_DEV_PASSWORD_RECORD, &cb);
    WORD cbCipher = 0;
    // The record's last two bytes hold the cipher length; they are copied out because nothing
    // guarantees their alignment for a WORD.
    std::memcpy(&cbCipher, w.abDevPasswordRecord + SHEET_DEV_PASSWORD_RECORD - 2, 2);
    // A length word beyond the cipher field would let the decryption run past it.
    if (rc != ERROR_SUCCESS || cbCipher > UI_CIPHER_FIELD) {
        CipherWipe(w.abDevPasswordRecord, SHEET_DEV_PASSWORD_RECORD);
        return;
    }
    // The decryption works in place: the clear text replaces the cipher at the start of the
    // record, and the returned length is capped to the field before it bounds the scan below.
    DWORD cbPlain = DecryptUIString(hPrinter, w.abDevPasswordRecord, cbCipher);
    if (cbPlain > UI_CIPHER_FIELD)
        cbPlain = UI_CIPHER_FIELD;
    // The clear text ends at its first NUL.
    DWORD n = 0;
    while (n < cbPlain && w.abDevPasswordRecord[n])
        ++n;
    // The limit leaves room for the terminator. An empty text skips the conversion, and a failed
    // one returns 0, so both end as an empty password.
    const int cch = n ? MultiByteToWideChar(1252, 0, reinterpret_cast<LPCSTR>(w.abDevPasswordRecord), int(n),
                                            w.szDevPassword, SHEET_DEV_PASSWORD_CCH - 1)
                      : 0;
    w.szDevPassword[cch > 0 ? cch : 0] = 0;
}

void FillBidiInfo(SheetState* s, const DevOption& local) {
    s->bidi.bAcquired = 1;
    DWORD n = local.dwDeviceOptionCount;
    // The device's option count may exceed what anSelected holds; the surplus options are dropped.
    if (n > BIDI_MAX_OPTIONS)
        n = BIDI_MAX_OPTIONS;
    s->bidi.nOptionCount = n;
    for (DWORD i = 0; i < n; ++i)
        s->bidi.anSelected[i] = LONG(local.dwDeviceOptionIndex[i]);
    static_assert(sizeof s->bidi.abTrays == sizeof local.TraySetting);
    std::memcpy(s->bidi.abTrays, local.TraySetting, sizeof s->bidi.abTrays);
}

using DocBidiInit = int (*)(HANDLE, LPCWSTR, void*, DevOption*, SheetWorkArea*, OEMDEV*);
using DevBidiInit = int (*)(HANDLE, LPCWSTR, void*, DevOption*, SheetWorkArea*, OEMDEV*, int*, int*, int*);

void BroadcastDevModeChange(LPCWSTR pszPrinter) {
    DWORD_PTR ignored = 0;
    // The timeout applies to each top-level window in turn, and hung windows are passed over, so
    // one stuck program cannot block the sheet for good.
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE_MSG, 0, reinterpret_cast<LPARAM>(pszPrinter),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

// Adds the table's pages; false when the sheet UI refuses one.
bool AddPages(SheetState* s, bool myTabIcon) {
    for (LONG i = 0; i < s->nPages; ++i) {
        const SheetPage& row = s->aPages[i];
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        if (row.dwFlags & 1)
            psp.dwFlags |= PSP_HASHELP;
        psp.hInstance = row.hTemplateModule;
        // The template is named by its number, in the form MAKEINTRESOURCE gives, and is looked up
        // in the row's template module.
        psp.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(row.dwTemplateId));
        psp.pfnDlgProc = reinterpret_cast<DLGPROC>(row.pfnPageProc);
        // ForwardPageMessage reads this pointer back from the page record, so the state must
        // outlive the pages.
        psp.lParam = reinterpret_cast<LPARAM>(s);
        if (row.szTitle[0]) {
            psp.dwFlags |= PSP_USETITLE;
            psp.pszTitle = row.szTitle;
        }
        // Only template 800 gets an icon, and only for the document sheets; the printer's sheet
        // passes false.
        if (myTabIcon && row.dwTemplateId == 800) {
            psp.hIcon = LoadIconW(row.hTemplateModule, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(920)));
            psp.dwFlags |= PSP_USEHICON;
        }
        const HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
        const auto fn = reinterpret_cast<PFNCOMPROPSHEET>(s->pfnComPropSheet);
        const LONG_PTR added = page ? fn(s->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(page), 0) : 0;
        // A page the sheet UI did not take still belongs to this code and is destroyed here; the
        // pages added earlier belong to the sheet UI.
        if (!added) {
            if (page)
                DestroyPropertySheetPage(page);
            return false;
        }
        // The handle the sheet UI returned is kept, not the page's own, since CPSFUNC_SET_RESULT
        // is later called with it.
        s->ahPages[i] = reinterpret_cast<HANDLE>(added);
    }
    return true;
}

// The last step of INIT: the pages are added and the state is kept for the later calls, or freed at once.
LONG AddPagesAndKeep(SheetState* s, PROPSHEETUI_INFO* pInfo, bool myTabIcon) {
    // Both values must be in the state before AddPages, which calls the sheet UI through them.
    s->pfnComPropSheet = reinterpret_cast<void*>(pInfo->pfnComPropSheet);
    s->hComPropSheet = pInfo->hComPropSheet;
    if (!AddPages(s, myTabIcon)) {
        FreeTemplateModule(s);
        DestroySheetState(s);
        return -1;
    }
    pInfo->Result = 0;
    // The sheet UI hands UserData back with each later reason; that is how those calls find the
    // state made at INIT.
    pInfo->UserData = reinterpret_cast<ULONG_PTR>(s);
    return 1;
}

// The title is either a string or a string resource number cast to a pointer; the two sheet
// functions use one form each.
void FillInfoHeader(LPARAM lParam, LPWSTR title) {
    auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    if (!h)
        return;
    h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    h->pTitle = title;
    h->hInst = GetCoreModule();
    h->IconID = IDI_CPSUI_PRINTER;
}

WCHAR g_EmptyTitle[1] = {0};

}  // namespace

PLAT_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pInfo, LPARAM lParam) {
    // Without a PROPSHEETUI_INFO the call shows no sheet and lParam is the document header itself.
    // An fMode of 0 only asks for the DEVMODE size; other modes are carried out without UI.
    if (!pInfo) {
        auto* h = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
        if (!h)
            return -1;
        h->cbOut = DRIVER_DMODE_SIZE;
        if (h->fMode == 0)
            return DRIVER_DMODE_SIZE;
        return ApplyDocPropsNoUI(h);
    }
    auto* h = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(pInfo->lParamInit);
    if (!h)
        return -1;
    // INIT creates the state, and each later reason takes it from UserData; the check below covers
    // both ways before any case uses it.
    SheetState* s;
    if (pInfo->Reason == PROPSHEETUI_REASON_INIT) {
        ClearUserDModeCache();
        s = CreateSheetState(h, nullptr);
    } else {
        s = reinterpret_cast<SheetState*>(pInfo->UserData);
    }
    if (!IsSheetStateSound(s))
        return -1;
    switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        GetUiProcLibrary();
        LoadTemplateModule(s);
        if (h->hPrinter)
            ReadDevicePassword(s, h->hPrinter);
        DModeState* st = WorkState(s);
        // With automatic acquisition off, the device information that CreateSheetState left in
        // place stays as it is.
        if (st->dev.Option.nAutoAcquisition != 0)
            std::memset(&s->bidi, 0, sizeof s->bidi);
        if (const auto init = reinterpret_cast<DocBidiInit>(g_UiExports.Bidi_DocumentPropertySheets_Init)) {
            // The query works on a copy, so a failed one leaves the sheet's device options
            // unchanged; only a return of 0 takes the copy over.
            auto* local = new DevOption(st->dev.Option);
            EnterCriticalSection(&DeviceQueryLock);
            const int rc = init(h->hPrinter, h->pszPrinterName, s->work.pTRLSCom, local, &s->work, &st->dm.oem);
            LeaveCriticalSection(&DeviceQueryLock);
            if (rc == 0) {
                FillBidiInfo(s, *local);
                st->dev.Option = *local;
            }
            delete local;
        }
        HKEY key = nullptr;
        if (OpenUserPrinterKey(h->hPrinter, &key)) {
            DWORD one = 1;
            RegSetValueExW(key, u"EntryPaperNameUpdateFlag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
            RegCloseKey(key);
        }
        return AddPagesAndKeep(s, pInfo, true);
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        FillInfoHeader(lParam, g_EmptyTitle);
        return 1;
    case PROPSHEETUI_REASON_DESTROY:
        FreeTemplateModule(s);
        DestroySheetState(s);
        return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (!r)
            return -1;
        // The caller's DEVMODE is written only after OK, and only when an output buffer was given
        // and an update or copy was asked for. Any other outcome just passes the result on.
        if (h->pdmOut && r->Result == CPSUI_OK && (h->fMode & (DM_UPDATE | DM_COPY))) {
            DModeState* st = WorkState(s);
            // The public part is brought up to date with the work state first, because the next
            // step copies it out.
            UpdatePublicDMode(st, s->hPrinter, h->pszPrinterName);
            auto* out = reinterpret_cast<DriverDMode*>(h->pdmOut);
            std::memcpy(&out->dm, &st->dm.dm, sizeof out->dm);
            std::memcpy(&out->oem, &st->dm.oem, sizeof out->oem);
            out->dwTrailer = st->dm.dwTrailer;
            std::memcpy(out->reserved_19900, st->dm.reserved_19900, sizeof out->reserved_19900);
            // The checksum comes last, as it is computed over the OEM block just copied into the
            // caller's buffer.
            out->oem.dwCheckSum = ComputeOEMDevChecksum(&out->oem);
        }
        pInfo->Result = ULONG_PTR(r->Result);
        ClearUserDModeCache();
        return 1;
    }
    default:
        return -1;
    }
}

PLAT_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pInfo, LPARAM lParam) {
    if (!pInfo)
        return -1;
    auto* h = reinterpret_cast<DEVICEPROPERTYHEADER*>(pInfo->lParamInit);
    if (!h)
        return -1;
    SheetState* s;
    if (pInfo->Reason == PROPSHEETUI_REASON_INIT) {
        s = CreateSheetState(nullptr, h);
        if (s && h->hPrinter) {
            ClearUserDModeCache();
            SetPrinterDefaultDModeIfNone(h->hPrinter, &WorkState(s)->dm);
        }
        // A printer that never had its one-time set-up gets it when its property sheet is first
        // opened.
        if (h->hPrinter) {
            WCHAR name[260] = {};
            PrinterNameOf(h->hPrinter, name);
            if (!name[0])
                for (UINT i = 0; h->pszPrinterName && h->pszPrinterName[i] && i < 259; ++i)
                    name[i] = h->pszPrinterName[i];
            // IsPrinterInitialized answers 1 for a printer that cannot be opened, so the set-up
            // runs only where the stored mark is 0 or was absent.
            if (name[0] && !IsPrinterInitialized(name)) {
                _UduPrinterEventInitialize(name);
                SetPrinterInitialized(name);
            }
        }
    } else {
        s = reinterpret_cast<SheetState*>(pInfo->UserData);
    }
    if (!IsSheetStateSound(s))
        return -1;
    switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        LoadTemplateModule(s);
        if (h->hPrinter)
            ReadDevicePassword(s, h->hPrinter);
        DModeState* st = WorkState(s);
        std::memset(&s->bidi, 0, sizeof s->bidi);
        const auto init = reinterpret_cast<DevBidiInit>(g_UiExports.Bidi_DevicePropertySheets_Init);
        // Unlike the document sheets, this one queries the device only when automatic acquisition
        // is on.
        if (st->dev.Option.nAutoAcquisition != 0 && init) {
            auto* local = new DevOption(st->dev.Option);
            int changed[3] = {0, 0, 0};
            if (init(h->hPrinter, h->pszPrinterName, s->work.pTRLSCom, local, &s->work, &st->dm.oem, &changed[0],
                     &changed[1], &changed[2]) == 0) {
                FillBidiInfo(s, *local);
                // The answer is shown to the pages in any case, but the settings are replaced and
                // saved only when the query raised one of its three change flags.
                if (changed[0] || changed[1] || changed[2]) {
                    st->dev.Option = *local;
                    UpdatePublicDMode(st, s->hPrinter, s->szPrinterName);
                    SaveDevDModeToPrinter(st, h->hPrinter, s->szPrinterName);
                    // The broadcast follows the save, so a program that rereads the settings on
                    // this message finds the new ones.
                    BroadcastDevModeChange(s->szPrinterName);
                }
            }
            delete local;
        }
        return AddPagesAndKeep(s, pInfo, false);
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        FillInfoHeader(lParam, reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(IDS_CPSUI_PRINTER)));
        return 1;
    case PROPSHEETUI_REASON_DESTROY:
        // The name may come from the sheet state, so this has to run before the state is
        // destroyed.
        StorePrinterIPAddress(h->pszPrinterName ? h->pszPrinterName : s->szPrinterName);
        FreeTemplateModule(s);
        DestroySheetState(s);
        return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (!r)
            return -1;
        if (r->Result == CPSUI_OK) {
            DModeState* st = WorkState(s);
            LPCWSTR name = h->pszPrinterName ? h->pszPrinterName : s->szPrinterName;
            // The order matters: the public DEVMODE is refreshed, then saved to the printer, and
            // only then are other programs told.
            UpdatePublicDMode(st, s->hPrinter, name);
            SaveDevDModeToPrinter(st, h->hPrinter, name);
            BroadcastDevModeChange(s->szPrinterName);
            // Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's published
            // directory data; its outcome does not affect the sheet's result.
            PRINTER_INFO_7W i7{nullptr, DSPRINT_UPDATE};
            SetPrinterW(h->hPrinter, 7, reinterpret_cast<LPBYTE>(&i7), 0);
        }
        pInfo->Result = ULONG_PTR(r->Result);
        return 1;
    }
    default:
        return -1;
    }
}
