// The list of what the printer reports per tray (control 1844 of the media dialogs): its columns,
// image list, rows and owner-drawn rows.
#pragma once
#include "common/section_readers.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace mediadlg {

#define IDC_MEDIA_DEVICE_LIST 1844

// The shown trays of the last fill: the head and display name of each tray's row of the model's
// "MediaTypeList_Tray" list, its mark saying whether the tray is flagged.
extern TrayMediaEntry g_MediaTrays[18];
extern int g_nMediaTrays;

void InitMediaTypeImageList(HWND hDlg);
void InitMediaTypeListView(HWND hDlg);
// Returns the number of columns filled in the last row.
int FillMediaTypeListView(HWND hDlg, PageContext ctx, int nWeightUnit);
void DrawMediaTypeListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, int nColumns);

}  // namespace mediadlg
