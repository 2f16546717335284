// How VARNEL_D reaches a sheet's settings through the page context that VARNEL_U passes, and the
// installed-option lookups on the settings library's option list that its checks and picture share.
#pragma once
#include "common/sheet_state.h"
#include "common/device_options.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "plat/prsht.h"
#include "plat/types.h"

typedef PROPSHEETPAGEW* DdPageContext;

// Null for a null context or one that is not a sheet.
OEMDEV*    DdGetDocDMode(DdPageContext ctx);
DevOption* DdGetDevOption(DdPageContext ctx);
HANDLE     DdGetPrinter(DdPageContext ctx);
OEMDEV*    DdGetDefaultDMode(DdPageContext ctx);
// 1 when the sheet may change settings; 1 for a null or unknown context.
BOOL       DdIsSheetPermitted(DdPageContext ctx);

// The key of the item selected in the option row named option (its name compared with or without
// case); false when the list has no such row or the selection names no item.
bool DdSelectedOptionItem(const DeviceOptionDef* pDefs, const DWORD* pSelection, const char* option,
                          bool ignoreCase, char (&key)[33]);
// The row exists and its selected item is item (both compared exactly).
bool DdIsDeviceOptionSet(const DeviceOptionDef* pDefs, const DWORD* pSelection, const char* option,
                         const char* item);
