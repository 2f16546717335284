// The "VendorName" pairs of section "RegistryKeySetting": the vendor word that roots the per-user keys.
// Its pairs are 288 bytes (a 32-byte key, a 256-byte text) where other switch sections have 64.
#pragma once
#include "plat/types.h"

struct WrxFile;

inline constexpr DWORD kWrxVendorKeyBytes = 32;
inline constexpr DWORD kWrxVendorTextBytes = 256;

// Calls visit with the 8-bit text of each pair whose key is "VendorName" (any case, whole key), in file
// order, until visit returns false. FALSE when the section or its pair block cannot be read; a pair
// cut by the end of the file ends the walk.
BOOL VisitWrxVendorNames(WrxFile* pFile, bool (*visit)(const char* text, void* ctx), void* ctx);
