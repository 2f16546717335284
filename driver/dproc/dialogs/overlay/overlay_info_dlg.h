// The Overlay Information dialog: the overlay form of a document, its pages, its side and a second
// form for the pages after the first, over the sheet's host form list (templates 119 and 212) or
// its device form list (195).
#pragma once
#include <string>

#include "dproc/stores/forms/form_lists.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_OVERLAY_INFO_HOST  119
#define DLG_OVERLAY_INFO_DEV   195
#define DLG_OVERLAY_INFO_HOST2 212

// The template the Overlay page opens for the model.
int OverlayInfoTemplateId();

// What the Overlay page does around the opening: the sheet's lists loaded, the shared folder looked
// at when it is in use, the chosen entries set from the block's positions; then the dialog.
INT_PTR OpenOverlayInfoOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);

INT_PTR CALLBACK OverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The entry at a position of the host list, shared entries first; null past the end or below 0.
FormListEntry* FormListEntryAt(const FormList* list, LONG nPos);
// A form's name as the lists show it: the 8-bit name when there is one, else the wide one.
std::u16string FormDisplayName(const FormFileHeader& header);
// The list text of a host entry: "%s (%s)" of the file name and the display name.
std::u16string FormListItemText(const FormListEntry* e);
// The list text of a device entry: "%s (%s) %s" of the name, the overlay name and the location.
std::u16string DevFormItemText(const DevFormEntry* e);
// The display name of the model's storage location with that number; empty when there is none.
std::u16string OvlLocationName(LONG nNumber);
