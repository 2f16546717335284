// The six message tables filled from VARNEL_D.WRX, and the message boxes composed from them.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

#define MSG_TABLE_ENTRIES   999
#define MSG_ENTRY_CCH       290    // units per entry: at most 289 characters and the terminator
#define MSG_LONG_TEXT_BYTES 1000   // the two long tip texts: up to 450 characters and the terminator

enum MsgTableId {
    MSGTBL_MESSAGE = 0,   // MessageStr
    MSGTBL_CHG,           // ChgMessageStr
    MSGTBL_CST,           // CstMessageStr
    MSGTBL_TOOLCHIP,      // ToolChipStr
    MSGTBL_VIEWTIPS,      // ViewTipsStr
    MSGTBL_HINT,          // HintStr
    MSGTBL_COUNT
};

// Entries kept apart from their tables, each in a long-text block of its own.
#define MSG_TOOLCHIP_LONG_ENTRY 340
#define MSG_HINT_LONG_ENTRY     307

struct MsgTables {
    HGLOBAL ahTable[MSGTBL_COUNT];   // moveable, zero-filled: MSG_TABLE_ENTRIES * MSG_ENTRY_CCH units
    HGLOBAL hToolChipLong;
    HGLOBAL hHintLong;
};
extern MsgTables g_MsgTables;
extern const char* const kMsgTableSections[MSGTBL_COUNT];

// All or nothing: FALSE leaves every handle null.
BOOL AllocMsgTables();
void FreeMsgTables();

// 1 when the section exists. Entry n is the text whose key's first digit run reads n.
BOOL LoadMsgTable(WrxFile* pFile, LPCSTR pszSection, HGLOBAL hTable);

// Entry n of a table (a copy, terminated, cut to cchBuf); the long-text block's text for the two
// entries kept apart. Empty for a missing table or an entry above 998.
void CopyMsgTableEntry(MsgTableId id, int n, LPWSTR pszBuf, DWORD cchBuf);
void GetMessageStr(int n, LPWSTR pszBuf, DWORD cchBuf);
DWORD GetMsgTableTextLen(HGLOBAL hTable, int n);
void ExpandNewlineEscapes(LPWSTR psz);

int ShowMessageStrBox(HWND hWnd, DWORD dwCaptionPos, DWORD dwTextPos);
int MyMessageBox(HWND hWnd, int nCaption, int nText, int nText2, UINT uType, int nArg1, int nArg2);
int MyMessageBoxStr(HWND hWnd, int nCaption, int nText, int nText2, UINT uType, LPCWSTR psz1, LPCWSTR psz2);

LPCWSTR GetLanguageTag();
