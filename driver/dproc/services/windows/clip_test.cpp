// Text-fit check. The lines go to the debugger output; nothing is shown to the user.
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/services/windows/clip_test.h"

namespace {

// Measures the texts of dialog controls against the room the controls leave and writes a verdict
// for each to the debugger output. RunClipTest asks IsClipTestMode first, then walks a page's item
// list between two banners; single texts and list items both end in ClipTest_Report.
// ClipDisplayWidth holds the width rule, which IsItemTextFitting applies to open combo lists as
// well, so a change to it moves both results. The table gives the pixels lost to each ClipKind,
// which is its index; entry 0 belongs to no kind.
const int kKindMargin[8] = {0, 10, 0, 18, 18, 18, 23, 23};

// Modes 3 and 4 add the measurements to each line, and 2 and 4 drop the texts that fit. Mode 1
// therefore writes short lines for everything, as does a value above 4.
bool long_form(DWORD dwMode) { return dwMode == 3 || dwMode == 4; }
bool only_failures(DWORD dwMode) { return dwMode == 2 || dwMode == 4; }

// Mnemonic ampersands are not drawn: a single one goes, a doubled one stays once.
std::u16string without_mnemonics(LPCWSTR psz)
{
    std::u16string out;
    for (; *psz; ++psz) {
        // "&File" becomes "File" and "A && B" becomes "A & B"; a lone ampersand at the end
        // disappears too.
        if (*psz == u'&') {
            if (psz[1] != u'&')
                continue;
            ++psz;
        }
        out += *psz;
    }
    return out;
}

int text_width(HWND hCtrl, const std::u16string& text)
{
    HDC hdc = GetDC(hCtrl);
    if (!hdc)
        return 0;
    // A DC from GetDC starts with the system font, so the control's own font must be selected or
    // the width would be wrong. A null answer means that the control itself uses the system font.
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hCtrl, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : nullptr;
    SIZE sz{};
    GetTextExtentPoint32W(hdc, text.c_str(), int(text.size()), &sz);
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(hCtrl, hdc);
    return sz.cx;
}

int window_width(HWND h)
{
    RECT rc{};
    GetWindowRect(h, &rc);
    return rc.right - rc.left;
}

void check_items(HWND hDlg, int nCtrlId, LPCWSTR pszLabel, int nExtra, DWORD dwMode, int nKind, UINT uCount,
                 UINT uGetText, UINT uGetLen)
{
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (!hCtrl || !IsWindowVisible(hCtrl))
        return;
    const int nWidth = window_width(hCtrl);
    const LRESULT n = SendMessageW(hCtrl, uCount, 0, 0);
    // An error from the count message is negative, so the loop does not run.
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = SendMessageW(hCtrl, uGetLen, WPARAM(i), 0);
        // The get-text messages take no buffer size, so the length is checked first: 256
        // characters and the terminator just fill sz. Longer items are skipped without a line.
        if (len < 0 || len > 256)
            continue;
        WCHAR sz[257] = {};
        SendMessageW(hCtrl, uGetText, WPARAM(i), reinterpret_cast<LPARAM>(sz));
        // Item texts are measured as they stand, since ampersands in list items are not mnemonics.
        const std::u16string text(sz);
        ClipTest_Report(nKind, pszLabel, nWidth, text_width(hCtrl, text), kKindMargin[nKind], nExtra, sz, dwMode);
    }
}


}  // namespace

int ClipKindMargin(int nKind) { return nKind >= 1 && nKind <= 7 ? kKindMargin[nKind] : 0; }

int ClipDisplayWidth(int nCtrlWidth, int nMargin, int nExtra)
{
    const int available = nCtrlWidth - nMargin - nExtra;
    // The wider reserve wins. With 90 pixels available the result is 85, which leaves 5 spare;
    // with 50 it would be 47 and leave only 3, so it becomes 46. Very narrow controls give a
    // negative width, which no text fits.
    int display = int(double(available) * 0.95);
    if (available - display < 4)
        display = available - 4;
    return display;
}

DWORD IsClipTestMode(HWND /*hWnd*/, HANDLE hPrinter)
{
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return 0;
    // The high bit of a key's state means that it is down. The right-hand keys do not count.
    if (!(keys[VK_LCONTROL] & 0x80) || !(keys[VK_LSHIFT] & 0x80) || !(keys[VK_LMENU] & 0x80))
        return 0;
    DWORD dwValue = 0, dwType = 0, cbNeeded = 0;
    // Without a printer, or without the stored value, the test stays off even while the keys are
    // held.
    if (!hPrinter || GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"ClipTest"), &dwType,
                                     reinterpret_cast<LPBYTE>(&dwValue), sizeof dwValue, &cbNeeded) != ERROR_SUCCESS)
        return 0;
    return dwValue;
}

void ClipTest_Banner(LPCWSTR pszName, BOOL bStart)
{
    std::u16string line = u"********** ";
    line += pszName ? pszName : u"";
    line += bStart ? u" Start  ********************\n" : u" Finish ********************\n";
    OutputDebugStringW(line.c_str());
}

void ClipTest_Report(int nKind, LPCWSTR pszLabel, int nCtrlWidth, int nTextWidth, int nMargin, int nExtra,
                     LPCWSTR pszText, DWORD dwMode)
{
    const int display = ClipDisplayWidth(nCtrlWidth, nMargin, nExtra);
    // A text exactly as wide as the room still fits.
    const bool fits = display >= nTextWidth;
    if (fits && only_failures(dwMode))
        return;
    // Both verdicts are seven characters long, so the texts line up in the output.
    std::u16string line = fits ? u"Ok     " : u"Check!!";
    if (nKind == CLIP_COMBO_ITEM || nKind == CLIP_LIST_ITEM) {
        line += u"   ";
        line += pszLabel ? pszLabel : u"";
        line += u" -- ";
    } else {
        line += u" ";
    }
    line += u"\"";
    line += pszText ? pszText : u"";
    line += u"\"";
    if (long_form(dwMode)) {
        // The fixed part takes 66 characters and five ints at most 11 each, 121 in all, so the
        // buffer cannot cut the line. It is plain ASCII, which makes the widening below character
        // by character correct.
        char tail[160];
        std::snprintf(tail, sizeof tail,
                      "        #[DisplayWidth: %d, CharWidth: %d, Ctrl: %d, Mrgn: %d, MrgnAdd: %d]#", display,
                      nTextWidth, nCtrlWidth, nMargin, nExtra);
        for (const char* p = tail; *p; ++p)
            line += char16_t(*p);
    }
    line += u"\n";
    OutputDebugStringW(line.c_str());
}

void ClipTest_CheckCtrlText(HWND hDlg, int nCtrlId, int nKind, DWORD dwMode)
{
    // Kinds outside button to group are ignored, which also keeps the table index in range.
    if (nKind < CLIP_BUTTON || nKind > CLIP_GROUP)
        return;
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (!hCtrl || !IsWindowVisible(hCtrl))
        return;
    WCHAR sz[257] = {};
    // The size includes the terminator; a longer text is cut to 256 characters and measured that
    // way.
    GetWindowTextW(hCtrl, sz, 257);
    const std::u16string text = without_mnemonics(sz);
    ClipTest_Report(nKind, nullptr, window_width(hCtrl), text_width(hCtrl, text), kKindMargin[nKind], 0,
                    text.c_str(), dwMode);
}

void ClipTest_CheckComboItems(HWND hDlg, int nCtrlId, LPCWSTR pszLabel, int nExtra, DWORD dwMode)
{
    check_items(hDlg, nCtrlId, pszLabel, nExtra, dwMode, CLIP_COMBO_ITEM, CB_GETCOUNT, CB_GETLBTEXT,
                CB_GETLBTEXTLEN);
}

void ClipTest_CheckListItems(HWND hDlg, int nCtrlId, LPCWSTR pszLabel, int nExtra, DWORD dwMode)
{
    check_items(hDlg, nCtrlId, pszLabel, nExtra, dwMode, CLIP_LIST_ITEM, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN);
}

int ItemTipComboMargin(int nCtrlId)
{
    switch (nCtrlId) {
    case 1053: case 1138: case 1286: case 1305: case 1314:
        // With a base unit of 8 this gives 40 pixels.
        return LOWORD(GetDialogBaseUnits()) + 32;
    case 1081: case 1144: case 1179:
        return 20;
    case 1350: case 2180:
        return 0;
    default:
        return 1;
    }
}

BOOL IsItemTextFitting(HWND hCombo, HWND hList, LPCWSTR pszText)
{
    HWND hParent = hCombo ? GetParent(hCombo) : nullptr;
    const int nId = hCombo ? GetDlgCtrlID(hCombo) : 0;
    // Whatever cannot be measured counts as fitting, so no tool-tip appears for it.
    if (!hParent || !pszText || nId == 0 || !IsWindowVisible(hCombo))
        return TRUE;
    const int nMargin = ItemTipComboMargin(nId);
    const LONG_PTR style = hList ? GetWindowLongPtrW(hList, GWL_STYLE) : 0;
    // A scroll bar narrows the list, so the full 23 pixels go; without one its width is given
    // back. With 17-pixel scroll bars that leaves 6: a list 200 wide with margin 1 has 193
    // available and takes texts up to 183.
    const int nExtra = (style & WS_VSCROLL) ? 23 : 23 - GetSystemMetrics(SM_CXVSCROLL);
    HDC hdc = GetDC(hParent);
    if (!hdc)
        return TRUE;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hCombo, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : nullptr;
    SIZE sz{};
    GetTextExtentPoint32W(hdc, pszText, lstrlenW(pszText), &sz);
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(hParent, hdc);
    const int nWidth = hList ? window_width(hList) : window_width(hCombo);
    return ClipDisplayWidth(nWidth, nMargin, nExtra) >= sz.cx;
}

BOOL RunClipTest(HWND hDlg, HANDLE hPrinter, LPCWSTR pszName, const ClipTestItem* pItems)
{
    const DWORD dwMode = IsClipTestMode(hDlg, hPrinter);
    if (dwMode == 0)
        return FALSE;
    ClipTest_Banner(pszName, TRUE);
    // Zero ends the list, so no item may use it as its id; a null list writes the banners alone.
    for (const ClipTestItem* p = pItems; p && p->nCtrlId; ++p) {
        if (p->nKind == CLIP_COMBO_ITEM)
            ClipTest_CheckComboItems(hDlg, p->nCtrlId, p->pszLabel, p->nExtra, dwMode);
        else if (p->nKind == CLIP_LIST_ITEM)
            ClipTest_CheckListItems(hDlg, p->nCtrlId, p->pszLabel, p->nExtra, dwMode);
        else
            ClipTest_CheckCtrlText(hDlg, p->nCtrlId, p->nKind, dwMode);
    }
    ClipTest_Banner(pszName, FALSE);
    return TRUE;
}
