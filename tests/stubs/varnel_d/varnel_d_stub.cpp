// The device-dependent library's capability answers: input trays (left out when their installed
// option says the tray is absent), duplex and the stapler unit. Any other index is answered only
// when a test scripts it in the environment:
//   VARNEL_D_STUB_CAPS  "index=result|index=result|..."
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/devmodel/device_options.h"
#include "dproc/dmode/devdmode.h"
#include "plat/win.h"

namespace {

// Tray rows (256 bytes) and value rows (144) both start with an option row's head and name.
template <class F>
void ForEachItem(const void* list, F fn)
{
    const BYTE* p = static_cast<const BYTE*>(list);
    for (int guard = 0; p && guard < 4096; ++guard) {
        OptionItem head;
        std::memcpy(&head, p, sizeof head);
        if (!head.key[0] || head.cb < sizeof(OptionItem)) return;
        if (!fn(p, head)) return;
        p += head.cb;
    }
}

bool StartsWithNoCase(const char* s, const char* prefix)
{
    for (; *prefix; ++s, ++prefix)
        if (!*s || std::tolower(static_cast<unsigned char>(*s)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

bool EqualNoCase(const char* a, const char* b) { return StartsWithNoCase(a, b) && StartsWithNoCase(b, a); }

// The key of the value selected for the option named option; false when there is no such option
// or its selection names no value.
bool SelectedValueKey(const DeviceOptionDef* pDefs, const DevOption* pdo, const char* option, char (&key)[33])
{
    if (!pDefs || !pdo) return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(pDefs);
    for (DWORD row = 0; row < DEVDMODE_DEVICE_OPTIONS; ++row, p += sizeof(DeviceOptionDef)) {
        DeviceOptionDef d;
        std::memcpy(&d, p, sizeof d);
        if (!d.key[0]) return false;
        char name[33] = {};
        std::memcpy(name, d.key, 32);
        if (std::strcmp(name, option) != 0) continue;
        const LONG selected = LONG(pdo->dwDeviceOptionIndex[row]);
        bool found = false;
        ForEachItem(d.pValues, [&](const BYTE*, const OptionItem& v) {
            if (v.value != selected) return true;
            std::memset(key, 0, sizeof key);
            std::memcpy(key, v.key, 32);
            found = true;
            return false;
        });
        return found;
    }
    return false;
}

bool TrayInstalled(const DeviceOptionDef* pDefs, const DevOption* pdo, const OptionItem& tray)
{
    char option[40] = "Op";
    std::memcpy(option + 2, tray.key, 32);
    option[34] = 0;
    char selected[33];
    if (!SelectedValueKey(pDefs, pdo, option, selected)) return true;
    return std::strncmp(selected, "EnaOpInTray", 11) == 0;
}

bool Scripted(WORD index, LONG* pResult)
{
    const char* s = std::getenv("VARNEL_D_STUB_CAPS");
    if (!s) return false;
    std::string all(s);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t bar = all.find('|', pos);
        if (bar == std::string::npos) bar = all.size();
        const std::string item = all.substr(pos, bar - pos);
        const size_t eq = item.find('=');
        if (eq != std::string::npos && std::atoi(item.substr(0, eq).c_str()) == index) {
            *pResult = std::atoi(item.substr(eq + 1).c_str());
            return true;
        }
        pos = bar + 1;
    }
    return false;
}

}  // namespace

PLAT_EXPORT LONG DDProc_DeviceCapabilities(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs,
                                                      const void*, const DevOption* pdo, WORD index, void* pOut,
                                                      LONG* pResult)
{
    if (!pResult) return 0;
    switch (index) {
    case 6:     // trays
    case 12: {  // tray names
        LONG n = 0;
        if (pModel)
            ForEachItem(pModel->pInTray, [&](const BYTE*, const OptionItem& tray) {
                if (!TrayInstalled(pDefs, pdo, tray)) return true;
                if (pOut && index == 6) {
                    const WORD v = WORD(tray.value);
                    std::memcpy(static_cast<BYTE*>(pOut) + size_t(n) * sizeof v, &v, sizeof v);
                } else if (pOut) {
                    WCHAR name[24] = {};
                    for (int i = 0; i < 23 && tray.name[i]; ++i) name[i] = tray.name[i];
                    std::memcpy(static_cast<BYTE*>(pOut) + size_t(n) * sizeof name, name, sizeof name);
                }
                ++n;
                return true;
            });
        *pResult = n;
        return 1;
    }
    case 7:
        *pResult = 1;
        return 1;
    case 30: {
        char selected[33];
        *pResult = SelectedValueKey(pDefs, pdo, "OpStaplerUnit", selected) && !EqualNoCase(selected, "DisOpStaplerUnit")
                       ? 1 : 0;
        return 1;
    }
    default:
        return Scripted(index, pResult) ? 1 : 0;
    }
}
