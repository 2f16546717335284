// VARNEL_D's own model of the printer, read once at attach from VARNEL_D.WRX beside it: the device
// model with its switches and lists, the installed options, and the colour and media-type tables
// that only VARNEL_D fills. Everything here is read-only after LoadDDProcModel.
#pragma once
#include "common/destination_names.h"
#include "common/device_option_table.h"
#include "common/disp_string_table.h"
#include "common/edit_item_rule.h"
#include "common/feature_model.h"
#include "common/media_type_lists.h"
#include "common/weight_unit_texts.h"
#include "plat/types.h"

struct WrxFile;

#define DD_OPTION_ROW_CB     144     // every table row states this size
#define DD_RGBPROF_ROWS      17
#define DD_RGBPROF_SHORT     2
#define DD_COLORMATCH_ROWS   5
#define DD_GRAY_ROWS         4
#define DD_SIMULATION_ROWS   8
#define DD_DESTINATION_ROWS  2
#define DD_CMYKGRAY_ROWS     4
#define DD_RGBKIND_ROWS      3
#define DD_MEDIA_COLUMNS     10
#define DD_PAPERSOURCE_RECS  20      // the media dialog's caption, labels and column titles

// The three object kinds of the colour tables, in the order of their key prefixes.
enum DdObjectKind { DD_TEXT = 0, DD_IMAGE = 1, DD_GRAPH = 2, DD_KINDS = 3 };

#pragma pack(push, 1)
struct DdOptionRow {             // 144 bytes; a table ends at the first row with an empty key
    DWORD cb;
    char  key[32];
    LONG  value;
    DWORD mark;
    WORD  iconId;
    WCHAR text[48];
    BYTE  pad[2];
};
static_assert(sizeof(DdOptionRow) == DD_OPTION_ROW_CB);

struct DdColumnHeader {          // one column of the media-type list
    WCHAR text[48];
    char  key[32];
};
#pragma pack(pop)

struct DdColorTables {
    DdOptionRow rgbKinds[DD_RGBPROF_ROWS + 1];                    // RGBProf (3 used)
    DdOptionRow rgbShort[DD_KINDS][DD_RGBPROF_SHORT + 1];         // *_RGBProf, two-row tables
    DdOptionRow rgbProf[DD_KINDS][DD_RGBPROF_ROWS + 1];           // *_RGBProf, 17-row tables
    DdOptionRow colorMatch[DD_KINDS][DD_COLORMATCH_ROWS + 1];     // *_RGBColorMatch
    DdOptionRow halftone[DD_KINDS][6 + 1];                        // *_Halftone: 4, 4 and 6 rows
    DdOptionRow gray[DD_KINDS][DD_GRAY_ROWS + 1];                 // *_RGBGray
    DdOptionRow simulation[DD_SIMULATION_ROWS + 1];               // SimulationProf
    DdOptionRow destination[DD_DESTINATION_ROWS + 1];             // DestinationProf
    DdOptionRow cmykGray[DD_CMYKGRAY_ROWS + 1];                   // Simu_CMYKGray
    DdOptionRow paperProfileHead[2];                              // MediaTypeList_PaperPrf
    DdOptionRow entryPaperHead[2];                                // SelectEntryPaperName
    DdColumnHeader columns[DD_MEDIA_COLUMNS];                     // media-type list headers
    // Display strings of VARNEL_D's colour and media dialogs; texts empty until loaded.
    DispString property0[P0_COUNT + 1];                           // Property_0
    DispString colorSetting[2];                                   // Dlg_ColorSetting (its caption)
    DispString paperSource[DD_PAPERSOURCE_RECS + 1];              // Dlg_PaperSourceTraySetting
    WeightUnitRow weightUnits[WEIGHT_UNIT_COUNT + 1];             // MediaType_WeightUnit
    MediaListRow destNames[DD_KINDS][DEST_NAME_ROWS + 1];         // Text_, Img_, Graph_Destination
};

// The state of the process: the model is null when VARNEL_D.WRX could not be read; the tables always
// hold at least their built-in rows.
struct DdModelState {
    devmodel::UiDeviceModel*     pModel;
    devmodel::DeviceOptionTable* pOptions;
    MediaTypeLists*              pMediaLists;   // the device's tray-report lists of the model
    DdColorTables                tables;
};

// Null before LoadDDProcModel and after FreeDDProcModel.
const devmodel::UiDeviceModel* GetDDProcModel();
const devmodel::DeviceOptionTable* GetDDProcDeviceOptions();
const DdColorTables& GetDDProcTables();
// Null before LoadDDProcModel, after FreeDDProcModel, and when the model could not be built.
const MediaTypeLists* GetDDProcMediaTypeLists();

// Reads VARNEL_D.WRX beside the module; a missing or unreadable file leaves the model null and the
// built-in tables in force.
void LoadDDProcModel(HMODULE hModule);
// The same on an open description (closed by the caller); TRUE when the model was built.
BOOL LoadDDProcModelFromFile(WrxFile* pFile);
// Frees the model and its lists, and puts the built-in tables back.
void FreeDDProcModel();

// Only the colour and media-type tables of an open description over the built-in rows (the model
// itself is left as it is).
void LoadDDProcTables(WrxFile* pFile, DdColorTables* pTables);
void ResetDDProcTables(DdColorTables* pTables);

// Paper keywords of VARNEL_D's model: the first paper row with the code, the output-size row with
// the code; "" when the model or the code is unknown.
const char* DdPaperKeyword(const devmodel::UiDeviceModel* pModel, LONG nCode);
const char* DdOutSizeKeyword(const devmodel::UiDeviceModel* pModel, LONG nCode);

// VARNEL_D's own edit-item table, read from the open description with the shared reader (rules read
// before are freed); FreeDDProcModel frees it.
void DdLoadEditItemRules(WrxFile* pFile, const devmodel::UiDeviceModel* pModel);
// The rule of an edit control in VARNEL_D's table, or null.
const EditItemRule* DdGetEditItemRule(LONG nCtrlId);
// The rule of the media dialogs' paper colour name field (13811), or null.
const EditItemRule* GetPaperColorNameRule();
