// Short texts of the dialogs: numeric edit filtering, stamp samples, numbers from display strings,
// message checks and small string services.
#include <cstring>

#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "plat/win.h"

// Keeps the leading run of allowed characters and drops everything from the first other one:
// "12a4" becomes "12", not "124". Only the characters are checked, not their places, so with
// bAllowMinus "1-2" passes unchanged.
void FilterNumericEdit(HWND hDlg, INT nCtrlId, LPCWSTR pszText, BOOL bAllowMinus, BOOL bAllowPoint)
{
    if (!pszText)
        return;
    const int len = lstrlenW(pszText);
    int keep = 0;
    for (; keep < len; ++keep) {
        const WCHAR c = pszText[keep];
        if (!((c >= u'0' && c <= u'9') || (bAllowMinus && c == u'-') || (bAllowPoint && c == u'.')))
            break;
    }
    HWND hEdit = GetDlgItem(hDlg, nCtrlId);
    if (!hEdit)
        return;
    // Writing an unchanged text back would raise the same notification again, and the page's
    // handler would call here without end.
    if (keep < len) {
        // One unit more than is kept, zeroed by LPTR, so the copy below needs no terminator of its
        // own.
        WCHAR* cut = static_cast<WCHAR*>(LocalAlloc(LPTR, (SIZE_T(keep) + 1) * sizeof(WCHAR)));
        if (!cut)
            return;
        std::memcpy(cut, pszText, SIZE_T(keep) * sizeof(WCHAR));
        SetWindowTextW(hEdit, cut);
        LocalFree(cut);
    }
    // Equal start and end select nothing and put the caret behind the kept text; this also runs
    // when nothing was cut.
    SendMessageW(hEdit, EM_SETSEL, WPARAM(keep), LPARAM(keep));
}

// With start number 5, format 2 gives "5", format 3 "-5-", format 4 with chapter 2 "2-5", and an
// unlisted format "P5". pszOut must hold SAMPLE_TEXT_CCH units.
void FormatPageNumberSample(const OEMDEV* pBlk, LPWSTR pszOut)
{
    if (!pBlk || !pszOut)
        return;
    const DateTimePageNoInfo& d = pBlk->DateTimePageNo;
    const LONG start = d.nPN_StartNum;
    switch (d.bPN_PageNumFormat) {
    case 1:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%d/%s", start, g_DescriptionSettings.szPageNumPreview);
        break;
    case 2:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%d", start);
        break;
    case 3:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"-%d-", start);
        break;
    case 4:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%d-%d", LONG(d.nPN_ChapterNum), start);
        break;
    default:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"P%d", start);
        break;
    }
}

void FormatNumberingSample(const OEMDEV* pBlk, LPWSTR pszOut)
{
    if (!pBlk || !pszOut)
        return;
    const int first = SHORT(pBlk->DateTimePageNo.nNM_StartNum);
    // The first number counts as one of the copies: start 5 with 3 copies ends at 7, so style 2
    // gives "0005/0007" and style 4 "5/0007".
    const int last = first + int(WORD(pBlk->nCopies)) - 1;
    // Styles 2 and 4 write nothing when the last number is not positive; the sample is then this
    // empty text.
    pszOut[0] = 0;
    switch (pBlk->DateTimePageNo.nNM_Style) {
    case 2:
        if (last > 0)
            StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%04d/%04d", first, last);
        break;
    case 3:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%d", first);
        break;
    case 4:
        if (last > 0)
            StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%d/%04d", first, last);
        break;
    default:
        StringCchPrintfW(pszOut, SAMPLE_TEXT_CCH, u"%04d", first);
        break;
    }
}

void SetPageNumberSample(HWND hDlg, PageContext ctx, INT nCtrlId)
{
    const OEMDEV* pBlk = GetSheetDocDMode(ctx);
    if (!pBlk)
        return;
    WCHAR sz[SAMPLE_TEXT_CCH] = {};
    FormatPageNumberSample(pBlk, sz);
    SetDlgItemTextW(hDlg, nCtrlId, sz);
}

BOOL GetWeightUnitTipText(HWND hDlg, INT nComboId, LPWSTR pszOut)
{
    if (!pszOut || (pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType == 1))
        return FALSE;
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    const LRESULT sel = hCombo ? SendMessageW(hCombo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (sel == CB_ERR)
        return FALSE;
    // The item data is used as a pointer to the entry's OptionItem, so the combo must have been
    // filled that way; an entry with data 0 has no unit to look up.
    const LRESULT data = SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(sel), 0);
    if (data == CB_ERR || data == 0)
        return FALSE;
    const auto* item = reinterpret_cast<const OptionItem*>(data);
    // The extra zero byte ends the key even when it fills its whole field, which strcmp relies on.
    char key[sizeof item->key + 1] = {};
    std::memcpy(key, item->key, sizeof item->key);
    for (const WeightUnitRow& row : WeightUnitTable) {
        if (row.unitKey[0] && std::strcmp(row.unitKey, key) == 0) {
            lstrcpynW(pszOut, row.text, 48);
            break;
        }
    }
    // The result says that an entry was found, not that a unit matched. Without a matching row
    // pszOut keeps what it held, so the caller should set it beforehand.
    return TRUE;
}

void SetDlgItemDispNumber(HWND hDlg, LPCSTR pszKey, int cchKey, const DispString* pTable, INT nNumber,
                          INT nCtrlId, BOOL bPlain)
{
    if (!pszKey || !pTable || cchKey < 0)
        return;
    // A record whose first control id is 0 ends the table, and it must be there because no count
    // is passed. When no key matches, the control keeps its text.
    for (const DispString* r = pTable; r->ctrlIds[0] != 0; ++r) {
        char key[DISPSTR_KEY_CB + 1] = {};
        std::memcpy(key, r->key, DISPSTR_KEY_CB);
        if (std::strncmp(key, pszKey, SIZE_T(cchKey)) != 0)
            continue;
        // A display text used as a format: the checked formatter substitutes the one number and
        // prints any other conversion as written.
        const WCHAR* fmt = r->text[0] ? r->text : (bPlain ? u"%d" : u"+%d");
        const PlatFmtArg arg = PlatFmtInt(nNumber);
        WCHAR sz[DISPSTR_TEXT_CCH] = {};
        PlatFormatMessageText(sz, DISPSTR_TEXT_CCH, fmt, &arg, 1);
        SetDlgItemTextW(hDlg, nCtrlId, sz);
        return;
    }
}

BOOL HasMessageStr()
{
    WCHAR sz[MSG_ENTRY_CCH] = {};
    GetMessageStr(96, sz, MSG_ENTRY_CCH);
    return sz[0] != 0;
}

BOOL MessageStrHasNumber(int n)
{
    WCHAR sz[MSG_ENTRY_CCH] = {};
    GetMessageStr(n, sz, MSG_ENTRY_CCH);
    // Looks at neighbouring pairs and stops before the last character, so an empty or
    // one-character text is never read past its end. Only '%' directly followed by 'd' counts;
    // "%5d" does not.
    for (const WCHAR* p = sz; p[0] && p[1]; ++p)
        if (p[0] == u'%' && p[1] == u'd')
            return TRUE;
    return FALSE;
}

// The caller owns the result and releases it with LocalFree. Two zero units follow the text, so
// "ab" takes four units.
LPWSTR DupStringLocal(LPCWSTR pszText)
{
    if (!pszText)
        return nullptr;
    const SIZE_T len = SIZE_T(lstrlenW(pszText));
    auto* p = static_cast<LPWSTR>(LocalAlloc(LPTR, (len + 2) * sizeof(WCHAR)));
    if (p)
        std::memcpy(p, pszText, len * sizeof(WCHAR));
    return p;
}

// Takes over pszFirst, which must come from LocalAlloc and must not be used after a call with both
// texts given. If either is null, nothing is freed and the caller still owns pszFirst.
LPWSTR AppendStringLocal(LPWSTR pszFirst, LPCWSTR pszSecond)
{
    if (!pszFirst || !pszSecond)
        return nullptr;
    const SIZE_T a = SIZE_T(lstrlenW(pszFirst)), b = SIZE_T(lstrlenW(pszSecond));
    auto* p = static_cast<LPWSTR>(LocalAlloc(LPTR, (a + b + 2) * sizeof(WCHAR)));
    if (p) {
        std::memcpy(p, pszFirst, a * sizeof(WCHAR));
        std::memcpy(p + a, pszSecond, b * sizeof(WCHAR));
    }
    LocalFree(pszFirst);
    return p;
}

// Splits at the first comma only: "a,b,c" gives "a" and "b,c". Without a comma both outputs stay
// empty. pszFirst needs room for 260 units and pszSecond for 96; longer parts are cut. The outputs
// are cleared before the text is read, so neither may be the buffer of pszText.
void SplitCommaPair(LPCWSTR pszText, LPWSTR pszFirst, LPWSTR pszSecond)
{
    if (pszFirst)
        pszFirst[0] = 0;
    if (pszSecond)
        pszSecond[0] = 0;
    if (!pszText)
        return;
    const WCHAR* comma = pszText;
    while (*comma && *comma != u',')
        ++comma;
    if (!*comma)
        return;
    if (pszFirst) {
        const int n = int(comma - pszText) < 259 ? int(comma - pszText) : 259;
        std::memcpy(pszFirst, pszText, SIZE_T(n) * sizeof(WCHAR));
        pszFirst[n] = 0;
    }
    if (pszSecond)
        lstrcpynW(pszSecond, comma + 1, 96);
}
