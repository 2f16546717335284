// Fuzz target: the job's hand-over values, the middle-server record and its counters as any registry
// values (any types and sizes), restored at a first page and copied and sent at a STARTDOC, against the
// recording renderer and the VARNEL_U stand-in. Every private escape must go out at its own size.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "duicore/core_model.h"
#include "duicore/docevent/document_event.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/user_handover.h"
#include "duicore/ui_library.h"
#include "plat/printdc.h"
#include "plat/win.h"
#include "../support/varnel_queue.h"

namespace {

HANDLE g_printer = nullptr;
HDC g_dc = nullptr;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The sizes VARNEL_C sends; a private escape at any other size is a fault.
void check_size(void*, int kind, int code, ULONG cbIn, ULONG cbOut, int) {
    if (kind != PLAT_DCTRACE_ESCAPE) return;
    struct Size {
        int code;
        ULONG in, out;
    } static const kSizes[] = {{0x10001, 0, 67824}, {0x2000e, 0, 0},     {0x2000f, 2248, 0}, {0x20015, 903, 0},
                               {0x20016, 4, 0},     {0x30007, 27, 0},    {0x30011, 9, 0},    {0x30014, 0, 0},
                               {0x30019, 4, 0},     {0x40002, 0, 0},     {0x40003, 0, 4},    {0x40004, 19672, 0},
                               {0x40005, 4472, 0},  {0x40010, 19672, 0}, {0x40011, 0, 0},    {0x40012, 0, 4},
                               {0x40020, 15828, 0}};
    for (const Size& s : kSizes)
        if (s.code == code) {
            if (s.in != cbIn || s.out != cbOut) std::abort();
            return;
        }
    // The print-time steps' codes (forms, watermark, per-page list, tabs, blank pages) carry records and
    // texts of their own sizes: only the code is checked.
    static const int kSteps[] = {0x10004, 0x20001, 0x20002, 0x20004, 0x20009, 0x2000a, 0x2000d, 0x20010, 0x20011,
                                 0x20012, 0x20013, 0x20014, 0x30002, 0x30003, 0x30004, 0x30005, 0x30006, 0x30012,
                                 0x30013, 0x30015, 0x30018, 0x40001, 0x40013, 0x40015, 0x40030, 0x40031, 0x60001,
                                 0x60002, 0x60003, 0x60004};
    for (const int c : kSteps)
        if (c == code) return;
    std::abort();   // a code VARNEL_C does not send
}

bool setup() {
    char tmpl[] = "/tmp/handover_fuzz.XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return false;
    setenv("PLAT_STATE_DIR", dir, 1);
    const std::string script = std::string(dir) + "/ui.script";
    std::ofstream(script) << "GetCompanyName 1 Halvane\n";
    setenv("UI_STUB_SCRIPT", script.c_str(), 1);
    InitializeCriticalSection(&DeviceQueryLock);
    HMODULE ui = LoadLibraryW(wide(std::string(VARNEL_BUILD_DIR) + "/uistub/VARNEL_U.DLL").c_str());
    if (!ui) return false;
    SetCoreModule(ui);
    BindUiExports();
    if (!LoadCoreDeviceModelFromPath(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX").c_str())) return false;
    g_pCoreDeviceModel->InterimAuthenticSetting = 1;
    g_pCoreDeviceModel->EMFSpool = 1;
    const std::u16string drv = wide(std::string(VARNEL_BUILD_DIR) + "/recdrv");
    if (!testsupport::InstallVarnelQueue(u"Fuzz", u"Varnel PCL XL", drv.c_str(), u"file:/dev/null") ||
        !OpenPrinterW(const_cast<LPWSTR>(u"Fuzz"), &g_printer, nullptr)) return false;
    g_dc = CreateDCW(nullptr, u"Fuzz", nullptr, nullptr);
    PlatSetPrinterDcTrace(&check_size, nullptr);
    std::atexit([] {
        PlatSetPrinterDcTrace(nullptr, nullptr);
        if (g_dc) DeleteDC(g_dc);
        ClosePrinter(g_printer);
    });
    return g_dc != nullptr;
}

}  // namespace

// The queue, the DC and the model live for the whole run: made before the first input, so that what they
// hold is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!setup()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char16_t* const kJobValues[] = {u"UserAuthSet", u"UserAuth", u"UserAuth_MiddleServer", u"UserSettingSet",
                                                 u"UserSettingInfo", u"DriverJobId", u"DevOptAuthType",
                                                 u"FixSecuerePrintFlag", u"HandOverSpoolJob", u"HandOverOwner"};
    static const char16_t* const kMiddleValues[] = {u"InterimUI", u"InterimUITmp", u"UpdateCount", u"LastUpdateCount"};
    HKEY job = nullptr, middle = nullptr;
    if (!OpenJobUserRegKey(g_printer, &job) || !OpenMiddleServerKey(g_printer, &middle)) std::abort();
    // Each value: a selector byte (which value, which type), a 16-bit length, then its bytes.
    size_t at = 0;
    while (at + 3 <= size) {
        const BYTE sel = data[at];
        size_t len = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (len > size - at) len = size - at;
        const DWORD type = sel & 0x80 ? REG_DWORD : REG_BINARY;
        const size_t i = sel & 0x7F;
        constexpr size_t kJobs = std::size(kJobValues), kMiddles = std::size(kMiddleValues);
        if (i < kJobs) RegSetValueExW(job, kJobValues[i], 0, type, data + at, DWORD(len));
        else if (i < kJobs + kMiddles) RegSetValueExW(middle, kMiddleValues[i - kJobs], 0, type, data + at, DWORD(len));
        at += len;
    }
    RegCloseKey(job);
    RegCloseKey(middle);
    RestoreJobHandOver(g_printer, g_dc);
    ForgetJobHandOver(g_printer, g_dc);
    DrvDocumentEvent(g_printer, g_dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr);
    DrvDocumentEvent(g_printer, g_dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr);
    return 0;
}
