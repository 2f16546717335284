// The Edit Easy Set dialog on a sample queue's sheet, played by script, and the preset files it
// imports and exports: the import checks in their order, the file dialog with its child template,
// and an exported file as python3's configparser reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/dialogs/presets/edit_easyset_dlg.h"
#include "dproc/dialogs/presets/preset_files.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/commdlg.h"
#include "plat/uiscript.h"
#include "dproc/preset_test_support.h"
#include "dproc/queue_dialog_fixture.h"
#include "support/name_kinds.h"

namespace {

const WCHAR kQueue[] = u"Edit Easy Set Queue";
// The captions tie scripted steps to a dialog: PlatScriptOnDialog picks the dialog by this text,
// so they must match the captions the dialogs really open with.
const WCHAR kEditCaption[] = u"Edit Presets";
const WCHAR kImportCaption[] = u"Import Preset";
const WCHAR kExportCaption[] = u"Export Preset";

// Widens byte by byte without decoding, so it suits ASCII text only; a UTF-8 path with other
// letters would come out wrong.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Starts from a header made by InitPresetHeader and overwrites just the values that the import
// checks compare, so a case can differ from the running driver in chosen places.
SettingHeader header_of(LPCWSTR model, LPCWSTR version, LPCWSTR system, LPCWSTR language, DWORD formatVersion = 1)
{
    SettingHeader h;
    InitPresetHeader(&h, u"File", u"", model);
    // Each field is cleared before the copy because the copy leaves out the terminator: the zeros
    // end the text and remove the tail of a longer value set before. The texts must be shorter
    // than their fields.
    std::memset(h.driverVersion, 0, sizeof h.driverVersion);
    std::memcpy(h.driverVersion, version, std::char_traits<char16_t>::length(version) * 2);
    std::memset(h.system, 0, sizeof h.system);
    std::memcpy(h.system, system, std::char_traits<char16_t>::length(system) * 2);
    std::memset(h.language, 0, sizeof h.language);
    std::memcpy(h.language, language, std::char_traits<char16_t>::length(language) * 2);
    h.version = formatVersion;
    return h;
}

TEST(PresetFileChecks, EachCheckInItsOrder)
{
    // Cases with several wrong values fix the order of the checks. The file of "language before
    // model" is wrong in language, model, system and version and is still reported as unreadable;
    // one wrong in model and system reports the model; one wrong in system and version reports the
    // system. The mono rule works one way and on whole names: "Varnel Sample Mono" takes a file of
    // "Varnel Sample" or its own, but not of "Varnel Sample 10", which merely starts alike.
    struct {
        const char* what;
        SettingHeader file;
        LPCWSTR driver;
        int expect;
    } const cases[] = {
        {"all alike", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x64", u"en-GB"), u"Varnel Sample", PRESET_FILE_OK},
        {"language in other letter case", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x64", u"EN-gb"), u"Varnel Sample",
         PRESET_FILE_OK},
        {"format version 2", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x64", u"en-GB", 2), u"Varnel Sample",
         PRESET_FILE_UNREADABLE},
        {"another language, same model", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x64", u"de-DE"), u"Varnel Sample",
         PRESET_FILE_UNREADABLE},
        {"language before model", header_of(u"Other", u"9", u"Linux", u"de-DE"), u"Varnel Sample", PRESET_FILE_UNREADABLE},
        {"another model", header_of(u"Varnel Other", u"1.2.6", u"Windows NT x64", u"en-GB"), u"Varnel Sample",
         PRESET_FILE_OTHER_MODEL},
        {"model before system", header_of(u"Varnel Other", u"1.2.6", u"Windows NT x86", u"en-GB"), u"Varnel Sample",
         PRESET_FILE_OTHER_MODEL},
        {"the colour driver's file on a mono driver", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x64", u"en-GB"),
         u"Varnel Sample Mono", PRESET_FILE_OK},
        {"a mono driver's own file", header_of(u"Varnel Sample Mono", u"1.2.6", u"Windows NT x64", u"en-GB"),
         u"Varnel Sample Mono", PRESET_FILE_OK},
        {"the mono driver's file on the colour driver", header_of(u"Varnel Sample Mono", u"1.2.6", u"Windows NT x64", u"en-GB"),
         u"Varnel Sample", PRESET_FILE_OTHER_MODEL},
        {"another model on a mono driver", header_of(u"Varnel Other", u"1.2.6", u"Windows NT x64", u"en-GB"),
         u"Varnel Sample Mono", PRESET_FILE_OTHER_MODEL},
        {"a longer model of the same start on a mono driver", header_of(u"Varnel Sample 10", u"1.2.6",
         u"Windows NT x64", u"en-GB"), u"Varnel Sample Mono", PRESET_FILE_OTHER_MODEL},
        {"a longer mono model on a mono driver", header_of(u"Varnel Sample Mono 2", u"1.2.6", u"Windows NT x64",
         u"en-GB"), u"Varnel Sample Mono", PRESET_FILE_OTHER_MODEL},
        {"another system", header_of(u"Varnel Sample", u"1.2.6", u"Windows NT x86", u"en-GB"), u"Varnel Sample",
         PRESET_FILE_OTHER_SYSTEM},
        {"system before version", header_of(u"Varnel Sample", u"1.0.0", u"Windows NT x86", u"en-GB"), u"Varnel Sample",
         PRESET_FILE_OTHER_SYSTEM},
        {"another driver version", header_of(u"Varnel Sample", u"1.0.0", u"Windows NT x64", u"en-GB"), u"Varnel Sample",
         PRESET_FILE_OTHER_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Driver version and language are the same for every case, so a result depends only on the
        // file's header and the driver's name.
        EXPECT_EQ(CheckPresetFileHeader(&c.file, c.driver, u"1.2.6", u"en-GB"), c.expect);
    }
}

TEST(PresetFiles, ATypedNameWithoutExtensionIsFoundWithIt)
{
    testsupport::FreshState state;
    const std::string dir = state.dir();
    // Only the name with the extension exists, so a hit for "draft" must come from the added
    // ".RZP".
    std::ofstream(dir + "/draft.RZP") << "x";
    std::ofstream(dir + "/plain") << "x";
    WCHAR out[MAX_PATH] = {};
    ASSERT_TRUE(FindPresetFile(U16(dir + "/draft").c_str(), out));
    EXPECT_EQ(std::u16string(out), U16(dir + "/draft.RZP"));
    ASSERT_TRUE(FindPresetFile(U16(dir + "/plain").c_str(), out));
    EXPECT_EQ(std::u16string(out), U16(dir + "/plain")) << "an existing file is taken as named";
    EXPECT_FALSE(FindPresetFile(U16(dir + "/none").c_str(), out));
    EXPECT_FALSE(FindPresetFile(U16(dir).c_str(), out)) << "a folder is no file";
    // The name alone has dir + 1 + (MAX_PATH - dir - 4) = 257 characters and still fits in
    // MAX_PATH, which is 260. With ".RZP" it has 261, past the 259 that leave room for the
    // terminator. The file is written under that longer name, so the refusal is about length and
    // not about a missing file.
    const std::string longName = dir + "/" + std::string(MAX_PATH - dir.size() - 4, 'a');
    std::ofstream(longName + ".RZP") << "x";
    EXPECT_FALSE(FindPresetFile(U16(longName).c_str(), out)) << "the name with the extension passes 259 characters";
}

// Tests queue steps with the PlatScript calls and look(), and open() then plays them while the
// dialog runs. Code in a look() lambda therefore runs inside open(), not where it is written;
// locals captured by reference must live until open() returns, and their values are to be compared
// after it.
class EditEasySet : public QueueDialogFixture {
protected:
    EditEasySet() : QueueDialogFixture(kQueue, BASICS_TEMPLATE_TALL) {}
    void TearDown() override
    {
        // The lists hang from psp, which belongs to the base fixture, so they are released before
        // the base takes its own things down.
        ReleaseSheetListsOf(&psp);
        QueueDialogFixture::TearDown();
    }
    // How many presets the user's store of the sheet's printer holds.
    int stored_user_presets()
    {
        WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
        GetPrinterNameByHandle(GetSheetPrinter(&psp), printer, kUserKeyNameCch);
        GetDriverNameByHandle(GetSheetPrinter(&psp), driver);
        // Reads the store afresh into a list of its own and leaves the sheet's list alone, so it
        // can be called from look() while the dialog is open.
        EasySetList stored = {};
        LoadUserPresets(GetUserKeyVendorWord(), printer, driver, &stored);
        int n = 0;
        for (const EasySetPreset* p = stored.pFirst; p; p = p->pNext) ++n;
        // The list head is on the stack; this frees the presets that the load hung on it.
        ClearEasySetList(&stored);
        return n;
    }
    // The sheet's list: the built-in Default, then personal presets of the given names.
    EasySetList* own_list(std::initializer_list<std::u16string> user, int current = -1)
    {
        // Drops the list of an earlier call, which lets a test build a new one for each case of a
        // loop.
        ReleaseSheetListsOf(&psp);
        // LPTR fills the block with zeros, so the list starts empty and without a current preset.
        auto* l = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
        l->tip.nLastSel = -1;
        EasySetPreset* def = raw_preset(DefaultPresetName());
        // The built-in mark and the header's marker are set by hand, because raw_preset is given
        // only a name; the dialog tests rely on them to find the Default locked.
        def->bBuiltIn = 1;
        def->header.defaultMarker = 1;
        AppendPreset(l, def, PRESET_SHARED);
        int i = 0;
        for (const auto& n : user) {
            EasySetPreset* p = real_preset(n);
            AppendPreset(l, p, PRESET_USER);
            // "current" counts the personal names and not the list: 0 is the entry at list index
            // 1, after the Default. With the default of -1 nothing matches and pCurrent stays
            // null.
            if (i++ == current) l->pCurrent = p;
        }
        // From here the sheet holds the list; tests must not free it, and ReleaseSheetListsOf does
        // so in the end.
        sheet->work.pEasySetList = l;
        return l;
    }
    // A preset of the sheet's settings, with the text a store or a file holds.
    EasySetPreset* real_preset(const std::u16string& name)
    {
        WCHAR printer[kUserKeyNameCch] = {};
        GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
        // The preset takes the settings doc() holds at the moment of the call, so a test can
        // change doc() first to get a preset with other values. The caller owns the result until
        // it goes to AppendPreset or FreePreset.
        return BuildPresetFromSettings(name.c_str(), (u"About " + name).c_str(), nullptr, 0, 0, 0, h, printer, &doc(), &psp);
    }
    std::vector<std::u16string> names()
    {
        // The list is fetched from the sheet on each call, so after OK this gives the saved order
        // and not that of a list pointer kept from before.
        std::vector<std::u16string> out;
        for (const EasySetPreset* p = GetSheetEasySetList(&psp)->pFirst; p; p = p->pNext) out.push_back(name_of(p));
        return out;
    }
    static std::u16string def() { return DefaultPresetName(); }
    static bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)); }
    static std::u16string text(HWND d, int id)
    {
        WCHAR t[300] = {};
        GetDlgItemTextW(d, id, t, 300);
        return t;
    }
    // Gives the 0-based index of the selected entry, or LB_ERR, which is -1, when none is
    // selected.
    static LRESULT selected(HWND d) { return SendDlgItemMessageW(d, 1907, LB_GETCURSEL, 0, 0); }
    // Expected texts are taken from the loaded message tables, so the tests compare message
    // numbers and do not depend on the wording.
    std::u16string message(int n)
    {
        WCHAR t[MSG_ENTRY_CCH] = {};
        GetMessageStr(n, t, MSG_ENTRY_CCH);
        return t;
    }
    std::string path(const char* name) { return state.dir() + "/" + name; }
    // An exported file of a preset of the sheet's settings.
    void write_preset_file(const std::string& file, const std::u16string& name)
    {
        EasySetPreset* p = real_preset(name);
        // A failed ASSERT leaves this helper only; the calling test goes on and would then fail on
        // the missing file.
        ASSERT_TRUE(p);
        // textLength counts bytes and the parser wants UTF-16 characters, hence the half.
        SettingDoc* d = ParseSettingDoc(p->pText, p->header.textLength / 2);
        ASSERT_TRUE(d);
        ASSERT_TRUE(SaveSettingDoc(d, U16(file).c_str()));
        FreeSettingDoc(d);
        FreePreset(p);
    }
    // python3 runs the configparser script with the arguments; its output in *out. The peer must be there.
    void run_configparser(const char* name, const std::string& body, const std::string& args, std::string* out)
    {
        // Without the peer the test fails instead of being skipped, so a machine lacking python3
        // cannot pass by checking nothing.
        ASSERT_EQ(testsupport::run_command("command -v python3 >/dev/null"), 0) << "python3 (Debian package python3) is missing";
        const std::string script = path(name);
        // Interpolation is off so that a percent sign in a value is plain text; strict mode makes
        // a repeated section or key an error; optionxform keeps the letter case of the keys, which
        // would otherwise be lowered; utf-8-sig accepts the byte order mark at the start.
        std::ofstream(script) << "import configparser, sys\n"
                                 "c = configparser.ConfigParser(interpolation=None, strict=True)\n"
                                 "c.optionxform = str\n"
                                 "c.read(sys.argv[1], encoding='utf-8-sig')\n"
                              << body;
        // The error output is joined to the normal output, so a Python traceback ends up in the
        // failure message. The arguments go through the shell, so callers put them in single
        // quotes themselves.
        ASSERT_EQ(testsupport::run_command("python3 '" + script + "' " + args + " 2>&1", out), 0) << *out;
    }
    // A copy of a file with one DriverInfo value changed, written by configparser.
    void foreign_copy(const std::string& from, const std::string& to, const char* key, const char* value)
    {
        std::string out;
        // The value is wrapped in double quotes, as the exported files have them, and the copy is
        // written with a byte order mark, CRLF line ends and no spaces round the equals sign. That
        // way it differs from the original in the one value and not in its form.
        run_configparser("foreign.py",
                         "c['DriverInfo'][sys.argv[3]] = '\"' + sys.argv[4] + '\"'\n"
                         "with open(sys.argv[2], 'w', encoding='utf-8-sig', newline='\\r\\n') as f:\n"
                         "    c.write(f, space_around_delimiters=False)\n",
                         "'" + from + "' '" + to + "' '" + key + "' '" + value + "'", &out);
    }
};

TEST_F(EditEasySet, EntriesMoveAndOkWritesTheListAndTheOrder)
{
    // The list is Default, A, B with A current, which is why index 1 is expected to be selected.
    EasySetList* l = own_list({u"A", u"B"}, 0);
    PlatScriptOnDialog(0, kEditCaption);
    look([&](HWND d) {
        EXPECT_EQ(selected(d), 1) << "the current preset is selected";
        EXPECT_EQ(text(d, 1901), u"A");
        EXPECT_EQ(text(d, 1906), u"About A");
        EXPECT_EQ(text(d, 1918), u"You can add 47 more.") << "50 less the Default and two personal presets";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1916))) << "the summary opens hidden";
    });
    // Up turns Default, A, B into A, Default, B, and the selection goes with A to index 0.
    PlatScriptClick(1908);
    look([&](HWND d) {
        EXPECT_EQ(selected(d), 0);
        EXPECT_FALSE(enabled(d, 1908)) << "Up at the top";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 1907)) << "the list takes the focus from the disabled button";
        EXPECT_TRUE(enabled(d, 1909));
    });
    // Index 1 is now the Default; Down swaps it with B and gives A, B, Default, the order checked
    // after OK.
    PlatScriptSelect(1907, 1);
    PlatScriptClick(1909);
    look([&](HWND d) {
        EXPECT_EQ(selected(d), 2) << "the entry moved stays selected";
        EXPECT_FALSE(enabled(d, 1909)) << "Down at the bottom";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    // The pointer is fetched again because OK may have given the sheet another list.
    l = GetSheetEasySetList(&psp);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", u"B", def()}));
    ASSERT_TRUE(l->pCurrent);
    EXPECT_EQ(name_of(l->pCurrent), u"A");
    WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
    GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
    GetDriverNameByHandle(h, driver);
    PresetOrderList order{};
    LoadPresetOrder(GetUserKeyVendorWord(), printer, driver, &order);
    std::vector<std::u16string> stored;
    for (DWORD i = 0; i < order.nCount; ++i) stored.push_back(order.aEntry[i].szName);
    // The stored order may hold other entries too, so only the places of A and B are compared,
    // after both are known to be present.
    const auto a = std::find(stored.begin(), stored.end(), u"A"), b = std::find(stored.begin(), stored.end(), u"B");
    ASSERT_NE(a, stored.end());
    ASSERT_NE(b, stored.end());
    EXPECT_LT(a, b) << "the stored order follows the list";
}

TEST_F(EditEasySet, CancelAfterEditsLeavesTheListAsItWas)
{
    EasySetList* l = own_list({u"A", u"B"}, 1);
    // The address is kept as well as the names, so a list rebuilt with equal names would not pass
    // as untouched.
    const EasySetPreset* first = l->pFirst;
    PlatScriptOnDialog(0, kEditCaption);
    // A rename, a move and a confirmed deletion come before Cancel, so each kind of edit has to be
    // undone or kept away from the sheet's list.
    PlatScriptType(1901, u"Renamed");
    PlatScriptClick(1908);
    PlatScriptClick(1910);
    PlatScriptAnswerBox(IDYES);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
    EXPECT_EQ(GetSheetEasySetList(&psp)->pFirst, first);
    EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"A", u"B"}));
    ASSERT_TRUE(l->pCurrent);
    EXPECT_EQ(name_of(l->pCurrent), u"B");
}

TEST_F(EditEasySet, TheDefaultMovesButIsNotEdited)
{
    own_list({u"A"});
    PlatScriptOnDialog(0, kEditCaption);
    look([&](HWND d) {
        EXPECT_EQ(selected(d), 0) << "no current preset: the first entry";
        // The controls that change or pass on an entry are off for the Default, from its name and
        // comment to Delete (1910) and Export (1912); only moving it remains.
        for (int id : {1901, 1906, 1902, 1903, 1904, 1910, 1912, 1913}) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_FALSE(enabled(d, 1908));
        EXPECT_TRUE(enabled(d, 1909));
    });
    PlatScriptClick(1909);
    look([&](HWND d) { EXPECT_EQ(selected(d), 1); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", def()}));
    // The name alone would not show that the moved entry is still the built-in one, so its mark is
    // checked too.
    EXPECT_TRUE(GetSheetEasySetList(&psp)->pLast->bBuiltIn);
}

TEST_F(EditEasySet, ANameTakenByItsKindIsRefusedAndTheTypedNameIsNoFormat)
{
    // The list is Default, "%s%n", B with B selected at index 2. The odd name would be read as
    // format directives if it were ever used as the format itself: %n makes a printf-style
    // function write to memory.
    own_list({u"%s%n", u"B"}, 1);
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptType(1901, u"%s%n");
    // Choosing another entry makes the dialog commit the typed name first. B cannot take the name
    // of another personal preset, so the change of selection is refused along with it.
    PlatScriptSelect(1907, 1);
    look([&](HWND d) {
        EXPECT_EQ(selected(d), 2) << "the refused commit keeps the entry";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 1901));
    });
    // An empty name is handled by disabling OK, the list and the move button, so the user cannot
    // leave the entry and no message is needed.
    PlatScriptType(1901, u"");
    look([&](HWND d) {
        EXPECT_FALSE(enabled(d, IDOK)) << "an empty name";
        EXPECT_FALSE(enabled(d, 1907));
        EXPECT_FALSE(enabled(d, 1908));
    });
    PlatScriptType(1901, u"C");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    // One box in all: the taken name is told, the empty one is not.
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string box = box_text(0);
    EXPECT_EQ(box.find(message(4)), 0u);
    EXPECT_NE(box.find(u"%s%n"), std::u16string::npos) << "the typed name is printed as typed";
    EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"%s%n", u"C"}));
}

TEST_F(EditEasySet, DeletingTheCurrentPresetLeavesNoneCurrent)
{
    own_list({u"A", u"B"}, 0);
    PlatScriptOnDialog(0, kEditCaption);
    // The answer is queued after the click that raises the question. The first round answers No
    // and must keep all three entries; the second answers Yes.
    PlatScriptClick(1910);
    PlatScriptAnswerBox(IDNO);
    look([&](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 1907, LB_GETCOUNT, 0, 0), 3); });
    PlatScriptClick(1910);
    PlatScriptAnswerBox(IDYES);
    look([&](HWND d) {
        // Default, A, B becomes Default, B. Index 1 stays selected, and the room left is 50 - 2 =
        // 48.
        EXPECT_EQ(selected(d), 1) << "the same place: the next entry";
        EXPECT_EQ(text(d, 1901), u"B");
        EXPECT_EQ(text(d, 1918), u"You can add 48 more.");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"B"}));
    // The current preset was the deleted one, so the pointer must be null and not point to a freed
    // entry or move on to B.
    EXPECT_FALSE(GetSheetEasySetList(&psp)->pCurrent);
    ASSERT_GE(PlatGetMessageBoxCount(), 1u);
    EXPECT_NE(box_text(0).find(u"A"), std::u16string::npos);
}

TEST_F(EditEasySet, APlainUserCountsPersonalPresetsAndSharesNothing)
{
    own_list({u"A"}, 0);
    PlatScriptOnDialog(0, kEditCaption);
    look([&](HWND d) {
        // The administrator's tests count every entry against 50; here the Default does not count,
        // so one personal preset leaves 20 - 1 = 19.
        EXPECT_EQ(text(d, 1918), u"You can add 19 more.") << "20 less the personal ones";
        EXPECT_TRUE(enabled(d, 1901));
        EXPECT_FALSE(enabled(d, 1904));
    });
    PlatScriptClose(IDCANCEL);
    // The steps above are only queued, so it is enough that the role changes before open(); it
    // lasts until the object goes out of scope.
    AsPlainUser as(true);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
}

// OK stores before it changes the sheet's list: a failed copy or store write is told, the dialog stays
// with every entry, and a second OK stores them all; a plain user's refused shared store is no failure.
TEST_F(EditEasySet, AFailedSaveIsToldAndLosesNothing)
{
    struct Case {
        const char* what;
        bool plainUser;
        LPCWSTR failedValue;     // the printer data write that fails once
        bool damagedEntry;       // an entry whose copy the list refuses
        bool told;
    };
    // The same failed write of the shared store is an error for an administrator and expected for
    // a plain user. The third case fails earlier, when the entry is copied, and no store write is
    // made to fail.
    const Case cases[] = {
        {"the shared store refuses an administrator", false, u"EasySetDataCnt", false, true},
        {"the shared store refuses a plain user", true, u"EasySetDataCnt", false, false},
        {"an entry the list refuses", false, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Script steps and box records outlive a pass of the loop, so both are cleared; otherwise
        // the count of boxes would include those of the case before.
        PlatResetScript();
        PlatResetMessageBoxes();
        EasySetList* l = own_list({u"A", u"B"}, 1);
        const EasySetPreset* first = l->pFirst;
        // A header version other than 1 on the last entry, B, makes its copy be refused.
        if (c.damagedEntry) l->pLast->header.version = 2;
        const int storedBefore = stored_user_presets();
        // The failure is used up by one write: the first OK meets it and the second goes through.
        // A null name with error 0 arms nothing.
        PlatFailNextPrinterDataWrite(c.failedValue, c.failedValue ? ERROR_ACCESS_DENIED : 0);
        PlatScriptOnDialog(0, kEditCaption);
        // Up moves B from index 2 to 1, giving Default, B, A, so a saved list can be told from the
        // old one by its order.
        PlatScriptClick(1908);
        if (c.told) {
            PlatScriptClick(IDOK);
            look([&](HWND d) {
                EXPECT_EQ(SendDlgItemMessageW(d, 1907, LB_GETCOUNT, 0, 0), 3) << "every entry stays";
                EXPECT_EQ(selected(d), 1);
                // Nothing of a refused save reaches the user's store, which would then disagree with the
                // shared one.
                EXPECT_EQ(stored_user_presets(), storedBefore) << "the user's store as it was";
            });
        }
        // Trying again cannot mend a damaged entry, so that case can end only with Cancel; the
        // others end with an OK that succeeds.
        PlatScriptClose(c.damagedEntry ? IDCANCEL : IDOK);
        AsPlainUser as(c.plainUser);
        EXPECT_EQ(open(DLG_EDIT_EASYSET), c.damagedEntry ? IDCANCEL : IDOK);
        ASSERT_EQ(PlatGetMessageBoxCount(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(box_text(0), message(244));
        }
        if (c.damagedEntry) {
            EXPECT_EQ(GetSheetEasySetList(&psp)->pFirst, first) << "the sheet's list as it was";
            EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"A", u"B"}));
        } else {
            EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"B", u"A"}));
            ASSERT_TRUE(GetSheetEasySetList(&psp)->pCurrent);
            EXPECT_EQ(name_of(GetSheetEasySetList(&psp)->pCurrent), u"B");
        }
        // Clears a failure that was armed but not met, so it cannot hit a write of the next case.
        PlatFailNextPrinterDataWrite(nullptr, 0);
    }
}

TEST_F(EditEasySet, SettingListShowsTheSummaryAndTheDialogGrows)
{
    own_list({u"A"}, 0);
    // Filled by the look() steps during open() and compared after it, when the dialog itself is
    // gone.
    RECT hidden{}, shown{};
    PlatScriptOnDialog(0, kEditCaption);
    look([&](HWND d) { GetWindowRect(d, &hidden); });
    // One button works both ways: its caption names the next action, "Hide Settings" once the
    // summary is shown.
    PlatScriptClick(1914);
    look([&](HWND d) {
        GetWindowRect(d, &shown);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 1916)));
        EXPECT_EQ(text(d, 1914), u"Hide Settings");
        RECT tab{}, ok{};
        GetWindowRect(GetDlgItem(d, 1915), &tab);
        GetWindowRect(GetDlgItem(d, IDOK), &ok);
        EXPECT_GT(ok.top, tab.bottom) << "the buttons go under the tab strip";
        EXPECT_GT(SendDlgItemMessageW(d, 1916, LVM_GETITEMCOUNT, 0, 0), 0) << "the selected preset's rows";
        EXPECT_GE(SendDlgItemMessageW(d, 1916, LVM_GETCOUNTPERPAGE, 0, 0), 8) << "a page's settings at a glance";
        RECT client{};
        GetClientRect(d, &client);
        // GetClientRect gives coordinates relative to the dialog while the button's rectangle is
        // in screen coordinates; both corners are mapped to the screen before they are compared.
        MapWindowPoints(d, nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_LE(ok.bottom, client.bottom) << "the dialog holds its buttons";
    });
    PlatScriptClick(1914);
    look([&](HWND d) { EXPECT_EQ(text(d, 1914), u"Show Settings"); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
    EXPECT_GT(shown.bottom - shown.top, hidden.bottom - hidden.top);
}

TEST_F(EditEasySet, ThePreviewBorrowsTheSheetsBlockAndGivesItBack)
{
    own_list({u"A"}, 0);
    doc().nCopies = 3;
    // A whole copy of the block, taken with 3 copies set, serves both to put the settings back
    // after building the other preset and as the reference at the end.
    const OEMDEV before = doc();
    EasySetPreset* other = nullptr;
    {
        doc().nCopies = 7;
        other = real_preset(u"Seven");
        doc() = before;
    }
    // Appended after Default and A, so it is entry 2 in the selection below.
    AppendPreset(GetSheetEasySetList(&psp), other, PRESET_USER);
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptSelect(1907, 2);
    // The value is read during the dialog, because the loan is over once open() returns.
    look([&](HWND) { EXPECT_EQ(+doc().nCopies, 7) << "the selected preset's settings are lent to the sheet"; });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    // OK is pressed with the 7-copy preset still selected, so this also shows that selecting a
    // preset does not apply it; the whole block is compared, not just the copies.
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0) << "the sheet's own settings never change";
}

// ---- import and export ----------------------------------------------------------------------------

TEST_F(EditEasySet, ImportChecksEachFileInOrderAndAppendsAPersonalPreset)
{
    own_list({u"A"}, 0);
    const std::string good = path("good.rzp");
    write_preset_file(good, u"Shared Draft");
    // Each copy differs from the good file in one header value, so each message can come from one
    // check only. The version file has its extension in capitals because the name is later typed
    // without it and the search adds ".RZP".
    foreign_copy(good, path("lang.rzp"), "language", "xx-XX");
    foreign_copy(good, path("model.rzp"), "model", "Varnel Other");
    foreign_copy(good, path("system.rzp"), "system", "Windows NT x86");
    foreign_copy(good, path("version.RZP"), "version", "0.9.0");
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptClick(1911);
    // Queued before the import dialog's steps but meant for the edit dialog: it runs when the
    // import opened by the click has ended, since steps belong to the dialog named before them.
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, kImportCaption);
    PlatScriptAnswerFile(U16(path("missing.rzp")).c_str());
    PlatScriptClick(IDOK);                                   // 89: not found
    PlatScriptAnswerFile(U16(good).c_str());
    look([&](HWND d) {
        // The name field sits in a child dialog, so the direct children are walked until one holds
        // control 1901.
        HWND child = FindWindowExW(d, nullptr, nullptr, nullptr);
        while (child && !GetDlgItem(child, 1901)) child = FindWindowExW(d, child, nullptr, nullptr);
        ASSERT_TRUE(child) << "the child template under the standard controls";
        EXPECT_EQ(text(child, 1901), u"Shared Draft") << "the selected file's name";
        EXPECT_EQ(text(child, 1906), u"About Shared Draft");
    });
    PlatScriptType(1901, u"");
    PlatScriptClick(IDOK);                                   // 30: no name
    PlatScriptType(1901, u"A");
    PlatScriptClick(IDOK);                                   // 31: a personal preset's name
    for (const char* f : {"lang.rzp", "model.rzp", "system.rzp", "version.RZP"}) {
        PlatScriptAnswerFile(U16(path(f)).c_str());
        PlatScriptType(1901, u"Mine");
        PlatScriptClick(IDOK);                               // 89 another language, 256, 87, 88
    }
    // Only the version difference asks a question. No keeps the file dialog open for another
    // choice; the same file is then confirmed with Yes below.
    PlatScriptAnswerBox(IDNO);
    PlatScriptAnswerFile(U16(path("version")).c_str());      // typed without its extension
    PlatScriptType(1901, u"Mine");
    PlatScriptType(1906, u"Typed comment");
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDYES);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    // One number for each box in order: the missing file, the two name errors, the four foreign
    // copies, and the version question asked a second time.
    const std::vector<int> expect = {89, 30, 31, 89, 256, 87, 88, 88};
    ASSERT_EQ(PlatGetMessageBoxCount(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i) {
        SCOPED_TRACE(expect[i]);
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, t[512] = {};
        ASSERT_TRUE(PlatGetMessageBox(DWORD(i), &rec, cap, 128, t, 512));
        EXPECT_EQ(std::u16string(cap), kImportCaption) << "the file dialog's caption";
        const std::u16string m = message(expect[i]);
        // Only the first 12 characters are compared, because some messages have a value of the
        // file put in further on; those values are checked below by box index.
        EXPECT_EQ(std::u16string(t).substr(0, 12), m.substr(0, 12));
    }
    EXPECT_NE(box_text(4).find(u"Varnel Other"), std::u16string::npos) << "256 names the file's model";
    EXPECT_NE(box_text(5).find(u"Windows NT x86"), std::u16string::npos);
    EXPECT_NE(box_text(6).find(u"0.9.0"), std::u16string::npos);
    ASSERT_EQ(names().size(), 3u);
    const EasySetPreset* imported = GetSheetEasySetList(&psp)->pLast;
    EXPECT_EQ(name_of(imported), u"Mine") << "named as the file dialog showed it";
    EXPECT_EQ(imported->nKind, PRESET_USER);
    // The imported preset starts without the shown icon and with its restore bytes clear.
    EXPECT_EQ(+imported->header.iconShown, 0);
    for (BYTE b : imported->header.restore) EXPECT_EQ(+b, 0);
    // The buffer is one character longer than a full comment and starts as zeros, so the copied
    // text is terminated even when it fills the field.
    WCHAR comment[kPresetCommentCch + 1] = {};
    std::memcpy(comment, imported->header.comment, sizeof imported->header.comment);
    EXPECT_EQ(std::u16string(comment), u"Typed comment");
}

// A preset file that is damaged, or that holds a value no page would let through, is refused with a message
// and adds nothing.
TEST_F(EditEasySet, ADamagedOrOutOfRangePresetFileIsRefused)
{
    own_list({u"A"}, 0);
    const std::string good = path("good.rzp");
    write_preset_file(good, u"Good");
    const std::string bytes = testsupport::read_whole_file(good);
    // The search includes the line end before the key, so it finds the key at the start of a line;
    // at + 2 is the first letter of nCopies.
    const size_t at = bytes.find("\r\nnCopies=");
    ASSERT_NE(at, std::string::npos);
    std::string zero = bytes, odd = bytes;
    zero[at + 2] = '\0';
    // Replaces from the key up to the next line end without touching it, so the file keeps its
    // form and only the value is out of range.
    odd.replace(at + 2, bytes.find("\r\n", at + 2) - at - 2, "nCopies=0");
    // Binary mode writes the zero byte and the CRLF ends just as they are.
    std::ofstream(path("zero.rzp"), std::ios::binary) << zero;
    std::ofstream(path("odd.rzp"), std::ios::binary) << odd;
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptClick(1911);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, kImportCaption);
    PlatScriptAnswerFile(U16(path("zero.rzp")).c_str());
    PlatScriptType(1901, u"Zero");
    PlatScriptClick(IDOK);   // no settings text past the zero byte
    PlatScriptAnswerFile(U16(path("odd.rzp")).c_str());
    PlatScriptType(1901, u"Odd");
    PlatScriptClick(IDOK);   // the file passes its checks; the preset it makes is refused: 242
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    // The zero byte starts the line of the copies: the file is named with it.
    std::u16string damaged = message(477);
    const size_t slot = damaged.find(u"%s");
    ASSERT_NE(slot, std::u16string::npos);
    damaged.replace(slot, 2, U16(std::to_string(std::count(bytes.begin(), bytes.begin() + long(at), '\n') + 2)));
    EXPECT_EQ(box_text(0), damaged);
    EXPECT_EQ(box_text(1), message(242));
    EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"A"}));
}

// A preset file that a stopped save left cut off, or followed by the end of the file it replaced, is refused
// with the line where it goes wrong and adds nothing; a whole file that lacks a list section is taken.
TEST_F(EditEasySet, ACutPresetFileIsRefusedWithItsLine)
{
    own_list({u"A"}, 0);
    const std::string good = path("good.rzp");
    write_preset_file(good, u"Good");
    const std::string bytes = testsupport::read_whole_file(good);
    const auto lines = [](const std::string& text) { return long(std::count(text.begin(), text.end(), '\n')); };
    size_t twelve = 0;
    // Each step moves past one CRLF, so the offset ends up right after the twelfth line and
    // header.rzp holds 12 whole lines.
    for (int i = 0; i < 12; ++i) twelve = bytes.find("\r\n", twelve) + 2;
    const size_t copies = bytes.find("\r\nnCopies=");
    // "cut" ends with the complete line of the copies, so the last whole line is the one named.
    // "mid" keeps 6 bytes from the match, the line end and "nCop", so the broken line comes after
    // the whole ones and its number is lines(mid) + 1.
    const std::string cut = bytes.substr(0, bytes.find("\r\n", copies + 2) + 2), mid = bytes.substr(0, copies + 6);
    const struct {
        const char* file;
        std::string bytes;
        long line;   // of the message; 0: any
    } refused[] = {
        {"header.rzp", bytes.substr(0, twelve), 12},
        {"cut.rzp", cut, lines(cut)},
        {"mid.rzp", mid, lines(mid) + 1},
        {"tail.rzp", bytes + bytes.substr(bytes.size() - 40), 0},
    };
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptClick(1911);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, kImportCaption);
    for (const auto& f : refused) {
        std::ofstream(path(f.file), std::ios::binary) << f.bytes;
        PlatScriptAnswerFile(U16(path(f.file)).c_str());
        PlatScriptType(1901, u"Cut");
        PlatScriptClick(IDOK);
    }
    const size_t at = bytes.find("[Watermark_Public]\r\n");
    std::string lacking = bytes;
    // Erases from the section's heading up to the next line that starts with a bracket. Adding 2
    // removes the line end but keeps that bracket, so the next heading follows directly; a section
    // must come after this one.
    lacking.erase(at, bytes.find("\r\n[", at) + 2 - at);
    std::ofstream(path("lacking.rzp"), std::ios::binary) << lacking;
    PlatScriptAnswerFile(U16(path("lacking.rzp")).c_str());
    PlatScriptType(1901, u"Lacking");
    PlatScriptClick(IDOK);
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDOK);
    // Four boxes for five files: the one that lacks a section is taken without a message.
    ASSERT_EQ(PlatGetMessageBoxCount(), 4u);
    const std::u16string format = message(477);
    const size_t slot = format.find(u"%s");
    ASSERT_NE(slot, std::u16string::npos);
    for (DWORD i = 0; i < 4; ++i) {
        SCOPED_TRACE(refused[i].file);
        const std::u16string box = box_text(i);
        EXPECT_EQ(box.substr(0, slot), format.substr(0, slot));
        if (refused[i].line) {
            // The text from the slot on must be the line number followed by the rest of the
            // format. The file with the repeated tail has no fixed line, so only the text before
            // the slot is compared for it.
            EXPECT_EQ(box.substr(slot), U16(std::to_string(refused[i].line)) + format.substr(slot + 2));
        }
    }
    EXPECT_EQ(names(), (std::vector<std::u16string>{def(), u"A", u"Lacking"}));
    // The same files through the reader the dialog's caller uses.
    for (const auto& f : refused) EXPECT_EQ(LoadPresetFile(U16(path(f.file)).c_str(), nullptr, nullptr), nullptr) << f.file;
}

// A value missing from a file's DriverInfo is no value of this driver: the file is checked as it is.
TEST_F(EditEasySet, AFileLackingAHeaderValueIsCheckedWithoutIt)
{
    const std::string good = path("whole.rzp");
    write_preset_file(good, u"Whole");
    WCHAR driver[kUserKeyNameCch] = {};
    GetDriverNameByHandle(h, driver);
    // An empty driver version is replaced by a fixed one, so that the comparison has a value to
    // work with.
    const LPCWSTR version = VersionDriver[0] ? VersionDriver : u"1.2.6";
    SettingHeader whole{};
    ASSERT_TRUE(ReadSettingFileHeader(U16(good).c_str(), &whole));
    // The whole file must pass first; then any other result below is due to the removed value
    // alone.
    ASSERT_EQ(CheckPresetFileHeader(&whole, driver, version, GetLanguageTag()), PRESET_FILE_OK);
    // A missing value gives the same result as a wrong one for that check, and a missing
    // versionnum counts like a wrong format version.
    const struct {
        const char* key;
        int expect;
    } cases[] = {
        {"language", PRESET_FILE_UNREADABLE}, {"versionnum", PRESET_FILE_UNREADABLE}, {"model", PRESET_FILE_OTHER_MODEL},
        {"system", PRESET_FILE_OTHER_SYSTEM}, {"version", PRESET_FILE_OTHER_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string lacking = path("lacking.rzp");
        std::string out;
        run_configparser("lacking.py",
                         "c.remove_option('DriverInfo', sys.argv[3])\n"
                         "with open(sys.argv[2], 'w', encoding='utf-8-sig', newline='\\r\\n') as f:\n"
                         "    c.write(f, space_around_delimiters=False)\n",
                         "'" + good + "' '" + lacking + "' '" + c.key + "'", &out);
        SettingHeader hd{};
        ASSERT_TRUE(ReadSettingFileHeader(U16(lacking).c_str(), &hd));
        EXPECT_EQ(CheckPresetFileHeader(&hd, driver, version, GetLanguageTag()), c.expect);
    }
}

TEST_F(EditEasySet, ExportWritesAFileThatConfigparserReads)
{
    own_list({u"A"}, 0);
    const std::string file = path("out.rzp");
    // The target exists already, so the export asks before replacing it, and the Yes queued below
    // has a question to answer.
    std::ofstream(file) << "old";
    PlatScriptOnDialog(0, kEditCaption);
    PlatScriptClick(1912);
    PlatScriptClose(IDCANCEL);
    PlatScriptOnDialog(0, kExportCaption);
    look([&](HWND d) {
        HWND child = FindWindowExW(d, nullptr, nullptr, nullptr);
        while (child && !GetDlgItem(child, 1901)) child = FindWindowExW(d, child, nullptr, nullptr);
        ASSERT_TRUE(child);
        EXPECT_EQ(text(child, 1901), u"A") << "the preset's name, read-only";
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(child, 1901), GWL_STYLE) & ES_READONLY);
    });
    PlatScriptAnswerFile(U16(file).c_str());
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDYES);                              // replace the old file
    EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
    std::string out;
    // The first line of the output lists the sections in file order, the second the stored name
    // with its quotes, so order and content are checked in one text.
    run_configparser("peer.py", "print(' '.join(c.sections()))\nprint(c['EasySetName']['name'])\n", "'" + file + "'", &out);
    // The sheet of the test holds no per-page lists, so no InterSheet section lies between OEMDEV and Overlay.
    EXPECT_EQ(out.find("DriverInfo EasySetName OEMDEV "), 0u) << out;
    EXPECT_NE(out.find(" Overlay Watermark_Private Watermark_Public Watermark_Order\n\"A\"\n"), std::string::npos) << out;
}

// A name that takes no file is refused with the dialog's message and left as it was; the file dialog then opens
// on the same name, and a user who gives it back (here: presses Enter, as an unscripted dialog does) ends the
// export instead of being asked for ever.
TEST_F(EditEasySet, ExportRefusesANameThatTakesNoFileOnceAndEnds)
{
    namespace fs = std::filesystem;
    own_list({u"A"}, 0);
    int n = 0;
    for (const testsupport::NameKind& k : testsupport::kNamesThatTakeNoFile) {
        SCOPED_TRACE(k.what);
        // Each kind gets a name of its own, so what one pass leaves in the folder cannot affect
        // the next.
        const std::string at = path(("kind" + std::to_string(++n) + ".rzp").c_str());
        ASSERT_TRUE(k.make(at));
        struct stat before{};
        // lstat looks at the name itself and does not follow a symbolic link, so a link replaced
        // by a file would be noticed.
        ASSERT_EQ(lstat(at.c_str(), &before), 0);
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kEditCaption);
        PlatScriptClick(1912);
        PlatScriptClose(IDCANCEL);
        PlatScriptOnDialog(0, kExportCaption);
        PlatScriptAnswerFile(U16(at).c_str());
        PlatScriptClick(IDOK);
        PlatScriptAnswerBox(IDYES);   // replace what is there, when the dialog asks
        EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
        int refused = 0;
        // The comparison adds 1 for each box with this message. The total must be exactly 1: none
        // would mean a silent failure, more would mean the export kept asking.
        for (DWORD i = 0; i < PlatGetMessageBoxCount(); ++i) refused += box_text(i) == message(243);
        EXPECT_EQ(refused, 1);
        struct stat after{};
        ASSERT_EQ(lstat(at.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The same mode and inode number mean that the name still stands for the same object,
        // neither replaced nor turned into another type.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_FALSE(fs::is_regular_file(at + ".target"));
    }
}

}  // namespace

// The dialog's hint follows the selected preset: an administrator on a shared one is told 33, on a
// personal one whose name the field holds 36; a plain user on a shared one 34.
TEST_F(EditEasySet, TheHintFollowsTheSelectedPresetAndWhoEditsIt)
{
    // The hint table is shared by the whole program, so the texts overwritten below are kept here
    // and put back at the end.
    struct Saved { int n; std::u16string text; };
    std::vector<Saved> saved;
    auto* table = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_HINT]));
    ASSERT_TRUE(table);
    for (int n : {33, 34, 35, 36}) {
        // The table is one block of entries of equal length, so entry n starts n * MSG_ENTRY_CCH
        // characters in.
        WCHAR* e = table + n * MSG_ENTRY_CCH;
        saved.push_back({n, e});
        // The marker is built from the two digits of the number: 36 gives "h36". Text 35 gets a
        // marker too, though no case expects it, so a hint that wrongly chose 35 would show as
        // "h35".
        const std::u16string t = u"h" + std::u16string(1, char16_t(u'0' + n / 10)) + char16_t(u'0' + n % 10);
        std::memcpy(e, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
    }
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_HINT]);
    pUiDeviceModel->nDlg_EasySet = 2;

    struct Case { bool plain; int select; const char16_t* hint; };
    // Select 0 is the Default and 1 is the personal preset A, following the order in which
    // own_list builds the list.
    const Case cases[] = {
        {false, 1, u"h36"},   // the administrator's personal preset, its name shown
        {false, 0, u"h33"},   // the shared Default
        {true, 0, u"h34"},    // a plain user on the shared Default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.select) + (c.plain ? " plain" : " administrator"));
        own_list({u"A"}, 0);
        PlatScriptOnDialog(0, kEditCaption);
        PlatScriptSelect(1907, c.select);
        std::u16string hint;
        // The text is copied while the dialog is open, since the control no longer exists when
        // open() returns.
        look([&](HWND d) { hint = text(d, IDC_HINT_TEXT); });
        PlatScriptClose(IDCANCEL);
        // Made anew in each pass, so the role of one case ends before the next begins.
        AsPlainUser as(c.plain);
        EXPECT_EQ(open(DLG_EDIT_EASYSET), IDCANCEL);
        EXPECT_EQ(hint, c.hint);
    }

    // Locked again because the earlier pointer is not to be used after GlobalUnlock. Each text
    // goes back with its terminator, so no marker is left to be read.
    table = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_HINT]));
    for (const Saved& s : saved) std::memcpy(table + s.n * MSG_ENTRY_CCH, s.text.c_str(), (s.text.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_HINT]);
}
