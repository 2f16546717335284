// The lists a document sheet edits beside its private block: overlay forms, watermarks and their
// order, per-page lists, colour profile lists, the user's authentication values and the interim
// block. Loaded once per sheet into its work area, written back at apply, freed with the pages.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/stores/presets/preset_store.h"

void LoadSheetLists(PageContext ctx);
void SaveSheetLists(PageContext ctx);
// Of what SaveSheetLists stores, the user's authentication alone: the per-user store a job reads.
void SaveSheetUserAuth(PageContext ctx);
void ReleaseSheetLists(HWND hPage);
// The same release for a sheet reached without a window.
void ReleaseSheetListsOf(PageContext ctx);

// The preset list of a sheet: the built-in Default, the shared and the user's presets in the user's
// order, and the current preset re-applied while the settings still match it. Null when the Default
// cannot be made.
EasySetList* CreateEasySetList(PageContext ctx, LPCWSTR pszVendor);
// The sheet's lists loaded, and its preset list made when it has none: the list, or null when it cannot
// be made.
EasySetList* LoadSheetPresetList(PageContext ctx);
// The Default as a sheet without a page context gets it: from "DefaultEasySet", else from the
// printer's default block or the built-in one.
EasySetPreset* MakeDefaultPreset(HANDLE hPrinter, LPCWSTR pszPrinter);
