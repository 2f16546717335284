// The Finish page: stapling with its width and centre staple, punching, folding, centre erase, trim
// and slit, crease, division finish, the finishing tray and its mode, the outside finisher, paper
// arrangement, tab-paper ejection, upper load, tandem, ring and perfect binding. The same procedure
// serves the page's clones on the My Tab page, so every step leaves alone a control its window lacks.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/commctrl.h"
#include "plat/win.h"

#define FINISH_PAGE_ID 110
#define FINISH_TEMPLATE_TALL 202
#define FINISH_HELP_CONTEXT 12001

extern const DocPageDesc kFinishPageDesc;
// Disabled while the sheet may not change settings; 0 ends.
extern const int kFinishLockedIds[];

PLAT_EXPORT INT_PTR Prc_DocFinishingProc_T2(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitFinishPage(HWND hPage, PageContext ctx);
void ActivateFinishPage(HWND hPage, PageContext ctx);
BOOL LeaveFinishPage(HWND hPage, PageContext ctx);   // TRUE keeps the page
INT_PTR OnFinishPageCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawFinishPageItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void InitFinishItemTips(HWND hPage, PageContext ctx);
void ResetFinishDefaults(HWND hPage, PageContext ctx);
void UpdateFinishControls(HWND hPage, PageContext ctx);
BOOL ClipTestFinishPage(HWND hPage, HANDLE hPrinter);
// The spin of the division count stepped: its position moved within its range into the edit.
void OnDivisionSpin(HWND hPage, const NMUPDOWN* pStep);

// The fold picture pair (image, mask) of VARNEL_R for a folding value.
void GetFoldPicture(LONG nValue, UINT* pImage, UINT* pMask);

// What the Finish and Cover pages share about their count edits and spins.
// Bit of the work area's state flags: a spin wrote its edit, so the edit's change leaves the spin alone.
#define PAGE_SPIN_WROTE_EDIT 0x01u
// Bit of the same flags: the Cover page's activation, or the check after its Default button, runs.
#define PAGE_COVER_ACTIVATING 0x02u
// The step of a spin: position + delta held within the spin's range, the flag set, the value written as
// a signed number into the buddy edit (which then reports its change).
void StepPageSpin(HWND hPage, PageContext ctx, const NMUPDOWN* pStep, int nEditId);
// The edit's buddy spin: buddy, radix 10 and range, and the edit's text limit from the longer bound.
void SetupPageCountEdit(HWND hPage, int nEditId, int nSpinId, LONG nMin, LONG nMax);
// EN_CHANGE of a count edit: the spin follows the typed number unless the spin wrote it.
void FollowPageCountEdit(HWND hPage, PageContext ctx, int nEditId, int nSpinId);
// The edit's text and the spin's position from a value.
void ShowPageCount(HWND hPage, int nEditId, int nSpinId, LONG nValue);
// UDN_DELTAPOS of a spin on the page: the step, which the page writes itself, so the spin is told
// not to take it again; null for any other message.
const NMUPDOWN* TakePageSpinStep(HWND hPage, UINT uMsg, LPARAM lParam);
