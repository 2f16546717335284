// The watermark list and the overlay list of the Overlay page, the overlay switch combo, the overlay
// information box and the Overlay Information buttons. Each routine leaves a control the window does
// not hold alone, so that it also runs on the My Tab page's clones.
#pragma once
#include "common/oemdev.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define IDC_OVL_WMK_LIST 1280
#define IDC_OVL_FORM_LIST 1326
#define IDC_OVL_SWITCH 3104
#define IDC_OVL_INFO_TEXT 3106
#define IDC_OVL_INFO_BUTTON 1279
#define IDC_OVL_DEV_INFO_BUTTON 3107

// The overlay kind of the model: 0 printer overlays, 1 host forms, 2 host forms and device overlays.
LONG OverlayDlgType();
// The model lets host forms come from the shared folder too.
bool IsOverlaySharedModel();

// The form a position names: with shared forms the shared ones count first and a position beyond
// them all gives the first shared form; without, a position beyond gives the last own form. Null
// when there is none (also for a negative position).
FormListEntry* FormAtPosition(const FormList* pList, LONG nPos);
// The form name of an entry (its 8-bit name, else a version-2 header's wide one) and its file name.
void GetFormDisplayName(const FormListEntry* pEntry, LPWSTR pszOut, size_t cch);
LPCWSTR GetFormFileName(const FormListEntry* pEntry);

void FillWatermarkList(HWND hPage, PageContext ctx);
void SelectWatermarkItem(HWND hPage, PageContext ctx);
BOOL ReadWatermarkSelection(HWND hPage, PageContext ctx);
BOOL GetWatermarkOfItem(HWND hPage, PageContext ctx, LONG nItem, WMInfo* pOut);
void OnWatermarkListChange(HWND hPage, PageContext ctx);

void FillOverlayList(HWND hPage, PageContext ctx);
void SelectOverlayListItem(HWND hPage, PageContext ctx);
BOOL ReadOverlaySelection(HWND hPage, PageContext ctx);
void OnOverlayListChange(HWND hPage, PageContext ctx);

void FillOverlaySwitchCombo(HWND hPage);
void SelectOverlaySwitch(HWND hPage, PageContext ctx);
void UpdateOverlayInfoText(HWND hPage, PageContext ctx);
// The text the box shows for the block and the sheet's lists (empty when it shows none).
void FormatOverlayInfoText(PageContext ctx, LPWSTR pszOut, size_t cch);

void DrawWatermarkListItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void DrawOverlayListItem(HWND hPage, const DRAWITEMSTRUCT* pItem);

// The Overlay Information buttons: the device overlay dialog, or the form dialog of the model.
void OnOverlayInfoButton(HWND hPage, PageContext ctx);
