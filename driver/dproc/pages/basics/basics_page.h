// The Basics page: paper, output size, profile, feed direction, full bleed, zoom, orientation, output
// method, copies, collate, divide, tray, media type and entry names, in the document page frame.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define BASICS_PAGE_ID 100
#define BASICS_TEMPLATE_TALL 200
#define BASICS_TEMPLATE_SHORT 100
#define BASICS_HELP_CONTEXT 1000

extern const DocPageDesc kBasicsPageDesc;

PLAT_EXPORT INT_PTR Prc_DocPaper1Proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The page's steps, each also run by the My Tab page against its clones.
void InitBasicsPage(HWND hPage, PageContext ctx);
void OnBasicsSetActive(HWND hPage, PageContext ctx);
// TRUE keeps the page (a control's value could not be taken).
BOOL ValidateBasicsPage(HWND hPage, PageContext ctx);
void UpdatePaperSizeFields(HWND hPage, PageContext ctx);
INT_PTR OnBasicsCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawBasicsOwnerItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void InstallBasicsItemTips(HWND hPage, PageContext ctx);

// Refresh, lists, selectors and the Default button.
void UpdateBasicsControls(HWND hPage, PageContext ctx);
void UpdateFullBleedState(HWND hPage, PageContext ctx, BOOL bReset);
void UpdateZoomForFullBleed(HWND hPage, PageContext ctx);
LONG GetAutoZoomValue(PageContext ctx);
LONG ResetBasicsToDefault(HWND hPage, PageContext ctx);
void FillBasicsLists(HWND hPage, PageContext ctx);
void SelectBasicsControls(HWND hPage, PageContext ctx);
void SelectBasicsPaperSize(HWND hPage, PageContext ctx, int nCombo);
void SelectBasicsOrientation(HWND hPage, PageContext ctx);
void SelectBasicsZoom(HWND hPage, PageContext ctx);
void SelectBasicsCopies(HWND hPage, PageContext ctx);
void SelectBasicsTray(HWND hPage, PageContext ctx);
void SelectBasicsOutputMethod(HWND hPage, PageContext ctx);
void SelectBasicsFeedDirection(HWND hPage, PageContext ctx);
void SelectBasicsChecks(HWND hPage, PageContext ctx);


// State of the page procedure shared by the page's files.
struct BasicsState {
    BOOL bFilling;          // activation fills the controls
    BOOL bValidating;       // the leave check reads the controls
    BOOL bEnterPaper, bEnterOutPaper, bEnterOutput;   // the second notification of one Enter press
};
extern BasicsState g_Basics;

// The user size a confirmed User Defined Paper dialog left in 0.1 mm, into the inch field the model
// stores (1/1000 inch for MFP figures, else 1/100), clamped to the model's custom-paper limits.
void FitUserPaperInches(const SIZE16& mm, SIZE32* pInch, BOOL bMfp, const SIZE32& minMm, const SIZE32& maxMm);

// Authentication/Department (2170) first reads the device's kind of authentication again: it decides
// whether the middle-server login or the Authentication / Department Setting dialog opens.
void RefreshBasicsAuthentication(HWND hPage, PageContext ctx);

// The User Defined Paper dialog from the user-defined entry of the original (1000) or output (1040)
// size. BeginUserPaperChange keeps the fields the choice may change (the page's change record);
// BeginUserPaperEntry makes the paper the user-defined one and has the dialog edit that paper's size.
// EndUserPaperEntry: after OK the sheet is told and the preset cleared, the size is taken as the page takes
// a chosen paper (checked by the rules, whose refusal puts the kept fields back; fitted in inches; staple
// and punch and the automatic zoom put in line); after Cancel the paper nBefore comes back. TRUE when OK's
// size was kept. The page's handler and the host's opener run the three around the dialog.
void BeginUserPaperChange(PageChange* pc, HWND hPage, PageContext ctx, bool bOutput);
void BeginUserPaperEntry(PageContext ctx, bool bOutput);
BOOL EndUserPaperEntry(HWND hPage, PageContext ctx, bool bOutput, INT_PTR nResult, const PageChange& saved,
                       SHORT nBefore);

// The zoom and copies fields into the private block: FALSE when the leave check finds the typed value
// outside the model's range (the message is shown then; at other times the value is written as typed).
BOOL ReadBasicsZoom(HWND hPage, PageContext ctx);
BOOL ReadBasicsCopies(HWND hPage, PageContext ctx);
