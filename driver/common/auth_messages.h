// Texts of the device-authentication results: a fixed table of 22 rows whose texts come from section
// "MessageStr" of the device description, read at attach and freed at detach.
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
