// Fuzz target: any bytes as VARNEL_U's device description (model, section lists, message tables,
// settings, factory preset texts, the colour detail list's labels, printed and freed) and as its
// constraint rule file (tables built, printed, freed).
#include <cstdio>
#include <string>

#include "fuzz_input_file.h"
#include "common/wrx_reader.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "dproc/model/devicemodel/device_info_labels.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/model_dump.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/stores/presets/factory_preset_table.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/model/watermarks/wm_fonts.h"

// Writes the input to a file and parses it twice: first as constraint rules, then as a WRX device
// description. The second pass fills global tables through loaders, several of which take the
// model loaded before them. Printed values gather in one string, so that loaded data is also read,
// and what was loaded is freed for the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("uimodel_fuzz", data, size);
    if (path.empty()) return 0;
    std::string text;
    ConstraintFileHeader h = {};
    // The result is not checked: printing and freeing also run after a failed load, on whatever
    // the zeroed header then holds.
    LoadConstraintFileFromPath(path.c_str(), &h);
    text += DumpConstraintTables(h);
    FreeConstraintTables(&h);

    WrxFile* wrx = OpenWrxFile(path.c_str());
    if (!wrx) return 0;
    AllocMsgTables();
    ResetSectionLists();
    ResetDescriptionSettings();
    pUiDeviceModel = LoadDeviceModel(wrx);
    LoadSectionLists(wrx, pUiDeviceModel);
    for (int i = 0; i < MSGTBL_COUNT; ++i)
        LoadMsgTable(wrx, kMsgTableSections[i], g_MsgTables.ahTable[i]);
    LoadDescriptionSettings(wrx);
    DeviceInfoLabelTable labels{};
    // The row count is tested first because nRows - 1 would be no valid index for an empty table.
    if (LoadDeviceInfoLabelsFrom(wrx, &labels) && labels.nRows)
        if (const WCHAR* t = FindDeviceInfoLabel(&labels, labels.pRows[labels.nRows - 1].key))
            text += char(t[0] & 0x7F);
    FreeDeviceInfoLabels(&labels);
    LoadVersionInfoTexts(wrx);
    LoadPageNumPreviewText(wrx);
    ResetDispStringTables();
    LoadDispStringTables(wrx, pUiDeviceModel);
    LoadNupTables(wrx);
    // Without a model the vocabulary is set with false, as for any nCopyProtect other than 256.
    SetCopyProtectVocabulary(pUiDeviceModel && pUiDeviceModel->nCopyProtect == 256);
    LoadStaticOptionNames(wrx, pUiDeviceModel);
    LoadPerPageItemTable(wrx, pUiDeviceModel);
    ResetDestinationNames();
    for (int kind : {1, 2, 3, 4})
        LoadDestinationNames(wrx, kind);
    LoadRangeLimits(wrx);
    LoadOverlayNoneLabel(wrx);
    LoadWMFonts(wrx);
    LoadFactoryWatermarks(wrx, 0);
    LoadShowSettingTableFromFile(wrx);
    for (DWORD i = 0; i < g_nShowSettingItems; ++i) text += g_pShowSettingTable[i].key;
    FreeShowSettingTable();
    if (FactoryPresetTable* presets = LoadFactoryPresetTable(wrx)) {
        for (DWORD i = 0; i < presets->nCount; ++i) text += presets->pRows[i].szKey;
        FreeFactoryPresetTable(presets);
    }
    LoadEditItemRules(wrx, pUiDeviceModel);
    // An empty szItem ends the table, so the walk depends on that last entry being there whatever
    // was loaded.
    for (const EditItemEntry* e = EditItemTable; e->szItem[0]; ++e)
        IsValidItemText(e->szItem, u"Sample \u3042 text*", 64);
    FreeEditItemRules();
    CloseWrxFile(wrx);
    // The model is printed after the file is closed but before its record is freed.
    text += DumpUiDeviceModel(pUiDeviceModel);
    FreeDeviceModelRecord();
    // Cleared so that the next input does not start with a pointer to the freed record.
    pUiDeviceModel = nullptr;
    FreeMsgTables();
    return text.empty() ? 0 : 0;
}
