/*
 * Converts the user's overlay order between its registry bytes and an array of numbers, and
 * arranges option table rows by that array. A read passes the raw value to
 * DevOverlayOrderFromValue, which takes it only as a full permutation and otherwise falls back on
 * the natural order, so the caller's array is filled whatever the result. A write lays the numbers
 * out in the byte form the read expects.
 */
#include "dproc/dialogs/overlay/overlay_order.h"

#include <cstring>

#include "common/section_readers.h"

namespace {

LPCWSTR w(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

}  // namespace

void NaturalDevOverlayOrder(DWORD (&order)[DEV_OVERLAY_COUNT])
{
    for (DWORD i = 0; i < DEV_OVERLAY_COUNT; ++i)
        order[i] = i + 1;
}

BOOL DevOverlayOrderFromValue(const void* pData, DWORD cb, DWORD (&order)[DEV_OVERLAY_COUNT])
{
    if (pData && cb == DEV_OVERLAY_ORDER_CB) {
        const auto* p = static_cast<const BYTE*>(pData);
        bool seen[DEV_OVERLAY_COUNT + 1] = {};
        // The numbers gather here first, so a value that turns out bad halfway never leaves a
        // mixed order in the caller's array.
        DWORD got[DEV_OVERLAY_COUNT];
        bool ok = true;
        for (DWORD i = 0; i < DEV_OVERLAY_COUNT && ok; ++i) {
            // Byte by byte, lowest first: 2C 01 00 00 gives 300, which the next test refuses.
            const DWORD n = DWORD(p[4 * i]) | DWORD(p[4 * i + 1]) << 8 | DWORD(p[4 * i + 2]) << 16 |
                            DWORD(p[4 * i + 3]) << 24;
            // The range tests stand before seen[n] because n indexes it. As many different numbers
            // as there are places, all in range, must hold each number once.
            ok = n >= 1 && n <= DEV_OVERLAY_COUNT && !seen[n];
            if (ok) {
                seen[n] = true;
                got[i] = n;
            }
        }
        if (ok) {
            std::memcpy(order, got, sizeof got);
            return TRUE;
        }
    }
    NaturalDevOverlayOrder(order);
    return FALSE;
}

BOOL ReadDevOverlayOrderAt(const std::u16string& keyPath, DWORD (&order)[DEV_OVERLAY_COUNT])
{
    HKEY key = nullptr;
    BYTE data[DEV_OVERLAY_ORDER_CB + 4] = {};
    DWORD cb = 0, type = 0;
    bool read = false;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, w(keyPath), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // One byte more than a good value: a longer one reads as too long, not as its first 400 bytes.
        cb = sizeof data;
        read = RegQueryValueExW(key, u"Order", nullptr, &type, data, &cb) == ERROR_SUCCESS && type == REG_BINARY;
        RegCloseKey(key);
    }
    return DevOverlayOrderFromValue(read ? data : nullptr, read ? cb : 0, order);
}

BOOL WriteDevOverlayOrderAt(const std::u16string& keyPath, const DWORD (&order)[DEV_OVERLAY_COUNT])
{
    BYTE data[DEV_OVERLAY_ORDER_CB];
    // Overlay 100 is stored as 64 00 00 00.
    for (DWORD i = 0; i < DEV_OVERLAY_COUNT; ++i)
        for (int b = 0; b < 4; ++b)
            data[4 * i + b] = BYTE(order[i] >> (8 * b));
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, w(keyPath), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const bool ok = RegSetValueExW(key, u"Order", 0, REG_BINARY, data, sizeof data) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

const OptionItem* FindDevOverlayOption(const OptionItem* pTable, int n)
{
    // A row without a size ends the table as its empty key does.
    for (const OptionItem* it = pTable; it && it->key[0] && it->cb; it = NextOptionItem(it))
        if (it->value == n)
            return it;
    return nullptr;
}

int OrderDevOverlayOptions(const DWORD (&order)[DEV_OVERLAY_COUNT], const OptionItem* pTable,
                           const OptionItem* (&rows)[DEV_OVERLAY_COUNT])
{
    int count = 0;
    // A number too large or without a row adds nothing, so the rows found stay packed at the
    // front; entries of rows past the returned count are not written.
    for (DWORD n : order)
        if (const OptionItem* row = n <= DEV_OVERLAY_COUNT ? FindDevOverlayOption(pTable, int(n)) : nullptr)
            rows[count++] = row;
    return count;
}
