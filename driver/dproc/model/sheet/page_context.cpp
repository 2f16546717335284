// Page context accessors. VARNEL_C hands every page a SheetState; the host record kinds that a
// plug-in host could pass are not made by anything in this package, so they answer as no context.
#include <cstring>
#include <memory>

#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "common/driver_dmode.h"
#include "common/printer_data.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "plat/win.h"

// Turns a page's context into pointers to the settings, flags and work areas of its sheet. The
// accessors that read a record test its first byte, and a record of another kind gets a neutral
// answer such as null or a fixed default. The job settings lie in one work block, whose layout
// these assertions pin: the driver's DEVMODE at 0 with the private block inside it, 8 bytes, then
// the device record with the options. The default, backup and preview copies are buffers in the
// sheet itself, so pointers to them last as long as the sheet.
static_assert(sizeof(OEMDEV) == SHEET_OEMDEV_SIZE && sizeof(DevOption) == SHEET_DEVOPTION_SIZE);
static_assert(offsetof(DriverDMode, oem) == SHEET_DMODESTATE_OEMDEV);
static_assert(DRIVER_DMODE_SIZE + 8 + DEVDMODE_SIZE == SHEET_DMODESTATE_SIZE);
static_assert(DRIVER_DMODE_SIZE + 8 + offsetof(DevDMode, Option) == SHEET_DMODESTATE_DEVOPT);

namespace {

PROPSHEETPAGEW g_DummyPage;
SheetState g_DummySheet;   // zero from the start and never cleared again

SheetState* sheet_of(PageContext ctx)
{
    if (!ctx || !ctx->lParam)
        return nullptr;
    auto* rec = reinterpret_cast<BYTE*>(ctx->lParam);
    return rec[0] == CONTEXT_KIND_SHEET ? reinterpret_cast<SheetState*>(rec) : nullptr;
}

// The offset counts bytes from the start of the work block, and T must be the type that lies
// there. A sheet whose work block is not set answers null, so callers need the null test even for
// a real sheet.
template <class T>
T* work_part(PageContext ctx, DWORD offset)
{
    SheetState* s = sheet_of(ctx);
    return s && s->pWorkState ? reinterpret_cast<T*>(s->pWorkState + offset) : nullptr;
}

}  // namespace

PageContext GetPageContext(HWND hWnd)
{
    // Windows without a stored context share one dummy page, which is refilled on each call, so
    // nothing can be kept in it.
    if (auto* p = reinterpret_cast<PageContext>(GetWindowLongPtrW(hWnd, DWLP_USER)))
        return p;
    std::memset(&g_DummyPage, 0, sizeof g_DummyPage);
    g_DummyPage.lParam = reinterpret_cast<LPARAM>(&g_DummySheet);
    return &g_DummyPage;
}

BOOL IsSheetContext(PageContext ctx) { return sheet_of(ctx) ? TRUE : FALSE; }

OEMDEV* GetSheetDocDMode(PageContext ctx) { return work_part<OEMDEV>(ctx, SHEET_DMODESTATE_OEMDEV); }
DEVMODEW* GetSheetDMode(PageContext ctx) { return work_part<DEVMODEW>(ctx, 0); }
DevOption* GetSheetDevOption(PageContext ctx) { return work_part<DevOption>(ctx, SHEET_DMODESTATE_DEVOPT); }

HANDLE GetSheetPrinter(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? s->hPrinter : INVALID_HANDLE_VALUE;
}

DWORD GetSheetHostMode(PageContext) { return 0; }

BOOL IsAppDocSheet(PageContext ctx)
{
    if (const SheetState* s = sheet_of(ctx))
        return s->dwSheetKind == SHEET_DOC || s->dwSheetKind == SHEET_DOC_ADVANCED;
    // The host mode is 0 here, so the test comes down to !(0 & DM_USER_DEFAULT) and a context that
    // is no sheet answers TRUE.
    const DWORD dwMode = GetSheetHostMode(ctx);
    return (dwMode & DM_ADVANCED) || !(dwMode & DM_USER_DEFAULT);
}

BOOL IsSheetPermitted(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? s->bPermitted : TRUE;
}

BOOL IsSheetDevPermitted(PageContext ctx) { return IsSheetPermitted(ctx); }

BOOL IsSheetStdItemsShown(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? s->bStdItems : FALSE;
}

SheetWorkArea* GetSheetWorkArea(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? &s->work : nullptr;
}

OEMDEV* GetSheetDocDModeBackup(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? reinterpret_cast<OEMDEV*>(s->abBackupOEMDev) : nullptr;
}

OEMDEV* GetSheetPreviewDMode(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? reinterpret_cast<OEMDEV*>(s->abPreviewOEMDev) : nullptr;
}

BOOL IsSheetPreviewFrozen(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? s->bPreviewFrozen : FALSE;
}

BidiInitInfo* GetSheetBidiInitInfo(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? &s->bidi : nullptr;
}

void SetSheetPreviewFrozen(PageContext ctx, BOOL bOn)
{
    SheetState* s = sheet_of(ctx);
    if (!s)
        return;
    s->bPreviewFrozen = bOn;
    OEMDEV* pPreview = GetSheetPreviewDMode(ctx);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // Switching on copies the document settings at each call, also when the preview was frozen
    // already. Switching off leaves the old copy in place, and without a work block just the flag
    // changes.
    if (bOn && pPreview && pDoc)
        std::memcpy(pPreview, pDoc, sizeof(OEMDEV));
}

BOOL GetDefaultOEMDev(HANDLE hPrinter, OEMDEV* pBlk)
{
    if (!hPrinter)
        return FALSE;
    // Read whole into a block of its own, so that a value of another size never reaches pBlk.
    auto* tmp = static_cast<BYTE*>(LocalAlloc(LPTR, sizeof(OEMDEV)));
    if (!tmp)
        return FALSE;
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DefaultOEMDEV"), &type, tmp, sizeof(OEMDEV), &needed);
    // A value of another size counts as no default, and pBlk is then left as it was. A null pBlk
    // merely asks whether a usable default exists.
    const BOOL ok = rc == ERROR_SUCCESS && needed == sizeof(OEMDEV);
    if (ok && pBlk)
        std::memcpy(pBlk, tmp, sizeof(OEMDEV));
    LocalFree(tmp);
    return ok;
}

namespace {

// The country paper goes to the sheet's own copy; the process-wide default stays as start-up made it.
void BuiltInSheetDefault(SheetState* s, HANDLE hPrinter, OEMDEV* pBlk)
{
    dmode::GetCountryDefaultDMode(pBlk);
    // The mono defaults go over the country defaults, so they must come second.
    if (dmode::IsMonoDriver(hPrinter, s->szPrinterName[0] ? s->szPrinterName : nullptr))
        dmode::ApplyMonoDModeDefaults(pBlk);
}

}  // namespace

OEMDEV* GetSheetDefaultDMode(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    if (!s)
        return nullptr;
    auto* pBlk = reinterpret_cast<OEMDEV*>(s->abDefaultOEMDev);
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (!GetDefaultOEMDev(hPrinter, pBlk)) {
        BuiltInSheetDefault(s, hPrinter, pBlk);
        return pBlk;
    }
    // The administrator's defaults may come from a build that stored them unchecked: a value no page would
    // let through takes the built-in default's, so that Restore Defaults never leaves a page stuck.
    if (settingsfile::FindOutOfRange(*pBlk, {hPrinter, GetSheetDevOption(ctx), nullptr}, nullptr)) {
        // The built-in block is made only when a value is out of range. The check and the repair
        // get the same printer and options, so they judge by the same ranges.
        const auto builtIn = std::make_unique<OEMDEV>();
        BuiltInSheetDefault(s, hPrinter, builtIn.get());
        settingsfile::KeepInRange(pBlk, *builtIn, {hPrinter, GetSheetDevOption(ctx), nullptr});
    }
    return pBlk;
}

DevOption* GetSheetDefaultDevOption(PageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    if (!s)
        return nullptr;
    auto* pdo = reinterpret_cast<DevOption*>(s->abDefaultDevOption);
    LoadDefaultDevOption(PrinterDataOf(GetSheetPrinter(ctx)), pdo);
    return pdo;
}

// Null comes back as null, but another pointer must be readable, because tag, version and
// parameter count are read through it before it is accepted.
PopupDlgContext* GetPopupDlgContext(void* p)
{
    auto* c = static_cast<PopupDlgContext*>(p);
    return c && c->dwTag == POPUP_DLG_TAG && c->dwVersion == POPUP_DLG_VERSION && c->cParams != 0 ? c : nullptr;
}
