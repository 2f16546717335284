// The exports an outside settings tool calls to copy a printer's settings to a file and onto another
// printer, to seed administrator defaults, to fix settings and to hand in a user's credentials. Each
// answers a status code; SPRINST_GetErrorMsg gives its text.
#pragma once
#include "common/wrx_reader.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "plat/win.h"

enum SprinstStatus : LONG {
    SPRINST_OK = 0,
    SPRINST_NO_PRINTER = 1,
    SPRINST_NO_DEVMODE = 2,
    SPRINST_NOT_STORED = 3,
    SPRINST_NO_DEVOPTION = 4,
    SPRINST_DEVOPTION_NOT_STORED = 5,
    SPRINST_NO_MEMORY = 6,
    SPRINST_READ_FAILED = 7,
    SPRINST_WRITE_FAILED = 8,
    SPRINST_DEFAULT_NOT_STORED = 9,
    SPRINST_OTHER_MODEL = 10,
    SPRINST_OTHER_LANGUAGE = 11,
    SPRINST_NOT_USABLE = 12,      // a value of the file lies outside what the printer takes
    SPRINST_OTHER_VERSION = 13,
    SPRINST_FIXLIST_NOT_STORED = 15,
};

PLAT_EXPORT LONG SPRINST_SettingExport(LPCSTR pszPrinter, LPCSTR pszPath);
PLAT_EXPORT LONG SPRINST_SettingImport(LPCSTR pszPrinter, LPCSTR pszPath);
PLAT_EXPORT LPCSTR SPRINST_GetErrorMsg(LONG nCode);
PLAT_EXPORT LONG SPRINST_DefaultSetting(LPCSTR pszPrinter, LPCSTR pszPath);
PLAT_EXPORT LONG SPRINST_FixSetting(LPCSTR pszPrinter, LPCSTR pszPath);
PLAT_EXPORT LONG SPRINST_PersonalInfoImport(LPCSTR pszPrinter, LPCSTR pszPath);

// Texts of section "DDFUM_ErrMsg" of the open device description; the first entry of a key wins.
void LoadSprinstErrorMessages(WrxFile* pFile);
void FreeSprinstErrorMessages();

// 1 when section "MyTab_Management" of the settings file holds the key.
BOOL HasMyTabIniKey(LPVOID pUnused, LPCWSTR pszKey, LPCWSTR pszPath);

// ---- the printer's device block in its sixteen printer-data chunks ----

// 0, or 4 with the spooler's error of the chunk that failed (ERROR_FILE_NOT_FOUND when none is stored).
LONG ReadDeviceBlockData(HANDLE hPrinter, DevDMode* pBlock, DWORD* pError);
// The stored option array, or the built-in one when the printer never stored a block: 0; else 4.
LONG GetStoredDevOption(HANDLE hPrinter, DevOption* pOption);
LONG WriteDeviceBlockData(HANDLE hPrinter, const DevDMode* pBlock);
// Replaces the option array of the stored block; a printer without a stored block refuses: 5.
LONG StoreDevOption(HANDLE hPrinter, const DevOption* pOption);
