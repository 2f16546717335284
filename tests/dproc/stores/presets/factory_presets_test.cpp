// Factory presets: the model's list and texts, the checks a preset file must pass, and installing
// them into a printer's shared store once, with the first document settings of the default one.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/attached_ui_library.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/presets/factory_presets.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/preset_fixture.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"
#include "wrx_compile.h"

namespace {

constexpr const WCHAR* kPrinter = u"Factory Printer";
constexpr const char* kDriver = "Varnel PCL XL";

std::string U8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::u16string Field(const WCHAR* f, size_t cch)
{
    std::vector<WCHAR> buf(cch + 1, 0);
    std::memcpy(buf.data(), f, cch * sizeof(WCHAR));
    return buf.data();
}

// A settings file as the model ships it: UTF-8 behind a byte-order mark, CR LF lines.
std::string PresetFile(const std::string& name, const std::string& comment, const std::string& model,
                       const std::string& language, int version, const std::string& oemdev)
{
    return "\xEF\xBB\xBF[DriverInfo]\r\nmodel=\"" + model + "\"\r\nversion=\"1.2.6\"\r\nversionnum=" +
           std::to_string(version) + "\r\nsystem=\"Windows NT x64\"\r\nlanguage=\"" + language +
           "\"\r\n\r\n[EasySetName]\r\nname=\"" + name + "\"\r\ncomment=\"" + comment + "\"\r\n\r\n[OEMDEV]\r\n" + oemdev;
}

class FactoryPresets : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module) << "VARNEL_U.DLL did not load";
        state_ = std::make_unique<testsupport::FreshState>();
        folder_ = state_->dir() + "/driver";
        ::mkdir(folder_.c_str(), 0700);
        tag_ = GetLanguageTag();
    }
    void TearDown() override
    {
        if (h_) ClosePrinter(h_);
        h_ = nullptr;
        state_.reset();
    }
    // A queue of the named driver; no library runs for it, so only what the test calls touches it.
    void Queue(const std::u16string& driver, DWORD access = PRINTER_ALL_ACCESS)
    {
        const std::u16string port = u"file:" + std::u16string(state_->dir().begin(), state_->dir().end()) + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kPrinter, driver.c_str(), u"/nonexistent", port.c_str()));
        Reopen(access);
    }
    void Reopen(DWORD access)
    {
        if (h_) ClosePrinter(h_);
        PRINTER_DEFAULTSW def = {nullptr, nullptr, access};
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h_, &def));
    }
    // Compiles the model text into the driver folder's VARNEL_D.WRX and returns its path.
    std::u16string Model(const std::string& text)
    {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(wrxc::Compile({{"easyset.wrxs", "format sectioned\n" + text}}, {}, &image, &error)) << error;
        const std::string path = folder_ + "/VARNEL_D.WRX";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return std::u16string(path.begin(), path.end());
    }
    void File(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    std::vector<BYTE> Data(LPCWSTR name) { return PrinterDataBytes(h_, name); }
    bool Installed()
    {
        const std::vector<BYTE> v = Data(u"SetEasySetPreset");
        DWORD d = 0;
        if (v.size() == 4) std::memcpy(&d, v.data(), 4);
        return d == 1;
    }
    // Everything the store and the flag hold, to tell whether a call changed anything.
    std::vector<BYTE> Snapshot()
    {
        std::vector<BYTE> all;
        for (LPCWSTR n : {u"EasySetDataCnt", u"EasySetData0001", u"EasySetData0002", u"EasySetData0003",
                          u"EasySetData0004", u"EasySetData0005", u"EasySetData0006", u"EasySetFirstOEMDev", u"SetEasySetPreset"}) {
            const std::vector<BYTE> v = Data(n);
            all.push_back(BYTE(v.size() & 0xFF));
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    }
    // The preset's private block as its text gives it, over the built-in default.
    static std::unique_ptr<OEMDEV> BlockOf(const EasySetPreset* p)
    {
        auto blk = std::make_unique<OEMDEV>(BuiltInDefaultOEMDev);
        SettingDoc* doc = ParseSettingDoc(p->pText, p->header.textLength / 2);
        EXPECT_TRUE(doc);
        BYTE all[8];
        std::memset(all, 1, sizeof all);
        if (doc) {
            EXPECT_TRUE(SerializeOEMDev(FALSE, doc, 0, blk.get(), all, nullptr));
            FreeSettingDoc(doc);
        }
        return blk;
    }

    std::unique_ptr<testsupport::FreshState> state_;
    std::string folder_;
    std::u16string tag_;
    HANDLE h_ = nullptr;
};

TEST(FactoryComment, Escapes)
{
    struct Case {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"A\\nB", u"A\r\nB"},
        {u"a\\\\b", u"a\\b"},
        {u"a\\rb", u"ab"},
        {u"a\\xb\\\"", u"axb\""},
        {u"end\\", u"end\\"},
        {u"", u""},
        // A line break fits while it starts before unit 254; one that would start later ends the text.
        {std::u16string(253, u'x') + u"\\nyy", std::u16string(253, u'x') + u"\r\ny"},
        {std::u16string(254, u'x') + u"\\nyy", std::u16string(254, u'x')},
    };
    for (const Case& c : cases) {
        WCHAR out[256];
        std::memset(out, 0x55, sizeof out);
        UnescapeFactoryComment(c.in.c_str(), c.in.size(), out);
        EXPECT_EQ(std::u16string(out, std::find(out, out + 256, u'\0')), c.out) << U8(c.in);
    }
    // All 256 units are used; the readers take at most 255 of them.
    WCHAR out[256];
    const std::u16string longText(300, u'y');
    UnescapeFactoryComment(longText.c_str(), longText.size(), out);
    EXPECT_EQ(std::u16string(out, 256), std::u16string(256, u'y'));
    // Only the length given is read: what follows is not the model's text.
    const std::u16string cut = u"abcdef";
    UnescapeFactoryComment(cut.c_str(), 3, out);
    EXPECT_EQ(std::u16string(out), u"abc");
}

TEST(FactoryHeader, WhichFilesFitTheDriver)
{
    struct Case {
        const char16_t* model;
        const char16_t* language;
        DWORD version;
        const char16_t* driver;
        BOOL fits;
    } cases[] = {
        {u"Varnel PCL XL", u"002C", 1, u"Varnel PCL XL", TRUE},
        {u"Varnel PCL XL", u"002c", 1, u"Varnel PCL XL", TRUE},
        {u"Varnel PCL XL", u"", 1, u"Varnel PCL XL", TRUE},
        {u"Varnel PCL XL", u"0411", 1, u"Varnel PCL XL", FALSE},
        {u"Varnel PCL XL", u"002C", 2, u"Varnel PCL XL", FALSE},
        {u"Varnel PCL XL", u"002C", 0, u"Varnel PCL XL", FALSE},
        {u"varnel pcl xl", u"002C", 1, u"Varnel PCL XL", FALSE},
        {u"Varnel PCL", u"002C", 1, u"Varnel PCL XL", FALSE},
        {u"Varnel PCL XL Mono", u"002C", 1, u"Varnel PCL XL", FALSE},
        // A monochrome driver takes the files of its colour model, exactly that one: a model whose name
        // only starts like it is another model.
        {u"Varnel PCL XL", u"002C", 1, u"Varnel PCL XL Mono", TRUE},
        {u"Varnel PCL XL Mono", u"002C", 1, u"Varnel PCL XL Mono", TRUE},
        {u"Varnel PCL XL Colour", u"002C", 1, u"Varnel PCL XL Mono", FALSE},
        {u"X 10", u"002C", 1, u"X 1 Mono", FALSE},
        {u"Varnel PCL", u"002C", 1, u"Varnel PCL XL Mono", FALSE},
        {u"Varnel PCL XL", u"0411", 1, u"Varnel PCL XL Mono", FALSE},
        {u"Varnel PCL XL", u"002C", 1, u"Varnel PCL XL mono", FALSE},
        {u"", u"002C", 1, u" Mono", TRUE},
    };
    for (const Case& c : cases) {
        SettingHeader h;
        InitPresetHeader(&h, u"N", u"", c.model);
        h.version = c.version;
        WCHAR lang[8] = {};
        lstrcpynW(lang, c.language, 8);
        std::memcpy(h.language, lang, sizeof lang);
        EXPECT_EQ(IsFactoryHeaderForDriver(&h, c.driver, u"002C"), c.fits)
            << U8(c.model) << " / " << U8(c.language) << " / " << c.version << " / " << U8(c.driver);
    }

    for (const char16_t* name : {u"EasySet.RZP", u"a b.rzp", u"..x"})
        EXPECT_TRUE(IsPlainFileName(name)) << U8(name);
    for (const char16_t* name : {u"", u".", u"..", u"../x.RZP", u"sub/x.RZP", u"sub\\x.RZP", u"C:x.RZP", u"/etc/x"})
        EXPECT_FALSE(IsPlainFileName(name)) << U8(name);
}

TEST_F(FactoryPresets, TableRowsAndTheirTexts)
{
    const std::u16string path = Model(
        "section EasySet entries default=B\n"
        "    A   text=\"a.RZP\"\n"
        "    B   text=\"b.RZP\"\n"
        "    C   text=\"c.RZP\"\n"
        "section EasySetName_A entries\n"
        "    NAME    text=\"A name longer than thirty-one characters\"\n"
        "    Comment text=\"One\\nTwo\\\\\\\\Three\"\n"
        "section EasySetName_B entries\n"
        "    comment text=\"Only a comment\"\n");
    WrxFile* f = OpenWrxFile(path.c_str());
    ASSERT_TRUE(f);
    FactoryPresetTable* t = LoadFactoryPresetTable(f);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->nCount, 3u);
    EXPECT_STREQ(t->pRows[0].szKey, "A");
    EXPECT_EQ(Field(t->pRows[0].szName, 32), u"A name longer than thirty-one c");
    EXPECT_EQ(Field(t->pRows[0].szComment, 256), u"One\r\nTwo\\Three");
    EXPECT_STREQ(t->pRows[1].szKey, "B");
    EXPECT_EQ(Field(t->pRows[1].szName, 32), u"");
    EXPECT_EQ(Field(t->pRows[1].szComment, 256), u"Only a comment");
    EXPECT_STREQ(t->pRows[2].szKey, "C");
    EXPECT_EQ(Field(t->pRows[2].szName, 32) + Field(t->pRows[2].szComment, 256), u"");
    FreeFactoryPresetTable(t);
    CloseWrxFile(f);

    // Without the list the table is empty, not missing.
    const std::u16string none = Model("section Other entries\n    X text=\"y\"\n");
    f = OpenWrxFile(none.c_str());
    ASSERT_TRUE(f);
    t = LoadFactoryPresetTable(f);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->nCount, 0u);
    FreeFactoryPresetTable(t);
    CloseWrxFile(f);
}

TEST_F(FactoryPresets, InstallFillsTheSharedStoreOnce)
{
    Queue(u"Varnel PCL XL");
    // What the store held before is replaced.
    {
        ListPtr old = NewList();
        SettingHeader h;
        InitPresetHeader(&h, u"Old", u"", u"Varnel PCL XL");
        ASSERT_TRUE(AppendPreset(old.get(), AllocPreset(&h, u"x", 2), PRESET_SHARED));
        ASSERT_TRUE(SaveSharedPresets(old.get(), h_));
    }
    const std::string lower = [&] {
        std::string s = U8(tag_);
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    File("Handouts.RZP", PresetFile("Handouts", "Both sides", kDriver, lower, 1,
                                    "nOrientation=2\r\nnCopies=5\r\nnMediaType=2\r\nnDuplex=1\r\nbTonerSave=1\r\n"));
    File("Draft.RZP", PresetFile("", "", kDriver, "", 1,
                                 "bWmk=1\r\nWmkInfo.szKey=\"wm_factory02\"\r\nWmkInfo.szWmkTitle=\"Entwurf\"\r\n"
                                 "WmkInfo.szWmkStr=\"ENTWURF\"\r\nWmkInfo.szFontName=\"Other Face\"\r\n"
                                 "SubTTFontName[0]=\"courier new\"\r\nSubTTFontName[1]=\"Unlisted Face\"\r\n"
                                 "SubTTFontName[2]=\"Arial\"\r\nbySubPrnFontIndex[0]=1\r\nbySubPrnFontIndex[2]=3\r\n"
                                 "SubPrnFontName[0]=\"Other\"\r\nSubTTFontNameNumber[0]=7\r\nSubFontEntryNum=3\r\n"));
    File("Foreign.RZP", PresetFile("Foreign", "", kDriver, "0411", 1, ""));
    File("OtherModel.RZP", PresetFile("Other model", "", "Other Printer", "", 1, ""));
    File("V2.RZP", PresetFile("Version two", "", kDriver, "", 2, ""));
    File("Dup.RZP", PresetFile("Handouts", "The second of the name", kDriver, "", 1, "nDuplex=2\r\n"));
    File("Garbage.RZP", std::string("\x00\x01\xFF\xFE garbage", 12));
    ::mkdir((folder_ + "/sub").c_str(), 0700);
    std::ofstream(folder_ + "/sub/Inside.RZP", std::ios::binary) << PresetFile("Inside", "", kDriver, "", 1, "");
    std::ofstream(state_->dir() + "/Outside.RZP", std::ios::binary) << PresetFile("Outside", "", kDriver, "", 1, "");
    const std::u16string model = Model(
        "section EasySet entries default=Handouts\n"
        "    Garbage     text=\"Garbage.RZP\"\n"
        "    Missing     text=\"Missing.RZP\"\n"
        "    Handouts    text=\"Handouts.RZP\"\n"
        "    Foreign     text=\"Foreign.RZP\"\n"
        "    Inside      text=\"sub/Inside.RZP\"\n"
        "    Outside     text=\"../Outside.RZP\"\n"
        "    Up          text=\"..\"\n"
        "    Draft       text=\"Draft.RZP\"\n"
        "    OtherModel  text=\"OtherModel.RZP\"\n"
        "    V2          text=\"V2.RZP\"\n"
        "    Dup         text=\"Dup.RZP\"\n"
        "section EasySetName_Handouts entries\n"
        "    name        text=\"Not taken\"\n"
        "section EasySetName_Draft entries\n"
        "    name        text=\"Draft Copy\"\n"
        "    comment     text=\"Line one\\nLine two\"\n");

    ASSERT_TRUE(InstallFactoryPresets(h_, model.c_str()));
    EXPECT_TRUE(Installed());
    ListPtr list = NewList();
    LoadSharedPresets(h_, list.get());
    ASSERT_EQ(Names(list.get()), (std::vector<std::u16string>{u"s:Handouts", u"s:Draft Copy"}));
    for (const EasySetPreset* p = list->pFirst; p; p = p->pNext) {
        EXPECT_EQ(p->header.defaultMarker, 1) << "fixed";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->header.restore), 8), std::string(8, '\0'));
        EXPECT_EQ(p->header.iconShown + p->header.iconNumber, 0);
    }

    // The file's own texts and language stand; every group of its block was read.
    const EasySetPreset* handouts = list->pFirst;
    EXPECT_EQ(Field(handouts->header.comment, 256), u"Both sides");
    EXPECT_EQ(U8(Field(handouts->header.language, 8)), lower);
    const auto hb = BlockOf(handouts);
    EXPECT_EQ(+hb->nCopies, 5);
    EXPECT_EQ(+hb->nOrientation, 2);
    EXPECT_EQ(+hb->nDuplex, 1);

    // The localised one: texts from the model, the driver's language, the built-in watermark texts
    // and only the substitutions the built-in list knows, with its values, in the file's order.
    const EasySetPreset* draft = handouts->pNext;
    EXPECT_EQ(Field(draft->header.comment, 256), u"Line one\r\nLine two");
    EXPECT_EQ(Field(draft->header.language, 8), tag_);
    const auto db = BlockOf(draft);
    const WMInfo* wm = nullptr;
    for (int n = 0; n < FACTORY_WM_MAX && g_FactoryWatermarks.aInfo[n].szKey[0]; ++n)
        if (std::string(g_FactoryWatermarks.aInfo[n].szKey) == "WM_Factory02") wm = &g_FactoryWatermarks.aInfo[n];
    ASSERT_TRUE(wm) << "the sample model's watermark table";
    EXPECT_EQ(Field(db->WmkInfo.szWmkTitle, 32), Field(wm->szWmkTitle, 32));
    EXPECT_EQ(Field(db->WmkInfo.szWmkStr, 129), Field(wm->szWmkStr, 129));
    EXPECT_EQ(Field(db->WmkInfo.szFontName, 32), Field(wm->szFontName, 32));
    const OEMDEV& known = BuiltInDefaultOEMDev;
    auto builtIn = [&](const char* name) {
        for (int j = 0; j < known.SubFontEntryNum; ++j)
            if (std::string(known.SubTTFontName[j]) == name) return j;
        return -1;
    };
    const int courier = builtIn("Courier New"), arial = builtIn("Arial");
    ASSERT_GE(courier, 0);
    ASSERT_GE(arial, 0);
    EXPECT_EQ(+db->SubFontEntryNum, 2);
    EXPECT_STREQ(db->SubTTFontName[0], "Courier New");
    EXPECT_STREQ(db->SubTTFontName[1], "Arial");
    EXPECT_STREQ(db->SubPrnFontName[0], known.SubPrnFontName[courier]);
    EXPECT_EQ(+db->bySubPrnFontIndex[0], +known.bySubPrnFontIndex[courier]);
    EXPECT_EQ(+db->bySubPrnFontIndex[1], +known.bySubPrnFontIndex[arial]);
    EXPECT_EQ(+db->SubTTFontNameNumber[0], +known.SubTTFontNameNumber[courier]);
    EXPECT_STREQ(db->SubTTFontName[2], "");

    // The default record's block, with what a factory preset does not restore kept at the built-in.
    const std::vector<BYTE> first = Data(u"EasySetFirstOEMDev");
    ASSERT_EQ(first.size(), 19672u);
    auto fb = std::make_unique<OEMDEV>();
    std::memcpy(fb.get(), first.data(), first.size());
    EXPECT_EQ(+fb->byEasySetState, 1);
    EXPECT_EQ(Field(fb->szEasySetName, 32), u"Handouts");
    EXPECT_EQ(+fb->nOrientation, +known.nOrientation);
    EXPECT_EQ(+fb->nPaperSize, +known.nPaperSize);
    EXPECT_EQ(+fb->nCopies, +known.nCopies);
    // The media type follows the settings reader's rule for a clear restore flag: with the Auto tray
    // as the default source the text's own is read.
    ASSERT_EQ(+known.nDefaultSource, 7);
    EXPECT_EQ(+fb->nMediaType, 2);
    EXPECT_EQ(+fb->nDuplex, 1);
    EXPECT_EQ(+fb->bTonerSave, 1);

    // A second call finds the flag and touches nothing, whatever the model file now says.
    const std::vector<BYTE> before = Snapshot();
    Model("section EasySet entries\n    Foreign text=\"Foreign.RZP\"\n");
    EXPECT_TRUE(InstallFactoryPresets(h_, model.c_str()));
    EXPECT_TRUE(InstallFactoryPresets(h_, u"/nonexistent/VARNEL_D.WRX"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FactoryPresets, MonoDriverTakesTheColourModelsFiles)
{
    Queue(u"Varnel PCL XL Mono");
    File("Colour.RZP", PresetFile("Colour", "", kDriver, U8(tag_), 1, "nDuplex=1\r\nnColorMode=0\r\n"));
    File("Foreign.RZP", PresetFile("Foreign", "", kDriver, "0411", 1, ""));
    File("V2.RZP", PresetFile("Version two", "", kDriver, "", 2, ""));
    const std::u16string model = Model(
        "section EasySet entries default=Colour\n"
        "    Colour  text=\"Colour.RZP\"\n"
        "    Foreign text=\"Foreign.RZP\"\n"
        "    V2      text=\"V2.RZP\"\n");
    ASSERT_TRUE(InstallFactoryPresets(h_, model.c_str()));
    ListPtr list = NewList();
    LoadSharedPresets(h_, list.get());
    EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"s:Colour"}));
    // The first settings keep what a mono printer must have; the rest is the file's.
    const std::vector<BYTE> first = Data(u"EasySetFirstOEMDev");
    ASSERT_EQ(first.size(), sizeof(OEMDEV));
    auto fb = std::make_unique<OEMDEV>();
    std::memcpy(fb.get(), first.data(), first.size());
    EXPECT_EQ(+fb->nColorMode, 1);
    EXPECT_EQ(+fb->nHFE_TextColor, 1);
    EXPECT_EQ(+fb->nDuplex, 1);
    // In the store the preset stays as its file has it; applying it brings it to mono.
    EXPECT_EQ(+BlockOf(list->pFirst)->nColorMode, 0);
}

TEST_F(FactoryPresets, FailuresLeaveTheFlagForTheNextCall)
{
    Queue(u"Varnel PCL XL");
    File("Handouts.RZP", PresetFile("Handouts", "", kDriver, "", 1, ""));
    const std::u16string model = Model("section EasySet entries default=H\n    H text=\"Handouts.RZP\"\n");

    // No model file.
    EXPECT_FALSE(InstallFactoryPresets(h_, u"/nonexistent/VARNEL_D.WRX"));
    EXPECT_TRUE(Data(u"SetEasySetPreset").empty());
    EXPECT_TRUE(Data(u"EasySetDataCnt").empty());

    // A handle that may not write the printer's data: the store is not written.
    Reopen(PRINTER_ACCESS_USE);
    EXPECT_FALSE(InstallFactoryPresets(h_, model.c_str()));
    Reopen(PRINTER_ALL_ACCESS);
    EXPECT_FALSE(Installed());
    EXPECT_TRUE(Data(u"EasySetDataCnt").empty());

    // The next call does the work.
    ASSERT_TRUE(InstallFactoryPresets(h_, model.c_str()));
    EXPECT_TRUE(Installed());
    ListPtr list = NewList();
    LoadSharedPresets(h_, list.get());
    EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"s:Handouts"}));

    // A model without a list still counts as done, with an empty store.
    DWORD zero = 0;
    ASSERT_EQ(SetPrinterDataW(h_, u"SetEasySetPreset", REG_DWORD, reinterpret_cast<BYTE*>(&zero), 4), DWORD(ERROR_SUCCESS));
    const std::u16string empty = Model("section Other entries\n    X text=\"y\"\n");
    ASSERT_TRUE(InstallFactoryPresets(h_, empty.c_str()));
    EXPECT_TRUE(Installed());
    ListPtr none = NewList();
    LoadSharedPresets(h_, none.get());
    EXPECT_TRUE(Names(none.get()).empty());
}

// The exports as the configuration library calls them, over the sample model beside the library.
TEST_F(FactoryPresets, ExportsInstallTheSampleModelsPresets)
{
    Queue(u"Varnel PCL XL");
    ClosePrinter(h_);
    h_ = nullptr;
    EXPECT_FALSE(SetEasySetPreset(u"No Such Printer"));
    ASSERT_TRUE(SetEasySetPreset(kPrinter));
    Reopen(PRINTER_ALL_ACCESS);
    EXPECT_TRUE(Installed());
    ListPtr list = NewList();
    LoadSharedPresets(h_, list.get());
    EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"s:Handouts", u"s:Draft Copy"}));
    EXPECT_EQ(Data(u"EasySetFirstOEMDev").size(), 19672u);
    EXPECT_TRUE(SetEasySetPresetByHandle(h_));
}

}  // namespace
