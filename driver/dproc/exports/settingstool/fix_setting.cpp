// SPRINST_FixSetting: the short list of settings an administrator fixes for a printer, applied to its
// defaults and kept as "DD-FixSetting" for the other libraries.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/exports/settingstool/sprinst_common.h"
#include "plat/profile.h"
#include "plat/text.h"

namespace {

using namespace sprinst;

constexpr DWORD kFixEntries = 7;
constexpr int kFixText = 32;

#pragma pack(push, 1)
struct FixSettingList {
    DWORD dwCount;
    struct {
        CHAR szKey[kFixText];
        CHAR szValue[kFixText];
    } entries[kFixEntries];
};
#pragma pack(pop)
static_assert(sizeof(FixSettingList) == FIX_SETTING_SIZE);

// Into the 32-byte field whole, or not at all: a cut key or value would fix another setting than meant.
bool ToField(const std::u16string& text, CHAR (&field)[kFixText]) {
    std::memset(field, 0, sizeof field);
    if (text.empty()) return true;
    CHAR buf[4 * 260] = {};
    BOOL lossy = FALSE;
    // A UTF-8 code page has no default character to report and loses nothing.
    BOOL* pLossy = GetACP() == CP_UTF8 ? nullptr : &lossy;
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), buf, sizeof buf - 1, nullptr, pLossy);
    if (n <= 0 || n > kFixText - 1 || lossy) return false;
    std::memcpy(field, buf, size_t(n));
    return true;
}

// The key names of the section, the buffer grown until the whole list fits. False when memory fails.
bool ReadKeyNames(LPCWSTR path, std::vector<std::u16string>* names) {
    DWORD cch = 260;
    std::vector<WCHAR> buf;
    for (;;) {
        buf.assign(cch, 0);
        const DWORD n = GetPrivateProfileStringW(u"FixSetting", nullptr, u"", buf.data(), cch, path);
        if (n + 2 < cch) break;
        cch += 260;
        if (cch > (1u << 24)) return false;
    }
    for (const WCHAR* p = buf.data(); *p; p += std::char_traits<char16_t>::length(p) + 1) names->emplace_back(p);
    return true;
}

const OptionItem* FindOutputMethod(const char* key) {
    for (const OptionItem* o = pUiDeviceModel ? pUiDeviceModel->pOutputMethod : nullptr; o && o->key[0];
         o = NextOption(o)) {
        char k[33] = {};
        std::memcpy(k, o->key, sizeof o->key);
        if (lstrcmpiA(k, key) == 0) return o;
    }
    return nullptr;
}

}  // namespace

LONG SPRINST_FixSetting(LPCSTR pszPrinter, LPCSTR pszPath) {
    WCHAR printer[kArgCch + 1], path[kArgCch + 1];
    if (const LONG st = ConvertArgs(pszPrinter, pszPath, SPRINST_READ_FAILED, printer, path)) return st;
    Printer p;
    if (!p.Open(printer, PRINTER_ALL_ACCESS)) return SPRINST_NO_PRINTER;
    Global<DEVMODEW> dm;
    OEMDEV* blk = nullptr;
    if (const LONG st = GetUserDevMode(p.h, printer, &dm.p, &blk)) return st;
    FixSettingList list{};
    std::vector<std::u16string> names;
    if (!ReadKeyNames(path, &names)) return SPRINST_NO_MEMORY;
    for (std::u16string key : names) {
        if (list.dwCount >= kFixEntries) break;
        if (key.size() > 259) key.resize(259);
        WCHAR value[259] = {};
        GetPrivateProfileStringW(u"FixSetting", key.c_str(), u"", value, 259, path);
        if (!value[0]) continue;
        auto& e = list.entries[list.dwCount];
        if (!ToField(key, e.szKey) || !ToField(value, e.szValue)) {
            std::memset(&e, 0, sizeof e);
            continue;
        }
        ++list.dwCount;
        // The radio-button form of the colour choice is fixed together with the combo form.
        if (lstrcmpiW(key.c_str(), u"SelectColor") == 0 && list.dwCount < kFixEntries) {
            auto& rb = list.entries[list.dwCount++];
            std::memcpy(rb.szKey, "SelectColor_RB", sizeof "SelectColor_RB");
            std::memcpy(rb.szValue, e.szValue, sizeof rb.szValue);
        }
    }
    if (list.dwCount == 0) return SPRINST_OK;
    for (DWORD i = 0; i < list.dwCount; ++i) {
        auto& e = list.entries[i];
        if (lstrcmpiA(e.szKey, "OutputMethod") == 0) {
            if (const OptionItem* o = FindOutputMethod(e.szValue)) blk->nOutputMethod = BYTE(o->value);
            else std::memset(e.szKey, 0, sizeof e.szKey);
        } else if (lstrcmpiA(e.szKey, "SelectColor") == 0) {
            if (lstrcmpiA(e.szValue, "Grayscale") == 0) blk->nColorMode = 1;
            else std::memset(e.szKey, 0, sizeof e.szKey);
        } else if (lstrcmpiA(e.szKey, "SelectColor_RB") == 0) {
            if (lstrcmpiA(e.szValue, "Grayscale") != 0) std::memset(e.szKey, 0, sizeof e.szKey);
        }
    }
    StoreChecksum(blk);
    if (!StoreUserAndPrinterDefault(p.h, dm.p, true)) return SPRINST_NOT_STORED;
    if (SetPrinterDataW(p.h, u"DD-FixSetting", REG_BINARY, reinterpret_cast<BYTE*>(&list), sizeof list) !=
        ERROR_SUCCESS)
        return SPRINST_FIXLIST_NOT_STORED;
    return SPRINST_OK;
}
