// What VARNEL_D's media type setting dialogs read of VARNEL_D's model: the switches, the choice lists
// of each combo, the trays that own the 18 tray records, the basis-weight names per unit, and the
// normalisation of the inserter and cover trays. No window is involved here.
#pragma once
#include "common/dev_option.h"
#include "common/feature_model.h"
#include "common/media_type_lists.h"
#include "plat/types.h"

struct WrxFile;

namespace ddmedia {

inline constexpr int kTrayRecords = int(DEVDMODE_TRAYS);   // records in DevOption
inline constexpr int kColorNameCch = 128;                  // szMediaColorName, the terminator included

// The model's switches as the dialogs use them; every one off (and the types 1) without a model.
struct MediaSwitches {
    int  nType;                // "Dlg_MediaType", 1 when absent
    int  nDefaultType;         // "Dlg_DefaultMediaType", 1 when absent
    bool bWeight, bColor, bPrePunched, bWeightUnit, bPaperProfile, bColorName, bUsePITray;
};
MediaSwitches GetMediaSwitches();
// "Dlg_MediaType" 4, "MediaColor" and "PaperColorName" on and "Dlg_DefaultMediaType" 2.
bool IsPaperColorNameModel();

// The combos that edit a tray record and the list each shows.
enum MediaCombo : WORD {
    IDC_MT_SIZE = 1860, IDC_MT_DIR = 1862, IDC_MT_TYPE = 1003, IDC_MT_WEIGHT = 1086, IDC_MT_COLOR = 1091,
    IDC_MT_HOLE = 1094, IDC_MT_UNIT = 3257,
};
// The first row of the combo's list (rows are walked by their own size, ended by an empty key);
// null when the model or the list is missing.
const devmodel::OptionHead* ChoiceList(WORD wCombo);
const devmodel::OptionHead* NextChoice(const devmodel::OptionHead* pRow);
// The row's display name (every list puts it right after the head).
const WCHAR* ChoiceName(const devmodel::OptionHead* pRow);
// The first row of the list whose value equals v; null when none.
const devmodel::OptionHead* FindChoice(WORD wCombo, LONG v);

// The field a combo edits in a record (or, for 3257 in type 1, the device-wide unit), as a 32-bit
// value: 16-bit fields sign-extended, 8-bit fields zero-extended.
LONG ReadRecordField(const DevOption& dev, int k, WORD wCombo, int nType);
void WriteRecordField(DevOption* dev, int k, WORD wCombo, int nType, LONG v);

// The trays that own records: the model's "InTray" rows without the Auto tray, at most 18.
struct KeptTray {
    const devmodel::OptionItemB* pRow;
};
int KeptTrays(KeptTray (&out)[kTrayRecords]);
// Writes szTrayKey and nTrayValue of each kept tray's record; returns the number of kept trays.
int WriteTrayKeys(DevOption* dev);

// The unit a record's weights are named in: nDevWeightUnit in "Dlg_DefaultMediaType" type 1, else
// the record's own; record -1 is no row (unit 0).
BYTE TrayWeightUnit(const DevOption& dev, int k);
// The name of a weight choice in a unit: the plain name without "MediaType_WeightUnit", for units
// over 10, or for a key the model does not list (then the model's first row names it).
const WCHAR* GetMediaWeightUnitName(const devmodel::OptionHead* pWeightRow, int nUnit);
// The text of the weight-unit text row of the unit choice's key; null when none.
const WCHAR* WeightUnitText(const char* pszUnitKey);

// Reads the weight names per unit from section "MediaWeight_by_Unit" for the model's weight rows
// (a missing name is the row's plain name); FreeMediaWeightNames forgets them.
void LoadMediaWeightNames(WrxFile* pFile, const devmodel::UiDeviceModel* pModel);
void FreeMediaWeightNames();

// Tray keys beginning with "PITray" or "PBTray".
bool IsInserterTray(const char* pszTrayKey);
// The value of the model's "Punch_OFF" pre-punched choice; 0 when the list lacks it.
BYTE PunchOffValue();
// One record, or all 18, of an inserter or cover tray: colour unknown, "Punch_OFF", no colour name.
void NormaliseInserterTray(TraySetting* rec);
void NormaliseInserterTrays(DevOption* dev);

}  // namespace ddmedia
