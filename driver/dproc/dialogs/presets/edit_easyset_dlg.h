// The Edit Easy Set dialog (template 168): the sheet's presets on copies, with a preview and the
// settings summary of the selected one; OK writes every store and the order, Cancel nothing.
#pragma once
#include <cstddef>

#include "common/oemdev.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "plat/win.h"

// Item data of each entry of the list (1907); the preset pointer comes first, as the shared item
// drawing reads it so.
struct EditEasySetItem {
    EasySetPreset* pPreset;     // the entry's own copy
    LONG bWasCurrent;           // the entry is the sheet's current preset
    SettingSet* pSet;           // the preset read into dev, for the summary and the preview; may be null
    OEMDEV dev;                 // the sheet's settings with the preset read into them
};
static_assert(sizeof(EditEasySetItem) == 19696 && offsetof(EditEasySetItem, dev) == 24);

// The dialog posts itself this after a selection change of the list.
#define EDITEASY_SELCHANGE (WM_USER + 0x300)

// lParam: the page context. IDOK after the stores were written, IDCANCEL otherwise.
INT_PTR EditEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
