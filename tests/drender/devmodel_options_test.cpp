// Device options, fixed settings and secure-print forcing, over compiled description files.
#include <cstring>
#include <memory>
#include <vector>

#include "common/feature_sections.h"
#include "devmodel_fixture.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "plat/win.h"
#include "support/fresh_state.h"

using namespace devmodel;
using devmodel_test::ModelFolder;
using devmodel_test::OpenFile;

namespace {

// Compiles small description files and checks what the renderer makes of them: device options,
// fixed settings, secure-print forcing, papers, machine items and the shared model. The
// DevmodelOptions tests mostly parse a model and table of their own through Loaded. The
// DevmodelAttach tests instead point the process-wide model at a temporary folder and attach it,
// so the folder has to be set before AttachDeviceModel. That model is counted by holders, and the
// fixtures detach until the count is zero to keep one test's model out of the next.
const char* const kOptions = R"(
section DeviceOption entries
    DevUserAuthentication text="Authentication"
    OpFixSecurePrint text="Fixed secure print"
section DevUserAuthentication entries default=DevUserAuthentic_On
    DevUserAuthentic_Off text="Off"
    DevUserAuthentic_InterSV text="Server"
    DevUserAuthentic_On text="On"
section OpFixSecurePrint entries default=EnaOpFixSecurePrint
    DisOpFixSecurePrint text="Off"
    EnaOpFixSecurePrint text="On"
)";

// Puts the given feature switches before the shared options. The order of kOptions matters to the
// tests: DevUserAuthentication is option 0 and OpFixSecurePrint is option 1, both in the table and
// in the records DevOption builds.
std::string WithSwitches(const std::string& rows) {
    return "section FeatureSetting pairs\n" + rows + kOptions;
}

// Members are built in the order declared, and each needs the one before it: the folder on disk,
// the open file, the model, then the table. The destructor frees the table and the model before
// the file is closed and the folder removed.
struct Loaded {
    ModelFolder folder;
    OpenFile file;
    UiDeviceModel* model;
    DeviceOptionTable* table;
    Loaded(const char* name, const std::string& source)
        : folder(name, source), file(folder), model(ParseDeviceModel(file.file)),
          table(BuildDeviceOptionTable(file.file, model)) {}
    ~Loaded() {
        FreeDeviceOptionTable(table);
        FreeDeviceModel(model);
    }
    // Lists the keys kept for one option, in table order; returning true from the callback keeps
    // the walk going. The table must not be null.
    std::vector<std::string> Values(int option) const {
        std::vector<std::string> keys;
        ForEachRow(table->pRows[option].pValues, [&](const OptionItemA& v) { keys.push_back(v.szKey); return true; });
        return keys;
    }
};

// Builds a stored option record. Each choice is a 4-byte position in that option's list of kept
// values, so {0, 1} selects the first value of option 0 and the second of option 1. Options not
// given stay at 0.
std::vector<BYTE> DevOption(std::initializer_list<LONG> choices, SHORT fixFlag = 0) {
    std::vector<BYTE> d(kDevOptionSize, 0);
    int i = 0;
    for (LONG c : choices) std::memcpy(d.data() + kDevOptionChoiceAt + 4 * i++, &c, 4);
    std::memcpy(d.data() + kDevOptionFixSecurePrintAt, &fixFlag, 2);
    return d;
}

}  // namespace

TEST(DevmodelOptions, ValueListsFollowTheSwitches) {
    {
        Loaded l("opt_off", WithSwitches("    FixSecurePrint = Enable\n"));
        ASSERT_NE(+l.table, nullptr);
        EXPECT_EQ(+l.table->cOptions, 2u);
        // The intermediate server is left out without InterimAuthenticSetting, and the values after it move up.
        EXPECT_EQ(l.Values(0), (std::vector<std::string>{"DevUserAuthentic_Off", "DevUserAuthentic_On"}));
        // "On" is the third value in the source, but with the server value dropped it gets number
        // 1, and the default follows it.
        EXPECT_EQ(+l.table->pRows[0].pValues[1].nValue, 1);
        EXPECT_EQ(+l.table->anDefault[0], 1);
        // FixSecurePrint 1: no value of OpFixSecurePrint is kept, so it can never be chosen.
        EXPECT_TRUE(l.Values(1).empty());
    }
    {
        Loaded l("opt_on", WithSwitches("    InterimAuthenticSetting = Enable\n    FixSecurePrint = TYPE2\n"));
        ASSERT_NE(+l.table, nullptr);
        EXPECT_EQ(l.Values(0).size(), 3u);
        // With the server value kept, the same default sits at position 2.
        EXPECT_EQ(+l.table->anDefault[0], 2);
        EXPECT_EQ(l.Values(1), (std::vector<std::string>{"DisOpFixSecurePrint", "EnaOpFixSecurePrint"}));
        EXPECT_EQ(+l.table->anDefault[1], 1);
    }
}

TEST(DevmodelOptions, MissingValueSectionFailsTheTable) {
    // The option names a section that does not exist, which fails the whole table rather than just
    // that option.
    Loaded l("opt_missing", "section DeviceOption entries\n    OpNowhere text=\"x\"\n");
    EXPECT_EQ(+l.table, nullptr);
    // A file without any DeviceOption section gives no table either.
    Loaded none("opt_none", "section Version entries\n    V text=\"1\"\n");
    EXPECT_EQ(+none.table, nullptr);
}

TEST(DevmodelOptions, SeventyOptionsKeepSixtyFourDefaults) {
    std::string src = "section DeviceOption entries\n";
    for (int i = 0; i < 70; ++i) src += "    Op" + std::to_string(i) + " text=\"o\"\n";
    for (int i = 0; i < 70; ++i)
        src += "section Op" + std::to_string(i) + " entries default=B\n    A text=\"a\"\n    B text=\"b\"\n";
    Loaded l("opt_70", src);
    ASSERT_NE(+l.table, nullptr);
    // The count stops at 64, the last default being anDefault[63], while the row list still holds
    // the 70 options and ends at an empty key.
    EXPECT_EQ(+l.table->cOptions, 64u);
    int rows = 0;
    for (const DeviceOptionDef* r = l.table->pRows; r->szKey[0]; ++r) ++rows;
    EXPECT_EQ(rows, 70);
    // B is the second value, so its position is 1.
    EXPECT_EQ(+l.table->anDefault[63], 1);
}

TEST(DevmodelOptions, SelectedValuesAndSecurePrint) {
    Loaded l("opt_secure", WithSwitches("    FixSecurePrint = TYPE2\n"));
    ASSERT_NE(+l.table, nullptr);
    // Position 1 of OpFixSecurePrint is EnaOpFixSecurePrint, because TYPE2 keeps both of its
    // values.
    const auto chosen = DevOption({0, 1});
    EXPECT_TRUE(IsDeviceOptionSelected(chosen.data(), l.table, "OpFixSecurePrint", "EnaOpFixSecurePrint"));
    // Option keys are compared with their letter case, unlike the fixed-setting names further
    // down.
    EXPECT_FALSE(IsDeviceOptionSelected(chosen.data(), l.table, "opfixsecureprint", "EnaOpFixSecurePrint"));
    EXPECT_TRUE(IsSecurePrintFixed(l.model, chosen.data(), l.table));
    // A stored position beyond the list, or a negative one, selects nothing.
    for (LONG bad : {2, 1000, -1}) {
        const auto d = DevOption({0, bad});
        EXPECT_FALSE(IsDeviceOptionSelected(d.data(), l.table, "OpFixSecurePrint", "EnaOpFixSecurePrint")) << bad;
    }
    EXPECT_FALSE(IsSecurePrintFixed(l.model, DevOption({0, 0}).data(), l.table));
    // The record's own flag fixes secure print even though the chosen value is "Off".
    EXPECT_TRUE(IsSecurePrintFixed(l.model, DevOption({0, 0}, 1).data(), l.table));
    // The model's switch comes before the choice: at 0, the record that counted as fixed above no
    // longer does.
    l.model->FixSecurePrint = 0;
    EXPECT_FALSE(IsSecurePrintFixed(l.model, chosen.data(), l.table));
}

TEST(DevmodelOptions, FixedSettingsList) {
    // The record is a 4-byte count followed by 7 slots of 64 bytes, 452 bytes in total.
    std::vector<BYTE> raw(kFixSettingSize, 0);
    auto name = [&](int i, const char* text) { std::memcpy(raw.data() + 4 + 64 * i, text, std::strlen(text)); };
    DWORD count = 9;                    // more than the 7 slots: taken as 7
    std::memcpy(raw.data(), &count, 4);
    name(0, "Staple");
    name(6, "outputmethod");
    std::memset(raw.data() + 4 + 64 * 5, 'X', 64);      // a name without its terminator
    BYTE list[kFixSettingSize];
    ASSERT_TRUE(ParseFixSettingList(raw.data(), DWORD(raw.size()), list));
    EXPECT_TRUE(HasFixSetting(list, "OutputMethod"));
    EXPECT_TRUE(HasFixSetting(list, "STAPLE"));
    EXPECT_FALSE(HasFixSetting(list, "Punch"));
    EXPECT_FALSE(HasFixSetting(list, nullptr));
    // A name that fills its slot is taken as 64 characters long and does not run on into slot 6.
    EXPECT_TRUE(HasFixSetting(list, std::string(64, 'X').c_str()));
    // One byte short is refused, and the list from the successful call does not survive: "Staple"
    // is no longer found.
    EXPECT_FALSE(ParseFixSettingList(raw.data(), 451, list));
    EXPECT_FALSE(HasFixSetting(list, "Staple"));
}

class DevmodelAttach : public ::testing::Test {
protected:
    // Detaches whatever holders a test left, including one that stopped at a failed assertion, so
    // that the next test starts from a count of zero.
    void TearDown() override {
        while (DeviceModelRefCount() > 0) DetachDeviceModel();
        SetDeviceModelFolderForTest(nullptr);
    }
};

TEST_F(DevmodelAttach, CountsHoldersAndReloads) {
    ModelFolder folder("attach", WithSwitches("    FixSecurePrint = TYPE2\n    CopyProtect = Driver\n") + R"(
section PaperSize paper default=A4
    A3 name="A3" value=8 width=2970 length=4200
    A4 name="A4" value=9 width=2100 length=2970 margins_flag=1 margins=41,42,43,44
section RegistryKeySetting pairs width=256
    VendorName = Othervend
section CPDE_String entries
    CPDE_String3 text="Third"
    Unknown text="skipped"
    CPDE_Custom text="Own"
)");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    const UiDeviceModel* first = DeviceModel();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(DeviceOptions(), nullptr);
    EXPECT_EQ(DefaultInputPaper().nPaperSize, 9);       // no VARNEL_U beside it: the section's default
    EXPECT_EQ(DefaultInputPaper().rcMargin[3], 44);
    EXPECT_EQ(std::u16string(VendorWord()), u"Othervend");
    // CopyProtect = Driver takes the strings from the file, in file order. The unknown key takes
    // no place, so CPDE_Custom moves up to index 1, and an empty key ends the table at index 2.
    const CopyProtectString* cp = CopyProtectStringTable();
    EXPECT_STREQ(cp[0].szKey, "CPDE_String3");
    EXPECT_EQ(std::u16string(cp[0].szText), u"Third");
    EXPECT_STREQ(cp[1].szKey, "CPDE_Custom");
    EXPECT_EQ(+cp[2].szKey[0], 0);

    // A second attach only counts: the file is not read again.
    std::filesystem::remove(folder.path);
    ASSERT_EQ(AttachDeviceModel(), 1);
    EXPECT_EQ(DeviceModel(), first);
    EXPECT_EQ(DeviceModelRefCount(), 2);
    DetachDeviceModel();
    EXPECT_NE(DeviceModel(), nullptr);
    DetachDeviceModel();
    EXPECT_EQ(DeviceModel(), nullptr);
    EXPECT_EQ(DeviceOptions(), nullptr);
    // Down to zero, the next attach reads the file again: now it is gone.
    EXPECT_EQ(AttachDeviceModel(), 0);
    EXPECT_EQ(DeviceModelRefCount(), 0);
    // Puts the same image back, so the attach that has just failed can succeed.
    folder.Write();
    ASSERT_EQ(AttachDeviceModel(), 1);
    EXPECT_EQ(DeviceModelRefCount(), 1);
    DetachDeviceModel();
    DetachDeviceModel();        // one too many never drives the count below zero
    EXPECT_EQ(DeviceModelRefCount(), 0);
}

// The vendor word roots the per-user keys: the renderer must cut it where the settings pages do, or it
// reads the user's values under other keys than they were written.
TEST_F(DevmodelAttach, LongVendorNamesAreCutTo127Characters) {
    // The lengths lie on both sides of the cut: 1 and 127 stay whole, while 128, 200 and 255 come
    // out as 127 characters. The source declares the field 256 wide, enough for the longest name
    // and its terminator.
    for (const size_t n : {size_t(1), size_t(127), size_t(128), size_t(200), size_t(255)}) {
        std::string name(n, 'v');
        // With a first letter unlike the rest, a name cut at the wrong end would not compare
        // equal.
        name[0] = 'V';
        ModelFolder folder("attach_vendor", WithSwitches("") + "section RegistryKeySetting pairs width=256\n    VendorName = " + name + "\n");
        SetDeviceModelFolderForTest(folder.Folder().c_str());
        ASSERT_EQ(AttachDeviceModel(), 1) << n;
        const std::string want = name.substr(0, 127);
        EXPECT_EQ(std::u16string(VendorWord()), std::u16string(want.begin(), want.end())) << n;
        DetachDeviceModel();
    }
}

TEST_F(DevmodelAttach, WithoutADefaultPaperRecordTheDefaultIdIsZero) {
    ModelFolder folder("attach_nodefault", WithSwitches("") + R"(
section PaperSize paper
    A3 name="A3" value=8 width=2970 length=4200
    A4 name="A4" value=9 width=2100 length=2970
)");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    // Without default= the first record, A3 with id 8, does not step in.
    EXPECT_EQ(DefaultInputPaper().nPaperSize, 0);
}

TEST_F(DevmodelAttach, WithoutOptionTableNoModelStays) {
    // The model itself parses here, but there is no DeviceOption section and so no option table.
    // The attach then fails as a whole and counts no holder.
    ModelFolder folder("attach_noopt", "section FeatureSetting pairs\n    TonerSave = Enable\n");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    EXPECT_EQ(AttachDeviceModel(), 0);
    EXPECT_EQ(DeviceModel(), nullptr);
    EXPECT_EQ(DeviceOptions(), nullptr);
    EXPECT_EQ(DeviceModelRefCount(), 0);
    // A later attach must not report success for the model without its option table.
    EXPECT_EQ(AttachDeviceModel(), 0);
    EXPECT_EQ(DeviceModel(), nullptr);
}

TEST_F(DevmodelAttach, CopyProtectOtherThanDriverKeepsBuiltIns) {
    ModelFolder folder("attach_cp", WithSwitches("    CopyProtect = Enable\n") + R"(
section CPDE_String entries
    CPDE_String3 text="Third"
section WM_Font entries default=F2
    F1 text="Font one"
    F2 text="Font two"
)");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    // The file's only string is CPDE_String3, so finding CPDE_String1 at index 0 shows the
    // built-in table in use. The WM_Font section and its default leave the built-in watermark face
    // in place as well.
    EXPECT_STREQ(CopyProtectStringTable()[0].szKey, "CPDE_String1");
    EXPECT_STREQ(CopyProtectStringTable()[8].szKey, "CPDE_Custom");
    EXPECT_EQ(std::u16string(WatermarkFaces().szDefault), u"Arial");
    EXPECT_EQ(std::u16string(VendorWord()), u"Halvane");
}

TEST_F(DevmodelAttach, SecurePrintForcingAndSelection) {
    ModelFolder folder("attach_secure", WithSwitches("    FixSecurePrint = TYPE2\n"));
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    auto d = DevOption({0, 0});
    // Writes the value's position into the record, changing option 1 from 0 to 1. The unknown
    // value below is refused and leaves that choice alone, so secure print is still forced
    // afterwards.
    EXPECT_TRUE(SelectDeviceOption(d.data(), "OpFixSecurePrint", "EnaOpFixSecurePrint"));
    EXPECT_FALSE(SelectDeviceOption(d.data(), "OpFixSecurePrint", "NoSuchValue"));
    EXPECT_TRUE(IsSecurePrintForcedWith(d.data(), nullptr));
    BYTE list[kFixSettingSize] = {};
    DWORD one = 1;
    std::memcpy(list, &one, 4);
    // Copies 12 letters without a terminator; the zeroed list supplies it.
    std::memcpy(list + 4, "OutputMethod", 12);
    // An output method on the fixed list outweighs the model's forcing, though the record still
    // selects it.
    EXPECT_FALSE(IsSecurePrintForcedWith(d.data(), list));
    EXPECT_EQ(GetModelFeatureFlag(9), 1);
    EXPECT_EQ(GetModelFeatureFlag(0), 0);
}

// The fixed-settings list as printer data of a real queue.
class DevmodelFixSetting : public testsupport::StateTest {
protected:
    // Opened in SetUp and closed in TearDown; null when the setup failed before the open.
    HANDLE printer_ = nullptr;
    void SetUp() override {
        PLAT_PRINTER_SETUP s{};
        s.cbSize = sizeof s;
        s.pPrinterName = u"Fixed Queue";
        s.pDriverName = u"Varnel PCL XL";
        s.pDriverDir = u"/opt/varnel";
        s.pDriverFile = u"VARNEL_G.DLL";
        s.pConfigFile = u"VARNEL_C.DLL";
        s.pDataFile = u"VARNEL_D.WRX";
        s.pHelpFile = u"VARNEL__.CHM";
        const std::string out = state_.dir() + "/out.prn";
        // The port is a file in the test's own state folder, so the queue prints to no device. The
        // string has to stay alive until PlatInstallPrinter returns, since the setup record just
        // points to it.
        const std::u16string port = u"file:" + std::u16string(out.begin(), out.end());
        s.pPortName = port.c_str();
        ASSERT_TRUE(PlatInstallPrinter(&s));
        // Writing printer data needs administrative access to the queue, which this access mask
        // includes.
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::u16string name = u"Fixed Queue";
        ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &d));
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        while (DeviceModelRefCount() > 0) DetachDeviceModel();
        SetDeviceModelFolderForTest(nullptr);
    }
    // Takes a copy because SetPrinterDataW wants a pointer to writable bytes.
    void Store(std::vector<BYTE> data) {
        ASSERT_EQ(SetPrinterDataW(printer_, u"DD-FixSetting", REG_BINARY, data.data(), DWORD(data.size())),
                  DWORD(ERROR_SUCCESS));
    }
};

TEST_F(DevmodelFixSetting, ReadsOnlyARecordOfItsOwnSize) {
    BYTE list[kFixSettingSize];
    EXPECT_FALSE(ReadFixSettingList(printer_, list));        // no value
    std::vector<BYTE> data(kFixSettingSize, 0);
    DWORD one = 1;
    std::memcpy(data.data(), &one, 4);
    std::memcpy(data.data() + 4, "OutputMethod", 12);
    Store(data);
    ASSERT_TRUE(ReadFixSettingList(printer_, list));
    EXPECT_TRUE(HasFixSetting(list, "outputmethod"));
    // One byte less, one byte more and about twice the size are refused alike; a longer record is
    // not cut down to fit.
    for (size_t size : {size_t(451), size_t(453), size_t(900)}) {
        // Filled with 0x41, a record copied by mistake would leave a large count in the list
        // instead of the expected 0.
        std::vector<BYTE> other(size, 0x41);
        Store(other);
        EXPECT_FALSE(ReadFixSettingList(printer_, list)) << size;
        DWORD count;
        std::memcpy(&count, list, 4);
        EXPECT_EQ(count, 0u) << size;
    }
    // Secure print forced by the model, unless the administrator fixed the output method.
    ModelFolder folder("fix_forced", WithSwitches("    FixSecurePrint = TYPE2\n"));
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    const auto chosen = DevOption({0, 1});
    // The queue still holds the 900-byte record from the loop, which does not count as a list, so
    // nothing holds the forcing back until the valid one is stored again.
    EXPECT_TRUE(IsSecurePrintForced(chosen.data(), printer_));
    Store(data);
    EXPECT_FALSE(IsSecurePrintForced(chosen.data(), printer_));
}

TEST_F(DevmodelAttach, BindingOnTheLongEdge) {
    ModelFolder folder("attach_binding", WithSwitches("    FeedDirection = Enable\n") + R"(
section PaperSize paper default=A4
    A4 name="A4" value=9 width=2100 length=2970 half=1,0,0
    A3 name="A3" value=8 width=2970 length=4200
)");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ASSERT_EQ(AttachDeviceModel(), 1);
    JobPaper j{};
    j.nPaperSize = 9;
    j.nOutPaperSize = 356;
    // Binding 14 is settled through the paper's entry: for this sheet it gives edge 15, and
    // IsBindingOnLongEdge then judges that edge.
    j.nBinding = 14;
    // Landscape sheet of a paper with feed flag 2: edge 15, the short edge.
    EXPECT_EQ(GetPaperBindingEdge(DeviceModel(), 9, 2, j), 15);
    EXPECT_FALSE(IsBindingOnLongEdge(2, j));
    // Whether an edge is the long one depends on the orientation: 17 is short on a portrait sheet
    // (1) and long on a landscape one (2).
    const struct { BYTE code; LONG orientation; BOOL longEdge; } kCodes[] = {
        {0, 1, TRUE}, {3, 2, TRUE}, {10, 1, TRUE}, {12, 1, TRUE}, {15, 1, TRUE}, {16, 2, FALSE},
        {17, 1, FALSE}, {17, 2, TRUE}, {11, 1, FALSE},
    };
    for (const auto& c : kCodes) {
        j.nBinding = c.code;
        EXPECT_EQ(IsBindingOnLongEdge(c.orientation, j), c.longEdge) << int(c.code) << "/" << c.orientation;
    }
    // Booklets made by the printer bind on the left of a portrait sheet, whatever the paper says.
    j.nDuplex = 3;
    // The job still carries binding 11 from the last round of the loop, so the 17 comes from the
    // duplex mode. With bLayout set, the same job gets 15 again.
    EXPECT_EQ(GetLayoutBindingEdge(9, 2, j), 17);
    j.bLayout = 1;
    EXPECT_EQ(GetLayoutBindingEdge(9, 2, j), 15);
    j = JobPaper{};
    EXPECT_EQ(GetLayoutBindingEdge(77, 1, j), 15);        // no entry
}

TEST_F(DevmodelAttach, ColorSettingCommandsPerJob) {
    // Named command lists: 40-byte rows {name, count, entries}. The compiler has no kind of its own
    // for them; its machine-information kind writes the same rows, and a list of one entry reads
    // the same whatever the entry size.
    ModelFolder folder("color_commands", R"(
section ColorSettingCommand machineinfo
    machine Vivid
        Gamma = GAMMA22
    machine Natural
        Gamma = GAMMA18
)");
    SetDeviceModelFolderForTest(folder.Folder().c_str());
    ColorCommandList* lists = nullptr;
    // Reads the list straight from the folder; no model is attached in this test.
    LoadColorSettingCommands(&lists);
    ASSERT_NE(lists, nullptr);
    EXPECT_STREQ(lists[0].szName, "Vivid");
    ASSERT_NE(lists[0].pCommands, nullptr);
    EXPECT_STREQ(lists[0].pCommands[0].szKey, "Gamma");
    EXPECT_STREQ(lists[0].pCommands[0].szValue, "GAMMA22");
    // An empty key ends the commands of one list, and an empty name ends the lists themselves.
    EXPECT_EQ(lists[0].pCommands[1].szKey[0], 0);
    EXPECT_STREQ(lists[1].pCommands[0].szValue, "GAMMA18");
    EXPECT_EQ(lists[2].szName[0], 0);
    // Without a SeparatorPage section the built-in separator texts stay.
    EXPECT_STREQ(SeparatorPageTable()[0].szKey, "SeparatorPage(Start)");
    EXPECT_EQ(+SeparatorPageTable()[0].nPoints, 48);
    FreeColorSettingCommands(lists);
    SetDeviceModelFolderForTest(u"/nonexistent/");
    // The variable still holds the freed pointer from before, so the null shows that the loader
    // sets it even when there is no file to read.
    LoadColorSettingCommands(&lists);
    EXPECT_EQ(lists, nullptr);
}

TEST(DevmodelOptions, ClassifiesCustomSizes) {
    auto m = std::make_unique<UiDeviceModel>();
    std::memset(m.get(), 0, sizeof(UiDeviceModel));
    m->nCustomMinWidth = 900;
    m->nCustomMaxWidth = 3300;
    m->nCustomMinLength = 1400;
    m->nCustomMaxLength = 12000;
    m->UserPaperWidth = {1000, 3000};
    m->UserPaperLength = {1480, 4570};
    m->LongPaperWidth = {2100, 3000};
    m->LongPaperLength = {4571, 12000};
    m->LargePaperWidth = {2100, 3300};
    m->LargePaperLength = {2970, 4830};
    // The results are 0 for no class, 1 for the main range, 2 for long and 3 for large. Where
    // ranges overlap, main wins over large, and long wins over large: 2200 x 4700 is too long for
    // main, which ends at 4570, but fits both of the others.
    const struct { const char* what; LONG longOn, largeOn, width, length; int expected; } kCases[] = {
        {"outside the bounds", 1, 1, 800, 2000, 0},
        {"main range", 0, 0, 2100, 2970, 1},
        {"main range, bounds included", 0, 0, 1000, 4570, 1},
        {"long length without its switch", 0, 0, 2100, 6000, 0},
        {"long length", 1, 0, 2100, 6000, 2},
        {"large paper only", 0, 1, 3200, 4000, 3},
        {"large and main: main", 0, 1, 2500, 3000, 1},
        {"large and long", 1, 1, 2200, 4700, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both switches are set in each round because the cases share one model.
        m->UseLongLengthPaper = c.longOn;
        m->UseLargeCustomPaper = c.largeOn;
        EXPECT_EQ(ClassifyCustomPaperSize(m.get(), c.width, c.length), c.expected);
    }
}

// Rows are tried in order and match over the shorter of the two names in any letter case; a matching row
// without a width lets the search go on.
// Font memory and the cipher family read their items through the same look-up as the printable width.
TEST(DevmodelOptions, MachineItemsComeFromTheMachinesOwnRowFirst) {
    Loaded l("machineitems", R"(
section MachineInfo machineinfo
    machine C45
        FontMemorySize = 100
        EncryptionKey = FamilyC45
    machine C4500
        FontMemorySize = 200
    machine C4500P
        EncryptionKey = FamilyC4P
section DeviceOption entries
    OpMachine text="Machine"
section OpMachine entries default=C4500
    C4500 text="C4500"
)");
    ASSERT_NE(l.model, nullptr);
    // The n column is the length of the key: 14 for FontMemorySize, 13 for EncryptionKey. A null
    // text means that the look-up must fail. For "C4" no row has that exact name, so the first row
    // that agrees over two letters, C45, answers with 100.
    const struct { const char* machine; const char* key; size_t n; const char* text; } kCases[] = {
        {"C4500", "FontMemorySize", 14, "200"},     // not C45's, which comes first in the file
        {"c4500", "FontMemorySize", 14, "200"},
        {"C45", "FontMemorySize", 14, "100"},
        {"C4500", "EncryptionKey", 13, "FamilyC45"},  // its own row has none: the near rows in file order
        {"C4", "FontMemorySize", 14, "100"},
        {"C9", "FontMemorySize", 14, nullptr},
    };
    for (const auto& c : kCases) {
        char text[129];
        EXPECT_EQ(MachineItemText(l.model, c.machine, c.key, c.n, text), c.text != nullptr) << c.machine << c.key;
        // A failed look-up leaves an empty string in the buffer, not its earlier contents.
        EXPECT_STREQ(text, c.text ? c.text : "") << c.machine << c.key;
    }
}

TEST(DevmodelOptions, PrintableWidthOfTheInstalledMachine) {
    Loaded l("opmachine", R"(
section MachineInfo machineinfo
    machine C45
        Finisher = None
    machine C4500P
        PrintableWidthMM = 3000
    machine C4500
        PrintableWidth = 2900
section DevInfo pairs
    PrintableWidth = 2800
section DeviceOption entries
    OpMachine text="Machine"
section OpMachine entries default=C4500X
    C4500X text="C4500"
    C4500P text="C4500P"
    c4500 text="lower case"
    C9 text="Other"
)");
    ASSERT_NE(l.table, nullptr);
    ASSERT_NE(l.model, nullptr);
    // OpMachine is the only option, so the position goes into choice 0 and picks one of the four
    // names in the source. The width of 3000 comes from an item called PrintableWidthMM, so that
    // longer name answers as well.
    const struct { const char* what; LONG position; LONG width; } kCases[] = {
        {"C4500X: C45 has no width, C4500P differs in its sixth letter, C4500 answers", 0, 2900},
        {"C4500P: its own row comes first", 1, 3000},
        {"c4500: the row of the same name wins over C4500P, which matches over five letters first", 2, 2900},
        {"no such machine: unchanged", 3, 2800},
        {"a position past the list: unchanged", 7, 2800},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // ApplyOpMachineWidth overwrites the width in the model, so it is set back to the file's
        // 2800 before each case; otherwise an "unchanged" case would see the previous result.
        l.model->PrintableWidth = 2800;
        ApplyOpMachineWidth(DevOption({c.position}).data(), l.table, l.model);
        EXPECT_EQ(+l.model->PrintableWidth, c.width);
    }
}
