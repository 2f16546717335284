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

// Widens each column of a report list to its title and its widest text: `lead(column)` pixels its rows
// draw before the text, `margin` after it. The starting widths follow the titles or the list's width and
// cut longer tray names and values; the list scrolls sideways when the columns outgrow it. A column is
// never narrowed, so a list filled again does not jump.
void WidenColumnsToTexts(HWND hList, int (*lead)(int column), int margin);

}  // namespace mediadlg
