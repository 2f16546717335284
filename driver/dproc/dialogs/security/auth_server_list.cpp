/*
 * Prepares the rows of the authentication server combo. CopyAuthServerList takes the static
 * ServerSetting table into the caller's rows, MarkDeviceAuthServers writes the device's own server
 * names over matching rows, and FillAuthServerCombo adds the result to the combo. They must run in
 * that order on the same rows, and the rows must outlive the combo, whose item data point into
 * them.
 */
#include <cstring>

#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/security/auth_dialogs.h"

BYTE* AuthServerList() { return reinterpret_cast<BYTE*>(FindStaticOptionTable("ServerSetting")); }

void CopyAuthServerList(AuthServerRows* pRows)
{
    std::memset(pRows->ab, 0, sizeof pRows->ab);
    const BYTE* list = AuthServerList();
    if (!list)
        return;
    // Only rows of the expected size are taken; the copy always keeps its empty end row.
    for (int i = 0; i < AUTH_SERVER_ROWS; ++i) {
        const auto* row = reinterpret_cast<const OptionItem*>(list + i * AUTH_SERVER_ROW_CB);
        if (row->cb != AUTH_SERVER_ROW_CB || !row->key[0])
            break;
        std::memcpy(pRows->ab + i * AUTH_SERVER_ROW_CB, row, AUTH_SERVER_ROW_CB);
    }
}

// Walks rows and device entries together; row i stands for server number i + 1. For entries
// numbered 2 and 4, row 0 wants 1 and is passed, row 1 takes the first entry, row 2 is passed and
// row 3 takes the second.
void MarkDeviceAuthServers(const TRLSAuthCapability* pCap, AuthServerRows* pRows)
{
    if (!pCap || !pRows)
        return;
    SHORT count;
    std::memcpy(&count, &pCap->nServers, sizeof count);
    if (count > AUTH_SERVER_ROWS)
        count = AUTH_SERVER_ROWS;
    int e = 0;
    for (int i = 0; i < AUTH_SERVER_ROWS && e < count; ++i) {
        auto* row = reinterpret_cast<OptionItem*>(pRows->ab + i * AUTH_SERVER_ROW_CB);
        if (!row->key[0])
            break;
        WORD number = 0;
        // Entries whose number lies behind this row came out of order: they are passed over.
        for (; e < count; ++e) {
            std::memcpy(&number, &pCap->servers[e].wNumber, sizeof number);
            if (number >= i + 1)
                break;
        }
        if (e >= count || number != i + 1)
            continue;
        const char* name = pCap->servers[e].szName;
        const int cb = int(strnlen(name, sizeof pCap->servers[e].szName));
        WCHAR wide[sizeof pCap->servers[e].szName + 1] = {};
        const int cch = cb ? MultiByteToWideChar(CP_UTF8, 0, name, cb, wide, int(sizeof wide / sizeof wide[0]) - 1) : 0;
        std::memset(row->name, 0, sizeof row->name);
        const int keep = cch > 0 ? (cch < 47 ? cch : 47) : 0;
        std::memcpy(row->name, wide, size_t(keep) * sizeof(WCHAR));
        reinterpret_cast<BYTE*>(row)[AUTH_SERVER_MARK] = 1;
        ++e;
    }
}

int FillAuthServerCombo(HWND hCombo, AuthServerRows* pRows)
{
    int added = 0;
    for (int i = 0; i < AUTH_SERVER_ROWS; ++i) {
        auto* row = reinterpret_cast<OptionItem*>(pRows->ab + i * AUTH_SERVER_ROW_CB);
        if (!row->key[0])
            break;
        const bool marked = reinterpret_cast<const BYTE*>(row)[AUTH_SERVER_MARK] != 0;
        // A marked row whose device name is empty or could not be converted is left out of the
        // list.
        if (marked && !row->name[0])
            continue;
        // Holds the star, up to 47 name units and the zero.
        WCHAR text[49] = {};
        size_t n = 0;
        if (marked)
            text[n++] = u'*';
        for (size_t k = 0; k < 47 && row->name[k] && n < 48; ++k)
            text[n++] = row->name[k];
        const LRESULT at = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0)
            continue;
        SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(row));
        ++added;
    }
    return added;
}
