// The compiled-in bindings of settings controls to feature keywords, and the names of the
// features that have a built-in option table.
#pragma once
#include <cstddef>

#include "plat/types.h"

// Control kinds of a binding row.
enum : LONG {
    UIK_COMBO = 1, UIK_LIST = 2, UIK_RADIO = 3, UIK_EDIT = 4, UIK_CHECK = 5, UIK_BUTTON = 6,
    UIK_PERPAGE_COLUMN = 7, UIK_TRAY_MEDIA_LIST = 8,
};

struct UiBindingRow {
    LONG PageIds[10];        // dialog template ids that show the control; ends at the first 0
    LONG ControlId;
    LONG Kind;
    char Feature[32];
    char Option[32];         // radio rows only
    LONG IconId;
    LONG CompanionIds[10];   // ends at the first 0
    LONG ExternalOptions;    // choices and field supplied by VARNEL_D
};

inline constexpr size_t kUiBindingRowCount = 551;
inline constexpr size_t kOptionTableIndexCount = 273;
inline constexpr LONG kBindingEdgeControl = 1046;

// The rows in lookup order (the first match wins), then a row with an empty keyword.
extern UiBindingRow g_UiBindingRows[kUiBindingRowCount + 1];

// Where an entry of the built-in option-table index finds its choices.
enum class OptionSource : BYTE {
    None,                 // the model alone offers the choices, or nothing does
    Vocabulary,           // a compiled-in option table, with the names the description gives it
    ModelList,            // the model's list read from a section of the description
    NupTable,             // the pages' N-up table, named from the description's "Nup" section
    DoubleSidesTable,     // the static double-sides table, whose booklet marks the Layout page reads
    WatermarkPositions,   // the model's factory watermarks by their place in the printer's list
    NoOverlayForm,        // the one choice of no form, which the form list's own entries follow
};
struct OptionTableRef {
    OptionSource source;
    const char*  table;   // Vocabulary: the section that names the table, or its alias; ModelList: the section
    BYTE         nth;     // Vocabulary: which of the tables that section names (0 the first)
};
struct OptionTableIndexEntry {
    const char*    name;  // the feature
    OptionTableRef list;
};
// The index in order, then an entry with an empty name. Not const: the two cover entries are pointed
// at the driver's or the device's cover choices when the model is loaded.
extern OptionTableIndexEntry g_OptionTableIndex[kOptionTableIndexCount + 1];
// The entry of that feature (letter case ignored); null when the index has none.
OptionTableIndexEntry* FindOptionTableIndexEntry(const char* pszFeature);
// The cover entries take the built-in cover tables when the driver prints the covers, else the model's
// own lists of the device's cover modes.
void PointCoverOptionTables(BOOL bFrontByDriver, BOOL bBackByDriver);
