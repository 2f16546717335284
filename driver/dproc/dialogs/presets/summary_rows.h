// What a page builder of the settings summary writes with: rows at consecutive positions from 0,
// each with its value texts made by one of the summary's value rules.
#pragma once
#include <string>

#include "common/ui_device_model.h"
#include "dproc/dialogs/presets/settings_summary.h"

// The display name of the first row whose value equals nValue; null when none does.
LPCWSTR SummaryOptionName(const OptionItem* pList, LONG nValue);
// The same in the fixed vocabulary that the description section names.
LPCWSTR SummaryVocabName(LPCSTR pszSection, LONG nValue);
// The label table's text of a key.
std::u16string SummaryLabel(LPCSTR pszKey);
// "%d" of a value; and a fixed-point value of nPlaces decimals shown with nShown of them (truncated).
std::u16string SummaryInt(LONG nValue);
std::u16string SummaryFixed(LONG nValue, int nPlaces, int nShown);
// A text that may be missing, as a string (empty for null).
inline std::u16string SummaryText(LPCWSTR psz) { return psz ? std::u16string(psz) : std::u16string(); }
// A text field of a packed record, which need not end within its cch characters.
std::u16string SummaryField(const void* pField, size_t cch);

// Opens a page (redraw off, every row deleted) and, when done, sizes the columns, writes the
// separators when asked and turns redraw back on.
class SummaryPageWriter {
public:
    explicit SummaryPageWriter(HWND hList);
    ~SummaryPageWriter();
    SummaryPageWriter(const SummaryPageWriter&) = delete;
    SummaryPageWriter& operator=(const SummaryPageWriter&) = delete;

    void FillSeparatorsAtEnd() { m_bSeparators = true; }

    // A check-box row for the field's value.
    int Check(LPCSTR pszKey, int nIndent, LONG nValue);
    // A check-box row with a text in the value column.
    int CheckText(LPCSTR pszKey, int nIndent, LONG nValue, const std::u16string& text);
    // A text row; value and second value go to columns 1 and 2 (null: left empty).
    int Text(LPCSTR pszKey, int nIndent, LPCWSTR pszValue = nullptr, LPCWSTR pszValue2 = nullptr);
    int Text(LPCSTR pszKey, int nIndent, const std::u16string& value) { return Text(pszKey, nIndent, value.c_str()); }
    // Option name of a list, or of a fixed vocabulary by its section.
    int Option(LPCSTR pszKey, int nIndent, const OptionItem* pList, LONG nValue);
    int Vocab(LPCSTR pszKey, int nIndent, LPCSTR pszSection, LONG nValue);
    // The label text of key0 when nField is 0, else of key1.
    int Choice(LPCSTR pszKey, int nIndent, LONG nField, LPCSTR pszKey0, LPCSTR pszKey1);
    // A row whose label is the given text, not a key.
    int Labeled(LPCWSTR pszLabel, int nIndent, LPCWSTR pszValue = nullptr, LPCWSTR pszValue2 = nullptr);
    int Separator();

    HWND List() const { return m_hList; }
    int Next() const { return m_nNext; }

private:
    int Added(int nRow);
    HWND m_hList;
    int m_nNext = 0;
    bool m_bSeparators = false;
};
