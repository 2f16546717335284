#include "dproc/exports/host/host_dialog.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"

#include <cstdio>
#include <cstring>

#include "common/user_printer_key.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "common/ui_device_model.h"
#include "common/printer_data.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/overlay/form_manage_dlg.h"
#include "dproc/dialogs/overlay/shared_folder_dlg.h"
#include "dproc/dialogs/colour/color_screen_dlg.h"
#include "dproc/dialogs/colour/tone_curve_dlg.h"
#include "dproc/dialogs/paper/custom_paper_dlg.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/pages/mytab/mytab_arrange_dlg.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/page_num_start_dlg.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "dproc/stores/watermarks/wm_sync.h"
#include "dproc/dialogs/overlay/watermark_setting_dlg.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "dproc/dialogs/device/consumables_dlg.h"
#include "dproc/pages/mytab/mytab_setting_dlg.h"
#include "dproc/stores/papers/paper_profiles.h"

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

// The Cover Page's per-page lists are the sheet's, loaded as a document page loads them; the list in
// use is list 1 when the block names none.
BOOL open_per_page_setting(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    LoadSheetLists(ctx);
    if (OEMDEV* d = GetSheetDocDMode(ctx))
        if (d->CoverMFP.nPerPageList < 1 || d->CoverMFP.nPerPageList > INTERSHEET_LISTS) d->CoverMFP.nPerPageList = 1;
    return TRUE;
}

// The Configure page shows the printer's own community when it starts.
BOOL open_acquisition_setting(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    LoadSheetSnmpCommunity(ctx);
    return TRUE;
}

// The opener names the size the User Defined Paper dialog edits: 0 input paper, 1 output paper,
// 2 the paper profiles' default size; the output paper when no argument is given.
BOOL open_user_paper(PageContext ctx, LPCWSTR pszArg)
{
    DWORD target = UPT_OUTPUT;
    if (*pszArg) {
        if (pszArg[1] || pszArg[0] < u'0' || pszArg[0] > u'2')
            return FALSE;
        target = DWORD(pszArg[0] - u'0');
    }
    SetUserPaperTarget(ctx, target);
    return TRUE;
}

// The opener names the record the Date/Time dialog edits: 1 the copy-protect stamp's, 2 the date
// stamp's (the Date / Time / Page Edit dialog's); the date stamp's when no argument is given.
BOOL open_date_time_format(PageContext ctx, LPCWSTR pszArg)
{
    BYTE target = DATE_TIME_TARGET_DATE_STAMP;
    if (*pszArg) {
        if (pszArg[1] || pszArg[0] < u'1' || pszArg[0] > u'2')
            return FALSE;
        target = BYTE(pszArg[0] - u'0');
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return FALSE;
    w->DateTimeEditTarget = target;
    return TRUE;
}

// The Date / Time / Page Edit dialog gives the model's start-number range.
BOOL open_page_num_start(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    SetPageNumStartRange(ctx, m ? m->nPageNumStartNumMin : 0, m ? m->nPageNumStartNumMax : 0);
    return TRUE;
}

// The Basics page and My Tab open Default Paper Setting on the Auto tray's tab (1) while their tray is
// the Auto tray, on the trays' tab (0) otherwise; the trays' tab when no argument is given.
BOOL open_default_paper(PageContext ctx, LPCWSTR pszArg)
{
    LONG tab = 0;
    if (*pszArg) {
        if (pszArg[1] || pszArg[0] < u'0' || pszArg[0] > u'1')
            return FALSE;
        tab = pszArg[0] - u'0';
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return FALSE;
    w->nDefaultPaperTab = tab;
    return TRUE;
}

// The Settings page switches the shared folder on before it opens the dialog from its check box.
BOOL open_overlay_shared_folder(PageContext ctx, LPCWSTR pszArg)
{
    DevOption* dev = GetSheetDevOption(ctx);
    if (*pszArg || !dev)
        return FALSE;
    dev->nOverlayShared = 1;
    return TRUE;
}

// The Overlay page opens Watermark Setting on the sheet's watermark lists, with the document's watermark
// pointing at its entry as the page shows it.
BOOL open_watermark_setting(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    LoadSheetLists(ctx);
    SyncDModeWatermark(ctx, GetSheetDocDMode(ctx));
    return TRUE;
}

// The form management dialogs work on the sheet's list of the printer's forms, which the Overlay page loads
// as the sheet starts.
BOOL open_manage_form(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    LoadSheetLists(ctx);
    return TRUE;
}

// Color Management Detail opens from the screens dialog, whose start has filled the sheet's cache of the
// printer's colour resources: its lists are that cache.
BOOL open_color_conf_detail(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    OpenColorResourceCache(nullptr, ctx);
    return TRUE;
}

// The preset dialogs work on the sheet's preset list, which every document page loads as it starts; they
// store what they change themselves.
BOOL open_presets(PageContext ctx, LPCWSTR pszArg)
{
    return !*pszArg && LoadSheetPresetList(ctx) != nullptr;
}

// Edit My Tab arranges the groups and the layout that the My Tab page builds as it starts; its OK stores
// the layout itself.
BOOL open_mytab_arrange(PageContext ctx, LPCWSTR pszArg)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (*pszArg || !w || w->pMyTabContext)
        return FALSE;
    auto* mt = static_cast<MyTabContext*>(GlobalAlloc(GPTR, sizeof(MyTabContext)));
    if (!mt)
        return FALSE;
    w->pMyTabContext = mt;
    if (!BuildMyTabGroups(ctx, mt) || !mt->pLayout)
        return FALSE;
    LoadMyTabLayout(ctx);
    return TRUE;
}

// The Per Page Setting dialog opens the page size dialog on the entry it edits; opened alone, the dialog
// edits a new entry, started from the default row as Add starts one.
BOOL open_per_page_user_paper(PageContext, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    paperdlg::BeginPerPageEdit();
    return TRUE;
}

// The Basics page's Authentication/Department dialog edits the names the sheet loaded from the user's
// store; the sheet's apply writes them back there, where the next job reads them.
BOOL open_user_authentic(PageContext ctx, LPCWSTR pszArg)
{
    if (*pszArg)
        return FALSE;
    LoadSheetLists(ctx);
    return TRUE;
}

// The paper profile list is the printer's cached profiles, which the Basics page reads as it starts
// (after its check of the registered papers); the dialog's OK writes the cache back.
BOOL open_paper_profiles(PageContext ctx, LPCWSTR pszArg)
{
    if (!open_entry_name_select(ctx, pszArg))
        return FALSE;
    paperdlg::ReadPaperProfileReg(ctx);
    return TRUE;
}

BOOL soft_overlay_model() { return !pUiDeviceModel || pUiDeviceModel->nOverlay_DlgType != 0; }

// The copy protect editors, and the dialogs each of them opens, belong to the models that show that editor:
// elsewhere the model has none of their texts.
BOOL not_simple_editor_model() { return ChooseCopyProtectEditor(pUiDeviceModel) != DLG_CP_SIMPLE; }
BOOL not_tabbed_editor_model() { return ChooseCopyProtectEditor(pUiDeviceModel) != DLG_CP_EDIT; }
BOOL not_guard_editor_model() { return ChooseCopyProtectEditor(pUiDeviceModel) != DLG_CP_GUARD_EDIT; }
BOOL not_driver_editor_model() { return ChooseCopyProtectEditor(pUiDeviceModel) != DLG_CP_DRV_EDIT; }

// The Quality page's Color Adjustment opens the dialog of the model's Dlg_ColorAdjust type; the screens
// dialog's Detail... opens Color Management Detail. Elsewhere their lists stay empty and their texts unset.
LONG color_adjust_type() { return pUiDeviceModel ? pUiDeviceModel->nDlg_ColorAdjustType : 1; }
BOOL not_screen_adjust_model() { return color_adjust_type() != 3; }
BOOL not_tone_curve_model() { return color_adjust_type() != 4; }

// The Settings page opens the Custom Paper Setting procedure of the model's DeviceCustomPaperDlgOpen type.
BOOL profile_paper_model() { return pUiDeviceModel && pUiDeviceModel->nDeviceCustomPaperDlgOpen == 2; }
BOOL not_profile_paper_model() { return !profile_paper_model(); }

// Kept in template order; a dialog whose opener sets nothing first needs no row.
const HostOpenerRow kOpeners[] = {
    {0, nullptr},  // keeps the array non-empty; never matched
    {DLG_MANAGE_FORM, open_manage_form},
    {DLG_SAVE_EASYSET, open_presets, ReleaseSheetListsOf},
    {DLG_EDIT_EASYSET, open_presets, ReleaseSheetListsOf},
    {DLG_MANAGE_FORM_2, open_manage_form},
    {DLG_USER_PAPER, open_user_paper},
    {DLG_PER_PAGE_SETTING, open_per_page_setting},
    {154, open_acquisition_setting},
    {DLG_SAVE_EASYSET_2, open_presets, ReleaseSheetListsOf},
    {DLG_OVERLAY_SHARED_FOLDER, open_overlay_shared_folder},
    {DLG_COLOR_CONF_DETAIL, open_color_conf_detail},
    {DLG_DATE_TIME_FORMAT, open_date_time_format},
    {DLG_PAGE_NUM_START, open_page_num_start},
    // Template 3002 serves three procedures: the paper profile list has its own opener.
    {DLG_PAPER_PROFILE_SELECT, open_paper_profiles, nullptr, nullptr, "PaperProfileSelectDlgProc"},
    {DLG_ENTRY_NAME_SELECT, open_entry_name_select},
    {DLG_DEFAULT_PAPER_FRAME_1, open_default_paper},
    {DLG_DEFAULT_PAPER_FRAME_2, open_default_paper},
    {DLG_PPS_USER_PAPER, open_per_page_user_paper},
    {DLG_WATERMARK_SETTING, open_watermark_setting},
    // The user's names, IDs and passwords of these dialogs go to the user's own store on OK, as the sheet's
    // apply writes them: the next job reads them there.
    {DLG_USER_SETTING, open_user_authentic, ReleaseSheetListsOf, SaveSheetUserAuth},
    {IDD_USER_AUTHENTIC, open_user_authentic, ReleaseSheetListsOf, SaveSheetUserAuth},
    {IDD_AUTH_SERVER, open_user_authentic, ReleaseSheetListsOf, SaveSheetUserAuth},
    {DLG_USER_SETTING_HDD, open_user_authentic, ReleaseSheetListsOf, SaveSheetUserAuth},
    {DLG_MYTAB_ARRANGE, open_mytab_arrange, FreeMyTabContext},
};

// The dialogs of the printer's own sheet (its Configure and Settings pages); every other dialog belongs to
// the document pages of the printing preferences. pszProc, when given, names the one procedure of a
// template that several procedures serve.
struct SheetRow {
    int nTemplateId;
    const char* pszProc;
    const char* pszReach;
};
const SheetRow kPrinterSheetDialogs[] = {
    {DLG_CONSUMABLES, nullptr, "the printer sheet (add --sheet printer)"},
    {154, nullptr, "the printer sheet's Configure page (add --sheet printer)"},
    {DLG_CUSTOM_PAPER, nullptr, "the printer sheet's Settings page (add --sheet printer)"},
    {DLG_OVERLAY_SHARED_FOLDER, nullptr, "the printer sheet's Settings page (add --sheet printer)"},
    {DLG_MYTAB_SETTING, nullptr, "the printer sheet's Settings page (add --sheet printer)"},
    {DLG_PAPER_PROFILE_SELECT, "CustomPaperProfileDlgProc",
     "Custom Paper Setting of the printer sheet's Settings page (add --sheet printer)"},
    {3467, nullptr, "the printer sheet's Settings page (add --sheet printer)"},
    {3490, nullptr, "the printer sheet's Settings page (add --sheet printer)"},
};

const SheetRow* printer_sheet_row(const DialogProcRow& row)
{
    for (const SheetRow& r : kPrinterSheetDialogs)
        if (r.nTemplateId == row.nTemplateId && (!r.pszProc || (row.pszName && std::strcmp(r.pszProc, row.pszName) == 0)))
            return &r;
    return nullptr;
}

// How a dialog asked for on the other sheet is reached; null when the sheet asked for opens it. On a sheet
// that never opens it, the dialog would edit what that sheet neither loads nor stores.
const char* other_sheet_reach(const DialogProcRow& row, bool bPrinterSheet)
{
    const SheetRow* r = printer_sheet_row(row);
    if (r && !bPrinterSheet)
        return r->pszReach;
    if (!r && bPrinterSheet)
        return "a page of the printing preferences (leave out --sheet printer)";
    return nullptr;
}

const HostReachRow kReaches[] = {
    {0, nullptr, nullptr},  // keeps the array non-empty; never matched
    {DLG_MANAGE_FORM, soft_overlay_model,
     "the Manage button of OverlayInfoDlgProc, on a model whose overlays are the printer's forms"},
    {DLG_MANAGE_FORM_2, soft_overlay_model,
     "the Manage button of OverlayInfoDlgProc, on a model whose overlays are the printer's forms"},
    {DLG_EASYSET_OPTION, nullptr, "the Option button (1913) of EditEasySetDlgProc, for the preset chosen there"},
    {DLG_CP_SIMPLE, not_simple_editor_model,
     "the Overlay page's Copy Protect Setting (1166), on a model whose CopyProtect_DlgType is 3 or 4"},
    {DLG_CP_GUARD_EDIT, not_guard_editor_model, "the Overlay page's Copy Protect Setting (1166), on a CopyProtect TYPE2 model"},
    {DLG_CG_COLOR, not_guard_editor_model, "the Colour adjustment button (3201) of CopyGuardEditDlgProc, on a CopyProtect TYPE2 model"},
    {DLG_CP_COLOR, not_tabbed_editor_model, "the button 2158 of CopyProtectEditDlgProc, on a model with the tabbed copy protect editor"},
    {DLG_SS_COLOR, not_tabbed_editor_model, "the button 2164 of CopyProtectEditDlgProc, on a model with the tabbed copy protect editor"},
    {DLG_CP_EDIT, not_tabbed_editor_model,
     "the Overlay page's Copy Protect Setting (1166), on a model whose CopyProtect is neither TYPE2 nor Driver and whose "
     "CopyProtect_DlgType is neither 3 nor 4"},
    {DLG_CP_DRV_EDIT, not_driver_editor_model, "the Overlay page's Copy Protect Setting (1166), on a CopyProtect Driver model"},
    {DLG_COLOR_ADJUST_SCREEN, not_screen_adjust_model,
     "the Quality page's Color Adjustment (1295), on a model whose Dlg_ColorAdjust is TYPE3"},
    {DLG_COLOR_CONF_DETAIL, not_screen_adjust_model,
     "the Detail... button (3451) of ColorAdjustScreenDlgProc, on a model whose Dlg_ColorAdjust is TYPE3"},
    {DLG_COLOR_ADJUST_TONE, not_tone_curve_model,
     "the Quality page's Color Adjustment (1295), on a model whose Dlg_ColorAdjust is TYPE4"},
    {DLG_CUSTOM_PAPER, profile_paper_model,
     "the Settings page's Custom Paper Setting (1232), on a model whose DeviceCustomPaperDlgOpen is TYPE1",
     "CustomPaperDlgProc"},
    {DLG_CUSTOM_PAPER, not_profile_paper_model,
     "the Settings page's Custom Paper Setting (1232), on a model whose DeviceCustomPaperDlgOpen is TYPE2",
     "CustomPaperT2DlgProc"},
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

}  // namespace

SheetState* MakeHostSheet(HANDLE hPrinter, const DriverDMode& dm, bool bPrinterSheet)
{
    auto* s = static_cast<SheetState*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(SheetState)));
    if (!s)
        return nullptr;
    s->bContextKind = CONTEXT_KIND_SHEET;
    s->bSheetMarker = bPrinterSheet ? SHEET_MARKER_PRINTER : SHEET_MARKER_DOCUMENT;
    s->pSelf = s->pSelf2 = s;
    s->cbSize = sizeof *s;
    s->hPrinter = hPrinter;
    copy_name(s->szPrinterName, hPrinter);
    s->bPermitted = TRUE;
    s->dwSheetKind = bPrinterSheet ? SHEET_PRINTER : SHEET_DEFAULTS;
    s->pWorkState = s->abWorkState;
    std::memcpy(s->abWorkState, &dm, sizeof dm);
    auto* pdd = reinterpret_cast<DevDMode*>(s->abWorkState + DRIVER_DMODE_SIZE + 8);
    if (ReadDevDModeChunks(PrinterDataOf(hPrinter), pdd) != ERROR_SUCCESS)
        ResetDevDModeImage(pdd);
    if (bPrinterSheet)
        return s;
    // A document sheet's start asks the first page activation to refresh the paper catalogue.
    HKEY key = nullptr;
    if (OpenUserPrinterKey(hPrinter, &key)) {
        const DWORD one = 1;
        RegSetValueExW(key, u"EntryPaperNameUpdateFlag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
        RegCloseKey(key);
    }
    return s;
}

const HostOpenerRow* FindHostOpener(const DialogProcRow& row)
{
    for (const HostOpenerRow& r : kOpeners)
        if (r.pfnPrepare && r.nTemplateId == row.nTemplateId &&
            (!r.pszProc || (row.pszName && std::strcmp(r.pszProc, row.pszName) == 0)))
            return &r;
    return nullptr;
}

const HostReachRow* FindHostReach(const DialogProcRow& row)
{
    for (const HostReachRow& r : kReaches)
        if (r.pszReach && r.nTemplateId == row.nTemplateId && (!r.pszProc || std::strcmp(r.pszProc, row.pszName) == 0) &&
            (!r.pfnApplies || r.pfnApplies()))
            return &r;
    return nullptr;
}

namespace {

// The row of the named procedure for the template the argument names in decimal, or null.
const DialogProcRow* row_of_template(LPCSTR pszProc, LPCWSTR pszArg)
{
    if (!pszArg || !*pszArg)
        return nullptr;
    int id = 0;
    for (LPCWSTR p = pszArg; *p; ++p) {
        if (*p < u'0' || *p > u'9' || id > 100000)
            return nullptr;
        id = id * 10 + (*p - u'0');
    }
    const DialogProcRow* row = FindDialogProcByTemplate(id);
    return row && row->pszName && std::strcmp(row->pszName, pszProc) == 0 ? row : nullptr;
}

// A text for the host, cut to its buffer of cch characters and terminated.
void copy_cut(const char* psz, LPSTR pszOut, DWORD cch)
{
    DWORD k = 0;
    for (; psz[k] && k + 1 < cch; ++k)
        pszOut[k] = psz[k];
    pszOut[k] = 0;
}

// The row the request names; pszArg is cleared when it named the template.
const DialogProcRow* requested_row(LPCSTR pszProc, LPCWSTR* ppszArg)
{
    const DialogProcRow* row = FindDialogProcByName(pszProc);
    // A procedure that serves several templates takes the template as its argument.
    if (const DialogProcRow* named = row ? row_of_template(pszProc, *ppszArg) : nullptr) {
        row = named;
        *ppszArg = nullptr;
    }
    return row && row->pfnProc ? row : nullptr;
}

// A template named for a procedure whose template the model chooses, other than the model's: the procedure
// would work as the model's variant on another variant's controls.
bool other_variant(const DialogProcRow* row, LPCWSTR pszArgAfter, LPCWSTR pszArgBefore)
{
    return row->pfnModelTemplate && !pszArgAfter && pszArgBefore && *pszArgBefore &&
           row->pfnModelTemplate() != row->nTemplateId;
}

INT_PTR open_named(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm, DWORD cbDm, HOSTDLGINITPROC pfnInit,
                   void* pv, bool bPrinterSheet)
{
    const LPCWSTR pszAsked = pszArg;
    const DialogProcRow* row = requested_row(pszProc, &pszArg);
    if (!row) {
        SetLastError(ERROR_NOT_FOUND);
        return -1;
    }
    if (FindHostReach(*row) || other_variant(row, pszArg, pszAsked) || other_sheet_reach(*row, bPrinterSheet)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    if (!hPrinter || !pdm || cbDm < DRIVER_DMODE_SIZE || pdm->dmSize != sizeof(DEVMODEW) ||
        pdm->dmDriverExtra != DRIVER_DMODE_SIZE - sizeof(DEVMODEW) || g_pHostRun) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    SheetState* s = MakeHostSheet(hPrinter, *reinterpret_cast<const DriverDMode*>(pdm), bPrinterSheet);
    if (!s) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.lParam = reinterpret_cast<LPARAM>(s);
    // The printer sheet's dialogs belong to its Configure page (Acquisition Setting) or Settings page.
    if (bPrinterSheet)
        page.pszTemplate = MAKEINTRESOURCEW(row->nTemplateId == 154 ? 156 : 157);
    const PageContext ctx = &page;
    INT_PTR r = -1;
    const HostOpenerRow* opener = FindHostOpener(*row);
    if (opener && !opener->pfnPrepare(ctx, pszArg ? pszArg : u"")) {
        // What the opener made before it failed goes as it would after the dialog.
        if (opener->pfnRelease)
            opener->pfnRelease(ctx);
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!opener && pszArg && *pszArg) {
        // The opener of this dialog sets nothing first: an argument would be silently dropped.
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        HostRun run{row->pfnProc, pfnInit, pv};
        g_pHostRun = &run;
        SetSheetPreviewFrozen(ctx, TRUE);
        r = row->pfnOpenGenerated
                ? row->pfnOpenGenerated(ctx, nullptr, host_thunk)
                : MyDialogBox(g_Framework.hDlgRes, nullptr, row->nTemplateId, host_thunk, reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        g_pHostRun = nullptr;
        if (opener && opener->pfnRelease)
            opener->pfnRelease(ctx);
        // The host's sheet ends with its dialog.
        FreeSheetFontNameList(ctx);
        // The per-page, watermark and form lists go back to their stores as the sheet's apply writes them.
        if (row->nTemplateId == DLG_PER_PAGE_SETTING || row->nTemplateId == DLG_WATERMARK_SETTING ||
            row->nTemplateId == DLG_MANAGE_FORM || row->nTemplateId == DLG_MANAGE_FORM_2) {
            if (r == IDOK) SaveSheetLists(ctx);
            ReleaseSheetListsOf(ctx);
        }
        if (r == IDOK && opener && opener->pfnApply)
            opener->pfnApply(ctx);
        if (r == IDOK) {
            auto* out = reinterpret_cast<DriverDMode*>(pdm);
            std::memcpy(out, s->abWorkState, sizeof *out);
            SealDriverDMode(out);
            // The printer sheet's apply stores the device block; a failure is the host's to report.
            if (bPrinterSheet) {
                const auto* pdd = reinterpret_cast<const DevDMode*>(s->abWorkState + DRIVER_DMODE_SIZE + 8);
                if (const DWORD e = WriteDevDModeChunks(PrinterDataOf(hPrinter), pdd)) {
                    HeapFree(GetProcessHeap(), 0, s);
                    SetLastError(e);
                    return -1;
                }
            }
        }
    }
    HeapFree(GetProcessHeap(), 0, s);
    return r;
}

}  // namespace

PLAT_EXPORT INT_PTR HostOpenNamedDialog(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm, DWORD cbDm,
                                        HOSTDLGINITPROC pfnInit, void* pv)
{
    return open_named(hPrinter, pszProc, pszArg, pdm, cbDm, pfnInit, pv, false);
}

PLAT_EXPORT INT_PTR HostOpenNamedPrinterDialog(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm,
                                               DWORD cbDm, HOSTDLGINITPROC pfnInit, void* pv)
{
    return open_named(hPrinter, pszProc, pszArg, pdm, cbDm, pfnInit, pv, true);
}

PLAT_EXPORT BOOL HostDialogReach(LPCSTR pszProc, LPCWSTR pszArg, LPSTR pszText, DWORD cch)
{
    const LPCWSTR pszAsked = pszArg;
    const DialogProcRow* row = pszProc ? requested_row(pszProc, &pszArg) : nullptr;
    const HostReachRow* reach = row ? FindHostReach(*row) : nullptr;
    if (!pszText || !cch)
        return FALSE;
    if (reach) {
        copy_cut(reach->pszReach, pszText, cch);
        return TRUE;
    }
    if (!row || !other_variant(row, pszArg, pszAsked))
        return FALSE;
    char text[160];
    std::snprintf(text, sizeof text, "its page, on a model that shows template %d; this model shows template %d",
                  row->nTemplateId, row->pfnModelTemplate());
    copy_cut(text, pszText, cch);
    return TRUE;
}

PLAT_EXPORT BOOL HostDialogReachOnSheet(LPCSTR pszProc, LPCWSTR pszArg, BOOL bPrinterSheet, LPSTR pszText, DWORD cch)
{
    const LPCWSTR pszAsked = pszArg;
    const DialogProcRow* row = pszProc ? requested_row(pszProc, &pszArg) : nullptr;
    if (!pszText || !cch || !row)
        return FALSE;
    if (FindHostReach(*row) || other_variant(row, pszArg, pszAsked))
        return HostDialogReach(pszProc, pszAsked, pszText, cch);
    const char* reach = other_sheet_reach(*row, bPrinterSheet != FALSE);
    if (!reach)
        return FALSE;
    copy_cut(reach, pszText, cch);
    return TRUE;
}

PLAT_EXPORT BOOL HostDialogName(DWORD i, LPSTR pszName, DWORD cch, LPDWORD pdwTemplate)
{
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    if (i >= n || !pszName || !cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    copy_cut(rows[i].pszName ? rows[i].pszName : "", pszName, cch);
    if (pdwTemplate)
        *pdwTemplate = DWORD(rows[i].nTemplateId);
    return TRUE;
}
