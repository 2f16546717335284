// The numbers of public and private watermarks the watermark list (list box 1681) of a dialog
// shows. Until the watermark page fills the list, an entry's item data tells its kind: 0 a private
// watermark, any other value a public one (the value is the public entry's kind).
#pragma once
#include "plat/types.h"

#define IDC_WATERMARK_LIST 1681

LONG CountPublicWatermarks(HWND hDlg);
LONG CountPrivateWatermarks(HWND hDlg);
