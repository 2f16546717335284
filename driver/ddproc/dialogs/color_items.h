// The choices of the colour setting dialogs: which RGB source list a dialog gets, the printer's
// resident profiles the sheet holds, how a profile reads as a combo item, and how every item of the
// colour combos is drawn.
#pragma once
#include "ddproc/model/dd_context.h"
#include "ddproc/model/ddproc_model.h"
#include "plat/win.h"

#define COLOR_ITEM_TEXT_CCH    260
#define COLOR_PROFILE_ITEM_RGB 256   // item data of RGB source profile i: 256 + i
#define COLOR_PROFILE_ITEM     128   // of simulation and destination profile i: 128 + i
#define COLOR_SIMULATION_COMBO 1524

enum ColorProfileList { CPL_RGB_SOURCE = 0, CPL_SIMULATION = 1, CPL_DESTINATION = 2 };

// The sheet's resident profiles of one list and their count; null (count 0) for a context that is
// not a sheet or a list the sheet has not loaded.
const ProfileEntry* GetSheetProfiles(DdPageContext ctx, ColorProfileList list, DWORD* pnCount);
// Profile i of the list, or null when i is outside it.
const ProfileEntry* GetSheetProfile(DdPageContext ctx, ColorProfileList list, LONG i);

// A sheet context gets the object's first two sources; any other (or none) the full list.
const DdOptionRow* GetImageRgbSourceList(DdPageContext ctx);
const DdOptionRow* GetTextRgbSourceList(DdPageContext ctx);
const DdOptionRow* GetGraphicsRgbSourceList(DdPageContext ctx);

// "download (profile) location" or "download location"; FALSE (text untouched) when the scratch
// buffer cannot be had.
BOOL FormatColorProfileItem(const ProfileEntry* pProfile, WCHAR (&szText)[COLOR_ITEM_TEXT_CCH]);
// Appends the RGB source profiles to a filled combo; a sheet offers none.
void AppendRgbSourceProfileItems(HWND hDlg, int nComboId);

// The row of a list whose value is v, or null; lists end at the first row with an empty key.
const DdOptionRow* FindColorOption(const DdOptionRow* pList, LONG v);

// The owner-draw of one item of a colour combo.
void DrawRgbSourceItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList);
void DrawColorOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList);
void DrawSimulationItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawDestinationItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList);

// Combo 1524 into nSimProfileMode and SimProfile.
void ReadSimulationProfile(HWND hDlg);
