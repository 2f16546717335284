// Key material that the driver builds in, kept as an installation setting instead of a constant.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// The settings file, below the state directory. It must be a regular file owned by the
// user and readable by nobody else; a value it does not name keeps its built-in default,
// and without the file every value is the built-in one.
//
// One value per line, `Name = value`; '#' starts a comment line. A value is either hex
// bytes (spaces allowed between bytes) or a "quoted text" without the quotes' NUL:
//   FallbackKeyText = "58203917466028135947"
//   DesKeyOrder     = 01 06 07 05 04 03 02 00
#define PLAT_SECRET_SETTINGS_FILE "secrets.conf"

// Values the platform knows a default for (anything else must come from the file).
#define PLAT_SECRET_DES_KEY_TABLE   "DesKeyTable"      // rows {LONG EncKeyID, LONG ModelID, BYTE key[8]}, last row EncKeyID -1
#define PLAT_SECRET_DES_KEY_ORDER   "DesKeyOrder"      // 8 bytes, a permutation of 0..7
#define PLAT_SECRET_AES_SEED_TABLE  "AesSeedTable"     // rows {LONG EncKeyID, LONG ModelID, CHAR seed[20]}, last row EncKeyID -1
#define PLAT_SECRET_AES_SEED_ORDER  "AesSeedOrder"     // 20 bytes, a permutation of 0..19
#define PLAT_SECRET_FALLBACK_KEY    "FallbackKeyText"  // 20 characters
#define PLAT_SECRET_SNMP_COMMUNITY  "SnmpReadCommunity" // text: the read community of printers that store none

// Copies the named value into pBuffer and its size into *pcbValue. With a null or short
// buffer: FALSE, ERROR_MORE_DATA and the needed size. Other failures: ERROR_NOT_FOUND (no
// such value), ERROR_ACCESS_DENIED (the file is not the user's own or others may read it),
// ERROR_INVALID_DATA (a malformed file), ERROR_READ_FAULT, ERROR_INVALID_PARAMETER.
// Values are never logged.
PLAT_EXPORT BOOL PlatReadSecretSetting(LPCSTR pszName, LPVOID pBuffer, DWORD cbBuffer, LPDWORD pcbValue);
