// LoadDeviceDescription: one open VARNEL_D.WRX gives the model, the lists, the texts and the settings.
#include <cstring>

#include "dproc/exports/settingstool/sprinst.h"
#include "common/cipher_setting.h"
#include "common/model_file_damage.h"
#include "common/wrx_reader.h"
#include "dproc/rules/constraint/binding_rows.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/model/watermarks/wm_fonts.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_country.h"
#include "common/registry_lists.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/services/windows/tab_tips.h"
#include "dproc/exports/library/device_description.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "common/module_path.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "plat/win.h"

void LoadDeviceDescriptionFromPath(LPCWSTR pszPath, HMODULE hSelf)
{
    ResetSectionLists();
    ResetDescriptionSettings();
    ResetWeightUnitTexts();
    ResetUIEncryptionSetting();
    ResetDispStringTables();
    ResetNupTables();
    ResetWMFonts();
    ResetFactoryWatermarks();
    SetCopyProtectVocabulary(FALSE);
    ResetStaticOptionNames();
    ResetDestinationNames();
    ResetOverlayNoneLabel();
    ResetRangeLimits();
    ResetImageShiftRanges();
    ResetPerPageItemTable();
    ResetDefaultTabPaper();
    SetCopyProtectFontName(nullptr);
    PointCoverOptionTables(TRUE, TRUE);   // the compiled-in pointing, until a model says who prints covers
    WrxFile* f = OpenWrxFile(pszPath);
    if (!f)
        return;   // nothing is loaded: every table keeps its built-in content
    NameModelFileDamage(f);
    pUiDeviceModel = LoadDeviceModel(f);
    if (!pUiDeviceModel) {
        CloseWrxFile(f);
        return;
    }
    // The default block and the paper tables come from the same open file, once.
    dmode::BuildProcessDefaults(f, pUiDeviceModel, hSelf, PointCoverOptionTables);
    MergeStaticOptionParams(pUiDeviceModel);
    // Display strings and option names fill tables of their own, so each kind runs in its own order.
    LoadDispStringTables(f, pUiDeviceModel);
    LoadNupTables(f);
    SetCopyProtectVocabulary(pUiDeviceModel->nCopyProtect == 256);
    LoadStaticOptionNames(f, pUiDeviceModel);
    LoadPerPageItemTable(f, pUiDeviceModel);
    LoadRangeLimits(f);
    LoadImageShiftRanges(f);
    LoadOverlayNoneLabel(f);
    LoadWMFonts(f);
    LoadFactoryWatermarks(f, BuiltInDefaultOEMDev.WmkInfo.crColor);
    SetDefaultWatermarkSettings(BuiltInDefaultOEMDev.WmkInfo.crColor, g_WMFonts.szDefault);
    if (pUiDeviceModel->nCopyProtect == 256)   // stamps drawn by the driver start in the watermark font
        SetCopyProtectFontName(g_WMFonts.szDefault);
    LoadSectionLists(f, pUiDeviceModel);
    LoadPageNumPreviewText(f);
    LoadVersionInfoTexts(f);
    LoadAuthMessageStr(f);
    LoadVersionStrings(f);
    LoadEditItemRules(f, pUiDeviceModel);
    {
        SIZE32 lo{}, hi{};
        dmode::GetCustomPaperLimits(dmode::ProcessPaperCatalog(), &lo, &hi);
        SetEditItemValueRange(1555, lo.cx, hi.cx);   // "UserPaper_Width"
        SetEditItemValueRange(1559, lo.cy, hi.cy);   // "UserPaper_Length"
    }
    // The trays start with the user's country paper, as the default block does.
    char szCountryPaper[64] = {};
    dmode::GetDefaultInPaperKey(dmode::ProcessPaperCatalog(), szCountryPaper, sizeof szCountryPaper);
    InitDefaultDevOption(f, szCountryPaper[0] ? szCountryPaper : nullptr);
    g_pDeviceOptionDef = LoadDeviceOptionList(f, pUiDeviceModel);
    LoadWeightUnitTexts(f, "MediaType_WeightUnit");
    LoadMediaWeightUnitTexts(f, "MediaWeight_by_Unit", pUiDeviceModel->pMediaWeight);
    g_pMediaTypeLists = BuildMediaTypeLists(f, pUiDeviceModel);
    LoadUIEncryptionSetting(f);
    LoadUserKeyVendorWord(f);
    for (int i = 0; i < MSGTBL_COUNT; ++i)
        LoadMsgTable(f, kMsgTableSections[i], g_MsgTables.ahTable[i]);
    LoadDescriptionSettings(f);
    LoadTabTipTexts(f);
    LoadSprinstErrorMessages(f);
    CloseWrxFile(f);
    // New per-page lists start with the country's paper as their tab paper when the model has it.
    {
        static OEMDEV country;   // a whole block: too large for the loader thread's stack frame
        dmode::GetCountryDefaultDMode(&country);
        SetDefaultTabPaper(pUiDeviceModel, country.nPaperSize);
    }
    // New per-page entries caption their tabs in the country's font.
    SetBlankPerPageEntryFont(pUiDeviceModel->nCountry == 17);
    // Japanese models show their pages in the Japanese UI font.
    if ((pUiDeviceModel->nCountry & 0x3FF) == 0x11) {
        const WCHAR kFont[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
        std::memcpy(g_DescriptionSettings.szFontName, kFont, sizeof kFont);
    }
}

void LoadDeviceDescription(HINSTANCE hInstance)
{
    WCHAR szPath[MAX_PATH];
    ResetSectionLists();
    ResetDescriptionSettings();
    if (BuildSiblingPath(hInstance, u"VARNEL_D.WRX", szPath, MAX_PATH))
        LoadDeviceDescriptionFromPath(szPath, hInstance);
}

void ReleaseDeviceModel()
{
    FreeSprinstErrorMessages();
    FreeAuthMessageStr();
    FreeDeviceOptionList(g_pDeviceOptionDef);
    g_pDeviceOptionDef = nullptr;
    RestoreBuiltInDevOption();
    FreeEditItemRules();
    FreeMediaTypeLists(g_pMediaTypeLists);
    g_pMediaTypeLists = nullptr;
    dmode::ReleaseProcessDefaults();
    FreeDeviceModelRecord();
    pUiDeviceModel = nullptr;
}
