// The compiled-in default block is shared with VARNEL_D; reading an administrator's stored block
// goes through VARNEL_U's printer-data access.
#pragma once
#include "common/builtin_defaults.h"
#include "common/printer_data.h"

// A whole private block kept in printer data ("DefaultOEMDEV", "EasySetFirstOEMDev"): taken
// only when the value is exactly one block long, else the built-in default. Either way the
// plain password fields come back empty. Returns true when the stored value was used.
bool LoadStoredOEMDev(const PrinterDataStore& store, LPCWSTR pszValueName, OEMDEV* pBlk);
