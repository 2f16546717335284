// Input rules of the edit fields: length, characters and range of each item, loaded from the
// model, and the checks the pages run while the user types and before a value is applied.
#pragma once
#include "common/edit_item_filter.h"
#include "common/edit_item_rule.h"
#include "common/wrx_reader.h"
#include "common/ui_device_model.h"

// The rows in table order, then an end row with an empty name and control 0.
extern EditItemEntry EditItemTable[kEditItemRows + 1];

// Units of numeric fields; others are plain numbers.
enum : LONG { UNIT_MM = 1, UNIT_MM10 = 2, UNIT_IN100 = 3, UNIT_IN1000 = 4 };
// Rounding of ConvertUnitValue.
enum : LONG { ROUND_MIN = 1, ROUND_MAX = 2, ROUND_NEAREST = 0 };

void LoadEditItemRules(WrxFile* pFile, const UiDeviceModel* pModel);
void FreeEditItemRules();
// The custom paper's width and length fields take their range from the model's paper limits.
void SetEditItemValueRange(LONG nCtrlId, LONG nMin, LONG nMax);
const EditItemRule* GetEditItemRule(LONG nCtrlId);

void SetEditItemLimit(HWND hDlg, int nCtrlId, LONG nDefault);
void SetEditItemRangeText(HWND hDlg, int nEdit, int nSpin, int nLabel, LONG nRuleUnit, LONG nDispUnit);
LONG CheckEditItemInput(HWND hDlg, int nCtrlId, LONG nLimit);
LONG CheckEditItemInputEx(HWND hDlg, int nCtrlId, BOOL bDecimal, LONG nRuleUnit, LONG nDispUnit);
LONG CheckEditItemValue(HWND hDlg, int nCtrlId, BOOL bDecimal, LONG nRuleUnit, LONG nDispUnit, LONG nLimit);
BOOL IsValidItemText(LPCSTR pszItem, LPCWSTR pszText, LONG nLimit);
LONG ShowEditItemRangeError(HWND hDlg, int nCtrlId, LONG nRuleUnit, LONG nDispUnit, const EditItemRule* pRule);
LONG ShowEditItemLengthError(HWND hDlg, int nCtrlId, LONG nMinLen, LONG nMaxLen, const EditItemRule* pRule);

void ConvertUnitValue(LONG nFrom, LONG nTo, LONG nRounding, LONG* pValue);
LONG ParseValueByUnit(LPCWSTR pszText, LONG nDispUnit);
BOOL FormatValueByUnit(LONG nValue, LONG nRuleUnit, LONG nDispUnit, LPWSTR pszOut, DWORD cchOut);
// A bound of the range message in the display unit (a single blank for no bound).
void FormatRangeBound(LONG nBound, BOOL bMaximum, LONG nRuleUnit, LONG nDispUnit, LPWSTR pszOut, DWORD cchOut);
// The range message's text: entry nTextMsg and the range format filled with both bounds.
void ComposeRangeMessage(const EditItemRule* pRule, LONG nRuleUnit, LONG nDispUnit, LPWSTR pszOut, DWORD cchOut);
void ComposeLengthMessage(const EditItemRule* pRule, LONG nMinLen, LONG nMaxLen, LPWSTR pszOut, DWORD cchOut);

// The Basics page's zoom and copies ranges, which settings files and presets are held to as well: 25-400 and 1-9999 when the description gives none.
void GetBasicsZoomRange(LONG* pMin, LONG* pMax);
void GetBasicsCopiesRange(LONG* pMin, LONG* pMax);

// A DOS 8.3 file name: one to eight characters, a dot and one to three (a double-byte character counts two),
// none of those a short name may not hold.
BOOL IsValid83FileName(LPCWSTR pszName);

PLAT_EXPORT const EditItemRule* Prc_GetTBLimitInfo(LONG nCtrlId);
PLAT_EXPORT BOOL Prc_TBLimit_CheckString(LPCSTR pszItem, LPCWSTR pszText, LONG nLimit);
