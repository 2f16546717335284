// The Configure page's rules on the device block: which options it lists, the OpInTray coupling, the
// device's answers (options, trays within the media-type lists and the dialog kind, the key), the trays
// a request asks for, the Start Up address, and what the apply writes (authentication type, the
// middle-server values, the driver password).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/section_readers.h"
#include "dproc/pages/configure/configure_answers.h"
#include "dproc/pages/configure/configure_page.h"
#include "dproc/services/device/dev_option_request.h"
#include "plat/win.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Builds a choice list in the layout the device model uses: consecutive rows, then one extra row
// that has a size but no key. The callers hand over a bare pointer with no count, so that last row
// is what marks the end.
struct Rows {
    Rows(std::initializer_list<std::pair<const char*, LONG>> rows)
    {
        items.resize(rows.size() + 1);
        size_t i = 0;
        for (auto& [key, value] : rows) {
            items[i].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strncpy(items[i].head.key, key, 31);
            items[i].head.value = value;
            // The display name is the key widened character by character, so a test can predict
            // displayed text from the keys alone.
            for (size_t k = 0; key[k] && k < 47; ++k) items[i].head.name[k] = WCHAR(key[k]);
            ++i;
        }
        items[rows.size()].head.cb = OPTION_ITEM_PLAIN_CB;
    }
    // Points into the vector, so take it after any resize; growing the vector afterwards would
    // leave the model holding a stale pointer.
    OptionItem* first() { return &items[0].head; }
    std::vector<PlainOptionItem> items;
};

// strncpy fills the rest of the field with zeros, so a shorter text fully replaces a longer one. A
// text of N or more characters would leave the field without a terminator.
template <size_t N>
void set_text(char (&field)[N], const char* text) { std::strncpy(field, text, N); }

// Sets up a complete fake device for each test: a zeroed model, option definitions and media
// lists, reached through the same globals the page code reads. The rows are fixture members
// because the globals and definitions point at them instead of owning copies.
class ConfigurePage : public UserPrinterTest {
protected:
    void SetUp() override
    {
        UserPrinterTest::SetUp();
        // The model is raw zeroed memory viewed as the struct, so members a test does not set read
        // as zero or null.
        model_ = std::make_unique<BYTE[]>(sizeof(UiDeviceModel));
        std::memset(model_.get(), 0, sizeof(UiDeviceModel));
        m_ = reinterpret_cast<UiDeviceModel*>(model_.get());
        m_->pInTray = trays_.first();
        m_->pMediaPrePunched = holes_.first();
        m_->bEncryptionKey = 1;
        pUiDeviceModel = m_;
        // The order of these calls fixes each option's row: OpMachine is 0, OpInTray1 is 3 and
        // DevUserAuthentication is 7. Tests look rows up by key, so an option can be inserted
        // without renumbering them.
        add_option("OpMachine", machine_);
        add_option("OpRelayUnit-Enable", relay_);
        add_option("OpSingle", single_);
        add_option("OpInTray1", tray1_);
        add_option("OpInTray2", tray2_);
        add_option("OpInTray3", tray3_);
        add_option("OpInTray4", tray4_);
        add_option("DevUserAuthentication", auth_);
        g_pDeviceOptionDef = defs_;
        lists_.apList[MTL_SIZE] = sizes_.first();
        lists_.apList[MTL_ORIENT] = orients_.first();
        lists_.apList[MTL_TYPE] = types_.first();
        lists_.apList[MTL_WEIGHT] = weights_.first();
        lists_.apList[MTL_COLOR] = colors_.first();
        lists_.apList[MTL_HOLE] = holes_.first();
        g_pMediaTypeLists = &lists_;
        // Zeroed settings mean that every option starts at position 0, the first row of its choice
        // list.
        dev_ = std::make_unique<DevOption>();
        std::memset(dev_.get(), 0, sizeof(DevOption));
        // The work area is allocated as plain storage and no constructor runs; the memset gives it
        // its starting state. Its deleter must therefore release storage without calling a
        // destructor.
        work_.reset(static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea))));
        std::memset(work_.get(), 0, sizeof(SheetWorkArea));
        // TearDown frees the request even in tests that never build one, so it has to start out
        // zeroed.
        std::memset(&req_, 0, sizeof req_);
    }
    void TearDown() override
    {
        FreeDevOptionRequest(&req_);
        // The globals point into fixture members, so they are cleared before those members are
        // destroyed and the next test starts.
        pUiDeviceModel = nullptr;
        g_pDeviceOptionDef = nullptr;
        g_pMediaTypeLists = nullptr;
        UserPrinterTest::TearDown();
    }
    void add_option(const char* key, Rows& values)
    {
        // Uses the next of 16 zeroed slots; SetUp takes eight. The definition keeps a pointer to
        // the caller's rows, which must outlive it.
        DeviceOptionDef& d = defs_[nDefs_++];
        d.cb = sizeof d;
        std::strcpy(d.key, key);
        for (size_t k = 0; key[k]; ++k) d.name[k] = WCHAR(key[k]);
        d.pValues = values.first();
    }
    // The row found here indexes three parallel arrays: the definitions, the chosen positions in
    // the device settings, and the options of a built request.
    DWORD row_of(const char* key)
    {
        for (DWORD i = 0; i < nDefs_; ++i)
            if (std::strcmp(defs_[i].key, key) == 0) return i;
        return 99;
    }
    // This is the position within the choice list, not the value stored in the chosen row.
    DWORD value(const char* key) { return dev_->dwDeviceOptionIndex[row_of(key)]; }
    void set(const char* key, DWORD pos) { dev_->dwDeviceOptionIndex[row_of(key)] = pos; }
    template <typename T>
    T tray_field(DWORD tray, size_t at)
    {
        // Reads a field by its byte offset within a tray record, counting records from the start
        // of the settings. Copying the bytes avoids any alignment demand on the offset.
        T v;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(dev_.get()) + tray * sizeof(TraySetting) + at, sizeof v);
        return v;
    }
    // A request of one row per option and per tray, as the acquisition leaves it.
    void build_request(DWORD trays)
    {
        // The ASSERT macros return from the enclosing function, which is why this helper returns
        // void. Building also writes the tray keys and values into the device settings, which
        // later steps read.
        ASSERT_TRUE(BuildDevOptionRequest(&req_, dev_.get()));
        ASSERT_EQ(req_.cTrays, trays);
    }
    void answer(const char* option, const char* key) { set_text(req_.pOptions[row_of(option)].szAnswer, key); }
    std::string url(BYTE viewmark, const char* address)
    {
        WCHAR w[96] = {};
        // A refused address becomes "(none)", so accepted and refused cases can share one table of
        // expected strings.
        if (!BuildDevWebPageUrl(viewmark, address, w, 96)) return "(none)";
        return std::string(w, w + std::char_traits<char16_t>::length(w));
    }
    DWORD reg_dword(HKEY (*open)(HANDLE), const WCHAR* name);

    std::unique_ptr<BYTE[]> model_;
    UiDeviceModel* m_ = nullptr;
    // Four rows give three trays to ask for, since AutoSelect is skipped. Request tray 0 is thus
    // Tray1, and tray 2 is PITray with value 30.
    Rows trays_{{"AutoSelect", 7}, {"Tray1", 1}, {"Tray2", 2}, {"PITray", 30}};
    Rows machine_{{"C4500", 0}, {"C4500P", 1}};
    Rows relay_{{"EnaRelay", 0}, {"DisRelay", 1}};
    Rows single_{{"Only", 0}};
    Rows tray1_{{"DisOpInTray1", 0}, {"EnaOpInTray1", 1}};
    Rows tray2_{{"DisOpInTray2", 0}, {"EnaOpInTray2", 1}};
    Rows tray3_{{"DisOpInTray3", 0}, {"EnaOpInTray3", 1}};
    // The first choice deliberately lacks a "Dis" key, so disabling the trays from below finds
    // nothing to select here.
    Rows tray4_{{"Other", 0}, {"EnaOpInTray4", 1}};
    // The positions differ from the authentication codes that are written out; the AuthTypeCodes
    // test holds the mapping.
    Rows auth_{{"DevUserAuthentic_Off", 0}, {"DevUserAuthentic_InterSV", 1}, {"DevUserAuthentic_Engin", 2},
               {"DevUserAuthentic_Dis", 3}, {"DevUserAuthentic_GeneralSV", 4}};
    Rows sizes_{{"A4", 9}, {"Letter", 1}, {"MediaTypeList_Size_Unknown", -1}};
    Rows orients_{{"LEF", 1}, {"SEF", 2}};
    Rows types_{{"Plain", 256}, {"Heavy", 300}, {"MediaTypeList_Type_Unknown", -1}};
    Rows weights_{{"W1", 257}, {"W2", 258}};
    Rows colors_{{"White", 257}, {"Blue", 260}, {"MediaTypeList_Color_Unknown", -1}};
    // The unknown row is 255 here and not -1, because the punch setting is read as a single byte.
    Rows holes_{{"Punch_OFF", 4}, {"Punch_ON", 5}, {"MediaTypeList_Hole_Unknown", 255}};
    DeviceOptionDef defs_[16] = {};
    DWORD nDefs_ = 0;
    MediaTypeLists lists_{};
    std::unique_ptr<DevOption> dev_;
    struct Free { void operator()(SheetWorkArea* p) const { ::operator delete(p); } };
    std::unique_ptr<SheetWorkArea, Free> work_;
    DevOptionRequest req_;
};

TEST_F(ConfigurePage, ListsOptionsWithChoicesButTheRelayUnit)
{
    EXPECT_TRUE(IsListedDevOption(row_of("OpMachine")));
    EXPECT_FALSE(IsListedDevOption(row_of("OpRelayUnit-Enable")));
    EXPECT_FALSE(IsListedDevOption(row_of("OpSingle")));
    // Row 40 lies beyond the eight definitions and must be answered with false.
    EXPECT_FALSE(IsListedDevOption(40));
    set("OpMachine", 1);
    WCHAR line[128];
    FormatDevOptionLine(dev_.get(), row_of("OpMachine"), line, 128);
    EXPECT_EQ(std::u16string(line), u"OpMachine\tC4500P");
    set("OpMachine", 7);   // names no choice: only the name and the tab
    FormatDevOptionLine(dev_.get(), row_of("OpMachine"), line, 128);
    EXPECT_EQ(std::u16string(line), u"OpMachine\t");
}

TEST_F(ConfigurePage, InTrayOptionsFollowTheChosenOne)
{
    // "Ena" for tray 3 enables trays 1 and 2; tray 4 stays.
    set("OpInTray3", 1);
    set("OpInTray4", 0);
    // The result tells whether the row was one of the tray options. Trays 1 and 2 start at 0 and
    // are raised to 1 by this call.
    EXPECT_TRUE(SyncInTrayOptions(dev_.get(), row_of("OpInTray3")));
    EXPECT_EQ(value("OpInTray1"), 1u);
    EXPECT_EQ(value("OpInTray2"), 1u);
    EXPECT_EQ(value("OpInTray4"), 0u);
    // "Dis" for tray 2 disables 3 and up; tray 4 has no "Dis" entry and keeps its value; tray 1 stays.
    set("OpInTray2", 0);
    set("OpInTray4", 1);
    EXPECT_TRUE(SyncInTrayOptions(dev_.get(), row_of("OpInTray2")));
    // Tray 1 still holds the 1 from the first call, while tray 3 drops from 1 to 0.
    EXPECT_EQ(value("OpInTray1"), 1u);
    EXPECT_EQ(value("OpInTray3"), 0u);
    EXPECT_EQ(value("OpInTray4"), 1u);
    EXPECT_FALSE(SyncInTrayOptions(dev_.get(), row_of("OpMachine")));
}

TEST_F(ConfigurePage, OptionAnswersStoreTheChoicePosition)
{
    build_request(3);
    // The lower-case answer still has to match "C4500P", which is at position 1, so the comparison
    // ignores case.
    answer("OpMachine", "c4500p");
    answer("OpInTray1", "NoSuchChoice");
    set("OpInTray1", 1);
    EXPECT_TRUE(MapDevOptionAnswers(&req_, dev_.get()));
    EXPECT_EQ(value("OpMachine"), 1u);
    EXPECT_EQ(value("OpInTray1"), 1u);   // an unknown key leaves the value
    // The result reports a change, not success: the first call moved OpMachine from 0 to 1, and
    // repeating the same answers moves nothing.
    EXPECT_FALSE(MapDevOptionAnswers(&req_, dev_.get()));
}

TEST_F(ConfigurePage, RequestSkipsTheAutoTrayAndNamesTheTrayEntries)
{
    build_request(3);
    EXPECT_STREQ(req_.pTrays[0].szTray, "Tray1");
    EXPECT_STREQ(dev_->TraySetting[0].szTrayKey, "Tray1");
    EXPECT_EQ(+dev_->TraySetting[2].nTrayValue, 30);
    EXPECT_EQ(req_.cOptions, nDefs_);
    EXPECT_STREQ(req_.pOptions[row_of("OpInTray2")].szOption, "OpInTray2");
}

// Twenty rows less AutoSelect leave nineteen trays, one more than a request takes. The last one
// asked for is Tray18 at index 17, and Tray19 is dropped.
TEST_F(ConfigurePage, AModelWithNineteenTraysAsksForEighteen)
{
    std::vector<std::pair<std::string, LONG>> keys;
    for (int i = 0; i < 20; ++i) keys.push_back({i == 0 ? "AutoSelect" : "Tray" + std::to_string(i), i == 0 ? 7 : 100 + i});
    Rows many{};
    // Twenty filled rows plus the keyless end row. The pointer is handed to the model after this
    // resize.
    many.items.resize(21);
    for (size_t i = 0; i < keys.size(); ++i) {
        many.items[i].head.cb = OPTION_ITEM_PLAIN_CB;
        std::strncpy(many.items[i].head.key, keys[i].first.c_str(), 31);
        many.items[i].head.value = keys[i].second;
    }
    many.items[20].head.cb = OPTION_ITEM_PLAIN_CB;
    m_->pInTray = many.first();
    build_request(18);
    EXPECT_STREQ(req_.pTrays[17].szTray, "Tray18");
    EXPECT_STREQ(dev_->TraySetting[17].szTrayKey, "Tray18");
}

TEST_F(ConfigurePage, TrayAnswersFollowTheListsAndTheDialogKind)
{
    // Kind 2 leaves out the weight, and kind 3 leaves out weight, colour and punch. The colour
    // flag also decides the punch expectation below.
    struct Case {
        LONG kind;
        bool weight, colour;
    } kCases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {4, true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // Each round starts from zeroed settings, so a field that the dialog kind skips reads 0
        // and not the value from the round before.
        std::memset(dev_.get(), 0, sizeof(DevOption));
        m_->nDlg_MediaType = c.kind;
        // The previous round's request is released before a new one is built over it; in the first
        // round it is still the zeroed one.
        FreeDevOptionRequest(&req_);
        build_request(3);
        TrayAnswer& t = req_.pTrays[0];
        // Differs in case from the "Letter" row and must still match. What gets stored is the
        // row's value, 1, just as "W2" gives 258 and "Blue" gives 260.
        set_text(t.szPaperSize, "letter");
        set_text(t.szOrientation, "SEF");
        // an empty media-type key: the unknown entry
        set_text(t.szWeight, "W2");
        set_text(t.szColor, "Blue");
        set_text(t.szPunch, "Punch_ON");
        // Ten characters and the terminator at two bytes each make 22 bytes.
        std::memcpy(t.szLoadedEntryName, u"Letterhead", 22);
        set_text(req_.pTrays[1].szPaperSize, "NoSuchSize");
        MapDevTrayValues(&req_, dev_.get());
        EXPECT_EQ(tray_field<SHORT>(0, TRAYREC_SIZE), 1);
        EXPECT_EQ(tray_field<SHORT>(0, TRAYREC_ORIENT), 2);
        EXPECT_EQ(tray_field<SHORT>(0, TRAYREC_TYPE), -1);
        EXPECT_EQ(tray_field<SHORT>(0, TRAYREC_WEIGHT), c.weight ? 258 : 0);
        EXPECT_EQ(tray_field<SHORT>(0, TRAYREC_COLOR), c.colour ? 260 : 0);
        EXPECT_EQ(tray_field<BYTE>(0, TRAYREC_PUNCH), c.colour ? 5 : 0);
        EXPECT_EQ(tray_field<WCHAR>(0, 48), u'L');
        EXPECT_EQ(tray_field<SHORT>(1, TRAYREC_SIZE), 0);   // a key found nowhere leaves the field
    }
    // Works on the settings left by the last round: tray 0 has a loaded name and is marked 0,
    // while tray 1 has none and is marked 1.
    MarkEmptyTrayNames(dev_.get());
    SHORT empty[3];
    std::memcpy(empty, reinterpret_cast<const BYTE*>(dev_.get()) + 15264, sizeof empty);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty[1], 1);
}

TEST_F(ConfigurePage, InserterTraysShowNoColourAndNoHoles)
{
    build_request(3);
    // With this flag set, index 2, the PITray entry, loses its colour and colour name and takes 4,
    // the Punch_OFF value. Index 0 is an ordinary tray and keeps its colour of 260.
    m_->bUsePITrayDeviceInfo = 1;
    dev_->TraySetting[0].nPaperColor = 260;
    dev_->TraySetting[2].nPaperColor = 260;
    dev_->TraySetting[2].szMediaColorName[0] = u'B';
    ResetInserterTrayEntries(dev_.get());
    EXPECT_EQ(+dev_->TraySetting[0].nPaperColor, 260);
    EXPECT_EQ(+dev_->TraySetting[2].nPaperColor, -1);
    EXPECT_EQ(+dev_->TraySetting[2].nPaperPrePunched, 4);
    EXPECT_EQ(+dev_->TraySetting[2].szMediaColorName[0], 0);
}

TEST_F(ConfigurePage, KeyAnswerSetsUseForAUserDefinedKeyOnly)
{
    build_request(3);
    // Fakes the device's key record, with the origin word at byte 0 and the key text at byte 32.
    // Zeroing it first terminates both texts and removes the tail of a longer earlier one.
    auto key = [&](const char* origin, const char* text) {
        std::memset(req_.abKeyRecord, 0, sizeof req_.abKeyRecord);
        std::memcpy(req_.abKeyRecord, origin, std::strlen(origin));
        std::memcpy(req_.abKeyRecord + 32, text, std::strlen(text));
        req_.bKeyFetched = 1;
    };
    StoreEncryptionKeyText(h_, "Secret1", dev_.get(), work_.get());
    EXPECT_STREQ(work_->szTypedKey, "Secret1");
    char stored[21];
    ReadStoredEncryptionKey(h_, dev_.get(), stored);
    EXPECT_STREQ(stored, "Secret1");

    BOOL useChanged = FALSE;
    key("UserDefined", "SECRET1");
    // The key equals the stored one apart from case, so the reported change comes from the Use
    // setting going from 0 to 1.
    EXPECT_TRUE(MapDevEncryptionKeyAnswer(h_, &req_, dev_.get(), work_.get(), &useChanged));   // Use moved
    EXPECT_TRUE(useChanged);
    EXPECT_EQ(+dev_->nEncryptionKey, 1);
    EXPECT_EQ(+work_->bKeyAcquired, 1u);
    EXPECT_EQ(+work_->nAcquiredKeyOrigin, 2);
    // Case is ignored when comparing, but the acquired key keeps the device's own spelling.
    EXPECT_STREQ(work_->szAcquiredKey, "SECRET1");
    // The same key in another case is no change.
    EXPECT_FALSE(MapDevEncryptionKeyAnswer(h_, &req_, dev_.get(), work_.get(), &useChanged));
    EXPECT_FALSE(useChanged);
    key("UserDefined", "Other");
    // Use is already 1 here, so the change reported is the different key text.
    EXPECT_TRUE(MapDevEncryptionKeyAnswer(h_, &req_, dev_.get(), work_.get(), &useChanged));
    key("FactoryDefault", "Secret1");
    // An origin other than the user-defined one moves Use back from 1 to 0.
    EXPECT_TRUE(MapDevEncryptionKeyAnswer(h_, &req_, dev_.get(), work_.get(), &useChanged));
    EXPECT_EQ(+dev_->nEncryptionKey, 0);
    // No key fetched, or a model without the key: nothing.
    req_.bKeyFetched = 0;
    // Earlier calls set this flag, so it is cleared by hand to show that the next call leaves it
    // alone.
    work_->bKeyAcquired = 0;
    EXPECT_FALSE(MapDevEncryptionKeyAnswer(h_, &req_, dev_.get(), work_.get(), &useChanged));
    EXPECT_EQ(+work_->bKeyAcquired, 0u);
    // An emptied key leaves no cipher.
    StoreEncryptionKeyText(h_, "", dev_.get(), work_.get());
    EXPECT_EQ(+dev_->nDevPasswordLen, 0);
}

TEST_F(ConfigurePage, StartUpOpensOnlyAHostOrAddress)
{
    // An IPv6 address gains brackets and loses its zone, so fe80::1%3 becomes [fe80::1]. A
    // viewmark of 1 refuses even a valid address, and a slash, space or quote in the host refuses
    // the whole text.
    struct Case {
        BYTE viewmark;
        const char* address;
        const char* url;
    } kCases[] = {
        {0, "192.0.2.7", "http://192.0.2.7/"},
        {0, "fe80::1%3", "http://[fe80::1]/"},
        {0, "2001:db8::5", "http://[2001:db8::5]/"},
        {0, "printer-7.example.com", "http://printer-7.example.com/"},
        {0, "", "(none)"},
        {1, "192.0.2.7", "(none)"},
        {1, "", "(none)"},
        {0, "host/../x", "(none)"},
        {0, "a b", "(none)"},
        {0, "evil\"&calc", "(none)"},
        {0, "fe80::zz%3", "(none)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(url(c.viewmark, c.address), c.url);
    }
}

TEST_F(ConfigurePage, AuthTypeCodes)
{
    // For example, position 1 (InterSV) gives code 4 and position 3 (Dis) gives code 1, so
    // position and code must not be interchanged.
    const struct {
        DWORD pos, code;
    } kCases[] = {{0, 0}, {1, 4}, {2, 3}, {3, 1}, {4, 2}};
    for (const auto& c : kCases) {
        set("DevUserAuthentication", c.pos);
        EXPECT_EQ(GetDevAuthTypeCode(dev_.get()), c.code) << c.pos;
    }
}

TEST_F(ConfigurePage, LeavingTheIntermediateServerClearsItsValues)
{
    const LPCWSTR vendor = GetUserKeyVendorWord();
    // Runs before every case, because a case that clears the four values would leave nothing for
    // the next one to test.
    auto seed = [&] {
        HKEY k;
        ASSERT_TRUE(OpenMiddleServerSettingKey(h_, &k));
        const DWORD one = 1;
        for (const WCHAR* n : {u"ControlInfo", u"RenewalFlag", u"InterimUI", u"InterimUITmp"})
            RegSetValueExW(k, n, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&one), 4);
        RegCloseKey(k);
        SetMiddleServerUpdateFlag(h_, vendor, 0);
        SetUserType(h_, vendor, 3);
    };
    auto present = [&](const WCHAR* name) {
        HKEY k;
        if (!OpenMiddleServerSettingKey(h_, &k)) return false;
        // With no buffers passed, the query tests only whether the value exists. The handle is
        // closed before returning whatever the result.
        const bool there = RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(k);
        return there;
    };
    // The values are cleared when the setting crosses the InterSV boundary in either direction:
    // off to 1, or 1 to off. Staying on it, or moving between other types, keeps them. The
    // authentication type is written in all four cases.
    struct Case {
        DWORD now;
        BOOL wasInterSV;
        bool cleared;
        BYTE authType;
    } kCases[] = {{1, FALSE, true, 4}, {0, TRUE, true, 0}, {2, FALSE, false, 3}, {1, TRUE, false, 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.now);
        seed();
        set("DevUserAuthentication", c.now);
        ApplyDevAuthChange(h_, dev_.get(), c.wasInterSV);
        // Starts at 99, which is none of the expected codes, so a call that stored nothing would
        // fail the comparison.
        BYTE type = 99;
        EXPECT_TRUE(GetUserAuthType(h_, vendor, &type));
        EXPECT_EQ(type, c.authType);
        for (const WCHAR* n : {u"ControlInfo", u"RenewalFlag", u"InterimUI", u"InterimUITmp"})
            EXPECT_EQ(present(n), !c.cleared);
    }
}

TEST_F(ConfigurePage, AnEmptiedDriverPasswordIsDeleted)
{
    // Gives the size of the stored record, or 0 when the value cannot be read, so a deleted
    // password shows up as 0.
    auto stored = [&] {
        BYTE rec[76] = {};
        DWORD type = 0, cb = 0;
        return GetPrinterDataW(h_, const_cast<LPWSTR>(u"TrellisDrvUserPass"), &type, rec, sizeof rec, &cb) ==
                       ERROR_SUCCESS
                   ? cb
                   : 0u;
    };
    // Nine characters and the terminator at two bytes each make 20 bytes.
    std::memcpy(work_->szDevPassword, u"pass-word", 20);
    StoreDrvPassword(h_, work_.get());
    EXPECT_EQ(stored(), 76u);
    BYTE rec[76] = {};
    DWORD type = 0, cb = 0;
    GetPrinterDataW(h_, const_cast<LPWSTR>(u"TrellisDrvUserPass"), &type, rec, sizeof rec, &cb);
    EXPECT_EQ(std::memcmp(rec, "pass-word", 9) == 0, false);   // never the clear text
    // An all-zero field stands for a password the user has emptied; storing it must remove the
    // 76-byte record written above instead of saving an empty one.
    std::memset(work_->szDevPassword, 0, sizeof work_->szDevPassword);
    StoreDrvPassword(h_, work_.get());
    EXPECT_EQ(stored(), 0u);
}

}  // namespace
