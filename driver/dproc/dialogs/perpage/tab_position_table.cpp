// The caption's tab choices ("1/5" .. "5/5") behind the follow-on row, rebuilt for the row being
// edited whenever a dialog that offers them opens.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/perpage/perpage_sub.h"

void BuildTabPositionTable(HWND hDlg, PageContext ctx)
{
    (void)hDlg;
    const InterSheetList* l = GetPublishedPerPageList(ctx);
    const ISPageListData* row = GetCurrentPerPageRow(ctx);
    OptionItem* table = FindStaticOptionTable("PerPageTabPosition");
    if (!l || !row || !table) return;
    const DWORD cb = table->cb;
    const size_t room = StaticOptionTableRoom("PerPageTabPosition");
    if (cb < sizeof(OptionItem) || room < 2) return;
    // A damaged count still gives a usable table: at least one tab, never past the table's room.
    LONG n = ReadTabPaper(*l, row->fgUseTabPaper == 2 ? 2 : 1).nNumberOfTab;
    n = std::clamp<LONG>(n, 1, std::min<LONG>(15, LONG(room) - 1));
    auto at = [&](LONG i) { return reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(table) + size_t(i) * cb); };
    for (LONG i = 1; i <= n; ++i) {
        OptionItem* o = at(i);
        std::memset(o, 0, cb);
        o->cb = cb;
        std::strcpy(o->key, "DATASET");
        o->value = i;
        char b[24];
        std::snprintf(b, sizeof b, "%d/%d", int(i), int(n));
        for (int c = 0; b[c]; ++c) o->name[c] = WCHAR(b[c]);
    }
    // The row after the last tab ends the table (the end row itself when all fifteen are there).
    std::memset(at(n + 1)->key, 0, sizeof at(n + 1)->key);
}
