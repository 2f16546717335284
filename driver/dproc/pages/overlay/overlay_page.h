// The Overlay page: watermark, overlay forms (host forms, printer overlays, device overlays), a new
// overlay made from the job, copy protection, banner tray, date/time, page numbers, numbering,
// device header/footer presets and crop marks.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define OVERLAY_PAGE_ID 104
#define OVERLAY_TEMPLATE_TALL 204
#define OVERLAY_TEMPLATE_SHORT 104
#define OVERLAY_HELP_CONTEXT 4000

extern const DocPageDesc kOverlayPageDesc;

PLAT_EXPORT INT_PTR Prc_DocWOProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitOverlayPage(HWND hPage, PageContext ctx);
LONG ActivateOverlayPage(HWND hPage, PageContext ctx);
// TRUE keeps the page: host-overlay printing chosen without any form.
BOOL LeaveOverlayPage(HWND hPage, PageContext ctx);
INT_PTR OnOverlayPageCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawOverlayPageItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
BOOL ClipTestOverlayPage(HWND hPage, HANDLE hPrinter);

// Host forms named by the block that cannot be used (value missing or too long, file missing or not
// a form file, a shared-folder path while shared forms are off) move the positions to the first form
// or switch the overlay off. 1 when a field changed.
BOOL CheckHostFormPositions(PageContext ctx);
// 1 when the stored password-copy password is long enough, or the user completed the editor that asks
// for one; 0 after Cancel. The deciphered password is wiped before this returns.
BOOL EnsureCopyPasswordSet(HWND hPage, PageContext ctx);
// The printer's header/footer presets fetched and their names put over the driver's; 1 when done.
BOOL AcquireHeaderFooterForPage(HWND hPage, PageContext ctx);
// Password copy on a remote EMF-spooling printer before version 6 falls back to the default kind
// while copy protect is off; 1 when it did.
BOOL ResetUnavailableCopyKind(HWND hPage, PageContext ctx);
