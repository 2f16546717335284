// The numbers of public and private watermarks the watermark list (list box 1681) of a dialog
// shows. Until the watermark page fills the list, an entry's item data tells its kind: 0 a private
// watermark, any other value a public one (the value is the public entry's kind). A list whose
// entries carry blocks (the Watermark Setting dialog's: a 32-bit public flag, then the record) says so
// with SetWatermarkBlockList, and its entries' kinds are their flags.
#pragma once
#include "plat/types.h"

#define IDC_WATERMARK_LIST 1681

LONG CountPublicWatermarks(HWND hDlg);
LONG CountPrivateWatermarks(HWND hDlg);
void SetWatermarkBlockList(HWND hList, BOOL bBlocks);
// The kind of entry i of the dialog's list as above; 0 for an entry that is not there.
LRESULT WatermarkEntryKind(HWND hDlg, LRESULT i);
