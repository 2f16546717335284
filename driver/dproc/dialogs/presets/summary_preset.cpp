// A preset read for the settings summary: every group of settings, over the sheet's own values.
#include <cstring>
#include <memory>

#include "dproc/dialogs/presets/settings_summary.h"

SettingSet* ParsePresetForSummary(HANDLE hPrinter, const EasySetPreset* pPreset, OEMDEV* pBlk)
{
    if (!pPreset || !pBlk) return nullptr;
    // Every group restored, whichever the preset stores: the summary shows every page, and what the
    // text does not mention keeps the sheet's value that the caller put into pBlk.
    std::unique_ptr<EasySetPreset, void (*)(EasySetPreset*)> copy(ClonePreset(pPreset), FreePreset);
    if (!copy) return nullptr;
    std::memset(copy->header.restore, 1, sizeof copy->header.restore);
    DWORD cb = 0;
    BYTE* record = PresetRecordBytes(copy.get(), &cb);
    if (!record) return nullptr;
    SettingSet* set = ParsePresetBody(hPrinter, record, cb, pBlk);
    LocalFree(record);
    return set;
}

