/*
 * Draws a combo item from the row in its item data, with a star before the name when the row's
 * mark byte is set.
 */
#include "dproc/frame/pageparts/marked_option_item.h"

#include "common/ui_device_model.h"
#include "dproc/services/windows/owner_draw.h"

void DrawMarkedOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem)
{
    (void)hDlg;
    if (!pItem)
        return;
    if (pItem->itemID != UINT(-1) && (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(pItem);
        if (const auto* row = reinterpret_cast<const OptionItem*>(pItem->itemData)) {
            WCHAR text[49] = {};
            size_t n = 0;
            // The byte is read at a fixed offset from the row's start, so the item data must point
            // to a row type that extends that far.
            if (reinterpret_cast<const BYTE*>(row)[MARKED_OPTION_ROW_MARK])
                text[n++] = u'*';
            // A star plus 47 characters fills 48 places, leaving the zeroed last one as
            // terminator.
            for (size_t k = 0; k < 47 && row->name[k]; ++k)
                text[n++] = row->name[k];
            DrawOwnerItemSysIconText(pItem, row->mark ? row->iconId : 0, text);
        }
    }
    const bool focused = (pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem;
    if (pItem->itemID == UINT(-1) || (pItem->itemAction & ODA_FOCUS) || focused)
        DrawOwnerItemFocus(pItem);
}
