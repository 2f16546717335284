// Paper limits of the finishing that trims or binds the sheet, of full bleed and print position,
// the finishing a paper profile's feed direction forbids, and the tab-paper agreements of the
// per-page lists. None of these change a setting: each answers, or hands back a message number
// or replacement value that its caller applies.
#pragma once
#include "common/ui_device_model.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/sheet/page_context.h"

// What the limits read: the model's switches, the working private block, the paper tables and
// the sheet's paper list. A missing model or block makes every predicate answer 0.
struct LimitContext {
    const UiDeviceModel* pModel = nullptr;
    const OEMDEV* pDoc = nullptr;
    const dmode::PaperCatalog* pCatalog = nullptr;
    const dmode::SheetPaperLists* pPapers = nullptr;   // null: no list entries
};
LimitContext LimitContextOf(PageContext ctx);
// The limits of the page under check (the check's own blocks), else of the given context.
LimitContext CheckLimitContext();

BOOL IsSlitCoverOnly(const LimitContext& c);
BOOL IsSlitInvalidNarrowTrim(const LimitContext& c);
BOOL IsSlitInvalidSmallPaper(const LimitContext& c);
BOOL IsSlitOffSmallPaper(const LimitContext& c);
BOOL IsSlitInvalidLargePaperShort(const LimitContext& c);
BOOL IsSlitOffLargePaperShort(const LimitContext& c);
BOOL IsSlitInvalidLargePaperLong(const LimitContext& c);
BOOL IsSlitOffLargePaperLong(const LimitContext& c);
BOOL IsFourStapleOffShort(const LimitContext& c);
BOOL IsFourStapleOffLong(const LimitContext& c);
BOOL IsPerfectBindInvalidSmallPaper(const LimitContext& c);
BOOL IsPerfectBindOffSmallPaper(const LimitContext& c);
BOOL IsPerfectBindInvalidSRA3(const LimitContext& c);
BOOL IsPerfectBindOffSRA3(const LimitContext& c);
BOOL IsSlitInvalidB5Paper(const LimitContext& c);
BOOL IsSlitOffB5Paper(const LimitContext& c);

// Full bleed and print position (0.1 mm).
BOOL GetInputPaperExtent(const LimitContext& c, LONG* pWidth, LONG* pLength, BOOL bPrintable);
BOOL GetOutputPrintableArea(const LimitContext& c, LONG* pWidth, LONG* pLength);
BOOL IsFullBleedOffForOutPaper(const LimitContext& c);
BOOL IsFullBleedInvalid(const LimitContext& c);
BOOL GetInPaperDimensions(const LimitContext& c, LONG* pWidth, LONG* pLength);
BOOL GetOutPaperDimensions(const LimitContext& c, LONG* pWidth, LONG* pLength);
BOOL IsPrintPositionOff(const LimitContext& c);

// Rows of the feed-direction finishing tables: orientation, feed direction, finishing value,
// binding edge, change message, binding message, replacement value, refusal message.
struct FeedFinishingRow {
    BYTE orientation;
    SHORT feed;
    BYTE value;
    BYTE binding;
    LONG change, bindingMsg, replacement, refusal;
};
extern const FeedFinishingRow kFeedStapleTable[6];
extern const FeedFinishingRow kFeedPunchTable[30];
// The first row matching the four keys, or null.
const FeedFinishingRow* FindFeedFinishingRow(const FeedFinishingRow* pRows, size_t n, LONG orientation, LONG feed,
                                             LONG value, LONG binding);

struct FeedFinishingChanges {
    LONG staple = 0, punch = 0, folding = 0, centreStaple = 0, binding = 0;
    LONG newStapleMode = 0, newPunchNum = 0, newFoldingMode = 0;
};
BOOL GetProfileFeedFinishingChanges(const OEMDEV* pDoc, FeedFinishingChanges* pOut);
// The outputs are not cleared first: a caller's earlier values stand unless a row overwrites them.
BOOL GetProfileFeedRefusals(const OEMDEV* pDoc, LONG* pStaple, LONG* pPunch, LONG* pFolding);
BOOL GetOutSizeFinishingLimits(const OEMDEV* pDoc, LONG* pCentreStapleHint, LONG* pPunchHint);

// Per-page tab paper, on the per-page editing state of the Per Page Setting dialogs.
BOOL IsTabPaperPair(LONG tabType, LONG paperCode);
BOOL IsTabPaperSourceMismatch();
BOOL IsTabPaperOutSizeMismatch(const UiDeviceModel* pModel);
BOOL CheckPerPageEntryPaper(const UiDeviceModel* pModel, LONG code, LONG* pHint);
LONG GetPerPageListPaperConflicts(const UiDeviceModel* pModel);
BOOL IsPerPageEntryLocked(const UiDeviceModel* pModel, const OEMDEV* pDoc);
BOOL MapPerPageStapleCode(LONG code, LONG* pMode);
// The finisher's answer for one per-page entry: kind 3 a staple the binding edge refuses (message
// 148, staple 255), kind 10 its registered paper (643, number 0) for the device to decide.
struct ISPageListData;
BOOL CheckPerPageEntryFinishing(HWND hPage, LONG kind, const ISPageListData* pRow, LONG* pMessage, LONG* pValue);
// The paper code a tab type's tab paper has (type 1 -> 499, 9 -> 500, 501..503 and 505 -> themselves).
LONG TabTypePaperCode(LONG tabType);
// The per-page dialog registers the painter of its list's rows here: the rules redraw an entry's row
// without knowing how rows are drawn, and redraw nothing while no painter is set.
extern void (*g_pfnPaintPerPageListRow)(HWND hList, int nRow, ISPageListData* pEntry);
void RefreshPerPageListRow(HWND hPage, LONG nRow);

// 1 when the job may go, 2 when the printer cannot fuse the envelope it asks for (the message
// has been shown).
PLAT_EXPORT LONG CheckEnvelopeFusingUnitDepend(const DevOption* pDev, const OEMDEV* pDoc, BOOL bPage);
