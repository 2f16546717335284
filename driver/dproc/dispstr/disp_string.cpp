// Display-string tables: loading a section into a table, applying a table to a dialog, single lookups.
#include <cstring>

#include "common/entry_walk.h"
#include "common/module_path.h"
#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dispstr/disp_string.h"
#include "plat/win.h"

// The common controls of the property pages that Tab must pass over. Only the ids whose pages
// exist are listed; each page's issue appends its own.
const INT kNoTabStopCtrlIds[] = {
    1115, 1110, 1108, 1140, 2504, 2260, 1111, 2242, 1195, 1112,
    -1,
};

namespace {

bool is_end(const DispString& r) { return r.ctrlIds[0] == 0; }

// The record's key as a terminated text even when the stored 32 bytes carry no terminator.
void record_key(const DispString& r, char (&out)[DISPSTR_KEY_CB + 1])
{
    std::memcpy(out, r.key, DISPSTR_KEY_CB);
    out[DISPSTR_KEY_CB] = 0;
}

void copy_cut(LPWSTR pszDest, DWORD cch, LPCWSTR pszSrc)
{
    DWORD i = 0;
    for (; i + 1 < cch && pszSrc[i]; ++i)
        pszDest[i] = pszSrc[i];
    pszDest[i] = 0;
}

// Calls fn(id) for each id of a record up to its first 0, at most 15, skipping -1.
template <class Fn>
void for_each_ctrl(const DispString& r, Fn fn)
{
    for (int i = 0; i < DISPSTR_MAX_IDS && r.ctrlIds[i] != 0; ++i)
        if (r.ctrlIds[i] != DISPSTR_NO_CTRL)
            fn(r.ctrlIds[i]);
}

}  // namespace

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
            if (!WrxTextEqual(k, key))
                continue;
            // An empty text in the file keeps what the table holds; a long one is cut to the record.
            if (text[0])
                copy_cut(r->text, DISPSTR_TEXT_CCH, text);
            break;
        }
        return true;
    }) ? TRUE : FALSE;
}

BOOL GetDispStringByKey(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pTable || !pszKey || !pszOut)
        return FALSE;
    for (const DispString* r = pTable; !is_end(*r); ++r) {
        char k[DISPSTR_KEY_CB + 1];
        record_key(*r, k);
        if (std::strcmp(k, pszKey) == 0) {
            copy_cut(pszOut, DISPSTR_OUT_CCH, r->text);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ReplaceDlgDispString(HWND hDlg, const DispString* pTable)
{
    if (!pTable)
        return TRUE;
    for (int n = 0; !is_end(pTable[n]); ++n) {
        const DispString& r = pTable[n];
        if (!r.text[0])
            continue;   // the template's own text stays
        for_each_ctrl(r, [&](INT id) {
            if (n == 0) {
                SetWindowTextW(hDlg, r.text);
            } else if (HWND hCtrl = GetDlgItem(hDlg, id)) {
                SetWindowTextW(hCtrl, r.text);
            }
        });
    }
    return TRUE;
}

BOOL ReplaceDlgDispStringCmn(HWND hDlg, const DispString* pTable)
{
    for (const INT* p = kNoTabStopCtrlIds; *p != -1; ++p) {
        if (HWND hCtrl = GetDlgItem(hDlg, *p))
            SetWindowLongW(hCtrl, GWL_STYLE, GetWindowLongW(hCtrl, GWL_STYLE) & ~LONG(WS_TABSTOP));
    }
    if (!pTable)
        return TRUE;
    for (int n = 0; !is_end(pTable[n]); ++n) {
        // Records 1 to 5 are the other captions of the view button; the page switches to them itself.
        if (n >= 1 && n <= 5)
            continue;
        const DispString& r = pTable[n];
        if (!r.text[0])
            continue;
        for_each_ctrl(r, [&](INT id) {
            if (HWND hCtrl = GetDlgItem(hDlg, id))
                SetWindowTextW(hCtrl, r.text);
        });
    }
    return TRUE;
}

BOOL ReplaceDlgDispStringCmnItem(HWND hDlg, const DispString* pTable)
{
    return ReplaceDlgDispStringCmn(hDlg, pTable);
}

BOOL SetDispStringSingle(HMODULE hModule, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pszSection || !pszKey || !pszOut)
        return FALSE;
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(hModule, u"VARNEL_D.WRX", szPath, MAX_PATH))
        return FALSE;
    WrxFile* f = OpenWrxFile(szPath);
    if (!f)
        return FALSE;
    BOOL found = FALSE;
    WalkSectionEntries(f, pszSection, [&](const char* key, DWORD dwText) {
        if (!WrxTextEqual(key, pszKey))
            return true;
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        copy_cut(pszOut, WRX_MAX_STRINGW + 1, text);
        found = TRUE;
        return false;
    });
    CloseWrxFile(f);
    return found;
}

void FormatDlgItemNumbers(HWND hDlg, INT nCtrlId, UINT uFirst, UINT uSecond)
{
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (!hCtrl)
        return;
    WCHAR szFormat[DISPSTR_TEXT_CCH] = {};
    GetWindowTextW(hCtrl, szFormat, DISPSTR_TEXT_CCH);
    // The format is a display text from the description file: the checked formatter prints any
    // conversion beyond the two numbers as written.
    const PlatFmtArg args[2] = {PlatFmtUInt(uFirst), PlatFmtUInt(uSecond)};
    WCHAR szOut[DISPSTR_OUT_CCH] = {};
    PlatFormatMessageText(szOut, DISPSTR_OUT_CCH, szFormat, args, 2);
    SetWindowTextW(hCtrl, szOut);
}
