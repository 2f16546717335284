// The middle server's login form as a dialog: built in memory from the cached form, laid out in pixels
// when it opens, filled with the stored answers, checked, and stored as the working copy "InterimUITmp".
#pragma once
#include "common/sheet_state.h"
#include "dproc/model/texts/disp_string.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "common/trls_session.h"
#include "plat/win.h"

// Fixed controls of the generated dialog.
#define IDC_MSA_PUBLIC_USER 999
#define IDC_MSA_SEPARATOR   1069
#define IDC_MSA_ITEMS_GROUP 2172
#define IDC_MSA_VERIFY      2177

// ---- Template -------------------------------------------------------------------------------------

// Bytes the template may take for nControls controls; the writer never passes them.
inline constexpr DWORD MiddleServerTemplateBytes(DWORD nControls) { return nControls * 242 + 94; }
// Controls of the whole dialog: the six fixed ones and each item's.
DWORD CountMiddleServerControls(const MiddleServerItemNode* pList);

// The template in a zero-filled GlobalAlloc block (GlobalFree after the dialog); null when memory runs
// out. *pcbUsed (when given) receives the bytes written.
BYTE* BuildMiddleServerDlgTemplate(const MiddleServerItemNode* pList, DWORD* pcbUsed = nullptr);

// Writing items into a template: the block's end bounds every write.
struct DlgTemplateWriter {
    BYTE* pBase;
    BYTE* pEnd;
    BOOL bOverflow;   // a write was refused for want of room
};
// Class atoms of the standard controls.
#define DLGCLASS_BUTTON 0x80
#define DLGCLASS_EDIT   0x81
#define DLGCLASS_STATIC 0x82
#define DLGCLASS_COMBO  0x85
// One DLGITEMTEMPLATE (extended style 0), the class as 0xFFFF plus atom (pszClassName null) or as a
// name, the title (null: empty), no creation data, padded to 4 bytes; the item count of the header
// grows by one. Returns the position after the item, or pPos unchanged (bOverflow set) without room.
BYTE* AddDlgItem(DlgTemplateWriter* w, BYTE* pPos, LPCWSTR pszTitle, WORD wId, WORD wClassAtom,
                 LPCWSTR pszClassName, DWORD dwStyle, short x, short y, short cx, short cy);
BYTE* AddEditItem(DlgTemplateWriter* w, BYTE* pPos, WORD wId, DWORD dwExtraStyle, short x, short y, short cx);
BYTE* AddStaticItem(DlgTemplateWriter* w, BYTE* pPos, LPCWSTR pszTitle, WORD wId, DWORD dwExtraStyle, short x,
                    short y, short cx);
BYTE* AddCaptionItem(DlgTemplateWriter* w, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y);
BYTE* AddCentredCaptionItem(DlgTemplateWriter* w, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y);

// ---- The dialog -----------------------------------------------------------------------------------

struct MiddleServerDlgContext {
    HANDLE hPrinter;
    OEMDEV* pBlk;
    OEMDEV* pBlkSaved;            // taken at opening; Cancel puts it back
    BYTE* pSetting;               // the form (kMssBytes)
    DWORD dwZero;
    DWORD dwRevision;             // RenewalFlag at opening
    BYTE* pEntries;               // the answers being edited (kEntBytes)
    BYTE* pEntriesSaved;
    DevOption* pDevOption;
    SheetWorkArea* pWork;         // the page's work area or the caller's standalone block
    BOOL bFormMissing;
    MiddleServerItemNode* pItems;
    BOOL bPrintTime;
    BOOL bPageMode;
};

// The date-time fields a kind has: year, month, day, hour, minute, zone.
struct DateTimeFields {
    bool year, month, day, hour, minute, zone;
};
DateTimeFields DateTimeFieldsOfKind(BYTE nKind);

// Text of the date-time caption of that kind (1 year .. 6 zone, 7 "/", 8 ":"); null when not loaded.
LPCWSTR GetDateTimeCaptionText(int nKind);
BOOL SetDateTimeCaption(HWND hCtrl, int nKind);

// Places one date-time item at (x, y) and reports its group's rectangle.
void LayoutDateTimeGroup(HWND hDlg, const MiddleServerItemNode* pNode, int x, int y, RECT* pGroup);
// The pixel layout of the whole dialog (its controls, size and place).
void LayoutMiddleServerAuthDlg(HWND hDlg, const MiddleServerItemNode* pList);

INT_PTR MiddleServerAuthDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The three passes over the open dialog's answers (1 passed; a failure focuses the field and says
// which item): texts and numbers, then the lists, then the collection, which in store mode writes the
// encrypted answers into the entry block and the user type into the private block.
BOOL CheckTextEntries(HWND hDlg);
BOOL CheckListEntries(HWND hDlg);
BOOL CollectMiddleServerEntries(HWND hDlg, BOOL bStore);

// Zone value of the list rows: hours in the upper 16 bits, signed minutes in the lower 16; -1 for none.
LONG ZoneValueOfTexts(const char* pszHours, const char* pszMinutes);
// The stored texts of a zone value ("-0"/"30" for the half hour west of UTC); empty for -1.
void ZoneTextsOfValue(LONG nValue, char szHours[17], char szMinutes[17]);

// 1 OK, else 2.
// pfnProc: the procedure that runs the dialog (a host's that calls on to MiddleServerAuthDlgProc).
INT_PTR RunMiddleServerAuthDlg(PageContext ctx, HWND hParent, HANDLE hPrinter, DWORD dwRevision, OEMDEV* pBlk,
                               DevOption* pDevOption, BYTE* pSetting, BOOL bFormMissing, SheetWorkArea* pWork,
                               DLGPROC pfnProc = MiddleServerAuthDlgProc);
// 1 OK, else 2. pWork: the standalone block when there is no page (ctx null).
INT_PTR DoMiddleServerAuthenticDlg(PageContext ctx, HWND hParent, OEMDEV* pBlk, DevOption* pDevOption,
                                   HANDLE hPrinter, TRLSCom* pCom, SheetWorkArea* pWork,
                                   DLGPROC pfnProc = MiddleServerAuthDlgProc);
// As the Basics page's button opens it: the sheet's private block, device options, printer and the
// web-service block its work area holds. IDOK or IDCANCEL.
INT_PTR OpenMiddleServerAuthDlgOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);

// The print-time pop-up over a work block the caller has (null: out of memory, 5).
int PopupMiddleServerAuthenticDlgIn(void** ppParam, SheetWorkArea* pWork);
// ppParam: the job's OEMDEV, its DevOption, a pointer to the printer handle, its TRLSCom.
// 1 OK, 2 cancelled or failed, 5 out of memory.
PLAT_EXPORT int Popup_MiddleServerAuthenticDlg(void** ppParam);
