// A session with a queue's settings library for DeviceCapabilities questions, asked with the
// queue's own settings (or the driver's defaults when it has none).
#pragma once
#include "plat/win.h"
#include "plat/winddiui.h"

#include <algorithm>
#include <string>
#include <vector>

namespace drvhost {

constexpr DWORD kPrivateSize = 19672;    // the driver's private block
constexpr DWORD kPrivateAt = 224;        // where it follows the public part
constexpr DWORD kPrinterHandleAt = 64;   // the handle field of the private block
constexpr DWORD kDeviceBlockSize = 16104;

// DeviceCapabilities indices that drvhost asks by name.
enum DeviceCap : WORD {
    kDcPapers = 2, kDcDuplex = 7, kDcEnumResolutions = 13, kDcPaperNames = 16, kDcOrientation = 17,
    kDcCopies = 18, kDcCollate = 22, kDcColorDevice = 32, kDcMediaTypeNames = 34, kDcMediaTypes = 35,
};

typedef LONG (*PFN_Caps)(DEVMODEW*, void*, void*, void*, WORD, void*, HANDLE);
typedef LONG (*PFN_ResetDoc)(DEVMODEW*, void*, LONG_PTR, LPCWSTR);
typedef LONG (*PFN_ResetDev)(void*);

struct Session {
    HANDLE printer = nullptr;
    HMODULE lib = nullptr;
    PFN_Caps caps = nullptr;
    DEVMODEW dm{};
    std::vector<BYTE> priv = std::vector<BYTE>(kPrivateSize, 0);
    std::vector<BYTE> dev = std::vector<BYTE>(kDeviceBlockSize, 0);
    bool noSettingsLibrary = false;   // the queue's driver folder has no settings library at all
    ~Session()
    {
        if (lib) FreeLibrary(lib);
        if (printer) ClosePrinter(printer);
    }
    std::u16string name;              // the queue, as applications name it to the spooler
    std::vector<BYTE> queueDm;        // the queue's whole driver DEVMODE, empty when it has none
    // Asked through the spooler, which hands the question to the queue's driver.
    LONG ask(WORD index, void* out)
    {
        return DeviceCapabilitiesW(name.c_str(), nullptr, index, static_cast<LPWSTR>(out),
                                   queueDm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(queueDm.data()));
    }
};

// Opens the queue and its settings library; false with `err` naming what failed.
bool open_session(const std::string& name, Session* s, std::string* err);

// The name at entry i of a list of fixed-width names.
std::string name_at(const std::vector<char16_t>& names, size_t i, size_t width);

// Queries one list capability; its own count decides how much it wrote.
template <class T>
inline LONG list(Session& s, WORD index, size_t perEntry, std::vector<T>* out)
{
    const LONG n = s.ask(index, nullptr);
    if (n <= 0) return n;
    // Room for more entries than counted: the printer's papers may change between the two calls.
    out->assign((size_t(n) + 64) * perEntry, T{});
    const LONG got = s.ask(index, out->data());
    return got < 0 ? got : std::min<LONG>(got, n + 64);
}

}  // namespace drvhost
