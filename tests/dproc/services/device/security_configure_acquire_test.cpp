// The Configure page's acquisition against the two stand-ins: the user's messages, the offer to
// reset the options when another machine answers, and the web-service step that follows.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/device_query_fixture.h"
#include "dproc/services/device/dev_option_request.h"
#include "dproc/services/webservice/configure_acquire.h"

namespace {

using namespace devicequery;

// Adds the page's work area and the request to the two-stub fixture. information() runs the form
// that shows messages, and the tests then compare the return value, the three out-flags, the
// message boxes and the device block. One request serves several calls within a test and is
// released in TearDown.
class ConfigureAcquire : public DeviceQueryTest {
protected:
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        // Raw memory is taken without running a constructor and then zeroed, so the Free deleter
        // has to release it with operator delete and run no destructor.
        work_.reset(static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea))));
        std::memset(work_.get(), 0, sizeof(SheetWorkArea));
        work_->bUserSettingsLoaded = 1;
        std::memset(&req_, 0, sizeof req_);
        // boxes() reports a box as "M7/M290", built from these messages; a new expectation in a
        // test needs its id in this list.
        load_messages({7, 8, 152, 153, 154, 290, 291, 292, 293, 438, 441, 447});
    }
    void TearDown() override
    {
        // req_ is zeroed in SetUp, so there is a defined state to free even when a test ended
        // before it acquired anything.
        FreeDevOptionRequest(&req_);
        DeviceQueryTest::TearDown();
    }
    void answer(const char* option, const char* value)
    {
        OptionAnswer& a = d_->aOptionAnswers[d_->cOptionAnswers++];
        // Clearing the row first guarantees terminators, since strncpy copies at most 31
        // characters.
        std::memset(&a, 0, sizeof a);
        std::strncpy(a.szOption, option, 31);
        std::strncpy(a.szAnswer, value, 31);
    }
    // The caller resets the message boxes (and queues answers) first.
    BOOL information()
    {
        // 99 is no result of a call, so a flag that was left unwritten can't pass for TRUE or
        // FALSE.
        declined_ = reset_ = changed_ = 99;
        return AcquireDevInformation(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get(), &req_, &declined_, &reset_,
                                     &changed_);
    }
    struct Free { void operator()(SheetWorkArea* p) const { ::operator delete(p); } };
    std::unique_ptr<SheetWorkArea, Free> work_;
    DevOptionRequest req_;
    BOOL declined_ = 0, reset_ = 0, changed_ = 0;
};

TEST_F(ConfigureAcquire, AddressResultsGiveTheirMessages)
{
    struct Case { const char* what; DWORD attributes; bool pause; bool job; const char* box; };
    // Here each row has a single condition, in contrast to the port test, because the point is
    // which message a result gives and not which check comes first.
    const Case kCases[] = {
        {"bidirectional support off", 0, false, false, "M7/M290"},
        {"offline", PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE, false, false, "M7/M291"},
        {"paused", PRINTER_ATTRIBUTE_ENABLE_BIDI, true, false, "M7/M292"},
        {"a job waits", PRINTER_ATTRIBUTE_ENABLE_BIDI, false, true, "M7/M293"},
    };
    plug_usb_device();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        set_attributes(c.attributes);
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h;
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h, &d));
        SetPrinterW(h, 0, nullptr, c.pause ? PRINTER_CONTROL_PAUSE : PRINTER_CONTROL_RESUME);
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD job = c.job ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
        // Boxes from the case before are dropped, so the list compared below must hold exactly
        // one.
        PlatResetMessageBoxes();
        EXPECT_FALSE(information());
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        if (job) {
            EndDocPrinter(h);
            SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE);
        }
        SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME);
        ClosePrinter(h);
    }
    // The silent form says nothing.
    set_attributes(0);
    PlatResetMessageBoxes();
    EXPECT_FALSE(AcquireDevOptions(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get(), &req_));
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(ConfigureAcquire, UsbModelTheStatusDoesNotName)
{
    plug_usb_device();
    d_->bUsbSupported = FALSE;
    const DevOption before = *dev_;
    PlatResetMessageBoxes();
    EXPECT_FALSE(information());
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M153"});
    EXPECT_EQ(std::memcmp(&before, dev_.get(), sizeof before), 0);
    // The unary plus makes a value of the field, so the macro doesn't bind a reference to the
    // member itself.
    EXPECT_TRUE(+work_->pUsbStatusList != nullptr) << "kept for the page";
}

TEST_F(ConfigureAcquire, NetworkWithoutTheBidirectionalLibrary)
{
    d_->bBdcLib = FALSE;
    PlatResetMessageBoxes();
    EXPECT_FALSE(information());
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M152"});
    // The library flag is put back so that the unfinished query is the only thing wrong; otherwise
    // M152 would appear again.
    d_->bBdcLib = TRUE;
    d_->bMib2Done = FALSE;
    PlatResetMessageBoxes();
    EXPECT_FALSE(information());
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M153"});
}

TEST_F(ConfigureAcquire, AnotherMachineAnswered)
{
    // The fields get values that can be told from the defaults, in two groups: tray, key, password
    // and option index have to be reset, while the acquisition mode, destination and address have
    // to survive.
    dev_->nAutoAcquisition = 0;
    dev_->nDestCustomize = 2;
    // Eight characters and the terminator at two bytes each make 18.
    std::memcpy(dev_->szIPAddress, u"10.0.0.9", 18);
    dev_->TraySetting[3].nPaperSize = 77;
    dev_->nEncryptionKey = 1;
    dev_->nDevPasswordLen = 5;
    dev_->szDevPassword[0] = 'x';
    dev_->dwDeviceOptionIndex[10] = 4;
    answer("OpMachine", "m2");

    // No: nothing changes and the web service is not asked.
    const DevOption before = *dev_;
    script("");
    PlatResetMessageBoxes();
    ASSERT_TRUE(PlatScriptMessageBoxAnswer(IDNO));
    // Declining still returns TRUE, so a caller can't take the return value as consent and has to
    // look at declined_.
    EXPECT_TRUE(information());
    EXPECT_EQ(declined_, TRUE);
    EXPECT_EQ(reset_, FALSE);
    EXPECT_EQ(boxes(), std::vector<std::string>{"M8/M438"});
    EXPECT_EQ(std::memcmp(&before, dev_.get(), sizeof before), 0);
    EXPECT_FALSE(logged("TRLSConfigurationCheck"));

    // Yes: the options and key go back to the defaults first, the acquisition settings stay.
    ASSERT_TRUE(PlatScriptMessageBoxAnswer(IDYES));
    EXPECT_TRUE(information());
    EXPECT_EQ(declined_, FALSE);
    EXPECT_EQ(reset_, TRUE);
    EXPECT_EQ(+dev_->TraySetting[3].nPaperSize, +BuiltInDefaultDevOption.TraySetting[3].nPaperSize);
    EXPECT_EQ(+dev_->nEncryptionKey, +BuiltInDefaultDevOption.nEncryptionKey);
    EXPECT_EQ(+dev_->nDevPasswordLen, +BuiltInDefaultDevOption.nDevPasswordLen);
    EXPECT_EQ(+dev_->dwDeviceOptionIndex[10], +BuiltInDefaultDevOption.dwDeviceOptionIndex[10]);
    EXPECT_EQ(+dev_->nAutoAcquisition, 0);
    EXPECT_EQ(+dev_->nDestCustomize, 2);
    EXPECT_EQ(std::u16string(dev_->szIPAddress), u"10.0.0.9");
    // The request carries the answers for the page to apply.
    ASSERT_EQ(req_.cOptions, 3u);
    EXPECT_STREQ(req_.pOptions[kRowMachine].szAnswer, "m2");

    // The same machine in other letters is no other machine.
    d_->cOptionAnswers = 0;
    answer("OpMachine", "m1");
    PlatResetMessageBoxes();
    EXPECT_TRUE(information());
    EXPECT_EQ(declined_, FALSE);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(ConfigureAcquire, WebServiceStepAfterTheAcquisition)
{
    model_.bEncryptionKey = 1;
    credentials(1, u"u", "p", u"", "");
    // The answer names the machine already stored, so the question about a reset does not come in
    // between.
    answer("OpMachine", "M1");
    script("cap.type=Device\ncap.track=AccountPassword\nkey.origin=UserDefined\nkey.text=KEY\n");
    PlatResetMessageBoxes();
    EXPECT_TRUE(information());
    EXPECT_TRUE(logged("TRLSLogin(h,kind=0,user=u,pass=p"));
    EXPECT_EQ(req_.bKeyFetched, 1u);
    // The key text starts 32 bytes into the record.
    EXPECT_STREQ(reinterpret_cast<const char*>(req_.abKeyRecord + 32), "KEY");
    EXPECT_EQ(req_.bAuthMapped, 1u);
    EXPECT_EQ(changed_, TRUE);
    EXPECT_EQ(+dev_->dwDeviceOptionIndex[kRowTrack], DWORD(kTrackEna));
    EXPECT_EQ(+work_->bAcquired, 1u);

    // A refused login is told; the acquisition still counts.
    TRLSCom_Delete(com_);
    com_ = TRLSCom_Create();
    script("cap.type=Device\nTRLSLogin.result=4\n");
    PlatResetMessageBoxes();
    EXPECT_TRUE(information());
    // The login failed before a key could be fetched, yet information() returned TRUE: the
    // web-service step can't undo the acquisition.
    EXPECT_EQ(req_.bKeyFetched, 0u);
    EXPECT_EQ(boxes(), std::vector<std::string>{"M8/M441"});

    // An acquired machine without an interface version: no session.
    d_->cOptionAnswers = 0;
    answer("OpMachine", "M2");
    script("");
    EXPECT_TRUE(AcquireDevOptions(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get(), &req_));
    EXPECT_FALSE(logged("TRLSConfigurationCheck"));
    // 0.0 stands for an unknown interface version, which is why the configuration check was not
    // reached.
    EXPECT_DOUBLE_EQ(GetAcquiredDeviceApiVersion(req_.cOptions, req_.pOptions), 0.0);
}

}  // namespace
