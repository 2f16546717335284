// The device's lists through the web-service stand-in: which messages each form owes the user, the
// acquired flags, and the device's header/footer names over the driver's presets.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_query_fixture.h"
#include "dproc/security/device_lists.h"
#include "dproc/stampdialogs/header_footer_presets.h"

namespace {

using namespace devicequery;

// Gives each test a zeroed work area whose two list pointers lead into byte buffers owned by the
// fixture, plus a freshly filled preset table. An acquire call fills the buffers and sets a flag;
// applying then copies names from the buffer into the table, so a test can also edit the bytes in
// between.
class DeviceLists : public DeviceQueryTest {
protected:
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        // Raw storage without a constructor call; the memset below gives the fields their start
        // values, and Free releases the block with the matching operator delete.
        work_.reset(static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea))));
        std::memset(work_.get(), 0, sizeof(SheetWorkArea));
        // Filled with a nonzero byte, so an entry or count reads as zero only if something wrote
        // it.
        hf_.assign(kTrlsSizeofHeaderFooter, 0xEE);
        ov_.assign(kTrlsSizeofOverlayList, 0xEE);
        // The work area borrows this storage: resizing the vector later would leave the pointer
        // dangling.
        work_->pHeaderFooterList = hf_.data();
        work_->cbHeaderFooterList = DWORD(hf_.size());
        work_->pOverlayList = ov_.data();
        work_->cbOverlayList = DWORD(ov_.size());
        work_->bUserSettingsLoaded = 1;
        load_messages({7, 8, 154, 441, 447});
        // Twenty presets in use, named by the model, and the row that ends them.
        std::memset(HeaderFooterPresetTable, 0, sizeof HeaderFooterPresetTable);
        // Rows 0 to 19 become PresetA to PresetT. The names are copied without a terminator and
        // rely on the memset above for it.
        for (int i = 0; i < 20; ++i) {
            HeaderFooterPresetTable[i].bInUse = 1;
            const std::u16string name = u"Preset" + std::u16string(1, char16_t(u'A' + i));
            std::memcpy(HeaderFooterPresetTable[i].szName, name.c_str(), name.size() * 2);
        }
        // Must come after the fill, because applying a device list puts rows back to the names
        // kept here.
        KeepHeaderFooterPresetDefaults();
    }
    // The rows are packed: the name is copied out before it is read as text.
    static std::u16string name(int row)
    {
        // One zeroed element more than the field holds ends a name that fills it completely.
        char16_t buf[kHeaderFooterPresetNameCch + 1] = {};
        std::memcpy(buf, HeaderFooterPresetTable[row].szName, sizeof HeaderFooterPresetTable[row].szName);
        return buf;
    }
    struct Free { void operator()(SheetWorkArea* p) const { ::operator delete(p); } };
    std::unique_ptr<SheetWorkArea, Free> work_;
    std::vector<BYTE> hf_, ov_;
};

TEST_F(DeviceLists, MessagesOwedByEachForm)
{
    model_.bTRLSDriverUserPassword = 1;
    // The two details differ in letter case, yet the cases below expect the same box for both.
    const std::string mismatch = "config.driverpw=1\nTRLSGetDevicePermanentSettingForDriver.result=4\n"
                                 "TRLSGetDevicePermanentSettingForDriver.detail=generalpasswordMISMATCH\n"
                                 "TRLSGetFileInfoForDriver.result=4\nTRLSGetFileInfoForDriver.detail=GeneralPasswordMismatch\n";
    const std::string loginFails = "cap.type=Device\nTRLSLogin.result=4\n";
    const std::string listFails = "cap.type=Device\nTRLSGetFileInfo.result=5\n";
    BYTE cp[kTrlsCopyProtectBytes];
    enum Op { kHf, kOv, kOvMsg, kCpMsg };
    struct Case {
        const char* what;
        std::string script;
        Op op;
        std::vector<std::string> boxes;
    };
    const auto call = [&](Op op) {
        switch (op) {
        case kHf: return AcquireDevHeaderFooter(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get());
        case kOv: return AcquireDevOverlayList(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get());
        case kOvMsg: return AcquireDevOverlayListMsg(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get());
        case kCpMsg: return AcquireDevCopyProtectListMsg(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get(), cp);
        }
        return FALSE;
    };
    // Quiet forms still report a refused password or a failed login; only a failed list call is
    // left to the form with messages.
    const Case kCases[] = {
        {"driver password refused, quiet header/footer form", mismatch, kHf, {"M8/M447"}},
        {"driver password refused, quiet overlay form", mismatch, kOv, {"M8/M447"}},
        {"driver password refused, copy protect with messages", mismatch, kCpMsg, {"M8/M447"}},
        {"login failed, quiet form", loginFails, kHf, {"M8/M441"}},
        {"list call failed, quiet form", listFails, kOv, {}},
        {"list call failed, overlay form with messages", listFails, kOvMsg, {"M7/M154"}},
    };
    credentials(1, u"u", "p", u"", "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Keeps the model's setting in step with the script: only the mismatch script contains
        // "driverpw".
        model_.bTRLSDriverUserPassword = c.script.find("driverpw") != std::string::npos;
        // A new object for each case, so no session or login state carries over from the previous
        // one.
        TRLSCom_Delete(com_);
        com_ = TRLSCom_Create();
        script(c.script);
        PlatResetMessageBoxes();
        EXPECT_FALSE(call(c.op));
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_FALSE(logged("TRLSLogin") && c.script == mismatch) << "no retry with a user login";
    }
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 0u);
}

TEST_F(DeviceLists, HeaderFooterReadThenApplied)
{
    credentials(1, u"u", "p", u"", "");
    script("cap.type=Device\nhf.count=3\nhf.1.state=On\nhf.1.name=Company\nhf.2.state=Off\nhf.2.name=Unused\n"
           "hf.3.state=On\nhf.3.name=\xe6\x97\xa5\xe4\xbb\x98 and a name longer than thirty-one characters\n");
    ASSERT_TRUE(AcquireDevHeaderFooter(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 1u);
    EXPECT_STREQ(+work_->szDeviceAddress, "192.0.2.7");
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(name(0), u"Company");
    // The unary plus makes a temporary value, since the macro takes its arguments by reference and
    // a packed field cannot be bound to one.
    EXPECT_EQ(+HeaderFooterPresetTable[0].bFromDevice, 1);
    EXPECT_EQ(name(1), u"PresetB") << "an entry that is not On keeps the row";
    // The limit counts UTF-16 units, not bytes: 2 Japanese characters plus 29 others make 31,
    // though they take 35 bytes in the script's UTF-8.
    EXPECT_EQ(name(2), u"\u65e5\u4ed8 and a name longer than thirt") << "cut to 31 characters";
    EXPECT_EQ(+work_->bDevHeaderFooterEmpty, 0u);

    // Entries 1 and 3 On, driver row 2 not in use: renaming stops there.
    HeaderFooterPresetDefaults[1].bInUse = HeaderFooterPresetTable[1].bInUse = 0;
    // Works from the list still in the buffer, without asking the device again. Row 2 held the
    // device's name after the first call, so PresetC below shows that names are restored before
    // renaming starts.
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(name(0), u"Company");
    EXPECT_EQ(name(2), u"PresetC");
    EXPECT_EQ(+HeaderFooterPresetTable[2].bFromDevice, 0);

    // A count of 0: the empty flag, and every name back to its default.
    const SHORT zero = 0;
    // The list's first two bytes are its entry count.
    std::memcpy(hf_.data(), &zero, 2);
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(+work_->bDevHeaderFooterEmpty, 1u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(+HeaderFooterPresetTable[i].bFromDevice, 0) << i;
    EXPECT_EQ(name(0), u"PresetA");

    // Not acquired in this session: nothing is touched.
    std::memcpy(HeaderFooterPresetTable[0].szName, u"Kept", 10);
    // The buffer still has a count of 0, which would bring back PresetA; "Kept" survives only if
    // the flag is checked first.
    work_->bHeaderFooterAcquired = 0;
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(name(0), u"Kept");
}

TEST_F(DeviceLists, DamagedHeaderFooterListIsReadWithinItsEntries)
{
    // Set by hand, as no device call fills the buffer here.
    work_->bHeaderFooterAcquired = 1;
    std::memset(hf_.data(), 'O', hf_.size());   // no terminator anywhere
    // The largest SHORT, far above the 20 preset rows, so the count alone must not bound the loop.
    const SHORT many = 32767;
    std::memcpy(hf_.data(), &many, 2);
    // Entries start at byte 4 and are 1000 bytes apart, the last at 19004. Each begins with its
    // state, copied with its terminator so that it reads as On.
    for (int i = 0; i < 20; ++i)
        std::memcpy(hf_.data() + 4 + 1000 * i, "On", 3);
    ApplyDevHeaderFooterListTo(work_.get());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(name(i), std::u16string(31, u'O')) << i;
    // The row that ends the table must stay empty even with the oversized count.
    EXPECT_EQ(name(20), u"");
}

TEST_F(DeviceLists, PresetListsOnlyWhatTheDocumentUses)
{
    credentials(1, u"u", "p", u"", "");
    script("cap.type=Device\n");
    // Having nothing to fetch counts as success.
    EXPECT_TRUE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(log(), "") << "neither list used: no session";

    blk_->bHeadFooter = 1;
    model_.nOverlay_DlgType = 2;
    blk_->nOverlay_Switch_op = 3;
    // With the header/footer and overlay settings above, the same call now has to fetch both
    // lists.
    EXPECT_TRUE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_TRUE(logged("TRLSGetDevicePermanentSetting(h,5)"));
    EXPECT_TRUE(logged("TRLSGetFileInfo(h,9,0,1,100)"));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 1u);
    EXPECT_EQ(+work_->bOverlayListAcquired, 1u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);

    script("cap.type=Device\nTRLSLogin.result=4\n");
    EXPECT_FALSE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    // The flag was 1 after the successful call, so a failed one must clear it rather than leave
    // the old list marked as acquired.
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u) << "no message when a preset is applied";
}

}  // namespace
