// Port checks and device-option acquisition against the VARNEL_D stand-in: result codes in their
// order, the working copy that keeps the caller's block intact on failure, the tray rules (source 7
// skipped, 18 records), the custom papers and the wait protocol of a sleeping printer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stubs/varnel_d/varnel_d_script.h"
#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/services/wait/wait_dialog.h"
#include "plat/win.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Each byte becomes one UTF-16 unit without decoding, so the result is right for ASCII paths; a
// byte above 0x7F would turn into a different character.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A list of 144-byte option rows, ended by an empty one.
struct Rows {
    // Three pairs give four rows. The extra row keeps the zeros that resize wrote, and that is
    // what ends the list. At most 31 characters of a key are copied over zeroed bytes, so the
    // terminator comes from the zeros and not from strncpy.
    explicit Rows(std::initializer_list<std::pair<const char*, LONG>> rows)
    {
        items.resize(rows.size() + 1);
        size_t i = 0;
        for (auto& [key, value] : rows) {
            items[i].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strncpy(items[i].head.key, key, 31);
            items[i].head.value = value;
            ++i;
        }
    }
    // The pointer goes into the vector's storage, so a later resize or assign of items leaves it
    // dangling. Take it after the rows are final, and keep the Rows object alive as long as a
    // global or a model points at it.
    OptionItem* first() { return &items[0].head; }
    std::vector<PlainOptionItem> items;
};

// strncpy fills the rest of the field with zeros, so old content goes away, but a text of N or
// more characters leaves the field without a terminator.
template <size_t N>
void set_text(char (&field)[N], const char* text) { std::strncpy(field, text, N); }

// The fixture points the process-wide model, option table and media lists at its own members and
// gives the stub the address of script_. A test edits the script, calls the acquisition and reads
// the result from dev_ and from the counters that the stub writes back into the script. Rows
// declared below supply the keys and values that answers are matched against.
class AcquireTest : public UserPrinterTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because set_attributes opens kPrinter straight after it.
        UserPrinterTest::SetUp();
        set_attributes(PRINTER_ATTRIBUTE_ENABLE_BIDI);
        stub_ = LoadLibraryW(wide(VARNEL_D_STUB_PATH).c_str());
        ASSERT_TRUE(stub_);
        auto set = reinterpret_cast<PFN_StubVarnelD_SetScript>(GetProcAddress(stub_, "StubVarnelD_SetScript"));
        ASSERT_TRUE(set);
        // The stub receives the address, not a copy, so a test can change flags and answers later
        // without calling set again. The block is zeroed before it is handed over: answer counts
        // start at 0 and each capability starts as FALSE until it is turned on below.
        script_ = std::make_unique<StubDScript>();
        std::memset(script_.get(), 0, sizeof(StubDScript));
        set(script_.get());
        set_ = set;

        // Zeroed raw bytes serve as the model, so a list that is not assigned here is null and a
        // switch is off. pUiDeviceModel points into this buffer until TearDown clears it.
        model_ = std::make_unique<BYTE[]>(sizeof(UiDeviceModel));
        std::memset(model_.get(), 0, sizeof(UiDeviceModel));
        pUiDeviceModel = reinterpret_cast<UiDeviceModel*>(model_.get());
        pUiDeviceModel->pInTray = trays_.first();
        pUiDeviceModel->pWeightUnitDoc = weightUnits_.first();
        // Two of the three entries are filled and the zeroed third one ends the table, hence the
        // two option rows that AnswersLandInTheBlock expects. The position counts: OpFinisher
        // belongs to dwDeviceOptionIndex[0] and OpHDD to dwDeviceOptionIndex[1].
        std::memset(defs_, 0, sizeof defs_);
        defs_[0].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs_[0].key, "OpFinisher");
        defs_[0].pValues = finisherValues_.first();
        defs_[1].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs_[1].key, "OpHDD");
        defs_[1].pValues = hddValues_.first();
        g_pDeviceOptionDef = defs_;
        lists_.apList[MTL_SIZE] = sizes_.first();
        lists_.apList[MTL_ORIENT] = orients_.first();
        lists_.apList[MTL_TYPE] = types_.first();
        lists_.apList[MTL_WEIGHT] = weights_.first();
        lists_.apList[MTL_COLOR] = colors_.first();
        lists_.apList[MTL_HOLE] = holes_.first();
        g_pMediaTypeLists = &lists_;

        // A printer that answers everything.
        script_->bAccessOk = script_->bBdcLib = script_->bMib2Ok = script_->bMib2Done = TRUE;
        script_->bUsbStatus = script_->bUsbSupported = script_->bUsbOptionsOk = script_->bUsbTraysOk = TRUE;
        // The fill makes untouched fields recognisable: a WORD nobody wrote reads 0x5A5A. The
        // option indexes are set to 0 instead, so that "NotInstalled" is the stored choice and a
        // test can tell a changed option from an unchanged one.
        std::memset(&dev_, 0x5A, sizeof dev_);
        for (DWORD i = 0; i < DEVDMODE_DEVICE_OPTIONS; ++i) dev_.dwDeviceOptionIndex[i] = 0;
    }
    void TearDown() override
    {
        // The script is detached while the library is still loaded, since set_ points into its
        // code, and before script_ is destroyed. The null checks matter because gtest runs
        // TearDown even when an ASSERT ended SetUp early.
        if (set_) set_(nullptr);
        if (stub_) FreeLibrary(stub_);
        pUiDeviceModel = nullptr;
        g_pDeviceOptionDef = nullptr;
        g_pMediaTypeLists = nullptr;
        // UsbChecksInOrder replaces the Windows version for the whole process; the replacement
        // must not reach the next test.
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        UserPrinterTest::TearDown();
    }

    // Appends at the current count, so answers pile up until the test ends or resets
    // cOptionAnswers. The caller keeps the number within the script's array. No memset is needed,
    // as set_text pads both fields with zeros.
    void answer_option(const char* option, const char* answer)
    {
        OptionAnswer& a = script_->aOptionAnswers[script_->cOptionAnswers++];
        set_text(a.szOption, option);
        set_text(a.szAnswer, answer);
    }
    // Returns the row inside the script so that the test can add only the answers it cares about;
    // the memset makes the others empty strings. The reference stays good when a test assigns a
    // saved script back, because that copies in place.
    TrayAnswer& answer_tray(const char* tray)
    {
        TrayAnswer& a = script_->aTrayAnswers[script_->cTrayAnswers++];
        std::memset(&a, 0, sizeof a);
        set_text(a.szTray, tray);
        return a;
    }
    // The values go in by member order, so a member added to AcquireRequest in the middle would
    // shift the ones after it. The leading 0x60 is the group mask that AnswersLandInTheBlock finds
    // again in dwLastGroups.
    AcquireRequest request(BOOL options = TRUE, BOOL trays = TRUE)
    {
        return AcquireRequest{0x60, TRUE, FALSE, "192.0.2.7", stub_, kPrinter, options, trays, "public", nullptr};
    }
    // Reads at tray * sizeof(TraySetting) + at from the start of the block, which holds only while
    // the TraySetting array is the first member of DevOption. T must have the width of the stored
    // field: BYTE for the punch, WORD for the size, LONG for the source. memcpy keeps the read
    // valid at an offset that is not aligned for T.
    template <typename T>
    T tray_field(const DevOption& d, DWORD tray, DWORD at)
    {
        T v;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(&d) + tray * sizeof(TraySetting) + at, sizeof v);
        return v;
    }
    // The USB printer's device as the device list shows it.
    void plug_usb_device()
    {
        HKEY h;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                  u"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\Model\\7&1\\Device Parameters", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // PortName has to equal the printer's own port for the two to be matched. The length is in
        // bytes and includes the terminator: six characters give (6 + 1) * 2 = 14.
        RegSetValueExW(h, u"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port_.c_str()),
                       DWORD((port_.size() + 1) * 2));
        RegCloseKey(h);
    }
    // Reads the whole level 2 record, changes one field and writes it back, so the port, driver
    // and other settings stay as they were.
    void set_attributes(DWORD attributes)
    {
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h;
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h, &d));
        DWORD cb = 0;
        // The first call has no buffer and fails on purpose; it only reports the size needed. The
        // strings of PRINTER_INFO_2W lie in the same buffer, so buf has to live until SetPrinterW
        // has returned.
        GetPrinterW(h, 2, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb);
        ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), cb, &cb));
        reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->Attributes = attributes;
        ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
        ClosePrinter(h);
    }

    HMODULE stub_ = nullptr;
    PFN_StubVarnelD_SetScript set_ = nullptr;
    std::unique_ptr<StubDScript> script_;
    std::unique_ptr<BYTE[]> model_;
    // The automatic tray sits in the middle on purpose: once it is skipped, Tray2 is the third row
    // of the list but the second record of the block, so a mix-up of the two numberings shows.
    Rows trays_{{"Tray1", 1}, {"Auto", 7}, {"Tray2", 2}};
    Rows weightUnits_{{"gsm", 0}, {"lb", 1}};
    Rows finisherValues_{{"NotInstalled", 0}, {"Finisher1", 1}, {"Finisher2", 2}};
    Rows hddValues_{{"NotInstalled", 0}, {"Installed", 1}};
    Rows sizes_{{"A4", 9}, {"Letter", 1}, {"Size_Unknown", 0}};
    Rows orients_{{"Portrait", 1}, {"Landscape", 2}};
    Rows types_{{"Plain", 1}, {"Thick", 5}};
    Rows weights_{{"W64", 2}, {"W90", 3}};
    Rows colors_{{"White", 0}, {"Yellow", 4}};
    Rows holes_{{"NoPunch", 0}, {"PrePunched", 1}};
    DeviceOptionDef defs_[3];
    MediaTypeLists lists_{};
    DevOption dev_;
};

TEST_F(AcquireTest, AddressCodesInOrder)
{
    char addr[DEV_ADDRESS_CB];
    // 99 is neither TRUE nor FALSE, so a write to the flag on a failing path would be seen.
    BOOL usb = 99;
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, nullptr, kPrinter, &dev_, &usb, addr), DWORD(ADDR_BAD_ARGUMENT));
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, nullptr, &dev_, &usb, addr), DWORD(ADDR_BAD_ARGUMENT));
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, kPrinter, nullptr, &usb, addr), DWORD(ADDR_BAD_ARGUMENT));
    // This library loads properly but lacks the function that is looked up, which separates
    // ADDR_NO_EXPORT from the null handle tested above.
    const HMODULE noExport = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, noExport, kPrinter, &dev_, &usb, addr), DWORD(ADDR_NO_EXPORT));
    FreeLibrary(noExport);
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, u"No Such Printer", &dev_, &usb, addr), DWORD(ADDR_NO_PRINTER));
    // With the first argument FALSE the USB port is left out, and the zeroed script holds no
    // address, so neither route gives a result.
    EXPECT_EQ(GetPrinterIPAddressDProc(FALSE, stub_, kPrinter, &dev_, &usb, addr), DWORD(ADDR_NONE));
    EXPECT_EQ(usb, 99) << "a failure leaves the out-parameters";

    // Both routes could answer now, the address from the script and the plugged device, so the
    // result shows which one is preferred. Filling addr with 'x' makes the string comparison also
    // prove that a terminator was written.
    std::strcpy(script_->szAddress, "printer.example");
    plug_usb_device();
    std::memset(addr, 'x', sizeof addr);
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, kPrinter, &dev_, &usb, addr), DWORD(ADDR_OK));
    EXPECT_EQ(usb, FALSE) << "an address wins over the USB port";
    EXPECT_STREQ(addr, "printer.example");
}

TEST_F(AcquireTest, UsbChecksInOrder)
{
    plug_usb_device();
    char addr[DEV_ADDRESS_CB];
    BOOL usb = 99;
    // The device is plugged in, yet FALSE in the first argument keeps it from being found; the
    // next call differs in that argument and succeeds with an empty address.
    EXPECT_EQ(GetPrinterIPAddressDProc(FALSE, stub_, kPrinter, &dev_, &usb, addr), DWORD(ADDR_NONE));
    std::memset(addr, 'x', sizeof addr);
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, kPrinter, &dev_, &usb, addr), DWORD(ADDR_OK));
    EXPECT_EQ(usb, TRUE);
    EXPECT_STREQ(addr, "");

    // Each row leaves the later conditions true as well, so the code proves the order of the
    // checks. The first row has bidirectional support off, a paused queue and a waiting job, and
    // still must give ADDR_USB_NO_BIDI; only the last row has the job alone.
    struct { const char* what; DWORD attributes; bool pause; bool job; DWORD code; } kCases[] = {
        {"bidirectional support off", 0, true, true, ADDR_USB_NO_BIDI},
        {"offline", PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE, true, true, ADDR_USB_OFFLINE},
        {"paused", PRINTER_ATTRIBUTE_ENABLE_BIDI, true, true, ADDR_USB_PAUSED},
        {"a job waits", PRINTER_ATTRIBUTE_ENABLE_BIDI, false, true, ADDR_USB_BUSY},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        set_attributes(c.attributes);
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h;
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h, &d));
        SetPrinterW(h, 0, nullptr, c.pause ? PRINTER_CONTROL_PAUSE : PRINTER_CONTROL_RESUME);
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
        // The document stays open during the call, so its job is in the queue when the port is
        // checked.
        const DWORD job = c.job ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
        usb = 99;
        EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, kPrinter, &dev_, &usb, addr), c.code);
        EXPECT_EQ(usb, 99);
        // The job is ended and deleted before the next case; a job left behind would count as
        // waiting there.
        if (job) {
            EndDocPrinter(h);
            SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE);
        }
        SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME);
        ClosePrinter(h);
    }
    // Before Windows Vista the USB port is not looked at.
    set_attributes(PRINTER_ATTRIBUTE_ENABLE_BIDI);
    // Bidirectional support is on, the queue runs and the device is still plugged in, the same
    // state that gave ADDR_OK at the start, so ADDR_NONE can come only from the version.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    EXPECT_EQ(GetPrinterIPAddressDProc(TRUE, stub_, kPrinter, &dev_, &usb, addr), DWORD(ADDR_NONE));
}

TEST_F(AcquireTest, FailuresLeaveTheBlockByteForByte)
{
    // The copy is compared over the full size, so even one option index or tray byte written
    // before the failure is caught.
    const DevOption before = dev_;
    BOOL oc = 7, tc = 7;
    struct { const char* what; void (*spoil)(StubDScript*); DWORD code; } kCases[] = {
        {"no SNMP answer", [](StubDScript* s) { s->bAccessOk = FALSE; }, ACQ_NO_ANSWER},
        {"bidirectional library off", [](StubDScript* s) { s->bBdcLib = FALSE; }, ACQ_NO_BIDI_LIB},
        {"query failed", [](StubDScript* s) { s->bMib2Ok = FALSE; }, ACQ_NO_ANSWER},
        {"query not completed", [](StubDScript* s) { s->bMib2Done = FALSE; }, ACQ_NOT_DONE},
    };
    // Usable answers are queued so that a call which applied them despite its failure would change
    // the block, for instance the finisher index from 0 to 2.
    answer_option("OpFinisher", "Finisher2");
    answer_tray("Tray1");
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The whole script is saved and put back, which undoes the spoiled flag and also any
        // counters the stub changed, so that each case fails for its own reason only.
        StubDScript saved = *script_;
        c.spoil(script_.get());
        EXPECT_EQ(AcquireDevOptionsDProc(request(), &dev_, &oc, &tc), c.code);
        EXPECT_EQ(std::memcmp(&before, &dev_, sizeof dev_), 0);
        EXPECT_EQ(oc, 7);
        *script_ = saved;
    }
    AcquireRequest r = request();
    r.hDDProc = nullptr;
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, &oc, &tc), DWORD(ACQ_BAD_ARGUMENT));
    // Trays are requested here, and their answers can't be turned into values without the media
    // lists, so the call is refused as a bad argument. The pointer is put back before the next
    // cases, which expect other codes.
    g_pMediaTypeLists = nullptr;
    EXPECT_EQ(AcquireDevOptionsDProc(request(TRUE, TRUE), &dev_, &oc, &tc), DWORD(ACQ_BAD_ARGUMENT));
    g_pMediaTypeLists = &lists_;
    const HMODULE noExport = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
    r = request();
    r.hDDProc = noExport;
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, &oc, &tc), DWORD(ACQ_NO_EXPORT));
    FreeLibrary(noExport);
    r = request();
    r.pszPrinter = u"No Such Printer";
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, &oc, &tc), DWORD(ACQ_NO_PRINTER));
    EXPECT_EQ(std::memcmp(&before, &dev_, sizeof dev_), 0);
}

TEST_F(AcquireTest, AnswersLandInTheBlock)
{
    // The key matches Finisher2, whose value is 2. The stored index was 0, so it changes and the
    // options flag becomes TRUE.
    answer_option("OpFinisher", "finisher2");   // case is ignored
    answer_option("OpHDD", "NotInstalled");      // the stored choice: no change
    TrayAnswer& t1 = answer_tray("Tray1");
    set_text(t1.szPaperSize, "Letter");
    set_text(t1.szOrientation, "Landscape");
    set_text(t1.szMediaType, "Thick");
    set_text(t1.szWeight, "Unheard");           // no match: the value stays
    set_text(t1.szColor, "");                   // empty colour: not known
    set_text(t1.szPunch, "PrePunched");
    TrayAnswer& t2 = answer_tray("Tray2");
    std::memset(t2.szPaperSize, 'Z', 32);       // unterminated: cut at its field, matches nothing
    set_text(t2.szColor, "Yellow");
    BOOL oc = 7, tc = 7;
    ASSERT_EQ(AcquireDevOptionsDProc(request(), &dev_, &oc, &tc), DWORD(ACQ_OK));
    EXPECT_EQ(oc, TRUE);
    EXPECT_EQ(tc, TRUE);
    EXPECT_EQ(dev_.dwDeviceOptionIndex[0], 2u);
    EXPECT_EQ(dev_.dwDeviceOptionIndex[1], 0u);
    EXPECT_EQ(script_->dwLastGroups, 0x60u);
    EXPECT_EQ(script_->nLastOptionRows, 2u);

    // The automatic tray (source 7) is neither asked nor recorded.
    ASSERT_EQ(script_->nLastTrayRows, 2u);
    EXPECT_STREQ(script_->aLastTrayRequest[0].szTray, "Tray1");
    EXPECT_STREQ(script_->aLastTrayRequest[1].szTray, "Tray2");
    EXPECT_STREQ(reinterpret_cast<const char*>(&dev_.TraySetting[0]), "Tray1");
    EXPECT_EQ(tray_field<LONG>(dev_, 0, TRAYREC_SOURCE), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&dev_.TraySetting[1]), "Tray2");
    EXPECT_EQ(tray_field<LONG>(dev_, 1, TRAYREC_SOURCE), 2);
    // The names went through the media lists: Letter gives 1, Landscape 2 and Thick 5. The unknown
    // weight keeps the 0x5A5A fill, while the empty colour is written as 0xFFFF, so "no match" and
    // "no colour" stay distinct.
    EXPECT_EQ(tray_field<WORD>(dev_, 0, TRAYREC_SIZE), 1);
    EXPECT_EQ(tray_field<WORD>(dev_, 0, TRAYREC_ORIENT), 2);
    EXPECT_EQ(tray_field<WORD>(dev_, 0, TRAYREC_TYPE), 5);
    EXPECT_EQ(tray_field<WORD>(dev_, 0, TRAYREC_WEIGHT), 0x5A5A);
    EXPECT_EQ(tray_field<WORD>(dev_, 0, TRAYREC_COLOR), 0xFFFF);
    EXPECT_EQ(tray_field<BYTE>(dev_, 0, TRAYREC_PUNCH), 1);
    EXPECT_EQ(tray_field<WORD>(dev_, 1, TRAYREC_SIZE), 0x5A5A);
    EXPECT_EQ(tray_field<WORD>(dev_, 1, TRAYREC_COLOR), 4);
    EXPECT_EQ(tray_field<BYTE>(dev_, 2, TRAYREC_KEY), 0x5A) << "records past the filled rows stay";

    // Asked again with the same answers, the options are already stored.
    oc = 7;
    // Trays are left out of this call. Finisher2 now equals the stored index 2 and OpHDD still
    // equals 0, so nothing counts as changed.
    ASSERT_EQ(AcquireDevOptionsDProc(request(TRUE, FALSE), &dev_, &oc, &tc), DWORD(ACQ_OK));
    EXPECT_EQ(oc, FALSE);
}

TEST_F(AcquireTest, NineteenTraysFillEighteenRecords)
{
    static char names[19][16];
    for (int i = 0; i < 19; ++i)
        std::snprintf(names[i], sizeof names[i], "T%d", i + 1);
    // An empty list still makes one row; assign then replaces it with 20 zeroed rows, 19 for trays
    // and the last as the end of the list.
    Rows many{};
    many.items.assign(20, PlainOptionItem{});
    for (int i = 0; i < 19; ++i) {
        many.items[i].head.cb = OPTION_ITEM_PLAIN_CB;
        std::strcpy(many.items[i].head.key, names[i]);
        // Sources run from 100 to 118. Numbering from 1 would give T7 the source 7, which is
        // skipped as the automatic tray, and only 18 trays would be asked.
        many.items[i].head.value = 100 + i;
    }
    // Taken after assign, which may move the rows. The local list has to outlive the call below;
    // TearDown drops the model pointer afterwards.
    pUiDeviceModel->pInTray = many.first();
    set_text(answer_tray("T18").szPaperSize, "A4");
    set_text(answer_tray("T19").szPaperSize, "A4");
    const DevOption before = dev_;
    ASSERT_EQ(AcquireDevOptionsDProc(request(FALSE, TRUE), &dev_, nullptr, nullptr), DWORD(ACQ_OK));
    // The limit applies to storing, not to asking: all 19 trays are in the request, T18 fills
    // record 17, and the answer for T19 has no record to go to.
    EXPECT_EQ(script_->nLastTrayRows, 19u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&dev_.TraySetting[17]), "T18");
    EXPECT_EQ(tray_field<WORD>(dev_, 17, TRAYREC_SIZE), 9);
    // Nothing beyond the 18 records: the bytes after them are as they were.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&dev_) + 18 * sizeof(TraySetting),
                          reinterpret_cast<const BYTE*>(&before) + 18 * sizeof(TraySetting),
                          sizeof dev_ - 18 * sizeof(TraySetting)),
              0);
}

TEST_F(AcquireTest, CustomPapersAreBuiltAssignedAndSaved)
{
    pUiDeviceModel->bAutoAcquireCustomPaper = 1;
    pUiDeviceModel->bSetCustomPaper_Device = 1;
    script_->bPapersOk = TRUE;
    std::strcpy(script_->aPapers[0].szName, "Banner");
    script_->aPapers[0].nWidth = 2100;
    script_->aPapers[0].nLength = 9000;
    // The tray names its paper by text; the acquisition has to find "Banner" among the papers and
    // note the tray's number there. That number starts at 1 and counts filled rows, so the
    // automatic tray is not included.
    set_text(answer_tray("Tray2").szCustomPaper, "Banner");
    ASSERT_EQ(AcquireDevOptionsDProc(request(FALSE, TRUE), &dev_, nullptr, nullptr), DWORD(ACQ_OK));
    ASSERT_GE(g_DevCustomPaperList.dwCount, 1u);
    EXPECT_STREQ(g_DevCustomPaperList.papers[0].szName, "Banner");
    EXPECT_EQ(g_DevCustomPaperList.papers[0].adwTrays[0], 2u) << "Tray2 is the second filled row";
    HANDLE h;
    ASSERT_TRUE(OpenPrinterW(kPrinter, &h, nullptr));
    // Read back through a handle of its own into a zeroed list, so the comparison tests what was
    // saved with the printer and not the global list against itself. LoadDevCustomPaperList gives
    // 0 on success.
    dmode::DevCustomPaperList stored{};
    EXPECT_EQ(LoadDevCustomPaperList(h, &stored), 0);
    EXPECT_EQ(std::memcmp(&stored, &g_DevCustomPaperList, sizeof stored), 0);
    ClosePrinter(h);
}

TEST_F(AcquireTest, UsbCodes)
{
    answer_option("OpFinisher", "Finisher1");
    answer_tray("Tray1");
    AcquireRequest r = request();
    r.bUsb = TRUE;
    script_->bAccessOk = FALSE;   // not asked over USB
    // Each case turns one flag off through its member pointer and on again after the call, so the
    // steps before the failing one succeed and the code names that step.
    struct { const char* what; BOOL StubDScript::*flag; DWORD code; } kCases[] = {
        {"no status", &StubDScript::bUsbStatus, ACQ_NO_ANSWER},
        {"model not supported", &StubDScript::bUsbSupported, ACQ_NOT_DONE},
        {"options failed", &StubDScript::bUsbOptionsOk, ACQ_USB_OPTIONS},
        {"trays failed", &StubDScript::bUsbTraysOk, ACQ_USB_TRAYS},
    };
    const DevOption before = dev_;
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        script_.get()->*c.flag = FALSE;
        EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, nullptr, nullptr), c.code);
        EXPECT_EQ(std::memcmp(&before, &dev_, sizeof dev_), 0);
        script_.get()->*c.flag = TRUE;
    }
    // Four cases but three deletions: without a status there is no list to give back, while the
    // other three failures come after a list was obtained.
    EXPECT_EQ(script_->nUsbDeletes, 3u) << "every status list goes back";
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, nullptr, nullptr), DWORD(ACQ_OK));
    EXPECT_EQ(dev_.dwDeviceOptionIndex[0], 1u);
    EXPECT_EQ(script_->nAccessCalls, 0u);
}

TEST_F(AcquireTest, SleepingPrinterWaitsThroughTheWaitDialog)
{
    WaitDialog wait;
    InitWaitDialog(&wait, nullptr);
    // The stub waits by calling the real OperateWaitDialog, so the results in params come from the
    // dialog code.
    script_->pfnOperateWait = reinterpret_cast<PFN_StubOperateWait>(&OperateWaitDialog);
    DeviceWaitParams params{1, TRUE, &wait, 100, 550, 0};
    AcquireRequest r = request();
    r.pWait = &params;
    // Timed out: asked once more, and the second answer is kept.
    script_->nMib2Failures = 1;
    answer_option("OpFinisher", "Finisher1");
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, nullptr, nullptr), DWORD(ACQ_OK));
    EXPECT_EQ(params.dwResult, 48u);
    EXPECT_EQ(script_->nMib2Calls, 2u);
    // Cancelled: not asked again, the query failed.
    wait.dwCancelled.store(1);
    params.dwResult = 0;
    script_->nMib2Failures = 1;
    script_->nMib2Calls = 0;
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, nullptr, nullptr), DWORD(ACQ_NO_ANSWER));
    EXPECT_EQ(params.dwResult, 16u);
    EXPECT_EQ(script_->nMib2Calls, 1u);
    // Woken: with the switch on the waited call only wakes the printer and reports nothing done; that is
    // no failure, and the empty answers are not applied. With the switch off it is an unfinished query.
    wait.dwCancelled.store(0);
    script_->nMib2Failures = 0;
    script_->bMib2Done = FALSE;
    answer_tray("Tray1");
    const DevOption before = dev_;
    // Starting from 7 shows that both flags are really written as FALSE when the call succeeds
    // without applying anything.
    BOOL oc = 7, tc = 7;
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, &oc, &tc), DWORD(ACQ_OK));
    EXPECT_EQ(std::memcmp(&before, &dev_, sizeof dev_), 0);
    EXPECT_EQ(oc, FALSE);
    EXPECT_EQ(tc, FALSE);
    // Script and request stay the same; only this switch differs, and it turns the same unfinished
    // query from ACQ_OK into ACQ_NOT_DONE.
    params.bEnabled = FALSE;
    EXPECT_EQ(AcquireDevOptionsDProc(r, &dev_, &oc, &tc), DWORD(ACQ_NOT_DONE));
    TermWaitDialog(&wait);
}

TEST(FindOptionItemValue, KeysIgnoreCaseAndEmptyFindsNothing)
{
    // The third row stays zero and ends the list. Its key is empty too, so a search for "" must
    // fail and not match that last row.
    PlainOptionItem items[3] = {};
    items[0].head.cb = items[1].head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(items[0].head.key, "Plain");
    items[0].head.value = 3;
    std::strcpy(items[1].head.key, "Thick");
    items[1].head.value = 8;
    LONG v = -5;
    EXPECT_TRUE(FindOptionItemValue(&items[0].head, "THICK", &v));
    EXPECT_EQ(v, 8);
    // Set back to -5 so that the final check proves that neither of the two failed searches wrote
    // to the output.
    v = -5;
    EXPECT_FALSE(FindOptionItemValue(&items[0].head, "", &v));
    EXPECT_FALSE(FindOptionItemValue(&items[0].head, "Glossy", &v));
    EXPECT_EQ(v, -5);
}

}  // namespace
