// Loading one display-string section into a table, and looking a text up by its key.
#include "common/disp_string_table.h"

#include <cstring>

#include "common/entry_walk.h"
#include "common/feature_model.h"

namespace {

// The record's key as a terminated text even when the stored 32 bytes carry no terminator.
void record_key(const DispString& r, char (&out)[DISPSTR_KEY_CB + 1])
{
    std::memcpy(out, r.key, DISPSTR_KEY_CB);
    out[DISPSTR_KEY_CB] = 0;
}

}  // namespace

void CopyDispText(LPWSTR pszDest, DWORD cch, LPCWSTR pszSrc)
{
    DWORD i = 0;
    for (; i + 1 < cch && pszSrc[i]; ++i)
        pszDest[i] = pszSrc[i];
    pszDest[i] = 0;
}

BOOL LoadDispStringTable(WrxFile* f, LPCSTR pszSection, DispString* pTable)
{
    if (!pTable)
        return FALSE;
    return WalkSectionEntries(f, pszSection, [&](const char* key, DWORD dwText) {
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        // A table ends at the record with the empty key (the loader's end; the appliers stop at id 0).
        for (DispString* r = pTable; r->key[0]; ++r) {
            char k[DISPSTR_KEY_CB + 1];
            record_key(*r, k);
            if (!devmodel::EqualNoCase(k, key))
                continue;
            // An empty text in the file keeps what the table holds; a long one is cut to the record.
            if (text[0])
                CopyDispText(r->text, DISPSTR_TEXT_CCH, text);
            break;
        }
        return true;
    }) ? TRUE : FALSE;
}

BOOL GetDispStringByKey(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pTable || !pszKey || !pszOut)
        return FALSE;
    for (const DispString* r = pTable; r->ctrlIds[0] != 0; ++r) {
        char k[DISPSTR_KEY_CB + 1];
        record_key(*r, k);
        if (std::strcmp(k, pszKey) == 0) {
            CopyDispText(pszOut, DISPSTR_OUT_CCH, r->text);
            return TRUE;
        }
    }
    return FALSE;
}
