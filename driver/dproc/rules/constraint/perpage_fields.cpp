// The per-page list columns bound to one entry of a per-page list.
#include <cstddef>
#include <cstring>

#include "dproc/rules/constraint/perpage_fields.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"

namespace {

// Finds where a per-page column's value lies for one list entry and points the feature table at
// it. GetPerPageField resolves a single row: media columns lead to the registered paper the entry
// names, the others to a fixed byte offset in the entry's row image. BindPerPageFields runs it
// over the whole table, so later reads through Field and Width see that entry.
struct Column { const char* feature; WORD off; LONG width; };
const Column kColumns[] = {
    {"PerPageListPrintType", 514, 8},    {"PerPageListTabPaper", 538, 8},      {"PerPageListPaperSrc", 518, 8},
    {"PerPageListFeedDirection", 522, 8}, {"PerPageListStaple", 526, 5},       {"PerPageListStapleEnd", 534, 8},
    {"PerPageListHolePunch", 532, 5},    {"PerPageListGlossyMode", 1932, 8},   {"PerPageListStapleWidth", 528, 8},
    {"PerPageListOutPaperSize", 1504, 5}, {"PerPageListPaperProfile", 1523, 5}, {"PPSListEntryPaperName", 1246, 5},
};

}  // namespace

BOOL GetPerPageField(const FeatureRow& row, PerPageRowImage* pEntry, BYTE** ppField, LONG* pWidth)
{
    if (!pEntry) return FALSE;
    // The media columns read the registered paper the entry names, from the sheet's list.
    struct Media { const char* feature; size_t off; LONG width; };
    // These fields lie in the sheet's shared list rather than in the entry, so the pointer is good
    // only while that list lives, and a write through it would change the registered paper itself.
    static const Media kMedia[] = {
        {"PerPageListMediaType", offsetof(paperdlg::EntryPaper, nMediaType), 5},
        {"PerPageListMediaWeight", offsetof(paperdlg::EntryPaper, nMediaWeight), 5},
        {"PerPageListMediaPrePunched", offsetof(paperdlg::EntryPaper, bPrePunched), 4},
    };
    for (const Media& m : kMedia) {
        if (!FeatureIs(row.Feature, m.feature)) continue;
        if (!pUiDeviceModel || !pUiDeviceModel->bEntryPaperName) return FALSE;
        SHORT n;
        std::memcpy(&n, pEntry->ab + paperdlg::PPE_nEntryPaperNumber, sizeof n);
        const paperdlg::EntryPaper* ep = n == -1 ? nullptr : paperdlg::FindEntryPaperByNumber(paperdlg::g_pEntryPaperList, n);
        if (!ep) return FALSE;
        *ppField = reinterpret_cast<BYTE*>(const_cast<paperdlg::EntryPaper*>(ep)) + m.off;
        *pWidth = m.width;
        return TRUE;
    }
    for (const Column& c : kColumns)
        if (FeatureIs(row.Feature, c.feature)) {
            // 1932 is the largest offset in kColumns; a column placed further on needs this bound
            // raised.
            static_assert(1932 + 4 <= PER_PAGE_ROW_SIZE);
            *ppField = pEntry->ab + c.off;
            *pWidth = c.width;
            return TRUE;
        }
    return FALSE;
}

void BindPerPageFields(LONG, PerPageRowImage* pEntry)
{
    FeatureRow* t = g_pFeatureTable;
    for (FeatureRow* r = t; r && r->Feature[0]; ++r) {
        // A column with no field in this entry, such as a media column whose paper number is -1,
        // keeps the binding it had.
        if (r->Kind != UIK_PERPAGE_COLUMN) continue;
        BYTE* f = nullptr;
        LONG w = 0;
        if (GetPerPageField(*r, pEntry, &f, &w)) {
            r->Field = f;
            r->Width = w;
        }
    }
}
