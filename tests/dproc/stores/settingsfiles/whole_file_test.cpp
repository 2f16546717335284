// Settings and preset texts as a stopped save leaves them: cut at a line end, or followed by the end of the
// file they replaced. Each is told from the whole text an export writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/builtin_defaults.h"
#include "common/ui_device_model.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "dproc/stores/settingsfiles/whole_file.h"
#include "dproc/setting_doc_fixture.h"

namespace {

using settingsfile::FileCut;
using settingsfile::FileForm;

// The model the section writers and the check consult, with or without My Tab management.
class ModelScope {
public:
    explicit ModelScope(bool myTab) : model_(std::make_unique<UiDeviceModel>()), saved_(pUiDeviceModel)
    {
        model_->nImageShiftType = 1;
        model_->nOverlay_DlgType = 1;
        model_->bMyTab_Management = myTab ? 1 : 0;
        pUiDeviceModel = model_.get();
    }
    ~ModelScope() { pUiDeviceModel = saved_; }

private:
    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* saved_;
};

template <typename T>
T* Alloc(DWORD n)
{
    return static_cast<T*>(GlobalAlloc(GPTR, n * sizeof(T)));
}

// The text an export writes of a set with two watermarks, their order and two custom papers; a settings file
// of a model with My Tab management ends with its two sections, as the export writes them behind the rest.
std::u16string ExportText(FileForm form, bool myTab)
{
    auto blk = std::make_unique<OEMDEV>(CompiledDefaultOEMDev());
    auto set = std::make_unique<SettingSet>();
    set->pPrivate = blk.get();
    for (InterSheetList*& l : set->apInterSheet) l = Alloc<InterSheetList>(1);
    set->pPrivateWM = Alloc<WMInfo>(2);
    set->nPrivateWM = 2;
    set->pOrder = Alloc<WMOrder>(2);
    set->nOrder = 2;
    set->customPaper.nCustom = 2;
    Doc doc(CreateSettingDoc());
    const BOOL ok = form == FileForm::Settings ? SerializeSettingFile(TRUE, doc.get(), nullptr, set.get())
                                               : SerializePresetBody(TRUE, doc.get(), set.get());
    FreeSettingSetLists(set.get());
    EXPECT_TRUE(ok);
    DWORD cb = 0;
    WCHAR* text = SettingDocToText(doc.get(), &cb);
    std::u16string out(text, cb / 2);
    GlobalFree(text);
    if (form == FileForm::Settings && myTab)
        out += u"\r\n[MyTab_Management]\r\nType=2\r\nMT_MngOpen=1\r\nMT_MngShare=0\r\nMT_MngEdit=1\r\nMT_MngGuide=0\r\n\r\n"
               u"[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=1\r\nMyTab_Left01=1064\r\nMyTab_Left02=1036\r\n"
               u"MyTab_Right01=1065\r\n";
    return out;
}

std::string Ascii(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) out += c == u'\r' ? '|' : c == u'\n' ? ' ' : c < 0x80 ? char(c) : '?';
    return out;
}

bool Cut(const std::u16string& text, FileForm form, FileCut* pCut = nullptr)
{
    Doc doc = Parse(text);
    EXPECT_TRUE(doc);
    return doc && settingsfile::FindFileCut(doc.get(), form, pCut);
}

// The text without the lines of one section.
std::u16string Without(std::u16string text, const std::u16string& section)
{
    const size_t at = text.find(u"[" + section + u"]\r\n");
    const size_t end = text.find(u"\r\n[", at + 1);
    return at == std::u16string::npos ? text : text.erase(at, end == std::u16string::npos ? text.npos : end + 2 - at);
}

struct Form {
    const char* what;
    FileForm form;
    bool myTab;
};
const Form kForms[] = {
    {"settings file", FileForm::Settings, false},
    {"settings file with My Tab", FileForm::Settings, true},
    {"preset file", FileForm::Preset, false},
};

}  // namespace

// A whole export, and one with a line an editor left empty behind it, are whole; every text cut at a line end
// before its last key is not. A cut between two keys of the My Tab arrangement, whose length is written
// nowhere, and a preset cut just behind its settings, which reads as a preset without lists, are the two that
// cannot be told.
TEST(WholeFile, EveryTextCutAtALineEndIsCut)
{
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.what);
        ModelScope model(f.myTab);
        const std::u16string text = ExportText(f.form, f.myTab);
        EXPECT_FALSE(Cut(text, f.form));
        EXPECT_FALSE(Cut(text + u"\r\n", f.form));
        const size_t columns = text.find(u"Is_MyTab_Arrangement=1\r\n");
        const size_t settingsEnd = text.find(u"\r\n\r\n[InterSheet1]");
        std::vector<size_t> ends;
        for (size_t at = text.find(u"\r\n"); at + 2 < text.size(); at = text.find(u"\r\n", at + 2)) ends.push_back(at);
        ASSERT_GT(ends.size(), 1000u);
        // Every line end behind the settings, and every 50th within them.
        for (size_t i = 0; i < ends.size(); ++i) {
            if (i % 50 && i + 450 < ends.size()) continue;
            const size_t at = ends[i];
            const bool untold = (columns != text.npos && at > columns) ||
                                (f.form == FileForm::Preset && (at == settingsEnd || at == settingsEnd + 2));
            EXPECT_EQ(Cut(text.substr(0, at + 2), f.form), !untold) << "cut behind line " << i + 1 << ": "
                                                                     << Ascii(text.substr(at > 120 ? at - 120 : 0, 122));
        }
    }
}

// A save stopped before the old file's end was cut away leaves the new text followed by the old one's tail:
// a stray piece of a line, keys or whole sections a second time. Whatever the length of the tail, the text is
// refused; only an empty line behind it changes nothing.
TEST(WholeFile, ATextFollowedByTheEndOfAnotherIsCut)
{
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.what);
        ModelScope model(f.myTab);
        const std::u16string text = ExportText(f.form, f.myTab);
        for (size_t n = 1; n <= 200; ++n) {
            const bool whole = text.substr(text.size() - n) == u"\r\n";
            EXPECT_EQ(Cut(text + text.substr(text.size() - n), f.form), !whole) << "a tail of " << n;
        }
    }
}

// What is wrong is said with the line of the file where it stands.
TEST(WholeFile, TheCutIsToldWithItsLine)
{
    ModelScope model(true);
    const std::u16string text = ExportText(FileForm::Settings, true);
    const std::u16string headerOnly = text.substr(0, text.find(u"[OEMDEV]\r\n") + 10);
    const struct {
        const char* what;
        std::u16string text;
        DWORD line;
        const char* why;
    } cases[] = {
        {"DriverInfo, EasySetName and an empty OEMDEV", headerOnly, 12,
         "there is no section [ExcelJobCtrl]: the file is cut off"},
        {"no My Tab sections", Without(Without(text, u"MyTab_Arrangement"), u"MyTab_Management"), 0,
         "there is no section [MyTab_Management]"},
        {"a stray piece of a line", text + u"ht01=1065\r\n", 0, "\"ht01=1065\" is no key of section [MyTab_Arrangement]"},
        {"a section twice", text + u"\r\n[Viewmark]\r\nViewmark=0\r\n", 0, "section [Viewmark] stands twice"},
        {"a key twice", text + u"MyTab_Left01=1064\r\n", 0,
         "key MyTab_Left01 stands twice in section [MyTab_Arrangement]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileCut cut{};
        ASSERT_TRUE(Cut(c.text, FileForm::Settings, &cut));
        if (c.line) {
            EXPECT_EQ(cut.line, c.line);
        }
        EXPECT_NE(cut.why.find(c.why), std::string::npos) << cut.why;
    }
    FileCut cut{};
    ASSERT_TRUE(Cut(text + u"Is_MyTab_Arrangement=0\r\n", FileForm::Settings, &cut));
    EXPECT_EQ(cut.line, DWORD(std::count(text.begin(), text.end(), u'\n') + 1)) << cut.why;
}

// A list section may be missing from a whole file (its store stays as it is), DriverInfo too (the header check
// answers for it); any other section an export always writes may not.
TEST(WholeFile, OnlyTheListSectionsAndDriverInfoMayBeMissing)
{
    ModelScope model(false);
    const std::u16string text = ExportText(FileForm::Settings, false);
    for (const char16_t* sec : {u"DriverInfo", u"InterSheet3", u"Overlay", u"Watermark_Private", u"Watermark_Public",
                                u"Watermark_Order"})
        EXPECT_FALSE(Cut(Without(text, sec), FileForm::Settings)) << std::string(sec, sec + 5);
    for (const char16_t* sec : {u"EasySetName", u"OEMDEV", u"ExcelJobCtrl", u"DeviceOption", u"SourceTraySetting",
                                u"AcquistionSetting", u"InitialSetting", u"Viewmark"})
        EXPECT_TRUE(Cut(Without(text, sec), FileForm::Settings)) << std::string(sec, sec + 5);
    // A preset of settings alone, as a factory preset is kept, is whole; so are the model's own preset files,
    // which hold a few settings written by hand.
    const std::u16string preset = ExportText(FileForm::Preset, false);
    EXPECT_FALSE(Cut(preset.substr(0, preset.find(u"\r\n[InterSheet1]")), FileForm::Preset));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VARNEL_SOURCE_DIR) / "model" / "presets")) {
        SCOPED_TRACE(e.path().filename().string());
        Doc doc(LoadSettingDoc(U16(e.path().string()).c_str()));
        ASSERT_TRUE(doc);
        FileCut cut{};
        EXPECT_FALSE(settingsfile::FindFileCut(doc.get(), FileForm::Preset, &cut)) << cut.why;
        ++files;
    }
    EXPECT_GT(files, 0);
}
