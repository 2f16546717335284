// The names of the stamps the device holds, put into the copy-protect string tables. Kept apart from
// the combos so that the list's reading can be exercised on its own.
#include <cstring>

#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "plat/codepage.h"

namespace {

const BYTE* row_bytes(const OptionItem* r) { return reinterpret_cast<const BYTE*>(r); }

// One entry of the device's list, read field by field so that no layout of the bytes is assumed.
struct DevEntry {
    LONG nSlot;
    bool bRegistered;
    char szName[CP_DEV_NAME_BYTES + 1];
};

DevEntry read_entry(const BYTE* pList, int k)
{
    DevEntry e{};
    const BYTE* p = pList + 4 + CP_DEV_LIST_ENTRY_BYTES * k;
    std::memcpy(&e.nSlot, p, sizeof e.nSlot);
    e.bRegistered = p[4] != 0;
    std::memcpy(e.szName, p + 5, CP_DEV_NAME_BYTES);
    e.szName[CP_DEV_NAME_BYTES] = 0;
    return e;
}

}  // namespace

BOOL IsCPSlotRow(const OptionItem* r) { return r && r->cb == 146 && row_bytes(r)[144] != 0; }
BOOL IsCPRegisteredRow(const OptionItem* r) { return r && r->cb == 146 && row_bytes(r)[145] != 0; }

void ApplyDevCopyProtectNames(OptionItem* pTable, const OptionItem* pStartup, const BYTE* pList)
{
    if (!pTable)
        return;
    // The start-up names first and no marks, so that what the device reported earlier goes.
    OptionItem* rows[CP_STRING_TABLE_ROWS] = {};
    int nRows = 0;
    const OptionItem* s = pStartup && pStartup->key[0] ? pStartup : nullptr;
    for (OptionItem* r = pTable->key[0] ? pTable : nullptr; r && nRows < CP_STRING_TABLE_ROWS;
         r = const_cast<OptionItem*>(NextOptionRow(r))) {
        rows[nRows++] = r;
        if (s && s->cb == r->cb)
            std::memcpy(r->name, s->name, sizeof r->name);
        else
            std::memset(r->name, 0, sizeof r->name);
        if (r->cb == 146)
            reinterpret_cast<BYTE*>(r)[145] = 0;
        s = s ? NextOptionRow(s) : nullptr;
    }
    if (!pList)
        return;
    SHORT nCount;
    std::memcpy(&nCount, pList, sizeof nCount);
    const int n = nCount < 0 ? 0 : nCount > CP_DEV_LIST_ENTRIES ? CP_DEV_LIST_ENTRIES : nCount;
    for (int k = 0; k < n; ++k) {
        const DevEntry e = read_entry(pList, k);
        if (!e.bRegistered || e.nSlot < 1 || e.nSlot > CP_DEV_LIST_ENTRIES)
            continue;
        LONG nth = 0;
        for (int i = 0; i < nRows; ++i) {
            OptionItem* r = rows[i];
            if (!IsCPSlotRow(r) || ++nth != e.nSlot)
                continue;
            reinterpret_cast<BYTE*>(r)[145] = 1;
            std::memset(r->name, 0, sizeof r->name);
            WCHAR w[CP_DEV_NAME_BYTES + 1] = {};
            if (MultiByteToWideChar(CP_UTF8, 0, e.szName, -1, w, CP_DEV_NAME_BYTES + 1) <= 0)
                w[0] = 0;
            std::memcpy(r->name, w, sizeof(WCHAR) * CP_DEVICE_NAME_CCH);
            break;
        }
    }
}

