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
// Feature names of the built-in option-table index in order, then "".
extern const char* const kOptionTableIndexNames[kOptionTableIndexCount + 1];
