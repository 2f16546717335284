/*
 * Turns length texts into stored integers and back, checks them against a range and words that
 * range for limits and warnings. Ranges reach ReadFinishLength in 0.1 mm, while the text limit and
 * the warning take ends already in the shown unit. Nothing is kept between calls.
 */
#include "dproc/dialogs/finishing/finish_lengths.h"

#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/model/units/units.h"

LONG ParseFinishLength(LPCWSTR pszText, int nUnit)
{
    if (!pszText || !pszText[0])
        return 0;
    // Millimetres are parsed to hundredths and cut, not rounded: "12.39" gives 1239, then 123.
    return nUnit == FINISH_UNIT_INCH ? ParseDecimalX1000(pszText) : ParseDecimalX100(pszText) / 10;
}

void FormatFinishLength(LONG nValue, int nUnit, LPWSTR pszOut, int cchOut)
{
    if (nUnit == FINISH_UNIT_INCH)
        FormatFixed3(nValue, pszOut, cchOut);
    else
        FormatFixed1(nValue, pszOut, cchOut);
}

// Both results are written only on success, so a refused text leaves the caller's values as they
// were. Neither pointer may be null.
BOOL ReadFinishLength(LPCWSTR pszText, int nUnit, LONG nMin, LONG nMax, LONG* pMm, LONG* pInch)
{
    if (!pszText || !pszText[0] || !CheckShiftNumberString(pszText))
        return FALSE;
    LONG inMin = 0, inMax = 0;
    // Inch texts are compared with the range's converted ends, not by converting the typed value
    // back to millimetres.
    ConvertShiftRange(SHIFT_UNIT_INCH, &inMin, &inMax, nMin, nMax);
    LONG mm = 0, inch = 0;
    if (nUnit == FINISH_UNIT_INCH) {
        inch = ParseDecimalX1000(pszText);
        if (inch < inMin || inch > inMax)
            return FALSE;
        MilToMm10(inch, &mm);
    } else {
        mm = ParseDecimalX100(pszText) / 10;
        if (mm < nMin || mm > nMax)
            return FALSE;
        // The rounded companion of the range's end would lie past the inch range (26.0 mm is 1023.6
        // thousandths): it is held at the end.
        Mm10ToMil(mm, &inch);
        inch = inch < inMin ? inMin : inch > inMax ? inMax : inch;
    }
    *pMm = mm;
    *pInch = inch;
    return TRUE;
}

void SetFinishTextLimit(HWND hDlg, int nEdit, int nUnit, LONG nLo, LONG nHi)
{
    WCHAR a[32] = {}, b[32] = {};
    FormatFinishLength(nLo, nUnit, a, 32);
    FormatFinishLength(nHi, nUnit, b, 32);
    const int la = lstrlenW(a), lb = lstrlenW(b);
    // Either end can be the longer text: "8.0" and "26.0" give a limit of 4. EM_LIMITTEXT holds
    // back typing only, not text set by the program.
    SendDlgItemMessageW(hDlg, nEdit, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
}

void OnFinishSpinDelta(HWND hDlg, PageContext ctx, const NMUPDOWN* pNm, int nMmRadio)
{
    if (!pNm)
        return;
    // Without a checked millimetre radio the step is written as inches, so the up-down's range
    // must be in thousandths by then.
    const bool mm = IsDlgButtonChecked(hDlg, nMmRadio) == BST_CHECKED;
    ApplyShiftSpinDelta(pNm->hdr.hwndFrom, ctx, pNm, TRUE, mm ? FormatFixed1 : FormatFixed3);
}

void ShowFinishRangeWarning(HWND hDlg, int nUnit, LONG nLo, LONG nHi, int nEntry)
{
    WCHAR a[32] = {}, b[32] = {}, range[80] = {};
    FormatFinishLength(nLo, nUnit, a, 32);
    FormatFinishLength(nHi, nUnit, b, 32);
    const PlatFmtArg args[2] = {PlatFmtWStr(a), PlatFmtWStr(b)};
    PlatFormatMessageText(range, 80, nUnit == FINISH_UNIT_INCH ? u"%sinch-%sinch" : u"%smm-%smm", args, 2);
    MyMessageBoxStr(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, nEntry, MB_ICONWARNING, range, nullptr);
}
