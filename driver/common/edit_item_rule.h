// The input rule of an edit field as VARNEL_U loads it and hands it to other libraries; one
// definition for every library that reads it.
#pragma once
#include "plat/types.h"

struct EditCharBlock {
    LONG  nTag;      // 107 allowed list, 108 forbidden list, other: class not tested
    DWORD nCount;
    BYTE* pData;     // nCount bytes (classes 0, 1), 2 * nCount bytes (classes 2, 3); null when 0
};

struct EditItemRule {
    BYTE  abReserved1[24];
    LONG  nLenKind;          // 101 characters, 102 ANSI bytes, 103 UTF-8 bytes, other: no length rule
    LONG  nMinLen;
    LONG  nMaxLen;
    LONG  nMinValue;         // EDIT_NO_BOUND: none
    LONG  nMaxValue;
    LONG  nReserved2;
    EditCharBlock aBlocks[4];   // ASCII letters, ASCII digits, other single-byte, double-byte
    LONG  nCheckKind;        // 112 filter while typing, 113 check with a message, 115 no checks
    LONG  nCaptionMsg;
    LONG  nTextMsg;
    LONG  nRangeFmtMsg;
    LONG  nRangeFmtInchMsg;
    LONG  nLenCheckKind;     // 114 length check before applying
    LONG  nLenCaptionMsg;
    LONG  nLenTextMsg;
    LONG  nLenFmtMsg;
    LONG  nReserved3;
};

inline constexpr LONG EDIT_NO_BOUND = LONG(0x80000000u);
