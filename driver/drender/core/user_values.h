// The job owner's per-user registry values as the renderer reads them: the user's hive is chosen by the
// calling thread's token, so a renderer serving a client in the spooler reads the client's values.
#pragma once
#include <string>

#include "common/printer_key_name.h"
#include "common/user_keys.h"
#include "common/oemdev.h"
#include "common/registry_lists.h"
#include "plat/win.h"

inline constexpr DWORD kUserNameCch = kUserKeyNameCch;

// An open registry key, closed whatever the reader does with it.
struct UserKey {
    HKEY h = nullptr;
    UserKey() = default;
    UserKey(const UserKey&) = delete;
    UserKey& operator=(const UserKey&) = delete;
    ~UserKey() {
        if (h) RegCloseKey(h);
    }
};

// "Software\<vendor>\<driver>\<printer>" of an open printer; FALSE when a name cannot be had.
BOOL GetUserPrinterKeyPath(HANDLE printer, std::u16string* path);

// The output method, box file name and box number the user last chose, read into the job's block. A sub-key
// that does not exist yet is created with 0 or an empty text first; a value that cannot be read leaves the
// block's field as it was.
void ReadUserOutputValues(HANDLE printer, OEMDEV* oem);

// The mailbox values the settings pages read back, written when they cannot be read: an empty box name,
// "NoName" or an empty folder name (the model's BoxFolderName_Default), an empty folder password.
void EnsureUserBoxValues(HANDLE printer);

// "Software\<vendor>\<driver>\<printer>\InterSheetList<n>" of the user, created when missing; none when the
// printer name cannot be resolved.
HKEY OpenInterSheetListKey(LPCWSTR machine, LPCWSTR printer, LPCWSTR driver, LONG list);
// The per-page list `list` as the job sees it: a zeroed header without the key; the rows the settings pages
// marked as rejected are left out. None when memory runs out. The caller frees the rows and the header.
InterSheetList* LoadJobInterSheetList(LPCWSTR machine, LPCWSTR printer, LPCWSTR driver, LONG list);

// The user's default output paper, from HKEY_CURRENT_USER "...\PaperProfileDefault"; FALSE with *value
// untouched when the key or the value is missing.
BOOL GetOutPaperSizeDefault(HANDLE printer, DWORD* value);
BOOL GetFeedDirectionDefault(HANDLE printer, DWORD* value);
BOOL GetOutCustomPaperWidthDefault(HANDLE printer, DWORD* value);
BOOL GetOutCustomPaperHeightDefault(HANDLE printer, DWORD* value);
