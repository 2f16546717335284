// VARNEL_C's side of the per-user job-setting store: the spreadsheet job-control switch, which lives under
// HKEY_CURRENT_USER alone, and the user's job-security values read through the store that the settings
// library writes (common/user_store.h), rooted at VARNEL_C's own vendor word.
#pragma once
#include "common/user_store.h"

// The model's default (0) in *pValue, then "ExcelJobCtrl" of the printer key under HKEY_CURRENT_USER when
// the key exists and the value is a 4-byte one; 1 only then. The key is never created here.
BOOL QueryExcelJobCtrl(HANDLE hPrinter, DWORD* pValue);
DWORD GetExcelJobCtrl(HANDLE hPrinter);
// Creates the printer key under HKEY_CURRENT_USER when missing and writes the value.
BOOL SetExcelJobCtrl(HANDLE hPrinter, DWORD dwValue);

// What the store needs of VARNEL_C's model: its box mode, the rest as the caller works it out.
UserAuthModel CoreUserAuthModel(BOOL bForceSecurePrint, BOOL bOutputMethodPreserve, BYTE nDefaultOutputMethod);
