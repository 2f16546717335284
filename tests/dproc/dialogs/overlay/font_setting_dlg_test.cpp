// Font Setting: the printer-font list from the font library, the download rows offered, pairs made,
// removed and dropped at OK with their byte sums and family numbers, the limit of 27 pairs, Default
// and Cancel.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/pages/quality/quality_mono_page.h"
#include "dproc/dialogs/overlay/font_setting_dlg.h"
#include "plat/codepage.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

// Drives the Font Setting dialog with the messages a user's choices would cause and compares the
// block returned by doc() with what was chosen. The dialog tests queue a callback and a closing
// button first, then open the dialog, and check the stored fields after it has returned. Pairs are
// written and read straight in the block's arrays, so a test starts from a known table. A stub
// library supplies the printer families from an environment variable, which has to be set before
// the dialog opens. Module handle, code page and built-in defaults are process-wide, so they are
// put back after use.
enum : int { IDC_DOWNLOAD = 1491, IDC_SUBSTITUTE = 1492, IDC_LIST = 1496, IDC_FACE = 1499, IDC_PRN = 1283 };

// Each byte becomes one UTF-16 unit with no code page involved, so this is right for ASCII text
// only.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// Keeps the low byte of each unit, so U+660E turns into 0x0E. That is enough for failure messages
// but not for comparing names.
std::string narrow(const std::u16string& s)
{
    std::string o;
    for (char16_t c : s) o += char(c);
    return o;
}

// The flag picks the message family, because list boxes and combo boxes use different message
// numbers for the same question.
std::vector<std::u16string> texts(HWND d, int id, bool list)
{
    std::vector<std::u16string> out;
    const LRESULT n = SendDlgItemMessageW(d, id, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // The text messages carry no buffer size, so an entry may have at most 127 characters
        // here.
        WCHAR t[128] = {};
        SendDlgItemMessageW(d, id, list ? LB_GETTEXT : CB_GETLBTEXT, WPARAM(i), LPARAM(t));
        out.push_back(t);
    }
    return out;
}

// The user's choices, with the notifications the controls send.
void choose_face(HWND d, const std::u16string& face)
{
    const LRESULT i = SendDlgItemMessageW(d, IDC_LIST, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(face.c_str()));
    // A fatal assertion leaves only this helper. The missing face is reported, but the calling
    // test runs on.
    ASSERT_GE(i, 0) << narrow(face);
    SendDlgItemMessageW(d, IDC_LIST, LB_SETCURSEL, WPARAM(i), 0);
    // Setting the selection by message raises no LBN_SELCHANGE, so without this line the dialog
    // would still work on the face chosen before.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(d, IDC_LIST)));
}
void choose_combo(HWND d, int id, LRESULT i)
{
    SendDlgItemMessageW(d, id, CB_SETCURSEL, WPARAM(i), 0);
    // As with the list, CB_SETCURSEL notifies nobody; the dialog learns of the choice from this
    // message.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), LPARAM(GetDlgItem(d, id)));
}
// prn null: the no-substitution entry.
void pair(HWND d, const std::u16string& face, const char16_t* prn)
{
    choose_face(d, face);
    // Entry 0 is "<Not use>", so a null name needs no search. A name that is not in the combo
    // gives -1 and fails the check below.
    const LRESULT i = prn ? SendDlgItemMessageW(d, IDC_PRN, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(prn)) : 0;
    ASSERT_GE(i, 0);
    choose_combo(d, IDC_PRN, i);
}

struct Pair {
    std::string face;   // ANSI bytes
    std::string prn;
};

// A field may use all 32 bytes with no terminator; the 33rd zero byte ends the string even then.
std::string field(const CHAR (&f)[32])
{
    CHAR t[33] = {};
    std::memcpy(t, f, 32);
    return t;
}

class FontSetting : public QueueDialogFixture {
protected:
    FontSetting() : QueueDialogFixture(u"Font Setting", QUALITY_PAGE_ID) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        // Each part is a family number and a name. The numbers have gaps on purpose of the checks:
        // Letter Gothic is fourth in the list but must be stored as 40, so a list position cannot
        // pass for the number.
        families("5:Arial|11:Courier|23:Times New Roman|40:Letter Gothic");
        ::unsetenv("VARNEL_F_STUB_INIT");
        savedSelf = g_Framework.hInstance;
        stub = LoadLibraryW(widen(VARNEL_F_STUB_PATH).c_str());
        ASSERT_TRUE(stub);
        g_Framework.hInstance = stub;   // the stand-in library is found beside "this module"
        savedAcp = GetACP();
        set_pairs(doc(), {});
    }
    void TearDown() override
    {
        // The handle goes back before the stub is freed, so the framework is not left with the
        // handle of an unloaded module. TearDown also runs when SetUp stopped early, hence the
        // null test on the stub.
        g_Framework.hInstance = savedSelf;
        if (stub) FreeLibrary(stub);
        ::unsetenv("VARNEL_F_STUB_FAMILIES");
        ::unsetenv("VARNEL_F_STUB_INIT");
        PlatSetACP(savedAcp);
        QueueDialogFixture::TearDown();
    }
    // The last argument makes setenv overwrite, so a test can replace the list that SetUp put
    // there.
    static void families(const std::string& list) { ::setenv("VARNEL_F_STUB_FAMILIES", list.c_str(), 1); }
    // Clears all four arrays but fills only the names. Sums and family numbers stay 0 even for the
    // pairs given, so a nonzero one after OK was worked out by the dialog.
    static void set_pairs(OEMDEV& b, const std::vector<Pair>& pairs)
    {
        std::memset(b.SubTTFontName, 0, sizeof b.SubTTFontName);
        std::memset(b.SubPrnFontName, 0, sizeof b.SubPrnFontName);
        std::memset(b.bySubPrnFontIndex, 0, sizeof b.bySubPrnFontIndex);
        std::memset(b.SubTTFontNameNumber, 0, sizeof b.SubTTFontNameNumber);
        for (size_t i = 0; i < pairs.size(); ++i) {
            // The terminator is not copied; it comes from the memset above. A name must therefore
            // have at most 31 bytes to stay terminated in its field.
            std::memcpy(b.SubTTFontName[i], pairs[i].face.c_str(), pairs[i].face.size());
            std::memcpy(b.SubPrnFontName[i], pairs[i].prn.c_str(), pairs[i].prn.size());
        }
        b.SubFontEntryNum = WORD(pairs.size());
    }
    std::vector<Pair> stored()
    {
        std::vector<Pair> out;
        // The second bound keeps the loop within the 27 pairs whatever count the block holds.
        for (UINT i = 0; i < doc().SubFontEntryNum && i < 27; ++i)
            out.push_back({field(doc().SubTTFontName[i]), field(doc().SubPrnFontName[i])});
        return out;
    }
    // Only queues steps until the last line: the callback looks at the dialog, the button ends it,
    // and open returns the dialog's result. Variables captured by reference can be read as soon as
    // this returns.
    INT_PTR run(Look act, int button)
    {
        PlatScriptOnDialog(0, u"Font Setting");
        look(std::move(act));
        PlatScriptClose(button);
        return open(DLG_FONT_SETTING);
    }
    HMODULE stub = nullptr;
    HINSTANCE savedSelf = nullptr;
    // This value matters when SetUp fails before it reads the code page, since TearDown passes it
    // to PlatSetACP regardless.
    UINT savedAcp = 1252;
};

// Builds the list the stub reads: 2 gives "1:Family 01|2:Family 02". The bar goes before each part
// except the first, and names are padded to two digits.
std::string numbered(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i) {
        char b[32];
        std::snprintf(b, sizeof b, "%s%d:Family %02d", i > 1 ? "|" : "", i, i);
        s += b;
    }
    return s;
}

TEST_F(FontSetting, PrinterFontListComesFromTheLibrary)
{
    const std::string longName(40, 'L');
    // The cases depend on their order, because the printer-font table outlives a dialog. The
    // fourth case lists three families but its library does not start, so it must still show the
    // single cut name the third one left.
    struct Case {
        const char* what;
        std::string families;
        const char* init;      // VARNEL_F_STUB_INIT
        bool noLibrary;
        bool clearFirst;
        // Families shown plus one for "<Not use>": 32 give 33, and 60 cut to 50 give 51.
        size_t entries;
        std::u16string mustHave;
    } cases[] = {
        {"32 families", numbered(32), nullptr, false, false, 33, u"Family 32"},
        {"60 families give the first 50", numbered(60), nullptr, false, false, 51, u"Family 50"},
        {"a long name is cut to 31", "7:" + longName, nullptr, false, false, 2, widen(longName.substr(0, 31))},
        {"a library that does not start keeps the table", numbered(3), "0", false, false, 2, widen(longName.substr(0, 31))},
        {"no library, fresh table", numbered(3), nullptr, true, true, 1, u"<Not use>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        families(c.families);
        if (c.init) ::setenv("VARNEL_F_STUB_INIT", c.init, 1);
        else ::unsetenv("VARNEL_F_STUB_INIT");
        // Without this the rows of earlier cases would still be listed, as the case before shows,
        // and the missing library would go unnoticed.
        if (c.clearFirst) std::memset(PrinterFontTable(), 0, sizeof(PrinterFontRow) * PRINTER_FONT_ROWS);
        // The null name yields the handle of the test program itself, which moves the search away
        // from the stub's directory.
        g_Framework.hInstance = c.noLibrary ? GetModuleHandleW(nullptr) : stub;
        std::vector<std::u16string> shown;
        run([&](HWND d) { shown = texts(d, IDC_PRN, false); }, IDCANCEL);
        // Fatal, because the next check reads the first entry and an empty list has none.
        ASSERT_EQ(shown.size(), c.entries);
        EXPECT_EQ(shown[0], u"<Not use>");
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.mustHave), shown.end());
        // Only the case with 60 families has 51 entries; there the first family past the limit
        // must be absent.
        if (c.entries == 51) {
            EXPECT_EQ(std::find(shown.begin(), shown.end(), u"Family 51"), shown.end());
        }
    }
}

TEST_F(FontSetting, DownloadRowsOffered)
{
    OptionItem* rows = FindStaticOptionTable("FontDownload");
    ASSERT_TRUE(rows);
    // Opens the dialog anew at each call, so a change to the static table shows in the next
    // result. The item data of a combo entry points to its option row, from which the key is read.
    auto keys = [&] {
        std::vector<std::string> out;
        run([&](HWND d) {
            const LRESULT n = SendDlgItemMessageW(d, IDC_DOWNLOAD, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i)
                out.push_back(reinterpret_cast<const OptionItem*>(
                                  SendDlgItemMessageW(d, IDC_DOWNLOAD, CB_GETITEMDATA, WPARAM(i), 0))->key);
        }, IDCANCEL);
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<std::string>{"OutlineDownload", "BitmapDownload"})) << "as compiled";
    // Rows are stepped by their stored byte size, not by sizeof. Twice the first row's size
    // reaches the third row because the first two are equally long.
    auto* third = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(rows) + rows->cb * 2);
    // An empty key ends the table, so one character is all that has to be saved. It is put back
    // before the result is checked, as the table is static and serves the other dialogs too.
    const char saved = third->key[0];
    third->key[0] = 0;   // the table ends after two rows
    const std::vector<std::string> two = keys();
    third->key[0] = saved;
    // The automatic row shows up only in the shortened table; with all three rows the combo offers
    // just outline and bitmap.
    EXPECT_EQ(two, (std::vector<std::string>{"FontDownloadAuto", "OutlineDownload"}));
}

TEST_F(FontSetting, ChoicesOfDownloadAndSubstitutionAreStored)
{
    // Both fields start with values other than the expected 2 and 0, so a choice that is not
    // stored cannot pass.
    doc().nFontDownLoad = 1;
    doc().nTTFont = 1;
    // Neither an index nor CB_ERR, which is -1, so a callback that never ran can be told from a
    // combo without selection.
    LRESULT shownAt = -2;
    BYTE afterPick = 0;
    const INT_PTR r = run([&](HWND d) {
        shownAt = SendDlgItemMessageW(d, IDC_DOWNLOAD, CB_GETCURSEL, 0, 0);
        // Entry 1 is the bitmap row and is stored as 2, so the field holds the row's value and not
        // the combo index.
        choose_combo(d, IDC_DOWNLOAD, 1);
        // Read while the dialog is still open, which shows that the choice does not wait for OK.
        afterPick = doc().nFontDownLoad;
        CheckDlgButton(d, IDC_SUBSTITUTE, BST_CHECKED);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SUBSTITUTE, BN_CLICKED), LPARAM(GetDlgItem(d, IDC_SUBSTITUTE)));
    }, IDOK);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(shownAt, 0) << "Outline is the first entry";
    EXPECT_EQ(afterPick, 2) << "stored at once";
    EXPECT_EQ(+doc().nFontDownLoad, 2);
    // The field runs against the check box: checked stores 0. The test of Default sees the other
    // side, 1 with the box clear.
    EXPECT_EQ(+doc().nTTFont, 0);
}

TEST_F(FontSetting, PairingArialStoresItsByteSumAndFamilyNumber)
{
    std::u16string face, prnShown;
    run([&](HWND d) {
        pair(d, u"Arial", u"Letter Gothic");
        WCHAR t[64] = {};
        GetDlgItemTextW(d, IDC_FACE, t, 64);
        face = t;
    }, IDOK);
    EXPECT_EQ(face, u"Arial");
    ASSERT_EQ(+doc().SubFontEntryNum, 1);
    EXPECT_EQ(field(doc().SubTTFontName[0]), "Arial");
    EXPECT_EQ(field(doc().SubPrnFontName[0]), "Letter Gothic");
    // The sum of the ANSI bytes: 65 + 114 + 105 + 97 + 108 = 489.
    EXPECT_EQ(+doc().SubTTFontNameNumber[0], 489);
    // The number from "40:Letter Gothic" in the stub's list.
    EXPECT_EQ(+doc().bySubPrnFontIndex[0], 40);
}

// The stored bytes and sums of each pair agree with the peer's codec under either ANSI code page.
std::string peer(const char* codepage, const std::u16string& face)
{
    std::string hex;
    for (char16_t c : face) {   // UTF-8 of the BMP face
        // Appends one byte as two hex digits. U+FF2D takes the three-byte branch and gives ef, bc,
        // ad.
        auto put = [&](unsigned v) { char b[3]; std::snprintf(b, sizeof b, "%02x", v); hex += b; };
        if (c < 0x80) put(c);
        else if (c < 0x800) put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
        else put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    }
    // The face travels as hex digits, so its spaces and non-ASCII characters need no quoting for
    // the shell.
    const std::string cmd = std::string(PYTHON3_EXE) + " " + VARNEL_SOURCE_DIR +
                            "/tests/dproc/font_name_bytes_peer.py " + codepage + " " + hex;
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        // A peer script that fails is reported here with its command, rather than only as a
        // puzzling mismatch of the output later.
        EXPECT_EQ(pclose(f), 0) << cmd;
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST_F(FontSetting, ByteSumsAgreeWithThePeerUnderBothCodePages)
{
    // Under code page 932 the six wide characters take two bytes each and the space one, 13 bytes
    // in all, so bytes and characters differ in number.
    const std::u16string gothic = u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";
    struct Case {
        UINT acp;
        const char* codepage;
        std::vector<std::u16string> faces;
    } cases[] = {
        {1252, "cp1252", {u"Arial", u"Courier New", u"Times New Roman"}},
        {932, "cp932", {u"Arial", gothic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codepage);
        ASSERT_TRUE(PlatSetACP(c.acp));
        // The pairs of the previous code page would otherwise be loaded again and change the
        // count.
        set_pairs(doc(), {});
        run([&](HWND d) {
            for (const auto& f : c.faces) pair(d, f, u"Courier");
        }, IDOK);
        ASSERT_EQ(size_t(doc().SubFontEntryNum), c.faces.size());
        std::vector<std::string> want, got;
        for (size_t i = 0; i < c.faces.size(); ++i) {
            // The list is sorted: find the stored entry of this face through the peer's bytes.
            want.push_back(peer(c.codepage, c.faces[i]));
            // Room for 32 bytes as two digits each and the terminator. The whole field is
            // compared, so stray bytes behind the name fail as well.
            char hex[65] = {};
            for (int k = 0; k < 32; ++k)
                std::snprintf(hex + 2 * k, 3, "%02x", unsigned(static_cast<unsigned char>(doc().SubTTFontName[i][k])));
            got.push_back(std::string(hex) + " " + std::to_string(+doc().SubTTFontNameNumber[i]));
            EXPECT_EQ(+doc().bySubPrnFontIndex[i], 11);
        }
        // Entry i of the block need not belong to face i of the case, so both sides are put in the
        // same order before they are compared.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(FontSetting, FacesThatAPairCannotHoldAreLeftOut)
{
    // One of the 32 bytes is for the terminator, so 31 bytes is the limit, counted after
    // conversion. Fifteen two-byte characters and one "a" make 31 and fit; sixteen two-byte
    // characters make 32 and do not.
    struct Case {
        UINT acp;
        std::u16string face;
        bool fits;
    } cases[] = {
        {1252, u"Arial", true},
        {1252, std::u16string(31, u'a'), true},
        {1252, std::u16string(32, u'a'), false},
        {1252, u"\xFF2D\xFF33 \x660E\x671D", false},   // no such characters in the Western code page
        {932, u"\xFF2D\xFF33 \x660E\x671D", true},
        {932, std::u16string(15, u'\x660E') + u"a", true},   // 31 bytes
        {932, std::u16string(16, u'\x660E'), false},          // 32 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.face) + " " + std::to_string(c.acp));
        ASSERT_TRUE(PlatSetACP(c.acp));
        CHAR out[32];
        // With the buffer full of 'x', a zero in the last byte can only come from the function
        // itself.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(FaceToAnsiField(c.face.c_str(), out), c.fits);
        EXPECT_EQ(out[31], 0) << "always terminated";
        if (!c.fits) {
            // A refused face leaves an empty string, not a cut or partly converted name.
            EXPECT_EQ(out[0], 0);
        }
    }
}

// The machine has fewer than 28 faces: the list gets more rows, paired as a stored table would pair
// them, and the rule is watched as the user moves through it.
TEST_F(FontSetting, WithTwentySevenPairsOnlyExistingPairsMayChange)
{
    // Each value starts as the opposite of what is expected, so the test also fails if the
    // callback does not run.
    BOOL unpaired = TRUE, paired = FALSE, afterRemoving = FALSE, below = FALSE;
    run([&](HWND d) {
        const HWND list = GetDlgItem(d, IDC_LIST);
        for (int i = 0; i < 30; ++i) {
            // Starting at 10 keeps all numbers at two digits, so sorting by text and by number
            // agree: 10 to 39.
            const std::u16string f = u"Zz Face " + widen(std::to_string(10 + i));
            SendMessageW(list, LB_ADDSTRING, 0, LPARAM(f.c_str()));
        }
        const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
        choose_face(d, u"Zz Face 10");
        // Taken before the item data is overwritten, while the table is still the empty one from
        // SetUp.
        below = IsWindowEnabled(GetDlgItem(d, IDC_PRN));
        for (LRESULT i = 0; i < n; ++i) SendMessageW(list, LB_SETITEMDATA, WPARAM(i), 0);
        // The item data of a face is its printer-font row, or 0 for no pair. Rows 0 to 26 get one,
        // which makes exactly 27; with at least 30 rows the last stays unpaired.
        for (LRESULT i = 0; i < 27; ++i) SendMessageW(list, LB_SETITEMDATA, WPARAM(i), LPARAM(&PrinterFontTable()[1]));
        WCHAR first[64] = {}, last[64] = {};
        SendMessageW(list, LB_GETTEXT, 0, LPARAM(first));
        SendMessageW(list, LB_GETTEXT, WPARAM(n - 1), LPARAM(last));
        choose_face(d, last);
        unpaired = IsWindowEnabled(GetDlgItem(d, IDC_PRN));
        choose_face(d, first);
        paired = IsWindowEnabled(GetDlgItem(d, IDC_PRN));
        // Removing one pair leaves 26, so the last face, refused a moment ago, may now get one.
        pair(d, first, nullptr);
        choose_face(d, last);
        afterRemoving = IsWindowEnabled(GetDlgItem(d, IDC_PRN));
    }, IDCANCEL);
    EXPECT_TRUE(below) << "fewer than 27 pairs: any face may get one";
    EXPECT_FALSE(unpaired);
    EXPECT_TRUE(paired);
    EXPECT_TRUE(afterRemoving);
}

TEST_F(FontSetting, NotUseRemovesAPairAndFacesNotInstalledDropOut)
{
    // Of the five pairs one survives: Arial is removed by hand, one face is not installed, and the
    // first Times New Roman pair names an unknown printer font, which also rules out the good pair
    // behind it.
    set_pairs(doc(), {{"Arial", "Arial"},
                      {"No Such Face Installed", "Courier"},
                      {"Courier New", "Courier"},
                      {"Times New Roman", "Not A Printer Font"},
                      {"Times New Roman", "Times New Roman"}});
    std::u16string shownForArial;
    run([&](HWND d) {
        choose_face(d, u"Arial");
        WCHAR t[64] = {};
        SendDlgItemMessageW(d, IDC_PRN, CB_GETLBTEXT, SendDlgItemMessageW(d, IDC_PRN, CB_GETCURSEL, 0, 0), LPARAM(t));
        shownForArial = t;
        pair(d, u"Arial", nullptr);
    }, IDOK);
    EXPECT_EQ(shownForArial, u"Arial");
    const std::vector<Pair> got = stored();
    ASSERT_EQ(got.size(), 1u) << "the first stored pair of a face wins; its printer font is unknown";
    EXPECT_EQ(got[0].face, "Courier New");
    EXPECT_EQ(got[0].prn, "Courier");
    // set_pairs left this number at 0, so the 11 was looked up again at OK.
    EXPECT_EQ(+doc().bySubPrnFontIndex[0], 11);
}

// The sheet's default block is built again from the process-wide defaults at every read: those are
// changed for the case and put back after it.
TEST_F(FontSetting, DefaultThenOkRecomputesSumsAndNumbers)
{
    // The destructor puts the defaults back even when a fatal assertion leaves the test early;
    // later tests would otherwise start from the changed ones.
    struct Restore {
        OEMDEV saved = BuiltInDefaultOEMDev;
        ~Restore() { BuiltInDefaultOEMDev = saved; }
    } restore;
    set_pairs(BuiltInDefaultOEMDev, {{"Arial", "Courier"}, {"No Such Face Installed", "Courier"},
                                     {"Times New Roman", "Times New Roman"}});
    BuiltInDefaultOEMDev.nTTFont = 1;
    BuiltInDefaultOEMDev.nFontDownLoad = 2;
    // The document differs from the defaults in both fields and in its pair, so each expected
    // value below must have come from Default.
    doc().nTTFont = 0;
    doc().nFontDownLoad = 1;
    set_pairs(doc(), {{"Courier New", "Arial"}});
    BOOL checked = TRUE;
    run([&](HWND d) {
        // Control 1032 is the Default button.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), LPARAM(GetDlgItem(d, 1032)));
        checked = IsDlgButtonChecked(d, IDC_SUBSTITUTE);
    }, IDOK);
    EXPECT_FALSE(checked);
    EXPECT_EQ(+doc().nTTFont, 1);
    EXPECT_EQ(+doc().nFontDownLoad, 2);
    // Three default pairs become two, since the face that is not installed drops out. The
    // document's own Courier New pair is replaced, not merged.
    ASSERT_EQ(+doc().SubFontEntryNum, 2);
    EXPECT_EQ(field(doc().SubTTFontName[0]), "Arial");
    EXPECT_EQ(field(doc().SubPrnFontName[0]), "Courier");
    EXPECT_EQ(+doc().SubTTFontNameNumber[0], 489);
    EXPECT_EQ(+doc().bySubPrnFontIndex[0], 11);
    EXPECT_EQ(field(doc().SubTTFontName[1]), "Times New Roman");
    EXPECT_EQ(+doc().bySubPrnFontIndex[1], 23);
}

TEST_F(FontSetting, CancelLeavesTheBlockByteForByte)
{
    set_pairs(doc(), {{"Arial", "Arial"}, {"Courier New", "Courier"}});
    const OEMDEV before = doc();
    const INT_PTR r = run([&](HWND d) {
        // This choice is written to the block at once, so Cancel has to undo it and not merely
        // skip a store.
        choose_combo(d, IDC_DOWNLOAD, 1);
        CheckDlgButton(d, IDC_SUBSTITUTE, BST_UNCHECKED);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SUBSTITUTE, BN_CLICKED), LPARAM(GetDlgItem(d, IDC_SUBSTITUTE)));
        pair(d, u"Arial", nullptr);
        pair(d, u"Times New Roman", u"Letter Gothic");
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), LPARAM(GetDlgItem(d, 1032)));
    }, IDCANCEL);
    EXPECT_EQ(r, IDCANCEL);
    // Comparing the whole block covers fields this test never names, including ones added to
    // OEMDEV later.
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof before), 0);
}

// Looks only at the static dialog table, so it needs neither the fixture nor the stub library.
TEST(FontSettingTable, TheQualityPageOpensTheDialogThroughTheTable)
{
    const DialogProcRow* row = FindDialogProcByTemplate(DLG_FONT_SETTING);
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->pszName, "FontSettingDlgProc");
    EXPECT_EQ(row->pfnProc, FontSettingDlgProc);
}

}  // namespace
