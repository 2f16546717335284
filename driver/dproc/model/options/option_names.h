// Option-name tables: display names of the choices given from VARNEL_D.WRX, and the lists that
// are built from a section's keys.
#pragma once
#include "common/wrx_reader.h"
#include "common/ui_device_model.h"

// Generic operations on a table of rows shaped like OptionItem, cbRow bytes apart, ended by the
// row with an empty key. The kind code names the table; every table keeps its text in `name`.
BOOL LoadOptionNameTable(WrxFile* pFile, LPCSTR pszSection, void* pTable, DWORD cbRow, int nKind);
BOOL FilterOptionTableByWrx(WrxFile* pFile, LPCSTR pszSection, void* pTable, DWORD cbRow, int nKind, BOOL bOrderedOnly);
void SetOptionItemText(WrxFile* pFile, const WrxEntry& entry, OptionItem* pRow, int nKind);
BOOL ReadWrxRangePair(WrxFile* pFile, LPCSTR pszSection, LONG* pMin, LONG* pMax);

// The lists built from a section: rows of 144 bytes, each with one more all-zero row behind it.
#define OVL_SWITCH_ROWS 5
#define PRNBK_ROWS 3
#define BLACKOVER_ROWS 2
#define CHKBLANK_ROWS 2
#define SIMULATION_ROWS 7
#define BINDEDGE_PRN_ROWS 4
#define PUREBLACK_ROWS 3
#define RGBPROF_ROWS 2
#define DESTPROF_ROWS 1
#define SIMU_GRAY_ROWS 3
#define COLORSETTING_ROWS 9
#define OBJ_RGBPROF_ROWS 16
#define OBJ_RGBPROF_SHORT_ROWS 2
#define OBJ_MATCH_ROWS 4
#define OBJ_GRAY_ROWS 3
#define OBJ_HALFTONE_ROWS 3
#define GRAPH_HALFTONE_ROWS 5

enum ObjectKind { OBJ_TEXT = 0, OBJ_IMG = 1, OBJ_GRAPH = 2, OBJ_COUNT };

struct SectionLists {
    PlainOptionItem OverlaySwitch[OVL_SWITCH_ROWS + 1];
    PlainOptionItem PrintWithBlackOp[PRNBK_ROWS + 1];
    PlainOptionItem BlackOverPrintOp[BLACKOVER_ROWS + 1];
    PlainOptionItem ChkBlankRatioOp[CHKBLANK_ROWS + 1];
    PlainOptionItem SimulationProf[SIMULATION_ROWS + 1];
    PlainOptionItem BindingEdgePortrait[BINDEDGE_PRN_ROWS + 1];
    PlainOptionItem BindingEdgeLandscape[BINDEDGE_PRN_ROWS + 1];
    PlainOptionItem PureBlack[PUREBLACK_ROWS + 1];
    PlainOptionItem RGBProf[RGBPROF_ROWS + 1];
    PlainOptionItem DestinationProf[DESTPROF_ROWS + 1];
    PlainOptionItem SimuCMYKGray[SIMU_GRAY_ROWS + 1];
    PlainOptionItem ColorSetting[COLORSETTING_ROWS + 1];
    PlainOptionItem ObjRGBProf[OBJ_COUNT][OBJ_RGBPROF_ROWS + 1];
    PlainOptionItem ObjRGBProfShort[OBJ_COUNT][OBJ_RGBPROF_SHORT_ROWS + 1];
    PlainOptionItem ObjColorMatch[OBJ_COUNT][OBJ_MATCH_ROWS + 1];
    PlainOptionItem ObjGray[OBJ_COUNT][OBJ_GRAY_ROWS + 1];
    PlainOptionItem ObjHalftone[OBJ_COUNT][GRAPH_HALFTONE_ROWS + 1];   // text and image use 3 rows
};
extern SectionLists g_SectionLists;

// Puts every list back to its built-in rows (keys and values, no names).
void ResetSectionLists();
// The section-built lists of the start-up load, in its order; the model's Overlay_Shared switch
// decides whether the shared-overlay choice is offered.
void LoadSectionLists(WrxFile* pFile, const UiDeviceModel* pModel);

// Single settings read at start-up.
struct DescriptionSettings {
    char  szConsumablesUrl[256];
    char  szDLManagerFile[256];
    WCHAR szVendorName[256];      // root word of the per-user registry key
    LONG  bConsumablesOrdering;
    WCHAR szFontName[32];         // UI font
    WCHAR aszCopyright[3][91];    // the version dialog's three texts, 90 characters each
    WCHAR szPageNumPreview[WRX_MAX_STRINGW + 1];   // page-count sample of the page-number stamps
};
extern DescriptionSettings g_DescriptionSettings;
void ResetDescriptionSettings();
void LoadDescriptionSettings(WrxFile* pFile);
void LoadVersionInfoTexts(WrxFile* pFile);
void LoadPageNumPreviewText(WrxFile* pFile);
