// What My Tab keeps from one sheet to the next and who may change it: the layout (per user, or shared
// in printer data, with the model's default), the administrator's four management bytes of the
// device-option block, the user's "do not show the guide again", the rights the model grants and the
// My Tab sections of a settings file.
#pragma once
#include "common/dev_option.h"
#include "common/ui_device_model.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/stores/mytab/mytab_tables.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// The management bytes: indexes in DevOption::abPageValues.
#define MYTAB_MNG_OPEN  0   // 1: My Tab may be shown
#define MYTAB_MNG_SHARE 1   // 1: one layout for all users, in printer data
#define MYTAB_MNG_EDIT  2   // 1: users may change the layout
#define MYTAB_MNG_GUIDE 3   // 1: the guide box is shown

// The sheet's rights, three bytes behind MyTabContext::pRights.
#define MYTAB_RIGHT_OPEN 0
#define MYTAB_RIGHT_EDIT 1
#define MYTAB_RIGHT_KIND 2   // 0 administered local printer, 1 local printer, 2 remote printer

#define MYTAB_VALUE_LAYOUT 0   // the user's "MyTabData"
#define MYTAB_VALUE_INFO   1   // the user's "MyTabInfo"

// Longest column a settings file can hand in: more ids than the group table has values name no group.
#define MYTAB_IMPORT_COLUMN_MAX MYTAB_GROUP_VALUES

// The override of the model's rights by the management bytes; the open rights start again from the
// file's values each time.
void ApplyMyTabManagement(UiDeviceModel* pModel, const DevOption* pDev);

// Buffers handed out are GlobalAlloc blocks the caller frees with GlobalFree; *pcb their size in bytes.
LONG* ReadSharedMyTabLayout(HANDLE hPrinter, DWORD* pcb);
// When the write through hPrinter fails and a page context is given, the printer is opened again by the
// sheet's printer name with administer access and written through that.
BOOL WriteSharedMyTabLayout(PageContext ctx, HANDLE hPrinter, const LONG* pLayout, DWORD cb);
BOOL FormatMyTabUserKey(HANDLE hPrinter, LPWSTR pszPath, DWORD cch);
BYTE* ReadUserMyTabValue(HANDLE hPrinter, DWORD* pcb, int nWhich);
BOOL WriteUserMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich);
// At most four bytes of the user's "MyTabInfo"; *pValue stays when there is none.
void ReadMyTabGuideOff(PageContext ctx, DWORD* pValue);

// The model's default from FeatureSetting of the description beside this library, or of pFile.
LONG* ReadDefaultMyTabLayout(DWORD* pcb);
LONG* ReadMyTabDefaultFrom(WrxFile* pFile, DWORD* pcb);
void LoadDefaultMyTabLayout(PageContext ctx, MyTabContext* pMt);

// Values the context's layout list has room for: those of the filtered group table (ids and group
// ends) plus two.
DWORD MyTabLayoutRoom(const MyTabContext* pMt);
// Copies the stored values (cb bytes) into the list up to their 0, cut to nRoom values with the 0
// behind them. FALSE, and the list untouched, when cb is no whole number of 32-bit values or is 0.
BOOL CopyMyTabLayout(LONG* pList, DWORD nRoom, const void* pStored, DWORD cb);

LONG* LoadMyTabManagement(PageContext ctx, int nFlag, DWORD* pcb);
void StoreMyTabManagement(PageContext ctx, int nFlag);
void LoadMyTabLayout(PageContext ctx);
void SaveMyTabLayout(PageContext ctx);

BOOL GetMyTabRights(PageContext ctx);
BOOL CanEditSharedMyTab(PageContext ctx);
// The Edit button and the My Tab menu: the sheet's rights allow editing, or CanEditSharedMyTab holds.
BOOL IsMyTabEditAllowed(PageContext ctx);

BOOL ExportMyTabSetting(HANDLE hPrinter, LPCWSTR pszPrinter, LPCWSTR pszPath, const DevOption* pDev);
// The same sections put into a settings document, so that a settings file is written whole at once.
BOOL ExportMyTabSettingToDoc(HANDLE hPrinter, struct SettingDoc* pDoc, const DevOption* pDev);
BOOL ImportMyTabSetting(HANDLE hPrinter, LPCWSTR pszPrinter, LPCWSTR pszPath, DevOption* pDev);
