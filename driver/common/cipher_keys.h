// The password ciphers' key material: the installation's secret setting, read through the
// platform each time it is needed, never a constant of the driver.
#pragma once
#include "plat/types.h"

#define CIPHER_DES_ROW_SIZE 16   // {LONG EncKeyID, LONG ModelID, BYTE key[8]}
#define CIPHER_AES_ROW_SIZE 28   // {LONG EncKeyID, LONG ModelID, CHAR seed[20]}
#define CIPHER_TABLE_END (-1)    // EncKeyID of the last row, which also carries the fallback
#define CIPHER_KEY_TEXT_LEN 20

// The 8 DES key bytes selected by EncKeyID and ModelID, in the key order of the setting.
// FALSE with the last error set when the setting cannot be read or is malformed
// (ERROR_INVALID_DATA); the key is then unchanged.
BOOL SelectDesKey(LONG lEncKeyID, LONG lModelID, BYTE key[8]);
// The 20-byte AES key seed selected the same way, in the seed order of the setting.
BOOL SelectAesSeed(LONG lEncKeyID, LONG lModelID, BYTE seed[CIPHER_KEY_TEXT_LEN]);
// The fallback key text used when a printer has no key material of its own; NUL-terminated.
BOOL GetFallbackKeyText(CHAR text[CIPHER_KEY_TEXT_LEN + 1]);
