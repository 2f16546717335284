// The printer's address from its port: the URL host parser (beside Python's own split), the IPP, UNC and
// monitor-key sources, the device registry of WSD ports, the size protocol, and the copy kept in printer data.
#include <cstring>
#include <string>

#include "core_printer_fixture.h"
#include "common/net_address.h"

namespace {

// Each char becomes one UTF-16 unit, with no decoding, so the strings in these tables have to stay
// plain ASCII.
std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// Narrows by keeping the low byte of each unit and stops at the first zero. The buffer must be
// terminated, and the result is meaningful for ASCII text alone.
std::string N(const WCHAR* s) {
    std::string r;
    for (; *s; ++s) r += char(*s);
    return r;
}

// Shared by the two tests below. User information ends at the last @ of the authority, so
// us%40er:p@ss@host gives host, while an @ after the question mark belongs to the query and splits
// nothing. Hosts are written in lower case because Python's hostname property lowers them, and a
// new URL must hold no quote, dollar sign or backtick, since it is pasted into a quoted shell
// command.
const struct UrlCase { const char* url; const char* host; } kUrls[] = {
    {"http://[fe80::1]:5357/dev", "fe80::1"},
    {"http://192.168.0.10:80/wsd", "192.168.0.10"},
    {"https://printer.example.com/ipp/print", "printer.example.com"},
    {"http://10.1.2.3", "10.1.2.3"},
    {"http://[2001:db8::7]/", "2001:db8::7"},
    {"http://host:8080", "host"},
    {"http://user:pw@host:631/ipp", "host"},
    {"http://user@[2001:db8::7]:631/ipp", "2001:db8::7"},
    {"http://us%40er:p@ss@host/ipp", "host"},
    {"http://host?q=a@b", "host"},
};

TEST(CoreUrlHost, HandParserCases) {
    for (const auto& c : kUrls) {
        WCHAR out[64] = {};
        ASSERT_EQ(ParseUrlHost(W(c.url).c_str(), out, 64), 1) << c.url;
        EXPECT_EQ(N(out), c.host) << c.url;
        // A second zeroed buffer, so the answer of GetHostFromUrl cannot be a leftover of
        // ParseUrlHost.
        WCHAR viaCrack[64] = {};
        ASSERT_EQ(GetHostFromUrl(W(c.url).c_str(), viaCrack, 64), 1) << c.url;
        EXPECT_EQ(N(viaCrack), c.host) << c.url;
    }
    WCHAR out[8] = {};
    EXPECT_EQ(ParseUrlHost(u"no-slashes:80", out, 8), 0);
    EXPECT_EQ(ParseUrlHost(u"http:///path", out, 8), 0) << "an empty host";
    EXPECT_EQ(ParseUrlHost(u"http://[fe80::1", out, 8), 1) << "an unclosed bracket runs to the end";
    EXPECT_EQ(N(out), "fe80::1");
    // A capacity of 4 leaves three characters and the terminator. The cut is still reported as 1,
    // unlike the size protocol further down, where a name that does not fit leaves the buffer
    // alone and sets an error.
    EXPECT_EQ(ParseUrlHost(u"http://abcdefghij/", out, 4), 1);
    EXPECT_EQ(N(out), "abc") << "cut to the capacity, terminated";
    EXPECT_EQ(GetHostFromUrl(nullptr, out, 8), 0);
    EXPECT_EQ(GetHostFromUrl(u"http://h/", out, 0), 0);
}

// The same locations split by Python's own URL library.
TEST(CoreUrlHost, AgreesWithPythonsSplit) {
    // The script goes to the shell between double quotes, so its URLs use single quotes. It prints
    // one host per row, in table order, which is why the expected text can be joined from the same
    // table and compared as a whole.
    std::string script = "import urllib.parse\n";
    for (const auto& c : kUrls) script += std::string("print(urllib.parse.urlsplit('") + c.url + "').hostname)\n";
    std::string out;
    const int rc = testsupport::run_command("python3 -c \"" + script + "\"", &out);
    if (rc != 0) GTEST_SKIP() << "python3 is not available";
    std::string expected;
    for (const auto& c : kUrls) expected += std::string(c.host) + "\n";
    EXPECT_EQ(out, expected);
}

TEST(CoreUrlHost, IppAndUncPorts) {
    // The table fixes what counts as an IPP port: http or https in either case, with a path that
    // starts with ipp in either case or with no path. A path of /printers/x or the ftp scheme is
    // refused. A UNC name needs two leading backslashes but no queue part. The host keeps its
    // case, as Printer shows.
    const struct { const char* port; int found; const char* host; } cases[] = {
        {"https://printer:631/ipp/print", 1, "printer"},
        {"http://user:pw@printer:631/ipp", 1, "printer"},
        {"http://[2001:db8::7]:631/ipp/print", 1, "2001:db8::7"},
        {"HTTP://Printer/IPP", 1, "Printer"},
        {"http://printer:631", 1, "printer"},
        {"https://printer:631/printers/x", 0, ""},
        {"ftp://printer/ipp", 0, ""},
        {"\\\\server\\queue", 1, "server"},
        {"\\\\server", 1, "server"},
        {"\\server\\queue", 0, ""},
    };
    for (const auto& c : cases) {
        char buf[NET_ADDRESS_CB] = {};
        DWORD cb = 0;
        const std::u16string port = W(c.port);
        // Both parsers see each port and share one buffer, and their results are added. A sum of 1
        // means that exactly one of them took the port; 2 would mean that both claimed it, and the
        // check would fail.
        const int got = GetIppUrlHost(port.c_str(), buf, &cb) + GetUncServerName(port.c_str(), buf, &cb);
        EXPECT_EQ(got, c.found) << c.port;
        EXPECT_EQ(std::string(buf), c.host) << c.port;
        // The size counts the terminator: server gives 7.
        if (c.found) { EXPECT_EQ(cb, std::strlen(c.host) + 1) << c.port; }
    }
}

TEST(CoreUrlHost, SizeProtocol) {
    // Lengths on both sides of two limits, 63/64 and 259/260. The terminator takes one more byte,
    // so a name fits just when its length is below NET_ADDRESS_CB.
    for (const size_t len : {size_t(63), size_t(64), size_t(259), size_t(260)}) {
        SCOPED_TRACE(len);
        const std::u16string port = u"\\\\" + std::u16string(len, u'a') + u"\\q";
        char buf[NET_ADDRESS_CB];
        // Filled with a visible byte, because a zeroed buffer could not show the difference
        // between one left untouched and one set to an empty string.
        std::memset(buf, 'x', sizeof buf);
        DWORD cb = 0;
        // The function returns 1 whether or not the name fits, so the last error is what tells the
        // two apart. It has to be cleared first, or an error of an earlier call could pass for
        // this one.
        SetLastError(0);
        EXPECT_EQ(GetUncServerName(port.c_str(), buf, &cb), 1);
        EXPECT_EQ(cb, len + 1);
        if (len < NET_ADDRESS_CB) {
            EXPECT_EQ(std::strlen(buf), len);
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
            EXPECT_EQ(buf[0], 'x') << "the buffer is left untouched";
        }
    }
    // Measured in the ANSI code page's bytes: 200 characters of two bytes each do not fit.
    ASSERT_TRUE(PlatSetACP(932));
    const std::u16string wide = u"\\\\" + std::u16string(200, u'\u3042') + u"\\q";
    char buf[NET_ADDRESS_CB];
    std::memset(buf, 'x', sizeof buf);
    DWORD cb = 0;
    SetLastError(0);
    EXPECT_EQ(GetUncServerName(wide.c_str(), buf, &cb), 1);
    // 200 characters of two bytes and one terminator: 200 * 2 + 1 = 401.
    EXPECT_EQ(cb, 401u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buf[0], 'x');
    // Goes back to a single-byte code page before the last case, so that the 932 setting does not
    // carry on past the check that needs it.
    PlatSetACP(1252);
    cb = 0;
    SetLastError(0);
    // A null buffer is answered like one that is too small: the call succeeds, gives the size
    // needed (6 + 1 for server) and sets the error.
    EXPECT_EQ(GetUncServerName(u"\\\\server", nullptr, &cb), 1) << "no buffer";
    EXPECT_EQ(cb, 7u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

class CoreAddress : public CorePrinterTest {
protected:
    // Creates the key, with its missing parents, or opens it if it exists, so repeated calls can
    // add several values to one key. A null name makes the key alone and ignores the text. The
    // stored size includes the terminator. A failed ASSERT here leaves just this helper; the
    // calling test runs on.
    void SetValue(const std::u16string& path, const WCHAR* name, const std::u16string& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (name) {
            ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     DWORD((text.size() + 1) * 2)), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    static std::u16string Monitor(const char16_t* monitor, const char16_t* port) {
        return std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Monitors\\") + monitor + u"\\Ports\\" + port;
    }
    // Gives "(none)" on every failure of the read, which no stored address can be mistaken for, so
    // a missing copy and an empty one stay distinct.
    std::string Stored() {
        WCHAR v[300] = {};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(admin_, u"IPAddress", &type, reinterpret_cast<BYTE*>(v), sizeof v, &needed) != ERROR_SUCCESS)
            return "(none)";
        return N(v);
    }
};

TEST_F(CoreAddress, MonitorKeysInTheirOrder) {
    SetValue(Monitor(u"LPR Port", u"lpr1"), u"Server Name", u"lpd.example");
    SetValue(Monitor(u"Digital Network Port", u"dnp1"), u"TCP/IP Address", u"10.0.0.9");
    // A key of an earlier row without the value: the next row answers.
    SetValue(Monitor(u"Standard TCP/IP Port", u"both"), nullptr, u"");
    SetValue(Monitor(u"Gable Port", u"both"), u"IPAddress", u"10.0.0.7");
    const struct { const char16_t* port; const char* address; } cases[] = {
        {u"lpr1", "lpd.example"}, {u"dnp1", "10.0.0.9"}, {u"both", "10.0.0.7"}, {u"none", ""},
    };
    for (const auto& c : cases) {
        char buf[NET_ADDRESS_CB] = {};
        DWORD cb = 0;
        EXPECT_EQ(GetMonitorPortAddress(c.port, buf, &cb), c.address[0] ? 1 : 0) << c.address;
        EXPECT_EQ(std::string(buf), c.address);
        char viaSearch[NET_ADDRESS_CB] = {};
        // The general search must reach the same answer as the direct monitor lookup. For the port
        // without a record it must also come back with 0, so none of its other sources may answer.
        EXPECT_EQ(GetPortNetAddress(nullptr, c.port, viaSearch, &cb), c.address[0] ? 1 : 0);
        EXPECT_EQ(std::string(viaSearch), c.address);
    }
}

TEST_F(CoreAddress, WsdLocationFromBothRegistries) {
    const std::u16string id = u"uuid:1234";
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\" + id, u"LocationInformation",
             u"http://[fe80::1]:5357/device");
    // This sibling holds another class and no location, so the walk has to pass over it and go on
    // to b-wsd. The class there is written in lower case, while a later test writes
    // WSDPrintDevice: the comparison ignores case.
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\" + id + u"\\UMB\\a-other", u"Class", u"Printer");
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\" + id + u"\\UMB\\b-wsd", u"Class", u"wsdprintdevice");
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\" + id + u"\\UMB\\b-wsd", u"LocationInformation",
             u"http://[fe80::1]:5357/device");
    // Its own key holds no print device: the IP bus key is searched next.
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\uuid:5678\\UMB\\a-other", u"Class", u"Printer");
    // The id stands inside a longer key name and in upper case, so the match is on a part of the
    // name without regard to case. No Class value is set here, so this search cannot depend on
    // one.
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\IPBusEnumRoot\\UMB\\x-UUID:5678-y", u"LocationInformation",
             u"http://192.168.1.20:80/");
    WCHAR out[260] = {};
    EXPECT_EQ(WsdHostFromSwdKey(id.c_str(), out, 260), 1);
    EXPECT_EQ(N(out), "fe80::1");
    // Both lookups should give the same address, so the buffer is cleared in between; otherwise
    // the first answer could stand in for the second.
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(WsdHostFromEnumKeys(id.c_str(), out, 260), 1);
    EXPECT_EQ(N(out), "fe80::1");
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(WsdHostFromEnumKeys(u"uuid:5678", out, 260), 1) << "the IP bus key by a part of its name";
    EXPECT_EQ(N(out), "192.168.1.20");
    EXPECT_EQ(WsdHostFromSwdKey(u"uuid:none", out, 260), 0);
    EXPECT_EQ(WsdHostFromEnumKeys(u"uuid:none", out, 260), 0);
}

TEST_F(CoreAddress, TcpPortIsStoredAndALocalPortNever) {
    Install(u"Net", u"tcp:127.0.0.1:9100");
    {
        HANDLE net = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Net"), &net, nullptr));
        WCHAR v[64] = {};
        DWORD type = 0, needed = 0;
        EXPECT_EQ(GetPrinterDataW(net, u"IPAddress", &type, reinterpret_cast<BYTE*>(v), sizeof v, &needed), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(N(v), "127.0.0.1") << "stored by the set-up the spooler ran at installation";
        ClosePrinter(net);
    }
    // Without a server the name starts at the comma; with one, the server and a backslash come
    // before it. GetXcvIPAddress below takes a name built this way.
    EXPECT_EQ(BuildXcvPortName(nullptr, u"LPT1:"), u",XcvPort LPT1:");
    EXPECT_EQ(BuildXcvPortName(u"\\\\srv", u"P"), u"\\\\srv\\,XcvPort P");
    char buf[NET_ADDRESS_CB] = {};
    DWORD cb = 0;
    EXPECT_EQ(GetXcvIPAddress(BuildXcvPortName(nullptr, u"tcp:127.0.0.1:9100").c_str(), buf, &cb), 1);
    EXPECT_EQ(std::string(buf), "127.0.0.1");
    EXPECT_EQ(StorePrinterIPAddress(u"Net"), 1);
    HANDLE net = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Net"), &net, nullptr));
    WCHAR v[64] = {};
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(net, u"IPAddress", &type, reinterpret_cast<BYTE*>(v), sizeof v, &needed), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(N(v), "127.0.0.1");
    EXPECT_EQ(type, DWORD(REG_SZ));
    // Printer data is counted in bytes with the terminator: (9 + 1) * 2 = 20 for 127.0.0.1.
    EXPECT_EQ(needed, 20u);
    ClosePrinter(net);

    // The fixture's printer is on a local port.
    const std::u16string kept = u"10.9.8.7";
    // A planted address that no port here has, so either reading it or overwriting it would show
    // in the checks below.
    ASSERT_EQ(SetPrinterDataW(admin_, u"IPAddress", REG_SZ, reinterpret_cast<BYTE*>(const_cast<WCHAR*>(kept.c_str())),
                              DWORD((kept.size() + 1) * 2)), DWORD(ERROR_SUCCESS));
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(GetPrinterNetAddressEx(admin_, TRUE, buf, &cb), 0) << "a local port ignores the stored value";
    EXPECT_EQ(GetPrinterNetAddressEx(admin_, FALSE, buf, &cb), 0);
    EXPECT_EQ(StorePrinterIPAddress(kPrinter), 0);
    EXPECT_EQ(Stored(), "10.9.8.7") << "left as it was";
    EXPECT_EQ(StorePrinterIPAddress(u"Nobody"), 0);
}

}  // namespace

namespace {

// A network port that names no address: the search falls back to the copy in the printer data, by the size
// protocol, and only when asked to.
TEST_F(CoreAddress, NetworkPortWithoutAddressFallsBackToThePrinterData) {
    Install(u"Bare", u"tcp:127.0.0.1:9100");
    // The monitor's record of the port loses its address.
    HKEY key = nullptr;
    // The edit comes after Install, which made this record and its address; both asserts fail if
    // it did not.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, Monitor(u"Standard TCP/IP Port", u"tcp:127.0.0.1:9100").c_str(), 0,
                            KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, u"IPAddress"), ERROR_SUCCESS);
    RegCloseKey(key);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Bare"), &h, &all));
    // The limit lies at 260 units of two bytes: 259 characters and a terminator are exactly 520
    // bytes, while 260 characters need 522 and the value is refused.
    const struct { const char* what; size_t length; BOOL useData; int found; } cases[] = {
        {"none stored", 0, TRUE, 0},
        {"from the port alone", 9, FALSE, 0},
        {"the stored copy", 9, TRUE, 1},
        {"259 bytes fit", 259, TRUE, 1},
        {"a value past its 520 bytes is not read", 260, TRUE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string stored(c.length, u'7');
        if (!c.length) {
            // Installing the port has already stored a copy, so the row with nothing stored must
            // delete it first. The later rows write their own value over whatever is there.
            DeletePrinterDataW(h, u"IPAddress");
        } else {
            ASSERT_EQ(SetPrinterDataW(h, u"IPAddress", REG_SZ, reinterpret_cast<BYTE*>(const_cast<WCHAR*>(stored.c_str())),
                                      DWORD((stored.size() + 1) * 2)), DWORD(ERROR_SUCCESS));
        }
        char buf[NET_ADDRESS_CB];
        std::memset(buf, 'x', sizeof buf);
        DWORD cb = 0;
        SetLastError(0);
        EXPECT_EQ(GetPrinterNetAddressEx(h, c.useData, buf, &cb), c.found);
        if (c.found) { EXPECT_EQ(cb, c.length + 1); }
        if (c.found) { EXPECT_EQ(std::string(buf), std::string(c.length, '7')); }
    }
    EXPECT_EQ(StorePrinterIPAddress(u"Bare"), 0) << "the port gives nothing, so the stored value stays";
    ClosePrinter(h);
}

}  // namespace

namespace {

// A device port: its monitor has no address, the Xcv channel names the device, and the device registry holds
// its location; Windows 8 and later read one key, Vista and 7 walk the other.
TEST_F(CoreAddress, WsdPortThroughTheXcvChannelOnBothSystems) {
    // The invalid top-level domain is reserved and does not resolve, so looking up the name cannot
    // supply an address by another way.
    Install(u"Wsd", u"tcp:device.invalid:9100");
    const std::u16string port = Monitor(u"Standard TCP/IP Port", u"tcp:device.invalid:9100");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, port.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, u"IPAddress"), ERROR_SUCCESS);
    RegCloseKey(key);
    SetValue(port, u"DeviceID", u"uuid:abcd");
    // The two registry places hold different addresses, fe80::1 here and fe80::2 below, so the
    // result tells which of them was read.
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\uuid:abcd", u"LocationInformation",
             u"http://[fe80::1]:5357/new");
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\uuid:abcd\\UMB\\dev", u"Class", u"WSDPrintDevice");
    SetValue(u"SYSTEM\\CurrentControlSet\\Enum\\uuid:abcd\\UMB\\dev", u"LocationInformation", u"http://[fe80::2]:5357/old");
    // Version 10.0 reads the SWD key and 6.1 walks the UMB keys. With 5.1 neither is used, and the
    // result is empty although both hold a location.
    const struct { const char* version; const char* address; } cases[] = {
        {"10.0.19045", "fe80::1"}, {"6.1.7601", "fe80::2"}, {"5.1.2600", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, W(c.version).c_str()));
        char buf[NET_ADDRESS_CB] = {};
        DWORD cb = 0;
        EXPECT_EQ(GetXcvIPAddress(BuildXcvPortName(nullptr, u"tcp:device.invalid:9100").c_str(), buf, &cb),
                  c.address[0] ? 1 : 0);
        EXPECT_EQ(std::string(buf), c.address);
    }
    // With the last row's 5.1 still in force the store would find no address. The override is
    // cleared first, and the fe80::1 read back below shows that the SWD key was used.
    PlatSetSystemFact(PLATFACT_VERSION, nullptr);
    EXPECT_EQ(StorePrinterIPAddress(u"Wsd"), 1);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Wsd"), &h, nullptr));
    WCHAR v[64] = {};
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(h, u"IPAddress", &type, reinterpret_cast<BYTE*>(v), sizeof v, &needed), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(N(v), "fe80::1");
    ClosePrinter(h);
}

}  // namespace
