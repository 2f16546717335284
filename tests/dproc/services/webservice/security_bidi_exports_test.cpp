// The Bidi exports as VARNEL_C calls them at printer initialisation, when a sheet opens and at
// StartDoc, against the two stand-ins: what is asked of the device, what is stored, what is returned.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dproc/device_query_fixture.h"
#include "dproc/services/webservice/print_start.h"
#include "dproc/services/webservice/sheet_start.h"
#include "dproc/services/webservice/trls_login.h"

namespace {

using namespace devicequery;

// Adds the sheet's work area to the device query fixture. A test sets the device's answers through
// d_ and the web service's through script(), calls an export, and then compares the call log, the
// stored values and the result.
class BidiExports : public DeviceQueryTest {
protected:
    int doc_sheet() { return Bidi_DocumentPropertySheets_Init(h_, kPrinter, com_, dev_.get(), work_.get(), blk_.get()); }
    // The work area just points at the vectors, so the pointers are taken after assign, which may
    // move the storage. The 0xEE fill makes bytes that no list has written recognisable.
    void give_sheet_buffers()
    {
        hf_.assign(kTrlsSizeofHeaderFooter, 0xEE);
        ov_.assign(kTrlsSizeofOverlayList, 0xEE);
        work_->pHeaderFooterList = hf_.data();
        work_->cbHeaderFooterList = DWORD(hf_.size());
        work_->pOverlayList = ov_.data();
        work_->cbOverlayList = DWORD(ov_.size());
    }
    // Gives 0 both when the key cannot be opened and when the value is absent, so a 1 proves that
    // the flag was written.
    DWORD update_flag()
    {
        HKEY k;
        DWORD v = 0, cb = 4, type = 0;
        if (OpenMiddleServerKey(h_, &k)) {
            RegQueryValueExW(k, u"UpdateFlag", nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
            RegCloseKey(k);
        }
        return v;
    }
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        // Raw memory without a constructor call, cleared by hand; it has to be released by the
        // matching Free below.
        work_.reset(static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea))));
        std::memset(work_.get(), 0, sizeof(SheetWorkArea));
    }
    // Pairs with the raw operator new in SetUp. The default deleter would use a delete expression
    // on memory that no new expression made.
    struct Free { void operator()(SheetWorkArea* p) const { ::operator delete(p); } };
    std::unique_ptr<SheetWorkArea, Free> work_;
    std::vector<BYTE> hf_, ov_;
};

TEST_F(BidiExports, PrinterEvent)
{
    // Auto acquisition off: nothing at all.
    dev_->nAutoAcquisition = 0;
    script("");
    EXPECT_EQ(Bidi_PrnterEvent_Initialize(h_, kPrinter, com_, blk_.get(), dev_.get()), 0);
    EXPECT_EQ(d_->nMib2Calls, 0u);
    EXPECT_EQ(log(), "");

    // A failed web-service step after a good acquisition: 15.
    dev_->nAutoAcquisition = 1;
    // The script makes the capability call fail with 5, yet the export answers its own code 15.
    // The single MIB query shows that the acquisition before that step did run.
    script("TRLSGetAuthCapability.result=5\n");
    EXPECT_EQ(Bidi_PrnterEvent_Initialize(h_, kPrinter, com_, blk_.get(), dev_.get()), 15);
    EXPECT_EQ(d_->nMib2Calls, 1u);

    // The key with the driver password's empty form, stored with its origin.
    model_.bEncryptionKey = model_.bTRLSDriverUserPassword = 1;
    // A new com_ carries nothing cached from the calls above, so the configuration with the driver
    // password is asked for afresh.
    TRLSCom_Delete(com_);
    com_ = TRLSCom_Create();
    script("config.driverpw=1\ncap.type=Device\nkey.origin=UserDefined\nkey.text=Key12\n");
    EXPECT_EQ(Bidi_PrnterEvent_Initialize(h_, kPrinter, com_, blk_.get(), dev_.get()), 0);
    EXPECT_TRUE(logged("TRLSGetPrinterEncryptionSettingForDriver(h,empty)"));
    // A key of origin UserDefined is recorded as 1; DeviceSheetStoresTheKey has the FactoryDefault
    // counterpart, which gives 0.
    EXPECT_EQ(+dev_->nEncryptionKey, 1);
    EXPECT_GT(+dev_->nDevPasswordLen, 0);
    EXPECT_EQ(+dev_->dwDeviceOptionIndex[kRowAuth], DWORD(kAuthEngin)) << "device authentication mapped";

    // No address: the address result.
    std::strcpy(d_->szAddress, "");
    EXPECT_EQ(Bidi_PrnterEvent_Initialize(h_, kPrinter, com_, blk_.get(), dev_.get()), LONG(ADDR_NONE));
}

TEST_F(BidiExports, DocumentSheet)
{
    // The model switch and a MAC that the device can give are both set up front, so a missing MAC
    // below is due to the selected model and not to the device.
    model_.bPODSimpleWOL = 1;
    d_->bMacOk = TRUE;
    std::strcpy(d_->szMac, "00A0B1C2D3E4");

    // A model whose machine has no interface version: no session, no MAC step.
    select(kM2, kAuthEngin, kTrackDis);
    script("");
    EXPECT_EQ(doc_sheet(), 0);
    EXPECT_FALSE(logged("TRLSConfigurationCheck"));
    EXPECT_EQ(stored_mac(), "(none)");
    // The address is filled in even though this model gets no session.
    EXPECT_STREQ(+work_->szDeviceAddress, "192.0.2.7");

    // Neither list wanted: the device is asked, no login, the MAC recorded.
    select(kM1, kAuthEngin, kTrackDis);
    credentials(1, u"u", "p", u"", "");
    script("cap.type=Device\n");
    EXPECT_EQ(doc_sheet(), 0);
    EXPECT_TRUE(logged("TRLSGetAuthCapability(h)"));
    EXPECT_FALSE(logged("TRLSLogin"));
    // The device gave the MAC in capitals; it is stored in lower case.
    EXPECT_EQ(stored_mac(), "00a0b1c2d3e4");

    // Header/footer wanted: the user's login, the list into the sheet's buffer, the flag. The sheet
    // took the user's stored settings already (once per sheet).
    work_->bUserSettingsLoaded = 1;
    blk_->bHeadFooter = 1;
    // Both buffers are supplied, but just header/footer is switched on, so the overlay flag must
    // stay 0 although there would be room for that list.
    give_sheet_buffers();
    script("cap.type=Device\nhf.count=1\nhf.1.state=On\nhf.1.name=Top\n");
    EXPECT_EQ(doc_sheet(), 0);
    EXPECT_TRUE(logged("TRLSLogin(h,kind=0,user=u,pass=p"));
    EXPECT_TRUE(logged("TRLSGetDevicePermanentSetting(h,5)"));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 1u) << log();
    EXPECT_EQ(+work_->bOverlayListAcquired, 0u);
    // The name is expected at byte 38 (4 + 34) of the buffer, in place of the 0xEE filling.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hf_.data()) + 4 + 34, 3), "Top");
}

TEST_F(BidiExports, DocumentSheetOnUsb)
{
    model_.bPODSimpleWOL = 1;
    plug_usb_device();
    script("");
    EXPECT_EQ(doc_sheet(), 0);
    EXPECT_EQ(log(), "") << "no session for a USB printer";
    // The MAC step still runs for USB and records twelve zeros, unlike the unsupported model in
    // DocumentSheet, where no value is stored at all.
    EXPECT_EQ(stored_mac(), "000000000000");
    EXPECT_STREQ(+work_->szDeviceAddress, "");
}

TEST_F(BidiExports, DeviceSheetStoresTheKey)
{
    model_.bEncryptionKey = 1;
    credentials(1, u"u", "p", u"", "");
    work_->bUserSettingsLoaded = 1;
    script("cap.type=Device\nkey.origin=FactoryDefault\nkey.text=abc\n");
    // Out flags for what was acquired. They start at 0, so the 1 in trays and key must come from
    // the export.
    int trays = 0, options = 0, key = 0;
    EXPECT_EQ(Bidi_DevicePropertySheets_Init(h_, kPrinter, com_, dev_.get(), work_.get(), blk_.get(), &trays, &options, &key), 0);
    EXPECT_EQ(trays, 1) << "reached the device";
    EXPECT_EQ(key, 1);
    // The model has no driver password switch here, so the key is fetched by the call for a
    // logged-in user and not by the ForDriver one.
    EXPECT_TRUE(logged("TRLSGetPrinterEncryptionSetting(h)")) << log();
    EXPECT_EQ(+dev_->nEncryptionKey, 0);
    EXPECT_GT(+dev_->nDevPasswordLen, 0);
}

TEST_F(BidiExports, PrintStartCapability)
{
    char address[64];
    // Auto acquisition and VerifyAuthentic off: nothing asked.
    dev_->nAutoAcquisition = 0;
    dev_->nVerifyAuthentic = 0;
    script("cap.type=None\n");
    EXPECT_TRUE(Bidi_PrintStart_GetAuthCapability(h_, kPrinter, com_, reinterpret_cast<BYTE*>(dev_.get()), address, 64));
    EXPECT_EQ(log(), "");
    EXPECT_EQ(d_->nMacCalls, 0u);
    // Not even the configuration was read: with both switches off the session is left untouched.
    EXPECT_EQ(com_->bConfigCached, 0u);

    // VerifyAuthentic on: the device is asked, the job's options stay.
    dev_->nVerifyAuthentic = 1;
    EXPECT_TRUE(Bidi_PrintStart_GetAuthCapability(h_, kPrinter, com_, reinterpret_cast<BYTE*>(dev_.get()), address, 64));
    EXPECT_TRUE(logged("TRLSGetAuthCapability(h)"));
    EXPECT_STREQ(address, "192.0.2.7");
    // The device reports no authentication, but with VerifyAuthentic alone the job keeps its own
    // setting. The same answer changes it to kAuthDis once auto acquisition is on, further down.
    EXPECT_EQ(+dev_->dwDeviceOptionIndex[kRowAuth], DWORD(kAuthEngin));
    EXPECT_EQ(update_flag(), 1u);

    // With auto acquisition the mapping lands in the job's options.
    dev_->nAutoAcquisition = 1;
    EXPECT_TRUE(Bidi_PrintStart_GetAuthCapability(h_, kPrinter, com_, reinterpret_cast<BYTE*>(dev_.get()), address, 64));
    EXPECT_EQ(+dev_->dwDeviceOptionIndex[kRowAuth], DWORD(kAuthDis));

    int type = 0;
    EXPECT_TRUE(Bidi_PrintStart_IsCommunicate(h_, reinterpret_cast<BYTE*>(dev_.get()), com_, "192.0.2.7", &type));
    EXPECT_EQ(type, 1);
}

TEST_F(BidiExports, WakeOnLanOnlyForAKnownMac)
{
    struct Case { const char* stored; bool answer; DWORD wol; const char* kept; };
    // Stored zeros mean that no MAC is known: nothing is woken, and the device's answer does not
    // replace them. A stored MAC is used even when the device is silent. With nothing stored, the
    // answer decides: silence stores zeros, while 0011223344FF is stored in lower case and used at
    // once for the 5 wake calls.
    const Case kCases[] = {
        {"000000000000", true, 0, "000000000000"},
        {"00a0b1c2d3e4", false, 5, "00a0b1c2d3e4"},
        {nullptr, false, 0, "000000000000"},
        {nullptr, true, 5, "0011223344ff"},
    };
    std::strcpy(d_->szMac, "0011223344FF");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored ? c.stored : "none stored");
        HKEY k;
        // Each case leaves a stored value behind, so it is removed first; otherwise the two cases
        // with nothing stored would start from the previous result.
        if (OpenUserMacAddressKey(h_, &k)) {
            RegDeleteValueW(k, u"MacAddressValue");
            RegCloseKey(k);
        }
        if (c.stored) {
            ASSERT_TRUE(SetUserMacAddress(h_, nullptr, c.stored, 12));
        }
        d_->bMacOk = c.answer;
        d_->nWolCalls = 0;
        script("");
        // The caller may pass no address buffer at all and still gets TRUE.
        EXPECT_TRUE(Bidi_PrintStart_GetAuthCapability(h_, kPrinter, com_, reinterpret_cast<BYTE*>(dev_.get()), nullptr, 0));
        EXPECT_EQ(d_->nWolCalls, c.wol);
        EXPECT_EQ(stored_mac(), c.kept);
    }
}

TEST_F(BidiExports, VerifyAndKey)
{
    model_.bEncryptionKey = model_.bTRLSDriverUserPassword = 1;
    store_driver_password("drv-pw");
    credentials(1, u"u", "bad", u"", "");
    char err[260];

    // Driver-password path: a failed login still gets the key.
    script("config.driverpw=1\ncap.type=Device\nTRLSLogin.result=4\nTRLSLogin.detail=AuthIllegalPassword\nkey.text=K\n");
    // The return value is the login's result, 4, even though the key was obtained afterwards; the
    // detail text goes into err.
    EXPECT_EQ(Bidi_PrintStart_VerifyAndEncryptKey(h_, "192.0.2.7", com_, blk_.get(), reinterpret_cast<BYTE*>(dev_.get()),
                                                  err, sizeof err, 0), 4);
    EXPECT_STREQ(err, "AuthIllegalPassword");
    EXPECT_TRUE(logged("TRLSGetPrinterEncryptionSettingForDriver(h,password)"));
    EXPECT_GT(+dev_->nDevPasswordLen, 0);

    // Without it, a failed login means no key.
    TRLSCom_Delete(com_);
    com_ = TRLSCom_Create();
    // Cleared so that the key stored by the first part cannot pass for a new one. The model's
    // driver password switch is still on, but the script no longer reports config.driverpw, and
    // both are needed for that path.
    dev_->nDevPasswordLen = 0;
    script("cap.type=Device\nTRLSLogin.result=4\n");
    EXPECT_EQ(Bidi_PrintStart_VerifyAndEncryptKey(h_, "192.0.2.7", com_, blk_.get(), reinterpret_cast<BYTE*>(dev_.get()),
                                                  err, sizeof err, 0), 4);
    // The name is a prefix of the ForDriver call as well, so this rules out both ways of fetching
    // the key.
    EXPECT_FALSE(logged("TRLSGetPrinterEncryptionSetting"));
    EXPECT_EQ(+dev_->nDevPasswordLen, 0);

    // A middle-server user without stored answers made no login: not a success.
    model_.bInterimAuthenticSetting = 1;
    select(kM1, kAuthInterSV, kTrackDis);
    script("cap.type=MiddleServer\n");
    // The script makes no call fail, so the 1 stands for the login that did not take place.
    EXPECT_EQ(Bidi_PrintStart_VerifyAndEncryptKey(h_, "192.0.2.7", com_, blk_.get(), reinterpret_cast<BYTE*>(dev_.get()),
                                                  err, sizeof err, 1), 1);
}

TEST_F(BidiExports, SecurePrintAloneWantsTheKey)
{
    model_.bEncryptionKey = 1;
    // Device authentication and account track are both off, so the model's key switch alone does
    // not ask for a key.
    select(kM1, kAuthDis, kTrackDis);
    EXPECT_FALSE(IsEncryptionKeyWanted(blk_.get(), dev_.get()));
    script("cap.type=None\ncap.anonymous=1\nkey.text=S\n");
    EXPECT_FALSE(Bidi_PrintStart_GetEncryptionKey(h_, "192.0.2.7", com_, blk_.get(), reinterpret_cast<BYTE*>(dev_.get())));
    EXPECT_EQ(log(), "") << "no key wanted, nothing asked";

    // This output method alone is enough to want the key. With authentication off there is no user
    // to log in, so the session is opened anonymously, which the script allows.
    blk_->nOutputMethod = 3;
    EXPECT_TRUE(IsEncryptionKeyWanted(blk_.get(), dev_.get()));
    EXPECT_TRUE(Bidi_PrintStart_GetEncryptionKey(h_, "192.0.2.7", com_, blk_.get(), reinterpret_cast<BYTE*>(dev_.get())));
    EXPECT_TRUE(logged("TRLSLogin(h,anonymous)"));

    // Copy protect of type 2 with its second operation wants it too.
    blk_->nOutputMethod = 0;
    model_.nCopyProtect = 2;
    blk_->bCopyProtect = 1;
    blk_->nCSE_CopyProtectOp = 2;
    EXPECT_TRUE(IsEncryptionKeyWanted(blk_.get(), dev_.get()));
}

TEST_F(BidiExports, RefreshLeavesUpdateFlagAtOne)
{
    script("TRLSGetAuthCapability.result=4\n");
    RefreshDevAuthSetting(nullptr, h_, com_, dev_.get(), work_.get(), blk_.get());
    EXPECT_EQ(update_flag(), 1u) << "failed update check";
    // The flag is already 1 from the failed check above, so this second refresh shows that a
    // missing library does not lower it.
    UnloadTRLSLibrary();
    RefreshDevAuthSetting(nullptr, h_, com_, dev_.get(), work_.get(), blk_.get());
    EXPECT_EQ(update_flag(), 1u) << "no device web-service library";
}

}  // namespace
