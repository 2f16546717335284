// The overlay form lists of a printer and user: the form files on this computer (own ones and those
// found in the shared overlay folder) and the overlays registered on the device itself.
#pragma once
#include <cstddef>
#include <string>

#include "plat/win.h"

#pragma pack(push, 1)
// A form file's header as the settings side reads it; version 1 ends after szFormName's neighbours.
struct FormFileHeader {
    CHAR  magic[4];          // +0  "WFV1"
    WORD  wVersion;          // +4  1 or 2
    WORD  wHeaderSize;       // +6  96 or 224
    BYTE  reserved_8[8];     // +8
    CHAR  szFormName[64];    // +16 ANSI code page
    LONG  nPaperWidth;       // +80 0.1 mm
    LONG  nPaperLength;      // +84
    WORD  wColor;            // +88 1 grayscale, 2 colour
    WORD  wOrientation;      // +90
    WORD  wResolution;       // +92
    BYTE  reserved_94[2];    // +94
    WCHAR szWideFormName[64];  // +96 version 2 only
};
#pragma pack(pop)
static_assert(sizeof(FormFileHeader) == 224 && offsetof(FormFileHeader, szWideFormName) == 96);
inline constexpr WORD kFormHeaderV1Bytes = 96, kFormHeaderV2Bytes = 224;

struct FormListEntry {
    LPWSTR pszPath;           // the text behind the entry, in the same allocation
    FormFileHeader header;
    FormListEntry* pPrev;
    FormListEntry* pNext;
    DWORD bShared;
};

struct FormList {
    DWORD dwStorage;          // 0 the registry; the INI kind belongs to a system this one never is
    HKEY hKey;
    WCHAR szIniPath[260];
    WCHAR szIniSection[261];
    FormListEntry* pOwnHead;
    FormListEntry* pOwnTail;
    FormListEntry* pSharedHead;
    FormListEntry* pSharedTail;
};

struct DevFormEntry {
    CHAR szName[41];
    CHAR szFormName[64];
    DWORD bOnDevice;
    DWORD bRegistered;
    DevFormEntry* pPrev;
    DevFormEntry* pNext;
    LONG nNumber;
};

struct DevFormList {
    HKEY hKey;
    DevFormEntry* pHead;
    DevFormEntry* pTail;
};

// Both names end inside their fields in what comes out.
BOOL ReadFormFileHeader(LPCWSTR path, FormFileHeader* pHeader);
// A device list value "name,overlay name,number": the name up to the first comma, the number after the last
// one, in decimal; FALSE (the value is skipped) when the number is anything else.
BOOL SplitDevFormValue(const std::u16string& value, std::u16string* name, std::u16string* overlay, LONG* number);

// The lists live under "Software\<vendor>\<driver>\<printer>" of the user; a null vendor is this library's
// own word.

FormList* LoadFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
BOOL SaveFormList(FormList* list);
void FreeFormList(FormList* list);
FormListEntry* AddFormFile(FormList* list, LPCWSTR path);
BOOL RemoveFormFile(FormList* list, FormListEntry* entry);
DWORD ScanSharedFormFolder(FormList* list, LPCWSTR folder);

DevFormList* LoadDevFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
BOOL SaveDevFormList(DevFormList* list);
void FreeDevFormList(DevFormList* list);
DevFormEntry* AddDevFormEntry(DevFormList* list, LPCSTR name, LONG number);
DevFormEntry* FindDevFormEntry(DevFormList* list, LPCSTR name, LONG number);
BOOL RemoveDevFormEntry(DevFormList* list, DevFormEntry* entry);

// A device entry's name is valid for the list: not empty, without a comma (the stored value's
// separator) and, when the model asks for them, a DOS 8.3 name.
BOOL IsValidDevFormName(LPCSTR pszName);
