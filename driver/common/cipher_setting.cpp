// The password cipher setting and the string-level cipher calls.
#include "common/cipher_setting.h"

#include <cctype>
#include <random>

#include "common/cipher_keys.h"
#include "common/cipher_strings.h"
#include "plat/error.h"

UIEncryption UI_Encryption = {UI_CIPHER_AES, 1, 0};

namespace {

DWORD fail(DWORD err) {
    SetLastError(err);
    return 0;
}

DWORD ok(DWORD n) {
    SetLastError(ERROR_SUCCESS);
    return n;
}

// A text of at most 32 bytes, up to its NUL, compared as a whole without regard to case.
bool same_text(const BYTE* field, const char* word) {
    size_t n = strnlen(reinterpret_cast<const char*>(field), 32);
    if (n != std::strlen(word)) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(field[i]) != std::tolower(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// The decimal number at the start of a 32-byte value, as atoi reads it but clamped to the
// range of INT instead of overflowing.
INT parse_decimal(const BYTE* field) {
    size_t n = strnlen(reinterpret_cast<const char*>(field), 32), i = 0;
    while (i < n && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool neg = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) neg = field[i++] == '-';
    LONGLONG v = 0;
    for (; i < n && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + (field[i] - '0');
        if (v > 0x80000000LL) v = 0x80000000LL;
    }
    if (neg) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    return INT(v);
}

// The seed text for AES under the setting: the printer's key text, or the fallback key
// text when the printer has none. Table keys (EncKeyID not 0) need neither.
bool aes_key_text(HANDLE hPrinter, LONG encKeyId, PrinterKeyText* pText) {
    std::memset(pText->sz, 0, sizeof pText->sz);
    if (encKeyId != 0) return true;
    if (GetPrinterKeyText(hPrinter, pText)) return true;
    const DWORD err = GetLastError();
    if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND) return false;   // unreadable, not absent
    return GetFallbackKeyText(pText->sz);
}

struct WipedKeyText : PrinterKeyText {
    WipedKeyText() : PrinterKeyText{} {}
    ~WipedKeyText() { CipherWipe(sz, sizeof sz); }
};

DWORD aes_encrypt(HANDLE hPrinter, CHAR* pText, DWORD cbBuffer, LONG encKeyId, LONG modelId) {
    if (!pText || cbBuffer == 0) return fail(ERROR_INVALID_PARAMETER);
    const DWORD cbText = DWORD(strnlen(pText, cbBuffer));
    if (cbText == cbBuffer) return fail(ERROR_INVALID_PARAMETER);
    WipedKeyText key;
    if (!aes_key_text(hPrinter, encKeyId, &key)) return 0;
    DWORD cb = 0;
    if (!AesEncryptString(reinterpret_cast<BYTE*>(pText), cbText, cbBuffer, FALSE, key.sz, &cb, encKeyId, modelId))
        return 0;
    if (cb < cbBuffer) pText[cb] = '\0';
    return ok(cb);
}

DWORD aes_decrypt(BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer, const CHAR* pKeyText, LONG encKeyId, LONG modelId) {
    DWORD cb = 0;
    if (!AesDecryptString(pBuffer, cbCipher, pKeyText, &cb, encKeyId, modelId)) return 0;
    // The fill was at least one byte, so the terminator always lies inside the cipher text.
    if (cb < cbBuffer) pBuffer[cb] = '\0';
    return ok(cb);
}

DWORD aes_decrypt_for(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer, LONG encKeyId, LONG modelId) {
    WipedKeyText key;
    if (!aes_key_text(hPrinter, encKeyId, &key)) return 0;
    return aes_decrypt(pBuffer, cbCipher, cbBuffer, key.sz, encKeyId, modelId);
}

bool decrypt_args_ok(const BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer) {
    if (!pBuffer || cbCipher > cbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

void ResetUIEncryptionSetting() { UI_Encryption = {UI_CIPHER_AES, 1, 0}; }

void ApplyUIEncryptionEntries(const BYTE* pEntries, DWORD cEntries) {
    for (DWORD i = 0; pEntries && i < cEntries; ++i) {
        const BYTE* key = pEntries + 64 * SIZE_T(i);
        const BYTE* value = key + 32;
        if (same_text(key, "Encryption")) {
            // Only DES is named apart: no value, and no missing section, leaves passwords in the
            // clear; the printer never reads these texts, so AES breaks no peer.
            UI_Encryption.nMode = same_text(value, "DES") ? UI_CIPHER_DES : UI_CIPHER_AES;
        } else if (same_text(key, "EncKeyID")) {
            UI_Encryption.EncKeyID = parse_decimal(value);
        } else if (same_text(key, "ModelID")) {
            UI_Encryption.ModelID = parse_decimal(value);
        }
    }
}

BOOL BuildPrinterKeyText(const BYTE* pb, DWORD cb, PrinterKeyText* pText) {
    if (!pb || !pText || cb < UI_KEY_MATERIAL_MIN) return FALSE;
    static const char kHex[] = "0123456789ABCDEF";
    for (DWORD i = 0; i < 10; ++i) {
        const BYTE k = BYTE(pb[i] + pb[cb - 1 - i]);
        pText->sz[2 * i] = kHex[k >> 4];
        pText->sz[2 * i + 1] = kHex[k & 15];
    }
    pText->sz[20] = '\0';
    return TRUE;
}

const CHAR* GetPrinterKeyText(HANDLE hPrinter, PrinterKeyText* pText) {
    SetLastError(ERROR_SUCCESS);
    if (!pText || UI_Encryption.EncKeyID != 0) return nullptr;
    // Far above the 64 bytes written at install; a larger value is not key material of ours.
    BYTE material[1024];
    DWORD cb = 0;
    const DWORD err = ReadPrinterKeyMaterial(hPrinter, material, sizeof material, &cb);
    const CHAR* result = nullptr;
    if (err != ERROR_SUCCESS)
        SetLastError(err);
    else if (BuildPrinterKeyText(material, cb, pText))
        result = pText->sz;
    else
        SetLastError(ERROR_FILE_NOT_FOUND);   // too short to use: as if there were none
    CipherWipe(material, sizeof material);
    return result;
}

DWORD EncryptUIString(HANDLE hPrinter, CHAR* pText, DWORD cbBuffer) {
    if (UI_Encryption.nMode != UI_CIPHER_DES)
        return aes_encrypt(hPrinter, pText, cbBuffer, UI_Encryption.EncKeyID, UI_Encryption.ModelID);

    if (!pText) return fail(ERROR_INVALID_PARAMETER);
    if (cbBuffer < UI_DES_CIPHER_LEN) return fail(ERROR_INSUFFICIENT_BUFFER);
    const DWORD cbText = DWORD(strnlen(pText, cbBuffer));
    if (cbText == cbBuffer) return fail(ERROR_INVALID_PARAMETER);
    // A longer text would be cut, and a '+' would end the text when it is read back.
    if (cbText > UI_DES_TEXT_MAX) return fail(ERROR_INSUFFICIENT_BUFFER);
    if (std::memchr(pText, '+', cbText)) return fail(ERROR_INVALID_PARAMETER);
    BYTE work[UI_DES_CIPHER_LEN];
    std::memcpy(work, pText, cbText);
    std::memset(work + cbText, '+', UI_DES_TEXT_MAX - cbText);
    DWORD cb = 0;
    if (!DesEncryptString(work, UI_DES_TEXT_MAX, sizeof work, TRUE, &cb, UI_Encryption.EncKeyID, UI_Encryption.ModelID)) {
        CipherWipe(work, sizeof work);
        return 0;
    }
    std::memcpy(pText, work, cb);
    CipherWipe(work, sizeof work);
    if (cb < cbBuffer) pText[cb] = '\0';
    return ok(cb);
}

DWORD DecryptUIString(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer) {
    if (!decrypt_args_ok(pBuffer, cbCipher, cbBuffer)) return 0;
    if (cbCipher == 0) {
        if (cbBuffer > 0) pBuffer[0] = '\0';
        return ok(0);
    }
    if (UI_Encryption.nMode != UI_CIPHER_DES)
        return aes_decrypt_for(hPrinter, pBuffer, cbCipher, cbBuffer, UI_Encryption.EncKeyID, UI_Encryption.ModelID);

    DWORD cbPlain = 0;
    if (!DesDecryptString(pBuffer, cbCipher, TRUE, UI_Encryption.EncKeyID, UI_Encryption.ModelID, &cbPlain)) return 0;
    // The text ends at the first '+' of the fill, or at the first NUL of the plain bytes.
    DWORD cbText = DWORD(strnlen(reinterpret_cast<const char*>(pBuffer), cbPlain));
    if (const void* plus = std::memchr(pBuffer, '+', cbText)) cbText = DWORD(static_cast<const BYTE*>(plus) - pBuffer);
    std::memset(pBuffer + cbText, 0, cbBuffer - cbText);
    return ok(cbText);
}

DWORD DecryptUIStringAes(BYTE* pBuffer, DWORD cbCipher, const CHAR* pKeyText) {
    if (!decrypt_args_ok(pBuffer, cbCipher, UI_CIPHER_FIELD)) return 0;
    if (cbCipher == 0) return ok(0);
    WipedKeyText fallback;
    if (!pKeyText && UI_Encryption.EncKeyID == 0) {
        if (!GetFallbackKeyText(fallback.sz)) return 0;
        pKeyText = fallback.sz;
    }
    return aes_decrypt(pBuffer, cbCipher, UI_CIPHER_FIELD, pKeyText ? pKeyText : fallback.sz,
                       UI_Encryption.EncKeyID, UI_Encryption.ModelID);
}

DWORD EncryptUIStringByMode(HANDLE hPrinter, CHAR* pText, DWORD cbBuffer) {
    if (UI_Encryption.nMode == UI_CIPHER_DES) return aes_encrypt(hPrinter, pText, cbBuffer, 1, 0);
    return aes_encrypt(hPrinter, pText, cbBuffer, UI_Encryption.EncKeyID, UI_Encryption.ModelID);
}

DWORD DecryptUIStringByMode(HANDLE hPrinter, BYTE* pBuffer, DWORD cbCipher, DWORD cbBuffer) {
    if (!decrypt_args_ok(pBuffer, cbCipher, cbBuffer)) return 0;
    if (cbCipher == 0) {
        if (cbBuffer > 0) pBuffer[0] = '\0';
        return ok(0);
    }
    if (UI_Encryption.nMode == UI_CIPHER_DES) return aes_decrypt_for(hPrinter, pBuffer, cbCipher, cbBuffer, 1, 0);
    return aes_decrypt_for(hPrinter, pBuffer, cbCipher, cbBuffer, UI_Encryption.EncKeyID, UI_Encryption.ModelID);
}

DWORD MakePrinterKeyMaterial(HANDLE hPrinter) {
    if (UI_Encryption.EncKeyID != 0) return ERROR_SUCCESS;
    // Four random (version 4) GUIDs, laid out as their 16-byte structures.
    BYTE material[UI_KEY_MATERIAL_SIZE];
    std::random_device rd;
    for (DWORD i = 0; i < sizeof material; i += 4) {
        const unsigned v = rd();
        std::memcpy(material + i, &v, 4);
    }
    for (DWORD g = 0; g < sizeof material; g += 16) {
        material[g + 7] = BYTE((material[g + 7] & 0x0F) | 0x40);   // Data3 high nibble: version 4
        material[g + 8] = BYTE((material[g + 8] & 0x3F) | 0x80);   // Data4[0]: the standard variant
    }
    const DWORD err = WritePrinterKeyMaterial(hPrinter, material, sizeof material);
    CipherWipe(material, sizeof material);
    return err;
}

DWORD EncryptDevPassword(HANDLE hPrinter, const CHAR* pPassword, DWORD cbPassword, INT nKind, DevPasswordFields* pOut) {
    if (!pPassword || !pOut) return ERROR_INVALID_PARAMETER;
    if (cbPassword >= UI_CIPHER_FIELD) return ERROR_INSUFFICIENT_BUFFER;
    if (std::memchr(pPassword, 0, cbPassword)) return ERROR_INVALID_PARAMETER;   // would be cut there
    CHAR work[UI_CIPHER_FIELD] = {};
    std::memcpy(work, pPassword, cbPassword);
    const DWORD cb = EncryptUIString(hPrinter, work, sizeof work);
    const DWORD err = GetLastError();
    if (cb == 0) {
        CipherWipe(work, sizeof work);
        return err != ERROR_SUCCESS ? err : ERROR_INVALID_DATA;
    }
    std::memset(pOut->szDevPassword, 0, sizeof pOut->szDevPassword);
    std::memcpy(pOut->szDevPassword, work, cb);
    pOut->nDevPasswordLen = SHORT(cb);
    pOut->nEncryptionKey = SHORT(nKind == 2 ? 1 : 0);
    CipherWipe(work, sizeof work);
    return ERROR_SUCCESS;
}
