// Texts of the device-authentication results, the authentication tests on the device options,
// and the setting-origin words.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

#define AUTH_MESSAGE_ROWS 22
#define AUTH_MESSAGE_CCH 290
struct AuthMessageRow {
    BYTE        byMatch;    // bit 0: the device code must equal nCode; bit 1: the detail key must equal pszDetail
    LONG        nCode;
    const char* pszDetail;
    LONG        nMsgNo;
    WCHAR*      pszText;    // from "MessageStr"; null until loaded
};
extern AuthMessageRow AuthMessageTable[AUTH_MESSAGE_ROWS];

BOOL LoadAuthMessageStr(WrxFile* pFile);
void FreeAuthMessageStr();
const WCHAR* GetAuthErrorMsg(LONG nCode, LPCSTR pszDetail);
const WCHAR* GetAuthMsgById(LONG nMsgNo);

BOOL IsDevUserAuthOn(const DWORD* pDevOptionIndex, const void* pUnused);
BOOL IsDevAccountTrackOn(const DWORD* pDevOptionIndex, const void* pUnused);
BOOL IsDevAuthInterServer(const DWORD* pDevOptionIndex, const void* pUnused);
WORD GetSettingOriginCode(LPCSTR psz);
