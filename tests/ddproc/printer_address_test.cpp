// The printer's address for VARNEL_U: the typed address, the port search with the caller's buffer, and the
// shared port sources with the cases the printer-connection code meets.
#include "common/net_address.h"
#include "ddproc/device/printer_address.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Widens byte by byte with no decoding, so it suits ASCII text only.
std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class PrinterAddress : public testsupport::StateTest {
protected:
    // Registers a queue whose port name is what the mode 0 lookups search. A failed ASSERT_TRUE
    // here returns from this helper only; the calling test goes on.
    void Install(const char16_t* name, const std::u16string& port, const char16_t* ip = nullptr) {
        PLAT_PRINTER_SETUP s{};
        s.cbSize = sizeof s;
        s.pPrinterName = name;
        s.pDriverName = u"Varnel PCL XL";
        // A named string, because pDriverDir keeps a raw pointer into it until PlatInstallPrinter
        // returns.
        const std::u16string dir = W(VARNEL_DRIVER_DIR);
        s.pDriverDir = dir.c_str();
        s.pDriverFile = u"VARNEL_G.DLL";
        s.pConfigFile = u"VARNEL_C.DLL";
        s.pDataFile = u"VARNEL_D.WRX";
        s.pPortName = port.c_str();
        s.pIPAddress = ip;
        ASSERT_TRUE(PlatInstallPrinter(&s)) << GetLastError();
    }
    // A block with the address mode and the typed address.
    std::vector<BYTE> Option(BYTE mode, const std::u16string& typed) {
        std::vector<BYTE> b(sizeof(DevOption), 0);
        b[offsetof(DevOption, nDestCustomize)] = mode;
        std::memcpy(b.data() + offsetof(DevOption, szIPAddress), typed.c_str(),
                    std::min<size_t>(typed.size(), 63) * 2);
        return b;
    }
    // The result points into the vector's storage, so the vector must outlive it; the loop below
    // keeps its block in a named local for that reason.
    static const DevOption* Dev(const std::vector<BYTE>& b) { return reinterpret_cast<const DevOption*>(b.data()); }
};

TEST_F(PrinterAddress, TypedAndFromThePort) {
    Install(u"Tcp", u"tcp:127.0.0.1:9100");
    Install(u"Usb", u"usb:/nonexistent/status.ini");
    {   // A USB printer's stored copy of an address is never taken: its port is not on the network.
        HANDLE h = nullptr;
        // Writing printer data needs administer rights on the handle, which PRINTER_ALL_ACCESS
        // includes.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Usb"), &h, &all));
        const std::u16string v = u"10.1.1.1";
        // The size is in bytes and counts the terminator: 8 characters plus 1, times 2, is 18.
        ASSERT_EQ(SetPrinterDataW(h, u"IPAddress", REG_SZ, reinterpret_cast<BYTE*>(const_cast<WCHAR*>(v.c_str())),
                                  DWORD((v.size() + 1) * 2)), DWORD(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    const struct {
        const char* what;
        const char16_t* printer;
        BYTE mode;
        const char16_t* typed;
        DWORD cb;
        BOOL ok;
        const char* address;
        DWORD needed;
        DWORD error;
    } cases[] = {
        {"typed, no printer opened", u"No such printer", 2, u"10.0.0.5", 64, TRUE, "10.0.0.5", 9, 0},
        {"any mode but 0 is typed", u"No such printer", 1, u"printer.example", 64, TRUE, "printer.example", 16, 0},
        {"empty typed address", u"Tcp", 2, u"", 64, FALSE, "", 0, 0},
        {"typed, 4-byte buffer", u"Tcp", 2, u"192.168.0.10", 4, FALSE, "", 13, ERROR_INSUFFICIENT_BUFFER},
        {"typed, just fits", u"Tcp", 2, u"192.168.0.10", 13, TRUE, "192.168.0.10", 13, 0},
        {"the monitor's Xcv answer", u"Tcp", 0, u"10.9.9.9", 64, TRUE, "127.0.0.1", 10, 0},
        {"port route, 4-byte buffer", u"Tcp", 0, u"", 4, FALSE, "", 10, ERROR_INSUFFICIENT_BUFFER},
        {"USB port with IPAddress data", u"Usb", 0, u"", 64, FALSE, "", 0, 0},
        {"no such printer", u"No such printer", 0, u"", 64, FALSE, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opt = Option(c.mode, c.typed);
        // The 'x' fill shows whether a failing call wrote to the buffer. The smallest cb is 4, so
        // buf[0] exists in every row.
        std::vector<char> buf(c.cb, 'x');
        DWORD needed = 0;
        // Cleared for each row, so a code left by an earlier call can't satisfy the check for
        // ERROR_INSUFFICIENT_BUFFER.
        SetLastError(0);
        EXPECT_EQ(DDProc_GetPrinterIPAddress(c.printer, Dev(opt), buf.data(), c.cb, &needed), c.ok);
        EXPECT_EQ(needed, c.needed);
        // Building the string reads up to the null, so this also relies on the call terminating
        // its result. In the 13-byte row, 12 characters and the null fill the buffer exactly.
        if (c.ok) { EXPECT_EQ(std::string(buf.data()), c.address); }
        else { EXPECT_EQ(buf[0], 'x') << "the buffer is left alone"; }
        if (c.error) { EXPECT_EQ(GetLastError(), c.error); }
    }
    char buf[16];
    // "Tcp" has an address on its port, so the failure comes from the missing block rather than
    // from the search. The needed pointer is null here as well.
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(u"Tcp", nullptr, buf, sizeof buf, nullptr)) << "no block";
}

// The port sources the search runs through, with the caller's buffer size.
TEST_F(PrinterAddress, PortNamesOfEveryShape) {
    // The first and third rows share a host and differ in the rest of the URL: ":631/ipp/print" is
    // taken, "/scan" is not. An IPv6 host comes back without its brackets, and a UNC port gives
    // the server without the queue.
    const struct {
        const char16_t* port;
        int found;
        const char* address;
    } cases[] = {
        {u"http://192.0.2.7:631/ipp/print", 1, "192.0.2.7"},
        {u"https://[2001:db8::7]:631/ipp/print", 1, "2001:db8::7"},
        {u"http://192.0.2.7/scan", 0, ""},
        {u"\\\\server1\\queue", 1, "server1"},
        {u"usb:/x/status.ini", 0, ""},
        {u"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port, c.port + std::char_traits<char16_t>::length(c.port)));
        // Zeroed, so a row that finds nothing and writes nothing still compares equal to "".
        char buf[32] = {};
        DWORD cb = 0;
        EXPECT_EQ(GetPortNetAddress(nullptr, c.port, buf, &cb, sizeof buf), c.found);
        EXPECT_EQ(std::string(buf), c.address);
    }
    WCHAR host[64] = {};
    // The general URL parser takes a host whatever the path: "/abc" on port 5357 succeeds here,
    // while the table above turns down "/scan". Its capacity of 64 counts wide characters, not
    // bytes.
    ASSERT_EQ(ParseUrlHost(u"http://[fe80::1]:5357/abc", host, 64), 1);
    EXPECT_EQ(std::u16string(host), u"fe80::1");
    // An IPP host too long for the caller's 8 bytes: the needed size, the buffer unwritten.
    char small[8];
    std::memset(small, 'x', sizeof small);
    DWORD cb = 0;
    SetLastError(0);
    EXPECT_EQ(GetIppUrlHost(u"http://192.0.2.77:631/ipp", small, &cb, sizeof small), 1);
    EXPECT_EQ(cb, 11u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[0], 'x');
}

}  // namespace
