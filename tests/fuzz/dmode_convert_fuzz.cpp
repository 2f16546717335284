// Fuzz target: an application's DEVMODE of any bytes and declared sizes handed to VARNEL_C's conversion and
// capability entries for an installed queue of the built driver. The DEVMODE buffer is exactly as long as it
// declares (at least its size fields), so any read or write past what the caller gave is reported.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "duicore/core_model.h"
#include "duicore/dmode_state.h"
#include "duicore/prop_sheets.h"
#include "duicore/ui_library.h"
#include "plat/win.h"
#include "../support/varnel_queue.h"

namespace {

constexpr WCHAR kPrinter[] = u"Fuzz";

bool SetUpOnce() {
    static const bool ready = [] {
        std::string dir = "/tmp/dmode_convert_fuzz_" + std::to_string(getpid());
        if (!mkdtemp((dir += "_XXXXXX").data())) return false;
        setenv("PLAT_STATE_DIR", dir.c_str(), 1);
        const std::string drv = VARNEL_DRIVER_DIR;
        const std::u16string wdrv(drv.begin(), drv.end());
        const HMODULE core = LoadLibraryW((wdrv + u"/VARNEL_C.DLL").c_str());
        if (!core) return false;
        SetCoreModule(core);
        BindUiExports();
        LoadCoreDeviceModelFromPath((wdrv + u"/VARNEL_D.WRX").c_str());
        return testsupport::InstallVarnelQueue(kPrinter, u"Varnel PCL XL", wdrv.c_str(), u"file:/dev/null",
                                               u"VARNEL__.CHM") != FALSE;
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SetUpOnce() || size < 4) return 0;
    const BYTE what = data[0], cap = data[1];
    const WORD outExtra = WORD(data[2] | data[3] << 8);
    data += 4, size -= 4;
    // The application's DEVMODE: its bytes, then zeros up to the length its own size fields declare.
    std::vector<BYTE> in(size < 72 ? 72 : size, 0);
    if (size) std::memcpy(in.data(), data, size);
    WORD dmSize, dmExtra;
    std::memcpy(&dmSize, in.data() + 68, 2);
    std::memcpy(&dmExtra, in.data() + 70, 2);
    size_t declared = size_t(dmSize) + dmExtra;
    if (declared < 72) declared = 72;
    in.resize(declared, 0);
    auto* pdm = reinterpret_cast<DEVMODEW*>(in.data());

    if (what & 1) {
        std::vector<BYTE> out(DRIVER_DMODE_SIZE, 0);
        auto* o = reinterpret_cast<DEVMODEW*>(out.data());
        o->dmSize = (what & 2) ? WORD(sizeof(DEVMODEW)) : WORD(0);
        o->dmDriverExtra = outExtra;
        LONG cb = LONG(out.size());
        DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), pdm, o, &cb, CDM_CONVERT);
    }
    if (what & 4) {
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
        h.pdmIn = pdm;
        // Document properties without a sheet: the application's output is as long as the spooler said
        // (19,904 bytes), but when the result keeps the output's own private bytes nothing may be written past
        // the size the output declares, so the rest is marked and checked.
        std::vector<BYTE> out(DRIVER_DMODE_SIZE, 0xA5);
        auto* o = reinterpret_cast<DEVMODEW*>(out.data());
        std::memset(o, 0, sizeof *o);
        o->dmSize = WORD(sizeof(DEVMODEW));
        o->dmDriverExtra = WORD(outExtra % 512);
        const size_t outDeclared = sizeof(DEVMODEW) + o->dmDriverExtra;
        const bool keepsOwn = !IsValidDriverDMode(pdm) && declared < DRIVER_DMODE_SIZE;
        // The modes an application may pass without a prompt; an output of none asks only for the size.
        static constexpr DWORD kModes[] = {DM_COPY, DM_UPDATE, DM_UPDATE | DM_COPY, DM_COPY | DM_MODIFY};
        h.pdmOut = (what & 0x40) ? nullptr : o;
        h.cbOut = DRIVER_DMODE_SIZE;
        h.fMode = kModes[(what >> 4) & 3];
        HANDLE printer = nullptr;
        if (OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr)) {
            h.hPrinter = printer;
            // As the spooler hands it on: the sheet function with no sheet.
            DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h));
            ClosePrinter(printer);
            if (keepsOwn || !h.pdmOut)
                for (size_t i = outDeclared; i < out.size(); ++i)
                    if (out[i] != 0xA5) __builtin_trap();
        }
    }
    if (what & 8) {
        HANDLE printer = nullptr;
        if (OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr)) {
            // Counts first, then the answer into a buffer of the size the count asks for.
            const WORD index = WORD(cap % 40);
            const LONG n = LONG(DrvDeviceCapabilities(printer, const_cast<LPWSTR>(kPrinter), index, nullptr, pdm));
            if (n > 0 && n < 4096) {
                std::vector<BYTE> answer(size_t(n) * 260, 0);
                DrvDeviceCapabilities(printer, const_cast<LPWSTR>(kPrinter), index, answer.data(), pdm);
            }
            ClosePrinter(printer);
        }
    }
    return 0;
}
