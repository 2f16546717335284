// Key selection over the tables of the secret setting.
#include "common/cipher_keys.h"

#include <cstring>

#include "common/cipher_sha256.h"
#include "plat/error.h"
#include "plat/secrets.h"

namespace {

constexpr DWORD kMaxTable = 4096;

// A setting value in a stack buffer that is wiped when it goes out of scope.
struct SecretBuffer {
    BYTE b[kMaxTable];
    DWORD cb = 0;
    ~SecretBuffer() { CipherWipe(b, sizeof b); }
    BOOL read(const char* name) {
        if (PlatReadSecretSetting(name, b, sizeof b, &cb)) return TRUE;
        if (GetLastError() == ERROR_MORE_DATA) SetLastError(ERROR_INVALID_DATA);   // no table is that big
        return FALSE;
    }
};

LONG load_long(const BYTE* p) {
    LONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

BOOL bad_setting() {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

// A table is whole rows, with the end row last and only there: a table without it would
// leave "no such key id" without an answer.
bool table_ok(const SecretBuffer& t, DWORD cbRow) {
    if (t.cb == 0 || t.cb % cbRow != 0) return false;
    for (DWORD off = 0; off < t.cb; off += cbRow)
        if ((load_long(t.b + off) == CIPHER_TABLE_END) != (off + cbRow == t.cb)) return false;
    return true;
}

const BYTE* select_row(const SecretBuffer& t, DWORD cbRow, LONG encKeyId, LONG modelId) {
    const BYTE* end = t.b + t.cb - cbRow;
    for (const BYTE* row = t.b; row < end; row += cbRow) {
        if (load_long(row) != encKeyId) continue;
        if (modelId == 0) return row;
        for (const BYTE* r = row; r < end && load_long(r) == encKeyId; r += cbRow)
            if (load_long(r + 4) == modelId) return r;
        return end;
    }
    return end;
}

bool order_ok(const SecretBuffer& o, DWORD n) {
    if (o.cb != n) return false;
    bool seen[32] = {};
    for (DWORD i = 0; i < n; ++i) {
        if (o.b[i] >= n || seen[o.b[i]]) return false;
        seen[o.b[i]] = true;
    }
    return true;
}

BOOL select_key(const char* tableName, const char* orderName, DWORD cbRow, DWORD cbKey,
                LONG encKeyId, LONG modelId, BYTE* out) {
    SecretBuffer table, order;
    if (!table.read(tableName) || !order.read(orderName)) return FALSE;
    if (!table_ok(table, cbRow) || !order_ok(order, cbKey)) return bad_setting();
    const BYTE* key = select_row(table, cbRow, encKeyId, modelId) + 8;
    for (DWORD i = 0; i < cbKey; ++i) out[i] = key[order.b[i]];
    return TRUE;
}

}  // namespace

BOOL SelectDesKey(LONG lEncKeyID, LONG lModelID, BYTE key[8]) {
    return select_key(PLAT_SECRET_DES_KEY_TABLE, PLAT_SECRET_DES_KEY_ORDER, CIPHER_DES_ROW_SIZE, 8,
                      lEncKeyID, lModelID, key);
}

BOOL SelectAesSeed(LONG lEncKeyID, LONG lModelID, BYTE seed[CIPHER_KEY_TEXT_LEN]) {
    return select_key(PLAT_SECRET_AES_SEED_TABLE, PLAT_SECRET_AES_SEED_ORDER, CIPHER_AES_ROW_SIZE,
                      CIPHER_KEY_TEXT_LEN, lEncKeyID, lModelID, seed);
}

BOOL GetFallbackKeyText(CHAR text[CIPHER_KEY_TEXT_LEN + 1]) {
    SecretBuffer v;
    if (!v.read(PLAT_SECRET_FALLBACK_KEY)) return FALSE;
    // The text stands in for a printer's 20-character key text, so it must be exactly that.
    if (v.cb != CIPHER_KEY_TEXT_LEN || std::memchr(v.b, 0, v.cb)) return bad_setting();
    std::memcpy(text, v.b, CIPHER_KEY_TEXT_LEN);
    text[CIPHER_KEY_TEXT_LEN] = '\0';
    return TRUE;
}
