// Opens a queue's settings library for DeviceCapabilities, as an application's print dialog does.
#include "device_caps.h"
#include "error_text.h"
#include "queue_text.h"

#include <cstring>

namespace drvhost {

// Fills the session step by step. On failure, what was already opened stays in it, and the Session
// destructor releases it.
bool open_session(const std::string& name, Session* s, std::string* err)
{
    std::u16string wname = to_u16(name);
    s->name = wname;
    if (!OpenPrinterW(wname.data(), &s->printer, nullptr)) {
        s->printer = nullptr;
        *err = "no printer '" + name + "': " + error_text(GetLastError());
        return false;
    }
    DWORD cb = 0;
    GetPrinterDriverW(s->printer, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(s->printer, nullptr, 2, di.data(), cb, &cb)) {
        *err = "the queue's driver cannot be read: " + error_text(GetLastError());
        return false;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    std::u16string path = info->pDriverPath ? info->pDriverPath : u"";
    const size_t slash = path.find_last_of(u"/\\");
    // The settings library is taken from the folder of the driver's own path, separator included.
    path = (slash == std::u16string::npos ? u"" : path.substr(0, slash + 1)) + u"VARNEL_U.DLL";
    s->lib = LoadLibraryW(path.c_str());
    if (!s->lib) {
        // Tells a library that is not found from one that is there but fails to load.
        s->noSettingsLibrary = GetLastError() == ERROR_MOD_NOT_FOUND;
        *err = "cannot load " + to_u8(path.c_str()) + ": " + error_text(GetLastError(), to_u8(path.c_str()));
        return false;
    }
    s->caps = reinterpret_cast<PFN_Caps>(GetProcAddress(s->lib, "Prc_DeviceCapabilities"));
    auto resetDoc = reinterpret_cast<PFN_ResetDoc>(GetProcAddress(s->lib, "Prc_ResetDocDMode"));
    auto resetDev = reinterpret_cast<PFN_ResetDev>(GetProcAddress(s->lib, "Prc_ResetDevDMode"));
    if (!s->caps || !resetDoc || !resetDev) {
        *err = to_u8(path.c_str()) + " does not answer device capabilities";
        return false;
    }
    // The queue's own settings when it has a whole driver DEVMODE, else the driver's defaults.
    s->dm.dmSize = sizeof(DEVMODEW);
    // The extra part counts from the end of the public part, so it includes any gap before
    // kPrivateAt: with a 220-byte DEVMODEW, 224 + 19672 - 220 = 19676.
    s->dm.dmDriverExtra = WORD(kPrivateSize + kPrivateAt - sizeof(DEVMODEW));
    // Defaults go in first, so the session has usable settings even when the queue's own are
    // rejected below.
    resetDoc(&s->dm, s->priv.data(), 0, wname.c_str());
    resetDev(s->dev.data());
    cb = 0;
    GetPrinterW(s->printer, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    if (cb && GetPrinterW(s->printer, 2, pi.data(), cb, &cb)) {
        const DEVMODEW* d = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pDevMode;
        // A stored DEVMODE is taken only if its public part has the expected size and it reaches
        // the end of the private block; otherwise the copies below would read past it.
        if (d && d->dmSize == sizeof(DEVMODEW) && DWORD(d->dmSize) + d->dmDriverExtra >= kPrivateAt + kPrivateSize) {
            std::memcpy(&s->dm, d, sizeof(DEVMODEW));
            std::memcpy(s->priv.data(), reinterpret_cast<const BYTE*>(d) + kPrivateAt, kPrivateSize);
            // Kept at its full stated length, as ask passes this copy to the spooler.
            s->queueDm.assign(reinterpret_cast<const BYTE*>(d), reinterpret_cast<const BYTE*>(d) + d->dmSize + d->dmDriverExtra);
        }
    }
    // Must follow the copy of the queue's private block, which would overwrite this session's
    // handle with stored bytes.
    std::memcpy(s->priv.data() + kPrinterHandleAt, &s->printer, sizeof s->printer);
    return true;
}

// Entry i starts at i * width: with width 64, entry 2 is characters 128 to 191. A name that fills
// its whole width has no zero and is taken entire. The caller must keep i within the list.
std::string name_at(const std::vector<char16_t>& names, size_t i, size_t width)
{
    std::u16string n(&names[i * width], width);
    n = n.substr(0, n.find(u'\0'));
    return to_u8(n.c_str());
}

}  // namespace drvhost
