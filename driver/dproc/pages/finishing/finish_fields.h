// The Finish page's controls and the fields of the private block they edit, shared by the page's
// set-up, its handlers and its Default button.
#pragma once
#include <cstddef>

#include "common/ui_device_model.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace finishpage {

enum class Src { Check, Combo, Staple, Punch, Folding, OutputTray, OutputOrder, PaperArrangement, StapleWidth, CreaseSide };

// One control: the field (offset and width 1, 2 or 4), where its items come from, whether a change
// sets a preview override and updates the hint area.
struct Ctrl {
    int id;
    size_t off;
    BYTE cb;
    Src src;
    bool override;
    bool hint;
};

const Ctrl* FindCtrl(int id);
const OptionItem* ListOf(Src s);

LONG GetField(const OEMDEV& d, const Ctrl& c);
void SetField(OEMDEV* d, const Ctrl& c, LONG v);

// Fills a combo with its list (each item's data is its option); nothing for a missing combo.
void FillCombo(HWND hPage, int id, const OptionItem* pList);
// Selects the first item whose option value is v; no selection when none is.
void SelectComboValue(HWND hPage, int id, LONG v);
// The control shows its field (a check box checked when nonzero, 3731 when 1).
void ShowCtrl(HWND hPage, const OEMDEV& d, const Ctrl& c);
// The control into its field: FALSE for a combo without a selection (the field stays as it was);
// TRUE for a control the window lacks.
BOOL ReadCtrl(HWND hPage, OEMDEV* d, const Ctrl& c);

// The preview override of a field: while set, the previews keep drawing nValue.
void SetPreviewOverride(PageContext ctx, int id, BOOL bOn, LONG nValue);

// The "DivideFinish" range of the model.
void GetDivideRange(LONG* pMin, LONG* pMax);

// The constraint tool-tip window of the page.
HWND TipWnd();

void Changed(HWND hPage, PageContext ctx);
void EnableCtrl(HWND hPage, int id, bool on);
// A control of the window that the model offers: a hidden one keeps its field on Default.
bool IsCtrlShown(HWND hPage, int id);
// A change made on a My Tab clone is being refreshed: the pages leave some lists alone then.
bool IsMyTabBusy(PageContext ctx);
// The row of a control in a table of n rows, or null.
const Ctrl* FindCtrlIn(const Ctrl* pRows, size_t n, int id);
// While the sheet may not change settings, the listed controls (0 ends) are disabled.
void DisableLockedCtrls(HWND hPage, PageContext ctx, const int* pIds);

// The Default button of either page: the control's field takes the default block's value and the
// control shows it (true when the field changed); the end of a Default that changed something.
bool TakeDefaultField(HWND hPage, OEMDEV* w, const OEMDEV& D, const Ctrl& c);
// The blocks a Default works on, with the focus moved to the button; false when one is missing.
bool BeginDefaultReset(HWND hPage, PageContext ctx, OEMDEV** ppDoc, const OEMDEV** ppDefault);
void EndDefaultChange(HWND hPage, PageContext ctx);

// An option combo's item being drawn: its option (null for the selection field), and whether its
// picture and text are due, in which case the background is filled already.
bool StartOptionItem(const DRAWITEMSTRUCT* p, const OptionItem** ppRow);
// The focus rectangle: on the selection field, on a focus change, or on the focused item of the
// combo that has the focus.
void EndOptionItem(HWND hPage, const DRAWITEMSTRUCT* p);

}  // namespace finishpage
