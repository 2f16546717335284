// The frame every document page procedure runs in: the fixed chain of stages ahead of the page's own
// switch for each message, the page's switch itself (driven by the page's description), and the one
// sequence that follows a change of a control. A page plugs in by describing itself in a DocPageDesc
// and calling RunDocPageProc from its exported procedure; its handlers use the change sequence.
#pragma once
#include <cstddef>

#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// An owner-drawn combo and the height of its items.
struct DocPageItemHeight {
    int nCtrlId;
    int nHeight;
};

struct DocPageDesc {
    LONG nPageId;                 // handed to the preview stage, VARNEL_D's hook and the hint area
    LONG nTemplateId;             // the tall template: My Tab rectangles and menu
    DWORD dwHelpContext;          // PSN_HELP
    BOOL bPreviewFirst;           // the preview stage runs before the paper lists (else after)
    const DocPageItemHeight* pItemHeights;   // ended by a 0 id
    const DWORD* pHelpIds;        // {control, help id} pairs ended by 0, 0
    // The page's own handlers; each may be null.
    void (*pfnInit)(HWND hPage, PageContext ctx);                  // WM_INITDIALOG
    INT_PTR (*pfnCommand)(HWND hPage, WPARAM wParam, LPARAM lParam);   // WM_COMMAND
    void (*pfnSetActive)(HWND hPage, PageContext ctx);             // PSN_SETACTIVE
    BOOL (*pfnKillActive)(HWND hPage, PageContext ctx);            // PSN_KILLACTIVE: TRUE keeps the page
    void (*pfnApply)(HWND hPage, PageContext ctx);                 // PSN_APPLY, before the host is told
    INT_PTR (*pfnDrawItem)(HWND hPage, const DRAWITEMSTRUCT* pItem);   // WM_DRAWITEM
    void (*pfnPresetApplied)(HWND hPage, PageContext ctx);         // 1125 from the preset stage
    BOOL (*pfnHelp)(HWND hPage, PageContext ctx);                  // PSN_HELP: TRUE when it took the place of help
    LONG nLogoIndex;              // VARNEL_D's logo picture at WM_PAINT
    const int* pLockedIds;        // disabled again at every other notification while the sheet is locked; 0 ends
};

#define DOC_PAGE_PRESET_APPLIED (WM_USER + 101)

// One message of a document page: the chain, then the page's switch. The page procedure's result.
INT_PTR RunDocPageProc(const DocPageDesc& d, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The data of a combo's chosen item, null without a choice.
const void* GetChosenItemData(HWND hDlg, int nCombo);

// The change of one control, steps 3 to 7 of every handler: the caller saved the fields the control
// edits (up to kMaxSpans ranges of the private block) with BeginPageChange and read the control into
// the block; EndPageChange runs the constraint check and acts on its result.
struct PageChange {
    static constexpr int kMaxSpans = 4;
    static constexpr size_t kMaxSaved = 1024;
    HWND hPage = nullptr;
    PageContext ctx = nullptr;
    LONG nPageId = 0;
    WORD wCtrlId = 0;
    LONG nRepaintCtrl = 0;        // handed to the check: the control it repaints, or 0
    LONG nHintId = 0;             // 0: the page id; the control id or 200 for some handlers
    BOOL bHint = TRUE;            // a few handlers leave the hint area alone
    BOOL bRestoreOn101 = TRUE;    // edit fields restore only on 100
    struct Span {
        size_t off;
        size_t cb;
    } spans[kMaxSpans] = {};
    int nSpans = 0;
    BYTE abSaved[kMaxSaved] = {};
    size_t cbSaved = 0;
    void (*pfnReselect)(HWND hPage, PageContext ctx) = nullptr;   // shows the restored value again
    void (*pfnRefresh)(HWND hPage, PageContext ctx) = nullptr;    // the page's enable rules
};

// Saves the listed ranges (offset and size in OEMDEV, ended by a zero size) of the working block.
void BeginPageChange(PageChange* pc, HWND hPage, PageContext ctx, LONG nPageId, WORD wCtrlId,
                     std::initializer_list<PageChange::Span> spans);
// 1 when the saved ranges differ from the working block.
BOOL IsPageChanged(const PageChange& pc);
// Puts the saved ranges back.
void RestorePageChange(const PageChange& pc);
// The constraint check for the control, then ApplyPageChangeResult; the check's result.
LONG EndPageChange(PageChange* pc);
// Acts on a check result: 100 and 101 (or 100 only) restore and reselect; then the hint, the sheet told
// and the preset cleared when the value really changed, the page's refresh and the preview repainted.
// TRUE when the change was kept.
BOOL ApplyPageChangeResult(PageChange* pc, LONG nResult);

// The constraint tool-tip window of a page, kept by the page procedure module-wide.
HWND GetDocPageTipWnd(LONG nPageId);
void SetDocPageTipWnd(LONG nPageId, HWND hTip);

// Called by the sheet's common item update: it acts only for a plug-in host's page contexts, which
// this package never makes, so it changes nothing here.
void ClearOhpInterleaveForCopies(HWND hPage, PageContext ctx);

// The Basics page's paper type stands for its tray's while Paper Setting or Default Paper Setting edits
// the trays: before the dialog the type goes into the record of the page's tray (on models that set the
// paper per tray and have no detailed paper type), after OK it is taken back from the page's tray.
void PutPaperTypeInTray(PageContext ctx);
void TakePaperTypeFromTray(PageContext ctx);

// The Default Paper Type button (3150) of the pages that have it, by the page that opens the dialog.
enum DefaultPaperOpener : int { DEFAULT_PAPER_FROM_BASICS, DEFAULT_PAPER_FROM_MYTAB, DEFAULT_PAPER_FROM_OTHER };
// Before the dialog opens: the tab it starts on (the Auto tray's for the Basics page and My Tab while
// their tray is the Auto tray, else the trays') and, from the Basics page, the page's paper type into
// its tray's record. After OK: the page's paper type taken from its tray's record again. The page's
// handler and the host's opener both run these around OpenDefaultPaperSettingDlg.
void BeginDefaultPaperType(PageContext ctx, int nOpener);
void EndDefaultPaperType(PageContext ctx, int nOpener, INT_PTR nResult);

// The Default Paper Type button of the Layout, Quality, Overlay, Cover Page and Finish pages: the two
// steps around the dialog, and the page's paper type combo shown again. TRUE after OK; the caller then
// marks the change.
BOOL RunDefaultPaperTypeDlg(HWND hPage, PageContext ctx);

// What a page's handler does after one of its dialogs ended with OK and changed the settings: the sheet
// told and the preset selection cleared ("Untitled").
void MarkPageDialogChange(HWND hPage, PageContext ctx);

// The host's page for a dialog it opens alone: a window holding none of the page's controls that runs
// the stages every document page runs ahead of its own switch, as the page nPageId (template
// nTemplateId) runs them: the sheet's lists and presets, its paper lists, the preview stage, VARNEL_D's
// hook and the output-method fill-ins. The prompt and the warning a sheet's first page may show stay with
// the sheets a user opens. PSN_APPLY to it stores what every page's apply stores; DestroyWindow releases
// what it loaded. One at a time per process. Null when it cannot be made.
HWND CreateStandInDocPage(HWND hParent, PageContext ctx, LONG nPageId, LONG nTemplateId);
