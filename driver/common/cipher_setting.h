// The password cipher setting of the model and the string-level encrypt and decrypt calls
// that every dialog and store uses. VARNEL_U, VARNEL_X and VARNEL_C each compile this in and
// hold their own copy of the setting, read from the same model data, so that a cipher text
// one of them makes the others read.
//
// Results follow one rule: a length, and 0 with the last error set when the call cannot give
// a right result (ERROR_INSUFFICIENT_BUFFER: the text does not fit its buffer or stored field;
// ERROR_INVALID_PARAMETER: an unterminated text, or a '+' the DES fill cannot carry;
// ERROR_INVALID_DATA: a cipher text that is not whole blocks or whose fill is wrong; or the key
// setting's or printer data's own error). A call that succeeds with an empty text returns 0
// with ERROR_SUCCESS. Every plain text result is terminated inside its buffer.
#pragma once
#include <cstring>

#include "common/cipher_wipe.h"
#include "plat/types.h"

#define UI_CIPHER_DES 1
#define UI_CIPHER_AES 2

// The stored field of a device password: 72 bytes of DES cipher text and a NUL.
#define UI_CIPHER_FIELD 73
// The DES form carries a text of at most this many characters, filled up with '+'.
#define UI_DES_TEXT_MAX 64
#define UI_DES_CIPHER_LEN 72
// Printer data of the per-printer key material, and its size as written.
#define UI_KEY_MATERIAL_VALUE u"InitDataBackup"
#define UI_KEY_MATERIAL_SIZE 64
// Key material of 41 bytes or less is too short to build a key text from.
#define UI_KEY_MATERIAL_MIN 42

struct UIEncryption {
    INT nMode;       // UI_CIPHER_DES or UI_CIPHER_AES; passwords are never kept as typed
    INT EncKeyID;    // 0: the printer's own key text; else a row of the key setting
    INT ModelID;     // refines the row within an EncKeyID
};
// Set once while the library attaches, read-only afterwards.
extern UIEncryption UI_Encryption;

// Resets UI_Encryption to its values before any model data is read: AES, EncKeyID 1, ModelID 0.
void ResetUIEncryptionSetting();
// Reads section "UI_Encryption" of the open device description into UI_Encryption; without
// the section nothing changes. Called once while the library attaches.
struct WrxFile;
void LoadUIEncryptionSetting(WrxFile* pWrx);
// Applies the 64-byte entries {CHAR key[32], CHAR value[32]} of section "UI_Encryption".
void ApplyUIEncryptionEntries(const BYTE* pEntries, DWORD cEntries);

// The 20 upper-case hexadecimal digits of a printer's key text, and their NUL.
struct PrinterKeyText {
    CHAR sz[21];
};
// Key text from key material bytes; FALSE when there are fewer than UI_KEY_MATERIAL_MIN.
BOOL BuildPrinterKeyText(const BYTE* pb, DWORD cb, PrinterKeyText* pText);
// The key text of this printer, built from its own key material each time (never another
// printer's); null when EncKeyID is not 0 or the printer has no usable key material.
const CHAR* GetPrinterKeyText(HANDLE hPrinter, PrinterKeyText* pText);
// VARNEL_C's name for the same.
inline const CHAR* GetUIAesKeyText(HANDLE hPrinter, PrinterKeyText* pText) { return GetPrinterKeyText(hPrinter, pText); }

// Encrypts the NUL-terminated text in pText (cbBuffer bytes) in place; the cipher length.
DWORD EncryptUIString(HANDLE hPrinter, CHAR* pText, DWORD cbBuffer);
// Decrypts cbCipher bytes in place; the plain length.
DWORD DecryptUIString(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer);
// VARNEL_C's form: a stored field of UI_CIPHER_FIELD bytes.
inline DWORD DecryptUIString(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher) {
    return DecryptUIString(hPrinter, pBuffer, cbCipher, UI_CIPHER_FIELD);
}
// VARNEL_C's AES branch with a key text already at hand (null: the fallback key text).
DWORD DecryptUIStringAes(BYTE* pBuffer, DWORD cbCipher, const CHAR* pKeyText);

// As above, but AES on DES models too (with the key setting's row EncKeyID 1, ModelID 0),
// for values that must be stored encrypted either way.
DWORD EncryptUIStringByMode(HANDLE hPrinter, CHAR* pText, DWORD cbBuffer);
DWORD DecryptUIStringByMode(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer);

// Writes fresh key material (four new GUIDs) to the printer when EncKeyID is 0; later key
// texts of the printer change with it. The spooler's error, ERROR_SUCCESS otherwise.
DWORD MakePrinterKeyMaterial(HANDLE hPrinter);

// A device password as the device block stores it.
struct DevPasswordFields {
    CHAR szDevPassword[UI_CIPHER_FIELD];
    SHORT nDevPasswordLen;
    SHORT nEncryptionKey;   // 1 when a password of kind 2 is stored
};
// Encrypts a password of cbPassword bytes (at most UI_CIPHER_FIELD - 1, no NUL inside) for the
// device block. ERROR_SUCCESS, else the error and *pOut unchanged.
DWORD EncryptDevPassword(HANDLE hPrinter, const CHAR* pPassword, DWORD cbPassword, INT nKind, DevPasswordFields* pOut);

// Stores it into the device block's fields of those names; nothing changes on failure.
template <class DevOptionT>
DWORD StoreEncryptedDevPassword(HANDLE hPrinter, const CHAR* pPassword, DWORD cbPassword, INT nKind, DevOptionT* pDev) {
    static_assert(sizeof(pDev->szDevPassword) == UI_CIPHER_FIELD);
    DevPasswordFields f;
    DWORD err = EncryptDevPassword(hPrinter, pPassword, cbPassword, nKind, &f);
    if (err == 0) {
        std::memcpy(pDev->szDevPassword, f.szDevPassword, UI_CIPHER_FIELD);
        pDev->nDevPasswordLen = f.nDevPasswordLen;
        pDev->nEncryptionKey = f.nEncryptionKey;
    }
    CipherWipe(&f, sizeof f);
    return err;
}

// The printer's key material, through the spooler: ERROR_SUCCESS and *pcbRead, or the error
// (ERROR_FILE_NOT_FOUND when there is none). One file holds these so that the rest of the
// setting needs no spooler.
DWORD ReadPrinterKeyMaterial(HANDLE hPrinter, BYTE* pb, DWORD cb, DWORD* pcbRead);
DWORD WritePrinterKeyMaterial(HANDLE hPrinter, const BYTE* pb, DWORD cb);
