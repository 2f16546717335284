// The combos that offer the printer's paper profiles: fill, select the stored profile, read the pick
// back, the cover-size combo of the perfect binding with its fixed rows, and the items' tips.
#pragma once
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace paperdlg {

enum ProfileCombo : int {
    IDC_PROFILE_BASICS = 3339, IDC_PROFILE_FRONT_COVER = 3307, IDC_PROFILE_BACK_COVER = 3310,
    IDC_PROFILE_PI_FRONT = 3809, IDC_PROFILE_PI_BACK = 3811, IDC_PROFILE_PER_PAGE = 1610, IDC_PB_COVER_SIZE = 3324,
};
// Codes of the cover-size combo's own rows: no size set, and the custom cover size.
inline constexpr SHORT kPBCoverNoSet = 0, kPBCoverUserPaper = 510;

// Each empties its combo and inserts the profiles, slot 0 first named as its combo's "not set"
// (the Basics combo keeps slot 0's name); each item's data points at its profile slot.
void FillBasicsProfileCombo(HWND hDlg, PageContext ctx);
int FillFrontCoverProfileCombo(HWND hDlg, PageContext ctx);
int FillBackCoverProfileCombo(HWND hDlg, PageContext ctx);
void FillPIFrontProfileCombo(HWND hDlg, PageContext ctx);
void FillPIBackProfileCombo(HWND hDlg, PageContext ctx);
int FillPerPageProfileCombo(HWND hDlg, PageContext ctx);
// The model's two kept cover-size rows, then profiles 1..n.
void FillPBCoverSizeCombo(HWND hDlg, PageContext ctx);

// The first item of the selection's number; item 0 when its profile changed on the printer or no
// item has the number. An item without data ends the search with the selection unchanged.
void SelectPaperProfileCombo(HWND hDlg, int nComboId, const PPFValue* pSel);
void SelectPIFrontProfileCombo(HWND hDlg, PageContext ctx);
void SelectPIBackProfileCombo(HWND hDlg, PageContext ctx);
// The Basics combo: the item equal to the selection in every field (sizes swapped for a selection
// fed long edge first); item 0 when none is.
void SelectBasicsProfileCombo(HWND hDlg, PageContext ctx, const PPFValue* pSel);
// The picked profile into the selection; item 0 empties it and names it "not set". 0 when nothing
// is picked or the item has no data.
BOOL GetPaperProfileSel(HWND hDlg, int nComboId, PPFValue* pSel);
void SelectPBCoverSizeCombo(HWND hDlg, PageContext ctx);
// The cover size's own rows store their number alone; a profile is copied whole.
BOOL GetPBCoverSizeSel(HWND hDlg, PageContext ctx);

// The profile of an item as its data points at it, or null.
const PaperProfile* ProfileOfItem(HWND hCombo, int nItem);

}  // namespace paperdlg
