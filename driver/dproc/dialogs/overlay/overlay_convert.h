// The printer's list of stored overlays turned into the sheet's overlay table: names, paper,
// orientation, colour, registration date and resolution as display texts.
#pragma once
#include "common/sheet_state.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace devovl {

// The device list as the acquisition leaves it: a 16-bit count, then 184-byte items from byte 4.
inline constexpr DWORD kDevOvlListBytes = 18404;
inline constexpr DWORD kDevOvlListFirst = 4;
inline constexpr DWORD kDevOvlItemBytes = 184;

// The text of the overlay dialog's record with that key (case ignored) into pszOut, at most cch - 1
// characters; empty when no record has the key. Nothing without an output.
void GetDevOverlayText(const char* pszKey, LPWSTR pszOut, size_t cch);

// One row back to "nothing known yet": not reported, the overlay option's name for number n and
// the text of pszTextKey in each attribute.
void DefaultDevOverlayRow(DevOverlayRow& row, int n, const char* pszTextKey);

// The items of a device list (cbList bytes) into the 100 rows: the count is taken as at most 100
// and at most what the buffer holds; items numbered outside 1..100 or not present are skipped; a
// later item of a number replaces an earlier one. Every row the list did not report then shows its
// default name and the "off" text.
void ConvertDevOverlayItems(const BYTE* pList, DWORD cbList, DevOverlayRow (&rows)[DEV_OVERLAY_COUNT]);

// The sheet's overlay-list buffer into its table; nothing without a buffer of the list's size.
void ConvertDevOverlayList(HWND hWnd, PageContext ctx);

// The front and back overlays the block prints, as the Overlay page's information box shows them:
// "<front label>\r\n  <name>\r\n<back label>\r\n  <name>", at most cch - 1 characters.
void FormatDevOverlaySides(const OEMDEV& blk, const DevOverlayRow (&rows)[DEV_OVERLAY_COUNT], LPWSTR pszOut,
                           size_t cch);

}  // namespace devovl
