// The interface version of the configured machine, from the model's "TRLSVersion" lists, and the
// form-language table checked against the ISO 639-1 codes of the iso-codes package.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/devdmode.h"
#include "dproc/exports/library/startup.h"
#include "dproc/services/webservice/device_api_version.h"
#include "common/trls_api.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"

namespace {

// Copies the linked chain into a vector in chain order and frees the chain before returning, so
// the tests can compare plain values. A null chain gives an empty vector.
std::vector<double> parse(const char* text)
{
    std::vector<double> out;
    DeviceApiVersionEntry* chain = ParseDeviceApiVersionList(text);
    for (const DeviceApiVersionEntry* e = chain; e; e = e->pNext)
        out.push_back(e->value);
    FreeDeviceApiVersionList(chain);
    return out;
}

TEST(DeviceApiVersion, ParsesAnyList)
{
    struct Case { const char* text; std::vector<double> values; };
    // An entry exists only if text is left where it would begin. "VERSION_4_0,," yields two
    // values: the first name, then an empty entry because a comma still remained, and nothing
    // after the last comma. By the same rule "," yields one zero and "" yields none.
    const Case kCases[] = {
        {"VERSION_4_0, VERSION_5_0", {4.0, 5.0}},
        {"  version_4_2  ,VERSION_51_1", {4.2, 51.1}},
        {"VERSION_4_O, VERSION_3_3", {0.0, 3.3}},          // misspelt: 0 for that phase
        {"VERSION_4", {0.0}},                              // a prefix is not the name
        {"VERSION_4_0,,", {4.0, 0.0}},
        {",", {0.0}},
        {"   ", {0.0}},                                    // text remained when the entry began
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.values);
    }
    // Checked on the raw pointer, because parse() would give the same empty vector for a null
    // chain whatever the cause.
    EXPECT_EQ(ParseDeviceApiVersionList(nullptr), nullptr);
}

TEST(DeviceApiVersion, CompareKeywordIsWholeWordWithoutCase)
{
    // The prefix is tried on both sides, so a comparison bounded by the length of either argument
    // would fail here.
    EXPECT_EQ(CompareKeywordI("OpMachine", "opmachine"), 0);
    EXPECT_NE(CompareKeywordI("OpMachine", "OpMachinePhase"), 0);
    EXPECT_NE(CompareKeywordI("OpMachinePhase", "OpMachine"), 0);
}

// A small model: OpMachine with two machines, OpMachinePhase with four phases, and MachineInfo rows.
class VersionModel : public ::testing::Test {
protected:
    // The option definitions point into the two vectors, so the vectors are filled before data()
    // is taken and must not grow afterwards. The third definition stays zeroed after the two named
    // ones.
    void SetUp() override
    {
        securitytest::AddOptionRows(machines_, {"M1", "M2"});
        securitytest::AddOptionRows(phases_, {"Ph1", "Ph2", "Ph3", "Ph4"});
        std::memset(defs_, 0, sizeof defs_);
        securitytest::SetOptionDef(defs_[0], "OpMachine", machines_.data());
        securitytest::SetOptionDef(defs_[1], "OpMachinePhase", phases_.data());
        std::memset(items_, 0, sizeof items_);
        // An unrelated item comes first, so the version list has to be found by its key and not by
        // its position.
        std::strcpy(items_[0][0].key, "Other");
        std::strcpy(items_[0][1].key, "TRLSVersion");
        std::strcpy(items_[0][1].text, "VERSION_4_0, VERSION_5_0");
        std::strcpy(items_[1][0].key, "TRLSVersion");
        std::strcpy(items_[1][0].text, "VERSION_4_2");
        std::memset(rows_, 0, sizeof rows_);
        std::strcpy(rows_[0].name, "M1");
        // The count takes in one item more than was filled, so the row ends with an item whose key
        // is empty. The second machine's row does the same.
        rows_[0].cItems = 3, rows_[0].pItems = items_[0];
        std::strcpy(rows_[1].name, "M2");
        rows_[1].cItems = 2, rows_[1].pItems = items_[1];
        std::memset(&model_, 0, sizeof model_);
        model_.nMachineInfoRows = 2;
        model_.pMachineInfo = rows_;
    }
    std::vector<PlainOptionItem> machines_, phases_;
    DeviceOptionDef defs_[3];
    MachineInfoItem items_[2][3];
    MachineInfoRow rows_[2];
    UiDeviceModel model_;
};

TEST_F(VersionModel, VersionByMachineAndPhase)
{
    struct Case { const char* machine; const char* phase; double version; };
    // The phase's index picks the entry: Ph2 is index 1, hence 5.0 from "VERSION_4_0,
    // VERSION_5_0". An index past a list of several entries gives 0.0, while a list of one entry
    // serves every phase.
    const Case kCases[] = {
        {"M1", "Ph2", 5.0},      // second phase takes the second entry
        {"M1", nullptr, 4.0},    // no phase option: the first
        {"M1", "Ph1", 4.0},
        {"M1", "Ph4", 0.0},      // phase index 3 past a two-entry list
        {"M1", "Unknown", 4.0},  // an absent phase counts as none
        {"M2", "Ph3", 4.2},      // a single entry applies to every phase
        {"m2", "ph3", 4.2},
        {"M3", "Ph1", 0.0},      // no such machine
        {nullptr, "Ph1", 0.0},
    };
    for (const Case& c : kCases) {
        // A std::string cannot be built from a null pointer, so null names are replaced for the
        // trace.
        SCOPED_TRACE(std::string(c.machine ? c.machine : "(none)") + "/" + (c.phase ? c.phase : "(none)"));
        EXPECT_EQ(GetMachineDeviceApiVersion(&model_, defs_, c.machine, c.phase), c.version);
    }
}

TEST_F(VersionModel, ConfiguredMachineFromTheDevOption)
{
    DWORD idx[64] = {};
    // Each slot holds the chosen row of the definition at the same position: row 0 of OpMachine is
    // M1, row 1 of OpMachinePhase is Ph2.
    idx[0] = 0, idx[1] = 1;
    EXPECT_STREQ(GetOpMachineKeyword(idx, defs_), "M1");
    EXPECT_STREQ(GetOpMachinePhaseKeyword(idx, defs_), "Ph2");
    EXPECT_EQ(GetDeviceApiVersion(&model_, idx, defs_), 5.0);
    // Row 3 is Ph4, beyond M1's two versions, so the result drops to 0.0.
    idx[1] = 3;
    EXPECT_EQ(GetDeviceApiVersion(&model_, idx, defs_), 0.0);
    EXPECT_EQ(FindOpMachinePhaseIndex(defs_, "Ph4"), 3);
    EXPECT_EQ(FindOpMachinePhaseIndex(defs_, nullptr), -1);
}

TEST_F(VersionModel, OpMachineOptionTextByPosition)
{
    // The names are changed in place, which keeps the pointers held by the definitions valid.
    machines_[0].head.name[0] = u'A';
    machines_[1].head.name[0] = u'B';
    struct Case { const DeviceOptionDef* list; int pos; const WCHAR* text; };
    const Case kCases[] = {
        {defs_, 0, u"A"}, {defs_, 1, u"B"},
        {defs_, 2, nullptr},       // past the last option
        {defs_, -1, nullptr},
        {defs_ + 1, 0, nullptr},   // a list without the OpMachine row
        {nullptr, 0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pos);
        const WCHAR* got = GetOpMachineOptionText(c.list, c.pos);
        // Null is tested apart from text, and a null result where text was expected becomes
        // "(null)", so it fails the comparison and does not crash the test.
        if (!c.text)
            EXPECT_EQ(got, nullptr);
        else
            EXPECT_EQ(std::u16string(got ? got : u"(null)"), c.text);
    }
}

TEST_F(VersionModel, UnterminatedVersionTextIsNotRead)
{
    // Fills the whole array, leaving no terminator inside it. The machine then counts as having no
    // list, and its version falls from 4.2 to 0.0.
    std::memset(items_[1][0].text, 'V', sizeof items_[1][0].text);
    EXPECT_EQ(FindDeviceApiVersionList(&model_, "M2"), nullptr);
    EXPECT_EQ(GetMachineDeviceApiVersion(&model_, defs_, "M2", nullptr), 0.0);
}

TEST(DeviceApiVersion, DeviceInformationPasswordAvailability)
{
    struct Case { double version; int available; };
    // Availability is not a plain threshold: 4.2 and 5.0 have it, but the larger 51.1 does not.
    const Case kCases[] = {{0.0, 0}, {3.0, 0}, {3.1, 0}, {3.3, 0}, {4.0, 0}, {51.1, 0}, {4.2, 1}, {5.0, 1}};
    for (const Case& c : kCases)
        EXPECT_EQ(ChkDeviceApiVersion(c.version), c.available) << c.version;
}

// The table's middle block is every two-letter code of iso-codes not already in the first block,
// alphabetically: checked against the package's own list.
TEST(FormLanguage, TableFollowsIsoCodes)
{
    const char* kPath = "/usr/share/iso-codes/json/iso_639-2.json";
    std::ifstream in(kPath);
    ASSERT_TRUE(in) << kPath << " missing: install the Debian package iso-codes";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string json = ss.str();
    // The set drops duplicates and sorts the codes, which gives the alphabetical order expected of
    // the table below.
    std::set<std::string> codes;
    const std::regex re("\"alpha_2\"\\s*:\\s*\"([a-z]{2})\"");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), re); it != std::sregex_iterator(); ++it)
        codes.insert((*it)[1]);
    // Stops early if the pattern found too few codes, since the comparisons below would then say
    // nothing about the table.
    ASSERT_GT(codes.size(), 150u);

    const size_t kFirst = 28;
    std::set<std::string> first;
    for (size_t i = 0; i < kFirst; ++i) {
        std::string s = kFormLanguages[i];
        std::transform(s.begin(), s.end(), s.begin(), ::tolower);
        // Only the first two letters count, in lower case, so a longer entry in the first block
        // still covers its language.
        first.insert(s.substr(0, 2));
    }
    std::vector<std::string> want;
    for (const std::string& c : codes)
        if (!first.count(c))
            want.push_back(c);
    // The middle block runs from index 28 up to, but not including, the final "Other".
    std::vector<std::string> got(kFormLanguages + kFirst, kFormLanguages + kFormLanguageCount - 1);
    EXPECT_EQ(got, want);
    EXPECT_STREQ(kFormLanguages[kFormLanguageCount - 1], "Other");
    EXPECT_EQ(kFormLanguageCount, kFirst + want.size() + 1);
    for (const char* c : {"he", "id", "yi"})
        EXPECT_TRUE(std::find(got.begin(), got.end(), c) != got.end()) << c;
}

}  // namespace

namespace {

// Widens byte by byte, which is right for ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The sample model names a two-phase list for its first machine and one version for its second.
TEST(DeviceApiVersion, SampleModel)
{
    const HMODULE h = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL").c_str());
    ASSERT_TRUE(h);
    // The model pointer and option definitions used below are read only after the framework is
    // attached to the loaded module.
    FrameworkAttach(h);
    ASSERT_TRUE(pUiDeviceModel);
    EXPECT_EQ(GetOpMachineCount(), 2);
    EXPECT_EQ(GetOpMachinePhaseCount(), 2);
    DevOption dev = BuiltInDefaultDevOption;
    EXPECT_STREQ(GetOpMachineKeyword(dev.dwDeviceOptionIndex, g_pDeviceOptionDef), "OpMachine1");
    // The default option selects the first machine, and 4.0 is the first of its two versions;
    // Phase2 takes the second, 5.0.
    EXPECT_EQ(GetDeviceApiVersion(pUiDeviceModel, dev.dwDeviceOptionIndex, g_pDeviceOptionDef), 4.0);
    EXPECT_EQ(GetMachineDeviceApiVersion(pUiDeviceModel, g_pDeviceOptionDef, "OpMachine1", "Phase2"), 5.0);
    EXPECT_EQ(GetMachineDeviceApiVersion(pUiDeviceModel, g_pDeviceOptionDef, "OpMachine2", "Phase2"), 4.2);
    // Detaching comes first, while the module is still loaded.
    FrameworkDetach();
    FreeLibrary(h);
}

}  // namespace
