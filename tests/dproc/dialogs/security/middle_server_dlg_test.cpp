// The generated middle-server login dialog: its pixel layout, the three passes of checks, the answers
// stored and shown again, Verify, and the entry points' refusals.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/device_options.h"
#include "common/user_store.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/security/middle_server_dlg.h"
#include "dproc/middle_server_form_fixture.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"
#include "dproc/user_printer_fixture.h"

namespace {

using Inspect = std::function<void(HWND)>;

// Bridges the script's plain callback and the tests' lambdas: pv is the address of an Inspect.
// That object must stay alive until the script has run, which is why the tests keep each lambda in
// a named variable until Open returns.
void run_inspect(HWND hDlg, void* pv) { (*static_cast<Inspect*>(pv))(hDlg); }

// Gives a control's rectangle relative to the dialog's client area, so the expected numbers don't
// depend on where the window stands on screen. A missing control gives an all-zero rectangle,
// which the size checks then reject.
RECT client_rect_of(HWND hDlg, int id)
{
    RECT r{};
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return r;
    GetWindowRect(h, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(hDlg, &a);
    ScreenToClient(hDlg, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// IsWindowVisible also looks at the parents, so this is true only while the dialog itself is
// visible. A missing control counts as not shown.
bool shown(HWND hDlg, int id)
{
    HWND h = GetDlgItem(hDlg, id);
    return h && IsWindowVisible(h);
}

bool enabled(HWND hDlg, int id)
{
    HWND h = GetDlgItem(hDlg, id);
    return h && IsWindowEnabled(h);
}

// Holds at most 299 characters plus the terminator; a longer text comes back cut. A missing
// control reads as an empty string.
std::u16string text_of(HWND hDlg, int id)
{
    WCHAR w[300] = {};
    GetDlgItemTextW(hDlg, id, w, 300);
    return w;
}

// Fixture for the dialog tests. A test caches a form, queues the script's steps and then calls
// Open, which runs the dialog through them. Values seen inside the dialog are saved by a lambda
// and checked after Open returns, when the controls no longer exist.
class MiddleServerDlg : public UserPrinterTest {
protected:
    // The base goes first, since h_ comes from it. The device block and options start zeroed
    // except for nUserAuthKind, which starts at 1 so that a test can tell public use (0) from a
    // value left alone.
    void SetUp() override
    {
        UserPrinterTest::SetUp();
        ResetUIEncryptionSetting();
        PlatResetScript();
        blk_ = std::make_unique<OEMDEV>();
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
        blk_->nUserAuthKind = 1;
        dev_ = std::make_unique<DevOption>();
        std::memset(dev_.get(), 0, sizeof(DevOption));
        work_.assign(SHEET_WORKAREA_SIZE, 0);
    }
    // Undoes SetUp in reverse, with the base last, so that script steps and the cipher setting
    // don't carry over into the next test.
    void TearDown() override
    {
        PlatResetScript();
        ResetUIEncryptionSetting();
        UserPrinterTest::TearDown();
    }
    // The sample's machine tracks accounts: the OK and Verify buttons then follow the form's answers.
    void TrackAccounts()
    {
        // The position of the key in the definition table is also its index in
        // dwDeviceOptionIndex. The walk ends at an empty key, and a null table leaves the options
        // as they are.
        for (DWORD i = 0; g_pDeviceOptionDef && g_pDeviceOptionDef[i].key[0] && i < DEVDMODE_DEVICE_OPTIONS; ++i)
            if (std::strncmp(g_pDeviceOptionDef[i].key, "DevAccountTrack", sizeof g_pDeviceOptionDef[i].key) == 0)
                dev_->dwDeviceOptionIndex[i] = 1;
    }
    // The form as the update check leaves it: cached, its revision, default answers.
    void Cache(msform::Form& f, DWORD revision = 7)
    {
        // The order follows the form's life: the form is saved, its revision is recorded, then the
        // working copy is filled with default answers. A failed ASSERT here leaves this helper,
        // not the calling test. Calling it again discards answers stored earlier.
        SaveControlInfo(h_, revision, f.b.data());
        ASSERT_TRUE(SetMiddleServerRenewalFlag(h_, revision));
        ASSERT_TRUE(ResetMiddleServerEntries(h_, f.b.data()));
    }
    // Comes before the steps meant for one opening of the dialog; a test that opens it twice
    // resets the script and calls this again.
    void OnDialog() { ASSERT_TRUE(PlatScriptOnDialog(0, u"???")); }
    // Queues the address of fn, not a copy. The lambda runs later, while Open is in progress, so
    // results it writes must not be read before then.
    void Call(Inspect& fn) { ASSERT_TRUE(PlatScriptCall(run_inspect, &fn)); }
    // Runs the dialog with no parent window and returns its result: 1 after an accepted OK, 2
    // after a cancel and also when the dialog was refused before opening.
    INT_PTR Open()
    {
        return DoMiddleServerAuthenticDlg(nullptr, nullptr, blk_.get(), dev_.get(), h_, nullptr,
                                          reinterpret_cast<SheetWorkArea*>(work_.data()));
    }
    // Matches at the start of a line only, because rfind with position 0 cannot look further in.
    // The tests use it to tell whether a "box" or an "open" line was logged.
    bool LogHas(const std::u16string& prefix)
    {
        for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
            WCHAR line[200];
            PlatGetScriptLog(i, line, 200);
            if (std::u16string(line).rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
    // Entry i's field of the working copy, deciphered.
    std::string Stored(int i, DWORD at, DWORD enc, DWORD lenAt)
    {
        std::vector<BYTE> b(kEntBytes);
        if (!GetInterimUITmp(h_, nullptr, b.data()))
            return "<none>";
        BYTE* e = b.data() + kEntFirst + i * kEntBytesEach;
        SHORT len;
        std::memcpy(&len, e + lenAt, 2);
        // A length of zero or less means nothing was stored, so there is nothing to decipher.
        if (len <= 0)
            return "";
        // Deciphering overwrites its buffer, so it works on a copy of the field. The returned
        // count bounds strnlen, which ends the string at the first zero byte or at n.
        std::vector<BYTE> f(e + at, e + at + enc);
        const DWORD n = DecryptUIStringByMode(h_, f.data(), DWORD(len), enc);
        return std::string(reinterpret_cast<const char*>(f.data()), strnlen(reinterpret_cast<const char*>(f.data()), n));
    }
    std::unique_ptr<OEMDEV> blk_;
    std::unique_ptr<DevOption> dev_;
    std::vector<BYTE> work_;
};

// ---- Layout ---------------------------------------------------------------------------------------

TEST_F(MiddleServerDlg, FormWithoutItemsIs498Wide)
{
    msform::Form f;
    Cache(f);
    OnDialog();
    RECT dlg{}, ok{}, pub{};
    // Starts as the opposite of what is expected, so the test fails if the lambda never runs. The
    // flags in the later tests follow the same pattern.
    bool group = true;
    Inspect look = [&](HWND h) {
        GetWindowRect(h, &dlg);
        ok = client_rect_of(h, IDOK);
        pub = client_rect_of(h, IDC_MSA_PUBLIC_USER);
        group = shown(h, IDC_MSA_ITEMS_GROUP);
    };
    Call(look);
    // Ends the dialog from the script; IDCANCEL is what makes Open return 2.
    ASSERT_TRUE(PlatScriptClose(IDCANCEL));
    EXPECT_EQ(Open(), 2);
    EXPECT_EQ(dlg.right - dlg.left, 498);
    EXPECT_FALSE(group);
    EXPECT_EQ(pub.left, 10);
    EXPECT_EQ(pub.right - pub.left, 480);
    // Items would start at 57: with none, B = 62.
    EXPECT_EQ(ok.left, 498 - 195);
    EXPECT_EQ(ok.top, 62 + 45);
}

TEST_F(MiddleServerDlg, ItemsStackDownOneColumn)
{
    msform::Form f;
    f.text("user", "User");
    f.choice("c", "Colour", "Yes", "No");
    f.fixed("note", "Note", "Read me");
    f.list("dept", "Department", "d1", {{"d1", "Sales"}});
    Cache(f);
    OnDialog();
    std::vector<RECT> r;
    RECT dlg{};
    bool fixedLabel = true;
    Inspect look = [&](HWND h) {
        // Label ids run on from 1000 across the items whatever their kind: text takes 1000, the
        // choice group 1001, fixed text 1002 for its label and 1003 for its value, the list 1004.
        // Input controls have a base for each kind: 1500 for text, 2500 for choices, 3500 for
        // lists.
        for (int id : {1000, 1500, 1001, 2500, 2501, 1003, 1004, 3500, IDC_MSA_ITEMS_GROUP})
            r.push_back(client_rect_of(h, id));
        fixedLabel = shown(h, 1002);
        GetWindowRect(h, &dlg);
    };
    Call(look);
    ASSERT_TRUE(PlatScriptClose(IDCANCEL));
    Open();
    ASSERT_EQ(r.size(), 9u);
    // Left, top and width; heights are left out here.
    const auto at = [](const RECT& x) { return std::vector<LONG>{x.left, x.top, x.right - x.left}; };
    // Tops trace the stacking: a field sits 16 under its label (57 to 73, 187 to 203), the next
    // item starts 24 below the edit's top (97), and the choice buttons are indented by 8 and stand
    // 19 apart (115, 134).
    EXPECT_EQ(at(r[0]), (std::vector<LONG>{18, 57, 480}));
    EXPECT_EQ(at(r[1]), (std::vector<LONG>{18, 73, 480}));
    EXPECT_EQ(at(r[2]), (std::vector<LONG>{18, 97, 480}));    // choice group
    EXPECT_EQ(at(r[3]), (std::vector<LONG>{26, 115, 456}));
    EXPECT_EQ(at(r[4]), (std::vector<LONG>{26, 134, 456}));
    EXPECT_EQ(at(r[5]), (std::vector<LONG>{18, 167, 480}));   // fixed text's value; its label is hidden
    EXPECT_FALSE(fixedLabel);
    EXPECT_EQ(at(r[6]), (std::vector<LONG>{18, 187, 480}));   // list label
    EXPECT_EQ(at(r[7]), (std::vector<LONG>{18, 203, 480}));
    // The list's height is measured, not written as a number, since a drop-down list sizes its
    // closed part from its font.
    const LONG listHeight = r[7].bottom - r[7].top;
    const LONG lowest = 203 + listHeight + 5;
    EXPECT_EQ(at(r[8]), (std::vector<LONG>{10, 37, 500}));
    // The frame starts at 37, 20 above the first item, and is lowest - 32 high, so its bottom edge
    // falls at lowest + 5.
    EXPECT_EQ(r[8].bottom - r[8].top, lowest - 57 + 25);
    EXPECT_EQ(dlg.right - dlg.left, 525);
}

TEST_F(MiddleServerDlg, TenDateTimesWrapIntoColumns)
{
    msform::Form f;
    for (int i = 0; i < 10; ++i)
        f.date("d" + std::to_string(i), "When", 0);
    Cache(f);
    OnDialog();
    std::vector<RECT> groups;
    LONG separatorTop = 0, separatorHeight = 0;
    Inspect look = [&](HWND h) {
        // A date-time takes ten label ids and its group box has the last of them: 1009 for the
        // first item, 1069 for the seventh, 1099 for the tenth. As 1069 is also the separator's
        // id, the separator is reached below as the window after the Verify button.
        for (int i = 0; i < 10; ++i)
            groups.push_back(client_rect_of(h, 1000 + 10 * i + 9));
        // The seventh item's group box shares the separator's id; the separator still goes under the items.
        HWND sep = GetWindow(GetDlgItem(h, IDC_MSA_VERIFY), GW_HWNDNEXT);
        RECT r{};
        GetWindowRect(sep, &r);
        POINT a{r.left, r.top};
        ScreenToClient(h, &a);
        separatorTop = a.y;
        separatorHeight = r.bottom - r.top;
    };
    Call(look);
    ASSERT_TRUE(PlatScriptClose(IDCANCEL));
    Open();
    ASSERT_EQ(groups.size(), 10u);
    EXPECT_EQ(groups[0].left, 18);
    EXPECT_EQ(groups[0].top, 57);
    // Two neighbours with the same left edge share a column and stand 5 apart: with the height of
    // 72, a group at 57 ends at 129 and the next starts at 134. A different left edge means a new
    // column, back at 57 and 20 to the right of the widest edge so far.
    int columns = 1;
    LONG right = groups[0].right;
    for (size_t i = 1; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].bottom - groups[i].top, 72);
        if (groups[i].left == groups[i - 1].left) {
            EXPECT_EQ(groups[i].top, groups[i - 1].bottom + 5) << i;
        } else {
            ++columns;
            EXPECT_EQ(groups[i].top, 57) << i;
            EXPECT_EQ(groups[i].left, right + 20) << i;
        }
        // Updated after the comparison, so that a new column is measured against the groups before
        // it and not against itself.
        right = std::max(right, groups[i].right);
    }
    // Without a second column the wrapping branch above would never have been tested.
    EXPECT_GT(columns, 1);
    EXPECT_EQ(separatorHeight, 1);
    for (const RECT& g : groups)
        EXPECT_GT(separatorTop, g.bottom);
}

TEST_F(MiddleServerDlg, WideZoneCaptionNarrowsEveryField)
{
    msform::Form f;
    f.date("when", "When", 0);
    Cache(f);
    // Opens the same cached form afresh and returns four control widths, so the two calls differ
    // only in the zone caption.
    const auto measure = [&]() {
        PlatResetScript();
        OnDialog();
        std::vector<LONG> w;
        Inspect look = [&](HWND h) {
            for (int id : {3000, 3004, 3005, 1005})
                w.push_back(client_rect_of(h, id).right - client_rect_of(h, id).left);
        };
        Call(look);
        // EXPECT, since this lambda returns a value and gtest's ASSERT macros need a void
        // function.
        EXPECT_TRUE(PlatScriptClose(IDCANCEL));
        Open();
        return w;
    };
    const std::vector<LONG> normal = measure();
    ASSERT_EQ(normal.size(), 4u);
    EXPECT_EQ(normal[0], 48);
    EXPECT_EQ(normal[2], 96);
    // The entry is picked by position, so its key is checked before its text is overwritten.
    DispString& zone = g_DispInterimAuth[10];
    ASSERT_STREQ(zone.key, "InterimDATCTimeZone");
    const std::u16string wide = u"TIME ZONE OF THE PLACE WHERE THE JOB IS RELEASED, AS THE SERVER KEEPS IT";
    CopyDispText(zone.text, DISPSTR_TEXT_CCH, wide.c_str());
    const std::vector<LONG> narrowed = measure();
    // The table is global; the long caption is cleared before the comparison so that it can't
    // reach later tests.
    std::memset(zone.text, 0, sizeof zone.text);
    // All four controls take one common width of 109, in place of the 48 and 96 measured with the
    // usual caption.
    EXPECT_EQ(narrowed, (std::vector<LONG>{109, 109, 109, 109}));
}

// ---- The three passes ---------------------------------------------------------------------------------

TEST_F(MiddleServerDlg, PassesByEntryMode)
{
    TrackAccounts();
    struct Case {
        const char* name;
        std::function<void(msform::Form&)> form;
        int id;               // control typed into; 0 for none
        const char16_t* text;
        bool first, second, third;
    };
    // Rows differ by the pass that objects. An empty number of mode 3 fails the first pass, while
    // mode 1 lets it through and fails the third. Range bounds are inclusive: with 10 to 20, "20"
    // passes, while "25" and "-0" don't. "a b~" has exactly the minimum of 4 characters. A
    // required list left on its blank entry fails the second pass, as does a required date-time
    // with its zone unset.
    const Case cases[] = {
        {"number confirmed left empty", [](msform::Form& f) { f.number("n", "N", 1); }, 2000, u"", true, true, false},
        {"number required left empty", [](msform::Form& f) { f.number("n", "N", 3); }, 2000, u"", false, true, true},
        {"number not decimal", [](msform::Form& f) { f.number("n", "N", 0); }, 2000, u"12a", false, true, true},
        {"number outside the item's range", [](msform::Form& f) { f.number("n", "N", 0, 10, 20); }, 2000, u"25",
         false, true, true},
        {"number below the item's range", [](msform::Form& f) { f.number("n", "N", 0, 10, 20); }, 2000, u"-0",
         false, true, true},
        {"number at the item's bound", [](msform::Form& f) { f.number("n", "N", 0, 10, 20); }, 2000, u"20", true,
         true, true},
        {"date-time of mode 0, only a bad year", [](msform::Form& f) { f.date("d", "D", 1, 0); }, 3000, u"12a", true,
         true, true},
        {"date-time of mode 1, only a bad year", [](msform::Form& f) { f.date("d", "D", 1, 1); }, 3000, u"12a", true,
         true, false},
        {"date-time of mode 1, only a good year", [](msform::Form& f) { f.date("d", "D", 1, 1); }, 3000, u"2024",
         true, true, true},
        {"date-time required, zone unset", [](msform::Form& f) { f.date("d", "D", 0, 3); }, 3000, u"2024", false,
         false, true},
        {"text required left empty", [](msform::Form& f) { f.text("t", "T", 1, 3); }, 0, u"", false, true, true},
        {"text of letters and digits with a dash", [](msform::Form& f) { f.text("t", "T", 1, 0, 3); }, 1500, u"a-b",
         false, true, true},
        {"text shorter than its minimum", [](msform::Form& f) { f.text("t", "T", 1, 0, 0, 4); }, 1500, u"abc",
         false, true, true},
        {"text of printable ASCII", [](msform::Form& f) { f.text("t", "T", 1, 0, 2, 4); }, 1500, u"a b~",
         true, true, true},
        {"text typed past 64 characters stops at them", [](msform::Form& f) { f.text("t", "T", 1, 0); }, 1500,
         u"0123456789012345678901234567890123456789012345678901234567890123x", true, true, true},
        {"required list on its blank entry",
         [](msform::Form& f) { f.list("l", "L", "zz", {{"a", "A"}}, 3); }, 0, u"", true, false, true},
        {"required list whose default matched", [](msform::Form& f) { f.list("l", "L", "a", {{"a", "A"}}, 3); }, 0,
         u"", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatResetScript();
        msform::Form f;
        c.form(f);
        Cache(f);
        OnDialog();
        // With id 0 nothing is typed and the item is judged as the form set it up.
        if (c.id) {
            ASSERT_TRUE(PlatScriptType(c.id, c.text));
        }
        BOOL got[3] = {};
        // Calls the passes directly, each one whatever the others returned, so a row that fails
        // early still shows the results of the later passes.
        Inspect passes = [&](HWND h) {
            got[0] = CheckTextEntries(h);
            got[1] = CheckListEntries(h);
            got[2] = CollectMiddleServerEntries(h, FALSE);
        };
        Call(passes);
        ASSERT_TRUE(PlatScriptClose(IDCANCEL));
        EXPECT_EQ(Open(), 2);
        // A BOOL may be any nonzero value, so it is reduced to true or false before comparing.
        EXPECT_EQ(got[0] != FALSE, c.first);
        EXPECT_EQ(got[1] != FALSE, c.second);
        EXPECT_EQ(got[2] != FALSE, c.third);
    }
}

TEST_F(MiddleServerDlg, FailedCheckKeepsTheDialogOpenOnTheField)
{
    msform::Form f;
    f.text("user", "User", 1, 3);
    Cache(f);
    OnDialog();
    ASSERT_TRUE(PlatScriptClick(IDOK));   // refused: the required text is empty
    HWND focus = nullptr, edit = nullptr;
    Inspect look = [&](HWND h) {
        // Focus has to be read while the dialog is open. It shows where the refused OK left the
        // user: in the edit that failed the check.
        focus = GetFocus();
        edit = GetDlgItem(h, 1500);
    };
    Call(look);
    ASSERT_TRUE(PlatScriptType(1500, u"alice"));
    ASSERT_TRUE(PlatScriptClick(IDOK));
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(focus, edit);
    EXPECT_TRUE(LogHas(u"box"));
    EXPECT_EQ(Stored(0, 36, 401, 438), "alice");
    // OK with an ordinary answer leaves the kind at 1. The unary plus hands gtest a copy of the
    // value instead of a reference to the member.
    EXPECT_EQ(+blk_->nUserAuthKind, 1);
}

// ---- Values stored and shown again --------------------------------------------------------------------

TEST_F(MiddleServerDlg, HalfHourWestIsStoredAndShownAgain)
{
    msform::Form f;
    f.date("when", "When", 0);
    Cache(f);
    OnDialog();
    Inspect pick = [&](HWND h) {
        // Starting at -1 searches the whole list, and the match is on the full string. If the
        // entry is missing, the ASSERT leaves the lambda before a selection is made.
        const LRESULT at = SendDlgItemMessageW(h, 3005, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"-00:30"));
        ASSERT_NE(at, CB_ERR);
        SendDlgItemMessageW(h, 3005, CB_SETCURSEL, WPARAM(at), 0);
    };
    Call(pick);
    ASSERT_TRUE(PlatScriptClick(IDOK));
    ASSERT_EQ(Open(), 1);
    // Hours and minutes are separate fields, and the sign belongs to the hours. It has to be kept
    // as the text "-0": as a number it would be 0, and half an hour west would read back as half
    // an hour east.
    EXPECT_EQ(Stored(0, 136, 17, 154), "-0");
    EXPECT_EQ(Stored(0, 156, 17, 174), "30");

    // Opens again without Cache, which would put the default answers back; the zone shown now
    // comes from what the first OK stored.
    PlatResetScript();
    OnDialog();
    std::u16string shownZone;
    Inspect look = [&](HWND h) { shownZone = text_of(h, 3005); };
    Call(look);
    ASSERT_TRUE(PlatScriptClose(IDCANCEL));
    Open();
    EXPECT_EQ(shownZone, u"-00:30");
}

TEST_F(MiddleServerDlg, BlankListEntryOnlyWhenTheDefaultDidNotMatch)
{
    TrackAccounts();
    // The default "D2" matches the key "d2" regardless of case, and the stored answer is the
    // list's own "d2". With "zz" nothing matches, so a blank third entry is added and selected,
    // and an empty key is stored; this list isn't required, so OK accepts it.
    struct Case {
        const char* def;
        int entries;
        std::u16string selected;
        std::string key;
    } const cases[] = {{"D2", 2, u"Design", "d2"}, {"zz", 3, u"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        PlatResetScript();
        msform::Form f;
        f.list("dept", "Department", c.def, {{"d1", "Sales"}, {"d2", "Design"}});
        Cache(f);
        OnDialog();
        int count = 0;
        std::u16string sel;
        Inspect look = [&](HWND h) {
            count = int(SendDlgItemMessageW(h, 3500, CB_GETCOUNT, 0, 0));
            sel = text_of(h, 3500);
        };
        Call(look);
        ASSERT_TRUE(PlatScriptClick(IDOK));
        ASSERT_EQ(Open(), 1);
        EXPECT_EQ(count, c.entries);
        EXPECT_EQ(sel, c.selected);
        EXPECT_EQ(Stored(0, 36, 33, 70), c.key);
    }
}

TEST_F(MiddleServerDlg, PublicUserStoresWithoutChecks)
{
    msform::Form f;
    f.text("user", "User", 1, 3);
    f.choice("c", "Colour", "Yes", "No");
    f.date("when", "When", 0);
    Cache(f);
    OnDialog();
    // The second choice is picked before public use is ticked, so there is an answer in the form
    // when its fields become disabled.
    ASSERT_TRUE(PlatScriptClick(2501));
    ASSERT_TRUE(PlatScriptClick(IDC_MSA_PUBLIC_USER));
    bool editEnabled = true, zoneEnabled = true;
    Inspect look = [&](HWND h) {
        editEnabled = enabled(h, 1500);
        zoneEnabled = enabled(h, 3005);   // kind 0 has a zone list, and it follows the others
    };
    Call(look);
    // The required text is still empty, yet OK is accepted with no "box" line, and the kind goes
    // from 1 to 0.
    ASSERT_TRUE(PlatScriptClick(IDOK));
    EXPECT_EQ(Open(), 1);
    EXPECT_FALSE(editEnabled);
    EXPECT_FALSE(zoneEnabled);
    EXPECT_FALSE(LogHas(u"box"));
    EXPECT_EQ(+blk_->nUserAuthKind, 0);
    EXPECT_EQ(Stored(0, 36, 401, 438), "");
    EXPECT_EQ(Stored(1, 36, 17, 54), "0");
}

// ---- Verify and the entry points -----------------------------------------------------------------------

TEST_F(MiddleServerDlg, VerifyLeavesTheWorkingCopyAsItWas)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "working copy existed" : "no working copy");
        PlatResetScript();
        msform::Form f;
        f.text("user", "User");
        Cache(f);
        std::vector<BYTE> before(kEntBytes);
        // Snapshot of the default answers, taken before "bob" is typed.
        ASSERT_TRUE(GetInterimUITmp(h_, nullptr, before.data()));
        OnDialog();
        ASSERT_TRUE(PlatScriptType(1500, u"bob"));
        Inspect verify = [&](HWND h) {
            // Deleted with the dialog already open, just before Verify, so both rounds open from
            // the same state.
            if (!existed)
                DeleteMiddleServerValue(h_, u"InterimUITmp");
            // Sent straight to the dialog, so it arrives whether or not the button is enabled, and
            // SendMessageW returns after the handler has finished.
            SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_MSA_VERIFY, BN_CLICKED), 0);
        };
        Call(verify);
        ASSERT_TRUE(PlatScriptClose(IDCANCEL));
        EXPECT_EQ(Open(), 2);
        std::vector<BYTE> after(kEntBytes);
        // A copy that was missing must still be missing: Verify may not leave one behind. One that
        // existed must match byte for byte, without "bob" in it.
        EXPECT_EQ(GetInterimUITmp(h_, nullptr, after.data()) != FALSE, existed);
        if (existed) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(MiddleServerDlg, MoreThanTenItemsOpenNothing)
{
    msform::Form f;
    // Eleven items, one above the ten that the column test opens.
    for (int i = 0; i < 11; ++i)
        f.text("t" + std::to_string(i), "T");
    Cache(f);
    OnDialog();
    EXPECT_EQ(Open(), 2);
    // A refusal returns 2 just as a cancel does, so the log is what shows that no dialog opened.
    EXPECT_FALSE(LogHas(u"open"));
}

TEST_F(MiddleServerDlg, NoCachedFormOffersOnlyPublicUse)
{
    // Cache is not called, so the dialog has no form to show.
    OnDialog();
    bool checked = false, publicEnabled = true;
    Inspect look = [&](HWND h) {
        checked = IsDlgButtonChecked(h, IDC_MSA_PUBLIC_USER) == BST_CHECKED;
        publicEnabled = enabled(h, IDC_MSA_PUBLIC_USER);
    };
    Call(look);
    ASSERT_TRUE(PlatScriptClose(IDCANCEL));
    EXPECT_EQ(Open(), 2);
    EXPECT_TRUE(LogHas(u"box"));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(publicEnabled);
    // Public use was ticked on screen, but the cancel keeps the block's kind at 1.
    EXPECT_EQ(+blk_->nUserAuthKind, 1);
}

TEST_F(MiddleServerDlg, PrintTimePopup)
{
    msform::Form f;
    f.text("user", "User");
    Cache(f);
    // The parameter array carries the address of the printer handle, not the handle itself, so it
    // needs a variable that outlives the calls.
    HANDLE holder = h_;
    void* param[4] = {blk_.get(), dev_.get(), &holder, nullptr};
    // Both calls come before a dialog is scripted, and each is told apart by its result: 5 from
    // the first, 2 for a null parameter array.
    EXPECT_EQ(PopupMiddleServerAuthenticDlgIn(param, nullptr), 5);
    EXPECT_EQ(Popup_MiddleServerAuthenticDlg(nullptr), 2);
    OnDialog();
    ASSERT_TRUE(PlatScriptType(1500, u"carol"));
    ASSERT_TRUE(PlatScriptClick(IDOK));
    EXPECT_EQ(Popup_MiddleServerAuthenticDlg(param), 1);
    EXPECT_EQ(Stored(0, 36, 401, 438), "carol");
    // No working copy at print time: nothing to edit.
    DeleteMiddleServerValue(h_, u"InterimUITmp");
    // Starts a fresh script for the last call, which must return 2 and log no "open" line even
    // though a dialog is expected by the script.
    PlatResetScript();
    OnDialog();
    EXPECT_EQ(Popup_MiddleServerAuthenticDlg(param), 2);
    EXPECT_FALSE(LogHas(u"open"));
}

}  // namespace
