// The per-user store of authentication, account-track, secure-print, copy-guard, box and
// output-method entries under the user's printer key, and the record they travel in. Secrets are
// moved as cipher text with their lengths; nothing here encrypts or decrypts.
#pragma once
#include <cstddef>

#include "common/oemdev.h"
#include "common/registry_lists.h"
#include "common/user_auth_record.h"
#include "common/user_printer_key.h"


#define USER_MIDDLE_SERVER_BYTES 4472   // one UserAuth_MiddleServer block
#define USER_BOX_TEXT_BYTES 514
#define USER_MAC_TEXT_BYTES 13

// What the load and the save need of the model and the device options; the caller works it out.
struct UserAuthModel {
    LONG nBoxSave;                   // FeatureSetting BoxSave type: 1, 2, or neither
    BOOL bOutputMethodPreserve;      // device option OutputMethodPreserve is set
    BOOL bForceSecurePrint;          // the model and the printer's fixed settings force secure print
    BYTE nDefaultOutputMethod;       // nOutputMethod of the built-in default block
};

// The sub-keys under the printer key; 1 and the open key (the caller closes it) on success.
BOOL OpenUserAuthKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserAccountTrackKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserSecurePrintKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserOutputMethodKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserBoxFileNameKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserBoxNumberKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserBoxNameKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserBoxFolderNameKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserBoxFolderPasswordKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserPassCopyKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserHDDSaveKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserPopupDocNameDlgKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenUserMacAddressKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenMiddleServerKey(HANDLE hPrinter, HKEY* phKey);
BOOL OpenMiddleServerSettingKey(HANDLE hPrinter, HKEY* phKey);

// The record and the private block, both ways; the output method and the two box texts are the
// load's and the save's own business.
void CopyDModeToUserAuth(UserAuthSetting* pRec, const OEMDEV* pBlk);
// A fresh record: zero, server 1, the model's default output method.
void InitUserAuthSetting(UserAuthSetting* pRec, const UserAuthModel* pModel);

BOOL LoadUserAuthSetting(HANDLE hPrinter, LPCWSTR pszVendor, OEMDEV* pBlk, const UserAuthModel* pModel);
// The record LoadUserAuthSetting applies: the defaults, then each stored value; the block gives the HDD-save and
// document-name switches that are not stored. TRUE when every value was read.
BOOL ReadUserAuthSettingRecord(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pBlk, const UserAuthModel* pModel,
                               UserAuthSetting* pRec);
BOOL SaveUserAuthSetting(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pBlk, const UserAuthModel* pModel);

BOOL ReadUserAuthentication(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
BOOL ReadUserAccountTrack(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
BOOL ReadUserSecurePrint(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
BOOL ReadUserPassCopy(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
// The box mode's values and the output method, then the forced-secure-print rule; FALSE for a model without a
// box mode or when a value did not read.
BOOL LoadUserBoxSetting(HANDLE hPrinter, LPCWSTR pszVendor, const UserAuthModel* pModel, UserAuthSetting* pRec);
BOOL ReadUserBoxType1(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
BOOL ReadUserBoxType2(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSetting* pRec);
BOOL WriteUserAuthentication(HANDLE hPrinter, LPCWSTR pszVendor, const UserAuthSetting* pRec);
BOOL WriteUserBoxType1(HANDLE hPrinter, LPCWSTR pszVendor, const UserAuthSetting* pRec);
BOOL WriteUserBoxType2(HANDLE hPrinter, LPCWSTR pszVendor, const UserAuthSetting* pRec);

// Single values for the pages and the print-time dialogs.
BOOL GetUserTypeValue(HKEY hAuthKey, UserAuthSetting* pRec);
BOOL SetUserType(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL GetUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pValue);
BOOL SetUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL GetUserOutputMethod(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pValue);
BOOL SetUserOutputMethod(HANDLE hPrinter, LPCWSTR pszVendor, BYTE nValue);
BOOL GetUserBoxNameValue(HANDLE hPrinter, LPCWSTR pszVendor, LPWSTR pszBuf /* USER_BOX_TEXT_BYTES */);
BOOL GetUserBoxFolderNameValue(HANDLE hPrinter, LPCWSTR pszVendor, LPWSTR pszBuf /* USER_BOX_TEXT_BYTES */);
BOOL SetUserBoxNameValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszText);
BOOL SetUserBoxFolderNameValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszText);
BOOL GetUserBoxFolderPassValue(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pBuf, DWORD cbBuf, SHORT* pLen);
BOOL SetUserBoxFolderPassValue(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pCipher, SHORT nLen);
// 12 lower-case hexadecimal digits and a terminator (USER_MAC_TEXT_BYTES).
BOOL GetUserMacAddress(HANDLE hPrinter, LPCWSTR pszVendor, LPSTR pszText);
// 12 hexadecimal digits of either case; anything else is refused and nothing is written.
BOOL SetUserMacAddress(HANDLE hPrinter, LPCWSTR pszVendor, LPCSTR pszText, DWORD cchText);
BOOL GetInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pBlock /* USER_MIDDLE_SERVER_BYTES */);
BOOL GetInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pBlock);
BOOL SetInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pBlock);
BOOL SetInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pBlock);
BOOL GetMiddleServerUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pValue);
BOOL GetMiddleServerLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pValue);
BOOL SetMiddleServerUpdateFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL SetMiddleServerUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL SetMiddleServerLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
