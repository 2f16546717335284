// The presets a model ships beside the driver: once per printer they fill its shared store, fixed
// and in the driver's language, and the model's default one becomes the printer's first document
// settings.
#pragma once
#include <cstddef>

#include "common/wrx_reader.h"
#include "dproc/stores/presets/factory_preset_table.h"
#include "common/oemdev.h"
#include "dproc/stores/presets/preset_store.h"
#include "plat/win.h"

EasySetPreset* BuildFactoryPreset(LPCWSTR pszPath, const FactoryPresetTable* pTable, LPCSTR pszKey);
BOOL WriteFirstOEMDev(HANDLE hPrinter, const EasySetPreset* pPreset);
void LocalizePresetWatermark(OEMDEV* pBlk);
void LocalizePresetFontSubst(OEMDEV* pBlk);

// A file name of the model's list as it may be opened: a plain name of the driver's folder.
BOOL IsPlainFileName(LPCWSTR pszName);
// Whether a preset file's header fits this driver: version, language and model.
BOOL IsFactoryHeaderForDriver(const SettingHeader* pHeader, LPCWSTR pszDriver, LPCWSTR pszLanguage);

// The work of the exports, with the model file given: the exports open the one beside the library.
BOOL InstallFactoryPresets(HANDLE hPrinter, LPCWSTR pszModelFile);

PLAT_EXPORT BOOL SetEasySetPreset(LPCWSTR pszPrinter);
PLAT_EXPORT BOOL SetEasySetPresetByHandle(HANDLE hPrinter);
