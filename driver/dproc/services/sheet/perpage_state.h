// State the per-page and paper dialogs share with the constraint engine: the per-page entry
// being edited, the column being edited and the lists being edited.
#pragma once
#include "dproc/model/devmode/builtin_defaults.h"
#include "common/registry_lists.h"

namespace paperdlg {

inline constexpr LONG kNoPerPageAction = -2;
inline constexpr int kPerPageLists = 10;

// Offsets of the per-page row the engine reads beside those of the default row.
enum PerPageEditOffset : WORD {
    PPE_nEntryPaperNumber = 1246,   // i16
    PPE_szEntryPaperName = 1248,    // UTF-16
};

// The copy of the entry the Per Page Setting dialog is editing.
struct PerPageEditState {
    PerPageRowImage row;   // ISPageListData layout
    LONG nRow;             // 1-based row in the current list; 0 when none
    SHORT bChanged;
    SHORT bRefused;
};
extern PerPageEditState PerPageEditRow;

// Column id of the per-page list being edited (2 source, 6 tab paper, 10 entry paper name,
// 11 output size, 15 staple width); kNoPerPageAction when none.
extern LONG PerPageAction;

// The lists the Per Page Setting dialogs edit, one per list number, and the current one.
struct PerPageEditListSet {
    InterSheetList* lists[kPerPageLists];   // list n in slot n; null when missing
    LONG nCurrent;                // 0..9, -1 when none
};
extern PerPageEditListSet PerPageEditLists;

// Starts a new entry from the default row and clears the flags; row number 0.
void BeginPerPageEdit();
// The constraint check's reset: the action goes back to none unless the changed control is
// the per-page list itself (1539) or its column editor (1610).
void ResetPerPageAction(LONG changedControl);

}  // namespace paperdlg
