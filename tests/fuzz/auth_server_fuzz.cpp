// The authentication server list over any device answer: an 808-byte capability from anywhere marks and
// names rows only inside the dialog's own copy, every name stays terminated, the end row stays empty,
// and the combo gets at most one entry per row, each carrying its row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "plat/win.h"

// The model's rows are made below; the list's own copy from the loaded model is not fuzzed.
OptionItem* FindStaticOptionTable(const char*, int) { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TRLSAuthCapability cap;
    static AuthServerRows rows, before;
    std::memset(&cap, 0, sizeof cap);
    std::memcpy(&cap, data, size < sizeof cap ? size : sizeof cap);
    std::memset(&rows, 0, sizeof rows);
    // The model's rows: keys and values as the vocabulary gives them, names from the input's tail.
    for (int i = 0; i < AUTH_SERVER_ROWS; ++i) {
        auto* row = reinterpret_cast<OptionItem*>(rows.ab + i * AUTH_SERVER_ROW_CB);
        row->cb = AUTH_SERVER_ROW_CB;
        std::snprintf(row->key, sizeof row->key, "Server%02d", i + 1);
        row->value = i + 1;
        row->iconId = OPTION_ICON_WARNING;
        for (int k = 0; k < 47 && sizeof cap + size_t(i * 3 + k) < size; ++k)
            row->name[k] = WCHAR(data[sizeof cap + i * 3 + k] | (k & 1 ? 0x0100 : 0));
    }
    before = rows;
    MarkDeviceAuthServers(&cap, &rows);
    for (int i = 0; i <= AUTH_SERVER_ROWS; ++i) {
        const BYTE* row = rows.ab + i * AUTH_SERVER_ROW_CB;
        const BYTE* old = before.ab + i * AUTH_SERVER_ROW_CB;
        // Only the name and the mark of a row may change.
        if (std::memcmp(row, old, offsetof(OptionItem, name)) != 0)
            std::abort();
        if (i == AUTH_SERVER_ROWS && std::memcmp(row, old, AUTH_SERVER_ROW_CB) != 0)
            std::abort();
        if (reinterpret_cast<const OptionItem*>(row)->name[47] != 0 && row[AUTH_SERVER_MARK])
            std::abort();
    }
    static HWND combo = CreateWindowExW(0, u"ComboBox", nullptr, WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0,
                                        100, 100, nullptr, nullptr, nullptr, nullptr);
    if (!combo)
        return 0;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int n = FillAuthServerCombo(combo, &rows);
    if (n < 0 || n > AUTH_SERVER_ROWS || SendMessageW(combo, CB_GETCOUNT, 0, 0) != n)
        std::abort();
    for (int i = 0; i < n; ++i) {
        const auto p = reinterpret_cast<const BYTE*>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
        if (p < rows.ab || p >= rows.ab + AUTH_SERVER_ROWS * AUTH_SERVER_ROW_CB ||
            (p - rows.ab) % AUTH_SERVER_ROW_CB != 0)
            std::abort();
        if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) > 48)
            std::abort();
    }
    return 0;
}
