/*
 * Ties the stored order to a sheet: the key path is built from the sheet's printer, and the path
 * functions do the registry work. Without a path, a read gives the natural order and a write
 * stores nothing.
 */
#include "dproc/dialogs/overlay/overlay_order.h"

#include "common/user_printer_key.h"

BOOL DevOverlayOrderKeyPath(PageContext ctx, std::u16string* pPath)
{
    if (!pPath || !BuildUserPrinterKeyPath(GetSheetPrinter(ctx), pPath))
        return FALSE;
    *pPath += u"\\DevOvlDevFile\\";
    return TRUE;
}

BOOL ReadDevOverlayOrder(PageContext ctx, DWORD (&order)[DEV_OVERLAY_COUNT])
{
    std::u16string path;
    if (!DevOverlayOrderKeyPath(ctx, &path)) {
        NaturalDevOverlayOrder(order);
        return FALSE;
    }
    return ReadDevOverlayOrderAt(path, order);
}

BOOL WriteDevOverlayOrder(PageContext ctx, const DWORD (&order)[DEV_OVERLAY_COUNT])
{
    std::u16string path;
    return DevOverlayOrderKeyPath(ctx, &path) && WriteDevOverlayOrderAt(path, order);
}
