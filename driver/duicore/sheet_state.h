// One open sheet of the driver: its record, the table of pages it adds and the work area that VARNEL_U's
// pages share, made when the common property sheet UI opens the sheet and freed when it closes it.
#pragma once
#include "common/sheet_state.h"
#include "plat/win.h"

// Caller's access mode, as the My Tab rights are kept per mode.
enum AccessMode : BYTE { ACCESS_ADMIN = 0, ACCESS_USER = 1, ACCESS_CLIENT = 2 };

// The device-option bytes of the administrator's My Tab settings.
#define DEVOPT_MT_MNGOPEN 0   // index in abPageValues: 0 off, 1 on, 2 only
#define DEVOPT_MT_MNGSHARE 1  // not 0: users and clients follow MT_MngOpen

// Written by the page-table builder of the most recent document sheet.
extern DWORD g_ShowMyTab, g_MyTabOnly;
// The access mode of the caller of the most recent document sheet.
extern BYTE g_CoreAccessMode;

// Exactly one header: the first for a document sheet, the second for the printer's sheet.
SheetState* CreateSheetState(const DOCUMENTPROPERTYHEADER* pDoc, const DEVICEPROPERTYHEADER* pDev);
void DestroySheetState(SheetState* s);
// 1 when the record is one that CreateSheetState made and has not been freed.
BOOL IsSheetStateSound(const SheetState* s);
void BuildPageTable(SheetState* s, LPCWSTR pszPrinter, DWORD kind);
enum SheetWorkMode { SWM_SETUP, SWM_RELEASE };
void ResetSheetWork(SheetState* s, LPCWSTR pszPrinter, DWORD kind, SheetWorkMode mode);
int SetPageTitles(SheetPage* rows, LONG count);
// Section and key of a page's tab text in the device description; false for an unknown template.
bool GetPageTitleKeys(DWORD templateId, const char** section, const char** key);
int IsClientPrinter(HANDLE hPrinter);
// The pName of the printer's level-1 information, at most 259 characters; left as it was when unreadable.
void PrinterNameOf(HANDLE hPrinter, WCHAR (&name)[260]);
