// State the paper dialogs keep while they are open and the constraint engine reads: the dialog
// mode, the tray and media saved when the Default Paper Setting dialog opened, and the sheet's
// registered (entry) papers.
#pragma once
#include "plat/types.h"

namespace paperdlg {

enum PaperDlgMode : LONG { PDM_NONE = 0, PDM_AUTO_TRAY = 1, PDM_TRAY = 2 };

struct PaperDlgState {
    LONG  nMode;          // PaperDlgMode
    SHORT nSavedTray;     // the job's tray when a paper dialog opened (the Auto tray's dialog: that tray)
    SHORT nMediaType;     // media of the tray being set
    SHORT nMediaWeight;
    BYTE  bPrePunched;
    LONG  nTraySel;       // selected row of the Paper Setting dialog's tray list
};
extern PaperDlgState g_PaperDlgState;

// One registered paper of the sheet's list, as far as the constraint engine reads it.
struct EntryPaper {
    SHORT nNumber;
    SHORT nMediaType;
    SHORT nMediaWeight;
    BYTE  bPrePunched;
};
inline constexpr int kEntryPapers = 257;

// The sheet's list, filled by the paper dialogs; null when no sheet has one.
struct EntryPaperList {
    EntryPaper rows[kEntryPapers];
    int cRows;
};
extern EntryPaperList* g_pEntryPaperList;

// The entry with that number (compared as 16-bit values), or null.
const EntryPaper* FindEntryPaperByNumber(const EntryPaperList* pList, LONG nNumber);

}  // namespace paperdlg
