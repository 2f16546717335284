// The size checks the dialogs run and the messages they show, and the range and spin controls.
#include "dproc/model/texts/msg_tables.h"
#include "dproc/dialogs/paper/user_paper_units.h"
#include "plat/commctrl.h"

namespace userpaper {
namespace {

// Counts characters without the terminator; null counts as 0.
DWORD wlen(LPCWSTR p)
{
    DWORD n = 0;
    if (p) while (p[n]) ++n;
    return n;
}

// MessageStr's general range text: a backslash becomes a space and the character after it a line feed.
void expand_backslashes(LPWSTR p)
{
    // Works in place and keeps the length: the five characters A, backslash, n, B, C become A,
    // space, line feed, B, C. A backslash at the very end turns into a space only.
    for (; *p; ++p)
        if (*p == u'\\') {
            *p = u' ';
            if (p[1]) *++p = u'\n';
        }
}

}  // namespace

// Joins the general range text and the dimension's text with an empty line between them and puts
// the two bounds in. pszOut is emptied first, so a failure before formatting leaves an empty
// string.
bool ComposeRangeError(int nEntry, LPCWSTR pszMin, LPCWSTR pszMax, LPWSTR pszOut, DWORD cchOut)
{
    if (!pszOut || !cchOut) return false;
    pszOut[0] = 0;
    const HGLOBAL h = g_MsgTables.ahTable[MSGTBL_MESSAGE];
    if (!h) return false;
    // The raw entries, unexpanded: the general text's backslashes are turned here, the dimension's
    // text keeps its own form.
    WCHAR head[MSG_ENTRY_CCH] = {}, tail[MSG_ENTRY_CCH] = {};
    auto* p = static_cast<const WCHAR*>(GlobalLock(h));
    if (!p) return false;
    // The table is a grid of fixed-size entries, entry n starting at n * MSG_ENTRY_CCH. The copy
    // stops one short of the size and the array starts zeroed, so head always ends with a
    // terminator.
    for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && p[DWORD(UPM_RANGE) * MSG_ENTRY_CCH + i]; ++i)
        head[i] = p[DWORD(UPM_RANGE) * MSG_ENTRY_CCH + i];
    // An entry number outside the table leaves tail empty and the general text is still shown.
    if (nEntry > 0 && nEntry < MSG_TABLE_ENTRIES)
        for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && p[DWORD(nEntry) * MSG_ENTRY_CCH + i]; ++i)
            tail[i] = p[DWORD(nEntry) * MSG_ENTRY_CCH + i];
    GlobalUnlock(h);
    expand_backslashes(head);
    ExpandNewlineEscapes(tail);
    // Sized to the texts, so no entry of the data file is ever cut.
    const DWORD cchFormat = wlen(head) + 2 + wlen(tail) + 1;
    auto* format = static_cast<WCHAR*>(LocalAlloc(LPTR, cchFormat * sizeof(WCHAR)));
    if (!format) return false;
    std::memcpy(format, head, wlen(head) * sizeof(WCHAR));
    format[wlen(head)] = u'\n';
    format[wlen(head) + 1] = u'\n';
    std::memcpy(format + wlen(head) + 2, tail, wlen(tail) * sizeof(WCHAR));
    const PlatFmtArg args[2] = {PlatFmtWStr(pszMin ? pszMin : u""), PlatFmtWStr(pszMax ? pszMax : u"")};
    const HRESULT hr = PlatFormatMessageText(pszOut, cchOut, format, args, 2);
    LocalFree(format);
    return SUCCEEDED(hr);
}

// Dimension 0 is the width, any other the length. When the text can't be allocated or composed no
// box appears, so the caller must still treat the value as refused.
void ShowUserPaperRangeError(HWND hDlg, const UserPaperLimits& lim, int dim, bool inch, bool fine)
{
    const int code = DisplayCode(inch, fine);
    WCHAR lo[64], hi[64];
    FormatRangeErrorBounds(lim, dim, code, lo, hi, 64);
    const int entry = dim == 0 ? (inch ? UPM_WIDTH_INCH : UPM_WIDTH_MM) : (inch ? UPM_LENGTH_INCH : UPM_LENGTH_MM);
    const DWORD cch = 2 * MSG_ENTRY_CCH + 2 + wlen(lo) + wlen(hi) + 1;
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
    if (!text) return;
    if (ComposeRangeError(entry, lo, hi, text, cch)) {
        WCHAR caption[MSG_ENTRY_CCH];
        GetMessageStr(UPM_CAPTION, caption, MSG_ENTRY_CCH);
        MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    }
    LocalFree(text);
}

BOOL CheckLengthNotBelowWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG width, LONGLONG length)
{
    // Both values must be in the same unit. Equal sides pass, and so does every size on a model
    // without the rule.
    if (!m || !m->bPaper_L_LargerThan_W || width <= length) return TRUE;
    WCHAR caption[MSG_ENTRY_CCH], text[MSG_ENTRY_CCH];
    GetMessageStr(UPM_CAPTION, caption, MSG_ENTRY_CCH);
    GetMessageStr(UPM_LENGTH_BELOW_WIDTH, text, MSG_ENTRY_CCH);
    // With a text missing there would be nothing to explain a refusal, so the size is accepted.
    if (!caption[0] || !text[0]) return TRUE;
    MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    return FALSE;
}

// Returns 1 to go on and 0 when the user declines. The question comes up only for a length inside
// the long-paper range whose width lies outside the long-paper widths; the width offered is the
// bound it crossed. *pWidth and *pWidthInch change only on Yes.
int ConfirmLongLengthWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG length, LONGLONG* pWidth,
                           LONGLONG* pWidthInch)
{
    if (!m || !m->bUseLongLengthPaper || !pWidth) return 1;
    const LONGLONG w = *pWidth, l = length;
    if (l < m->nLongPaperLengthMin || l > m->nLongPaperLengthMax) return 1;
    const bool fine = IsFineUnitModel(m);
    LONGLONG candidate = 0, candidateInch = 0;
    int entry = 0;
    if (w < m->nLongPaperWidthMin) {
        candidate = m->nLongPaperWidthMin;
        candidateInch = InchUp(candidate, fine);
        entry = UPC_NARROW;
    } else if (w > m->nLongPaperWidthMax) {
        candidate = m->nLongPaperWidthMax;
        candidateInch = InchDown(candidate, fine);
        entry = UPC_WIDEN;
    } else {
        return 1;
    }
    // Without the message table there is no question to ask, and the width stays as typed.
    if (!g_MsgTables.ahTable[MSGTBL_CHG]) return 1;
    constexpr DWORD kTextCch = 1024;
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, 2 * kTextCch));
    if (!text) return 1;
    CopyMsgTableEntry(MSGTBL_CHG, UPC_HEAD, text, kTextCch);
    const DWORD used = wlen(text);
    // The second entry is appended over the first one's terminator, with only the remaining room
    // passed on.
    if (used + 1 < kTextCch) CopyMsgTableEntry(MSGTBL_CHG, entry, text + used, kTextCch - used);
    ExpandNewlineEscapes(text);
    WCHAR caption[MSG_ENTRY_CCH];
    CopyMsgTableEntry(MSGTBL_CHG, UPC_CAPTION, caption, MSG_ENTRY_CCH);
    ExpandNewlineEscapes(caption);
    const int answer = MessageBoxW(hDlg, text, caption, MB_ICONQUESTION | MB_YESNO);
    LocalFree(text);
    if (answer != IDYES) return 0;
    *pWidth = candidate;
    if (pWidthInch) *pWidthInch = candidateInch;
    return 1;
}

// The bounds are in the unit given by code, so this has to run again after each change of unit.
void SetDimensionRange(HWND hDlg, int nLabelId, int nEditId, int nSpinId, const UserPaperLimits& lim, int dim,
                       int code)
{
    WCHAR label[120];
    FormatRangeLabel(lim, dim, code, label, 120);
    SetDlgItemTextW(hDlg, nLabelId, label);
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    WCHAR a[48], b[48];
    FormatDisplay(lo, code, a, 48);
    FormatDisplay(hi, code, b, 48);
    const size_t la = wlen(a), lb = wlen(b);
    // The edit takes as many characters as the longer bound: with 90 and 1200 shown, four.
    SendDlgItemMessageW(hDlg, nEditId, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
    SendDlgItemMessageW(hDlg, nSpinId, UDM_SETRANGE32, WPARAM(LONG(lo)), LPARAM(LONG(hi)));
}

BOOL OnUserPaperSpin(HWND hDlg, const NMUPDOWN* pNm, int nMmRadioId, bool fine, DWORD* pFlags)
{
    if (!pNm) return FALSE;
    HWND hSpin = pNm->hdr.hwndFrom;
    HWND hBuddy = reinterpret_cast<HWND>(SendMessageW(hSpin, UDM_GETBUDDY, 0, 0));
    INT lo = 0, hi = 0;
    SendMessageW(hSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    // Added in 64 bits, so a position near the end of the INT range can't overflow. At 1195 with a
    // step of 10 and an upper bound of 1200, the result is 1200.
    LONGLONG v = LONGLONG(pNm->iPos) + pNm->iDelta;
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    // Set before the text is written, because SetWindowTextW raises EN_CHANGE at once and the
    // edit's handler reads this flag.
    if (pFlags) *pFlags |= UPF_SPIN_WROTE;
    const bool mm = IsDlgButtonChecked(hDlg, nMmRadioId) == BST_CHECKED;
    WCHAR text[48];
    FormatDisplay(v, DisplayCode(!mm, fine), text, 48);
    if (hBuddy) SetWindowTextW(hBuddy, text);
    return TRUE;
}

}  // namespace userpaper
