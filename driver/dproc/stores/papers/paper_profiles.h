// The printer's paper profiles: the sheet's list of 501 slots, its fetch from the printer and its
// per-user registry cache, the comparisons of the selections (PPFValue) stored in the private
// block and the per-page rows, their size checks against the document's output paper, and the
// display texts of a profile.
#pragma once
#include "common/ui_device_model.h"
#include "common/oemdev.h"
#include "dproc/stores/papers/catalogue_records.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace paperdlg {

// Bit of a profile slot's flags: its size is not the document's output paper.
inline constexpr DWORD kProfileSizeMismatch = 0x1;
// Feed directions of a profile.
enum ProfileFeed : SHORT { PPF_FEED_AUTO = 0, PPF_FEED_SEF = 1, PPF_FEED_LEF = 2, PPF_FEED_NOSET = 3 };
inline constexpr SHORT kProfileUserSize = 256;

// Models whose registered papers are paper profiles (EntryPaperName on, EntryPaperType TYPE2).
BOOL IsPaperProfileModel(const UiDeviceModel* pModel);
// 1 when the selected profile's paper is not the document's output paper: user sizes are compared
// in 0.1 mm after rounding the profile's 0.001 mm; the sizes taken from the input paper or the
// profile (357 to 359) never differ. 0 without a selection or on other models.
BOOL IsProfileSizeDifferent(const OEMDEV* pDoc, const PPFValue* pProfile);
// 1 when the main tray's profile cannot give the output paper: an output size taken from the
// input paper (357), or a profile whose size differs.
BOOL IsPaperProfileSizeMismatch(const OEMDEV* pDoc);
// Sets the size-mismatch flag of every one of the 501 slots whose profile differs, clears the others.
void MarkProfileSizeMismatch(const OEMDEV* pDoc, PaperProfile* pList);

// Empties the sheet's list (slot 0: the icon and the "no profile" text), then fetches it from the
// printer; with bShowUI the wait dialog runs and a failure shows the warning box. 1 on success.
// The cache is the callers' to write.
BOOL AcquirePaperProfiles(HWND hWnd, PageContext ctx, BOOL bShowUI);
// 1 when a valid cache was loaded; 0 otherwise (count 0; a damaged cache is deleted).
BOOL ReadPaperProfileReg(PageContext ctx);
// 1 when both values were written.
BOOL WritePaperProfileReg(PageContext ctx);
// Records 0..n-1 into slots 1..n; n is bounded by the slots.
void ConvertDevPaperProfiles(const DevPaperProfileRec* pRecs, PaperProfile* pList, LONG n);

// Equal profiles: names and colour names ignoring case, every number equal.
BOOL IsSamePaperProfile(const PPFValue* pA, const PPFValue* pB);
// Empties the selection; 1 when it was set, 0 when its number was already 0.
BOOL ClearPaperProfileSel(PPFValue* pSel);

void GetPaperProfileTexts(PageContext ctx, const PaperProfile* pSlot, PaperProfileTexts* pTexts);
// A user size in the locale's unit through the model's "PaperProfile_UserPaper_*" format.
void FormatProfileSizeText(const PPFValue* pProfile, LPWSTR pszText, size_t cchText);

// The catalogue check of a document page's activation on a profile model: while the list is
// empty it is read from the cache, else fetched silently and written back.
void CheckPaperProfileCatalogue(HWND hWnd, PageContext ctx);

}  // namespace paperdlg
