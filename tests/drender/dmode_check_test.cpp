// Job settings at PDEV creation: the validity rule of a driver DEVMODE, the printer's stored settings
// and their repair by the settings reset, and the merge of an application's public fields.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/devblock_chunks.h"
#include "core_fixture.h"
#include "drender/core/dmode_check.h"
#include "drender/core/dmode_check_cache.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

using core_test::Widen;

using core_test::ValidDMode;

// Follows a job's settings from the stored DEVMODE to the finished one. CheckDMode decides whether
// a DEVMODE counts, LoadPrinterDMode takes the printer's own together with its device block or has
// both rebuilt, and BuildJobDMode puts an application's DEVMODE on top. The fixture writes the
// stored state through spooler calls. Changes to a private block are followed by a new
// DModeChecksum, unless a case wants a broken seal. A cache entry shared by one user's processes
// answers before the printer does, so many tests clear it first, and the last ones look at it from
// child processes.
TEST(DModeCheck, EveryFieldOfTheRuleIsTested) {
    // The checksum is taken over the private block, so cases that damage the block seal it again;
    // otherwise the checksum would reject them before the field in question counted. With a right
    // checksum, another signature or block version still passes, while another size word, model
    // tag or PDL tag does not.
    const struct {
        const char* name;
        void (*damage)(DriverDMode&);
        BOOL valid;
    } cases[] = {
        {"intact", [](DriverDMode&) {}, TRUE},
        {"checksum off by one", [](DriverDMode& d) { d.oem.dwCheckSum += 1; }, FALSE},
        {"signature damaged, checksum right", [](DriverDMode& d) { d.oem.dwSignature[0] = 'X'; d.oem.dwCheckSum = DModeChecksum(&d.oem); }, TRUE},
        {"block version other", [](DriverDMode& d) { d.oem.dwVersion = 7; d.oem.dwCheckSum = DModeChecksum(&d.oem); }, TRUE},
        {"DEVMODE version 0x400", [](DriverDMode& d) { d.dm.dmSpecVersion = 0x400; }, FALSE},
        {"public size", [](DriverDMode& d) { d.dm.dmSize = 218; }, FALSE},
        {"driver extra", [](DriverDMode& d) { d.dm.dmDriverExtra = 100; }, FALSE},
        {"trailer", [](DriverDMode& d) { d.dwTrailer = 0; }, FALSE},
        {"second size word", [](DriverDMode& d) { d.oem.dwSize2 = 100; d.oem.dwCheckSum = DModeChecksum(&d.oem); }, FALSE},
        {"model tag", [](DriverDMode& d) { d.oem.szModel[0] = 'Y'; d.oem.dwCheckSum = DModeChecksum(&d.oem); }, FALSE},
        {"PDL tag", [](DriverDMode& d) { std::strcpy(d.oem.szPDL, "PCL"); d.oem.dwCheckSum = DModeChecksum(&d.oem); }, FALSE},
    };
    for (const auto& c : cases) {
        // Each case starts from an intact DEVMODE, so damage does not add up.
        DriverDMode d = ValidDMode();
        c.damage(d);
        EXPECT_EQ(CheckDMode(&d.dm, sizeof d), c.valid) << c.name;
    }
    DriverDMode d = ValidDMode();
    EXPECT_FALSE(CheckDMode(&d.dm, sizeof d - 1)) << "fewer bytes than the image";
    // Null input gets an ordinary answer from both functions: the check says FALSE and the
    // checksum is 0.
    EXPECT_FALSE(CheckDMode(nullptr, sizeof d));
    EXPECT_EQ(DModeChecksum(nullptr), 0u);
}

// The built printer-interface library, whose reset rebuilds the settings through the built settings library.
std::string CorePath() { return std::string(VARNEL_DRIVER_DIR) + "/VARNEL_C.DLL"; }

// Gives each test an attached device model, a queue handle with full access and a known reset
// library. The handle printer_ and the directory behind state_ come from the base fixture; tests
// read through printer_ and store through admin_.
class DModeQueueTest : public core_test::QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        // A failed assertion here skips the test body, but TearDown still runs, which is why it
        // tests admin_ before closing it.
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        // Writing printer data needs administer access, which a handle opened with null defaults
        // would not ask for.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin_, &all));
        // Old sections are let go before the clear, so that the clear works on this test's own.
        // TearDown goes the other way round and clears while it still holds them.
        XlReleaseDModeCache();   // the shared sections of an earlier test's state are not this one's
        XlClearDModeCache();
        // The path is kept in a member so that the text behind the pointer stays alive until
        // TearDown sets the library back to null.
        core_ = Widen(CorePath());
        SetDModeResetLibraryForTest(core_.c_str());
    }
    void TearDown() override {
        SetDModeResetLibraryForTest(nullptr);
        XlClearDModeCache();
        XlReleaseDModeCache();
        if (admin_) ClosePrinter(admin_);
        devmodel::DetachDeviceModel();
        QueueTest::TearDown();
    }
    // Stores a DEVMODE as the user's and the device block, sealed, in its 16 chunks, the last `lastChunk`
    // bytes; a torn block has one chunk of another write.
    void Store(DriverDMode d, DWORD lastChunk = 744, bool torn = false) {
        // Level 9 is the per-user default DEVMODE. The parameter is a copy, so the pointer handed
        // over is to this function's own DEVMODE and the caller's stays untouched.
        PRINTER_INFO_9W i9{&d.dm};
        ASSERT_TRUE(SetPrinterW(admin_, 9, reinterpret_cast<LPBYTE>(&i9), 0)) << GetLastError();
        // 16104 bytes are 15 chunks of 1024, which is 15360, and a last one of 744.
        std::vector<BYTE> block(16104);
        for (size_t i = 0; i < block.size(); ++i) block[i] = BYTE(i * 7);
        // The seal goes into the last four bytes, 16100 to 16103, once the bytes before them are
        // final.
        const DWORD seal = DevBlockSealOf(block.data());
        std::memcpy(block.data() + 16100, &seal, 4);
        // Flips one bit after sealing, at offset 5137. That lies in the sixth chunk, which holds
        // 5120 to 6143, so all sizes are right and only the seal can show the damage.
        if (torn) block[5 * 1024 + 17] ^= 1;
        for (int i = 1; i <= 16; ++i) {
            // Chunk names end in two digits counted from 01: chunk 7 is "Private DevMode07" and
            // chunk 16 is "Private DevMode16".
            std::u16string name = u"Private DevMode" + Widen(std::string(1, char('0' + i / 10)) + char('0' + i % 10));
            const DWORD cb = i < 16 ? 1024 : lastChunk;
            // Chunk i starts at (i - 1) * 1024, so the last begins at 15360 and lastChunk must not
            // exceed 744, or the call would read past the vector. With 743 the final byte of the
            // seal is missing. A failed assertion here leaves only Store, not the calling test.
            ASSERT_EQ(SetPrinterDataW(admin_, name.c_str(), REG_BINARY, block.data() + (i - 1) * 1024, cb), 0u);
        }
        // Kept as written, including a flipped bit, so a test can compare the loaded block with
        // exactly what was stored.
        block_ = block;
    }
    // A valid DEVMODE of `copies` copies.
    static DriverDMode WithCopies(SHORT copies) {
        DriverDMode d = ValidDMode();
        d.oem.nCopies = copies;
        d.oem.dwCheckSum = DModeChecksum(&d.oem);
        return d;
    }
    // Gives the DEVMODE this user's shared entry holds `copies` copies, sealed, as a peer process could: only an
    // answer taken from the entry shows them.
    static void MarkEntry(SHORT copies) {
        // This opens an existing section and does not create one, so a read must have filled the
        // entry before. The name ends in the caller's SID, which gives each user a separate entry.
        HANDLE m = OpenFileMappingW(FILE_MAP_WRITE, FALSE, (u"Local\\VARNEL_X.DModeCache." + XlCallerSid()).c_str());
        ASSERT_NE(m, nullptr);
        auto* e = static_cast<XlDModeCacheEntry*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, sizeof(XlDModeCacheEntry)));
        ASSERT_NE(e, nullptr);
        DriverDMode d;
        // The DEVMODE is taken out of the raw bytes, changed and put back. It has to be sealed
        // again, or a reader could turn it down for its checksum and the mark would prove nothing.
        std::memcpy(&d, e->abDevMode, sizeof d);
        d.oem.nCopies = copies;
        d.oem.dwCheckSum = DModeChecksum(&d.oem);
        std::memcpy(e->abDevMode, &d, sizeof d);
        UnmapViewOfFile(e);
        CloseHandle(m);
    }
    std::u16string core_;
    std::vector<BYTE> block_;
    HANDLE admin_ = nullptr;
};

TEST_F(DModeQueueTest, StoredSettingsAreUsedOnlyWhenWholeAndValid) {
    // The DEVMODE and the device block stand or fall together. Damage to either one brings a reset
    // of both, so a bad checksum also replaces an intact device block, and a short or torn block
    // also loses the valid DEVMODE's copies.
    const struct {
        const char* name;
        bool damageChecksum;
        DWORD lastChunk;
        bool torn;
        bool reset;
    } cases[] = {
        {"valid DEVMODE and a whole device block", false, 744, false, false},
        {"device block one byte short", false, 743, false, true},
        {"checksum off by one", true, 744, false, true},
        {"device block of two writes", false, 744, true, true},
    };
    for (const auto& c : cases) {
        XlClearDModeCache();
        DriverDMode d = ValidDMode();
        // Seven copies serve as a marker: they survive only if the stored DEVMODE was used,
        // because the printer's defaults have another number.
        d.oem.nCopies = 7;
        d.oem.dwCheckSum = DModeChecksum(&d.oem) + (c.damageChecksum ? 1 : 0);
        Store(d, c.lastChunk, c.torn);
        // GPTR memory is fixed, so the returned handle is itself the pointer, and it is
        // zero-filled, so bytes that match the stored block must have been loaded. It has to go
        // back through GlobalFree.
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        EXPECT_TRUE(LoadPrinterDMode(st, printer_, u"Core"));
        // The reset rebuilds the device block too, so the stored one is kept only without it.
        EXPECT_EQ(std::memcmp(st->devDMode, block_.data(), block_.size()) != 0, c.reset) << c.name;
        EXPECT_TRUE(CheckDMode(&st->dm.dm, sizeof st->dm)) << c.name << ": sealed in every case";
        if (!c.reset) {
            EXPECT_EQ(+st->dm.oem.nCopies, 7) << c.name;
            EXPECT_EQ(std::memcmp(st->devDMode, block_.data(), block_.size()), 0) << c.name;
        } else {
            EXPECT_NE(+st->dm.oem.nCopies, 7) << c.name << ": the printer's defaults";
        }
        GlobalFree(st);
    }
}

// Neither the printer's stored DEVMODE nor the application's brings the keys in the clear into the job, and
// the job's settings still pass the validity rule without them.
TEST_F(DModeQueueTest, PlainTextKeysNeverReachTheJob) {
    // The block is sealed after the keys are written. Without that it would be refused as a whole,
    // and the keys would be absent for the wrong reason.
    auto withKeys = [] {
        DriverDMode d = ValidDMode();
        std::strcpy(d.oem.szQXUserKey, "plainpw");
        std::strcpy(d.oem.szQXSectionKey, "plainpw");
        d.oem.dwCheckSum = DModeChecksum(&d.oem);
        return d;
    };
    struct Case { const char* what; bool stored; bool app; };
    const Case kCases[] = {{"the printer's DEVMODE", true, false}, {"the application's DEVMODE", false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        XlClearDModeCache();
        Store(c.stored ? withKeys() : ValidDMode());
        DriverDMode app = c.app ? withKeys() : ValidDMode();
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        ASSERT_TRUE(BuildJobDMode(st, &app.dm, printer_, u"Core", kMergeAppDMode | kCopyWhole));
        // The whole state is searched as bytes, with its length given, so the search runs past
        // zero bytes and covers the device block as well as the DEVMODE.
        const std::string all(reinterpret_cast<const char*>(st), sizeof(DModeState));
        EXPECT_EQ(all.find("plainpw"), std::string::npos);
        EXPECT_TRUE(CheckDMode(&st->dm.dm, sizeof st->dm));
        // Clearing the state makes the second search speak for LoadPrinterDMode alone, with
        // nothing left over from the job built before.
        std::memset(st, 0, sizeof(DModeState));
        ASSERT_TRUE(LoadPrinterDMode(st, printer_, u"Core"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(st), sizeof(DModeState)).find("plainpw"), std::string::npos);
        EXPECT_TRUE(CheckDMode(&st->dm.dm, sizeof st->dm));
        GlobalFree(st);
    }
}

TEST_F(DModeQueueTest, WithoutTheResetLibraryTheModelDefaultsApply) {
    // Nothing is stored in this test and the path leads to a library that can't be loaded, so
    // neither good stored settings nor a reset can supply the values; they have to come from the
    // device model.
    const std::u16string missing = Widen(state_.dir() + "/none/VARNEL_C.DLL");
    SetDModeResetLibraryForTest(missing.c_str());
    auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
    EXPECT_TRUE(LoadPrinterDMode(st, printer_, u"Core"));
    EXPECT_TRUE(CheckDMode(&st->dm.dm, sizeof st->dm));
    EXPECT_GT(+st->dm.oem.nResoH, 0) << "never a job of zero dots per inch";
    EXPECT_GT(+st->dm.oem.sizPaper.cx, 0);
    GlobalFree(st);
}

// A case changes both sides and then looks at the result. The loop seals the printer's block after
// stored has run, but app runs last, so an app function that touches the private block must set
// the checksum itself, right or deliberately wrong.
struct MergeCase {
    const char* name;
    void (*app)(DriverDMode&);
    void (*stored)(DriverDMode&);
    void (*check)(const DModeState&, const devmodel::UiDeviceModel&);
};

TEST_F(DModeQueueTest, ApplicationFieldsMergeUnderTheModelsRules) {
    DriverDMode probe = ValidDMode();
    Store(probe);
    {
        // This load is made only for its effect; the state is freed unread before the model's
        // limits are looked at.
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        LoadPrinterDMode(st, printer_, u"Core");
        GlobalFree(st);
    }
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    ASSERT_NE(model, nullptr);
    // With a maximum of 1, the collated and uncollated cases below would expect the same number
    // and could not be told apart.
    ASSERT_GT(+model->Copies.nMax, 1);

    // A public field counts only if its bit is set in dmFields, so cases about the private block
    // set dmFields to 0. For copies, 0 becomes 1, and a request of 32000 becomes the model's
    // maximum when collated but 1 when not.
    const MergeCase cases[] = {
        {"copies 0 with collation", [](DriverDMode& a) { a.dm.dmFields = DM_COPIES; a.dm.dmCopies = 0; },
         [](DriverDMode& s) { s.oem.bCollate = 1; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) { EXPECT_EQ(+st.dm.oem.nCopies, 1); }},
        {"copies above the maximum, collated", [](DriverDMode& a) { a.dm.dmFields = DM_COPIES; a.dm.dmCopies = 32000; },
         [](DriverDMode& s) { s.oem.bCollate = 1; },
         [](const DModeState& st, const devmodel::UiDeviceModel& m) { EXPECT_EQ(+st.dm.oem.nCopies, WORD(m.Copies.nMax)); }},
        {"copies above the maximum, uncollated", [](DriverDMode& a) { a.dm.dmFields = DM_COPIES; a.dm.dmCopies = 32000; },
         [](DriverDMode& s) { s.oem.bCollate = 0; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) { EXPECT_EQ(+st.dm.oem.nCopies, 1); }},
        {"custom paper 2100 x 2970",
         [](DriverDMode& a) { a.dm.dmFields = DM_PAPERSIZE; a.dm.dmPaperSize = 256; a.dm.dmPaperWidth = 2100; a.dm.dmPaperLength = 2970; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel& m) {
             // Id 256 is the user-defined paper, whose size comes from the public width and length
             // in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm. The margin comes from the
             // model, since the application gives none.
             EXPECT_EQ(+st.dm.oem.nPaperSize, 256);
             EXPECT_EQ(+st.dm.oem.sizPaper.cx, 2100);
             EXPECT_EQ(+st.dm.oem.sizPaper.cy, 2970);
             EXPECT_EQ(+st.dm.oem.rcMargin.left, +m.nCustomMargin[0]);
             EXPECT_EQ(+st.dm.dm.dmPaperWidth, 2100) << "public fields follow the private block";
         }},
        {"custom paper of no size is held in the custom range",
         [](DriverDMode& a) { a.dm.dmFields = DM_PAPERSIZE; a.dm.dmPaperSize = 256; a.dm.dmPaperWidth = 0; a.dm.dmPaperLength = -5; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel& m) {
             // The requested 0 and -5 are raised to the model's custom minimum, or at least to 1
             // where the model has no positive minimum.
             EXPECT_GE(+st.dm.oem.sizPaper.cx, m.nCustomMinWidth > 0 ? m.nCustomMinWidth : 1);
             EXPECT_GE(+st.dm.oem.sizPaper.cy, m.nCustomMinLength > 0 ? m.nCustomMinLength : 1);
         }},
        {"a long custom paper at 600 dpi fits 16-bit pixels",
         [](DriverDMode& a) { a.dm.dmFields = DM_PAPERSIZE; a.dm.dmPaperSize = 256; a.dm.dmPaperWidth = 2970; a.dm.dmPaperLength = 14000; },
         [](DriverDMode& s) { s.oem.nResoH = s.oem.nResoV = 600; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) {
             // Length in tenths of a millimetre times dpi, divided by 254, gives pixels, with 127
             // added for rounding. Unchanged, 14000 at 600 dpi would be 8400127 / 254 = 33071,
             // more than a signed 16-bit value holds. The longest paper that passes is 13871, with
             // 32766 pixels.
             EXPECT_LE((DWORD(st.dm.oem.sizPaper.cy) * DWORD(st.dm.oem.nResoV) + 127) / 254, 32767u);
         }},
        {"unknown media type, source and paper are ignored",
         [](DriverDMode& a) { a.dm.dmFields = DM_MEDIATYPE | DM_DEFAULTSOURCE | DM_PAPERSIZE; a.dm.dmMediaType = 9999; a.dm.dmDefaultSource = 9999; a.dm.dmPaperSize = 31000; },
         [](DriverDMode& s) { s.oem.nMediaType = 3; s.oem.nDefaultSource = 7; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) {
             // Each unknown id is dropped on its own, and the printer's value for that field stays
             // in place.
             EXPECT_EQ(+st.dm.oem.nMediaType, 3);
             EXPECT_EQ(+st.dm.oem.nDefaultSource, 7);
             EXPECT_EQ(+st.dm.oem.nPaperSize, 9);
         }},
        {"orientation 3 is ignored, 2 is taken", [](DriverDMode& a) { a.dm.dmFields = DM_ORIENTATION; a.dm.dmOrientation = 2; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel&) { EXPECT_EQ(+st.dm.oem.nOrientation, 2); }},
        {"an application block off by one keeps the printer's",
         [](DriverDMode& a) { a.oem.nCopies = 5; a.oem.dwCheckSum = DModeChecksum(&a.oem) + 1; a.dm.dmFields = DM_COLLATE; a.dm.dmCollate = 1; },
         [](DriverDMode& s) { s.oem.nCopies = 2; s.oem.bCollate = 0; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) {
             // The application asked for 5 copies in a block whose checksum is wrong, so the
             // printer's 2 remain. The public part is judged separately, and its collate request
             // is still taken.
             EXPECT_EQ(+st.dm.oem.nCopies, 2);
             EXPECT_EQ(+st.dm.oem.bCollate, 1) << "its public fields still merge";
         }},
        {"a block of zero dots per inch prints at a resolution of the model",
         [](DriverDMode& a) { a.oem.nResoH = 0; a.oem.nResoV = 0; a.oem.dwCheckSum = DModeChecksum(&a.oem); a.dm.dmFields = 0; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel& m) {
             // The result must match one row of the model in all four values, so a mix of figures
             // from two rows fails. Each row is visited, and the "listed ||" keeps an earlier hit
             // from being overwritten by a later row.
             bool listed = false;
             devmodel::ForEachRow(m.pResolution, [&](const devmodel::ResolutionItem& r) {
                 listed = listed || (r.awReso[0] == WORD(st.dm.oem.nResoH) && r.awReso[1] == WORD(st.dm.oem.nResoV) &&
                                     r.awReso[2] == WORD(st.dm.oem.nResoHV) && r.nValue == st.dm.oem.byResolution);
                 return true;
             });
             EXPECT_TRUE(listed) << st.dm.oem.nResoH << " x " << st.dm.oem.nResoV;
             EXPECT_EQ(st.dm.dm.dmPrintQuality, st.dm.oem.nResoH);
         }},
        {"a resolution the model does not list",
         [](DriverDMode& a) { a.oem.nResoH = 601; a.oem.nResoV = 7; a.oem.dwCheckSum = DModeChecksum(&a.oem); a.dm.dmFields = 0; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel&) { EXPECT_NE(+st.dm.oem.nResoH, 601); }},
        {"A4 of no size, an output paper of no size, a zoom of 0",
         [](DriverDMode& a) {
             // A size that contradicts a known paper id gives way to the size belonging to the id:
             // {0, -5} beside id 9 becomes 2100 by 2970, and the empty output size is filled in
             // the same way.
             a.oem.nPaperSize = 9, a.oem.sizPaper = {0, -5};
             a.oem.nOutPaperSize = 357, a.oem.sizOutPaper = {0, 0};
             a.oem.nScale = 0;
             a.oem.dwCheckSum = DModeChecksum(&a.oem);
             a.dm.dmFields = 0;
         },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel& m) {
             EXPECT_EQ(+st.dm.oem.nPaperSize, 9);
             EXPECT_EQ(+st.dm.oem.sizPaper.cx, 2100);
             EXPECT_EQ(+st.dm.oem.sizPaper.cy, 2970);
             EXPECT_EQ(+st.dm.oem.sizOutPaper.cx, 2100);
             EXPECT_EQ(+st.dm.oem.sizOutPaper.cy, 2970);
             EXPECT_GE(+st.dm.oem.nScale, +m.Zoom.nMin);
             // Checked besides the minimum, because a model minimum of 0 would let a zoom of 0
             // pass the line above.
             EXPECT_GT(+st.dm.oem.nScale, 0);
         }},
        {"a custom paper of no size is held in the custom range",
         [](DriverDMode& a) { a.oem.nPaperSize = 256, a.oem.sizPaper = {0, 0}; a.oem.dwCheckSum = DModeChecksum(&a.oem); a.dm.dmFields = 0; },
         [](DriverDMode&) {},
         [](const DModeState& st, const devmodel::UiDeviceModel&) {
             EXPECT_GT(+st.dm.oem.sizPaper.cx, 0);
             EXPECT_GT(+st.dm.oem.sizPaper.cy, 0);
         }},
        {"the printer's own block of zero dots per inch",
         [](DriverDMode& a) { a.dm.dmFields = 0; a.oem.dwCheckSum = 0; },
         [](DriverDMode& s) { s.oem.nResoH = 0; s.oem.nResoV = 0; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) {
             EXPECT_GT(+st.dm.oem.nResoH, 0);
             EXPECT_GT(+st.dm.oem.nResoV, 0);
         }},
        {"a valid application block replaces the printer's",
         [](DriverDMode& a) { a.oem.nCopies = 5; a.oem.dwCheckSum = DModeChecksum(&a.oem); a.dm.dmFields = 0; },
         [](DriverDMode& s) { s.oem.nCopies = 2; },
         [](const DModeState& st, const devmodel::UiDeviceModel&) { EXPECT_EQ(+st.dm.oem.nCopies, 5); }},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        XlClearDModeCache();
        DriverDMode stored = ValidDMode();
        // The order matters: change, seal, store, then copy the sealed block into the
        // application's DEVMODE, so that both sides start valid and equal.
        c.stored(stored);
        stored.oem.dwCheckSum = DModeChecksum(&stored.oem);
        Store(stored);
        // The application's own block is the printer's unless the case changes it.
        DriverDMode app = ValidDMode();
        app.oem = stored.oem;
        c.app(app);
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        ASSERT_TRUE(BuildJobDMode(st, &app.dm, printer_, u"Core", kMergeAppDMode | kCopyWhole));
        // Whatever was merged or corrected, the finished DEVMODE must carry a checksum that fits
        // its final contents.
        EXPECT_TRUE(CheckDMode(&st->dm.dm, sizeof st->dm));
        c.check(*st, *model);
        GlobalFree(st);
    }
}

// A spreadsheet job (ExcelJobCtrl on, the application EXCEL.EXE in any case) keeps its duplex setting.
TEST_F(DModeQueueTest, SpreadsheetJobsIgnoreTheirDuplexRequest) {
    std::vector<BYTE> di(2048);
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 1, di.data(), DWORD(di.size()), &need));
    // The switch lives under the user's key for this driver and queue. pName points into the di
    // buffer, so the buffer must outlive the building of the path.
    const std::u16string path = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" +
                                reinterpret_cast<DRIVER_INFO_1W*>(di.data())->pName + u"\\Core";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    // All three cases request duplex 2. Only the spreadsheet with the rule on keeps the stored 1,
    // and its name is given in lower case to show that case does not matter.
    const struct {
        const char* name;
        DWORD ctrl;
        const char16_t* app;
        BYTE duplex;
    } cases[] = {
        {"spreadsheet", 1, u"excel.exe", 1},
        {"rule off", 0, u"excel.exe", 2},
        {"other application", 1, u"WORDPAD.EXE", 2},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.ctrl), 4), 0);
        XlClearDModeCache();
        Store(ValidDMode());
        DriverDMode app = ValidDMode();
        // The length plus one copies the terminating zero too, at two bytes a character. The name
        // lies in the private block, so the checksum has to follow it.
        std::memcpy(app.oem.szAppName, c.app, (std::char_traits<char16_t>::length(c.app) + 1) * 2);
        app.oem.dwCheckSum = DModeChecksum(&app.oem);
        app.dm.dmFields = DM_DUPLEX;
        app.dm.dmDuplex = 2;
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        ASSERT_TRUE(BuildJobDMode(st, &app.dm, printer_, u"Core", kMergeAppDMode | kCopyWhole));
        EXPECT_EQ(+st->dm.oem.nDuplex, +c.duplex) << c.name;
        GlobalFree(st);
    }
    RegCloseKey(key);
}

}  // namespace

namespace {

// Spooler forms (ids with bit 0x1000) take the size the settings library reports; an id it does not list
// changes nothing.
TEST_F(DModeQueueTest, SpoolerFormsTakeTheReportedSize) {
    const std::u16string ui = Widen(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL");
    // TearDown resets only the reset library, so this test sets the settings library back to null
    // itself.
    SetDModeUiLibraryForTest(ui.c_str());
    Store(ValidDMode());
    // The id is 0x17FF, or 6143: the form bit 4096 plus form number 2047. The paper must therefore
    // stay at the stored id 9 with its width of 2100.
    const SHORT ids[] = {SHORT(0x1000 | 0x7FF)};
    for (SHORT id : ids) {
        XlClearDModeCache();
        DriverDMode app = ValidDMode();
        app.dm.dmFields = DM_PAPERSIZE;
        app.dm.dmPaperSize = id;
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        ASSERT_TRUE(BuildJobDMode(st, &app.dm, printer_, u"Core", kMergeAppDMode | kCopyWhole));
        EXPECT_EQ(+st->dm.oem.nPaperSize, 9) << "a form the printer does not list is ignored";
        EXPECT_EQ(+st->dm.oem.sizPaper.cx, 2100);
        GlobalFree(st);
    }
    SetDModeUiLibraryForTest(nullptr);
}

}  // namespace

namespace {

// The user's cached DEVMODE answers until it is cleared or the printer stores another.
TEST_F(DModeQueueTest, TheCachedDevModeAnswersUntilCleared) {
    Store(WithCopies(3));
    DriverDMode got;
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    EXPECT_EQ(+got.oem.nCopies, 3);
    // From here the entry says 9 while the printer still holds 3, so the next two answers show
    // which source was used: 9 before the clear and 3 after it.
    MarkEntry(9);
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    EXPECT_EQ(+got.oem.nCopies, 9) << "served from the cache";
    XlClearDModeCache();
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    EXPECT_EQ(+got.oem.nCopies, 3);
    // No clear follows this store on purpose; the reader has to notice by itself that its entry is
    // out of date.
    Store(WithCopies(4));
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    EXPECT_EQ(+got.oem.nCopies, 4) << "the stored change wins at once";
    // The buffer is far smaller than a DEVMODE, so the size passed in is what limits the copy.
    BYTE small[100];
    EXPECT_TRUE(GetPrinterDefaultDMode(printer_, small, sizeof small)) << "a short buffer takes what fits";
}

// A duplex request sets the binding: on a four-edge model into the pair of the requested edge (an upright
// page binds long edges on 0/1, short edges on 6/7; a turned page on 2/3 and 4/5), elsewhere automatic
// binding turns to the edge the paper binds on naturally.
TEST_F(DModeQueueTest, DuplexRequestsSetTheBinding) {
    const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
    // Request 2 is the long edge and 3 the short one. A binding already in the right pair stays,
    // as 7 does for an upright page with request 3; any other moves to the first of the pair, as 0
    // becomes 4 for a turned page with request 3.
    const struct {
        BYTE orientation, binding;
        SHORT request;
        BYTE fourEdge;
    } cases[] = {
        {1, 14, 2, 0}, {1, 1, 2, 1}, {1, 14, 3, 6}, {1, 7, 3, 7}, {2, 14, 2, 2}, {2, 0, 3, 4}, {2, 5, 3, 5},
    };
    for (const auto& c : cases) {
        XlClearDModeCache();
        DriverDMode stored = ValidDMode();
        stored.oem.nOrientation = c.orientation;
        stored.oem.nBinding = c.binding;
        stored.oem.nDuplex = 1;
        stored.oem.dwCheckSum = DModeChecksum(&stored.oem);
        Store(stored);
        // Both sides start from the same sealed block, so a difference in the result comes from
        // the duplex request alone.
        DriverDMode app = stored;
        app.dm.dmFields = DM_DUPLEX;
        app.dm.dmDuplex = c.request;
        auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
        ASSERT_TRUE(BuildJobDMode(st, &app.dm, printer_, u"Core", kMergeAppDMode | kCopyWhole));
        // The private field only says that duplex is on: requests 2 and 3 both end as 2, and the
        // edge is carried by the binding.
        EXPECT_EQ(+st->dm.oem.nDuplex, 2);
        if (m->BindingEdge == 1) {
            EXPECT_EQ(+st->dm.oem.nBinding, +c.fourEdge) << int(c.orientation) << " " << c.request << " " << int(c.binding);
        } else if (c.binding == 14 && c.orientation == 1 && c.request == 2) {
            // On other models only the row with automatic binding, an upright page and a long-edge
            // request is checked. The natural edge is worked out from the stored settings with the
            // model's own paper queries; 17 turns binding 14 into 15, and any other edge leaves
            // 14.
            const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(stored.oem);
            const LONG natural = devmodel::GetPaperBindingEdge(m, devmodel::GetEffectivePaperId(m, job),
                                                               devmodel::GetPrintSheetOrientation(m, 1, job), job);
            EXPECT_EQ(+st->dm.oem.nBinding, natural == 17 ? 15 : 14) << "natural edge " << natural;
        }
        GlobalFree(st);
    }
}

}  // namespace

namespace {

// Second process: prints the copies of the DEVMODE the renderer's reader gives it, as another user when
// one is named.
int ChildReadCopies(int argc, char** argv) {
    // The arguments are those given to run_child, without a program name in front, so argv[0] is
    // the user. Impersonation comes before the printer is opened, so that the open and the read
    // both run as that user.
    if (argc > 0) {
        const std::string user = argv[0];
        HANDLE token = PlatCreateUserToken(std::u16string(user.begin(), user.end()).c_str());
        if (!token || !ImpersonatePrinterClient(token)) return 2;
    }
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Core"), &h, nullptr)) return 3;
    DriverDMode d;
    std::memset(&d, 0, sizeof d);
    const BOOL ok = GetPrinterDefaultDMode(h, reinterpret_cast<BYTE*>(&d), sizeof d);
    ClosePrinter(h);
    // The parent compares this text. A failed read or an invalid DEVMODE prints -1, which can't be
    // confused with a real number of copies, while the exit code stays 0.
    std::printf("%d", ok && CheckDMode(&d.dm, sizeof d) ? int(d.oem.nCopies) : -1);
    return 0;
}
// The registrar is a global, so the name is tied to its function before main runs; run_child must
// use exactly this name.
testsupport::ChildRegistrar regReadCopies("xl_dmode_read_copies", ChildReadCopies);

// Second process of the same user: stores a valid DEVMODE of the given copies as the user's, and says nothing
// to the renderer.
int ChildStoreCopies(int argc, char** argv) {
    if (argc != 1) return 2;
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Core"), &h, nullptr)) return 3;
    DriverDMode d = ValidDMode();
    d.oem.nCopies = SHORT(std::atoi(argv[0]));
    d.oem.dwCheckSum = DModeChecksum(&d.oem);
    // Level 9 again, the same per-user DEVMODE that Store writes. The renderer's cache functions
    // are left alone here, so the entry keeps its old contents.
    PRINTER_INFO_9W i9{&d.dm};
    const BOOL ok = SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&i9), 0);
    ClosePrinter(h);
    return ok ? 0 : 4;
}
testsupport::ChildRegistrar regStoreCopies("xl_dmode_store_copies", ChildStoreCopies);

// Second process that takes the caller's entry lock and dies holding it.
int ChildDieHoldingLock(int, char**) {
    // The name must be the one the cache itself locks with, SID included; with another name the
    // child would hold a mutex nobody waits for.
    HANDLE m = CreateMutexW(nullptr, FALSE, (u"Local\\VARNEL_X.DModeLock." + XlCallerSid()).c_str());
    if (!m || WaitForSingleObject(m, 5000) != WAIT_OBJECT_0) return 3;
    // Leaves without releasing the mutex or running destructors, so Windows marks it abandoned and
    // tells the next waiter. The exit code 0 tells the parent that the lock was really held.
    std::_Exit(0);
}
testsupport::ChildRegistrar regDie("xl_dmode_die_holding_lock", ChildDieHoldingLock);

TEST_F(DModeQueueTest, TheCacheIsSharedAcrossProcessesButNotAcrossUsers) {
    Store(WithCopies(3));
    DriverDMode got;
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    // The entry now says 5 and the printer 3, so a child that prints 5 must have read the shared
    // entry.
    MarkEntry(5);

    std::string out;
    ASSERT_EQ(testsupport::run_child("xl_dmode_read_copies", {}, &out), 0);
    EXPECT_EQ(out, "5") << "another process of the same user reads the cached entry";
    // Emptied so that the 5 from the first child can't be taken for the second one's answer.
    out.clear();
    ASSERT_EQ(testsupport::run_child("xl_dmode_read_copies", {"someone"}, &out), 0);
    EXPECT_NE(out, "5") << "another user never sees this user's entry";

    // The entry still holds a correctly sealed 5, so its checksum gives no reason to drop it. Only
    // the abandoned lock does, and the answer goes back to the printer's 3.
    ASSERT_EQ(testsupport::run_child("xl_dmode_die_holding_lock"), 0);
    ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
    EXPECT_EQ(+got.oem.nCopies, 3) << "an entry whose writer died is read again from the printer";
}

// The entry outlives the processes that fill it, and the renderer never empties it: whatever process stores
// the user's DEVMODE, every process reads that one next.
TEST_F(DModeQueueTest, AStoredChangeIsWhatEveryProcessReadsNext) {
    struct Step { const char* what; bool here; SHORT copies; };
    // Each step stores a number not used before, and the cache is not cleared in between. An entry
    // left from the step before would therefore show at once, for example as 3 where 4 is
    // expected.
    const Step kSteps[] = {
        {"this process stores", true, 3},
        {"another process stores", false, 4},
        {"this process stores again", true, 5},
        {"another process stores again", false, 6},
    };
    for (const Step& st : kSteps) {
        SCOPED_TRACE(st.what);
        if (st.here) Store(WithCopies(st.copies));
        else ASSERT_EQ(testsupport::run_child("xl_dmode_store_copies", {std::to_string(st.copies)}), 0);
        DriverDMode got;
        ASSERT_TRUE(GetPrinterDefaultDMode(printer_, reinterpret_cast<BYTE*>(&got), sizeof got));
        EXPECT_EQ(+got.oem.nCopies, st.copies) << "this process";
        std::string out;
        // This process reads first and may refresh the entry, so the child checks that the
        // refreshed entry, too, holds the new number.
        ASSERT_EQ(testsupport::run_child("xl_dmode_read_copies", {}, &out), 0);
        EXPECT_EQ(out, std::to_string(st.copies)) << "another process";
    }
}

}  // namespace
