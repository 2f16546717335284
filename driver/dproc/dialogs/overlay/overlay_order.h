// The user's order of the overlays stored on the printer: 100 numbers kept per user and printer, read
// by every list and combo of them and written by the file list's OK.
#pragma once
#include <string>

#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DEV_OVERLAY_ORDER_CB (DEV_OVERLAY_COUNT * 4)

// The stored value as the order: 1 when it is exactly 100 little-endian numbers holding each of
// 1..100 once; otherwise 0 and the order 1..100. The numbers then index the overlay tables safely.
BOOL DevOverlayOrderFromValue(const void* pData, DWORD cb, DWORD (&order)[DEV_OVERLAY_COUNT]);
// 1..100.
void NaturalDevOverlayOrder(DWORD (&order)[DEV_OVERLAY_COUNT]);
// The order under "<user printer key>\DevOvlDevFile\" of the current user; 0 and 1..100 when it is
// missing, damaged or the key cannot be named.
BOOL ReadDevOverlayOrderAt(const std::u16string& keyPath, DWORD (&order)[DEV_OVERLAY_COUNT]);
BOOL ReadDevOverlayOrder(PageContext ctx, DWORD (&order)[DEV_OVERLAY_COUNT]);
// Stores the order; FALSE when the key cannot be created or the value not set.
BOOL WriteDevOverlayOrderAt(const std::u16string& keyPath, const DWORD (&order)[DEV_OVERLAY_COUNT]);
BOOL WriteDevOverlayOrder(PageContext ctx, const DWORD (&order)[DEV_OVERLAY_COUNT]);
// "Software\<vendor>\<driver>\<printer>\DevOvlDevFile\" of the sheet's printer; FALSE without one.
BOOL DevOverlayOrderKeyPath(PageContext ctx, std::u16string* pPath);

// The row of an overlay option table that carries number n, or null.
const OptionItem* FindDevOverlayOption(const OptionItem* pTable, int n);
// The table's rows in the order's sequence, one for each number the table carries (a number without
// a row is left out); the count of rows put in.
int OrderDevOverlayOptions(const DWORD (&order)[DEV_OVERLAY_COUNT], const OptionItem* pTable,
                           const OptionItem* (&rows)[DEV_OVERLAY_COUNT]);
