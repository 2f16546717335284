// The lists a document sheet edits beside its private block: overlay forms, watermarks and their
// order, per-page lists, colour profile lists, the user's authentication values and the interim
// block. Loaded once per sheet into its work area, written back at apply, freed with the pages.
#pragma once
#include "dproc/pagectx/page_context.h"

void LoadSheetLists(PageContext ctx);
void SaveSheetLists(PageContext ctx);
void ReleaseSheetLists(HWND hPage);
// The same release for a sheet reached without a window.
void ReleaseSheetListsOf(PageContext ctx);

// The sheet's overlay forms by the model's overlay kind: own (plus shared when the model shares
// the folder) host forms, or every device form.
DWORD CountSheetOverlayForms(PageContext ctx);
