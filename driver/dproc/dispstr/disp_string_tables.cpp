// The registry of display-string tables loaded at attach, the common-items table, and the texts
// that a load hands on to tables outside the display-string records.
#include <cstring>

#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dispstr/disp_string_tables.h"

#include "plat/win.h"

// One element longer than P0_COUNT, so that a zeroed record follows that many entries. It has to
// be zero in both fields: the loader stops at an empty key, the appliers at a first id of 0.
DispString g_DispProperty0[P0_COUNT + 1] = {PROPERTY0_RECORDS};

// Record 0 is the caption (its id only has to be a real one); the date-time captions, numbered by
// kind from record 5, are program texts that no control of the template names.
DispString g_DispInterimAuth[] = {
    {{1}, {}, "InterimAuthentic_Title"},
    {{999}, {}, "InterimPublicUser"},
    {{2177}, {}, "InterimVerify"},
    {{1}, {}, "InterimAuthentic_OK"},
    {{2}, {}, "InterimAuthentic_Cancel"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateY"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateM"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateD"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeH"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeM"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeZone"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCSlush"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCColon"},
    {},
};

// Every text starts empty and is filled by key when the section is loaded. A key that the
// description file lacks leaves its record empty, and the appliers pass over an empty text, so the
// control keeps the wording of the dialog template.
DispString g_DispAcquisitionSetting[] = {
    {{154}, {}, "Dlg_AcquisitionSetting"},
    {{1851}, {}, "AutoAcquisition"},
    {{1853}, {}, "DestCustomize"},
    {{1852}, {}, "DestPrinterPort"},
    {{1855}, {}, "DestPrinterName"},
    {{3475}, {}, "ReadCommunityName"},
    {{3281}, {}, "TRLSDrvUserPassword"},
    {},
};

// The order counts for record 0 alone: ReplaceDlgDispString gives that text to the dialog window
// itself, whatever its id. The others are found by control id, so new records go after the first
// and before the empty one.
DispString g_DispSecurePrintSetting[] = {
    {{3490}, {}, "Dlg_SecurePrintSetting"},
    {{2583}, {}, "FixSecurePrint"},
    {{2585}, {}, "PopupUserSettingDlg"},
    {{3491}, {}, "SecurePrintMode"},
    {{3492}, {}, "SecurePrintModeID"},
    {{3493}, {}, "SecurePrintModeIDPass"},
    {},
};

// Belongs to the section Dlg_AuthenticSetting, not to the similarly named
// Dlg_AuthenticationSetting, whose row in the load list has no table.
DispString g_DispAuthenticSetting[] = {
    {{3467}, {}, "Dlg_AuthenticSetting"},
    {{3468}, {}, "AuthenticSetting"},
    {{2189}, {}, "VerifyAuthentic"},
    {{2190}, {}, "PopupAuthenticDlg"},
    {{3469}, {}, "UserAuthenticSetting"},
    {{3471}, {}, "ChkFixUserName"},
    {{3472}, {}, "ChkFixPassword"},
    {},
};

// Nine records and the end make the bound of 10. A further record needs a higher bound: without it
// the array does not compile, or, if the empty record is given up for it, the walks run past the
// end. The records with -1 are filled by the load like the others, but the appliers write them to
// no control.
DispString devovl::g_DispDevOvlDevFile[10] = {
    {{3141}, {}, "Dlg_DevOvlDevFile"},
    {{3142}, {}, "DevOvlDevFileList"},
    {{-1}, {}, "DevOvlDevListNO"},
    {{-1}, {}, "DevOvlDevListName"},
    {{-1}, {}, "DevOvlDevListPaper"},
    {{-1}, {}, "DevOvlDevListOrientation"},
    {{-1}, {}, "DevOvlDevListColor"},
    {{-1}, {}, "DevOvlDevListResolution"},
    {{-1}, {}, "DevOvlDevListDate"},
    {},
};

// Zeroed at start. ResetDispStringTables puts the built-in wording in, and HandOnDispStrings then
// writes the loaded texts over it, so the reset has to come before the load and not after it.
HandOnTexts g_HandOn;

// Three records and the end; the bound of 4 has to grow with each record added.
DispString paperdlg::g_DispEntryNameSelect[4] = {
    {{3002}, {}, "Dlg_EntryNameSelect"},
    {{3146}, {}, "EntryName_RefreshOption"},
    {{3007}, {}, "SelectViewName"},
    {},
};

// Every display-string load of the attach sequence, in its order. A row without a table still
// hands its texts on; a page's or dialog's table takes its row's place with the work that builds it.
const DispStringLoad kDispStringLoads[] = {
    {"Property_0", g_DispProperty0, DSL_ALWAYS},
    {"Dlg_SaveEasySet", nullptr, DSL_ALWAYS},
    {"Dlg_SaveEasySet2", nullptr, DSL_ALWAYS},
    {"Dlg_EditEasySet", nullptr, DSL_ALWAYS},
    {"Dlg_EasySetOpt", nullptr, DSL_ALWAYS},
    {"Dlg_ImportEasySet", nullptr, DSL_ALWAYS},
    {"Dlg_ExportEasySet", nullptr, DSL_ALWAYS},
    {"Dlg_DefaultMediaType", nullptr, DSL_ALWAYS},
    {"Property_MT1", nullptr, DSL_ALWAYS},
    {"Dlg_MyTab_Setting", nullptr, DSL_ALWAYS},
    {"PgBar_MyTab_Waiting", nullptr, DSL_ALWAYS},
    {"MyTab_Right_Menu", nullptr, DSL_ALWAYS},
    {"Dlg_MyTab_Management", nullptr, DSL_ALWAYS},
    {"Dlg_OffsetSetting", nullptr, DSL_ALWAYS},
    {"Property_1", nullptr, DSL_ALWAYS},
    {"Dlg_UserPaper", nullptr, DSL_ALWAYS},
    {"Dlg_PB_UserPaper", nullptr, DSL_ALWAYS},
    {"Dlg_PPS_UserPaper", nullptr, DSL_ALWAYS},
    {"Dlg_MediaTypeAuto", nullptr, DSL_ALWAYS},
    {"Dlg_MediaType", nullptr, DSL_ALWAYS},
    {"Dlg_UserSetting", nullptr, DSL_ALWAYS},
    {"Dlg_DocFileName", nullptr, DSL_ALWAYS},
    {"Dlg_AuthenticationSetting", nullptr, DSL_ALWAYS},
    {"Dlg_AuthenticationSVSetting", nullptr, DSL_ALWAYS},
    {"Dlg_InterimAuthenticSetting", g_DispInterimAuth, DSL_ALWAYS},
    {"Property_2", nullptr, DSL_ALWAYS},
    {"Dlg_SetNupStyle", nullptr, DSL_ALWAYS},
    {"Property_2", nullptr, DSL_ALWAYS},
    {"Dlg_SetBookletStyle", nullptr, DSL_ALWAYS},
    {"Dlg_SetBindShift", nullptr, DSL_ALWAYS},
    {"Dlg_SetImgShiftMFP", nullptr, DSL_ALWAYS},
    {"ImgShiftPOD_Tab1", nullptr, DSL_ALWAYS},
    {"ImgShiftPOD_Tab2", nullptr, DSL_ALWAYS},
    {"Dlg_SetImgShiftPOD", nullptr, DSL_ALWAYS},
    {"Dlg_PrintPosition", nullptr, DSL_ALWAYS},
    {"Property_12", nullptr, DSL_ALWAYS},
    {"Dlg_RingBinding", nullptr, DSL_ALWAYS},
    {"Dlg_PerfectBinding", nullptr, DSL_ALWAYS},
    {"Dlg_TABImageShift", nullptr, DSL_ALWAYS},
    {"Dlg_PrintTypeDetail", nullptr, DSL_ALWAYS},
    {"Property_2", nullptr, DSL_ALWAYS},
    {"Dlg_SetCenterStaple", nullptr, DSL_ALWAYS},
    {"Dlg_CreaseSetting", nullptr, DSL_ALWAYS},
    {"Dlg_SlitSetting", nullptr, DSL_ALWAYS},
    {"Property_3", nullptr, DSL_ALWAYS},
    {"Dlg_PerPageSetting", nullptr, DSL_ALWAYS},
    {"Dlg_PerPageEditListName", nullptr, DSL_ALWAYS},
    {"Dlg_PerPagePunch", nullptr, DSL_ALWAYS},
    {"Dlg_PerPageStaple", nullptr, DSL_ALWAYS},
    {"Dlg_TabPaperSettings", nullptr, DSL_ALWAYS},
    {"Dlg_TabTextDetails", nullptr, DSL_ALWAYS},
    {"Property_4", nullptr, DSL_ALWAYS},
    {"Dlg_CropMark", nullptr, DSL_CROP_MARK},
    {"Dlg_HeaderFooter", nullptr, DSL_ALWAYS},
    {"Dlg_HeaderFooterEdit", nullptr, DSL_ALWAYS},
    {"Dlg_NumberingEdit", nullptr, DSL_ALWAYS},
    {"Dlg_CopyProtect", nullptr, DSL_ALWAYS},
    {"Dlg_CopyProtectDrvEdit", nullptr, DSL_CP_DRIVER},
    {"Dlg_CopyProtectEdit", nullptr, DSL_CP_NOT_DRIVER},
    {"Dlg_CopyProtect2Edit", nullptr, DSL_CP_NOT_DRIVER},
    {"Dlg_CreateOvlForm", nullptr, DSL_ALWAYS},
    {"Dlg_ImportOvlForm", nullptr, DSL_ALWAYS},
    {"Dlg_ManageOvlForm", nullptr, DSL_ALWAYS},
    {"Dlg_OverlayInfo", nullptr, DSL_ALWAYS},
    {"Dlg_DevOverlayInfo", nullptr, DSL_ALWAYS},
    {"Dlg_DevOvlDevFile", devovl::g_DispDevOvlDevFile, DSL_ALWAYS},
    {"Dlg_Watermark", nullptr, DSL_ALWAYS},
    {"Dlg_DateTimeFormat", nullptr, DSL_ALWAYS},
    {"Dlg_DateTimePageEdit", nullptr, DSL_ALWAYS},
    {"Dlg_NumberingEdit2", nullptr, DSL_ALWAYS},
    {"Dlg_PageNumStartNum", nullptr, DSL_ALWAYS},
    {"Dlg_CPE_CP_ColorSetting", nullptr, DSL_CP_NOT_DRIVER},
    {"Dlg_CPE_SS_ColorSetting", nullptr, DSL_CP_NOT_DRIVER},
    {"Dlg_CSE_CP_ColorSetting", nullptr, DSL_CP_TYPE2},
    {"Dlg_DistributionNumEdit", nullptr, DSL_ALWAYS},
    {"Property_6", nullptr, DSL_ALWAYS},
    {"Dlg_ColorAdjust", nullptr, DSL_COLOR_ADJUST},
    {"Dlg_ColorAdjust_T1", nullptr, DSL_COLOR_ADJUST},
    {"Dlg_ICM", nullptr, DSL_ALWAYS},
    {"Dlg_ColorSetting", nullptr, DSL_ALWAYS},
    {"Dlg_ManageProfile", nullptr, DSL_ALWAYS},
    {"Dlg_Outline", nullptr, DSL_ALWAYS},
    {"Dlg_ColorAdjust", nullptr, DSL_ALWAYS},
    {"Dlg_ColorConfDetail", nullptr, DSL_ALWAYS},
    {"Dlg_ColorAdjust", nullptr, DSL_ALWAYS},
    {"Dlg_ColorAdjust_T1", nullptr, DSL_ALWAYS},
    {"Dlg_FontSetting", nullptr, DSL_ALWAYS},
    {"Property_Other", nullptr, DSL_ALWAYS},
    {"Dlg_VersionInfo", nullptr, DSL_ALWAYS},
    {"Pop_ChkBlankRatio", nullptr, DSL_ALWAYS},
    {"Dlg_Overlay_SharedFolder", nullptr, DSL_ALWAYS},
    {"Dlg_Overlay_SharedFolderEdit", nullptr, DSL_ALWAYS},
    {"Dlg_EntryNameSelect", paperdlg::g_DispEntryNameSelect, DSL_ALWAYS},
    {"Dlg_UpdatePaperProFile", nullptr, DSL_ALWAYS},
    {"Dlg_DeviceCustomPaper", nullptr, DSL_ALWAYS},
    {"Property_13", nullptr, DSL_ALWAYS},
    {"Dlg_UserAuthenticationSetting", nullptr, DSL_ALWAYS},
    {"Dlg_AccountTrackSetting", nullptr, DSL_ALWAYS},
    {"Dlg_EmailAddressSetting", nullptr, DSL_ALWAYS},
    {"Property_10", nullptr, DSL_ALWAYS},
    {"Dlg_PaperSourceTraySetting", nullptr, DSL_ALWAYS},
    {"Dlg_PaperSourceTraySetting", nullptr, DSL_ALWAYS},
    {"Dlg_AcquisitionSetting", g_DispAcquisitionSetting, DSL_ALWAYS},
    {"Property_11", nullptr, DSL_ALWAYS},
    {"Dlg_SecurePrintSetting", g_DispSecurePrintSetting, DSL_ALWAYS},
    {"Dlg_AuthenticSetting", g_DispAuthenticSetting, DSL_ALWAYS},
    {"Dlg_CustomPaper", nullptr, DSL_ALWAYS},
};
// Taken from the list itself, so that the reset and the load both pick up an added row.
const int kDispStringLoadCount = int(sizeof kDispStringLoads / sizeof kDispStringLoads[0]);

namespace {

// One text that leaves the display-string records: the section and key it is loaded under, and the
// buffer it is copied to. Section and key are compared with case here, unlike the loader's search
// for a key in the file, so they must be spelled exactly as in the load list and in the section's
// table.
struct HandOnRow {
    const char* section;
    const char* key;
    // Points into g_HandOn, which owns the buffer.
    WCHAR* dest;
    // Capacity in characters, the terminator included.
    DWORD cch;
    const char16_t* builtin;   // null: empty until a load gives it
};

// Sections whose hand-on texts come only from records that no control shows.
const char* const kProgramTextSections[] = {
    "Dlg_PerPageSetting", "Dlg_TabPaperSettings", "Dlg_ManageOvlForm", "Dlg_ManageProfile",
    "Dlg_PaperSourceTraySetting",
};

// The capacity comes from sizeof, so dest has to be an array itself. A buffer of 64 characters
// takes 128 bytes and gives 64, while a pointer of 8 bytes would give 4 and cut the text to three
// characters.
#define H(sec, key, dest, text) {sec, key, dest, sizeof(dest) / sizeof(WCHAR), text}
// GetHandOnInfo numbers these rows by their place here. Rows of one section need not stand
// together, since each walk compares the section of every row, but their number is limited by
// HANDON_SCRATCH_ROWS while the section has no table of its own. The largest, Dlg_PerPageSetting,
// has 21 rows: 16 columns and 5 view texts.
const HandOnRow kHandOn[] = {
    H("Property_0", "EasySetDefaults", g_HandOn.szPresetDefault, u"Default"),
    H("Property_0", "EasySetUntitled", g_HandOn.szPresetUntitled, u"Untitled"),
    H("Dlg_PerPageSetting", "PerPageListNum", g_HandOn.aszPerPageColumn[0], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPrintType", g_HandOn.aszPerPageColumn[1], nullptr),
    H("Dlg_PerPageSetting", "PerPageListTabPaper", g_HandOn.aszPerPageColumn[2], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPaperSrc", g_HandOn.aszPerPageColumn[3], nullptr),
    H("Dlg_PerPageSetting", "PPSListEntryPaperName", g_HandOn.aszPerPageColumn[4], nullptr),
    H("Dlg_PerPageSetting", "PerPageListOutPaperSize", g_HandOn.aszPerPageColumn[5], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPaperProfile", g_HandOn.aszPerPageColumn[6], nullptr),
    H("Dlg_PerPageSetting", "PerPageListFeedDirection", g_HandOn.aszPerPageColumn[7], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStaple", g_HandOn.aszPerPageColumn[8], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStapleWidth", g_HandOn.aszPerPageColumn[9], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStapleEnd", g_HandOn.aszPerPageColumn[10], nullptr),
    H("Dlg_PerPageSetting", "PerPageListHolePunch", g_HandOn.aszPerPageColumn[11], nullptr),
    H("Dlg_PerPageSetting", "PerPageListGlossyMode", g_HandOn.aszPerPageColumn[12], nullptr),
    H("Dlg_PerPageSetting", "PerPageListCaption", g_HandOn.aszPerPageColumn[13], nullptr),
    H("Dlg_PerPageSetting", "PerPageListCapPos", g_HandOn.aszPerPageColumn[14], nullptr),
    H("Dlg_PerPageSetting", "PPSListInsertPage", g_HandOn.aszPerPageColumn[15], nullptr),
    H("Dlg_PerPageSetting", "PPList_PrintTypeStart", g_HandOn.aszPerPageView[0], nullptr),
    H("Dlg_PerPageSetting", "PPList_PrintTypeEnd", g_HandOn.aszPerPageView[1], nullptr),
    H("Dlg_PerPageSetting", "PPView_PrintType", g_HandOn.aszPerPageView[2], nullptr),
    H("Dlg_PerPageSetting", "PPView_TabPosition", g_HandOn.aszPerPageView[3], nullptr),
    H("Dlg_PerPageSetting", "PPView_PageNumber", g_HandOn.aszPerPageView[4], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewTopSpace", g_HandOn.aszTabPaperView[0], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewBtmSpace", g_HandOn.aszTabPaperView[1], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewGap", g_HandOn.aszTabPaperView[2], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewTextPos", g_HandOn.aszTabPaperView[3], nullptr),
    H("Dlg_TabPaperSettings", "PPView_TabPositionNUM", g_HandOn.aszTabPaperView[4], nullptr),
    H("Dlg_CreateOvlForm", "Dlg_CreateOvlForm", g_HandOn.szCreateOvlFormTitle, u"Create New Overlay Form File"),
    H("Dlg_ImportOvlForm", "Dlg_ImportOvlForm", g_HandOn.szImportOvlFormTitle, u"Import Overlay Form File"),
    H("Dlg_ManageOvlForm", "OvlForm_FileNameList", g_HandOn.aszOvlFormColumn[0], u"File Name"),
    H("Dlg_ManageOvlForm", "OvlForm_FormNameList", g_HandOn.aszOvlFormColumn[1], u"Overlay Name"),
    H("Dlg_ManageOvlForm", "OvlForm_LocationList", g_HandOn.aszOvlFormColumn[2], u"Location"),
    H("Dlg_OverlayInfo", "OvlInfo_FormName", g_HandOn.aszOvlInfoLabel[0], u"Overlay Name:"),
    H("Dlg_OverlayInfo", "OvlInfo_FileName", g_HandOn.aszOvlInfoLabel[1], u"File Name:"),
    H("Dlg_OverlayInfo", "OvlInfo_Folder", g_HandOn.aszOvlInfoLabel[2], u"Folder:"),
    H("Dlg_OverlayInfo", "OvlInfo_Paper", g_HandOn.aszOvlInfoLabel[3], u"Paper Size:"),
    H("Dlg_OverlayInfo", "OvlInfo_Orientation", g_HandOn.aszOvlInfoLabel[4], u"Orientation:"),
    H("Dlg_OverlayInfo", "OvlInfo_Color", g_HandOn.aszOvlInfoLabel[5], u"Color:"),
    H("Dlg_OverlayInfo", "OvlInfo_Resolution", g_HandOn.aszOvlInfoLabel[6], u"Resolution:"),
    H("Dlg_OverlayInfo", "OvlInfo_FirstPage", g_HandOn.aszOvlInfoLabel[7], u"FirstPage"),
    H("Dlg_OverlayInfo", "OvlInfo_OtherPages", g_HandOn.aszOvlInfoLabel[8], u"OtherPages"),
    H("Dlg_ManageProfile", "Prof_RGBColor", g_HandOn.aszProfileKind[0], u"RGB Color"),
    H("Dlg_ManageProfile", "Prof_Simulation", g_HandOn.aszProfileKind[1], u"Simulation"),
    H("Dlg_ManageProfile", "Prof_Destination", g_HandOn.aszProfileKind[2], u"Destination"),
    H("Dlg_ManageProfile", "Prof_FileNameList", g_HandOn.aszProfileColumn[0], nullptr),
    H("Dlg_ManageProfile", "Prof_ProfNameList", g_HandOn.aszProfileColumn[1], nullptr),
    H("Dlg_ManageProfile", "Prof_LocationList", g_HandOn.aszProfileColumn[2], nullptr),
    H("Dlg_FontSetting", "PrinterFontNotUse", g_HandOn.szPrinterFontNotUse, u"<Not use>"),
    H("Dlg_VersionInfo", "Version_Driver", g_HandOn.szVersionLabel, u"Version"),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Tray", g_HandOn.aszMediaTypeColumn[0], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_PaperPrf", g_HandOn.aszMediaTypeColumn[1], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Size", g_HandOn.aszMediaTypeColumn[2], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Orient", g_HandOn.aszMediaTypeColumn[3], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_EPN", g_HandOn.aszMediaTypeColumn[4], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Type", g_HandOn.aszMediaTypeColumn[5], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Weight", g_HandOn.aszMediaTypeColumn[6], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Color", g_HandOn.aszMediaTypeColumn[7], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_ColorName", g_HandOn.aszMediaTypeColumn[8], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Hole", g_HandOn.aszMediaTypeColumn[9], nullptr),
};
#undef H

// Copies at most cch - 1 characters; a null source leaves the buffer empty. With cch 4, "Color"
// becomes "Col".
void set_text(WCHAR* dest, DWORD cch, const char16_t* src)
{
    // Clearing the whole buffer provides the terminator, which the loop below never writes, and
    // leaves nothing of a longer earlier text behind.
    std::memset(dest, 0, cch * sizeof(WCHAR));
    for (DWORD i = 0; src && i + 1 < cch && src[i]; ++i)
        dest[i] = src[i];
}

// Tells whether a section may hand on only records whose first id is DISPSTR_NO_CTRL. For other
// sections a control's text may be handed on too, as with a dialog caption that is also used as a
// title elsewhere.
bool program_texts_only(LPCSTR pszSection)
{
    for (const char* s : kProgramTextSections)
        if (std::strcmp(s, pszSection) == 0)
            return true;
    return false;
}

}  // namespace

// Counting i up from 0 until the result is FALSE visits each row once. The dest it gives is the
// live buffer in g_HandOn, not a copy, so a later reset or load changes what it shows.
BOOL GetHandOnInfo(int i, HandOnInfo* pInfo)
{
    // On a bad index or a null pInfo nothing is written.
    if (i < 0 || size_t(i) >= sizeof kHandOn / sizeof kHandOn[0] || !pInfo)
        return FALSE;
    *pInfo = {kHandOn[i].section, kHandOn[i].key, kHandOn[i].dest, kHandOn[i].cch};
    return TRUE;
}

// Returns everything to the state before a load: records empty, handed-on texts at their built-in
// wording. LoadDispStringTables does not do this itself. Loading a second file without it would
// keep the first file's wording for each text that the second one leaves out.
void ResetDispStringTables()
{
    // Rows without a table drop out at the test of r. The walk goes on while either the id or the
    // key is set, so it ends only at a record that both the loader and the appliers take as the
    // end.
    for (int i = 0; i < kDispStringLoadCount; ++i)
        for (DispString* r = kDispStringLoads[i].table; r && (r->ctrlIds[0] != 0 || r->key[0]); ++r)
            std::memset(r->text, 0, sizeof r->text);
    // A row whose builtin is null is emptied here, so its text cannot outlive the load that gave
    // it.
    for (const HandOnRow& h : kHandOn)
        set_text(h.dest, h.cch, h.builtin);
}

// Copies the loaded texts of one section to their places in g_HandOn. Each row takes the first
// record that has its key and a text; where there is none, the destination keeps what it held,
// which is the built-in wording after a reset. It reads only the table, so the section must have
// been loaded into it first.
void HandOnDispStrings(LPCSTR pszSection, const DispString* pTable)
{
    if (!pszSection || !pTable)
        return;
    const bool onlyProgram = program_texts_only(pszSection);
    for (const HandOnRow& h : kHandOn) {
        if (std::strcmp(h.section, pszSection) != 0)
            continue;
        for (const DispString* r = pTable; r->ctrlIds[0] != 0; ++r) {
            // An empty text means that the file gave none, and copying it would wipe out the
            // built-in wording. In a program-text section, a record that belongs to a control is
            // passed over as well, even if its key fits.
            if (!r->text[0] || (onlyProgram && r->ctrlIds[0] != DISPSTR_NO_CTRL))
                continue;
            // Bounded by the field's size because a key that fills all 32 bytes has no terminator.
            if (std::strncmp(r->key, h.key, DISPSTR_KEY_CB) == 0) {
                set_text(h.dest, h.cch, r->text);
                // Ends the search for this row only; the section's other rows still get their
                // turn.
                break;
            }
        }
    }
}

namespace {

// Decides whether a row of the load list applies to the model. With nCopyProtect 256 the
// DSL_CP_DRIVER row runs and the DSL_CP_NOT_DRIVER rows do not. With 2, both the DSL_CP_NOT_DRIVER
// and the DSL_CP_TYPE2 rows run, and with 0 only the DSL_CP_NOT_DRIVER ones.
bool load_runs(DispStringLoadCond cond, const UiDeviceModel* m)
{
    // Tested before the model, so that these rows load even when there is none.
    if (cond == DSL_ALWAYS)
        return true;
    // Without a model every conditional row is left out, DSL_CP_NOT_DRIVER included: a missing
    // model does not count as "not 256".
    if (!m)
        return false;
    switch (cond) {
    case DSL_CROP_MARK: return m->bCropMark != 0;
    case DSL_CP_DRIVER: return m->nCopyProtect == 256;
    case DSL_CP_NOT_DRIVER: return m->nCopyProtect != 256;
    case DSL_CP_TYPE2: return m->nCopyProtect == 2;
    case DSL_COLOR_ADJUST: return m->bDlg_ColorAdjust != 0;
    // A condition added to the enum without a case here keeps its rows from loading.
    default: return false;
    }
}

// The records a section hands on, as a table of program texts: what the dialog's own table holds
// for those keys until that table exists.
#define HANDON_SCRATCH_ROWS 32
// Builds the table that stands in for a section without one and returns its number of records; 0
// means that the section hands nothing on and need not be read.
int handon_scratch(LPCSTR pszSection, DispString (&t)[HANDON_SCRATCH_ROWS + 1])
{
    // Clears the extra last record too, which ends the table even when all 32 others are in use.
    // It also empties the texts, so that a key missing from the file is not handed on.
    std::memset(t, 0, sizeof t);
    int n = 0;
    for (const HandOnRow& h : kHandOn) {
        // Rows beyond the 32nd of a section are dropped, which keeps the end record free.
        if (n == HANDON_SCRATCH_ROWS || std::strcmp(h.section, pszSection) != 0)
            continue;
        // Any id other than 0 keeps the walks from ending here, but only this one also passes the
        // test for program-text sections.
        t[n].ctrlIds[0] = DISPSTR_NO_CTRL;
        // Copies at most 31 characters and relies on the clearing above for the terminator. A
        // longer key would be cut, and HandOnDispStrings would then no longer find it equal to the
        // row's key, so hand-on keys must stay within 31.
        std::strncpy(t[n].key, h.key, DISPSTR_KEY_CB - 1);
        ++n;
    }
    return n;
}

}  // namespace

// Goes through the load list in order, filling each table and passing its texts on before the next
// row. Take Dlg_FontSetting, which has no table: a scratch record with the key PrinterFontNotUse
// is filled from the file and its text replaces "<Not use>"; if the file lacks the key, the record
// stays empty and "<Not use>" remains.
void LoadDispStringTables(WrxFile* f, const UiDeviceModel* pModel)
{
    for (int i = 0; i < kDispStringLoadCount; ++i) {
        const DispStringLoad& l = kDispStringLoads[i];
        if (!load_runs(l.cond, pModel))
            continue;
        // Once a row has a table, the scratch records are no longer made. The table must then hold
        // a record for each hand-on key of its section, and in a program-text section that
        // record's first id must be DISPSTR_NO_CTRL.
        if (l.table) {
            // A section that the file does not have hands nothing on, so the built-in wording
            // stays.
            if (LoadDispStringTable(f, l.section, l.table))
                HandOnDispStrings(l.section, l.table);
            continue;
        }
        DispString scratch[HANDON_SCRATCH_ROWS + 1];
        // The order of the two calls matters, as the array is uninitialized until handon_scratch
        // clears it. A repeated section costs little: Property_2 hands nothing on and is never
        // read, while Dlg_PaperSourceTraySetting, listed twice, just gets its ten texts written
        // again.
        if (handon_scratch(l.section, scratch) && LoadDispStringTable(f, l.section, scratch))
            HandOnDispStrings(l.section, scratch);
    }
}
