// The Other page, the Version dialog and page, and the Initialize page with its dialogs, played by
// script on a document sheet of the sample queue; the e-mail address cut and checks under both ANSI
// code pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dproc/model/texts/version_init_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/pages/other/email_address.h"
#include "dproc/pages/initialize/init_page.h"
#include "dproc/pages/other/other_page.h"
#include "dproc/pages/version/version_dlg.h"
#include "plat/codepage.h"
#include "plat/commctrl.h"
#include "plat/uiscript.h"
#include "dproc/queue_dialog_fixture.h"
#include "dproc/sheet_page_fixture.h"
#include "support/fresh_state.h"

#include <unistd.h>

namespace {

// Keeps the low byte of each UTF-16 unit, so U+3042 comes out as 0x42, the letter B. Good enough
// for traces and failure messages; comparisons are made on the wide text itself.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// One address with the verdict of each rule. The Other page's rule is the stricter one: in the
// table below no row passes it and fails the dialog's rule.
struct AddressCase {
    const char* what;
    UINT codePage;
    std::u16string text;
    BOOL sbcs;    // the Other page's rule
    BOOL valid;   // the Email Setting dialog's rule
};

// Runs each address through both rules under its own code page. The same rule must hold for a lead
// and trail byte pair as for a single byte: exactly one @, neither first nor last, counted in
// characters.
TEST(EmailAddress, BothRulesUnderBothCodePages)
{
    // The two verdicts part just where a double-byte character stands beside one well-placed @:
    // the page's rule refuses the character, the dialog's rule accepts it. An empty text passes
    // both; whether an address is required at all is decided elsewhere.
    const AddressCase cases[] = {
        {"one @ inside", 1252, u"a@b", TRUE, TRUE},
        {"@ first", 1252, u"@ab", FALSE, FALSE},
        {"@ last", 1252, u"ab@", FALSE, FALSE},
        {"two @", 1252, u"a@@b", FALSE, FALSE},
        {"no @", 1252, u"ab", FALSE, FALSE},
        {"empty", 1252, u"", TRUE, TRUE},
        {"single-byte accents", 1252, u"\u00e9@b", TRUE, TRUE},
        {"one @ inside, Japanese code page", 932, u"a@b", TRUE, TRUE},
        {"double-byte before @", 932, u"\u3042@b", FALSE, TRUE},
        {"double-byte after @", 932, u"a@\u4e9c", FALSE, TRUE},
        // U+3000 is 0x81 0x40 in code page 932: its second byte is '@' and must not count.
        {"trail byte 0x40 is no @", 932, u"a\u3000b", FALSE, FALSE},
        {"trail byte 0x40 beside a real @", 932, u"a\u3000@b", FALSE, TRUE},
        {"trail byte 0x40 last", 932, u"a@\u3000", FALSE, TRUE},
        {"half-width katakana is single-byte", 932, u"\uff71@b", TRUE, TRUE},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both functions take wide text but judge it by its bytes in the process's ANSI code page,
        // so the page has to be set before either call.
        PlatSetACP(c.codePage);
        EXPECT_EQ(IsEmailAddressSbcs(c.text.c_str()), c.sbcs);
        EXPECT_EQ(IsEmailAddressValid(c.text.c_str()), c.valid);
    }
    // The code page belongs to the whole process; left at 932 it would change the outcome of tests
    // that run after this one and expect 1252.
    PlatSetACP(1252);
}

// The address field holds 128 ANSI bytes. The cut must land on a character boundary: 127 letters
// followed by U+3042 would need 129 bytes, so the whole character goes and 127 bytes stay, not 128
// with half a character at the end.
TEST(EmailAddress, LongTextIsCutToTheFieldWithoutSplittingACharacter)
{
    struct {
        const char* what;
        UINT codePage;
        std::u16string text;
        // Counted without the terminator. -1 stands for a text that fits, for which
        // LimitEmailAddressText must return FALSE.
        int bytes;   // kept, in the ANSI code page
    } const cases[] = {
        {"129 single bytes", 1252, std::u16string(129, u'a'), 128},
        {"128 single bytes stay", 1252, std::u16string(128, u'a'), -1},
        {"byte 127 leads a double-byte character", 932, std::u16string(127, u'a') + u"\u3042", 127},
        // 0x88 0x9F: the trail byte is a lead-byte value, yet byte 127 ends the character.
        {"byte 127 is a trail byte of lead value", 932, std::u16string(126, u'a') + u"\u4e9c" + u"bb", 128},
        {"double-byte characters only", 932, std::u16string(100, u'\u3042'), 128},
        {"any length", 932, std::u16string(5000, u'\u4e9c'), 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatSetACP(c.codePage);
        // A stand-alone edit is enough, since the function under test gets nothing but the edit's
        // handle. Each case makes its own, so no text or caret carries over.
        HWND e = CreateWindowExW(0, u"EDIT", u"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
        SetWindowTextW(e, c.text.c_str());
        // Puts the caret at 3 so that the last check can tell whether rewriting the text kept it
        // there. The position exists in each cut text: even pure double-byte text keeps 128 / 2 =
        // 64 characters.
        SendMessageW(e, EM_SETSEL, 3, 3);
        EXPECT_EQ(LimitEmailAddressText(e), c.bytes >= 0 ? TRUE : FALSE);
        // The cut can only shorten the text, so the original length plus a terminator is room
        // enough.
        std::vector<WCHAR> out(c.text.size() + 1);
        GetWindowTextW(e, out.data(), int(out.size()));
        std::vector<char> ansi(out.size() * 2 + 2);
        // With a source length of -1 the returned count includes the terminator, which is why 1 is
        // taken off before comparing it with the expected bytes.
        const int n = WideCharToMultiByte(CP_ACP, 0, out.data(), -1, ansi.data(), int(ansi.size()), nullptr, nullptr);
        if (c.bytes >= 0) {
            EXPECT_EQ(n - 1, c.bytes);
        }
        // Back and forth gives the same text: no half character was left at the end.
        std::vector<WCHAR> back(out.size() + 1);
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), -1, back.data(), int(back.size()));
        EXPECT_EQ(std::u16string(back.data()), std::u16string(out.data()));
        DWORD a = 0, b = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        // Setting an edit's text moves the caret to the start, so 3 here means the cut put it
        // back.
        EXPECT_EQ(a, 3u);
        DestroyWindow(e);
    }
    PlatSetACP(1252);
}

// In a process whose executable is explorer.exe: 0 when the shell test says so.
int ShellHostChild(int, char**) { return IsExplorerHost() ? 0 : 1; }
// The name is the key by which the ShellHost test asks for this function on the child's command
// line; the two strings must stay equal.
const testsupport::ChildRegistrar kShellChild("explorer-host", ShellHostChild);

// The test copies its own executable under several names and runs each copy as a child, because
// the check depends on the name of the running process and cannot be varied from within one.
TEST(ShellHost, OnlyTheShellsExecutableNameCounts)
{
    // The test program itself has another name, so the parent covers the negative case without a
    // child.
    EXPECT_FALSE(IsExplorerHost());
    testsupport::FreshState state;
    char self[4096];
    // readlink writes no terminator; one byte of the buffer is held back for the zero set below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    for (const char* name : {"explorer.exe", "EXPLORER.EXE", "explorer.exe.bak", "myexplorer.exe"}) {
        SCOPED_TRACE(name);
        const std::string copy = state.dir() + "/" + name;
        ASSERT_EQ(testsupport::run_command("cp '" + std::string(self) + "' '" + copy + "'"), 0);
        // The whole file name must match, in either case of letters: a longer name that begins or
        // ends with explorer.exe does not count.
        const bool shell = std::string(name) == "explorer.exe" || std::string(name) == "EXPLORER.EXE";
        // The child answers through its exit status, where 0 means that it took itself for the
        // shell.
        EXPECT_EQ(testsupport::run_command("'" + copy + "' --child explorer-host"), shell ? 0 : 1);
    }
}

// Python's codecs as the peer: for a text, the bytes the cut keeps and both rules' verdicts, walking
// whole characters of the code page.
const char kPeerScript[] = R"(
import sys
cp, text = sys.argv[1], bytes.fromhex(sys.argv[2]).decode("utf-16-le")
chars = [c.encode(cp) for c in text]
kept, n = [], 0
for b in chars:
    if n + len(b) > 128: break
    kept.append(b); n += len(b)
def rule(sbcs):
    if not text: return 1
    at = [i for i, b in enumerate(kept) if b == b"@"]
    if sbcs and any(len(b) == 2 for b in kept): return 0
    return int(len(at) == 1 and at[0] != 0 and at[0] != len(kept) - 1)
print(n if sum(map(len, chars)) > 128 else -1, rule(True), rule(False))
)";

// Compares the C++ cut and rules with a second implementation that never looks at single bytes.
// Both judge the text after the cut: 127 letters followed by U+3042 and @b keep 127 bytes, the @
// is gone, and both rules say 0.
TEST(EmailAddress, TheCutAndTheRulesMatchPythonsCodecs)
{
    // Chosen around the 128-byte edge. In the fifth text 126 letters and one double-byte character
    // fill the field exactly, so @b is lost; the seventh is 132 single bytes under 932 and keeps
    // its @ at the second place, so it passes both rules after the cut.
    const std::u16string texts[] = {
        u"a@b", u"\u3042@\u4e9c", u"a\u3000b@c", std::u16string(127, u'a') + u"\u3042@b",
        std::u16string(126, u'a') + u"\u4e9c@b", u"@" + std::u16string(200, u'\u30a2'), u"x@" + std::u16string(130, u'\uff71'),
        std::u16string(64, u'\u4e9c') + u"@", u"\u00e9\u00e8@b",
    };
    for (UINT cp : {932u, 1252u}) {
        PlatSetACP(cp);
        for (const std::u16string& t : texts) {
            // Texts the code page cannot hold are left to the other tests.
            BOOL lossy = FALSE;
            // Asks for the size only; what matters is the flag, which is set when some character
            // had to be replaced by the default one.
            WideCharToMultiByte(CP_ACP, 0, t.c_str(), int(t.size()), nullptr, 0, nullptr, &lossy);
            // Python's encode raises an error on such a character, so the script would end with a
            // failure instead of three numbers. Japanese text is skipped under 1252 this way.
            if (lossy) continue;
            std::string hex;
            for (char16_t c : t) {
                char b[5];
                // Low byte first, as the script decodes UTF-16 little-endian: U+3042 becomes 4230.
                // Hex keeps the text free of anything the shell or the command line's encoding
                // could change.
                std::snprintf(b, sizeof b, "%02x%02x", unsigned(c & 0xFF), unsigned(c >> 8));
                hex += b;
            }
            std::string out;
            // The script stands between single quotes on the shell's command line, so it must not
            // contain a single quote itself; its strings use double quotes for that reason.
            const std::string cmd = std::string(PYTHON3_EXE) + " -c '" + kPeerScript + "' cp" + std::to_string(cp) + " " + hex;
            ASSERT_EQ(testsupport::run_command(cmd, &out), 0) << "python3 is needed as the codec peer";
            int cut = 0, sbcs = 0, valid = 0;
            // The order is that of the script's print: kept bytes or -1, the page's rule, the
            // dialog's rule.
            ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d", &cut, &sbcs, &valid), 3) << out;
            SCOPED_TRACE(std::to_string(cp) + " " + hex.substr(0, 40));
            std::vector<char> ansi(t.size() * 2 + 2);
            // An explicit source length leaves the terminator out, so n is the plain byte count
            // here and nothing is subtracted.
            const int n = WideCharToMultiByte(CP_ACP, 0, t.c_str(), int(t.size()), ansi.data(), int(ansi.size()), nullptr, nullptr);
            // The cut is called just for texts over 128 bytes; for the others -1 is put in, the
            // value the script prints when nothing is cut.
            EXPECT_EQ(n > 128 ? CutEmailAddressBytes(ansi.data(), n) : -1, cut);
            EXPECT_EQ(IsEmailAddressSbcs(t.c_str()), sbcs);
            EXPECT_EQ(IsEmailAddressValid(t.c_str()), valid);
        }
    }
    PlatSetACP(1252);
}

// Builds the lines first from three labels and then with the middle one blank, to show that a line
// disappears together with its label and leaves no empty line behind.
TEST(VersionLines, EachLineOnlyWithItsRecord)
{
    // No count is passed to BuildVersionLines, so the empty record at the end is what closes the
    // list.
    DispString full[] = {
        {{DISPSTR_NO_CTRL}, {u"Core"}, "Version_Core"},
        {{DISPSTR_NO_CTRL}, {u"Sub"}, "Version_Sub"},
        {{DISPSTR_NO_CTRL}, {u"Data Files"}, "Version_WRX"},
        {},
    };
    WCHAR out[VERSION_LINES_CCH] = {};
    int tab = 0;
    BuildVersionLines(full, TRUE, out, VERSION_LINES_CCH, &tab);
    std::u16string text(out);
    // The expected tab stop goes with the longest label: Data Files has 10 characters, which gives
    // 4 * 10 + 4 = 44.
    EXPECT_EQ(tab, 4 * 10 + 4);
    EXPECT_EQ(text.substr(0, text.find(u"\r\n")), u"Core\t: 2.05.87-0.86");
    EXPECT_NE(text.find(u"\r\nSub\t: 1.0.0\r\nData Files\t: "), std::u16string::npos) << narrow(text);
    // Searching for the separator from the end starts the count in the last line, so the dots of
    // the core and sub versions are not included. Five versions joined by dots have at least four.
    const size_t dots = std::count(text.begin() + text.rfind(u": "), text.end(), u'.');
    EXPECT_GE(dots, 4u) << "five data-file versions joined by dots";

    full[1].text[0] = 0;   // the data file has no Version_Sub
    BuildVersionLines(full, TRUE, out, VERSION_LINES_CCH, &tab);
    text = out;
    // One line break means two lines: the breaks stand between lines and none follows the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 1) << narrow(text);
    // Only the sub line ends in its version and a line break: the data-file versions may read 1.0.0 too.
    EXPECT_EQ(text.find(u"\t: 1.0.0\r\n"), std::u16string::npos) << narrow(text);
    // Skips the two characters of the line break; the 12 compared are the ten of the label, the
    // tab and the colon.
    EXPECT_EQ(text.substr(text.find(u"\r\n") + 2, 12), u"Data Files\t:") << narrow(text);
}

// A page alone on a property sheet of the sample queue; the looks run once it is shown.
class DocSheetPage : public QueueDialogFixture {
protected:
    // The template and procedure are also kept here, because run_sheet builds the page from them
    // each time and a test may open several sheets in turn.
    DocSheetPage(int nTemplate, DLGPROC pfnProc) : QueueDialogFixture(u"Other Queue", nTemplate), tmpl(nTemplate), proc(pfnProc) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        GetSheetDMode(&psp)->dmSize = sizeof(DEVMODEW);
        // The texts that the expected message boxes are made of. Entries 3 and 110 are joined
        // directly, hence the leading space of the second; entry 2 holds a backslash and an n as
        // two characters, which the box shows as a space and a line break.
        pagetest::set_entry(MSGTBL_MESSAGE, 1, u"Caption");
        pagetest::set_entry(MSGTBL_MESSAGE, 2, u"Wrong\\nnumber");
        pagetest::set_entry(MSGTBL_MESSAGE, 3, u"No address.");
        pagetest::set_entry(MSGTBL_MESSAGE, 110, u" Type one.");
        pagetest::set_entry(MSGTBL_MESSAGE, 221, u"Bad address.");
        pagetest::set_entry(MSGTBL_MESSAGE, 246, u"0002-9999");
    }
    // Tests that switch to code page 932 rely on this reset, which also runs when an ASSERT ended
    // them early.
    void TearDown() override
    {
        PlatSetACP(1252);
        QueueDialogFixture::TearDown();
    }
    // Opens a sheet with this one page and returns its result. PropertySheetW does not return
    // until the sheet is closed, so the steps are queued beforehand and must include one that
    // closes it.
    INT_PTR run_sheet(std::function<void()> steps)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_Framework.hDlgRes;
        p.pszTemplate = MAKEINTRESOURCEW(tmpl);
        p.pfnDlgProc = proc;
        // The page procedure gets the fixture's sheet through lParam; that is how a page shown
        // here works on the same document block as doc().
        p.lParam = reinterpret_cast<LPARAM>(sheet.get());
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW hdr{};
        hdr.dwSize = sizeof hdr;
        hdr.pszCaption = u"Page Sheet";
        hdr.nPages = 1;
        hdr.phpage = &page;
        // The script finds the sheet by its caption, so this text and pszCaption above have to be
        // equal.
        PlatScriptOnDialog(0, u"Page Sheet");
        steps();
        return PropertySheetW(&hdr);
    }
    // Runs f once on the visible page and then closes the sheet. Capturing f by reference is fine
    // because the sheet has run and closed before this returns. Cancel is the default, so a change
    // a test finds in doc() afterwards was stored while the page was open.
    void on_page(std::function<void(HWND page, PageContext ctx)> f, int close = IDCANCEL)
    {
        run_sheet([&] {
            look([&](HWND s) {
                // The script hands over the sheet's window; the controls and the context belong to
                // the page inside it.
                HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
                f(page, GetPageContext(page));
            });
            PlatScriptClose(close);
        });
    }
    static bool enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    // IsWindowVisible also needs visible parents, so this gives a useful answer just while the
    // sheet is on screen.
    static bool shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    // Measured in the page's own coordinates, so that positions from two sheets can be compared
    // wherever each sheet was placed.
    static LONG top(HWND page, int id)
    {
        RECT r{};
        GetWindowRect(GetDlgItem(page, id), &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return r.top;
    }
    static void click(HWND page, int id)
    {
        HWND c = GetDlgItem(page, id);
        CheckDlgButton(page, id, IsDlgButtonChecked(page, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
    }
    int tmpl;
    DLGPROC proc;
};

class OtherPage : public DocSheetPage {
protected:
    OtherPage() : DocSheetPage(OTHER_TEMPLATE_TALL, Prc_DocOtherProc) {}
};

class InitPage : public DocSheetPage {
protected:
    InitPage() : DocSheetPage(INIT_PAGE_ID, Prc_DocInitializeProc) {}
};

class VersionPage : public DocSheetPage {
protected:
    VersionPage() : DocSheetPage(VERSION_PAGE_ID, Prc_DocVersionProc) {}
};

// The exported Version page, as a host adds it, labels its lines with the sample's words.
TEST_F(VersionPage, EveryLineHasItsLabel)
{
    // The texts are copied out because the controls are gone by the time the sheet has returned.
    std::u16string version, lines;
    on_page([&](HWND page, PageContext) {
        WCHAR t[300] = {};
        GetDlgItemTextW(page, 1170, t, 300);
        version = t;
        GetDlgItemTextW(page, 2227, t, 300);
        lines = t;
    });
    EXPECT_EQ(version.substr(0, 8), u"Version ") << narrow(version);
    EXPECT_EQ(lines.substr(0, lines.find(u"\r\n")), u"Core Module\t: 2.05.87-0.86") << narrow(lines);
    EXPECT_NE(lines.find(u"\r\nSub Module\t: 1.0.0\r\nData Files\t: "), std::u16string::npos) << narrow(lines);
}

// A blocked check and a cleared check are different things: both EMF spooling and a watermark
// disable the box and show the note 2596, but with EMF spooling alone the box is also unchecked
// and the stored value becomes 0.
TEST_F(OtherPage, EmfSpoolingKeepsTheBlankPageCheckOff)
{
    pUiDeviceModel->bChkBlankRatio = 1;
    struct {
        const char* what;
        SHORT emf;
        BYTE wmk;
        bool available;
    } const cases[] = {
        {"nothing in the way", 0, 0, true},
        {"EMF spooling", 1, 0, false},
        {"a watermark", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetSheetDevOption(&psp)->nEMFSpool = c.emf;
        doc().bWmk = c.wmk;
        // Set again for each case, since the EMF case before it leaves 0 behind.
        doc().bChkBlankRatio = 1;
        on_page([&](HWND page, PageContext) {
            EXPECT_EQ(enabled(page, 2597), c.available);
            EXPECT_EQ(shown(page, 2596), !c.available);
            EXPECT_EQ(IsDlgButtonChecked(page, 2597) == BST_CHECKED, c.emf == 0);
            // The job controls show their values but cannot be changed here.
            EXPECT_FALSE(enabled(page, 2263));
            EXPECT_FALSE(enabled(page, 2261));
        });
        // The sheet was cancelled, so the 0 was written as the page opened and not by OK.
        EXPECT_EQ(doc().bChkBlankRatio, c.emf ? 0 : 1);
    }
}

// ValidateOtherPage returns TRUE when the page must be kept, that is, when the address is refused.
// The page applies the single-byte rule, so U+3042 before the @ is refused here, and an empty
// address is refused just when notification is on.
TEST_F(OtherPage, LeavingChecksTheAddress)
{
    pUiDeviceModel->bEmailNotify = 1;
    struct {
        const char* what;
        UINT codePage;
        BYTE notify;
        const char16_t* address;
        const char16_t* message;   // null: leaves
    } const cases[] = {
        {"good", 1252, 1, u"a@b", nullptr},
        {"@ first", 1252, 1, u"@ab", u"Bad address."},
        {"@ last", 1252, 1, u"ab@", u"Bad address."},
        {"two @", 1252, 1, u"a@@b", u"Bad address."},
        {"double-byte", 932, 1, u"\u3042@b", u"Bad address."},
        {"empty with notification", 1252, 1, u"", u"No address. Type one."},
        {"empty without notification", 1252, 0, u"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatSetACP(c.codePage);
        PlatResetMessageBoxes();
        doc().bEmailNotifyOn = c.notify;
        // Neither TRUE nor FALSE, so a callback that did not run fails the check below.
        BOOL kept = -1;
        on_page([&](HWND page, PageContext ctx) {
            // Setting the text makes the edit send EN_CHANGE, which the page answers by storing
            // the address.
            SetDlgItemTextW(page, 1880, c.address);
            kept = ValidateOtherPage(page, ctx);
        });
        EXPECT_EQ(kept, c.message ? TRUE : FALSE);
        ASSERT_EQ(PlatGetMessageBoxCount(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(box_text(0), c.message);
        }
        // Holds for the refused addresses too: the check decides about leaving the page, not about
        // what is stored.
        EXPECT_EQ(std::u16string(doc().szEmailAddress), c.address);
    }
}

// The third case matters because the text is cut while its change is being handled: 129 letters
// become 128, and the sheet must still learn of the change.
TEST_F(OtherPage, EveryChangedAddressTellsTheSheet)
{
    pUiDeviceModel->bEmailNotify = 1;
    doc().bEmailNotifyOn = 1;
    struct {
        const char* what;
        std::u16string typed;
        bool applies;
    } const cases[] = {
        {"a new address", u"c@d", true},
        {"the stored address again", u"a@b", false},
        {"cut to length", std::u16string(129, u'a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(doc().szEmailAddress, 0, sizeof doc().szEmailAddress);
        // Copies three characters without a terminator; the memset before it supplies the zero and
        // removes the rest of a longer address from the case before.
        std::memcpy(doc().szEmailAddress, u"a@b", 3 * sizeof(WCHAR));
        bool applies = false;
        on_page([&](HWND page, PageContext) {
            HWND sheet = GetParent(page);
            // Opening the page may already have marked it as changed. Clearing the mark first
            // makes the Apply button speak for the edit alone.
            SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
            SetDlgItemTextW(page, 1880, c.typed.c_str());
            applies = IsWindowEnabled(GetDlgItem(sheet, IDD_PROPSHEET_APPLY)) != FALSE;
        });
        EXPECT_EQ(applies, c.applies);
        EXPECT_EQ(std::u16string(doc().szEmailAddress), c.typed.substr(0, 128));
    }
}

// Without notification the address row is hidden and control 2527 must move up to the exact place
// where 1218 stood, so the first sheet is measured for both positions.
TEST_F(OtherPage, WithoutEmailNotificationTheRowsCloseUp)
{
    LONG with = 0, without = 0, emailTop = 0;
    pUiDeviceModel->bEmailNotify = 1;
    on_page([&](HWND page, PageContext) {
        with = top(page, 2527);
        emailTop = top(page, 1218);
        EXPECT_TRUE(shown(page, 1880));
    });
    pUiDeviceModel->bEmailNotify = 0;
    on_page([&](HWND page, PageContext) {
        without = top(page, 2527);
        EXPECT_FALSE(shown(page, 1880));
    });
    EXPECT_LT(without, with);
    EXPECT_EQ(without, emailTop);
}

TEST_F(OtherPage, DefaultOutsideTheShellLeavesTheSpreadsheetJobControl)
{
    // States what the rest depends on: the expected result is that of a host other than the shell.
    ASSERT_FALSE(IsExplorerHost());
    GetSheetWorkArea(&psp)->nExcelJobCtrl = 1;
    // Starts from the opposite of the default, so that pressing Default has something to change.
    doc().bRectOutMode = !def().bRectOutMode;
    on_page([&](HWND page, PageContext) {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1032)));
        EXPECT_EQ(IsDlgButtonChecked(page, 2527) == BST_CHECKED, def().bRectOutMode != 0);
    });
    EXPECT_EQ(GetSheetWorkArea(&psp)->nExcelJobCtrl, 1);
    EXPECT_EQ(doc().bRectOutMode, def().bRectOutMode);
}

// Plays two nested dialogs from one queue. The steps after the click on 1865 belong to the Version
// dialog, the click on 2265 is its last, and the final close is for the sheet below it.
TEST_F(OtherPage, VersionOpensTheDialogWithItsTexts)
{
    std::u16string version, lines;
    run_sheet([&] {
        PlatScriptClick(1865);
        PlatScriptOnDialog(0, u"Version");
        look([&](HWND dlg) {
            WCHAR t[300] = {};
            GetDlgItemTextW(dlg, 1170, t, 300);
            version = t;
            GetDlgItemTextW(dlg, 2227, t, 300);
            lines = t;
        });
        PlatScriptClick(2265);
        PlatScriptClose(IDCANCEL);
    });
    EXPECT_EQ(version.substr(0, 8), u"Version ") << narrow(version);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u'\n'), 2) << narrow(lines);
}

// CheckAccessNumber returns TRUE for a number that may stay, the reverse of ValidateOtherPage.
// Empty passes; 12 is refused although its value lies between 2 and 9999, because four digits are
// wanted.
TEST_F(InitPage, TheAccessNumberIsCheckedWhenLeaving)
{
    struct {
        const char16_t* typed;
        bool refused;
    } const cases[] = {
        {u"0001", true}, {u"0002", false}, {u"9999", false}, {u"", false}, {u"12", true}, {u"0000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        PlatResetMessageBoxes();
        std::memset(doc().szAccountCode, 0, sizeof doc().szAccountCode);
        BOOL passed = -1;
        on_page([&](HWND page, PageContext ctx) {
            SetDlgItemTextW(page, 1875, c.typed);   // EN_CHANGE stores it while typing
            passed = CheckAccessNumber(page, ctx, TRUE);
        });
        EXPECT_EQ(passed, c.refused ? FALSE : TRUE);
        ASSERT_EQ(PlatGetMessageBoxCount(), c.refused ? 1u : 0u);
        if (c.refused) {
            // Entry 2 with its backslash and n turned into a space and a line break, then an empty
            // line, then the range from entry 246.
            EXPECT_EQ(box_text(0), u"Wrong \nnumber\n\n0002-9999");
        }
    }
}

// The number is kept in the process code page and shown again from it; a double-byte character that
// would not fit the four bytes is left out whole.
TEST_F(InitPage, TheAccessNumberIsShownAgainAsTyped)
{
    // Each kana takes two bytes: two fill the four bytes, while a digit before them leaves 3 + 2 =
    // 5 for the second, which is dropped. The euro sign is one byte in 1252, so it and three
    // digits fit.
    struct {
        UINT codePage;
        const char16_t* typed;
        const char16_t* shown;
        size_t bytes;
    } const cases[] = {
        {932, u"\u3042\u3044", u"\u3042\u3044", 4},
        {932, u"1\u3042\u3044", u"1\u3042", 3},
        {1252, u"\u20ac123", u"\u20ac123", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        PlatSetACP(c.codePage);
        std::memset(doc().szAccountCode, 0, sizeof doc().szAccountCode);
        on_page([&](HWND page, PageContext) { SetDlgItemTextW(page, 1875, c.typed); });
        // Bounded by the field's size, so a value that fills the field without a terminator is
        // still counted rightly.
        EXPECT_EQ(strnlen(doc().szAccountCode, sizeof doc().szAccountCode), c.bytes);
        std::u16string shown;
        // A second sheet has new controls, so what it shows can only have come from the stored
        // bytes.
        on_page([&](HWND page, PageContext) {
            WCHAR t[8] = {};
            GetDlgItemTextW(page, 1875, t, 8);
            shown = t;
        });
        EXPECT_EQ(shown, c.shown);
    }
}

// The address passes the dialog's rule and is stored, yet the last line shows that the Other
// page's rule would refuse the same text.
TEST_F(InitPage, TheEmailDialogTakesADoubleByteAddressTheOtherPageRefuses)
{
    PlatSetACP(932);
    doc().bEmailNotifyOn = 1;
    PlatScriptOnDialog(0, u"Email Setting");
    look([](HWND dlg) { SetDlgItemTextW(dlg, 1880, u"\u3042@b"); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_EMAIL_SETTING), IDOK);
    EXPECT_EQ(std::u16string(doc().szEmailAddress), u"\u3042@b");
    EXPECT_FALSE(IsEmailAddressSbcs(doc().szEmailAddress));
}

TEST_F(InitPage, CancelInTheAttestationDialogLeavesTheBlockAsItWas)
{
    doc().nUserAuthKind = 0;
    // Copied after the kind is set and before the dialog opens; the memcmp at the end then covers
    // each byte of the block, not just the fields this dialog is known to edit.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, u"Attestation Setting");
    look([](HWND dlg) {
        CheckRadioButton(dlg, 1871, 1872, 1872);
        // CheckRadioButton changes the buttons without notifying the dialog, so the click is sent
        // by hand.
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(1872, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1872)));
        SetDlgItemTextW(dlg, 2028, u"secret");
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_ATTESTATION), IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof before), 0);
}

// A stored cipher this printer cannot read (five bytes are no whole block, as unreadable as another
// printer's key makes it) shows as an empty edit; OK keeps it unless a new password is typed.
TEST_F(InitPage, AnUnreadableStoredPasswordStaysUnlessANewOneIsTyped)
{
    struct {
        const char* what;
        int tmpl;
        const char16_t* caption;
        int nameId, passId;
        // These point into the document block and are taken once, before the loop; the dialogs
        // have to work on that same block.
        CHAR* field;
        size_t cb;
        SHORT* len;
        const char16_t* typed;   // null: the password edit is left alone
    } const cases[] = {
        {"attestation, left alone", DLG_ATTESTATION, u"Attestation Setting", 1874, 2028, doc().szAuthUserPass,
         sizeof doc().szAuthUserPass, &doc().nAuthUserPassLen, nullptr},
        {"attestation, typed", DLG_ATTESTATION, u"Attestation Setting", 1874, 2028, doc().szAuthUserPass,
         sizeof doc().szAuthUserPass, &doc().nAuthUserPassLen, u"fresh"},
        {"department, left alone", DLG_DEPARTMENT, u"Department Setting", 1870, 2029, doc().szAccountPass,
         sizeof doc().szAccountPass, &doc().nAccountPassLen, nullptr},
        {"department, typed", DLG_DEPARTMENT, u"Department Setting", 1870, 2029, doc().szAccountPass,
         sizeof doc().szAccountPass, &doc().nAccountPassLen, u"fresh"},
    };
    doc().nUserAuthKind = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the whole field, not just the five bytes in use, so that a write anywhere in it
        // shows up in the comparison.
        std::memset(c.field, 0x5A, c.cb);
        *c.len = 5;
        const std::vector<CHAR> before(c.field, c.field + c.cb);
        // Differs from the expected empty text, so the check also proves that the look ran.
        std::u16string shown = u"?";
        PlatScriptOnDialog(0, c.caption);
        look([&](HWND dlg) {
            WCHAR t[90] = {};
            GetDlgItemTextW(dlg, c.passId, t, 90);
            shown = t;
            // The name is changed in each case, which shows that OK with other edits does not
            // touch an unreadable password.
            SetDlgItemTextW(dlg, c.nameId, u"acct");
            if (!c.typed) return;
            // As typed: the edit marks itself modified, which setting its text does not do.
            SetDlgItemTextW(dlg, c.passId, c.typed);
            SendDlgItemMessageW(dlg, c.passId, EM_SETMODIFY, TRUE, 0);
        });
        PlatScriptClose(IDOK);
        ASSERT_EQ(open(c.tmpl), IDOK);
        EXPECT_EQ(shown, u"");
        if (!c.typed) {
            EXPECT_EQ(*c.len, 5);
            EXPECT_EQ(std::memcmp(c.field, before.data(), c.cb), 0);
        } else {
            EXPECT_GT(*c.len, 0);
            // A length of 5 would mean that the old bytes are still counted; a new cipher must
            // bring its own length.
            EXPECT_NE(*c.len, 5);
        }
    }
}

// The order of the two passwords matters: the empty one is entered over the cipher that the first
// round stored, so leftovers of it would be found.
TEST_F(InitPage, PasswordsGoThroughTheCipherAndAnEmptiedOneLeavesNothing)
{
    for (const char16_t* pass : {u"secret", u""}) {
        SCOPED_TRACE(narrow(pass));
        doc().nUserAuthKind = 1;
        PlatScriptOnDialog(0, u"Attestation Setting");
        look([&](HWND dlg) {
            SetDlgItemTextW(dlg, 1874, u"alice");
            SetDlgItemTextW(dlg, 2028, pass);
        });
        PlatScriptClose(IDOK);
        ASSERT_EQ(open(DLG_ATTESTATION), IDOK);
        if (pass[0]) {
            EXPECT_GT(doc().nAuthUserPassLen, 0);
            const std::string_view secret = "secret";
            // std::search returns the end of the range when nothing is found, so equality with the
            // end means the plain word is nowhere in the 81 bytes.
            EXPECT_EQ(std::search(doc().szAuthUserPass, doc().szAuthUserPass + 81, secret.begin(), secret.end()),
                      doc().szAuthUserPass + 81) << "stored as cipher, not as text";
        } else {
            EXPECT_EQ(doc().nAuthUserPassLen, 0);
            const char zero[81] = {};
            EXPECT_EQ(std::memcmp(doc().szAuthUserPass, zero, 81), 0) << "no old cipher bytes stay";
        }
        // Opens the dialog again to go the other way: the stored cipher must come back as the text
        // that was typed, and the emptied one as nothing.
        std::u16string shown;
        PlatScriptOnDialog(0, u"Attestation Setting");
        look([&](HWND dlg) {
            WCHAR t[90] = {};
            GetDlgItemTextW(dlg, 2028, t, 90);
            shown = t;
        });
        PlatScriptClose(IDCANCEL);
        open(DLG_ATTESTATION);
        EXPECT_EQ(shown, pass);
    }
}

}  // namespace
