// The status texts of the settings-tool exports, from the device description's "DDFUM_ErrMsg".
#include <cstring>

#include "dproc/exports/settingstool/sprinst.h"
#include "plat/text.h"

namespace {

// Size of each text buffer with its terminator, so a message has at most 289 bytes.
constexpr DWORD kMsgBytes = 290;

struct SprinstErrorRow {
    const char* pszKey;
    char* pszText;
};

// Rows 0 to 15 are indexed directly by status code, so their order is fixed. The row with the
// empty key matches no entry.
SprinstErrorRow SprinstErrorTable[] = {
    {"ERMSG_00", nullptr}, {"ERMSG_01", nullptr}, {"ERMSG_02", nullptr}, {"ERMSG_03", nullptr},
    {"ERMSG_04", nullptr}, {"ERMSG_05", nullptr}, {"ERMSG_06", nullptr}, {"ERMSG_07", nullptr},
    {"ERMSG_08", nullptr}, {"ERMSG_09", nullptr}, {"ERMSG_10", nullptr}, {"ERMSG_11", nullptr},
    {"ERMSG_12", nullptr}, {"ERMSG_13", nullptr}, {"ERMSG_14", nullptr}, {"ERMSG_15", nullptr},
    {"ERMSG_XX", nullptr}, {"", nullptr},
};
// Index of "ERMSG_XX", the text for codes without one of their own; it must follow any shift of
// the rows.
constexpr int kOtherRow = 16;

}  // namespace

// Drops the old texts first, so after a null file or a missing section no text is set. The list
// header is read directly behind the section header, and the entries are then followed through
// their links until a zero link, the count, the limit or a failed read.
void LoadSprinstErrorMessages(WrxFile* f) {
    FreeSprinstErrorMessages();
    const DWORD s = f ? FindWrxSection(f, "DDFUM_ErrMsg") : 0;
    WrxSection sec = {};
    WrxList list = {};
    if (!s || !ReadWrxSectionHeader(f, s, &sec) || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list)) return;
    DWORD at = sec.dwFirstEntry;
    // A damaged count must not run the chain on past what the file can hold.
    const DWORD limit = f->pbImage ? f->cbImage / sizeof(WrxEntry) : list.dwCount;
    for (DWORD n = 0; n < list.dwCount && n < limit && at; ++n) {
        WrxEntry e = {};
        if (!ReadWrxEntry(f, at, &e)) break;
        char key[292] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        for (SprinstErrorRow& r : SprinstErrorTable) {
            // Keys match without regard to case. A row that already has its text is skipped, so
            // the first of two entries with the same key wins.
            if (!r.pszKey[0] || r.pszText || lstrcmpiA(r.pszKey, key) != 0) continue;
            // If memory fails the row stays null, and SPRINST_GetErrorMsg uses the fallback for
            // it.
            r.pszText = static_cast<char*>(GlobalAlloc(GPTR, kMsgBytes));
            if (r.pszText) {
                ReadWrxStringA(f, e.dwTextA, r.pszText, kMsgBytes);
                r.pszText[kMsgBytes - 1] = 0;
            }
        }
        at = e.dwNext;
    }
}

// Ends the life of pointers that SPRINST_GetErrorMsg returned earlier. The reset to null allows a
// repeated call and lets the loader fill the rows again.
void FreeSprinstErrorMessages() {
    for (SprinstErrorRow& r : SprinstErrorTable) {
        if (r.pszText) GlobalFree(r.pszText);
        r.pszText = nullptr;
    }
}

// Code 3 gives the text of "ERMSG_03"; code 16, code -1 or a row without text gives that of
// "ERMSG_XX", and failing that an empty string, so the result is not null. The caller must not
// free it.
LPCSTR SPRINST_GetErrorMsg(LONG nCode) {
    if (nCode >= 0 && nCode <= 15 && SprinstErrorTable[nCode].pszText) return SprinstErrorTable[nCode].pszText;
    if (SprinstErrorTable[kOtherRow].pszText) return SprinstErrorTable[kOtherRow].pszText;
    return "";
}
