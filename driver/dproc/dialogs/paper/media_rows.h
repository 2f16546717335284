// The texts of the media dialogs' rows, built from the tray records and the model's lists with no
// window involved: the printer's report per tray, the per-tray paper settings, the column rules, and
// the copy of the report into the settings.
#pragma once
#include "common/oemdev.h"
#include "common/section_readers.h"
#include "common/devdmode.h"
#include "dproc/model/devmode/paper_custom.h"
#include "plat/types.h"

namespace mediadlg {

// The columns of the device list in their order; hand-on is the index of the column's header text.
enum MediaColumn {
    MC_TRAY, MC_PROFILE, MC_SIZE, MC_ORIENT, MC_TYPE, MC_WEIGHT, MC_COLOR, MC_COLOR_NAME, MC_HOLE, MC_EPN, MC_COUNT
};
struct MediaColumnRow {
    MediaColumn column;
    const char* key;
    int handOn;
};
extern const MediaColumnRow kMediaColumns[MC_COUNT];

// 1 when the model's dialog kind shows a column with that key in the dialogs' own lists.
BOOL IsMediaTypeColumnShown(LPCSTR pszKey);
// 1 when the device list (control 1844) has that column.
BOOL IsDeviceListColumnShown(MediaColumn c);

// The non-Auto trays of the model: the code of the Auto tray and, for row n, its InTray option.
LONG AutoTrayCode();
const OptionItem* NthTrayOption(int n, int* pIndex = nullptr);
// The row of the non-Auto tray with that code; -1 when none (at most 18 rows counted).
int TrayRowOfCode(LONG nCode);

#define MEDIA_CELL_CCH 160
struct MediaRowTexts {
    int  nCells;                               // shown columns, in order
    MediaColumn columns[MC_COUNT];
    BOOL set[MC_COUNT];                        // 0: no option matched; the cell keeps its text
    WCHAR cells[MC_COUNT][MEDIA_CELL_CCH];
};

// Device list row k: the tray's record and size flag of the printer's report, the unit the dialog
// shows weights in, the device's custom papers (may be null). pszTray is the row's tray name.
void BuildDeviceRowTexts(const DevOption& dev, int k, LPCWSTR pszTray, int nWeightUnitDoc,
                         const dmode::DevCustomPaperList* pCustom, MediaRowTexts* pOut);
// A per-tray settings row: tray name, then type, weight, colour (and the colour name, hole when shown).
// nWeightUnit: the unit the weight is named in (-1 the plain name). bOwnColorName: the cell always
// shows the record's colour name, also an empty one (else an empty name leaves the cell as it was).
void BuildTrayRowTexts(const PTInfo& rec, LPCWSTR pszTray, MediaRowTexts* pOut, int nWeightUnit = -1,
                       BOOL bOwnColorName = FALSE);
// The unit a tray record's weights are named in: the document's where the model keeps one unit for
// the document, else the record's own.
int TrayWeightUnit(const PTInfo& rec, int nWeightUnitDoc);

// Copies into the per-tray records what the printer reported for the trays the model lists, each
// value only when reported and its column shown. bUnitsAndNames: with a reported weight also its
// unit, and the colour name while that column is shown. Returns the rows touched as bits.
DWORD CopyDevStatusToTrays(OEMDEV* pDoc, const DevOption& dev, BOOL bUnitsAndNames = FALSE);

// The size flag of tray record k: whether the printer reported a paper size for it.
SHORT TraySizeFlag(const DevOption& dev, int k);

}  // namespace mediadlg
