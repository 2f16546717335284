// The device header/footer presets that a document can choose: the rows of the model's preset list
// that the header/footer combo shows, and the copy the load makes of them once the model named them,
// from which names and marks are restored before the device's own names are laid over them.
#pragma once
#include <cstddef>

#include "plat/types.h"

inline constexpr int kHeaderFooterPresetRows = 21;   // twenty presets and the row that ends them
inline constexpr int kHeaderFooterPresetNameCch = 48;
// The preset rows are option rows with a mark byte behind them: the name is the device's.
inline constexpr size_t kHeaderFooterPresetNameAt = 46;
inline constexpr size_t kHeaderFooterPresetMarkAt = 144;

// A copy of one row as the combo shows it.
struct HeaderFooterPreset {
    BYTE  bInUse;          // the row has a key
    WCHAR szName[kHeaderFooterPresetNameCch];
    BYTE  bFromDevice;     // the mark byte
};

// Row i (0 first) copied out; FALSE without the list or past its end row.
BOOL GetHeaderFooterPreset(int i, HeaderFooterPreset* pOut);
// Names and marks of every row back from the copy the load made; nothing without that copy.
void RestoreHeaderFooterPresets();
// Gives row i the device's name (cut to 47 characters) and sets its mark; FALSE when the row is
// not in use.
BOOL SetDevHeaderFooterPreset(int i, const WCHAR* pszName);
