// Fixtures of the renderer core tests: a queue of the built driver in a fresh state, and bare PDEV records.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "drender/core/ddi_handlers.h"
#include "drender/core/job_dmode.h"
#include "drender/core/pdev.h"
#include "drender/core/pdev_state.h"
#include "drender/core/surface.h"
#include "drender/devmodel/model_state.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace core_test {

inline DHPDEV Dh(XlPDEV* p) { return reinterpret_cast<DHPDEV>(p); }
inline std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The bytes the spooler was handed, for tests that read a job's wire (SetSpoolWriterForTest(RecordWire)).
inline std::string& Wire() {
    static std::string wire;
    return wire;
}
inline BOOL RecordWire(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    Wire().append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}
// The user the platform names as the job's owner, in UTF-8 as the job header writes it.
inline std::string UserName() {
    WCHAR name[257] = {};
    DWORD cch = 257;
    if (!GetUserNameW(name, &cch)) return {};
    char out[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, name, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}

// A queue named "Core" of the driver in `driverDir`, printing into out.prn of the state folder; the
// renderer's model is read from the built driver folder.
class QueueTest : public testsupport::StateTest {
protected:
    void SetUp() override { Install(VARNEL_DRIVER_DIR); }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        devmodel::SetDeviceModelFolderForTest(nullptr);
    }
    void Install(const std::string& driverDir) {
        port_ = "file:" + state_.dir() + "/out.prn";
        const std::u16string name = u"Core", dir = Widen(driverDir), port = Widen(port_);
        ASSERT_TRUE(testsupport::InstallVarnelQueue(name.c_str(), u"Varnel PCL XL", dir.c_str(), port.c_str()))
            << GetLastError();
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer_, nullptr));
        devmodel::SetDeviceModelFolderForTest(Widen(std::string(VARNEL_DRIVER_DIR) + "/").c_str());
    }
    // Enables a PDEV as the engine does; the GDIINFO and DEVINFO land in gdi_ and devinfo_.
    XlPDEV* Enable(DEVMODEW* dm = nullptr) {
        HSURF patterns[6];
        for (HSURF& p : patterns) p = reinterpret_cast<HSURF>(1);
        auto* pdev = reinterpret_cast<XlPDEV*>(XlDrvEnablePDEV(dm, const_cast<LPWSTR>(u"LPT9:"), 6, patterns,
                                                                sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                                                                sizeof devinfo_, &devinfo_, nullptr,
                                                                const_cast<LPWSTR>(u"Core"), printer_));
        if (pdev) {
            for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
        }
        return pdev;
    }
    HANDLE printer_ = nullptr;
    std::string port_;
    GDIINFO gdi_{};
    DEVINFO devinfo_{};
};

// A driver DEVMODE that passes every check, with the model's first resolution and an A4 page.
inline DriverDMode ValidDMode() {
    DriverDMode d;
    std::memset(&d, 0, sizeof d);
    d.dm.dmSpecVersion = 0x401;
    d.dm.dmSize = sizeof(DEVMODEW);
    d.dm.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    d.dm.dmFields = DRIVER_DMODE_FIELDS;
    d.oem.dwSize = d.oem.dwSize2 = OEMDEV_SIZE;
    std::memcpy(d.oem.dwSignature, "SPLX", 4);
    d.oem.dwVersion = OEMDEV_VERSION;
    std::strcpy(d.oem.szModel, kOemModelTag);
    std::strcpy(d.oem.szPDL, kOemPdlTag);
    d.oem.nOrientation = 1;
    d.oem.nPaperSize = 9;
    d.oem.sizPaper.cx = 2100, d.oem.sizPaper.cy = 2970;
    d.oem.nResoH = d.oem.nResoV = 600;
    d.oem.nCopies = 1;
    d.oem.nDuplex = 1;
    d.dwTrailer = DRIVER_DMODE_TRAILER;
    d.oem.dwCheckSum = DModeChecksum(&d.oem);
    return d;
}

// A bare PDEV record as the driver allocates every PDEV, a 512-byte spool buffer, no printer.
struct BarePdev {
    XlPDEV* p;
    BarePdev() {
        p = AllocPdevRecord();
        p->Settings.cbSpool = 512;
        EXPECT_TRUE(AllocWorkBuffers(p));
    }
    ~BarePdev() {
        DeleteSurface(p);
        GlobalFree(p);
    }
};

}  // namespace core_test
