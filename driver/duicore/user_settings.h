// VARNEL_C's side of the per-user job-setting store: the spreadsheet job-control switch, which lives under
// HKEY_CURRENT_USER alone, and the user's job-security values read through the store that the settings
// library writes (common/user_store.h), rooted at VARNEL_C's own vendor word.
#pragma once
#include "common/user_store.h"
#include "common/devdmode.h"

// The model's default (0) in *pValue, then "ExcelJobCtrl" of the printer key under HKEY_CURRENT_USER when
// the key exists and the value is a 4-byte one; 1 only then. The key is never created here.
BOOL QueryExcelJobCtrl(HANDLE hPrinter, DWORD* pValue);
DWORD GetExcelJobCtrl(HANDLE hPrinter);
// Creates the printer key under HKEY_CURRENT_USER when missing and writes the value.
BOOL SetExcelJobCtrl(HANDLE hPrinter, DWORD dwValue);

// What the store needs of VARNEL_C's model: its box mode, the rest as the caller works it out.
UserAuthModel CoreUserAuthModel(BOOL bForceSecurePrint, BOOL bOutputMethodPreserve, BYTE nDefaultOutputMethod);

// nOutputMethod of VARNEL_C's built-in default private block: what a user who stored no output method gets.
inline constexpr BYTE kCoreDefaultOutputMethod = 0;

// The user's stored job-security values into pBlk, as VARNEL_C's model and the printer's device settings
// want them: the model's box mode, secure print when the model and the printer's fixed settings force it, and
// the stored output method only when the device settings preserve it. 1 only when every value was read.
BOOL LoadCoreUserAuthSetting(HANDLE hPrinter, OEMDEV* pBlk, const DevOption* pOption);
