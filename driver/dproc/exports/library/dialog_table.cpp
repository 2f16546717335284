/*
 * Holds one constant table that ties dialog template ids to procedure names and dialog procedures,
 * and answers lookups in it by id or by name. Some rows also carry a function that opens the
 * dialog on a sheet, and some of those one more that gives the template id to use. Both lookups
 * get the table through DialogProcRows, which hides the placeholder at its head, and scan it from
 * the front, so the first match wins. Neither an id nor a name is unique, which makes the order of
 * rows sharing one part of the behaviour. The lookups change nothing and hand out pointers into
 * the table itself.
 */
#include "dproc/frame/dialogchain/dialog_table.h"

#include <cstring>

#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/dialogs/colour/color_setting_dlg.h"
#include "dproc/dialogs/colour/tone_curve_dlg.h"
#include "dproc/dialogs/colour/color_screen_dlg.h"
#include "dproc/dialogs/device/consumables_dlg.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_edit_dlg.h"
#include "dproc/dialogs/layout/crop_mark_dlg.h"
#include "dproc/dialogs/paper/custom_paper_dlg.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/dialogs/overlay/file_list.h"
#include "dproc/dialogs/overlay/overlay_info.h"
#include "dproc/dialogs/finishing/center_staple_dlg.h"
#include "dproc/dialogs/finishing/crease_setting_dlg.h"
#include "dproc/dialogs/finishing/offset_setting_dlg.h"
#include "dproc/dialogs/finishing/perfect_binding_dlg.h"
#include "dproc/dialogs/finishing/ring_binding_dlg.h"
#include "dproc/dialogs/finishing/slit_setting_dlg.h"
#include "dproc/dialogs/layout/image_shift_dlg.h"
#include "dproc/dialogs/layout/binding_margin_dlg.h"
#include "dproc/dialogs/layout/booklet_setting_dlg.h"
#include "dproc/dialogs/layout/print_position_dlg.h"
#include "dproc/dialogs/layout/print_type_detail_dlg.h"
#include "dproc/dialogs/layout/style_setting_dlg.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/overlay/form_manage_dlg.h"
#include "dproc/dialogs/presets/edit_easyset_dlg.h"
#include "dproc/dialogs/overlay/overlay_info_dlg.h"
#include "dproc/dialogs/overlay/shared_folder_dlg.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/dialogs/presets/save_easyset_dlg.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "dproc/dialogs/security/middle_server_dlg.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/pages/mytab/mytab_setting_dlg.h"
#include "dproc/pages/initialize/init_page.h"
#include "dproc/pages/version/version_dlg.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/dialogs/quality/outline_dlg.h"
#include "dproc/dialogs/printing/print_popups.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/date_time_page_edit_dlg.h"
#include "dproc/dialogs/stamps/numbering_detail_dlg.h"
#include "dproc/dialogs/stamps/numbering_dlg.h"
#include "dproc/dialogs/stamps/page_num_start_dlg.h"
#include "dproc/dialogs/layout/tab_image_shift_dlg.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/pages/mytab/mytab_arrange_dlg.h"
#include "dproc/dialogs/overlay/watermark_setting_dlg.h"
#include "dproc/dialogs/overlay/font_setting_dlg.h"

namespace {

// Kept in template order; each dialog adds its own row beside its neighbours.
const DialogProcRow kRows[] = {
    {0, nullptr, nullptr},  // keeps the array non-empty; never matched
    {0, "MiddleServerAuthDlgProc", MiddleServerAuthDlgProc, OpenMiddleServerAuthDlgOnSheet},
    {DLG_WATERMARK_SETTING, "WatermarkSettingDlgProc", WatermarkSettingDlgProc},
    {116, "StyleSettingDlgProc", StyleSettingDlgProc},
    {117, "BindingMarginDlgProc", BindingMarginDlgProc},
    // The three forms of Overlay Information; the opener picks the model's.
    {DLG_OVERLAY_INFO_HOST, "OverlayInfoDlgProc", OverlayInfoDlgProc, OpenOverlayInfoOnSheet, OverlayInfoTemplateId},
    {122, "ColorSettingDlgProc", ColorSettingDlgProc<122>},
    {123, "ColorSettingDlgProc", ColorSettingDlgProc<123>},
    {124, "ColorSettingDlgProc", ColorSettingDlgProc<124>},
    {125, "ColorSettingDlgProc", ColorSettingDlgProc<125>},
    {DLG_MANAGE_FORM, "ManageFormFileDlgProc", ManageFormFileDlgProc},
    {128, "ColorSettingDlgProc", ColorSettingDlgProc<128>},
    {DLG_PAPER_SETTING, "PaperSettingDlgProc", mediadlg::PaperSettingDlgProc},
    {DLG_USER_SETTING, "UserSettingDlgProc", UserSettingDlgProc},
    {134, "BookletSettingDlgProc", BookletSettingDlgProc},
    {DLG_IMAGE_SHIFT_MFP, "ImageShiftDlgProc", ImageShiftDlgProc},
    {DLG_NUMBERING_DETAIL, "NumberingDetailDlgProc", NumberingDetailDlgProc},
    {DLG_USER_PAPER, "UserPaperDlgProc", UserPaperDlgProc},
    {DLG_CONSUMABLES, "ConsumablesDlgProc", consum::ConsumablesDlgProc, consum::OpenConsumablesOnSheet},
    {154, "AcquisitionSettingDlgProc", AcquisitionSettingDlgProc},
    {163, "PrintPositionDlgProc", PrintPositionDlgProc},
    {DLG_AUTO_TRAY_PAPER, "AutoTrayPaperDlgProc", mediadlg::AutoTrayPaperDlgProc},
    {DLG_SAVE_EASYSET, "SaveEasySetDlgProc", SaveEasySetDlgProc},
    {DLG_EDIT_EASYSET, "EditEasySetDlgProc", EditEasySetDlgProc},
    {DLG_EASYSET_OPTION, "EasySetOptionDlgProc", EasySetOptionDlgProc},
    // The four variants of the Date / Time / Page Edit dialog and both forms of the Numbering dialog:
    // the host opens the one the model uses.
    {DLG_DATE_TIME_PAGE_2, "DateTimePageEditDlgProc", DateTimePageEditDlgProc, OpenDateTimePageEditOnSheet, DateTimePageEditTemplateId},
    {DLG_NUMBERING_SHORT, "NumberingEditDlgProc", NumberingEditDlgProc, OpenNumberingOnSheet, NumberingTemplateId},
    {DLG_MANAGE_FORM_2, "ManageFormFileDlgProc", ManageFormFileDlgProc},
    {DLG_OVERLAY_INFO_DEV, "OverlayInfoDlgProc", OverlayInfoDlgProc, OpenOverlayInfoOnSheet, OverlayInfoTemplateId},
    {DLG_COLOR_ADJUST, "ColorAdjustDlgProc", ColorAdjustDlgProc},
    {DLG_CP_SIMPLE, "CopyProtectSimpleDlgProc", CopyProtectSimpleDlgProc},
    {DLG_SECURE_PRINT_PROMPT, "UserSettingSecurityDlgProc", UserSettingSecurityDlgProc, OpenSecurePrintPromptOnSheet},
    // Both forms of the Custom Paper Setting dialog; the model chooses which one its page opens.
    {DLG_CUSTOM_PAPER, "CustomPaperDlgProc", CustomPaperDlgProc},
    {DLG_CUSTOM_PAPER, "CustomPaperT2DlgProc", CustomPaperT2DlgProc},
    {DLG_OVERLAY_INFO_HOST2, "OverlayInfoDlgProc", OverlayInfoDlgProc, OpenOverlayInfoOnSheet, OverlayInfoTemplateId},
    {DLG_OVERLAY_SHARED_FOLDER, "OverlaySharedFolderDlgProc", OverlaySharedFolderDlgProc},
    {DLG_DATE_TIME_PAGE_3, "DateTimePageEditDlgProc", DateTimePageEditDlgProc, OpenDateTimePageEditOnSheet, DateTimePageEditTemplateId},
    {DLG_NUMBERING_LONG, "NumberingEditDlgProc", NumberingEditDlgProc, OpenNumberingOnSheet, NumberingTemplateId},
    {DLG_SAVE_EASYSET_2, "SaveEasySetDlgProc", SaveEasySetDlgProc},
    {DLG_OFFSET_SETTING, "OffsetSettingDlgProc", OffsetSettingDlgProc},
    {225, "CropMarkDlgProc", CropMarkDlgProc},
    {DLG_PB_USER_PAPER, "PBUserPaperDlgProc", PBUserPaperDlgProc},
    {DLG_OUTLINE, "OutLineDlgProc", OutLineDlgProc},
    {DLG_COLOR_ADJUST_SCREEN, "ColorAdjustScreenDlgProc", ColorAdjustScreenDlgProc},
    {DLG_COLOR_CONF_DETAIL, "ColorConfDetailDlgProc", ColorConfDetailDlgProc},
    {DLG_RING_BINDING, "RingBindingDlgProc", RingBindingDlgProc},
    {DLG_DATE_TIME_PAGE_4, "DateTimePageEditDlgProc", DateTimePageEditDlgProc, OpenDateTimePageEditOnSheet, DateTimePageEditTemplateId},
    {234, "PrintTypeDetailDlgProc", PrintTypeDetailDlgProc},
    {DLG_COLOR_ADJUST_TONE, "ColorAdjustToneCurveDlgProc", ColorAdjustToneCurveDlgProc},
    {DLG_MYTAB_SETTING, "MyTabSettingDlgProc", MyTabSettingDlgProc},
    {DLG_DATE_TIME_PAGE_1, "DateTimePageEditDlgProc", DateTimePageEditDlgProc, OpenDateTimePageEditOnSheet, DateTimePageEditTemplateId},
    {DLG_DATE_TIME_FORMAT, "DateTimeFormatDlgProc", DateTimeFormatDlgProc},
    {DLG_CP_EDIT, "CopyProtectEditDlgProc", CopyProtectEditDlgProc},
    {IDD_USER_AUTHENTIC, "UserAuthenticDlgProc", UserAuthenticDlgProc},
    {IDD_AUTH_SERVER, "AuthServerDlgProc", AuthServerDlgProc},
    {DLG_PER_PAGE_SETTING, "PerPageSettingDlgProc", PerPageSettingDlgProc},
    {DLG_PERFECT_BINDING, "PerfectBindingDlgProc", PerfectBindingDlgProc},
    {DLG_TAB_IMAGE_SHIFT, "TabImageShiftDlgProc", TabImageShiftDlgProc},
    {2505, "ColorSettingDlgProc", ColorSettingDlgProc<2505>},
    {2506, "ColorSettingDlgProc", ColorSettingDlgProc<2506>},
    {2507, "ColorSettingDlgProc", ColorSettingDlgProc<2507>},
    {2508, "ColorSettingDlgProc", ColorSettingDlgProc<2508>},
    {2529, "ColorSettingDlgProc", ColorSettingDlgProc<2529>},
    {2530, "ColorSettingDlgProc", ColorSettingDlgProc<2530>},
    {DLG_PAGE_NUM_START, "PageNumStartNumDlgProc", PageNumStartNumDlgProc},
    {2589, "ColorSettingDlgProc", ColorSettingDlgProc<2589>},
    {2590, "ColorSettingDlgProc", ColorSettingDlgProc<2590>},
    {DLG_ENTRY_NAME_SELECT, "EntryNameSelectDlgProc", paperdlg::EntryNameSelectDlgProc},
    {DLG_PAPER_PROFILE_SELECT, "PaperProfileSelectDlgProc", profilelist::PaperProfileSelectDlgProc},
    {DLG_PAPER_PROFILE_SELECT, "CustomPaperProfileDlgProc", CustomPaperProfileDlgProc},
    {DLG_DEV_OVERLAY_INFO, "DevOverlayInfoDlgProc", devovl::DevOverlayInfoDlgProc},
    {DLG_DEV_OVL_FILE_LIST, "DevOverlayFileDlgProc", devovl::DevOverlayFileDlgProc},
    // Both frames of Default Paper Setting; the opener picks the model's.
    {DLG_DEFAULT_PAPER_FRAME_1, "DefaultPaperSettingDlgProc", DefaultPaperSettingDlgProc, OpenDefaultPaperOnSheet, DefaultPaperTemplateId},
    {DLG_CHK_BLANK_RATIO, "ChkBlankRatioDlgProc", ChkBlankRatioDlgProc, OpenChkBlankRatioOnSheet},
    {DLG_CP_DRV_EDIT, "CopyProtectDrvEditDlgProc", CopyProtectDrvEditDlgProc},
    {DLG_DEFAULT_PAPER_FRAME_2, "DefaultPaperSettingDlgProc", DefaultPaperSettingDlgProc, OpenDefaultPaperOnSheet, DefaultPaperTemplateId},
    {DLG_PPS_USER_PAPER, "PerPageUserPaperDlgProc", PerPageUserPaperDlgProc},
    {DLG_USER_SETTING_HDD, "UserSettingSaveHddDlgProc", UserSettingSaveHddDlgProc},
    {DLG_DOC_FILE_NAME, "DocFileNameDlgProc", DocFileNameDlgProc, OpenDocFileNameOnSheet},
    {DLG_IMAGE_SHIFT_POD, "ImageShiftPodDlgProc", ImageShiftPodDlgProc},
    {3467, "UserAuthenticSettingDlgProc", UserAuthenticSettingDlgProc},
    {3490, "SecurePrintSettingDlgProc", SecurePrintSettingDlgProc},
    {DLG_CENTER_STAPLE, "CenterStapleDlgProc", CenterStapleDlgProc},
    {DLG_SLIT_SETTING, "SlitSettingDlgProc", SlitSettingDlgProc},
    {DLG_CREASE_SETTING, "CreaseSettingDlgProc", CreaseSettingDlgProc},
    {DLG_IMAGE_SHIFT_POD2, "ImageShiftPod2DlgProc", ImageShiftPod2DlgProc},
    {DLG_PPS_LIST_NAME, "PerPageListNameDlgProc", PerPageListNameDlgProc},
    {DLG_PPS_PUNCH, "PerPagePunchDlgProc", PerPagePunchDlgProc},
    {DLG_PPS_STAPLE, "PerPageStapleDlgProc", PerPageStapleDlgProc},
    {DLG_PPS_TAB_PAPER_1, "TabPaperSettingDlgProc", TabPaperSettingDlgProc},
    {DLG_PPS_TAB_PAPER_2, "TabPaperSettingDlgProc", TabPaperSettingDlgProc},
    {DLG_PPS_CAPTION_DETAIL, "TabTextDetailDlgProc", TabTextDetailDlgProc},
    // The copy guard editor and the smaller dialogs of the copy protect editors.
    {DLG_SHARE_NUMBER, "ShareNumberDlgProc", ShareNumberDlgProc},
    {DLG_CP_GUARD_EDIT, "CopyGuardEditDlgProc", CopyGuardEditDlgProc},
    {DLG_CG_COLOR, "CopyGuardColorDlgProc", CopyGuardColorDlgProc},
    {DLG_CP_COLOR, "UnauthCopyColorDlgProc", UnauthCopyColorDlgProc},
    {DLG_SS_COLOR, "PatternStringColorDlgProc", PatternStringColorDlgProc},
    {DLG_ATTESTATION, "AttestationSettingDlgProc", AttestationSettingDlgProc},
    {DLG_EMAIL_SETTING, "EmailSettingDlgProc", EmailSettingDlgProc},
    {DLG_DEPARTMENT, "DepartmentSettingDlgProc", DepartmentSettingDlgProc},
    {VERSION_DLG_ID, "VersionDlgProc", VersionDlgProc},
    {DLG_MYTAB_ARRANGE, "MyTabArrangeDlgProc", MyTabArrangeDlgProc},
    {DLG_FONT_SETTING, "FontSettingDlgProc", FontSettingDlgProc},
};

}  // namespace

// Gives the rows as a start pointer and a count, both already adjusted for the placeholder at the
// head of kRows. The count comes from the array's own size, so a new row is picked up without a
// number to update: an array of 4 elements reports 3. pnCount is written without a check and must
// point to a valid size_t. Valid indexes run from 0 to the count minus 1, and no end marker
// follows the last row, so a caller has to stop by the count.
const DialogProcRow* DialogProcRows(size_t* pnCount) {
    *pnCount = sizeof kRows / sizeof kRows[0] - 1;
    // This offset and the minus 1 in the count belong together. With the offset alone a loop would
    // read one element past the array; with the minus 1 alone it would lose the last row and meet
    // the placeholder, whose null name strcmp in FindDialogProcByName cannot take. The placeholder
    // therefore has to stay the first element, since a real row put before it would be the one
    // skipped.
    return kRows + 1;
}

// Finds a row by its template id, or gives null when no row has it. The id does not always settle
// the procedure: DLG_CUSTOM_PAPER stands in two neighbouring rows and this returns the
// CustomPaperDlgProc one, so CustomPaperT2DlgProc has to be looked up by name.
// DLG_PAPER_PROFILE_SELECT likewise gives PaperProfileSelectDlgProc and not
// CustomPaperProfileDlgProc. Swapping such rows changes what callers get. The result points into
// the constant table, so it must not be freed and stays valid while the module is loaded.
const DialogProcRow* FindDialogProcByTemplate(int nTemplateId) {
    // The starting 0 is only a placeholder value, as DialogProcRows overwrites it before the loop
    // reads it.
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    // A plain scan that does not rely on the rows being sorted, so a row out of template order is
    // still found. For 117 it passes the rows with 0, DLG_WATERMARK_SETTING and 116 and stops at
    // the fourth, i = 3. An id of 0 is not a miss: it matches the MiddleServerAuthDlgProc row,
    // which carries 0 as its template id, so a caller cannot use 0 to mean "no dialog" here.
    for (size_t i = 0; i < n; ++i)
        if (rows[i].nTemplateId == nTemplateId) return &rows[i];
    // Reached when the id is in no row; callers have to test for null before they read the row.
    return nullptr;
}

// Finds a row by its procedure's name, and is the way to a row that shares its template id with an
// earlier one. A name can also stand in several rows, and then only the first is reachable here:
// "ColorSettingDlgProc" gives the row of template 122 with the procedure instantiated for 122,
// while the one for 2505 has to be found by its id. For "SaveEasySetDlgProc" the DLG_SAVE_EASYSET
// row comes before the DLG_SAVE_EASYSET_2 one. The returned row belongs to the table, as with the
// lookup by id.
const DialogProcRow* FindDialogProcByName(const char* pszName) {
    // strcmp must not be given a null pointer, so a null name ends here with the same result as an
    // unknown one.
    if (!pszName) return nullptr;
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    // The comparison is exact and case-sensitive over the whole name: "OutLineDlgProc" is found,
    // "OutlineDlgProc" is not. Each row seen here needs a non-null name, because the row's side is
    // not checked; a new row without one would break every search that gets as far as it.
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(rows[i].pszName, pszName) == 0) return &rows[i];
    // An empty string also ends up here, since no row has an empty name.
    return nullptr;
}
