// The My Tab clones: which groups the model offers, the list of controls a layout asks for, the private
// copies of the owning pages' templates they are made from, and the two-column layout that places
// them in the My Tab child dialog. The clones keep the owning pages' control ids, so the pages'
// handlers work on them unchanged.
#pragma once
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/stores/mytab/mytab_tables.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Class codes of the private copies: the ordinals of the predefined classes, and codes of our own for
// the common controls a page template names by text.
#define MYTAB_CLASS_BUTTON    0x80
#define MYTAB_CLASS_EDIT      0x81
#define MYTAB_CLASS_STATIC    0x82
#define MYTAB_CLASS_LISTBOX   0x83
#define MYTAB_CLASS_SCROLLBAR 0x84
#define MYTAB_CLASS_COMBOBOX  0x85
#define MYTAB_CLASS_UPDOWN    144
#define MYTAB_CLASS_TRACKBAR  145
#define MYTAB_CLASS_PROGRESS  146
#define MYTAB_CLASS_STATUSBAR 147
#define MYTAB_CLASS_HOTKEY    148
#define MYTAB_CLASS_OTHER     0   // a class the clones never take

#define MYTAB_ITEM_HEAD  0x01u    // the item heads a group the layout names
#define MYTAB_ITEM_RIGHT 0x02u    // ... in the right column

// Room for an item's text; a longer text is cut.
#define MYTAB_ITEM_TEXT_CCH 128

// One control item of a template copy. The template's own form (plain or extended) is read once into
// these, so the layout never walks the resource bytes again.
struct MyTabItem {
    DWORD dwStyle;
    DWORD dwExStyle;
    SHORT x, y, cx, cy;           // dialog units, as the page template places it
    LONG  nCtrlId;
    WORD  wClass;                 // MYTAB_CLASS_*
    WORD  wFlags;                 // MYTAB_ITEM_*
    RECT  rcUnits;                // where the layout put the clone, dialog units
    RECT  rcPixels;               // the same in the child's pixels, once the clone is made
    // The text the page's own control starts with. Display strings name only the group heads and
    // labels such as a range's are formatted from the text the control already holds, so a clone
    // that starts empty would stay empty where its page shows words. Empty for an ordinal.
    WCHAR szText[MYTAB_ITEM_TEXT_CCH];
};

// The private copy of one owning page's template.
struct MyTabTemplateCopy {
    LONG nTemplateId;
    DWORD nItems;
    MyTabItem aItems[1];
};

struct MyTabCloneEntry {
    LONG nCtrlId;
    MyTabItem* pItem;             // null when no template copy has the control, or an earlier entry took it
};
struct MyTabCloneList {
    DWORD nCount;
    DWORD nRoom;                  // entries the block holds
    MyTabCloneEntry aEntries[1];
};

// The template-copy list: how many copies, then the copies.
struct MyTabTemplateList {
    ULONG_PTR nCount;
    MyTabTemplateCopy* apCopies[1];
};

// Frees the sheet's clone help table and forgets its waiting dialog and guide frame.
void ClearMyTabSheetFields(PageContext ctx);

// Room of the filtered group table, in values.
#define MYTAB_FILTERED_VALUES 411

// The filtered group table and the per-context lists; nothing when the context already has them.
// FALSE when memory ran out (the context keeps what was made).
BOOL BuildMyTabGroups(PageContext ctx, MyTabContext* pMt);
// The filtered table from pSource for the given availability answer; the count of ids and -1 marks
// copied, or -1 when nRoom values are too few.
typedef BOOL (*MyTabAvailFn)(PageContext ctx, int nCtrlId);
LONG FilterMyTabGroups(const LONG* pSource, LONG* pDest, DWORD nRoom, PageContext ctx, MyTabAvailFn pfnAvail);

// The clone list and owning pages from the context's layout and filtered table: values naming no
// offered group, repeats and stray -1 marks give nothing. FALSE when memory ran out.
BOOL BuildMyTabCloneList(MyTabContext* pMt);
// The column a layout head stands in (1 right, 0 left), or -1 when the layout does not name it as a group.
int MyTabLayoutColumn(const MyTabContext* pMt, LONG nHead);

// The private copy of a template's resource bytes (plain or extended form); null when the bytes are
// not a dialog template or memory ran out. GlobalFree frees it.
MyTabTemplateCopy* CopyMyTabTemplate(const void* pRes, DWORD cbRes, LONG nTemplateId);

BOOL LoadMyTabTemplates(HWND hChild, PageContext ctx);
BOOL CreateMyTabClones(HWND hChild, PageContext ctx, MyTabCloneList* pList);
void FreeMyTabClones(MyTabContext* pMt);
// The sheet's My Tab context with its clones and rights; nothing when there is none.
void FreeMyTabContext(PageContext ctx);

// 1 when the guide for new users shows on this sheet.
BOOL IsMyTabGuideShown(PageContext ctx);

// Puts back what the clone builder changes process-wide (the group table, the Overlay page's numbering
// name and the right-aligned offsets), as the process started.
void ResetMyTabRuntimeTables();

// The subclass procedure of every clone.
LRESULT MyTabCloneProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Where the clone of the control stands in the child, in pixels before scrolling; FALSE when none was made.
BOOL GetMyTabClonePlace(const MyTabContext* pMt, LONG nCtrlId, RECT* pRect);
// The clone list entry of a clone window, or -1.
int FindMyTabClone(const MyTabContext* pMt, HWND hWnd);
