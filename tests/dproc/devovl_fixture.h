// The sheet of the catalogue tests with VARNEL_S's templates loaded, as the overlay dialogs run on,
// and the user's stored overlay order.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "dproc/dialogs/overlay/overlay_order.h"
#include "dproc/model/module/framework_state.h"

namespace devovltest {

// Each char becomes one UTF-16 unit with no decoding, so only plain ASCII text comes through
// unchanged.
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::vector<DWORD> natural()
{
    std::vector<DWORD> v;
    for (DWORD n = 1; n <= DEV_OVERLAY_COUNT; ++n) v.push_back(n);
    return v;
}

// Lays each number out low byte first, four bytes apiece: 0x0102 becomes 02 01 00 00. The list 1,
// 2 therefore gives eight bytes, the layout in which store() writes an order to the registry.
inline std::vector<BYTE> bytes_of(const std::vector<DWORD>& v)
{
    std::vector<BYTE> b;
    for (DWORD n : v)
        for (int k = 0; k < 4; ++k) b.push_back(BYTE(n >> (8 * k)));
    return b;
}

// The catalogue sheet with VARNEL_S's templates as the dialogs' resources.
class SheetDialogTest : public catalogue::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // A fatal assertion in the base only returns from that function, so the failure has to be
        // asked for before going on.
        if (HasFatalFailure()) return;
        res_ = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
        ASSERT_TRUE(res_);
        // Kept before the global is replaced, because TearDown puts this value back.
        savedRes_ = g_Framework.hDlgRes;
        sheet_->bPermitted = TRUE;
        g_Framework.hDlgRes = res_;
        PlatResetScript();
    }
    void TearDown() override
    {
        PlatResetScript();
        // The global goes back before the module is freed, so it never names an unloaded library.
        // The base comes last because it was set up first.
        g_Framework.hDlgRes = savedRes_;
        if (res_) FreeLibrary(res_);
        CatalogueTest::TearDown();
    }
    INT_PTR run(int nTemplate, DLGPROC proc)
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(nTemplate), nullptr, proc, reinterpret_cast<LPARAM>(ctx()));
    }

    HMODULE res_ = nullptr;
    HMODULE savedRes_ = nullptr;
};

class DevOvlDialogTest : public SheetDialogTest {
protected:
    void SetUp() override
    {
        SheetDialogTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(DevOverlayOrderKeyPath(ctx(), &key_));
        // Names that sort apart from the numbers: overlay n is called by the letter of (n * 7) mod 26.
        for (DWORD n = 1; n <= DEV_OVERLAY_COUNT; ++n) {
            // Overlay 1 gives 7, the letter H; overlay 4 gives 28 mod 26 = 2, the letter C.
            // Sorting by name therefore differs from sorting by number. The copies below carry no
            // terminator and count on the row being zero beyond them.
            DevOverlayRow& r = work().aDevOverlays[n - 1];
            const std::u16string name = u"*" + std::u16string(1, char16_t(u'A' + (n * 7) % 26));
            std::memcpy(r.szName, name.c_str(), name.size() * 2);
            std::memcpy(r.szPaper, u"A4", 4);
        }
    }
    // Takes raw bytes and a type, so a test can also plant a value of the wrong size or type.
    void store(const std::vector<BYTE>& value, DWORD type = REG_BINARY)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(key_.c_str()), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegSetValueExW(k, u"Order", 0, type, value.data(), DWORD(value.size()));
        RegCloseKey(k);
    }
    // The order comes back whatever the reader returned; pass ok to learn that result as well.
    std::vector<DWORD> read(BOOL* ok = nullptr)
    {
        DWORD order[DEV_OVERLAY_COUNT];
        const BOOL r = ReadDevOverlayOrder(ctx(), order);
        if (ok) *ok = r;
        return std::vector<DWORD>(order, order + DEV_OVERLAY_COUNT);
    }
    std::u16string key_;
};

}  // namespace devovltest
