// The value rules of the settings summary and the writer that puts a page's rows into the list.
#include "dproc/dialogs/presets/summary_rows.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/model/units/units.h"

// Turns stored setting values into display text and appends them as rows to a list control. A
// value is matched against an option list, a fixed vocabulary or a number format, and the text
// goes into the value columns of a new row. The writer's row methods pass the position in m_nNext
// to the insert call and then through Added, which moves it on. A page is bracketed by the
// writer's lifetime: its constructor empties the list with redraw off, and its destructor finishes
// the layout and turns redraw on again.
LPCWSTR SummaryOptionName(const OptionItem* pList, LONG nValue)
{
    const OptionItem* row = paperdlg::FindOptionByValue(pList, nValue);
    return row ? row->name : nullptr;
}

LPCWSTR SummaryVocabName(LPCSTR pszSection, LONG nValue)
{
    return SummaryOptionName(FindStaticOptionTable(pszSection), nValue);
}

std::u16string SummaryLabel(LPCSTR pszKey)
{
    WCHAR text[SUMMARY_TEXT_CCH];
    GetShowSettingText(pszKey, text);
    return text;
}

std::u16string SummaryInt(LONG nValue)
{
    // The longest 32-bit value, "-2147483648", takes 11 characters and the closing zero. The text
    // is plain ASCII, so each byte widens directly to one character.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", int(nValue));
    return std::u16string(buf, buf + std::strlen(buf));
}

// nShown counts in two cases only: 2 places shown as 1, and 4 shown as 3. Otherwise all places are
// shown, so 3 places with nShown 1 still uses FormatFixed3.
std::u16string SummaryFixed(LONG nValue, int nPlaces, int nShown)
{
    // The shared fixed-point formatters; a dropped decimal is cut, not rounded.
    void (*const fmt)(LONG, LPWSTR, int) = nPlaces == 1                    ? FormatFixed1
                                           : nPlaces == 2 && nShown == 1   ? FormatFixed2As1
                                           : nPlaces == 2                  ? FormatFixed2
                                           : nPlaces == 3                  ? FormatFixed3
                                           : nPlaces == 4 && nShown == 3   ? FormatFixed4As3
                                           : nPlaces == 4                  ? FormatFixed4
                                                                           : nullptr;
    // Place counts outside 1 to 4, such as 0, print as a plain integer.
    if (!fmt) return SummaryInt(nValue);
    WCHAR buf[32] = {};
    fmt(nValue, buf, 32);
    return buf;
}

std::u16string SummaryField(const void* pField, size_t cch)
{
    // Fields of the private block hold at most a few hundred characters.
    cch = cch < 4096 ? cch : 4096;
    // The extra zero cell ends a text that fills its whole field. Returning buf.data() then cuts
    // the string at the first zero.
    std::vector<WCHAR> buf(cch + 1, 0);
    std::memcpy(buf.data(), pField, cch * sizeof(WCHAR));
    return buf.data();
}

SummaryPageWriter::SummaryPageWriter(HWND hList) : m_hList(hList)
{
    SendMessageW(m_hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
}

// Columns are sized here because every row's text is in place by now. Redraw comes back last, so
// none of the steps before it is painted on its own.
SummaryPageWriter::~SummaryPageWriter()
{
    AutoSizeSummaryColumns(m_hList);
    if (m_bSeparators) FillSummarySeparators(m_hList);
    SendMessageW(m_hList, WM_SETREDRAW, TRUE, 0);
}

// A failed insert returns a negative row and leaves m_nNext alone, so the next row takes that
// position and no gap arises. Row 4 moves it to 5.
int SummaryPageWriter::Added(int nRow)
{
    if (nRow >= 0) m_nNext = nRow + 1;
    return nRow;
}

int SummaryPageWriter::Check(LPCSTR pszKey, int nIndent, LONG nValue)
{
    return Added(AddSummaryRow(m_hList, pszKey, nIndent, TRUE, nValue, m_nNext));
}

int SummaryPageWriter::CheckText(LPCSTR pszKey, int nIndent, LONG nValue, const std::u16string& text)
{
    const int row = Check(pszKey, nIndent, nValue);
    SetSummaryCell(m_hList, row, 1, text.c_str());
    return row;
}

int SummaryPageWriter::Text(LPCSTR pszKey, int nIndent, LPCWSTR pszValue, LPCWSTR pszValue2)
{
    const int row = Added(AddSummaryRow(m_hList, pszKey, nIndent, FALSE, 0, m_nNext));
    SetSummaryCell(m_hList, row, 1, pszValue);
    SetSummaryCell(m_hList, row, 2, pszValue2);
    return row;
}

int SummaryPageWriter::Option(LPCSTR pszKey, int nIndent, const OptionItem* pList, LONG nValue)
{
    return Text(pszKey, nIndent, SummaryOptionName(pList, nValue));
}

int SummaryPageWriter::Vocab(LPCSTR pszKey, int nIndent, LPCSTR pszSection, LONG nValue)
{
    return Text(pszKey, nIndent, SummaryVocabName(pszSection, nValue));
}

int SummaryPageWriter::Choice(LPCSTR pszKey, int nIndent, LONG nField, LPCSTR pszKey0, LPCSTR pszKey1)
{
    return Text(pszKey, nIndent, SummaryLabel(nField ? pszKey1 : pszKey0));
}

int SummaryPageWriter::Labeled(LPCWSTR pszLabel, int nIndent, LPCWSTR pszValue, LPCWSTR pszValue2)
{
    const int row = Added(AddSummaryTextRow(m_hList, pszLabel, nIndent, m_nNext));
    SetSummaryCell(m_hList, row, 1, pszValue);
    SetSummaryCell(m_hList, row, 2, pszValue2);
    return row;
}

int SummaryPageWriter::Separator() { return Added(AddSummarySeparator(m_hList, m_nNext)); }
