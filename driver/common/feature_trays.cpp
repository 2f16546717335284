// The built-in input trays and the key columns that the tray-kind lists are matched against.
#include "common/feature_trays.h"

#include <cstdio>

namespace devmodel {
namespace {

// Holds one process-wide table of input trays and answers key lookups against it. ResetInTrayTable
// writes the rows in a fixed order and closes them with an empty row, at which the lookups stop.
// Each row carries one key per list kind, so the same tray can be found under a different spelling
// in each list. The lookups read whatever the table holds at that moment, so the reset has to come
// first.
InTrayRow g_trays[kInTrayRows + 1];

void Put(InTrayRow& r, const char* key, WORD src, WORD no) {
    // Clearing the whole row drops the text and keys of an earlier load, so columns not set
    // afterwards stay empty.
    r = InTrayRow{};
    CopyCut(r.szTrayKey, sizeof r.szTrayKey, key);
    r.wSourceId = src;
    r.wTrayNo = no;
}
// Formats without %d ignore k, which is why fixed keys can leave it out.
void Col(InTrayRow& r, TrayColumn c, const char* fmt, int k = 0) {
    std::snprintf(r.aszColumn[c], sizeof r.aszColumn[c], fmt, k);
}

}  // namespace

InTrayRow* InTrayTable() { return g_trays; }

void ResetInTrayTable() {
    int i = 0;
    InTrayRow* r = g_trays;
    Put(r[i], "InTrayAuto", 7, 0);
    // The i++ sits in the last Col call of a row; a column added after it would land in the next
    // row.
    Col(r[i++], kColBanner, "BannerPage_Auto");
    Put(r[i], "SAMEASBODY", 32767, 0);
    Col(r[i], kColFrontCover, "FCover_Auto");
    Col(r[i], kColBackCover, "BCover_Auto");
    Col(r[i], kColSeparator, "SPage_Auto");
    Col(r[i++], kColPerPage, "PPSTraySameAsBody");
    for (int k = 1; k <= 11; ++k, ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "InTray%d", k);
        // InTray3 gets source 259 and tray number 3.
        Put(r[i], key, WORD(256 + k), WORD(k));
        Col(r[i], kColFrontCover, "FCover_Tray%d", k);
        Col(r[i], kColBackCover, "BCover_Tray%d", k);
        // Trays 9 to 11 get no separator or interleave key, so those two lists can't select them.
        if (k <= 8) {
            Col(r[i], kColSeparator, "SPage_Tray%d", k);
            Col(r[i], kColInterleave, "OHPInt_Tray%d", k);
        }
        Col(r[i], kColPerPage, "PPSTray%d", k);
        Col(r[i], kColCoverTray, "Cover_Tray_%d", k);
        Col(r[i], kColBanner, "BannerPage_Tray%d", k);
    }
    for (int k = 1; k <= 5; ++k, ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "PITray%d", k);
        // PITray2 gets source 1002 and tray number 22, clear of the numbers 1 to 11 used above.
        Put(r[i], key, WORD(1000 + k), WORD(20 + k));
        Col(r[i], kColPIFront, "PIFTray%d", k);
        Col(r[i], kColPIBack, "PIBTray%d", k);
        Col(r[i], kColPerPage, "PPSPITray%d", k);
        Col(r[i], kColCoverTray, "Cover_Tray_PI%d", k);
    }
    Put(r[i], "InTrayManual", 4, 32);
    Col(r[i], kColFrontCover, "FCover_Manual");
    Col(r[i], kColBackCover, "BCover_Manual");
    Col(r[i], kColSeparator, "SPage_Manual");
    Col(r[i], kColInterleave, "OHPInt_Manual");
    Col(r[i], kColPerPage, "PPSMANUAL");
    Col(r[i], kColCoverTray, "Cover_Tray_Manual");
    Col(r[i++], kColBanner, "BannerPage_Manual");
    Put(r[i], "InTrayLCT", 1000, 0);
    Col(r[i], kColFrontCover, "FCover_LCT");
    Col(r[i], kColBackCover, "BCover_LCT");
    Col(r[i], kColInterleave, "OHPInt_LCT");
    Col(r[i++], kColPerPage, "PPSLCT");
    Put(r[i], "PBTray", 1100, 31);
    Col(r[i++], kColCoverTray, "Cover_Tray_PB");
    Put(r[i], "InTrayExt", 999, 12);
    Col(r[i], kColFrontCover, "FCover_TrayExt");
    Col(r[i], kColBackCover, "BCover_TrayExt");
    Col(r[i], kColPerPage, "PPSTrayExt");
    Col(r[i], kColCoverTray, "Cover_Tray_Ext");
    Col(r[i++], kColBanner, "BannerPage_TrayExt");
    // Index 22, the extra element of the array; its empty tray key ends both lookup loops.
    r[i] = InTrayRow{};     // end row
}

// The section picks one column and only that column is searched: "FCoverTray" with "FCover_Tray3"
// gives 259.
WORD GetTrayValueByListKey(const char* section, const char* key) {
    static const struct { const char* section; TrayColumn col; } kKinds[] = {
        {"FCoverTray", kColFrontCover}, {"BCoverTray", kColBackCover}, {"SeparatePageTray", kColSeparator},
        {"OHPIntTray", kColInterleave}, {"PIFrontCover", kColPIFront},  {"PIBackCover", kColPIBack},
        {"BannerPageTray", kColBanner}, {"PerPageListPaperSrc", kColPerPage},
    };
    // Unset columns are empty, so an empty key must not reach the comparison.
    if (!key || !key[0]) return 0;
    for (const auto& k : kKinds) {
        if (!EqualNoCase(section, k.section)) continue;
        for (const InTrayRow* r = g_trays; r->szTrayKey[0]; ++r)
            if (EqualNoCase(r->aszColumn[k.col], key)) return r->wSourceId;
        return 0;
    }
    return 0;
}

// On success text points into the table itself, so the next reset clears what it shows; on failure
// both outputs are left untouched.
bool FindCoverTrayByKey(const char* key, WORD* trayNo, const char** text) {
    if (!key || !key[0]) return false;
    for (const InTrayRow* r = g_trays; r->szTrayKey[0] && r->wSourceId != 0; ++r) {
        if (EqualNoCase(r->aszColumn[kColCoverTray], key)) {
            *trayNo = r->wTrayNo;
            *text = r->szTrayText;
            return true;
        }
    }
    return false;
}

}  // namespace devmodel
