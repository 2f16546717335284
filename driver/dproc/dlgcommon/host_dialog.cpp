#include "dproc/dlgcommon/host_dialog.h"

#include <cstring>

#include "common/user_printer_key.h"
#include "dproc/dmode/devdmode.h"
#include "dproc/dmode/driver_dmode.h"
#include "dproc/dmode/printer_data.h"
#include "dproc/framework/dialog_table.h"
#include "dproc/framework/startup.h"
#include "dproc/modaldlg/modal_dialog.h"
#include "dproc/paperdialogs/entry_name_select.h"

namespace {

// The pages next to the entry paper combos have run their activation's catalogue check; the
// dialog takes no argument.
BOOL open_entry_name_select(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    paperdlg::CheckEntryPaperCatalogue(nullptr, ctx);
    return TRUE;
}

// Kept in template order; a dialog whose opener sets nothing first needs no row.
const HostOpenerRow kOpeners[] = {
    {0, nullptr},  // keeps the array non-empty; never matched
    {DLG_ENTRY_NAME_SELECT, open_entry_name_select},
};

// The procedure that runs while the host's dialog is open, and the host's call after its start.
struct HostRun {
    DLGPROC pfnProc;
    HOSTDLGINITPROC pfnInit;
    void* pv;
};
HostRun* g_pHostRun;

INT_PTR CALLBACK host_thunk(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HostRun* run = g_pHostRun;
    if (!run)
        return FALSE;
    const INT_PTR r = run->pfnProc(hDlg, uMsg, wParam, lParam);
    if (uMsg == WM_INITDIALOG && run->pfnInit)
        run->pfnInit(hDlg, run->pv);
    return r;
}

void copy_name(WCHAR (&dst)[260], HANDLE hPrinter)
{
    DWORD cb = 0;
    GetPrinterW(hPrinter, 1, nullptr, 0, &cb);
    if (!cb)
        return;
    auto* buf = static_cast<BYTE*>(LocalAlloc(LPTR, cb));
    if (buf && GetPrinterW(hPrinter, 1, buf, cb, &cb))
        if (LPCWSTR p = reinterpret_cast<PRINTER_INFO_1W*>(buf)->pName)
            for (UINT i = 0; p[i] && i < 259; ++i)
                dst[i] = p[i];
    LocalFree(buf);
}

// A document sheet of the printing preferences as VARNEL_C makes one, as far as the dialogs read it.
SheetState* make_sheet(HANDLE hPrinter, const DriverDMode& dm)
{
    auto* s = static_cast<SheetState*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(SheetState)));
    if (!s)
        return nullptr;
    s->bContextKind = CONTEXT_KIND_SHEET;
    s->bSheetMarker = SHEET_MARKER_DOCUMENT;
    s->pSelf = s->pSelf2 = s;
    s->cbSize = sizeof *s;
    s->hPrinter = hPrinter;
    copy_name(s->szPrinterName, hPrinter);
    s->bPermitted = TRUE;
    s->dwSheetKind = SHEET_DEFAULTS;
    s->pWorkState = s->abWorkState;
    std::memcpy(s->abWorkState, &dm, sizeof dm);
    auto* pdd = reinterpret_cast<DevDMode*>(s->abWorkState + DRIVER_DMODE_SIZE + 8);
    if (ReadDevDModeChunks(PrinterDataOf(hPrinter), pdd) != ERROR_SUCCESS)
        ResetDevDModeImage(pdd);
    // A document sheet's start asks the first page activation to refresh the paper catalogue.
    HKEY key = nullptr;
    if (OpenUserPrinterKey(hPrinter, &key)) {
        const DWORD one = 1;
        RegSetValueExW(key, u"EntryPaperNameUpdateFlag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
        RegCloseKey(key);
    }
    return s;
}

}  // namespace

const HostOpenerRow* FindHostOpener(int nTemplateId)
{
    for (const HostOpenerRow& r : kOpeners)
        if (r.pfnPrepare && r.nTemplateId == nTemplateId)
            return &r;
    return nullptr;
}

PLAT_EXPORT INT_PTR HostOpenNamedDialog(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm, DWORD cbDm,
                                        HOSTDLGINITPROC pfnInit, void* pv)
{
    const DialogProcRow* row = FindDialogProcByName(pszProc);
    if (!row || !row->pfnProc) {
        SetLastError(ERROR_NOT_FOUND);
        return -1;
    }
    if (!hPrinter || !pdm || cbDm < DRIVER_DMODE_SIZE || pdm->dmSize != sizeof(DEVMODEW) ||
        pdm->dmDriverExtra != DRIVER_DMODE_SIZE - sizeof(DEVMODEW) || g_pHostRun) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    SheetState* s = make_sheet(hPrinter, *reinterpret_cast<const DriverDMode*>(pdm));
    if (!s) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.lParam = reinterpret_cast<LPARAM>(s);
    const PageContext ctx = &page;
    INT_PTR r = -1;
    const HostOpenerRow* opener = FindHostOpener(row->nTemplateId);
    if (opener && !opener->pfnPrepare(ctx, pszArg ? pszArg : u"")) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!opener && pszArg && *pszArg) {
        // The opener of this dialog sets nothing first: an argument would be silently dropped.
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        HostRun run{row->pfnProc, pfnInit, pv};
        g_pHostRun = &run;
        SetSheetPreviewFrozen(ctx, TRUE);
        r = MyDialogBox(g_Framework.hDlgRes, nullptr, row->nTemplateId, host_thunk, reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        g_pHostRun = nullptr;
        if (r == IDOK) {
            auto* out = reinterpret_cast<DriverDMode*>(pdm);
            std::memcpy(out, s->abWorkState, sizeof *out);
            SealDriverDMode(out);
        }
    }
    HeapFree(GetProcessHeap(), 0, s);
    return r;
}

PLAT_EXPORT BOOL HostDialogName(DWORD i, LPSTR pszName, DWORD cch, LPDWORD pdwTemplate)
{
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    if (i >= n || !pszName || !cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD k = 0;
    for (const char* p = rows[i].pszName ? rows[i].pszName : ""; *p && k + 1 < cch; ++p)
        pszName[k++] = *p;
    pszName[k] = 0;
    if (pdwTemplate)
        *pdwTemplate = DWORD(rows[i].nTemplateId);
    return TRUE;
}
