// Display-string tables: the record layout both VARNEL_U and VARNEL_D fill from VARNEL_D.WRX, the
// loader of one section into a table, and the record rows of the tables both libraries keep.
#pragma once
#include <cstddef>

#include "common/wrx_reader.h"
#include "plat/types.h"

#define DISPSTR_MAX_IDS  15
#define DISPSTR_TEXT_CCH 64    // at most 63 characters and the terminator
#define DISPSTR_KEY_CB   32    // at most 31 characters and the terminator
#define DISPSTR_NO_CTRL  (-1)  // the text is the program's own, no control shows it
#define DISPSTR_OUT_CCH  290   // every single-text lookup fills this many units at most

// Natural layout already has no gaps; left unpacked so that the text stays 2-byte aligned for the
// window functions.
struct DispString {
    INT   ctrlIds[DISPSTR_MAX_IDS];   // +0   ends at the first 0 or after 15
    WCHAR text[DISPSTR_TEXT_CCH];     // +60  empty until loaded
    char  key[DISPSTR_KEY_CB];        // +188
};
static_assert(sizeof(DispString) == 220);
static_assert(offsetof(DispString, text) == 60 && offsetof(DispString, key) == 188);

// 1 when the section exists; each entry fills the first record of its key (case ignored).
BOOL LoadDispStringTable(WrxFile* pFile, LPCSTR pszSection, DispString* pTable);
// 1 found (case counts), 0 not found; pszOut receives at most DISPSTR_OUT_CCH units.
BOOL GetDispStringByKey(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut);
// pszSrc into cch units, cut and always terminated.
void CopyDispText(LPWSTR pszDest, DWORD cch, LPCWSTR pszSrc);

// Property_0: the items every property page and dialog shares.
enum Property0Record {
    P0_VIEW_PRINTER = 0, P0_VIEW_PAPER, P0_VIEW_COVER, P0_VIEW_OVERLAY, P0_VIEW_WATERMARK, P0_VIEW_QUALITY,
    P0_PRINTER_INFO, P0_EASY_SET, P0_EASY_SET_DEFAULTS, P0_EASY_SET_UNTITLED, P0_SAVE_EASY_SET,
    P0_EDIT_EASY_SET, P0_OK, P0_CANCEL, P0_DEFAULT, P0_HELP, P0_DEFAULT_MEDIA_TYPE, P0_ENTRY_NAME_SELECT,
    P0_COUNT
};

// The records of a Property_0 table, texts empty, in Property0Record order and with the end record.
// Each library keeps its own table of them:
// `DispString table[P0_COUNT + 1] = {PROPERTY0_RECORDS};`
#define PROPERTY0_RECORDS \
    {{1130}, {}, "ViewPrinter"}, \
    {{1130}, {}, "ViewPaper"}, \
    {{1130}, {}, "ViewCover"}, \
    {{1130}, {}, "ViewOverlay"}, \
    {{1130}, {}, "ViewWatermark"}, \
    {{1130}, {}, "ViewQuality"}, \
    {{1201}, {}, "PrinterInfoBT"}, \
    {{1131}, {}, "EasySet"}, \
    {{-1}, {}, "EasySetDefaults"}, \
    {{-1}, {}, "EasySetUntitled"}, \
    {{1133}, {}, "SaveEasySet"}, \
    {{1134}, {}, "EditEasySet"}, \
    {{1}, {}, "OK"}, \
    {{2}, {}, "Cancel"}, \
    {{1032}, {}, "Default"}, \
    {{9}, {}, "Help"}, \
    {{3150}, {}, "DefaultMediaType"}, \
    {{3010}, {}, "EntryNameSelect"}, \
    {}
