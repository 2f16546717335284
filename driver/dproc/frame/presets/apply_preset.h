// Putting a preset's settings into a sheet, finding which preset the sheet's settings name, and
// telling whether they still match it.
#pragma once
#include "common/oemdev.h"
#include "common/wm_order.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/stores/settingsfiles/setting_set.h"

void ApplyPreset(const EasySetPreset* pPreset, PageContext ctx);
void SelectCurrentPreset(PageContext ctx, EasySetList* pList, BOOL bReapply);
BOOL IsPresetInForce(PageContext ctx, const EasySetPreset* pPreset);
BOOL ReadPresetOEMDev(PageContext ctx, const EasySetPreset* pPreset, OEMDEV* pBlk);
// 1 when every value the preset carries, whatever its restore flags, lies within what the sheet's pages let
// through: a preset coming from a file is taken only then.
BOOL IsPresetInRange(PageContext ctx, const EasySetPreset* pPreset);

void ReplaceOverlayList(PageContext ctx, const OverlayFormEntry* pRows, DWORD nRows);
void RebuildWatermarkOrder(PageContext ctx, const WMOrder* pRows, DWORD nRows);
void ValidateEntryPaperSelections(PageContext ctx, OEMDEV* pBlk);
BOOL FixListPositions(PageContext ctx, OEMDEV* pBlk);

// The sheet's overlay forms by the model's overlay kind: own (plus shared when the model shares
// the folder) host forms, or every device form.
DWORD CountSheetOverlayForms(PageContext ctx);

// nOutputMethod that the built-in Default brings: 3 when the model forces secure print, else the
// sheet's default block's.
BYTE DefaultPresetOutputMethod(PageContext ctx);
