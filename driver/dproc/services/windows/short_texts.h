// Short texts of the dialogs: numeric edit filtering, stamp samples, numbers from display strings,
// and small string services.
#pragma once
#include "dproc/model/texts/disp_string.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/types.h"

#define SAMPLE_TEXT_CCH 260

void FilterNumericEdit(HWND hDlg, INT nCtrlId, LPCWSTR pszText, BOOL bAllowMinus, BOOL bAllowPoint);

void FormatPageNumberSample(const OEMDEV* pBlk, LPWSTR pszOut);
void FormatNumberingSample(const OEMDEV* pBlk, LPWSTR pszOut);
void SetPageNumberSample(HWND hDlg, PageContext ctx, INT nCtrlId);
// The weight unit of the media-type combo's shown entry, at most 47 characters; 0 when the model
// shows no weight units or the combo shows no entry.
BOOL GetWeightUnitTipText(HWND hDlg, INT nComboId, LPWSTR pszOut);
// The first record whose key begins with the given key's first cchKey characters gives the format.
void SetDlgItemDispNumber(HWND hDlg, LPCSTR pszKey, int cchKey, const DispString* pTable, INT nNumber,
                          INT nCtrlId, BOOL bPlain);

BOOL HasMessageStr();
BOOL MessageStrHasNumber(int n);

LPWSTR DupStringLocal(LPCWSTR pszText);
// Frees pszFirst whenever both are given, also when the new text cannot be made.
LPWSTR AppendStringLocal(LPWSTR pszFirst, LPCWSTR pszSecond);
void SplitCommaPair(LPCWSTR pszText, LPWSTR pszFirst, LPWSTR pszSecond);
