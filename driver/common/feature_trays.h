// The built-in input trays and the key columns that the tray-kind lists are matched against.
#pragma once
#include "common/feature_model.h"

namespace devmodel {

enum TrayColumn : int {
    kColFrontCover, kColBackCover, kColSeparator, kColInterleave, kColPIFront, kColPIBack,
    kColPerPage, kColCoverTray, kColBanner, kTrayColumns
};

struct InTrayRow {
    char  szTrayKey[32];
    WORD  wSourceId;            // the DEVMODE paper source number
    WORD  wTrayNo;
    char  szTrayText[128];      // filled by ALL_InTray
    char  aszColumn[kTrayColumns][32];
};

inline constexpr int kInTrayRows = 22;
// The process's table: 22 rows and the end row. Reset before every load.
InTrayRow* InTrayTable();
void ResetInTrayTable();

// Source id of the row whose column for the section's kind holds the key; 0 when none.
WORD GetTrayValueByListKey(const char* section, const char* key);
// Tray number and text of the row whose cover-tray column holds the key.
bool FindCoverTrayByKey(const char* key, WORD* trayNo, const char** text);

}  // namespace devmodel
