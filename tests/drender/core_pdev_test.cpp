// The renderer's PDEV: what GDIINFO and DEVINFO report for the sample printer, the refusal of records
// that are no PDEV, and the device-model references that enabling and disabling take and give back.
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "core_fixture.h"
#include "drender/core/job_dmode.h"
#include "drender/core/user_values.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/font_ddi.h"

namespace {

using core_test::QueueTest;

// A full driver DEVMODE of the sample model on A4 at 600 dpi, sealed as the interface library seals it.
DriverDMode SealedDevmode(BYTE orientation, SHORT bitsPixel, BYTE watermark) {
    // Members not set below stay zero, so options such as copy protection or per-page settings
    // start out off. A test that needs one sets it on the returned copy.
    DriverDMode d{};
    d.dm.dmSpecVersion = 0x401;
    d.dm.dmSize = sizeof(DEVMODEW);
    d.dm.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    d.oem.dwSize = d.oem.dwSize2 = OEMDEV_SIZE;
    std::memcpy(d.oem.szModel, kOemModelTag, sizeof kOemModelTag);
    std::memcpy(d.oem.szPDL, kOemPdlTag, sizeof kOemPdlTag);
    d.oem.nOrientation = orientation;
    d.oem.nPaperSize = 9;
    // Lengths are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm, and the margin of 42
    // on all four sides is 4.2 mm.
    d.oem.sizPaper.cx = 2100, d.oem.sizPaper.cy = 2970;
    d.oem.rcMargin.left = d.oem.rcMargin.top = d.oem.rcMargin.right = d.oem.rcMargin.bottom = 42;
    d.oem.nResoH = d.oem.nResoV = 600, d.oem.nResoHV = 600;
    d.oem.nBitsPixel = bitsPixel;
    d.oem.nCopies = 1;
    d.oem.bWmk = watermark;
    d.dwTrailer = DRIVER_DMODE_TRAILER;
    // The checksum covers the driver block, so it is computed after the last write to it. Whoever
    // changes a member of oem afterwards has to compute it again before handing the record over.
    d.oem.dwCheckSum = DModeChecksum(&d.oem);
    return d;
}

// Builds a DEVMODE with the public part alone: dmDriverExtra stays zero, so no driver block
// follows it. dmFields names only orientation and paper size, which leaves resolution, bit depth
// and the rest to the renderer's defaults.
DEVMODEW PublicA4(SHORT orientation) {
    DEVMODEW d{};
    d.dmSpecVersion = 0x401;
    d.dmSize = sizeof d;
    d.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    d.dmOrientation = orientation;
    d.dmPaperSize = 9;
    return d;
}

// The structure size has to be filled in before GetVersionExW, which refuses a record without it.
// A failed query counts as an older system.
bool SystemIsVistaOrLater() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExW(&v) && v.dwMajorVersion >= 6;
}

// The cases describe the sample printer under the renderer's own defaults: the device block that the queue's
// set-up stored at installation is taken away, so the renderer resets the settings itself.
class PdevTest : public QueueTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the printer "Core" has to exist before its stored
        // data can be removed.
        QueueTest::SetUp();
        HANDLE admin = nullptr;
        // Deleting printer data needs administrative access, which opening with null defaults
        // would not ask for.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
        DeletePrinterDataW(admin, u"Private DevMode01");
        ClosePrinter(admin);
    }
};

}  // namespace

// A4 with 4.2 mm margins at 600 dpi: margins (42000 + 127) / 254 * 600 / 1000 = 99 pixels, paper
// 600 * 2100 / 254 = 4960 by 600 * 2970 / 254 = 7015 pixels.
TEST_F(PdevTest, GdiInfoOfTheSamplePrinter) {
    // size is in millimetres, res and phys in pixels. The printable area is the paper less both
    // margins: 4960 - 2 * 99 = 4762 and 7015 - 2 * 99 = 6817. In millimetres, cut down to whole
    // ones, 4762 * 25.4 / 600 = 201.6 gives 201 and 6817 * 25.4 / 600 = 288.6 gives 288. Landscape
    // swaps each pair.
    struct Case { const char* what; SHORT orientation; ULONG size[2]; ULONG res[2]; LONG phys[2]; };
    const Case kCases[] = {
        {"portrait", DMORIENT_PORTRAIT, {201, 288}, {4762, 6817}, {4960, 7015}},
        {"landscape", DMORIENT_LANDSCAPE, {288, 201}, {6817, 4762}, {7015, 4960}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DEVMODEW dm = PublicA4(c.orientation);
        XlPDEV* pdev = Enable(&dm);
        ASSERT_NE(pdev, nullptr) << GetLastError();
        EXPECT_EQ(gdi_.ulVersion, 0x400u);
        EXPECT_EQ(gdi_.ulTechnology, ULONG(DT_RASPRINTER));
        EXPECT_EQ(gdi_.ulHorzSize, c.size[0]);
        EXPECT_EQ(gdi_.ulVertSize, c.size[1]);
        EXPECT_EQ(gdi_.ulHorzRes, c.res[0]);
        EXPECT_EQ(gdi_.ulVertRes, c.res[1]);
        EXPECT_EQ(gdi_.szlPhysSize.cx, c.phys[0]);
        EXPECT_EQ(gdi_.szlPhysSize.cy, c.phys[1]);
        // The offset is the same in both orientations because the four margins are equal; unequal
        // margins would need their own columns in the table.
        EXPECT_EQ(gdi_.ptlPhysOffset.x, 99);
        EXPECT_EQ(gdi_.ptlPhysOffset.y, 99);
        EXPECT_EQ(gdi_.cBitsPixel, 24u);
        EXPECT_EQ(gdi_.ulNumColors, 0xFFFFFFu);
        EXPECT_EQ(gdi_.ulHTOutputFormat, ULONG(HT_FORMAT_24BPP));
        EXPECT_EQ(gdi_.cPlanes, 1u);
        EXPECT_EQ(gdi_.ulLogPixelsX, 600u);
        EXPECT_EQ(gdi_.ulLogPixelsY, 600u);
        EXPECT_EQ(gdi_.ulAspectX, 600u);
        // The diagonal is expected to equal the plain resolution, not 600 times the square root of
        // 2, which would be about 849.
        EXPECT_EQ(gdi_.ulAspectXY, 600u);
        EXPECT_EQ(gdi_.flTextCaps, 0x419u);
        EXPECT_EQ(gdi_.xStyleStep, 1);
        EXPECT_EQ(gdi_.denStyleStep, 12);
        EXPECT_EQ(gdi_.ciDevice.Red.x, 6810);
        EXPECT_EQ(gdi_.ciDevice.AlignmentWhite.Y, 10000);
        EXPECT_EQ(gdi_.ciDevice.MagentaInYellowDye, 248);
        EXPECT_EQ(gdi_.ulDevicePelsDPI, 0u);
        EXPECT_EQ(gdi_.ulHTPatternSize, 7u);
        EXPECT_EQ(gdi_.flHTFlags, ULONG(HT_FLAG_HAS_BLACK_DYE));
        EXPECT_EQ(gdi_.flRaster, 0u);
        EXPECT_EQ(gdi_.ulNumPalReg, 0u);
        EXPECT_EQ(pdev->cxPagePixels, LONG(c.res[0]));
        EXPECT_EQ(pdev->nCellScale[0], 1000000);   // pages start unscaled
        EXPECT_EQ(pdev->nImageCompress, 0);
        // Disabling in every pass gives back the device-model reference. One left behind would
        // break the tests that expect the count to start at zero.
        XlDrvDisablePDEV(core_test::Dh(pdev));
    }
}

// A per-page list whose row carries a tab text is drawn by the driver, as a watermark is: the journal
// goes where the system allows it.
TEST_F(PdevTest, APerPageListWithATabTextCountsAsDrawnByTheDriver) {
    // The vendor word is read between attach and detach, while a model reference is held. The key
    // is a string of its own, so it stays usable after the detach.
    ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
    const std::u16string key = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\Varnel PCL XL\\Core\\InterSheetList3";
    devmodel::DetachDeviceModel();
    const bool vista = SystemIsVistaOrLater();
    struct Case { const char* what; BYTE usePerPage; bool text; bool journal; };
    // Only the first row meets both conditions, a text in the row and the per-page switch on, so
    // only there does the answer depend on the system version. Each of the other rows drops one
    // condition and must keep GCAPS_DONTJOURNAL.
    const Case kCases[] = {
        {"a row with a tab and its text", 1, true, !vista},
        {"a row with a tab but no text", 1, false, true},
        {"per-page settings off", 0, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        HKEY k = nullptr;
        // From the second pass on the key already exists and is merely opened; the two values
        // written below replace those of the pass before.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
        const DWORD one = 1;
        ASSERT_EQ(RegSetValueExW(k, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
        // Zeroing the row leaves its text empty, which is what the case without a text relies on.
        ISPageListData row{};
        row.fgUseTabPaper = 1;
        // sizeof counts the terminator too: four characters of two bytes, 8 bytes in all.
        if (c.text) std::memcpy(row.TabText_szText, u"Tab", sizeof u"Tab");
        ASSERT_EQ(RegSetValueExW(k, u"ISPageListData1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&row), sizeof row), 0);
        RegCloseKey(k);
        DriverDMode dm = SealedDevmode(1, 24, 0);
        dm.oem.CoverMFP.bUsePerPageSet = c.usePerPage;
        // The number picks the list and has to agree with the digit that ends the key name,
        // InterSheetList3.
        dm.oem.CoverMFP.nPerPageList = 3;
        // The two writes above changed the block after SealedDevmode had sealed it, so it is
        // sealed again.
        dm.oem.dwCheckSum = DModeChecksum(&dm.oem);
        XlPDEV* pdev = Enable(&dm.dm);
        ASSERT_NE(pdev, nullptr);
        EXPECT_EQ((devinfo_.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0, c.journal);
        XlDrvDisablePDEV(core_test::Dh(pdev));
    }
}

// Before NT 6.0 only a remote printer keeps the journal for what the driver draws itself; the sample queue
// is one of this machine.
TEST_F(PdevTest, ALocalPrinterOfAnOlderSystemDropsTheJournalForAWatermark) {
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    DriverDMode dm = SealedDevmode(1, 24, 1);
    XlPDEV* pdev = Enable(&dm.dm);
    // The version goes back before the first check, because a failing ASSERT leaves the test at
    // once and would let later tests run on a system that claims to be 5.1. The capability flags
    // were already written during Enable, so the check below still speaks of the older version.
    PlatSetSystemFact(PLATFACT_VERSION, nullptr);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(devinfo_.flGraphicsCaps & GCAPS_DONTJOURNAL, 0u);
    XlDrvDisablePDEV(core_test::Dh(pdev));
}

TEST_F(PdevTest, DevInfoOfTheSamplePrinter) {
    DEVMODEW dm = PublicA4(DMORIENT_PORTRAIT);
    XlPDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr);
    // No device option asks for spooled metafiles, and nothing the driver draws itself is on.
    EXPECT_EQ(devinfo_.flGraphicsCaps, 0x11Du | GCAPS_DONTJOURNAL);
    EXPECT_EQ(devinfo_.flGraphicsCaps2, 0u);
    EXPECT_EQ(devinfo_.cFonts, 0u);
    EXPECT_EQ(devinfo_.iDitherFormat, ULONG(BMF_24BPP));
    EXPECT_EQ(devinfo_.cxDither, 0);
    EXPECT_NE(devinfo_.hpalDefault, nullptr);
    // The record carries the very handle that the PDEV keeps, not a second palette, so the two are
    // compared while the PDEV is still enabled.
    EXPECT_EQ(devinfo_.hpalDefault, pdev->hPalette);
    // 12 points at 600 dpi, rounded up.
    EXPECT_EQ(devinfo_.lfDefaultFont.lfHeight, -100);
    EXPECT_EQ(devinfo_.lfDefaultFont.lfCharSet, 128);
    EXPECT_EQ(devinfo_.lfDefaultFont.lfPitchAndFamily, 0x11);
    EXPECT_EQ(std::u16string(devinfo_.lfAnsiVarFont.lfFaceName), u"Helvetica");
    EXPECT_EQ(devinfo_.lfAnsiVarFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(std::u16string(devinfo_.lfAnsiFixFont.lfFaceName), u"Courier");
    EXPECT_EQ(devinfo_.lfAnsiFixFont.lfWeight, 400);
    EXPECT_EQ(devinfo_.lfAnsiFixFont.lfOutPrecision, 2);
    EXPECT_EQ(devinfo_.lfAnsiFixFont.lfClipPrecision, 1);
    XlDrvDisablePDEV(core_test::Dh(pdev));
}

TEST_F(PdevTest, ADriverDevmodeGivesItsBitDepthAndWatermarkToTheCapabilities) {
    // bits and wmk go into the driver block; the other columns are what must come out. The colour
    // count does not simply follow the depth: one bit per pixel still reports 256 colours, while
    // 24 bits report 0xFFFFFF.
    struct Case { const char* what; SHORT bits; BYTE wmk; ULONG cBits; ULONG colors; ULONG format; bool journal; };
    const bool vista = SystemIsVistaOrLater();
    const Case kCases[] = {
        {"black only", 1, 0, 1, 256, HT_FORMAT_1BPP, true},
        {"colour with a watermark", 24, 1, 24, 0xFFFFFF, HT_FORMAT_24BPP, !vista},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DriverDMode dm = SealedDevmode(1, c.bits, c.wmk);
        XlPDEV* pdev = Enable(&dm.dm);
        ASSERT_NE(pdev, nullptr);
        EXPECT_EQ(gdi_.cBitsPixel, c.cBits);
        EXPECT_EQ(gdi_.ulNumColors, c.colors);
        EXPECT_EQ(gdi_.ulHTOutputFormat, c.format);
        EXPECT_EQ((devinfo_.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0, c.journal);
        // Shows that the job took over the caller's block. Had the settings been reset to the
        // defaults, which give 24 bits, the black-only case would read 24 here.
        EXPECT_EQ(JobOem(pdev).nBitsPixel, c.bits);
        XlDrvDisablePDEV(core_test::Dh(pdev));
    }
}

TEST_F(PdevTest, CapabilityRecordsAreWrittenWithinTheCallersSize) {
    BYTE gdi[400], dev[400];
    struct Case { ULONG cbGdi, cbDev; };
    // The first case offers less room than either record needs, the second more. With 100 and 50,
    // the bytes from there on must keep the 0xAB fill; with 400, nothing lies beyond the size, but
    // the stretch between the end of each record and byte 400 must be zeroed.
    for (const Case& c : {Case{100, 50}, Case{400, 400}}) {
        SCOPED_TRACE(c.cbGdi);
        std::memset(gdi, 0xAB, sizeof gdi);
        std::memset(dev, 0xAB, sizeof dev);
        DEVMODEW dm = PublicA4(DMORIENT_PORTRAIT);
        // The entry is called directly, not through Enable, so that the test can pass its own
        // buffers and sizes.
        auto* pdev = reinterpret_cast<XlPDEV*>(XlDrvEnablePDEV(&dm, nullptr, 0, nullptr, c.cbGdi,
                                                                reinterpret_cast<ULONG*>(gdi), c.cbDev,
                                                                reinterpret_cast<DEVINFO*>(dev), nullptr, nullptr,
                                                                printer_));
        ASSERT_NE(pdev, nullptr);
        for (ULONG i = c.cbGdi; i < sizeof gdi; ++i) ASSERT_EQ(gdi[i], 0xAB) << "GDIINFO byte " << i;
        for (ULONG i = c.cbDev; i < sizeof dev; ++i) ASSERT_EQ(dev[i], 0xAB) << "DEVINFO byte " << i;
        for (ULONG i = sizeof(GDIINFO); i < c.cbGdi; ++i) ASSERT_EQ(gdi[i], 0) << "GDIINFO byte " << i;
        for (ULONG i = sizeof(DEVINFO); i < c.cbDev; ++i) ASSERT_EQ(dev[i], 0) << "DEVINFO byte " << i;
        ULONG version;
        // Copied out because gdi is a plain byte array, with no promise of alignment for a ULONG.
        std::memcpy(&version, gdi, 4);
        EXPECT_EQ(version, 0x400u);
        XlDrvDisablePDEV(core_test::Dh(pdev));
    }
}

TEST_F(PdevTest, EveryEntryRefusesARecordThatIsNoPdev) {
    DEVMODEW dm = PublicA4(DMORIENT_PORTRAIT);
    XlPDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr);
    struct Damage { const char* what; size_t at; };
    // These are byte offsets into XlPDEV. A change to the record that moves its second marker has
    // to be followed here, or the flip lands in some other member and the entries no longer
    // refuse.
    const Damage kDamage[] = {{"first marker", 0}, {"size", 4}, {"second marker", 62360}};
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.what);
        BYTE* raw = reinterpret_cast<BYTE*>(pdev);
        // Flips a single bit, so the smallest damage must already be noticed. The same operation
        // at the end of the pass restores the byte.
        raw[d.at] ^= 0x01;
        DHPDEV dh = reinterpret_cast<DHPDEV>(pdev);
        SURFOBJ so{};
        // The entries that take a surface find their PDEV through this member; the rest of the
        // surface stays zero.
        so.dhpdev = dh;
        // The argument is evaluated before the body runs, so the driver call is over when
        // GetLastError is read. Each call is preceded by SetLastError(0), without which the error
        // of the entry before it could pass for its own.
        auto refused = [](bool failed) { return failed && GetLastError() == DWORD(ERROR_INVALID_PARAMETER); };
        SetLastError(0);
        XlDrvCompletePDEV(dh, reinterpret_cast<HDEV>(0x1234));
        // DrvCompletePDEV returns nothing, so the refusal is seen from the handle 0x1234 not
        // having been stored.
        EXPECT_TRUE(refused(pdev->hdev == nullptr));
        SetLastError(0);
        EXPECT_TRUE(refused(XlDrvEnableSurface(dh) == nullptr));
        SetLastError(0);
        XlDrvDisableSurface(dh);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        SetLastError(0);
        // The calls that follow still use this memory and the end of the pass repairs it, so a
        // release here would leave them a dangling pointer.
        XlDrvDisablePDEV(dh);   // must leave the record alone
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        SetLastError(0);
        EXPECT_TRUE(refused(!XlDrvStartDoc(&so, const_cast<LPWSTR>(u"x"), 1)));
        SetLastError(0);
        EXPECT_TRUE(refused(!XlDrvStartPage(&so)));
        SetLastError(0);
        EXPECT_TRUE(refused(!XlDrvSendPage(&so)));
        SetLastError(0);
        EXPECT_TRUE(refused(!XlDrvEndDoc(&so, 0)));
        SetLastError(0);
        EXPECT_TRUE(refused(!XlDrvResetPDEV(dh, dh)));
        SetLastError(0);
        EXPECT_TRUE(refused(XlDrvEscape(&so, 0x10001, 0, nullptr, 0, nullptr) == 0));
        SetLastError(0);
        EXPECT_TRUE(refused(XlDrvGetGlyphMode(dh, nullptr) == 0));
        SetLastError(0);
        EXPECT_TRUE(refused(XlDrvQueryFontData(dh, nullptr, 1, 0, nullptr, nullptr, 0) == LONG(FD_ERROR)));
        SetLastError(0);
        // Apart from the surface, the pointers are null here, so the PDEV has to be checked before
        // any of them is used.
        EXPECT_TRUE(refused(!XlDrvBitBlt(&so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, 0xCCCC)));
        // Without the repair the next case would start with two damaged spots and prove nothing
        // about its own, and the final XlDrvDisablePDEV would refuse to release the record.
        raw[d.at] ^= 0x01;
    }
    EXPECT_FALSE(IsValidPDEV(nullptr));
    EXPECT_TRUE(IsValidPDEV(pdev));
    XlDrvDisablePDEV(core_test::Dh(pdev));
}

TEST_F(PdevTest, EachPdevHoldsAModelReferenceUntilItIsDisabled) {
    // The counts below are absolute and run 1, 2, 1, 0, so the test insists on starting from zero.
    ASSERT_EQ(devmodel::DeviceModelRefCount(), 0);
    XlPDEV* a = Enable();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 1);
    XlPDEV* b = Enable();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 2);
    XlDrvDisablePDEV(core_test::Dh(a));
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 1);
    // The first PDEV is gone, but the second still holds its reference, so the model has to stay
    // loaded.
    EXPECT_NE(devmodel::DeviceModel(), nullptr);
    XlDrvDisablePDEV(core_test::Dh(b));
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 0);
    EXPECT_EQ(devmodel::DeviceModel(), nullptr);
    // The count went to zero, so the next PDEV loads the model again.
    XlPDEV* c = Enable();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(devmodel::DeviceModel(), nullptr);
    XlDrvDisablePDEV(core_test::Dh(c));
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 0);
}

TEST_F(PdevTest, AFailedEnableGivesItsModelReferenceBack) {
    ASSERT_EQ(devmodel::DeviceModelRefCount(), 0);
    // No printer behind the handle: the name cannot be read.
    HANDLE saved = printer_;
    printer_ = reinterpret_cast<HANDLE>(0xDEAD);
    EXPECT_EQ(Enable(), nullptr);
    // The real handle returns before the second half, which closes it through printer_.
    printer_ = saved;
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 0);
    EXPECT_EQ(devmodel::DeviceModel(), nullptr);

    // A driver folder without the font library: the PDEV is made and then given up.
    const std::string bare = ::testing::TempDir() + "core_bare_" + std::to_string(getpid());
    std::filesystem::create_directories(bare);
    // Only this library goes into the folder, so whatever else the renderer looks for beside it is
    // absent.
    std::filesystem::copy_file(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_G.DLL", bare + "/VARNEL_G.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    // The queue is taken down and installed again under the same name from the bare folder. Its
    // handle is closed first and cleared, so that the closed handle is not used again.
    ClosePrinter(printer_);
    printer_ = nullptr;
    ASSERT_TRUE(PlatRemovePrinter(u"Core"));
    Install(bare);
    EXPECT_EQ(Enable(), nullptr);
    // Here the failure comes later than with the bad handle, when the PDEV already exists, and the
    // reference must be given back on this path as well.
    EXPECT_EQ(devmodel::DeviceModelRefCount(), 0);
    EXPECT_EQ(devmodel::DeviceModel(), nullptr);
    std::filesystem::remove_all(bare);
}
