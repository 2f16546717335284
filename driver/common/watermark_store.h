// The three watermark stores of a printer: the public list in the printer data, the user's private
// list and the user's display order under the user's printer key. The settings library, its settings
// files and the renderer all read them through here.
#pragma once
#include <cstddef>
#include <string>

#include "common/oemdev.h"
#include "common/wm_order.h"
#include "plat/win.h"

// "Software\<vendor>\<driver>\<printer>" of the watermark keys (a null vendor: this library's own word);
// the printer name without its leading backslashes, resolved as the other per-user keys resolve it.
std::u16string WatermarkUserKeyPath(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);

// 1 when the order entry names the watermark: by key when both have one, else by title.
int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark);

// The printer's public watermarks ("WMInfoCnt", "WaterMark%d"), all or none: every record exactly 449
// bytes, and no more than the list's room of them whatever the stored count says. The array has one zero
// record more than the count and is the caller's to free (GlobalFree).
// *pbUnreadable (when given) tells a store that holds something unreadable from one that holds nothing.
DWORD LoadPublicWatermarks(HANDLE printer, WMInfo** out, BOOL* pbUnreadable = nullptr);
// Writes the records over the old ones, then the count, then empties the old records past the new count
// (0-byte values), so that a save cut short leaves a count whose records can still be read. Opens the
// printer by name for administration and writes nothing without that right.
BOOL SavePublicWatermarks(LPCWSTR printerName, const WMInfo* list, DWORD count);
// The built-in watermarks into the public store of a new printer: all of them into an empty store; a
// store with records keeps them and gets, after them, those built-ins whose key it lacks, up to the
// list's room. A store holding as many records as there are built-ins is left alone, and so is one that
// cannot be read whole (a damaged record or count).
void RegisterWatermarks(HANDLE printer, const WMInfo* builtins, DWORD count);

// The user's private watermarks, all or none; a stored record shorter than 449 bytes is taken with the
// rest zero, a longer one empties the list.
DWORD LoadPrivateWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** out,
                            BOOL* pbUnreadable = nullptr);
// Deletes the old records and count, writes the records, then the count.
BOOL SavePrivateWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMInfo* list,
                           DWORD count);

// The stored order entries that still name a watermark, each watermark once, then every watermark none
// names (public first); never more entries than watermarks. 0 and no array when nothing is left.
DWORD LoadWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic,
                         const WMInfo* pub, DWORD nPrivate, const WMInfo* priv, WMOrder** out);
// Deletes "WMOrder00", "WMOrder01", ... up to the first missing one, then writes the entries.
BOOL SaveWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMOrder* order,
                        DWORD count);
