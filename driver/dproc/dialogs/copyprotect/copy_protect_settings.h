// What every copy-protect editor shares: which editor the model asks for, the kind, protect-string
// and pattern combos over the option tables, the names of the stamps the device holds, the stored
// copy-guard password, the start-number and date/time texts and the colour swatches.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

struct DlgCommonDesc;

// Templates of the editors.
#define DLG_CP_SIMPLE 198
#define DLG_CP_DRV_EDIT 3270
#define DLG_CP_GUARD_EDIT 215
#define DLG_CP_EDIT 2124

// Controls the operations work on, whatever dialog carries them.
#define IDC_CP_KIND 3175
#define IDC_CP_STRING 2129
#define IDC_CP_PATTERN 2155
#define IDC_CP_START_NUMBER 2137
#define IDC_CG_START_NUMBER 3190

// The device's list of registered stamps as the acquisition fills it.
#define CP_DEV_LIST_BYTES 388
#define CP_DEV_LIST_ENTRIES 8
#define CP_DEV_LIST_ENTRY_BYTES 48
#define CP_DEV_NAME_BYTES 43
// A string table and its start-up copy: 16 rows and the end row at most.
#define CP_STRING_TABLE_ROWS 17
#define CP_DEVICE_NAME_CCH 31
// The stored password field and the longest text the edit takes.
#define CP_PASSWORD_FIELD 73
#define CP_PASSWORD_TEXT_MAX 72

// The template of the editor the model asks for.
int ChooseCopyProtectEditor(const UiDeviceModel* pModel);

// The option tables the editors use: the copy-protect strings (driver-type strings on driver-type
// models), the copy-guard strings, the patterns and the kinds.
OptionItem* CopyProtectStringTable();
OptionItem* CopyGuardStringTable();
OptionItem* CopyProtectPatternTable();
OptionItem* CopyProtectKindTable();

// The two flags of a 146-byte row: a slot for a stamp held in the device (string tables) or a
// selectable pattern (pattern tables); and the device reported a stamp for that slot. FALSE for
// rows of another size.
BOOL IsCPSlotRow(const OptionItem* pRow);
BOOL IsCPRegisteredRow(const OptionItem* pRow);

// Kind combo 3175 of the dialog.
void FillCopyProtectKindCombo(HWND hDlg, PageContext ctx);
void SelectCopyProtectKind(HWND hDlg, PageContext ctx);
// 1 without a kind combo; 0 without a selection; else stores the kind and returns 1.
BOOL StoreCopyProtectKind(HWND hDlg, PageContext ctx);
void DrawCopyProtectKindItem(const DRAWITEMSTRUCT* pItem);

// Protect-string combo 2129: registered slots show "*" and their device name, and are left out
// when that name is empty.
void FillProtectStringCombo(HWND hDlg, PageContext ctx);
void SelectProtectString(HWND hDlg, PageContext ctx);
// 0 without a selection; else stores the row into the stamp type and the fixed or slot code.
BOOL StoreProtectString(HWND hDlg, PageContext ctx);

// Pattern combo 2155.
void FillCopyPatternCombo(HWND hDlg, PageContext ctx);
void SelectCopyPattern(HWND hDlg, PageContext ctx);
BOOL StoreCopyPattern(HWND hDlg, PageContext ctx);

// Puts the start-up names back into the table (rows cb apart, ended by an empty key), clears every mark and
// applies the device's list: its count clamped to 0-8, entries with slots outside 1-8 ignored, names
// read within their 43 bytes. pList may be null (nothing applied).
void ApplyDevCopyProtectNames(OptionItem* pTable, const OptionItem* pStartup, const BYTE* pList);
// Asks the device for its registered stamps (bReportAll: every failure reported, else only the
// authentication ones) and applies the answer, or the start-up names after a failure, to both string
// tables. 1 when the device answered.
BOOL RefreshDevCopyProtectNames(HWND hWnd, PageContext ctx, BOOL bReportAll);

// The typed password (at most 72 characters, code page 1252) enciphered into the block's password
// field. FALSE, the block unchanged, when it cannot be enciphered or the cipher text would not fit.
// The clear copies are wiped.
BOOL StoreCopyGuardPassword(HANDLE hPrinter, OEMDEV* pDoc, LPCWSTR pszPassword);
// The stored password as text into pszOut (cchOut at most 73 characters); a stored length outside
// 0-73 or a cipher text that does not decipher leaves pszOut empty.
void DecryptPasswordToWide(HANDLE hPrinter, const CHAR* pCipher, SHORT nCipherLen, DWORD cbField, LPWSTR pszOut,
                           DWORD cchOut);
// The longest password the edit may take for that cipher, within the field.
DWORD CopyGuardPasswordLimit();

// The start number: eight digits with leading zeros, or the digits needed.
void FormatStartNumber(const OEMDEV* pDoc, LPWSTR pszOut, DWORD cchOut);
void ShowStartNumberText(HWND hDlg, int nCtrlId, PageContext ctx);
// The date/time sample of the copy-protect record; the field stays as it is when a code has no row.
void ShowCopyProtectDateTime(HWND hDlg, int nCtrlId, PageContext ctx);

// The swatch bitmap of a colour code; bFull FALSE: only black, magenta and cyan have one (0 else).
UINT CopyColorSwatch(LONG nCode, BOOL bFull);
#define CP_SWATCH_MASK 1063
enum CopyColorDraw {
    CP_COLOR_FULL,          // icon column, warning icon on marked rows, every swatch
    CP_COLOR_BASIC,         // as CP_COLOR_FULL with only black, magenta and cyan swatches
    CP_COLOR_FULL_NOICON,   // marked rows as system icon and text, else every swatch without icon column
    CP_COLOR_BASIC_NOICON,  // the same with only black, magenta and cyan swatches
};
void DrawCopyColorItem(const DRAWITEMSTRUCT* pItem, CopyColorDraw kind);
// A driver-type model's pattern colours: in grayscale the magenta and cyan rows carry the mark.
void MarkDriverPatternColors(OptionItem* pTable, BYTE nColorMode);
// The common frame of the owner-drawn combos: for item -1 only the focus rectangle; on a draw or
// selection action the background and then draw(); the focus rectangle on a focus action or while
// the focused item's combo has the keyboard focus.
void DrawCopyProtectFrame(const DRAWITEMSTRUCT* pItem, void (*draw)(const DRAWITEMSTRUCT*, void*), void* pArg);
// Any string combo filled by the rule of FillProtectStringCombo from the given table.
void FillCopyProtectStringRows(HWND hCombo, const OptionItem* pTable);

// The print items of a page, its check boxes in the order String, Date/Time, Serial number, Share number
// and Job number: the field behind a box (null for another id); the item cleared last, kept for the
// check (-1: none); and the check itself: with no item on, the warning (MessageStr 7 and 260, none
// while either is empty) and the item cleared last (String when none was) on again, checked and
// focused. FALSE when it put an item back.
BYTE* CopyProtectItemField(OEMDEV* pDoc, const int* pItemIds, int nCtrlId);
void SetCopyProtectLastCleared(PageContext ctx, LONG nCtrlId);
BOOL CheckCopyProtectPrintItems(HWND hPage, PageContext ctx, const int* pItemIds);
// A print item's box clicked: its field through the constraint check (the box shows the field again when
// the check refuses) and the item kept as cleared last while it is off. FALSE for an id of no item.
BOOL ClickCopyProtectPrintItem(const DlgCommonDesc& desc, HWND hPage, PageContext ctx, HWND hTip, const int* pItemIds,
                               int nCtrlId);
// A list row drawn as its picture of a 32-by-32 strip and its name: angles (bAngle) take picture 2 for
// code 0, 1 for code 1 and 0 else; the other strips picture 1 for code 1 and 0 else.
void DrawCopyProtectStripItem(const DRAWITEMSTRUCT* pItem, UINT nImageId, UINT nMaskId, BOOL bAngle);
