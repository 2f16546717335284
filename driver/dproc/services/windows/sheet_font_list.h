// The sheet's list of TrueType face names: enumerated once, on the first dialog that needs it, kept in
// the work area for the later dialogs of the same sheet, freed with the sheet's lists.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/windows/ui_objects.h"
#include "plat/win.h"

// The work area's list, enumerated from hWnd's display DC when there is none yet; null without a
// work area or memory.
FontNameList* GetSheetFontNameList(PageContext ctx, HWND hWnd);
// Adds the enumerated face to the list (lParam) when it is a TrueType face that is not a device font
// and whose name does not begin with '@', '&' or '$'.
int CALLBACK AddTrueTypeFaceProc(const LOGFONTW* pFont, const TEXTMETRICW* pMetric, DWORD dwType, LPARAM lParam);
// Face names of the list into combo box nCombo of hDlg (emptied first).
void FillFontNameCombo(HWND hDlg, int nCombo, const FontNameList* pList);
void FreeSheetFontNameList(PageContext ctx);
