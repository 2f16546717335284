// VARNEL_C's DEVMODE lifecycle against an installed queue and the real VARNEL_U: the conversion and default
// requests with their errors, foreign and damaged DEVMODEs, a torn device block, the administrator's
// first-use block, and the capabilities answered through the merged state.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devblock_chunks.h"
#include "core_printer_fixture.h"
#include "duicore/dmode_state.h"
#include "duicore/user_settings.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "support/varnel_queue.h"
#include "support/version_block.h"

namespace {

// Tests take a driver-default DEVMODE, mark it with a recognisable value and send it through
// conversion, document properties, capabilities or the printer's stored state, then check which
// marks survive. The private block counts only while its dwCheckSum matches, so an edit to it is
// followed by ComputeOEMDevChecksum unless the damage is the point. Store puts state on the
// printer and clears the user cache so that later calls meet it. The spreadsheet rule depends on
// the executable's name, so it runs in a child process.
constexpr WORD kDcPapers = 2, kDcDriver = 11;

// make_unique value-initialises the structure, so the size fields of a new output read zero until
// a test or the driver fills them. The heap keeps some 20 KB per DEVMODE off the stack.
std::unique_ptr<DriverDMode> NewDMode() { return std::make_unique<DriverDMode>(); }

class CoreDMode : public CorePrinterTest {
protected:
    // The driver default, as an application would get it.
    std::unique_ptr<DriverDMode> Default() {
        auto d = NewDMode();
        LONG cb = sizeof *d;
        // EXPECT is needed here because gtest's ASSERT macros return without a value, and this
        // helper returns a pointer.
        EXPECT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), nullptr, &d->dm, &cb, CDM_DRIVER_DEFAULT));
        return d;
    }
    // Stores d as the user's DEVMODE of the printer and a whole device block.
    void Store(const DriverDMode& d) {
        // PRINTER_INFO_9W wants a pointer to a writable DEVMODE while d is const. Level 9 is the
        // per-user default, which is separate from the device block saved below.
        DriverDMode copy = d;
        PRINTER_INFO_9W i9{&copy.dm};
        ASSERT_TRUE(SetPrinterW(admin_, 9, reinterpret_cast<LPBYTE>(&i9), 0)) << GetLastError();
        auto st = std::make_unique<DModeState>();
        ASSERT_TRUE(_UdcResetSelfDMode(st.get(), admin_, kPrinter));
        ASSERT_TRUE(SaveDevDModeToPrinter(st.get(), admin_, kPrinter));
        // Cleared last, after both writes, so that a state cached earlier cannot stand in for what
        // was just stored.
        ClearUserDModeCache();
    }
};

TEST_F(CoreDMode, ConvertRequestsAndTheirErrors) {
    auto out = NewDMode();
    auto in = Default();
    LPWSTR name = const_cast<LPWSTR>(kPrinter);
    // The two requests treat a short count differently: the default replaces 100 with the needed
    // 19904, while the conversion leaves 19903 as it was. On success the count becomes the real
    // size, so 30000 and 20000 both come back as 19904.
    const struct {
        const char* what;
        LPWSTR printer;
        bool in, out, count;
        LONG cb;
        DWORD mode;
        BOOL ok;
        DWORD error;
        LONG cbAfter;
    } cases[] = {
        {"default without an output", name, false, false, true, 19904, CDM_DRIVER_DEFAULT, FALSE, ERROR_INSUFFICIENT_BUFFER, 19904},
        {"default with a short count", name, false, true, true, 100, CDM_DRIVER_DEFAULT, FALSE, ERROR_INSUFFICIENT_BUFFER, 19904},
        {"default without a count", name, false, true, false, 0, CDM_DRIVER_DEFAULT, FALSE, ERROR_INVALID_PARAMETER, 0},
        {"default of an unknown printer", const_cast<LPWSTR>(u"Nobody"), false, true, true, 19904, CDM_DRIVER_DEFAULT, FALSE, ERROR_INVALID_PARAMETER, 19904},
        {"default", name, false, true, true, 30000, CDM_DRIVER_DEFAULT, TRUE, 0, 19904},
        {"convert with a short count", name, true, true, true, 19903, CDM_CONVERT, FALSE, ERROR_INSUFFICIENT_BUFFER, 19903},
        {"convert without an input", name, false, true, true, 19904, CDM_CONVERT, FALSE, ERROR_INVALID_PARAMETER, 19904},
        {"convert", name, true, true, true, 20000, CDM_CONVERT, TRUE, 0, 19904},
        {"the old conversion", name, true, true, true, 19904, CDM_CONVERT351, FALSE, ERROR_INVALID_PARAMETER, 19904},
        {"an unknown mode", name, true, true, true, 19904, 9, FALSE, ERROR_INVALID_PARAMETER, 19904},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LONG cb = c.cb;
        // Cleared for each row so that an error left by the row before cannot satisfy this one.
        // The code is compared only on failure, since a successful call need not reset it.
        SetLastError(0);
        const BOOL ok = DrvConvertDevMode(c.printer, c.in ? &in->dm : nullptr, c.out ? &out->dm : nullptr,
                                          c.count ? &cb : nullptr, c.mode);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) { EXPECT_EQ(GetLastError(), c.error); }
        if (c.count) { EXPECT_EQ(cb, c.cbAfter); }
        if (c.ok) { EXPECT_TRUE(IsValidDriverDMode(&out->dm)); }
    }
}

TEST_F(CoreDMode, DefaultCarriesTheHeaderAndTheCallersName) {
    auto d = Default();
    EXPECT_EQ(d->dm.dmSpecVersion, 0x401);
    EXPECT_EQ(d->dm.dmSize, 220);
    // The private part is what remains of the whole after the public header: 19904 - 220 = 19684.
    // A change to the private layout moves this number and the 19904 used as a count elsewhere in
    // these tests.
    EXPECT_EQ(d->dm.dmDriverExtra, 19684);
    EXPECT_EQ(d->dm.dmDriverVersion, DRIVER_DMODE_VERSION);
    EXPECT_EQ(d->dwTrailer, DRIVER_DMODE_TRAILER);
    EXPECT_EQ(std::string(d->oem.szModel), "XR7700_7");
    EXPECT_EQ(d->oem.dwCheckSum, ComputeOEMDevChecksum(&d->oem));
    EXPECT_EQ(ComputeOEMDevChecksum(nullptr), 0u);
    WCHAR app[16];
    GetCallerAppName(app);
    EXPECT_NE(app[0], 0);
    // All 16 characters are compared, including those after the terminator, so the name must be
    // stored with the same padding that GetCallerAppName gives.
    EXPECT_EQ(std::memcmp(d->oem.szAppName, app, sizeof app), 0);
    EXPECT_EQ(d->oem.dwAppVersion, 0u) << "a program without a version block";
}

// What an application's DEVMODE contributes: its private block only when it passes the validity rule, and
// its public fields in every case.
TEST_F(CoreDMode, ForeignAndDamagedDEVMODEsGiveOnlyTheirPublicFields) {
    auto base = Default();
    // With one copy stored on the printer, the 3 expected below can come only from the
    // application's DEVMODE. The private block is resealed because the edit changes it.
    base->oem.nCopies = 1;
    base->oem.dwCheckSum = ComputeOEMDevChecksum(&base->oem);
    Store(*base);
    const struct {
        const char* what;
        void (*make)(DriverDMode&);
        bool privateTaken;
    } cases[] = {
        {"our own", [](DriverDMode&) {}, true},
        {"checksum off by one", [](DriverDMode& d) { d.oem.dwCheckSum += 1; }, false},
        {"another driver's model tag", [](DriverDMode& d) { std::strcpy(d.oem.szModel, "OTHER"); d.oem.dwCheckSum = ComputeOEMDevChecksum(&d.oem); }, false},
        {"another driver version", [](DriverDMode& d) { d.dm.dmDriverVersion += 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto in = Default();
        in->oem.byEasySetState = 0x5A;   // a private field no public field maps to
        in->oem.dwCheckSum = ComputeOEMDevChecksum(&in->oem);
        // Assigned rather than added, so that copies is the only public field the input claims.
        // The other public fields then have no say in the result.
        in->dm.dmFields = DM_COPIES;
        in->dm.dmCopies = 3;
        // Runs after the sealing above, so each row breaks one condition. The model tag row seals
        // again itself; otherwise its checksum would be wrong too and the tag would not be what is
        // tested.
        c.make(*in);
        auto out = NewDMode();
        LONG cb = sizeof *out;
        ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), &in->dm, &out->dm, &cb, CDM_CONVERT));
        EXPECT_TRUE(IsValidDriverDMode(&out->dm));
        // Comparing two truth values checks both directions: the mark must arrive from a valid
        // block and must be absent after a rejected one.
        EXPECT_EQ(out->oem.byEasySetState == 0x5A, c.privateTaken);
        EXPECT_EQ(+out->oem.nCopies, 3) << "the public copies are merged";
        EXPECT_EQ(out->dm.dmCopies, 3);
    }
}

// A foreign DEVMODE that declares no private bytes, into an output that declares none either: the output keeps
// its own private bytes. With DrvConvertDevMode's count they are resealed; without a count (document properties
// without a sheet) nothing past the output's declared size is written.
TEST_F(CoreDMode, AnOutputWithItsOwnPrivateBytesKeepsThem) {
    DEVMODEW in{};
    in.dmSpecVersion = 0x401;
    in.dmSize = sizeof in;
    in.dmFields = DM_COPIES;
    in.dmCopies = 2;
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "with a count" : "without a count");
        auto out = NewDMode();
        // Only the public size is declared. dmDriverExtra is still zero from NewDMode, so the
        // output claims 220 bytes although the buffer behind it is larger.
        out->dm.dmSize = sizeof(DEVMODEW);
        std::memset(&out->oem, 0xEE, sizeof out->oem);
        // Taken after the 0xEE fill, so that any private byte written later differs from a known
        // pattern.
        const DriverDMode before = *out;
        if (counted) {
            LONG cb = sizeof *out;
            ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), &in, &out->dm, &cb, CDM_CONVERT));
            EXPECT_EQ(out->oem.dwCheckSum, ComputeOEMDevChecksum(&out->oem));
            // The comparison stops at szAppName because the driver records the calling program
            // there, so the bytes from that field on may change.
            EXPECT_EQ(std::memcmp(&out->oem, &before.oem, offsetof(OEMDEV, szAppName)), 0);
        } else {
            DOCUMENTPROPERTYHEADER h{};
            h.cbSize = sizeof h;
            h.hPrinter = admin_;
            h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
            h.pdmIn = &in;
            h.pdmOut = &out->dm;
            // The offered buffer is the full size on purpose: what limits the write is the size
            // the output DEVMODE declares, not the room it has.
            h.cbOut = 19904;
            h.fMode = DM_COPY;
            EXPECT_EQ(ApplyDocPropsNoUI(&h), 1);
            EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(out.get()) + sizeof(DEVMODEW),
                                  reinterpret_cast<const BYTE*>(&before) + sizeof(DEVMODEW), sizeof before - sizeof(DEVMODEW)), 0)
                << "not a byte past the declared 220";
        }
        EXPECT_EQ(out->dm.dmCopies, 2);
    }
    // With no mode bits, printer or DEVMODE pointers the answer is a size in bytes, where the copy
    // above answered 1.
    DOCUMENTPROPERTYHEADER size{};
    size.cbOut = 19904;
    EXPECT_EQ(ApplyDocPropsNoUI(&size), 19904);
}

// The two fields that once held passwords in the clear never leave VARNEL_C filled, whether they came in with
// the application's DEVMODE or with the one the printer keeps, and what leaves still passes the validity rule.
TEST_F(CoreDMode, PlainTextKeysNeverComeOut) {
    auto filled = Default();
    std::strcpy(filled->oem.szQXUserKey, "plainpw");
    std::strcpy(filled->oem.szQXSectionKey, "plainpw");
    filled->oem.dwCheckSum = ComputeOEMDevChecksum(&filled->oem);
    // Guards the test itself: if the filled block were invalid, it would be dropped whole and the
    // keys would vanish for the wrong reason.
    ASSERT_TRUE(IsValidDriverDMode(&filled->dm));
    const auto clean = [](const DriverDMode& d) {
        const auto* b = reinterpret_cast<const char*>(&d);
        return std::search(b, b + sizeof d, "plainpw", &"plainpw"[7]) == b + sizeof d;
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "the printer's DEVMODE" : "the application's DEVMODE");
        // The application's round runs first, while the printer does not yet hold the filled
        // DEVMODE. The second round passes no input, so the keys could come only from the printer.
        if (stored) Store(*filled);
        auto out = NewDMode();
        LONG cb = sizeof *out;
        if (stored)
            ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), nullptr, &out->dm, &cb, CDM_DRIVER_DEFAULT));
        else
            ASSERT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), &filled->dm, &out->dm, &cb, CDM_CONVERT));
        EXPECT_TRUE(clean(*out));
        EXPECT_TRUE(IsValidDriverDMode(&out->dm));
        EXPECT_EQ(out->oem.dwCheckSum, ComputeOEMDevChecksum(&out->oem));
    }
}

TEST_F(CoreDMode, StoredStateIsTakenOnlyWhole) {
    auto stored = Default();
    stored->oem.byEasySetState = 0x33;
    stored->oem.dwCheckSum = ComputeOEMDevChecksum(&stored->oem);
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "16 chunks" : "15 of 16 chunks");
        Store(*stored);
        // Removes one chunk of the device block and leaves the user's DEVMODE from Store intact.
        // Store runs again in each round, so a round does not depend on what the one before
        // deleted.
        if (!whole) { ASSERT_EQ(DeletePrinterDataW(admin_, u"Private DevMode16"), DWORD(ERROR_SUCCESS)); }
        ClearUserDModeCache();
        auto st = std::make_unique<DModeState>();
        // The load answers 1 for a torn block as well, so its result does not tell a caller that
        // the stored settings were replaced. Only the 0x33 mark shows it.
        EXPECT_EQ(LoadPrinterDModeState(st.get(), admin_, kPrinter), 1);
        EXPECT_TRUE(IsValidDriverDMode(&st->dm.dm));
        EXPECT_EQ(st->dm.oem.byEasySetState == 0x33, whole) << "a missing chunk resets the DEVMODE too";
    }
}

TEST_F(CoreDMode, FirstUseBlockIsConsumedOnlyByAnAdministrator) {
    std::vector<BYTE> first(OEMDEV_SIZE, 0);
    // Returns the stored value's size, not its content. A consumed block is recognised by having
    // shrunk to a single byte, while an untouched one still has OEMDEV_SIZE.
    auto readSize = [&] {
        DWORD type = 0, needed = 0;
        std::vector<BYTE> buf(OEMDEV_SIZE);
        GetPrinterDataW(admin_, u"EasySetFirstOEMDev", &type, buf.data(), DWORD(buf.size()), &needed);
        return needed;
    };
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator ? "administrator" : "ordinary user");
        ASSERT_EQ(SetPrinterDataW(admin_, u"EasySetFirstOEMDev", REG_BINARY, first.data(), OEMDEV_SIZE), DWORD(ERROR_SUCCESS));
        HANDLE token = administrator ? nullptr : PlatCreateUserToken(u"visitor");
        if (token) { ASSERT_TRUE(ImpersonatePrinterClient(token)); }
        auto out = NewDMode();
        LONG cb = sizeof *out;
        // EXPECT and not ASSERT, so that a failure still reaches the revert below and the thread
        // does not go on as the visitor.
        EXPECT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), nullptr, &out->dm, &cb, CDM_DRIVER_DEFAULT));
        if (token) RevertToPrinterSelf();
        EXPECT_EQ(readSize(), administrator ? 1u : OEMDEV_SIZE);
    }
}

TEST_F(CoreDMode, CapabilitiesAnswerThroughTheMergedState) {
    auto d = Default();
    EXPECT_EQ(DrvDeviceCapabilities(admin_, const_cast<LPWSTR>(kPrinter), kDcDriver, nullptr, &d->dm), DWORD(0x0100));
    const DWORD papers = DrvDeviceCapabilities(admin_, const_cast<LPWSTR>(kPrinter), kDcPapers, nullptr, nullptr);
    // A failure is -1, which as a DWORD would be a huge positive count; the signed cast makes it
    // fail here, before it sizes the vector.
    EXPECT_GT(LONG(papers), 0);
    std::vector<WORD> ids(papers);
    EXPECT_EQ(DrvDeviceCapabilities(admin_, const_cast<LPWSTR>(kPrinter), kDcPapers, ids.data(), &d->dm), papers);
    // Applications reach the same answers through the spooler.
    EXPECT_EQ(DeviceCapabilitiesW(kPrinter, nullptr, kDcPapers, nullptr, nullptr), LONG(papers));
    EXPECT_EQ(DeviceCapabilitiesW(kPrinter, nullptr, kDcDriver, nullptr, &d->dm), 0x0100);
    EXPECT_EQ(DeviceCapabilitiesW(u"Nobody", nullptr, kDcDriver, nullptr, nullptr), -1);
}

TEST_F(CoreDMode, TheSpoolersDefaultIsSetOnlyWhenMissing) {
    auto marked = Default();
    marked->oem.byEasySetState = 0x44;
    marked->oem.dwCheckSum = ComputeOEMDevChecksum(&marked->oem);
    // Reads the mark from the printer's global default, level 8, asking for the size first. The
    // mark is one byte widened to int, so -1 for no DEVMODE cannot be confused with a real value.
    auto globalDefault = [](HANDLE h) {
        DWORD needed = 0;
        GetPrinterW(h, 8, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        const DEVMODEW* dm = nullptr;
        if (needed && GetPrinterW(h, 8, buf.data(), needed, &needed)) dm = reinterpret_cast<const PRINTER_INFO_8W*>(buf.data())->pDevMode;
        return dm ? int(reinterpret_cast<const DriverDMode*>(dm)->oem.byEasySetState) : -1;
    };
    // A queue of this driver always has one: the spooler answers the driver's default.
    EXPECT_EQ(SetPrinterDefaultDModeIfNone(admin_, marked.get()), 1);
    EXPECT_NE(globalDefault(admin_), 0x44);
    // A queue whose driver gives none gets the given DEVMODE, and keeps it afterwards.
    ASSERT_TRUE(testsupport::InstallVarnelQueue(u"Plain", u"No configuration", u"/nonexistent", u"file:/dev/null"));
    HANDLE plain = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Plain"), &plain, &all));
    EXPECT_EQ(globalDefault(plain), -1);
    EXPECT_EQ(SetPrinterDefaultDModeIfNone(plain, marked.get()), 1);
    EXPECT_EQ(globalDefault(plain), 0x44);
    // This DEVMODE lacks the 0x44 mark, so finding the mark afterwards shows that the second call
    // did not overwrite the first.
    auto other = Default();
    EXPECT_EQ(SetPrinterDefaultDModeIfNone(plain, other.get()), 1);
    EXPECT_EQ(globalDefault(plain), 0x44);
    ClosePrinter(plain);
}

}  // namespace

namespace {

// In a process whose executable is EXCEL.EXE: 1 when the driver default has DM_DUPLEX, 0 when not, else an
// error code above 1 (14: the DEVMODE does not name the program and its version).
int ExcelDefaultChild(int, char**) {
    const std::string dir = VARNEL_DRIVER_DIR;
    const std::u16string wdir(dir.begin(), dir.end());
    const HMODULE core = LoadLibraryW((wdir + u"/VARNEL_C.DLL").c_str());
    if (!core) return 10;
    SetCoreModule(core);
    if (LoadCoreDeviceModelFromPath((wdir + u"/VARNEL_D.WRX").c_str()) != 1) return 11;
    if (!IsSpreadsheetCaller()) return 12;
    auto d = std::make_unique<DriverDMode>();
    LONG cb = sizeof *d;
    if (!DrvConvertDevMode(const_cast<LPWSTR>(u"Core"), nullptr, &d->dm, &cb, CDM_DRIVER_DEFAULT)) return 13;
    // The version is the high word of the 0x00070000 that the parent appends to the executable.
    // The queue name is spelled out because the child runs outside the fixture and relies on the
    // queue its parent installed.
    if (d->oem.dwAppVersion != 7 || std::u16string(d->oem.szAppName) != u"EXCEL.EXE") return 14;
    return (d->dm.dmFields & DM_DUPLEX) ? 1 : 0;
}
// Constructed during static initialisation, so the name is registered before main runs. It must
// match the one given after --child below.
const testsupport::ChildRegistrar kExcelChild("excel-default", ExcelDefaultChild);

TEST_F(CoreDMode, TheSpreadsheetLosesDuplexOnlyWhenItsUserSaysSo) {
    EXPECT_FALSE(IsSpreadsheetCaller());
    // This program again, under the spreadsheet's executable name.
    char self[4096];
    // readlink does not terminate the text, so one byte is held back for the zero written at
    // self[n].
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string excel = state_.dir() + "/EXCEL.EXE";
    // A real copy is needed: through a symbolic link /proc/self/exe would give the original name,
    // and the version block appended next would land in the running test program.
    ASSERT_EQ(testsupport::run_command("cp '" + std::string(self) + "' '" + excel + "'"), 0);
    // Its version block says product version 7, which every DEVMODE it gets records.
    std::ofstream(excel, std::ios::binary | std::ios::app) << testsupport::VersionResourceStream(0x00070000);
    // Order matters, because a value once set stays with the printer: the row with -1 writes
    // nothing and must come before the two that do.
    const struct { const char* what; int value; int duplex; } cases[] = {
        {"no value: the model's default 0", -1, 1},
        {"the user's switch off", 0, 1},
        {"the user's switch on", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.value >= 0) { ASSERT_TRUE(SetExcelJobCtrl(admin_, DWORD(c.value))); }
        // The child's exit status is compared directly, so a setup failure, 10 to 14, cannot pass
        // for either duplex answer.
        EXPECT_EQ(testsupport::run_command("'" + excel + "' --child excel-default"), c.duplex);
    }
    // The switch is still on from the last row, so duplex surviving here shows that the rule
    // depends on the calling program and not on the switch alone.
    auto d = Default();
    EXPECT_TRUE(d->dm.dmFields & DM_DUPLEX) << "any other program keeps it";
}

}  // namespace
