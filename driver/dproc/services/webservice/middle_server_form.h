// The middle server's login form as fetched, its encrypted cache "ControlInfo", the per-user answers
// built from it and the flags that tell the update check how current they are.
#pragma once
#include <cstddef>

#include "plat/types.h"

// MiddleServerSetting, 903,772 bytes, as the device web service fills it.
inline constexpr DWORD kMssBytes = 903772, kMssName = 0, kMssCount = 32, kMssItems = 36, kMssItemBytes = 9028,
                       kMssVersion = 902836, kMssMaxItems = 10, kMssMaxOptions = 20;
// MiddleServerFormItem fields.
inline constexpr DWORD kItByte = 0, kItLabel = 1, kItText2 = 65, kItKey = 321, kItDisplay = 353, kItEntry = 354,
                       kItShort = 355, kItType = 363;
inline constexpr DWORD kItTextDefault = 364, kItNumberDefault = 624, kItChoiceDefault = 640, kItYear = 706,
                       kItDateTexts = 708, kItDateKind = 756, kItDateEmpty = 757, kItFixedText = 758,
                       kItListDefault = 1014, kItListCount = 1047, kItListOptions = 1048, kItOptionBytes = 168,
                       kItExtText9 = 8411, kItExtText10 = 8719;

// ControlInfoRecord, registry value "ControlInfo".
inline constexpr DWORD kCiBytes = 54752, kCiItems = 56, kCiItemBytes = 5464, kCiVersion = 54696, kCiVersionLen = 54746;
inline constexpr double kCiInterface = 50.1;

// UserAuth_MiddleServer, values "InterimUI" and "InterimUITmp".
inline constexpr DWORD kEntBytes = 4472, kEntName = 4, kEntCount = 36, kEntFirst = 40, kEntBytesEach = 440,
                       kEntVersion = 4440;

struct MiddleServerItemNode {
    LONG nType;
    UINT idValue, idLabel, idGroup;      // the dialog's controls (AssignMiddleServerControlIds); 0 for none
    const char* pszLabel;
    const BYTE* pItem;
    const BYTE* pData;                   // types 1-6, 9 and 10
    MiddleServerItemNode* pNext;
};

BOOL GetMiddleServerRenewalFlag(HANDLE hPrinter, DWORD* pValue);
BOOL SetMiddleServerRenewalFlag(HANDLE hPrinter, DWORD dwValue);
BOOL GetMiddleServerResetFlag(HANDLE hPrinter, DWORD* pValue);
BOOL SetMiddleServerResetFlag(HANDLE hPrinter, DWORD dwValue);
// 1 when "UpdateFlag" is missing or not 4 bytes.
DWORD GetMiddleServerUpdateFlag(HANDLE hPrinter);
BOOL DeleteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszName);

// The record in memory (kCiBytes at pRecord), as SaveControlInfo stores it.
void EncodeControlInfo(HANDLE hPrinter, DWORD dwRevision, const BYTE* pSetting, BYTE* pRecord);
void SaveControlInfo(HANDLE hPrinter, DWORD dwRevision, const BYTE* pSetting);
BOOL LoadControlInfo(HANDLE hPrinter, BYTE* pSetting /* kMssBytes or null */);
// The record in memory: the same checks and decoding without the registry (1 decoded, 0 refused).
BOOL DecodeControlInfo(HANDLE hPrinter, const BYTE* pRecord, DWORD cbRecord, BYTE* pSetting);

BOOL BuildMiddleServerItemList(const BYTE* pSetting, MiddleServerItemNode** ppHead);
void FreeMiddleServerItemList(MiddleServerItemNode* pHead);
// Hands out the dialog's control ids in form order from counters that start afresh for every dialog:
// labels 1000 (one per item, two for a fixed text: label and value, ten for a date-time: six captions, three
// separators and the group box that carries the label), text edits 1500, number edits 2000, choice buttons
// 2500 (two per item, the value id is the first), date-time fields 3000 (six per item, the value id is the
// year), lists 3500, extended texts 4500 (type 9) and 5000 (type 10). A choice's group box is its label.
// Items of types 7 and 8 show nothing and take no ids.
void AssignMiddleServerControlIds(MiddleServerItemNode* pHead);
const BYTE* FindMiddleServerEntry(const BYTE* pItem, const BYTE* pEntries);
BOOL BuildDefaultEntries(HANDLE hPrinter, const BYTE* pSetting, const MiddleServerItemNode* pList, BYTE* pEntries);
BOOL ResetMiddleServerEntries(HANDLE hPrinter, const BYTE* pSetting);
// Encrypts a plain text of at most cbPlain bytes (need not be terminated) into an enc-byte field and
// stores its 16-bit cipher length at pLen; a text that cannot be encrypted leaves the field empty.
void PutCipherText(HANDLE hPrinter, const char* pPlain, size_t cbPlain, BYTE* pField, DWORD enc, BYTE* pLen);
// 30 for 16..45, -30 for -45..-16, else 0.
int RoundZoneMinutes(const char* pszText);

// The form's UTF-8 texts for the dialog: at most 260 characters and at most cbBuffer/2 - 1, always
// terminated; and back into a 780-byte buffer (three bytes for each of 260 characters).
void Utf8ToWide(const char* pszText, WCHAR* pBuffer, DWORD cbBuffer);
void WideToUtf8(LPCWSTR pszText, char* pBuffer /* 780 bytes */);
