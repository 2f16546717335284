// The fuzz targets leave out the preset store and its settings-file engine, and with them the
// document pages' preset stage, the Save Easy Set dialogs and the sheet's stored lists that stand on
// them: these stand-ins keep the pages and dialogs they compile in linking, with no preset list to show
// or clear and no stored list to load. Weak, so that a target compiling the real ones in takes those.
#include "dproc/dialogs/presets/edit_easyset_dlg.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/dialogs/presets/save_easyset_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"

__attribute__((weak)) INT_PTR CmnDocPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
__attribute__((weak)) void ClearEasySetSelection(HWND, OEMDEV*) {}
__attribute__((weak)) INT_PTR SaveEasySetDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
__attribute__((weak)) INT_PTR EasySetOptionDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
__attribute__((weak)) void LoadSheetLists(PageContext) {}
__attribute__((weak)) INT_PTR EditEasySetDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
