#include "dproc/exports/host/host_dialog.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/user_printer_key.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "common/ui_device_model.h"
#include "common/printer_data.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/services/device/dev_custom_paper.h"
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
#include "dproc/pages/basics/basics_page.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/pages/configure/configure_page.h"
#include "dproc/pages/cover/cover_fields.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/pages/initialize/init_page.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "dproc/pages/other/other_page.h"
#include "dproc/pages/overlay/overlay_page.h"
#include "dproc/pages/quality/quality_mono_page.h"
#include "dproc/pages/settings/settings_page.h"
#include "dproc/pages/version/version_dlg.h"
#include "dproc/dialogs/layout/image_shift_dlg.h"
#include "dproc/dialogs/finishing/offset_setting_dlg.h"
#include "dproc/dialogs/finishing/perfect_binding_dlg.h"
#include "dproc/dialogs/finishing/ring_binding_dlg.h"
#include "dproc/dialogs/finishing/slit_setting_dlg.h"
#include "dproc/dialogs/finishing/center_staple_dlg.h"
#include "dproc/dialogs/finishing/crease_setting_dlg.h"
#include "dproc/dialogs/layout/tab_image_shift_dlg.h"
#include "dproc/dialogs/overlay/overlay_info_dlg.h"
#include "dproc/dialogs/overlay/overlay_info.h"
#include "dproc/dialogs/overlay/file_list.h"
#include "dproc/dialogs/overlay/font_setting_dlg.h"
#include "dproc/dialogs/quality/outline_dlg.h"
#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/dialogs/printing/print_popups.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/dialogs/stamps/date_time_page_edit_dlg.h"
#include "dproc/dialogs/stamps/numbering_detail_dlg.h"
#include "dproc/dialogs/stamps/numbering_dlg.h"
#include "dproc/dialogs/presets/save_easyset_dlg.h"
#include "dproc/dialogs/presets/edit_easyset_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/model/devmode/dmode_ops.h"

namespace {

// Leaving the Basics page takes the chosen papers again, with their sizes; leaving the Layout page sets
// the renderer's fields from the block.
void leave_basics(PageContext ctx) { UpdatePaperSizeFields(nullptr, ctx); }
void leave_layout(PageContext ctx) { SetLayoutRenderFields(GetSheetDocDMode(ctx)); }

// The pages' ids and the templates their sheets show them with.
const HostPage kBasics{BASICS_PAGE_ID, BASICS_TEMPLATE_TALL, leave_basics};
const HostPage kLayout{LAYOUT_PAGE_ID, LAYOUT_TEMPLATE_TALL, leave_layout};
const HostPage kFinishing{FINISH_PAGE_ID, FINISH_TEMPLATE_TALL};
const HostPage kCover{COVER_PAGE_ID, COVER_TEMPLATE_TALL};
const HostPage kOverlay{OVERLAY_PAGE_ID, OVERLAY_TEMPLATE_TALL};
const HostPage kQuality{QUALITY_PAGE_ID, QUALITY_TEMPLATE_TALL};
const HostPage kOther{OTHER_PAGE_ID, OTHER_TEMPLATE_TALL};
const HostPage kMyTab{MYTAB_PAGE_ID, MYTAB_TEMPLATE};
const HostPage kInitialize{INIT_PAGE_ID, INIT_PAGE_ID};
const HostPage kConfigure{CONFIGURE_PAGE_ID, 207};
const HostPage kSettings{SETTINGS_PAGE_ID, 208};
const HostPage kJob{0, 0};

}  // namespace

struct HostOpening {
    HWND hPage = nullptr;
    PageContext ctx = nullptr;
    INT_PTR nResult = IDCANCEL;
    PageChange kept;      // the fields the opener kept before the dialog
    SHORT nBefore = 0;
};

namespace {

bool ok(const HostOpening& o) { return o.nResult == IDOK; }
OEMDEV* doc(const HostOpening& o) { return GetSheetDocDMode(o.ctx); }
void check_page(const HostOpening& o, WORD wCtrlId)
{
    DoConstraintsEx(FALSE, o.hPage, nullptr, wCtrlId, -1, nullptr, 0);
}

// Most pages, after a dialog's OK: the sheet told and the preset selection cleared.
void mark_change(HostOpening& o)
{
    if (ok(o)) MarkPageDialogChange(o.hPage, o.ctx);
}
// Authentication/Department tells the sheet only.
void tell_sheet(HostOpening& o)
{
    if (ok(o)) NotifyPageChanged(o.hPage, o.ctx);
}
void check_and_mark(HostOpening& o, WORD wCtrlId)
{
    if (!ok(o)) return;
    check_page(o, wCtrlId);
    mark_change(o);
}

// ---- Basics page -------------------------------------------------------------------------------------

// The user-defined entry of the output (1040) or original (1000) size.
BOOL before_out_user_paper(HostOpening& o)
{
    const OEMDEV* d = doc(o);
    if (!d) return FALSE;
    o.nBefore = d->nOutPaperSize;
    BeginUserPaperChange(&o.kept, o.hPage, o.ctx, true);
    BeginUserPaperEntry(o.ctx, true);
    return TRUE;
}
void after_out_user_paper(HostOpening& o) { EndUserPaperEntry(o.hPage, o.ctx, true, o.nResult, o.kept, o.nBefore); }
BOOL before_in_user_paper(HostOpening& o)
{
    const OEMDEV* d = doc(o);
    if (!d) return FALSE;
    o.nBefore = d->nPaperSize;
    BeginUserPaperChange(&o.kept, o.hPage, o.ctx, false);
    BeginUserPaperEntry(o.ctx, false);
    return TRUE;
}
void after_in_user_paper(HostOpening& o) { EndUserPaperEntry(o.hPage, o.ctx, false, o.nResult, o.kept, o.nBefore); }

// The paper profile list's user size: the profiles' default size, kept per user.
BOOL before_profile_user_paper(HostOpening& o)
{
    SetUserPaperTarget(o.ctx, UPT_PROFILE_DEFAULT);
    return TRUE;
}
void after_profile_user_paper(HostOpening& o)
{
    if (ok(o)) NotifyPageChanged(o.hPage, o.ctx);
    if (SheetWorkArea* w = GetSheetWorkArea(o.ctx)) paperdlg::MarkProfileSizeMismatch(doc(o), w->aPaperProfiles);
}

BOOL before_paper_setting(HostOpening& o)
{
    PutPaperTypeInTray(o.ctx);
    return TRUE;
}
void after_paper_setting(HostOpening& o)
{
    if (ok(o)) TakePaperTypeFromTray(o.ctx);
    mark_change(o);
}

template <int kOpener>
BOOL before_default_paper(HostOpening& o)
{
    BeginDefaultPaperType(o.ctx, kOpener);
    return TRUE;
}
template <int kOpener>
void after_default_paper(HostOpening& o)
{
    EndDefaultPaperType(o.ctx, kOpener, o.nResult);
    mark_change(o);
}

constexpr BOOL (*before_paper_basics)(HostOpening&) = before_default_paper<DEFAULT_PAPER_FROM_BASICS>;
constexpr BOOL (*before_paper_mytab)(HostOpening&) = before_default_paper<DEFAULT_PAPER_FROM_MYTAB>;
constexpr BOOL (*before_paper_other)(HostOpening&) = before_default_paper<DEFAULT_PAPER_FROM_OTHER>;
constexpr void (*after_paper_basics)(HostOpening&) = after_default_paper<DEFAULT_PAPER_FROM_BASICS>;
constexpr void (*after_paper_mytab)(HostOpening&) = after_default_paper<DEFAULT_PAPER_FROM_MYTAB>;
constexpr void (*after_paper_other)(HostOpening&) = after_default_paper<DEFAULT_PAPER_FROM_OTHER>;

void after_user_setting(HostOpening& o)
{
    mark_change(o);
    if (SheetWorkArea* w = GetSheetWorkArea(o.ctx)) w->dwUserSettingMode &= ~(8u | 16u);
}

BOOL before_authentication(HostOpening& o)
{
    RefreshBasicsAuthentication(o.hPage, o.ctx);
    return TRUE;
}

// The pages next to the entry paper combos have run their activation's catalogue check.
BOOL before_entry_names(HostOpening& o)
{
    paperdlg::CheckEntryPaperCatalogue(nullptr, o.ctx);
    return TRUE;
}
// The paper profile list is the printer's cached profiles, which the Basics page reads as it starts
// (after its check of the registered papers); the dialog's OK writes the cache back.
BOOL before_paper_profiles(HostOpening& o)
{
    before_entry_names(o);
    paperdlg::ReadPaperProfileReg(o.ctx);
    return TRUE;
}

template <int kTemplate>
void after_preset(HostOpening& o)
{
    EndPresetDialog(o.hPage, kTemplate, o.nResult);
}

// ---- Layout page -------------------------------------------------------------------------------------

template <int kKind>
BOOL before_image_shift(HostOpening& o)
{
    SetImageShiftStartTab(o.ctx, kKind);
    return TRUE;
}

// Style Setting's OK puts the binding position in line with the new layout.
void after_style(HostOpening& o)
{
    if (ok(o)) AdjustPageBindingPosition(o.ctx);
    else check_page(o, 0);
    mark_change(o);
}

// ---- Cover Page --------------------------------------------------------------------------------------

// Set List Edit starts on the first list, on the sheet's per-page lists; the list the block uses is list
// 1 when it names none. Afterwards the covers' trays are checked against the lists again.
BOOL before_per_page(HostOpening& o)
{
    paperdlg::PerPageEditLists.nCurrent = 0;
    if (OEMDEV* d = doc(o))
        if (d->CoverMFP.nPerPageList < 1 || d->CoverMFP.nPerPageList > INTERSHEET_LISTS) d->CoverMFP.nPerPageList = 1;
    return TRUE;
}
void after_per_page(HostOpening& o)
{
    coverpage::RecheckCoverEntryTrays(o.ctx);
    mark_change(o);
}
// The dialogs Per Page Setting opens work on its working lists; its OK keeps them in the sheet.
BOOL before_per_page_part(HostOpening& o)
{
    before_per_page(o);
    OpenPerPageWorkingLists(o.ctx);
    return TRUE;
}
void after_per_page_part(HostOpening& o)
{
    if (ok(o)) KeepPerPageWorkingLists(o.ctx);
    after_per_page(o);
}
void release_per_page_part(HostOpening&) { ClosePerPageWorkingLists(); }
// The page size dialog of Per Page Setting edits a new entry, started from the default row as Add starts one.
BOOL before_per_page_user_paper(HostOpening& o)
{
    before_per_page(o);
    paperdlg::BeginPerPageEdit();
    return TRUE;
}

// ---- Overlay page ------------------------------------------------------------------------------------

// Watermark Setting works on the document's watermark pointing at its entry as the page shows it.
BOOL before_watermark(HostOpening& o)
{
    SyncDModeWatermark(o.ctx, doc(o));
    return TRUE;
}
void after_watermark(HostOpening& o) { check_and_mark(o, 1255); }
void after_date_time_page(HostOpening& o) { check_and_mark(o, 0); }

template <BYTE kTarget>
BOOL before_date_time_format(HostOpening& o)
{
    SheetWorkArea* w = GetSheetWorkArea(o.ctx);
    if (!w) return FALSE;
    w->DateTimeEditTarget = kTarget;
    return TRUE;
}

// The Date / Time / Page Edit dialog gives the model's start-number range.
BOOL before_page_num_start(HostOpening& o)
{
    const UiDeviceModel* m = pUiDeviceModel;
    SetPageNumStartRange(o.ctx, m ? m->nPageNumStartNumMin : 0, m ? m->nPageNumStartNumMax : 0);
    return TRUE;
}

// ---- Quality page ------------------------------------------------------------------------------------

// Color Management Detail opens from the screens dialog, whose start has filled the sheet's cache of the
// printer's colour resources: its lists are that cache.
BOOL before_color_conf_detail(HostOpening& o)
{
    OpenColorResourceCache(nullptr, o.ctx);
    return TRUE;
}

// ---- My Tab ------------------------------------------------------------------------------------------

// Edit My Tab arranges the groups and the layout that the My Tab page builds as it starts; its OK stores
// the layout itself.
BOOL before_mytab_arrange(HostOpening& o)
{
    SheetWorkArea* w = GetSheetWorkArea(o.ctx);
    if (!w || w->pMyTabContext) return FALSE;
    auto* mt = static_cast<MyTabContext*>(GlobalAlloc(GPTR, sizeof(MyTabContext)));
    if (!mt) return FALSE;
    w->pMyTabContext = mt;
    if (!BuildMyTabGroups(o.ctx, mt) || !mt->pLayout) return FALSE;
    LoadMyTabLayout(o.ctx);
    return TRUE;
}
void release_mytab_arrange(HostOpening& o) { FreeMyTabContext(o.ctx); }

// ---- the printer sheet -------------------------------------------------------------------------------

// The Configure page shows the printer's own community when it starts.
BOOL before_acquisition(HostOpening& o)
{
    LoadSheetSnmpCommunity(o.ctx);
    return TRUE;
}

BOOL before_shared_folder_switch(HostOpening& o)
{
    BeginSharedFolderSwitch(o.ctx);
    return TRUE;
}
void after_shared_folder_switch(HostOpening& o) { EndSharedFolderSwitch(o.ctx, o.nResult); }
// Folder Setting... (3288) is there while shared forms are on; after OK the page's rules run again.
BOOL before_shared_folder_button(HostOpening& o)
{
    const DevOption* d = GetSheetDevOption(o.ctx);
    return d && d->nOverlayShared != 0;
}
void after_shared_folder_button(HostOpening& o)
{
    if (ok(o)) check_page(o, 0);
}

const char kDefaultPaper[] = "DefaultPaperSettingDlgProc";

// Each dialog of the pages, with the page that opens it and what that page's handler does around it, in
// template order (a procedure that serves several templates, by its name). A dialog another dialog opens
// runs inside what that dialog prepares and keeps, on the page under it, with the page's steps after the
// outer dialog's OK.
const HostOpenerRow kOpeners[] = {
    {0, "", kBasics, before_authentication, tell_sheet},   // the middle-server login (2170)
    {DLG_WATERMARK_SETTING, "", kOverlay, before_watermark, after_watermark},
    {116, "", kLayout, nullptr, after_style},
    {117, "", kLayout, nullptr, mark_change},
    {0, "", kOverlay, nullptr, nullptr, nullptr, "OverlayInfoDlgProc"},
    {0, "", kQuality, nullptr, mark_change, nullptr, "ColorSettingDlgProc"},
    {0, "", kOverlay, nullptr, nullptr, nullptr, "ManageFormFileDlgProc"},
    {DLG_PAPER_SETTING, "", kBasics, before_paper_setting, after_paper_setting},
    {DLG_USER_SETTING, "", kBasics, nullptr, after_user_setting},
    {134, "", kLayout, nullptr, mark_change},
    {DLG_IMAGE_SHIFT_MFP, "", kLayout, before_image_shift<1>, mark_change},
    {DLG_NUMBERING_DETAIL, "", kOverlay, nullptr, mark_change},
    // The Basics page's output size (1, also without an ARG) and original size (0); the paper profile
    // list's user size (2).
    {DLG_USER_PAPER, "", kBasics, before_out_user_paper, after_out_user_paper},
    {DLG_USER_PAPER, "1", kBasics, before_out_user_paper, after_out_user_paper},
    {DLG_USER_PAPER, "0", kBasics, before_in_user_paper, after_in_user_paper},
    {DLG_USER_PAPER, "2", kBasics, before_profile_user_paper, after_profile_user_paper},
    {DLG_CONSUMABLES, "", kConfigure},
    {154, "", kConfigure, before_acquisition},
    {163, "", kLayout, nullptr, mark_change},
    {DLG_AUTO_TRAY_PAPER, "", kBasics, nullptr, mark_change},
    {0, "", kBasics, nullptr, after_preset<DLG_SAVE_EASYSET>, nullptr, "SaveEasySetDlgProc"},
    {DLG_EDIT_EASYSET, "", kBasics, nullptr, after_preset<DLG_EDIT_EASYSET>},
    {DLG_EASYSET_OPTION, "", kBasics},
    {0, "", kOverlay, nullptr, after_date_time_page, nullptr, "DateTimePageEditDlgProc"},
    {0, "", kOverlay, nullptr, after_date_time_page, nullptr, "NumberingEditDlgProc"},
    {DLG_COLOR_ADJUST, "", kQuality, nullptr, mark_change},
    {DLG_CP_SIMPLE, "", kOverlay, nullptr, mark_change},
    {DLG_SECURE_PRINT_PROMPT, "", kJob},
    {DLG_CUSTOM_PAPER, "", kSettings},
    // The shared-forms switch (3287, also without an ARG) and Folder Setting... (3288).
    {DLG_OVERLAY_SHARED_FOLDER, "", kSettings, before_shared_folder_switch, after_shared_folder_switch},
    {DLG_OVERLAY_SHARED_FOLDER, "3287", kSettings, before_shared_folder_switch, after_shared_folder_switch},
    {DLG_OVERLAY_SHARED_FOLDER, "3288", kSettings, before_shared_folder_button, after_shared_folder_button},
    {DLG_OFFSET_SETTING, "", kBasics, nullptr, mark_change},
    {225, "", kOverlay, nullptr, mark_change},
    {DLG_PB_USER_PAPER, "", kFinishing, nullptr, mark_change},
    {DLG_OUTLINE, "", kQuality, nullptr, mark_change},
    {DLG_COLOR_ADJUST_SCREEN, "", kQuality, nullptr, mark_change},
    {DLG_COLOR_CONF_DETAIL, "", kQuality, before_color_conf_detail, mark_change},
    {DLG_RING_BINDING, "", kFinishing, nullptr, mark_change},
    {234, "", kLayout, nullptr, mark_change},
    {DLG_COLOR_ADJUST_TONE, "", kQuality, nullptr, mark_change},
    {DLG_MYTAB_SETTING, "", kSettings},
    // The date stamp's format (Date / Time / Page Edit; 2, also without an ARG) and the copy-protect
    // stamp's (the copy protect editors; 1).
    {DLG_DATE_TIME_FORMAT, "", kOverlay, before_date_time_format<DATE_TIME_TARGET_DATE_STAMP>,
     after_date_time_page},
    {DLG_DATE_TIME_FORMAT, "2", kOverlay, before_date_time_format<DATE_TIME_TARGET_DATE_STAMP>,
     after_date_time_page},
    {DLG_DATE_TIME_FORMAT, "1", kOverlay, before_date_time_format<1>, mark_change},
    {DLG_CP_EDIT, "", kOverlay, nullptr, mark_change},
    {IDD_USER_AUTHENTIC, "", kBasics, before_authentication, tell_sheet},
    {IDD_AUTH_SERVER, "", kBasics, before_authentication, tell_sheet},
    {DLG_PER_PAGE_SETTING, "", kCover, before_per_page, after_per_page},
    {DLG_PERFECT_BINDING, "", kFinishing, nullptr, mark_change},
    {DLG_TAB_IMAGE_SHIFT, "", kLayout, nullptr, mark_change},
    {DLG_PAGE_NUM_START, "", kOverlay, before_page_num_start, after_date_time_page},
    {DLG_ENTRY_NAME_SELECT, "", kBasics, before_entry_names, nullptr, nullptr, "EntryNameSelectDlgProc"},
    {DLG_PAPER_PROFILE_SELECT, "", kBasics, before_paper_profiles, nullptr, nullptr, "PaperProfileSelectDlgProc"},
    {DLG_PAPER_PROFILE_SELECT, "", kSettings, nullptr, nullptr, nullptr, "CustomPaperProfileDlgProc"},
    {DLG_DEV_OVERLAY_INFO, "", kOverlay},
    {DLG_DEV_OVL_FILE_LIST, "", kOverlay},
    // Default Paper Type (3150) of the Basics page (also without an ARG), My Tab and the other pages.
    {0, "", kBasics, before_paper_basics, after_paper_basics, nullptr, kDefaultPaper},
    {0, "basics", kBasics, before_paper_basics, after_paper_basics, nullptr, kDefaultPaper},
    {0, "mytab", kMyTab, before_paper_mytab, after_paper_mytab, nullptr, kDefaultPaper},
    {0, "layout", kLayout, before_paper_other, after_paper_other, nullptr, kDefaultPaper},
    {0, "finishing", kFinishing, before_paper_other, after_paper_other, nullptr, kDefaultPaper},
    {0, "cover", kCover, before_paper_other, after_paper_other, nullptr, kDefaultPaper},
    {0, "watermark", kOverlay, before_paper_other, after_paper_other, nullptr, kDefaultPaper},
    {0, "quality", kQuality, before_paper_other, after_paper_other, nullptr, kDefaultPaper},
    {DLG_CHK_BLANK_RATIO, "", kJob},
    {DLG_CP_DRV_EDIT, "", kOverlay, nullptr, mark_change},
    {DLG_PPS_USER_PAPER, "", kCover, before_per_page_user_paper, after_per_page},
    {DLG_USER_SETTING_HDD, "", kBasics, nullptr, after_user_setting},
    {DLG_DOC_FILE_NAME, "", kJob},
    {DLG_IMAGE_SHIFT_POD, "", kLayout, before_image_shift<2>, mark_change},
    {3467, "", kSettings},
    {3490, "", kSettings},
    {DLG_CENTER_STAPLE, "", kFinishing, nullptr, mark_change},
    {DLG_SLIT_SETTING, "", kFinishing, nullptr, mark_change},
    {DLG_CREASE_SETTING, "", kFinishing, nullptr, mark_change},
    {DLG_IMAGE_SHIFT_POD2, "", kLayout, before_image_shift<3>, mark_change},
    {DLG_PPS_LIST_NAME, "", kCover, before_per_page_part, after_per_page_part, release_per_page_part},
    {DLG_PPS_PUNCH, "", kCover, before_per_page_part, after_per_page_part, release_per_page_part},
    {DLG_PPS_STAPLE, "", kCover, before_per_page_part, after_per_page_part, release_per_page_part},
    {0, "", kCover, before_per_page_part, after_per_page_part, release_per_page_part, "TabPaperSettingDlgProc"},
    {DLG_PPS_CAPTION_DETAIL, "", kCover, before_per_page_part, after_per_page_part, release_per_page_part},
    {DLG_SHARE_NUMBER, "", kOverlay, nullptr, mark_change},
    {DLG_CP_GUARD_EDIT, "", kOverlay, nullptr, mark_change},
    {DLG_CG_COLOR, "", kOverlay, nullptr, mark_change},
    {DLG_CP_COLOR, "", kOverlay, nullptr, mark_change},
    {DLG_SS_COLOR, "", kOverlay, nullptr, mark_change},
    {DLG_ATTESTATION, "", kInitialize, nullptr, mark_change},
    {DLG_EMAIL_SETTING, "", kInitialize, nullptr, mark_change},
    {DLG_DEPARTMENT, "", kInitialize, nullptr, mark_change},
    {VERSION_DLG_ID, "", kOther},
    {DLG_MYTAB_ARRANGE, "", kMyTab, before_mytab_arrange, nullptr, release_mytab_arrange},
    {DLG_FONT_SETTING, "", kQuality, nullptr, mark_change},
};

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

INT_PTR CALLBACK blank_proc(HWND hWnd, UINT uMsg, WPARAM, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG)
        SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
    return FALSE;
}

// A hidden window of the given style without controls, whose window data is the context.
HWND make_blank(HWND hParent, DWORD dwStyle, PageContext ctx)
{
    alignas(4) const WORD blank[12] = {LOWORD(dwStyle), HIWORD(dwStyle), 0, 0, 0, 0, 0, 10, 10, 0, 0, 0};
    return CreateDialogIndirectParamW(g_Framework.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(blank), hParent,
                                      blank_proc, reinterpret_cast<LPARAM>(ctx));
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

const HostOpenerRow* FindHostOpener(const DialogProcRow& row, LPCWSTR pszArg)
{
    for (const HostOpenerRow& r : kOpeners) {
        const bool dialog = r.pszProc ? row.pszName && std::strcmp(r.pszProc, row.pszName) == 0 &&
                                            (!r.nTemplateId || r.nTemplateId == row.nTemplateId)
                                      : r.nTemplateId == row.nTemplateId && r.nTemplateId;
        if (!dialog && !(r.nTemplateId == 0 && !r.pszProc && row.nTemplateId == 0))
            continue;
        // The argument names the opener in ASCII; anything else names none.
        size_t k = 0;
        const LPCWSTR a = pszArg ? pszArg : u"";
        while (r.pszArg[k] && a[k] == char16_t(static_cast<unsigned char>(r.pszArg[k])))
            ++k;
        if (!r.pszArg[k] && !a[k])
            return &r;
    }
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
    const PageContext ctx = &page;
    const HostOpenerRow* opener = FindHostOpener(*row, pszArg);
    if (!opener && pszArg && *pszArg) {
        // No page opens the dialog that way: the argument would be silently dropped.
        HeapFree(GetProcessHeap(), 0, s);
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const HostPage& from = opener ? opener->page : kJob;
    page.pszTemplate = MAKEINTRESOURCEW(from.nTemplateId);
    // The opening page, played by a window that holds none of its controls, inside a hidden frame.
    auto o = std::make_unique<HostOpening>();
    o->ctx = ctx;
    const HWND frame = from.nPageId ? make_blank(nullptr, WS_POPUP, nullptr) : nullptr;
    if (frame)
        o->hPage = bPrinterSheet ? make_blank(frame, WS_CHILD, ctx)
                                 : CreateStandInDocPage(frame, ctx, from.nPageId, from.nTemplateId);
    if (from.nPageId == SETTINGS_PAGE_ID) {
        // The page reads the printer's own custom papers as it starts: Custom Paper Setting lists them and
        // writes them back at its OK, so without them an unchanged OK would erase them.
        if (UiModelOrEmpty().bSetCustomPaper_Device)
            LoadDevCustomPaperList(hPrinter, &g_DevCustomPaperList);
        LoadSettingsPageStores(ctx);
    }
    INT_PTR r = -1;
    if (opener && opener->pfnBefore && !opener->pfnBefore(*o)) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        HostRun run{row->pfnProc, pfnInit, pv};
        g_pHostRun = &run;
        SetSheetPreviewFrozen(ctx, TRUE);
        r = row->pfnOpenGenerated
                ? row->pfnOpenGenerated(ctx, o->hPage, host_thunk)
                : MyDialogBox(g_Framework.hDlgRes, o->hPage, row->nTemplateId, host_thunk, reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        g_pHostRun = nullptr;
        o->nResult = r;
        if (opener && opener->pfnAfter)
            opener->pfnAfter(*o);
    }
    // What the opener made goes as it would after the dialog, also when it failed to make all of it.
    if (opener && opener->pfnRelease)
        opener->pfnRelease(*o);
    // OK is the dialog's OK and then the page's: what leaving the page sets, and what the sheet's apply stores.
    if (r == IDOK) {
        if (from.pfnLeave)
            from.pfnLeave(ctx);
        if (o->hPage && !bPrinterSheet) {
            NMHDR apply{};
            apply.hwndFrom = frame;
            apply.code = UINT(PSN_APPLY);
            SendMessageW(o->hPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
        }
        if (from.nPageId == SETTINGS_PAGE_ID)
            StoreSettingsPageStores(ctx);
    }
    // The host's sheet ends with its dialog.
    if (o->hPage)
        DestroyWindow(o->hPage);
    if (frame)
        DestroyWindow(frame);
    ReleaseSheetListsOf(ctx);
    FreeSheetFontNameList(ctx);
    if (r == IDOK) {
        // The sheet's OK brings the public part in line with the private block, as VARNEL_C's does.
        auto* work = reinterpret_cast<DriverDMode*>(s->abWorkState);
        auto* dev = reinterpret_cast<DevDMode*>(s->abWorkState + DRIVER_DMODE_SIZE + 8);
        work->oem.hPrinter = hPrinter;
        Prc_UpdateCmnDModeArea(&work->dm, &work->oem, dev, 0, s->szPrinterName);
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
