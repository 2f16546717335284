// DES and AES string ciphers over the key setting.
#include "common/cipher_strings.h"

#include <cstring>

#include "common/cipher_aes.h"
#include "common/cipher_des.h"
#include "common/cipher_keys.h"
#include "common/cipher_sha256.h"
#include "plat/error.h"

namespace {

BOOL fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

// Key and IV of one AES string, wiped when done.
struct AesKeys {
    BYTE key[32];
    BYTE iv[32];   // the first 16 bytes of a full digest
    ~AesKeys() { CipherWipe(this, sizeof *this); }
};

// Hashes the two halves of the seed separately: bytes 0-9 give the key, bytes 10-19 the IV.
// pKeyText is read as raw bytes for the full seed length, with no stop at a NUL. On FALSE the last
// error is whatever SelectAesSeed left.
BOOL derive_aes(const CHAR* pKeyText, LONG encKeyId, LONG modelId, AesKeys* k) {
    BYTE seed[CIPHER_KEY_TEXT_LEN];
    if (encKeyId != 0) {
        if (!SelectAesSeed(encKeyId, modelId, seed)) return FALSE;
    } else {
        std::memcpy(seed, pKeyText, sizeof seed);
    }
    Sha256Digest(seed, 10, k->key);
    Sha256Digest(seed + 10, 10, k->iv);
    CipherWipe(seed, sizeof seed);
    return TRUE;
}

// The destructor clears schedule and raw key on each way out, the early returns included.
struct DesKey {
    DesSchedule ks;
    BYTE key[8];
    ~DesKey() { CipherWipe(this, sizeof *this); }
};

}  // namespace

BOOL DesEncryptString(BYTE* pData, DWORD cbData, DWORD cbBuffer, BOOL bFinal, DWORD* pcbOut,
                      LONG lEncKeyID, LONG lModelID) {
    if (!pData || !pcbOut) return fail(ERROR_INVALID_PARAMETER);
    // A full last block still gets a whole block of fill: 5 bytes become 8, and 8 become 16.
    const DWORD cbOut = bFinal ? (cbData / 8 + 1) * 8 : cbData;
    // cbOut < cbData catches wrap-around: for cbData 0xFFFFFFF8 the rounded length wraps to 0.
    if (cbData > cbBuffer || cbOut > cbBuffer || cbOut < cbData) return fail(ERROR_INSUFFICIENT_BUFFER);
    DesKey k;
    // The key is chosen before the first write to pData, so a bad key setting leaves the text as
    // it was.
    if (!SelectDesKey(lEncKeyID, lModelID, k.key)) return FALSE;
    DesSetEncryptKey(&k.ks, k.key);
    if (bFinal) std::memset(pData + cbData, int(cbOut - cbData), cbOut - cbData);
    for (DWORD off = 0; off + 8 <= cbOut; off += 8) DesCryptBlock(&k.ks, pData + off, pData + off);
    *pcbOut = cbOut;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL DesDecryptString(BYTE* pData, DWORD cbData, BOOL bFinal, LONG lEncKeyID, LONG lModelID, DWORD* pcbPlain) {
    if (!pData) return fail(ERROR_INVALID_PARAMETER);
    // The minimum of 8 also keeps the look at the last block below from starting before pData.
    if (cbData < 8 || (bFinal && cbData % 8 != 0)) return fail(ERROR_INVALID_DATA);
    DesKey k;
    if (!SelectDesKey(lEncKeyID, lModelID, k.key)) return FALSE;
    DesSetDecryptKey(&k.ks, k.key);
    DWORD cbPlain = cbData;
    if (bFinal) {
        // The fill is checked on a copy of the last block first, so a wrong key or damaged text
        // fails before the buffer is touched.
        BYTE last[8];
        DesCryptBlock(&k.ks, pData + cbData - 8, last);
        const BYTE m = last[7];
        bool ok = m >= 1 && m <= 8;
        // For m = 3 the loop checks last[5] to last[7]. With m out of range ok is already false
        // and nothing is compared.
        for (int i = 8 - (ok ? m : 0); ok && i < 8; ++i) ok = last[i] == m;
        CipherWipe(last, sizeof last);
        if (!ok) return fail(ERROR_INVALID_DATA);
        cbPlain = cbData - m;
    }
    for (DWORD off = 0; off + 8 <= cbData; off += 8) DesCryptBlock(&k.ks, pData + off, pData + off);
    if (bFinal) std::memset(pData + cbPlain, 0, cbData - cbPlain);
    if (pcbPlain) *pcbPlain = cbPlain;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL AesEncryptString(BYTE* pData, DWORD cbData, DWORD cbBuffer, BOOL bNoFill, const CHAR* pKeyText,
                      DWORD* pcbOut, LONG lEncKeyID, LONG lModelID) {
    if (!pData || !pKeyText || !pcbOut) return fail(ERROR_INVALID_PARAMETER);
    if (bNoFill && cbData % 16 != 0) return fail(ERROR_INVALID_DATA);
    // 20 bytes become 32, and 16 also become 32, so there is at least one fill byte to read back.
    const DWORD cbOut = bNoFill ? cbData : (cbData / 16 + 1) * 16;
    if (cbData > cbBuffer || cbOut > cbBuffer || cbOut < cbData) return fail(ERROR_INSUFFICIENT_BUFFER);
    AesKeys k;
    if (!derive_aes(pKeyText, lEncKeyID, lModelID, &k)) return FALSE;
    // The fill bytes hold their count less one (0-15), so they never equal the count.
    if (!bNoFill) std::memset(pData + cbData, int(cbOut - cbData - 1), cbOut - cbData);
    Aes256CbcEncrypt(k.key, k.iv, pData, cbOut);
    *pcbOut = cbOut;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL AesDecryptString(BYTE* pData, DWORD cbData, const CHAR* pKeyText, DWORD* pcbOut,
                      LONG lEncKeyID, LONG lModelID) {
    if (!pData || !pKeyText || !pcbOut) return fail(ERROR_INVALID_PARAMETER);
    if (cbData == 0 || cbData % 16 != 0) return fail(ERROR_INVALID_DATA);
    AesKeys k;
    if (!derive_aes(pKeyText, lEncKeyID, lModelID, &k)) return FALSE;
    // Check the fill on a copy of the last block before touching the buffer.
    BYTE last[16];
    {
        Aes256Schedule ks;
        Aes256ExpandKey(&ks, k.key);
        Aes256DecryptBlock(&ks, pData + cbData - 16, last);
        CipherWipe(&ks, sizeof ks);
    }
    // In CBC the plain block is the decrypted block XORed with the cipher block before it, or with
    // the IV when there is just one. For 48 bytes the chain is bytes 16-31.
    const BYTE* chain = cbData == 16 ? k.iv : pData + cbData - 32;
    for (int i = 0; i < 16; ++i) last[i] ^= chain[i];
    const BYTE v = last[15];
    bool ok = v <= 15;
    // For v = 3 this checks last[12] to last[15], four bytes, because the fill value is one below
    // its count.
    for (int i = 15 - (ok ? v : 0); ok && i < 16; ++i) ok = last[i] == v;
    CipherWipe(last, sizeof last);
    if (!ok) return fail(ERROR_INVALID_DATA);
    Aes256CbcDecrypt(k.key, k.iv, pData, cbData);
    // With 32 bytes and v = 3, 28 are text and the last 4 are cleared, so a zero byte follows the
    // text.
    const DWORD cbPlain = cbData - 1 - v;
    std::memset(pData + cbPlain, 0, v + 1u);
    *pcbOut = cbPlain;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
