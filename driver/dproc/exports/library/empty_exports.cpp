// Exports that this driver keeps under their names but gives no work: page procedures of pages
// that no sheet shows, and a request entry. As dialog procedures they handle no message.
#include "plat/win.h"

namespace {
INT_PTR nothing(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

PLAT_EXPORT INT_PTR Prc_DocQualityProc(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR Prc_DocQualityPrnMonoProc(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR Prc_DocCoverPageProc(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR Prc_DocCoverPageProc_T2(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR Prc_DocFinishingProc_T1(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR Prc_DocFaxProc(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
PLAT_EXPORT INT_PTR FPB_Request_Abbr(HWND h, UINT m, WPARAM w, LPARAM l) { return nothing(h, m, w, l); }
// The fax cover sheet has no dialog in this driver.
PLAT_EXPORT INT_PTR FaxCoverSheet_PopupDialog() { return -1; }
