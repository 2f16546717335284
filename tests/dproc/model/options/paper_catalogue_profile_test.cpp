// The paper profile catalogue: conversion of the printer's records, its fetch and failures, the
// per-user cache and its damage, equality of selections, the size flags of the list and the texts.
#include <cstring>

#include "dproc/catalogue_fixture.h"
#include "dproc/model/options/static_option_names.h"
#include "plat/sysinfo.h"

namespace {

using namespace catalogue;
using namespace paperdlg;

// Fixture for the paper profile tests. One half of the cases hands the sample records straight to
// ConvertDevPaperProfiles with a list of its own; the other half goes through the scripted device
// and the work area behind ctx(). In both, slot 0 stands for "no profile", so record n of the
// printer is found in slot n.
class PaperProfiles : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // With 2 the page check fetches the list; PageActivationFetchesWhileTheListIsEmpty sets 1
        // to show that it then stays empty.
        model_.nEntryPaperType = 2;
    }
    void TearDown() override
    {
        // Texts switches the measurement fact between metric and inch, which must not reach the
        // next test.
        PlatResetSystemFacts();
        CatalogueTest::TearDown();
    }
    // A user size, an unknown size keyword, names differing in case, and two standard sizes.
    void sample_profiles()
    {
        device_profiles({ProfileRec(7, u"Coated 120", "A4", 210000, 297000, "Coated", "W120", "GSM", "White", u"Snow"),
                         ProfileRec(9, u"Banner", "UserPaper", 210000, 900000),
                         ProfileRec(12, u"Odd", "B9", 31000, 44000, "Vellum", "W999", "KG", "Mauve", u"", "Punch_7"),
                         ProfileRec(15, u"coated 120", "a3", 420000, 297000)});
    }
};

// Records with good, omitted and unknown keywords are converted side by side, so the fallback of
// each field can be told apart.
TEST_F(PaperProfiles, ConvertsRecords)
{
    sample_profiles();
    auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
    ConvertDevPaperProfiles(profileRecs_.data(), list.get(), 4);
    // An unknown keyword gives 0, as in all media fields of "Odd", and feed direction 3. The
    // lower-case "a3" still finds paper 8, so keywords match without regard to case. Feed follows
    // the sheet's shape: 210000 x 297000 gives 1, 420000 x 297000 gives 2, and the user size gives
    // 0.
    struct Want { const char* name; SHORT index, paper, feed, type, weight, unit, color; BYTE hole; const char* colorName; } const want[] = {
        {"Coated 120", 7, 9, 1, 6, 120, 1, 1, 0, "Snow"},
        {"Banner", 9, 256, 0, 1, 80, 1, 1, 0, ""},
        {"Odd", 12, 0, 3, 0, 0, 0, 0, 0, ""},
        {"coated 120", 15, 8, 2, 1, 80, 1, 1, 0, ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        // The entry is copied out first, and the unary plus passes each field as a value, so that
        // the macros never bind a reference to a member of the list.
        const PPFValue p = list[i + 1].ppf;
        EXPECT_EQ(+list[i + 1].wIconId, 32515);
        EXPECT_EQ(narrow(p.szPPFName), want[i].name);
        EXPECT_EQ(+p.nPPFIndex, want[i].index);
        EXPECT_EQ(+p.nPPFPaper, want[i].paper);
        EXPECT_EQ(+p.nPPFFeedDirection, want[i].feed);
        EXPECT_EQ(+p.nPPFType, want[i].type);
        EXPECT_EQ(+p.nPPFWeight, want[i].weight);
        EXPECT_EQ(+p.nPPFWeightUnit, want[i].unit);
        EXPECT_EQ(+p.nPPFColor, want[i].color);
        EXPECT_EQ(+p.nPPFHole, want[i].hole);
        EXPECT_EQ(narrow(p.szPPFColorName), want[i].colorName);
    }
    // Sizes are in thousandths of a millimetre, so a 900 mm banner needs more than 16 bits.
    EXPECT_EQ(+list[2].ppf.szPPFPaperSize.cy, 900000);
    // make_unique zeroes the list, so an icon in slot 5 would mean that a fifth record was
    // converted.
    EXPECT_EQ(+list[5].wIconId, 0);
}

// The count covers the printer's four profiles only; slot 0 is filled besides them, with the name
// taken from the static option table.
TEST_F(PaperProfiles, AcquireFillsTheListAndNothingElse)
{
    sample_profiles();
    OptionItem* noSet = FindStaticOptionTable("PaperProFileNoSet");
    ASSERT_TRUE(noSet);
    // Ten characters make 20 bytes, without a terminator: the text ends there only because the
    // rest of the name is zero. The table is shared by the tests, so the name is cleared again at
    // the end.
    std::memcpy(noSet->name, u"No profile", 20);
    ASSERT_TRUE(AcquirePaperProfiles(nullptr, ctx(), TRUE));
    EXPECT_EQ(+work().nPaperProfiles, 4u);
    EXPECT_EQ(narrow(work().aPaperProfiles[0].ppf.szPPFName), "No profile");
    EXPECT_EQ(+work().aPaperProfiles[0].wIconId, 32515);
    EXPECT_EQ(+work().aPaperProfiles[0].ppf.nPPFIndex, 0);
    EXPECT_FALSE(user_value(u"PaperProfileList"));   // the callers write the cache
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    std::memset(noSet->name, 0, sizeof noSet->name);
}

// Each case breaks one stage of the fetch. All of them must drop the old list, and the ui argument
// decides only whether a box appears; a printer that is not ready has its own text.
TEST_F(PaperProfiles, FailedAcquireLeavesAnEmptyList)
{
    enum Fail { kAddress, kQuery, kReady, kFetch };
    struct Case { const char* what; Fail fail; BOOL ui; const char* box; } const cases[] = {
        {"no address", kAddress, TRUE, "M7/M154"},
        {"device query fails", kQuery, TRUE, "M7/M154"},
        {"not ready", kReady, TRUE, "M7/M153"},
        {"fetch fails", kFetch, TRUE, "M7/M154"},
        {"not ready, silent", kReady, FALSE, nullptr},
        {"fetch fails, silent", kFetch, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sample_profiles();
        // A count and an entry left from an earlier fetch, so that the checks below see them being
        // cleared and not merely unset.
        work().nPaperProfiles = 4;
        work().aPaperProfiles[2].ppf.nPPFIndex = 9;
        std::strcpy(d_->szAddress, c.fail == kAddress ? "" : "192.0.2.7");
        // All conditions are set anew in each round, so exactly one of them fails per case.
        d_->bMib2Ok = c.fail != kQuery;
        d_->bMib2Done = c.fail != kReady;
        d_->bProfilesOk = c.fail != kFetch;
        PlatResetMessageBoxes();
        EXPECT_FALSE(AcquirePaperProfiles(nullptr, ctx(), c.ui));
        EXPECT_EQ(+work().nPaperProfiles, 0u);
        EXPECT_EQ(+work().aPaperProfiles[2].ppf.nPPFIndex, 0);
        EXPECT_EQ(boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

TEST_F(PaperProfiles, PrinterReportingMoreThanTheSlotsIsBounded)
{
    // The device holds 500 records but reports 700. The count is cut to 500, and the last record
    // lands in slot 500, the 501st slot counted with slot 0.
    std::vector<DevPaperProfileRec> recs(500, ProfileRec(3, u"P", "A4", 210000, 297000));
    device_profiles(recs, 700);
    ASSERT_TRUE(AcquirePaperProfiles(nullptr, ctx(), FALSE));
    EXPECT_EQ(+work().nPaperProfiles, 500u);
    EXPECT_EQ(+work().aPaperProfiles[500].ppf.nPPFIndex, 3);
}

// Fetching the profiles also touches the tray settings of the document. Trays whose key starts
// with "PITray" or "PBTray" get colour -1, an empty colour name and the punch value looked up for
// "Punch_OFF"; the others keep theirs.
TEST_F(PaperProfiles, DeviceFedTraysLoseColourAndPunch)
{
    model_.bUsePITrayDeviceInfo = 1;
    punches_[0].head.value = 4;   // the value of "Punch_OFF"
    sample_profiles();
    // "pitray2" is the counterexample: the key is compared with regard to case, so this tray is
    // left as it is.
    const char* keys[] = {"Tray1", "PITray1", "PBTray", "pitray2"};
    for (int i = 0; i < 4; ++i) {
        TraySettingRecord& t = devopt().TraySetting[i];
        std::strcpy(t.szTrayKey, keys[i]);
        t.nPaperColor = 3;
        t.nPaperPrePunched = 1;
        t.szMediaColorName[0] = u'Y';
    }
    ASSERT_TRUE(AcquirePaperProfiles(nullptr, ctx(), FALSE));
    const bool reset[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        const TraySettingRecord& t = devopt().TraySetting[i];
        EXPECT_EQ(+t.nPaperColor, reset[i] ? -1 : 3);
        EXPECT_EQ(+t.nPaperPrePunched, reset[i] ? 4 : 1);
        EXPECT_EQ(t.szMediaColorName[0], reset[i] ? 0 : u'Y');
    }
}

// The cache is trusted only as a whole: a wrong size, changed content or an impossible count makes
// the read fail, empties the list and deletes both values, so the damage is not met again.
TEST_F(PaperProfiles, CacheRoundTripAndDamage)
{
    sample_profiles();
    ASSERT_TRUE(AcquirePaperProfiles(nullptr, ctx(), FALSE));
    ASSERT_TRUE(WritePaperProfileReg(ctx()));
    std::vector<BYTE> good;
    ASSERT_TRUE(user_value(u"PaperProfileList", &good));
    // The size agrees with 501 slots of 456 bytes plus 4 bytes: 228456 + 4 = 228460.
    ASSERT_EQ(good.size(), 228460u);
    // The list in memory is wiped, so what the read returns can only come from the stored values.
    work().nPaperProfiles = 0;
    std::memset(work().aPaperProfiles, 0, sizeof work().aPaperProfiles);
    ASSERT_TRUE(ReadPaperProfileReg(ctx()));
    EXPECT_EQ(+work().nPaperProfiles, 4u);
    EXPECT_EQ(narrow(work().aPaperProfiles[1].ppf.szPPFColorName), "Snow");

    // A flip of -1 changes nothing. The changed byte keeps the right size and count, so only a
    // check of the content can refuse it. The last case has intact data with a count one above the
    // 500 usable slots.
    struct Case { const char* what; size_t size; int flip; DWORD count; } const cases[] = {
        {"one byte short", 228459, -1, 4},
        {"one byte long", 228461, -1, 4},
        {"one changed byte", 228460, 456 + 48, 4},
        {"count beyond the slots", 228460, -1, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bad(good);
        bad.resize(c.size);
        if (c.flip >= 0) bad[size_t(c.flip)] ^= 0x20;
        // Both values are written again in each round because the failed read before it deleted
        // them.
        set_user_value(u"PaperProfileNum", REG_DWORD, &c.count, 4);
        set_user_value(u"PaperProfileList", REG_BINARY, bad.data(), DWORD(bad.size()));
        work().nPaperProfiles = 4;
        EXPECT_FALSE(ReadPaperProfileReg(ctx()));
        EXPECT_EQ(+work().nPaperProfiles, 0u);
        EXPECT_EQ(+work().aPaperProfiles[1].ppf.nPPFIndex, 0);
        EXPECT_FALSE(user_value(u"PaperProfileNum"));
        EXPECT_FALSE(user_value(u"PaperProfileList"));
    }
}

// Unlike AcquirePaperProfiles, the page check also writes the cache, and it asks the device only
// when it has no list.
TEST_F(PaperProfiles, PageActivationFetchesWhileTheListIsEmpty)
{
    sample_profiles();
    CheckPaperProfileCatalogue(nullptr, ctx());
    EXPECT_EQ(+work().nPaperProfiles, 4u);
    EXPECT_EQ(user_dword(u"PaperProfileNum"), 4u);
    CheckPaperProfileCatalogue(nullptr, ctx());
    EXPECT_EQ(d_->nProfileCalls, 1u);   // the cache was enough
    model_.nEntryPaperType = 1;
    // The stored values still hold four profiles here, so a count that stays 0 shows that with
    // type 1 neither they nor the device are used.
    work().nPaperProfiles = 0;
    CheckPaperProfileCatalogue(nullptr, ctx());
    EXPECT_EQ(+work().nPaperProfiles, 0u);
}

TEST_F(PaperProfiles, EqualityAndClearing)
{
    sample_profiles();
    auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
    ConvertDevPaperProfiles(profileRecs_.data(), list.get(), 4);
    PPFValue a = list[1].ppf, b = a;
    // Only the case of a letter changes in both names ("Coated 120" to "coated 120", "Snow" to
    // "snow"), which must not make the selections differ.
    b.szPPFName[0] = u'c';
    b.szPPFColorName[0] = u's';
    EXPECT_TRUE(IsSamePaperProfile(&a, &b));
    // Each change moves one field away from the value of the first sample: index 7, paper 9, feed
    // 1, weight 120, unit 1, hole 0.
    struct Case { const char* what; void (*change)(PPFValue&); } const cases[] = {
        {"index", [](PPFValue& p) { p.nPPFIndex = 8; }},
        {"paper", [](PPFValue& p) { p.nPPFPaper = 8; }},
        {"width", [](PPFValue& p) { p.szPPFPaperSize.cx += 1; }},
        {"feed", [](PPFValue& p) { p.nPPFFeedDirection = 2; }},
        {"weight", [](PPFValue& p) { p.nPPFWeight = 80; }},
        {"unit", [](PPFValue& p) { p.nPPFWeightUnit = 2; }},
        {"hole", [](PPFValue& p) { p.nPPFHole = 1; }},
        {"name", [](PPFValue& p) { p.szPPFName[1] = u'x'; }},
        {"colour name", [](PPFValue& p) { p.szPPFColorName[1] = u'x'; }},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the changes from adding up, so each field is proved to count
        // by itself.
        PPFValue d = a;
        c.change(d);
        EXPECT_FALSE(IsSamePaperProfile(&a, &d)) << c.what;
    }
    // The result tells whether there was anything to clear: true for a filled selection, false for
    // one that is already all zero.
    EXPECT_TRUE(ClearPaperProfileSel(&b));
    const PPFValue empty{};
    EXPECT_EQ(std::memcmp(&b, &empty, sizeof b), 0);
    EXPECT_FALSE(ClearPaperProfileSel(&b));
}

TEST_F(PaperProfiles, SizeMismatchFlagsOfTheList)
{
    sample_profiles();
    auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
    ConvertDevPaperProfiles(profileRecs_.data(), list.get(), 4);
    // Two flags set beforehand: slot 0 must lose its mismatch bit although it has no size, and the
    // 0x10 of slot 4 must survive.
    list[0].dwFlags = 1;
    list[4].dwFlags = 0x10;
    doc().nOutPaperSize = 9;
    MarkProfileSizeMismatch(&doc(), list.get());
    // Against paper 9, slot 1 matches; slots 2 (256), 3 (0) and 4 (8) get bit 1, which makes 0x11
    // of the 0x10. The unused slot 5 stays 0.
    const DWORD want[] = {0, 0, 1, 1, 0x11, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(+list[i].dwFlags, want[i]) << i;
}

TEST_F(PaperProfiles, Texts)
{
    OptionItem* userFmt = FindStaticOptionTable("PaperProFile_UserPaper");
    OptionItem* none = FindStaticOptionTable("PaperSize_NoSetting");
    OptionItem* dirs = FindStaticOptionTable("PaperProfile_Dir");
    ASSERT_TRUE(userFmt && none && dirs);
    auto* mm = userFmt;
    // Rows are stepped by the size in their own cb field, not by sizeof(OptionItem). The inch text
    // is the row after the millimetre text.
    auto* inch = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(userFmt) + userFmt->cb);
    std::memcpy(mm->name, u"User %s x %s mm", 32);
    std::memcpy(inch->name, u"User %s x %s in", 32);
    std::memcpy(none->name, u"Unknown", 16);
    // Row 3 is the text for feed direction 3, the value an unknown paper keyword was converted to.
    std::memcpy(reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(dirs) + dirs->cb * 3)->name, u"Not set", 16);

    sample_profiles();
    auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
    ConvertDevPaperProfiles(profileRecs_.data(), list.get(), 4);
    // Millimetres are rounded to one decimal and a zero decimal is dropped: 210049 gives 210,
    // while 210050 below gives 210.1 and 900040 gives 900.
    list[2].ppf.szPPFPaperSize.cx = 210049;
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, u"0"));
    PaperProfileTexts t;
    GetPaperProfileTexts(ctx(), &list[2], &t);
    EXPECT_EQ(narrow(t.szNumber), "9");
    EXPECT_EQ(narrow(t.szSize), "User 210 x 900 mm");
    list[2].ppf.szPPFPaperSize.cx = 210050;
    list[2].ppf.szPPFPaperSize.cy = 900040;
    GetPaperProfileTexts(ctx(), &list[2], &t);
    EXPECT_EQ(narrow(t.szSize), "User 210.1 x 900 mm");
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, u"1"));
    // Inches have three decimals unless the number is whole: 215900 / 25400 is 8.500 and 279400 /
    // 25400 is 11.
    list[2].ppf.szPPFPaperSize = {215900, 279400};
    GetPaperProfileTexts(ctx(), &list[2], &t);
    EXPECT_EQ(narrow(t.szSize), "User 8.500 x 11 in");

    // The "Odd" profile: paper 0 takes the no-setting text, and media type 0 leaves its text
    // empty.
    GetPaperProfileTexts(ctx(), &list[3], &t);
    EXPECT_EQ(narrow(t.szSize), "Unknown");
    EXPECT_EQ(narrow(t.szFeedDirection), "Not set");
    EXPECT_EQ(t.szMediaType[0], 0);
    GetPaperProfileTexts(ctx(), &list[1], &t);
    EXPECT_EQ(narrow(t.szName), "Coated 120");
    EXPECT_EQ(narrow(t.szSize), "A4");
    EXPECT_EQ(narrow(t.szMediaType), "Coated");
    EXPECT_EQ(narrow(t.szWeightUnit), "g/m2");
    EXPECT_EQ(narrow(t.szColor), "White");
    EXPECT_EQ(narrow(t.szColorName), "Snow");
    EXPECT_EQ(narrow(t.szPunch), "Not punched");

    // A model text with more conversions than the two sizes never reads past them.
    std::memcpy(mm->name, u"%s %s %s %d", 24);
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, u"0"));
    WCHAR size[48];
    // Only the first two %s are replaced; the third and the %d come out as plain characters.
    FormatProfileSizeText(&list[2].ppf, size, 48);
    EXPECT_EQ(narrow(size), "215.9 279.4 %s %d");
    // The option tables outlive the test, so the borrowed names are zeroed again.
    for (OptionItem* o : {mm, inch, none}) std::memset(o->name, 0, sizeof o->name);
    std::memset(reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(dirs) + dirs->cb * 3)->name, 0, 96);
}

}  // namespace
