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

// The vendor word as every library roots the per-user keys with it, so that what the settings pages
// write the renderer and the document events read back: the last pair whose text converts to a
// non-empty word (an empty one would leave the key paths without their root), cut to 127 characters.
// FALSE, the word untouched, when no pair gives one.
inline constexpr int kWrxVendorWordChars = 127;
BOOL ReadWrxVendorWord(WrxFile* pFile, WCHAR (&word)[kWrxVendorWordChars + 1]);
