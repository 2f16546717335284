// The device's lists through the web-service stand-in: which messages each form owes the user, the
// acquired flags, and the device's header/footer names over the driver's presets.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/device_query_fixture.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/webservice/device_lists.h"
#include "dproc/model/options/header_footer_presets.h"
#include "dproc/dialogs/overlay/overlay_convert.h"

namespace {

using namespace devicequery;

// Fixture that joins the scripted device with a work area, its two list buffers and the driver's
// preset table. Acquire calls fill the buffers and set the flags in the work area;
// ApplyDevHeaderFooterListTo then carries the names from the buffer into the table. That table is
// shared by the whole program, so SetUp saves it and TearDown puts it back.
class DeviceLists : public DeviceQueryTest {
protected:
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        // Raw memory without a constructor call, zeroed by the next line and given back by Free
        // through the matching operator delete.
        work_.reset(static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea))));
        std::memset(work_.get(), 0, sizeof(SheetWorkArea));
        // The buffers are filled with 0xEE and not zeros, so a result cannot look right merely
        // because nothing was written.
        hf_.assign(kTrlsSizeofHeaderFooter, 0xEE);
        ov_.assign(kTrlsSizeofOverlayList, 0xEE);
        // The work area only points into the vectors; they must not be resized while it is in use.
        work_->pHeaderFooterList = hf_.data();
        work_->cbHeaderFooterList = DWORD(hf_.size());
        work_->pOverlayList = ov_.data();
        work_->cbOverlayList = DWORD(ov_.size());
        work_->bUserSettingsLoaded = 1;
        load_messages({7, 8, 154, 441, 447});
        // Twenty presets named by the model, and the copy the load keeps of them; the model's
        // own names come back at the end.
        OptionItem* table = FindStaticOptionTable("HFE_SelectDevSetting");
        ASSERT_TRUE(table);
        rows_ = reinterpret_cast<BYTE*>(table);
        // The row size is read from the first bytes of the table and copied out bytewise, since
        // rows need not be aligned.
        std::memcpy(&cbRow_, rows_, sizeof cbRow_);
        // The mark byte has to lie inside the row, or the loop below would write into the next
        // one.
        ASSERT_GT(cbRow_, kHeaderFooterPresetMarkAt);
        // Rows and copy are saved before any name is changed; a copy exists only if something made
        // one earlier.
        saved_.assign(rows_, rows_ + cbRow_ * kHeaderFooterPresetRows);
        if (const OptionItem* copy = GetStaticOptionCopy("HFE_SelectDevSetting")) {
            const BYTE* c = reinterpret_cast<const BYTE*>(copy);
            savedCopy_.assign(c, c + saved_.size());
        }
        for (int i = 0; i < 20; ++i) {
            BYTE* row = rows_ + cbRow_ * i;
            const std::u16string name = u"Preset" + std::u16string(1, char16_t(u'A' + i));
            // The whole name field is cleared first, so the shorter new name is terminated and
            // nothing of the old one remains.
            std::memset(row + kHeaderFooterPresetNameAt, 0, kHeaderFooterPresetNameCch * 2);
            std::memcpy(row + kHeaderFooterPresetNameAt, name.c_str(), name.size() * 2);
            row[kHeaderFooterPresetMarkAt] = 0;
        }
        // Taken after the renaming, because the copy is where default names come from: the tests
        // expect "PresetA" back, not the model's own name.
        CopyStaticOptionTable("HFE_SelectDevSetting");
    }
    void TearDown() override
    {
        // The saved vectors are empty if SetUp stopped early, and then nothing is written back.
        // The rows go first, since a copy that did not exist before is made anew from them.
        if (!saved_.empty()) std::memcpy(rows_, saved_.data(), saved_.size());
        if (!savedCopy_.empty())
            std::memcpy(GetStaticOptionCopy("HFE_SelectDevSetting"), savedCopy_.data(), savedCopy_.size());
        else if (!saved_.empty())
            CopyStaticOptionTable("HFE_SelectDevSetting");
        DeviceQueryTest::TearDown();
    }
    // The rows are 145 bytes apart: a row's fields are read through its copy.
    static std::u16string name(int row)
    {
        HeaderFooterPreset p{};
        EXPECT_TRUE(GetHeaderFooterPreset(row, &p)) << row;
        return p.szName;
    }
    static int mark(int row)
    {
        // 1 for a name that came from the device, 0 for the driver's own preset.
        HeaderFooterPreset p{};
        EXPECT_TRUE(GetHeaderFooterPreset(row, &p)) << row;
        return p.bFromDevice;
    }
    // A row without a key ends the list; the key is put back to look behind it.
    void set_in_use(int row, bool on)
    {
        // Zeroing the first byte makes the key empty. Only one byte is kept, so each switch-off
        // must be followed by a switch-on of the same row before another is touched.
        BYTE* key = rows_ + cbRow_ * row + offsetof(OptionItem, key);
        if (!on) keptKey_ = *key;
        *key = on ? keptKey_ : 0;
    }
    BYTE* rows_ = nullptr;
    DWORD cbRow_ = 0;
    BYTE keptKey_ = 0;
    std::vector<BYTE> saved_, savedCopy_;
    struct Free { void operator()(SheetWorkArea* p) const { ::operator delete(p); } };
    std::unique_ptr<SheetWorkArea, Free> work_;
    std::vector<BYTE> hf_, ov_;
};

// The quiet forms still report a refused password or a failed login; only the failure of the list
// call itself is left to the forms with messages.
TEST_F(DeviceLists, MessagesOwedByEachForm)
{
    model_.bTRLSDriverUserPassword = 1;
    // The two calls spell the mismatch detail in different case, and both must lead to the same
    // message, so the comparison ignores case.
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
        // The model uses the driver password only in the cases whose script contains "driverpw",
        // which are the first three.
        model_.bTRLSDriverUserPassword = c.script.find("driverpw") != std::string::npos;
        // A new object for each case keeps the session of the previous one out of the next; the
        // script is loaded after it.
        TRLSCom_Delete(com_);
        com_ = TRLSCom_Create();
        script(c.script);
        PlatResetMessageBoxes();
        EXPECT_FALSE(call(c.op));
        EXPECT_EQ(boxes(), c.boxes);
        // This can fail only for the mismatch script; the other scripts are expected to log in.
        EXPECT_FALSE(logged("TRLSLogin") && c.script == mismatch) << "no retry with a user login";
    }
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 0u);
}

// One acquired list is applied again and again under changing conditions, so each step also shows
// what happens to the names left by the step before.
TEST_F(DeviceLists, HeaderFooterReadThenApplied)
{
    credentials(1, u"u", "p", u"", "");
    // Entry 2 is Off but has a name, which must not be used. The name of entry 3 starts with six
    // UTF-8 bytes for two characters.
    script("cap.type=Device\nhf.count=3\nhf.1.state=On\nhf.1.name=Company\nhf.2.state=Off\nhf.2.name=Unused\n"
           "hf.3.state=On\nhf.3.name=\xe6\x97\xa5\xe4\xbb\x98 and a name longer than thirty-one characters\n");
    ASSERT_TRUE(AcquireDevHeaderFooter(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 1u);
    EXPECT_STREQ(+work_->szDeviceAddress, "192.0.2.7");
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(name(0), u"Company");
    EXPECT_EQ(mark(0), 1);
    EXPECT_EQ(name(1), u"PresetB") << "an entry that is not On keeps the row";
    // The limit counts characters after conversion: the 2 leading ones plus 29 of the rest make
    // 31.
    EXPECT_EQ(name(2), u"\u65e5\u4ed8 and a name longer than thirt") << "cut to 31 characters";
    EXPECT_EQ(+work_->bDevHeaderFooterEmpty, 0u);

    // Entries 1 and 3 On, driver row 2 not in use: renaming stops there.
    set_in_use(1, false);
    ApplyDevHeaderFooterListTo(work_.get());
    set_in_use(1, true);
    EXPECT_EQ(name(0), u"Company");
    // Row 2 had the long device name a moment ago. That it reads "PresetC" again shows that the
    // defaults are restored before renaming, even behind the row where the list ends.
    EXPECT_EQ(name(2), u"PresetC");
    EXPECT_EQ(mark(2), 0);

    // A count of 0: the empty flag, and every name back to its default.
    const SHORT zero = 0;
    // The list begins with its count as a 16-bit number; the entries behind it stay in the buffer
    // and must be ignored.
    std::memcpy(hf_.data(), &zero, 2);
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(+work_->bDevHeaderFooterEmpty, 1u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(mark(i), 0) << i;
    EXPECT_EQ(name(0), u"PresetA");

    // Not acquired in this session: nothing is touched.
    ASSERT_TRUE(SetDevHeaderFooterPreset(0, u"Kept"));
    work_->bHeaderFooterAcquired = 0;
    ApplyDevHeaderFooterListTo(work_.get());
    EXPECT_EQ(name(0), u"Kept");
}

// The overlays the sample printer keeps, as its web-service script names them, reach the rows that Device
// Overlay Information shows; a number it did not report stays off.
TEST_F(DeviceLists, SamplePrintersOverlaysReachTheOverlayRows)
{
    credentials(1, u"u", "p", u"", "");
    std::stringstream sample;
    sample << std::ifstream(VARNEL_SOURCE_DIR "/samples/devices/sample_printer.web").rdbuf();
    script(sample.str());
    ASSERT_TRUE(AcquireDevOverlayList(nullptr, h_, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(+work_->bOverlayListAcquired, 1u);
    // Static storage starts zeroed, so before the conversion all rows are unregistered.
    static DevOverlayRow rows[DEV_OVERLAY_COUNT];
    devovl::ConvertDevOverlayItems(ov_.data(), DWORD(ov_.size()), rows);
    EXPECT_EQ(+rows[0].bRegistered, 1u);
    EXPECT_EQ(std::u16string(rows[0].szName), u"*Letterhead");
    EXPECT_EQ(std::u16string(rows[0].szDate), u"2024/03/15");
    // Rows go by overlay number and not by order of arrival: row 6 is filled while row 1 stays
    // off, so gaps are not closed up.
    EXPECT_EQ(+rows[6].bRegistered, 1u);
    EXPECT_EQ(std::u16string(rows[6].szName), u"*Invoice form");
    EXPECT_EQ(+rows[1].bRegistered, 0u);
}

// The list is written into the buffer by hand, without a device call, so it can break the rules
// that a real reply keeps.
TEST_F(DeviceLists, DamagedHeaderFooterListIsReadWithinItsEntries)
{
    // Without this flag the list would not be applied at all.
    work_->bHeaderFooterAcquired = 1;
    std::memset(hf_.data(), 'O', hf_.size());   // no terminator anywhere
    const SHORT many = 32767;
    std::memcpy(hf_.data(), &many, 2);
    // Entries are 1000 bytes apart, behind a 4-byte head. Each gets a proper "On" with its
    // terminator so that it is used, while its name runs on without an end and has to be cut at 31
    // characters.
    for (int i = 0; i < 20; ++i)
        std::memcpy(hf_.data() + 4 + 1000 * i, "On", 3);
    ApplyDevHeaderFooterListTo(work_.get());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(name(i), std::u16string(31, u'O')) << i;
    // A count of 32767 must not carry the renaming past the twenty entries into row 20.
    EXPECT_EQ(name(20), u"");
}

// Applying a preset fetches only the lists that the document's settings call for, and does so
// without messages.
TEST_F(DeviceLists, PresetListsOnlyWhatTheDocumentUses)
{
    credentials(1, u"u", "p", u"", "");
    script("cap.type=Device\n");
    // Having nothing to fetch counts as success, so the caller can go on.
    EXPECT_TRUE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(log(), "") << "neither list used: no session";

    // The first setting asks for the header/footer list; the next two together ask for the overlay
    // list.
    blk_->bHeadFooter = 1;
    model_.nOverlay_DlgType = 2;
    blk_->nOverlay_Switch_op = 3;
    EXPECT_TRUE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_TRUE(logged("TRLSGetDevicePermanentSetting(h,5)"));
    EXPECT_TRUE(logged("TRLSGetFileInfo(h,9,0,1,100)"));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 1u);
    EXPECT_EQ(+work_->bOverlayListAcquired, 1u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);

    // The flag is still 1 from the call above, so the failed login has to clear it; otherwise the
    // older list would pass as current. The same failure shows M8/M441 in the single forms.
    script("cap.type=Device\nTRLSLogin.result=4\n");
    EXPECT_FALSE(AcquireDevHeaderFooterAndOverlay(nullptr, h_, kPrinter, com_, dev_.get(), blk_.get(), work_.get()));
    EXPECT_EQ(+work_->bHeaderFooterAcquired, 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u) << "no message when a preset is applied";
}

}  // namespace
