// The printer's colour resources in the sheet: records into the lists, the per-user registry copy,
// the selections checked against the lists, and the fetch through VARNEL_D's stand-in.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dproc/catalogue_fixture.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/model/options/static_option_names.h"

namespace {

using catalogue::Row;
using catalogue::narrow;

// The field is cleared and then takes at most N characters. A text of N characters or more fills
// it without a terminator, so texts that must end inside the field have to be shorter.
template <size_t N>
void put(WCHAR (&field)[N], const char16_t* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::char_traits<char16_t>::length(text), N) * 2);
}

// The number of bytes copied comes from the local array, so szName must hold at least
// COLOR_NAME_CCH characters.
std::string name_of(const ColorResourceEntry& e)
{
    WCHAR n[COLOR_NAME_CCH];
    std::memcpy(n, e.szName, sizeof n);
    return narrow(n);
}

// Index and name of rows 0..last of a list, "index:name".
std::vector<std::string> rows_of(const ColorResourceList& l)
{
    std::vector<std::string> out;
    // nLast is the index of the last row, not a count, so the loop includes it, and a list whose
    // nLast is 0 still shows row 0. The second bound keeps a wrong nLast from leading past the
    // array. The unary plus passes on a plain number instead of a reference to the field.
    for (LONG i = 0; i <= l.nLast && i < COLOR_LIST_ROWS; ++i)
        out.push_back(std::to_string(+l.aRows[i].nIndex) + ":" + name_of(l.aRows[i]));
    return out;
}
// This list keeps a count, so the loop stops before nCount. There is no second bound here: nCount
// must already be within the rows.
std::vector<std::string> rows_of(const ToneCurveChoiceList& l)
{
    std::vector<std::string> out;
    for (LONG i = 0; i < l.nCount; ++i) out.push_back(std::to_string(+l.aRows[i].nIndex) + ":" + name_of(l.aRows[i]));
    return out;
}

class ColorCache : public catalogue::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the rest would run on a half-built state.
        if (HasFatalFailure()) return;
        // The empty row at the end closes each list. The model keeps bare pointers to the first
        // rows, so these vectors must not be resized while a test runs.
        confs_ = {Row("ColAdj_ColConf_NoSet", 101, u"No setting"), Row("ColAdj_ColConf_Device", 102, u"Printer"),
                  Row("ColAdj_ColConf_Manual", 103, u"Manual"), {}};
        img_ = {Row("MonoToneCrvImg_NoSet", 1000, u"Off"), Row("MonoToneCrvImg_Other", 1001, u"Other"), {}};
        txt_ = {Row("MonoToneCrvTxt_NoSet", 1000, u"Off"), Row("MonoToneCrvTxt_Other", 1001, u"Other"),
                Row("MonoToneCrvTxt_SameAsImage", 1002, u"Same as image"), {}};
        model_.pColAdj_ColConf = &confs_[0].head;
        model_.pMonoToneCrvImg = &img_[0].head;
        model_.pMonoToneCrvTxt = &txt_[0].head;
        model_.bEntryColorConf = model_.bCCD_RGBDevLink = 1;
        model_.nSNMP_MIBResendTime = 7;
        // 7 is the caption of the message boxes, 153 and 154 are their texts, and 550 is the
        // waiting text.
        load_messages({7, 153, 154, 550});
        // With automatic acquisition off, opening a cache does not ask the device. Tests that want
        // a fetch at opening switch it on themselves.
        devopt().nAutoAcquisition = 0;
        python_records();
    }
    void TearDown() override
    {
        d_->pColorConfigRec = d_->pMonoConfigRec = nullptr;
        CatalogueTest::TearDown();
    }

    // The records as Python's struct lays them out from their offsets.
    void python_records()
    {
        const std::string dir = state_.dir();
        const std::string colour = dir + "/colour.rec", mono = dir + "/mono.rec";
        const std::string cmd = std::string(PYTHON3_EXE) + " " + COLOUR_RECORDS_PY + " " + colour + " " + mono;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream c(colour, std::ios::binary), m(mono, std::ios::binary);
        colourBytes_.assign(std::istreambuf_iterator<char>(c), {});
        monoBytes_.assign(std::istreambuf_iterator<char>(m), {});
        // The sizes are compared before the copy for two reasons: a different size means that the
        // structure no longer has the layout the script writes, and a shorter file would make
        // memcpy read past the vector.
        ASSERT_EQ(colourBytes_.size(), sizeof(ColorConfigRecord));
        ASSERT_EQ(monoBytes_.size(), sizeof(MonoConfigRecord));
        std::memcpy(&colourRec_, colourBytes_.data(), sizeof colourRec_);
        std::memcpy(&monoRec_, monoBytes_.data(), sizeof monoRec_);
    }
    void device_answers()
    {
        d_->pColorConfigRec = &colourRec_;
        d_->pMonoConfigRec = &monoRec_;
    }

    ColorResourceCache& cache() { return work().colorCache; }
    ToneCurveCache& tones() { return work().toneCache; }

    // A value below "Printer Resident" (sub null: the key itself).
    bool resident_value(LPCWSTR sub, LPCWSTR name, std::vector<BYTE>* out = nullptr)
    {
        // The result is false when the user key, the subkey or the value itself is absent, so a
        // false alone does not tell which of them is gone.
        HKEY user = nullptr, h = nullptr;
        if (!OpenUserPrinterKey(h_, &user)) return false;
        std::u16string path = COLOR_RESIDENT_KEY;
        if (sub) path += std::u16string(u"\\") + sub;
        const bool opened = RegOpenKeyExW(user, path.c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS;
        RegCloseKey(user);
        if (!opened) return false;
        DWORD cb = 0, type = 0;
        // The first query passes no buffer and yields only the size. The second one reads into a
        // vector of exactly that size, so callers can check the stored length through out->size().
        const bool found = RegQueryValueExW(h, name, nullptr, &type, nullptr, &cb) == ERROR_SUCCESS;
        if (found && out) {
            out->resize(cb);
            RegQueryValueExW(h, name, nullptr, &type, out->data(), &cb);
        }
        RegCloseKey(h);
        return found;
    }
    // The key is created if it is absent, and type and length are written as given. A test can
    // therefore store a value that is too long, or a text without its terminator. A failed ASSERT
    // here ends this helper, not the calling test.
    void set_resident(LPCWSTR sub, LPCWSTR name, DWORD type, const void* data, DWORD cb)
    {
        HKEY user = nullptr, h = nullptr;
        ASSERT_TRUE(OpenUserPrinterKey(h_, &user));
        std::u16string path = COLOR_RESIDENT_KEY;
        if (sub) path += std::u16string(u"\\") + sub;
        ASSERT_EQ(RegCreateKeyExW(user, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
        RegCloseKey(user);
        ASSERT_EQ(RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), cb), ERROR_SUCCESS);
        RegCloseKey(h);
    }
    void set_resident_dword(LPCWSTR sub, LPCWSTR name, DWORD v) { set_resident(sub, name, REG_DWORD, &v, 4); }

    // The cache as a dialog of either variant has it after a fetch from the Python-built records.
    void stored_from_records()
    {
        // The order matters. The caches are cleared first, so that nothing older is left in unused
        // rows. The record is stored before the model's fixed rows are filled in, and the
        // tone-curve choices are built last because they take in the curves just stored.
        std::memset(&cache(), 0, sizeof cache());
        ASSERT_TRUE(StoreColorConfigRecord(&colourRec_, &cache()));
        ASSERT_TRUE(FillColorResourceHeads(ctx()));
        std::memset(&tones(), 0, sizeof tones());
        ASSERT_TRUE(StoreMonoConfigRecord(&monoRec_, &tones()));
        BuildSheetToneCurveChoices(ctx());
    }

    std::vector<PlainOptionItem> confs_, img_, txt_;
    std::vector<char> colourBytes_, monoBytes_;
    ColorConfigRecord colourRec_{};
    MonoConfigRecord monoRec_{};
};

TEST_F(ColorCache, PythonBuiltRecordsStoreIntoTheLists)
{
    struct Case {
        const char* what;
        LONG entryColorConf, devLink;
        std::vector<std::string> configs;
        SHORT devLinkLast;
        std::vector<std::string> devLinks;
    } const cases[] = {
        {"both switches on", 1, 1, {"101:No setting", "102:Printer", "103:Manual", "4:Vivid", "7:Proof", "9:Neutral"}, 1,
         {"101:", "0:Link A"}},
        {"configurations off: only the model's choices", 0, 1, {"101:No setting", "102:Printer", "103:Manual"}, 1,
         {"101:", "0:Link A"}},
        {"device links off: the count stays, the rows are empty", 1, 0,
         {"101:No setting", "102:Printer", "103:Manual", "4:Vivid", "7:Proof", "9:Neutral"}, 1, {"101:", "0:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_.bEntryColorConf = c.entryColorConf;
        model_.bCCD_RGBDevLink = c.devLink;
        // Each case works on its own copy, so setting the count to 0 does not carry over to the
        // next case.
        ColorConfigRecord rec = colourRec_;
        if (!c.entryColorConf) rec.nConfigs = 0;   // VARNEL_D then reports none
        std::memset(&cache(), 0, sizeof cache());
        ASSERT_TRUE(StoreColorConfigRecord(&rec, &cache()));
        ASSERT_TRUE(FillColorResourceHeads(ctx()));
        // The model's three choices take rows 0 to 2 and the printer's configurations follow from
        // row 3. Their index values come from the record, so they are not row numbers.
        EXPECT_EQ(rows_of(cache().colorConfigs), c.configs);
        EXPECT_EQ(+cache().devLinkImg.nLast, c.devLinkLast);
        EXPECT_EQ(rows_of(cache().devLinkImg), c.devLinks);
        EXPECT_EQ(rows_of(cache().devLinkGraph), c.devLinks);   // lists 6 and 7 copy list 5
        EXPECT_EQ(+cache().bFilled, 1);
    }
    // From here on the checks read the cache as the last case left it, with device links switched
    // off. The default link names are stored all the same.
    const ColorResourceCache& k = cache();
    // The long curve name is cut to 31 characters. Row 0 with index 101 is the model's choice and
    // has no name here.
    EXPECT_EQ(rows_of(k.toneCurves), (std::vector<std::string>{"101:", "5:Soft", "6:A tone curve whose name runs pa"}));
    EXPECT_EQ(rows_of(k.detailToneCurves), rows_of(k.toneCurves));
    EXPECT_EQ(rows_of(k.rgbSrcProfiles), (std::vector<std::string>{"101:", "0:sRGB Office", "1:Wide Gamut"}));
    EXPECT_EQ(rows_of(k.destProfiles), (std::vector<std::string>{"101:", "0:Press", "1:Uncoated", "2:Newsprint"}));
    WCHAR n[COLOR_NAME_CCH];
    const std::pair<const WCHAR*, const char*> names[] = {
        {k.szDefaultColorConfig, "Vivid"}, {k.szDefaultToneCurve, "Soft"}, {k.szDefaultRGBSrcProfile, "sRGB Office"},
        {k.szDefaultDestProfile, "Press"}, {k.szDefaultDevLinkImg, "Link I"}, {k.szDefaultDevLinkGraph, "Link G"},
        {k.szDefaultDevLinkText, "Link T"},
    };
    for (const auto& [field, want] : names) {
        std::memcpy(n, field, sizeof n);
        EXPECT_EQ(narrow(n), want);
    }
    // Image, text and graphics have different values in the record, so an exchange of two fields
    // would show.
    EXPECT_EQ(+k.nDefaultRenderImg, 3);
    EXPECT_EQ(+k.nDefaultRenderText, 4);
    EXPECT_EQ(+k.nDefaultRenderGraph, 5);
    EXPECT_EQ(+k.nDefaultRGBConv, 2);
    EXPECT_EQ(+k.nDefaultDestProfMethod, 1);
    EXPECT_EQ(+k.nDefaultAltColor, 2);
    EXPECT_EQ(+k.anScreenAvail[1], -2);
    EXPECT_EQ(+k.anScreenAvail[6], -2);
    EXPECT_EQ(+k.anScreenAvail[0], 0);

    ASSERT_TRUE(StoreMonoConfigRecord(&monoRec_, &tones()));
    // The printer's curves start at row 0 without a fixed row before them, and their indexes start
    // at 11, so the third curve has index 13.
    EXPECT_EQ(+tones().nDevCurves, 3);
    EXPECT_EQ(name_of(tones().aDevCurves[2]), "Linear");
    EXPECT_EQ(+tones().aDevCurves[2].nIndex, 13);
    std::memcpy(n, tones().szDefaultTxt, sizeof n);
    // The cache keeps this marker as it is and not a display name. FindToneCurveIndex turns it
    // into the choice 1002.
    EXPECT_EQ(narrow(n), "_SAMEASIMAGE");
}

// Counts of a record are held to its rows and the lists' (a negative one is none); names are cut
// and terminated within their fields.
TEST_F(ColorCache, RecordCountsAreHeldToTheirRows)
{
    // The counts are read as signed numbers: 0x80000000 is negative and means none, while
    // 0x7FFFFFFF is merely too large and is cut to the rows. The configurations start after three
    // fixed rows, so none gives a last row of 2, and the eight that are kept at most give 10. The
    // other lists have one fixed row, so none gives 0 and a full list 50.
    struct Case {
        DWORD configs, curves, profiles, mono;
        SHORT configLast, curveLast, profileLast, monoCount;
    } const cases[] = {
        {9, 51, 51, 101, 10, 50, 50, 100},
        {DWORD(-1), DWORD(-5), DWORD(-1), DWORD(-1), 2, 0, 0, 0},
        {0x7FFFFFFF, 0x80000000, 1000, 0xFFFF, 10, 0, 50, 100},
    };
    for (const Case& c : cases) {
        ColorConfigRecord rec{};
        rec.nConfigs = c.configs;
        rec.nToneCurves = c.curves;
        rec.nRGBSrcProfiles = rec.nDestProfiles = rec.nDevLinkProfiles = c.profiles;
        for (auto& p : rec.aszRGBSrcProfiles)
            for (auto& ch : p) ch = u'x';   // no terminator anywhere
        std::memset(&cache(), 0, sizeof cache());
        ASSERT_TRUE(StoreColorConfigRecord(&rec, &cache()));
        EXPECT_EQ(+cache().colorConfigs.nLast, c.configLast) << c.configs;
        EXPECT_EQ(+cache().toneCurves.nLast, c.curveLast) << c.curves;
        EXPECT_EQ(+cache().rgbSrcProfiles.nLast, c.profileLast) << c.profiles;
        EXPECT_EQ(+cache().devLinkImg.nLast, c.profileLast) << c.profiles;
        if (c.profileLast) {
            // Row 1 is the first row from the printer. Its source field is full of x without an
            // end, so the last character has to give way to the terminator and 31 remain.
            EXPECT_EQ(name_of(cache().rgbSrcProfiles.aRows[1]).size(), 31u);
        }
        auto mono = std::make_unique<MonoConfigRecord>();
        mono->nToneCurves = c.mono;
        // The tone-curve cache is not cleared between the cases, so the negative count must really
        // overwrite the 100 of the case before with 0.
        ASSERT_TRUE(StoreMonoConfigRecord(mono.get(), &tones()));
        EXPECT_EQ(+tones().nDevCurves, c.monoCount) << c.mono;
    }
}

TEST_F(ColorCache, ToneCurveChoices)
{
    stored_from_records();
    // The model's row 1001 does not appear itself: the printer's curves take its place. Rows
    // before and after it keep their order, which is why same-as-image ends up behind the curves
    // in the text list.
    EXPECT_EQ(rows_of(tones().imgChoices), (std::vector<std::string>{"1000:Off", "11:Gamma 1.8", "12:Gamma 2.2", "13:Linear"}));
    EXPECT_EQ(rows_of(tones().txtChoices), (std::vector<std::string>{"1000:Off", "11:Gamma 1.8", "12:Gamma 2.2",
                                                                      "13:Linear", "1002:Same as image"}));
    // A curve name has to match in case as well: "gamma 2.2" is not found and falls back to 1000,
    // the no-setting choice. The same-as-image marker gives 1002 even with an empty list, so it
    // does not depend on the rows.
    struct Case {
        const char16_t* name;
        bool emptyList;
        SHORT index;
    } const cases[] = {
        {u"OFF", false, 1000},          {u"_SAMEASIMAGE", false, 1002}, {u"Gamma 2.2", false, 12},
        {u"gamma 2.2", false, 1000},    {u"Gamma 2.2", true, 1000},     {u"", false, 1000},
        {u"_SAMEASIMAGE", true, 1002},
    };
    ToneCurveChoiceList empty{};
    for (const Case& c : cases)
        EXPECT_EQ(FindToneCurveIndex(c.emptyList ? &empty : &tones().txtChoices, c.name), c.index) << narrow(c.name);

    // Without a filled cache the 1001 choice expands to nothing.
    std::memset(&tones(), 0, sizeof tones());
    BuildSheetToneCurveChoices(ctx());
    EXPECT_EQ(rows_of(tones().imgChoices), (std::vector<std::string>{"1000:Off"}));

    // No-setting, 100 curves and same-as-image would make 102 rows: the list stops at 101.
    tones().nDevCurves = 100;
    for (int i = 0; i < 100; ++i) tones().aDevCurves[i].nIndex = SHORT(i);
    BuildSheetToneCurveChoices(ctx());
    EXPECT_EQ(+tones().txtChoices.nCount, 101);
    // Row 0 is the no-setting choice and curve i is in row i + 1, so the last row holds curve 99.
    // The row left out is same-as-image.
    EXPECT_EQ(+tones().txtChoices.aRows[100].nIndex, 99);
    // A damaged count of the printer's curves is held to the rows.
    tones().nDevCurves = 30000;
    BuildSheetToneCurveChoices(ctx());
    // The image list has no same-as-image row, so 101 rows are the no-setting choice and 100
    // curves.
    EXPECT_EQ(+tones().imgChoices.nCount, 101);
}

TEST_F(ColorCache, SelectionsThatVanishedTakeTheDefaults)
{
    stored_from_records();
    // The sheet's default block, as the check copies it.
    const OEMDEV def = *GetSheetDefaultDMode(ctx());
    WCHAR defName[COLOR_NAME_CCH];
    std::memcpy(defName, def.CCD_RGBSrcProfInfo.szName, sizeof defName);
    // A selection from the printer stands only when its name is the one listed at its index. "sRGB
    // Office" is listed under index 0, so with index 1 it is reset although the printer still has
    // it. For the fixed choice 101 the name is not compared.
    struct Case {
        const char* what;
        SHORT index;
        const char16_t* name;
        bool reset;
    } const cases[] = {
        {"listed at its index", 1, u"Wide Gamut", false},
        {"its name now at another position", 1, u"sRGB Office", true},
        {"a name the printer no longer has", 0, u"Gone", true},
        {"a fixed choice", 101, u"whatever", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Index and name are both set again in each round, because a reset in the round before has
        // replaced them.
        doc().CCD_RGBSrcProfInfo.nIndex = c.index;
        put(doc().CCD_RGBSrcProfInfo.szName, c.name);
        ASSERT_TRUE(ValidateColorResourceSelections(ctx()));
        WCHAR n[COLOR_NAME_CCH];
        std::memcpy(n, doc().CCD_RGBSrcProfInfo.szName, sizeof n);
        EXPECT_EQ(+doc().CCD_RGBSrcProfInfo.nIndex, c.reset ? +def.CCD_RGBSrcProfInfo.nIndex : c.index);
        EXPECT_EQ(narrow(n), c.reset ? narrow(defName) : narrow(c.name));
    }
    // Index 12 belongs to "Gamma 2.2", so the same index with the name of curve 11 is reset. Index
    // 40 is not in the list, and a name that exists elsewhere does not save it. 1002 is a fixed
    // choice and keeps whatever name it has.
    const struct {
        SHORT index;
        const char16_t* name;
        bool reset;
    } curves[] = {{12, u"Gamma 2.2", false}, {12, u"Gamma 1.8", true}, {1002, u"x", false}, {40, u"Gamma 2.2", true}};
    for (const auto& c : curves) {
        doc().MonoToneCrvImg.nIndex = c.index;
        put(doc().MonoToneCrvImg.szName, c.name);
        ASSERT_TRUE(ValidateToneCurveSelections(ctx()));
        EXPECT_EQ(+doc().MonoToneCrvImg.nIndex, c.reset ? +def.MonoToneCrvImg.nIndex : c.index) << narrow(c.name);
    }
}

// One printer uses one variant: each saves and loads its own values (the two share the ToneCurves key).
TEST_F(ColorCache, SavedListsLoadEqual)
{
    stored_from_records();
    // These are full copies, since the caches themselves are cleared before loading.
    const ColorResourceCache saved = cache();
    const ToneCurveCache savedTones = tones();
    EXPECT_TRUE(SaveColorResourceCache(ctx()));
    std::vector<BYTE> v;
    ASSERT_TRUE(resident_value(u"Color Configurations", u"ColorConfigList", &v));
    // The value has the size of the whole list, although only rows 0 to 5 are in use here.
    // DamagedRegistryValues relies on this size for its limit.
    EXPECT_EQ(v.size(), 7446u);
    ASSERT_TRUE(resident_value(nullptr, u"ColorConfigDefaultFileName", &v));
    EXPECT_EQ(v.size(), 12u);   // "Vivid" and its terminator

    // Once the cache is cleared, everything compared below must have come from the registry.
    std::memset(&cache(), 0, sizeof cache());
    ASSERT_TRUE(LoadColorResourceCache(ctx()));
    EXPECT_EQ(+cache().bFilled, 1);
    const std::pair<const ColorResourceList*, const ColorResourceList*> lists[] = {
        {&cache().colorConfigs, &saved.colorConfigs}, {&cache().rgbSrcProfiles, &saved.rgbSrcProfiles},
        {&cache().destProfiles, &saved.destProfiles}, {&cache().devLinkImg, &saved.devLinkImg},
        {&cache().toneCurves, &saved.toneCurves},
    };
    // The comparison covers whole lists, with the last-row number and the unused rows. It can hold
    // because the cache was cleared before the records were stored, so unused rows are zero on
    // both sides.
    for (const auto& [now, before] : lists) EXPECT_EQ(0, std::memcmp(now, before, sizeof *now));
    EXPECT_EQ(0, std::memcmp(cache().anScreenAvail, saved.anScreenAvail, sizeof saved.anScreenAvail));
    EXPECT_EQ(0, std::memcmp(cache().szDefaultDevLinkGraph, saved.szDefaultDevLinkGraph, sizeof saved.szDefaultDevLinkGraph));
    EXPECT_EQ(+cache().nDefaultAltColor, 2);
    EXPECT_EQ(+cache().nDefaultRenderGraph, 5);

    EXPECT_TRUE(SaveToneCurveCache(ctx()));
    ASSERT_TRUE(resident_value(u"ToneCurves", u"ToneCurvesList", &v));
    EXPECT_EQ(v.size(), 14746u);
    std::memset(&tones(), 0, sizeof tones());
    ASSERT_TRUE(LoadToneCurveCache(ctx()));
    EXPECT_EQ(+tones().bFilled, 1);
    EXPECT_EQ(+tones().nDevCurves, 3);
    EXPECT_EQ(0, std::memcmp(tones().aDevCurves, savedTones.aDevCurves, sizeof savedTones.aDevCurves));
    // The whole field is compared, including what follows the terminator.
    EXPECT_EQ(0, std::memcmp(tones().szDefaultTxt, savedTones.szDefaultTxt, sizeof savedTones.szDefaultTxt));
}

TEST_F(ColorCache, DamagedRegistryValues)
{
    stored_from_records();
    ASSERT_TRUE(SaveColorResourceCache(ctx()));

    // A list value larger than the list: both values go, the list is empty and the load fails.
    std::vector<BYTE> big(7447, 1);
    set_resident(u"RGB Source Profiles", u"RGBSrcProfileList", REG_BINARY, big.data(), DWORD(big.size()));
    std::memset(&cache(), 0, sizeof cache());
    EXPECT_FALSE(LoadColorResourceCache(ctx()));
    EXPECT_EQ(+cache().bFilled, 0);
    // The configurations are read before the source profiles, so their last row, 5, is already in
    // place when the load stops.
    EXPECT_EQ(+cache().colorConfigs.nLast, 5);   // what was read before stays
    EXPECT_EQ(+cache().rgbSrcProfiles.nLast, 0);
    EXPECT_FALSE(resident_value(u"RGB Source Profiles", u"RGBSrcProfileList"));
    EXPECT_FALSE(resident_value(u"RGB Source Profiles", u"RGBSrcProfileNum"));
    // The lists then hold only the model's fixed choices.
    FillColorResourceHeads(ctx());
    EXPECT_EQ(rows_of(cache().rgbSrcProfiles), (std::vector<std::string>{"101:"}));

    // The failed load removed two values. Saving again makes the stored copy complete, so that in
    // the next cases the count is the only damaged value.
    ASSERT_TRUE(SaveColorResourceCache(ctx()));
    struct NumCase {
        // Only the low 16 bits of the stored number count, read as signed. 0xFFFFFFFF becomes -1
        // and 0x8000 becomes -32768, and both give 0. 60 is cut to the last row, 50, and 0x10002
        // becomes 2.
        DWORD num;
        SHORT last;
    } const nums[] = {{0xFFFFFFFF, 0}, {0x8000, 0}, {60, 50}, {0x10002, 2}};
    for (const NumCase& c : nums) {
        set_resident_dword(u"Color Configurations", u"ColorConfigNum", c.num);
        std::memset(&cache(), 0, sizeof cache());
        EXPECT_TRUE(LoadColorResourceCache(ctx())) << c.num;
        EXPECT_EQ(+cache().colorConfigs.nLast, c.last) << c.num;
    }

    // Texts are terminated within their fields, whatever the stored value holds.
    std::vector<WCHAR> longName(60, u'n');
    set_resident(nullptr, u"ColorConfigDefaultFileName", REG_SZ, longName.data(), 96);
    // Every name and key is filled to its last byte, so a row that the load does not terminate
    // would run on into the next field.
    std::vector<ColorResourceEntry> rows(COLOR_LIST_ROWS);
    for (auto& r : rows) {
        std::memset(r.szName, 'a', sizeof r.szName);
        std::memset(r.key, 'k', sizeof r.key);
    }
    set_resident(u"Color Configurations", u"ColorConfigList", REG_BINARY, rows.data(), 7446);
    std::memset(&cache(), 0, sizeof cache());
    EXPECT_TRUE(LoadColorResourceCache(ctx()));
    WCHAR n[COLOR_NAME_CCH];
    std::memcpy(n, cache().szDefaultColorConfig, sizeof n);
    EXPECT_EQ(narrow(n).size(), 47u);
    // The stored count was last set to 0x10002, which gives a last row of 2. Row 50 therefore
    // shows that rows beyond the count are terminated too.
    EXPECT_EQ(name_of(cache().colorConfigs.aRows[50]).size(), 47u);
    EXPECT_EQ(cache().colorConfigs.aRows[50].key[31], 0);
    // A name longer than its field cannot be read: the load stops there.
    set_resident(nullptr, u"ColorConfigDefaultFileName", REG_SZ, longName.data(), 120);
    EXPECT_FALSE(LoadColorResourceCache(ctx()));

    // The tone-curve list of the other variant: over 14,746 bytes goes, a missing name fails the load.
    std::vector<BYTE> bigger(14747, 0);
    set_resident(u"ToneCurves", u"ToneCurvesList", REG_BINARY, bigger.data(), DWORD(bigger.size()));
    std::memset(&tones(), 0, sizeof tones());
    EXPECT_FALSE(LoadToneCurveCache(ctx()));
    EXPECT_FALSE(resident_value(u"ToneCurves", u"ToneCurvesNum"));
    EXPECT_EQ(+tones().bFilled, 0);
    // The list and its count were removed by the failed load, so both are stored and saved anew
    // before the count alone is damaged.
    ASSERT_TRUE(StoreMonoConfigRecord(&monoRec_, &tones()));
    ASSERT_TRUE(SaveToneCurveCache(ctx()));
    set_resident_dword(u"ToneCurves", u"ToneCurvesNum", 500);
    std::memset(&tones(), 0, sizeof tones());
    EXPECT_TRUE(LoadToneCurveCache(ctx()));
    // A count from the registry is held to the 101 rows of the stored list, whereas one from a
    // device record is held to 100.
    EXPECT_EQ(+tones().nDevCurves, 101);
}

// ---- the fetch -------------------------------------------------------------------------------------

TEST_F(ColorCache, OpeningFetchesSilentlyOrLoadsTheStoredCopy)
{
    stored_from_records();
    ASSERT_TRUE(SaveToneCurveCache(ctx()));

    // Automatic acquisition on, printer silent: the stored copy without a box.
    devopt().nAutoAcquisition = 1;
    // The printer does not answer the first question, so the fetch fails and the opening falls
    // back on the registry.
    d_->bMib2Ok = FALSE;
    OpenToneCurveCache(nullptr, ctx());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(+tones().bFilled, 1);
    EXPECT_EQ(+tones().nDevCurves, 3);
    ASSERT_TRUE(SaveColorResourceCache(ctx()));
    OpenColorResourceCache(nullptr, ctx());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(+cache().bFilled, 1);
    EXPECT_EQ(rows_of(cache().colorConfigs).size(), 6u);

    // Automatic acquisition off: the device is not asked.
    d_->bMib2Ok = TRUE;
    device_answers();
    devopt().nAutoAcquisition = 0;
    // The earlier openings have already asked the device, so the check compares with the count at
    // this point and not with 0.
    const DWORD calls = d_->nMib2Calls;
    OpenToneCurveCache(nullptr, ctx());
    EXPECT_EQ(d_->nMib2Calls, calls);
    EXPECT_EQ(d_->nMonoConfigCalls, 0u);

    // On, printer answering: fetched and saved.
    monoRec_.nToneCurves = 1;
    devopt().nAutoAcquisition = 1;
    OpenToneCurveCache(nullptr, ctx());
    EXPECT_EQ(d_->nMonoConfigCalls, 1u);
    EXPECT_EQ(+tones().nDevCurves, 1);
    std::vector<BYTE> v;
    ASSERT_TRUE(resident_value(u"ToneCurves", u"ToneCurvesNum", &v));
    // The number is stored as a DWORD with its lowest byte first, so the first byte alone shows
    // the 1.
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(std::string(work().szDeviceAddress), "192.0.2.7");
}

TEST_F(ColorCache, TheButtonReportsFailures)
{
    device_answers();
    // Box entries are message numbers, caption before text. An absent address, a silent printer
    // and a failing status call share text 154, while a printer that answers but reports nothing
    // gets 153. An empty list means that the fetch must succeed.
    struct Case {
        const char* what;
        const char* address;
        BOOL mib2Ok, done, record;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"no address", "", TRUE, TRUE, TRUE, {"M7/M154"}},
        {"no answer", "192.0.2.7", FALSE, TRUE, TRUE, {"M7/M154"}},
        {"the printer reports nothing", "192.0.2.7", TRUE, FALSE, TRUE, {"M7/M153"}},
        {"the status call fails", "192.0.2.7", TRUE, TRUE, FALSE, {"M7/M154"}},
        {"answered", "192.0.2.7", TRUE, TRUE, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetMessageBoxes();
        std::strcpy(d_->szAddress, c.address);
        d_->bMib2Ok = c.mib2Ok;
        d_->bMib2Done = c.done;
        d_->pColorConfigRec = c.record ? &colourRec_ : nullptr;
        d_->pMonoConfigRec = c.record ? &monoRec_ : nullptr;
        std::memset(&tones(), 0, sizeof tones());
        tones().nDevCurves = 77;   // a failed fetch keeps what the cache had
        std::memset(&cache(), 0, sizeof cache());
        // 5 is neither the 0 of an empty cache nor the 1 of a filled one, so both a reset and a
        // false success would show.
        cache().bFilled = 5;
        const bool ok = c.boxes.empty();
        EXPECT_EQ(AcquireToneCurves(nullptr, ctx(), TRUE) != 0, ok);
        EXPECT_EQ(+tones().nDevCurves, ok ? 3 : 77);
        EXPECT_EQ(AcquireColorResources(nullptr, ctx(), TRUE) != 0, ok);
        EXPECT_EQ(+cache().bFilled, ok ? 1 : 5);
        // Both variants are asked in each case and each shows its own box, so the expected list is
        // doubled.
        std::vector<std::string> twice = c.boxes;
        twice.insert(twice.end(), c.boxes.begin(), c.boxes.end());
        EXPECT_EQ(boxes(), twice);
        // The same failure at opening shows nothing.
        PlatResetMessageBoxes();
        AcquireToneCurves(nullptr, ctx(), FALSE);
        EXPECT_TRUE(boxes().empty());
    }
}

// A sleeping printer: the wake-up call shows the waiting text and offers Cancel until it answers;
// Cancel ends the wait; without a resend time there is no wake-up call at all.
TEST_F(ColorCache, WakingASleepingPrinter)
{
    // A lambda passed as a plain function pointer cannot capture, so the log and the countdown are
    // static. They outlive the test body, hence the clearing before use.
    static std::vector<std::pair<DWORD, DWORD_PTR>> ops;
    static int cancelAt;
    ops.clear();
    // Operation 5 asks whether Cancel was pressed, and 1 means yes. cancelAt counts these
    // questions down: with 1 the first question is answered with yes, and with 0 the wait is not
    // cancelled at all.
    d_->pfnOperateWait = [](void*, DWORD op, DWORD_PTR arg) -> DWORD {
        ops.push_back({op, arg});
        return op == 5 && cancelAt > 0 && --cancelAt == 0 ? 1 : 0;
    };
    device_answers();
    model_.bSNMP_MIBResend = 1;
    model_.nSNMP_MIBResendTime = 1;

    cancelAt = 0;
    d_->nMib2Failures = 1;   // asleep at the first question, awake after the wait
    d_->nMib2Calls = 0;
    EXPECT_TRUE(AcquireToneCurves(nullptr, ctx(), TRUE));
    // The log must have entries before the first ones are read below.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0], (std::pair<DWORD, DWORD_PTR>{1, 550}));   // the waiting text
    EXPECT_EQ(ops[1], (std::pair<DWORD, DWORD_PTR>{3, 1}));     // Cancel offered
    EXPECT_EQ(d_->nMib2Calls, 3u);   // asleep, after the wait, then the readiness question
    EXPECT_TRUE(boxes().empty());

    ops.clear();
    cancelAt = 1;
    d_->nMib2Failures = 1;
    d_->nMib2Calls = 0;
    EXPECT_FALSE(AcquireToneCurves(nullptr, ctx(), TRUE));
    EXPECT_EQ(d_->nMib2Calls, 1u);   // cancelled: not asked again
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M154"});
    // This counter is not reset between the parts. The one call belongs to the first, successful
    // part, so the cancelled one never got as far as asking for the record.
    EXPECT_EQ(d_->nMonoConfigCalls, 1u);

    // The resend switch is still on. The time of 0 alone is enough to leave out the wait and its
    // window.
    model_.nSNMP_MIBResendTime = 0;
    d_->nMib2Calls = 0;
    ops.clear();
    EXPECT_TRUE(AcquireToneCurves(nullptr, ctx(), TRUE));
    EXPECT_EQ(d_->nMib2Calls, 1u);   // the readiness question only
    EXPECT_TRUE(ops.empty());
}

}  // namespace
