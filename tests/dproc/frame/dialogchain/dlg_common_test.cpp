// The conventions the paper and finishing dialogs share: VARNEL_D's entry ends a message it handles and
// is skipped when absent, the backup taken at open and restored by Cancel, Default copying only the
// dialog's fields, the lock without permission, the help tables and the range warning.
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "plat/win.h"

namespace {

// A dialog template in memory: a caption and push buttons.
std::vector<BYTE> make_template(std::initializer_list<WORD> ids)
{
    // The bytes follow the order Windows reads: header, menu, class, title, then the items.
    // Nothing in the block carries an offset, so a field left out or swapped shifts all that comes
    // after it.
    std::vector<BYTE> b;
    auto put = [&](const void* p, size_t n) { b.insert(b.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); };
    auto word = [&](WORD w) { put(&w, 2); };
    DLGTEMPLATE t{DWORD(WS_POPUP | WS_CAPTION), 0, WORD(ids.size()), 0, 0, 200, 100};
    put(&t, sizeof t);
    // Two zero words mean no menu and the standard dialog class. The style has no DS_SETFONT, so
    // no font fields follow the title.
    word(0), word(0);
    for (char16_t c : std::u16string(u"Common")) word(c);
    word(0);
    short y = 4;
    // Each item must start on a DWORD boundary. With this caption the header part is 18 + 4 + 14 =
    // 36 bytes and an item 18 + 10 = 28, so the padding adds nothing until a text changes length.
    for (WORD id : ids) {
        while (b.size() % 4) b.push_back(0);
        DLGITEMTEMPLATE it{DWORD(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON), 0, 4, y, 40, 12, id};
        put(&it, sizeof it);
        // 0xFFFF announces an ordinal class and 0x80 is the button; then come the text "B" with
        // its terminator and a zero count of creation data.
        word(0xFFFF), word(0x80), word(u'B'), word(0), word(0);
        y = short(y + 14);
    }
    return b;
}

// One sheet's state and the page that leads to it. The state holds pointers into itself, so it
// stays at one heap address.
struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        // Must come after the memset, which would wipe the pointer again.
        s->pWorkState = s->abWorkState;
        s->bPermitted = TRUE;
        s->pSelf = s->pSelf2 = s.get();
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    OEMDEV* doc() { return GetSheetDocDMode(&page); }
    OEMDEV* backup() { return GetSheetDocDModeBackup(&page); }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page = {};
};

enum : WORD { kEdit = 1001, kOther = 1002, kDefault = 1003 };
// Ends at 0. kOther is left out on purpose, so a test can see that an unlisted control stays
// enabled.
const int kLock[] = {kEdit, kDefault, 0};
// Pairs of control id and help id, ended by a single 0; DWORD(-1) is the WinHelp value for a
// control without help.
const DWORD kHelp[] = {kEdit, 5100, kOther, DWORD(-1), 0};
// Offset and length in bytes: 100 to 103 and 200 to 201.
const DlgFieldSpan kSpans[] = {{100, 4}, {200, 2}};
// The closing 2 is the number of entries in kSpans and must change with it; 4711 is the id the
// fake entry expects to receive.
const DlgCommonDesc kDesc = {4711, FALSE, nullptr, kLock, kHelp, 9901, kDefault, kSpans, 2};

// Handles nothing, so what a test observes comes from the shared functions it calls itself.
INT_PTR CALLBACK quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class DlgCommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tpl_ = make_template({kEdit, kOther, kDefault, IDOK, IDCANCEL});
        // The binding table is global to the process; without this copy a fake entry would leak
        // into later tests.
        saved_ = g_DDProc.apfn[DDP_DDProc_DlgProc];
    }
    void TearDown() override
    {
        g_DDProc.apfn[DDP_DDProc_DlgProc] = saved_;
        if (dlg_) DestroyWindow(dlg_);
    }
    HWND open(Sheet& sh)
    {
        dlg_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl_.data()), nullptr, quiet, 0);
        // The initialisation is called by hand once the window exists, so a test must set up the
        // document and the permission before open().
        InitDlgCommon(kDesc, dlg_, reinterpret_cast<LPARAM>(&sh.page));
        return dlg_;
    }
    std::vector<BYTE> tpl_;
    FARPROC saved_ = nullptr;
    HWND dlg_ = nullptr;
};

// The handle field is what the test asks for; the other fields record what the entry was given.
struct DDCall {
    int id = 0;
    UINT msg = 0;
    BOOL handle = FALSE;
    int calls = 0;
} g_dd;

INT_PTR fake_dd_proc(int id, HWND, UINT msg, WPARAM, LPARAM, BOOL* handled)
{
    ++g_dd.calls;
    g_dd.id = id;
    g_dd.msg = msg;
    *handled = g_dd.handle;
    // Returned even when the message is reported as not handled, so the second case shows that
    // this result is dropped: r is 0 there, not 77.
    return 77;
}

TEST_F(DlgCommonTest, VarnelDEntryEndsOnlyWhatItHandles)
{
    Sheet sh;
    HWND dlg = open(sh);
    // No case expects -5, so the first one also proves that r is written when the entry is absent.
    INT_PTR r = -5;
    struct Case {
        bool bound;
        BOOL handle;
        BOOL ends;
        INT_PTR result;
        int calls;
    } cases[] = {
        {false, FALSE, FALSE, 0, 0},   // VARNEL_D without the entry: skipped
        {true, FALSE, FALSE, 0, 1},    // not handled: the dialog goes on
        {true, TRUE, TRUE, 77, 1},     // handled: its result, nothing else
    };
    for (const Case& c : cases) {
        g_dd = {};
        g_dd.handle = c.handle;
        g_DDProc.apfn[DDP_DDProc_DlgProc] = c.bound ? reinterpret_cast<FARPROC>(fake_dd_proc) : nullptr;
        EXPECT_EQ(RunDlgChainHead(kDesc, dlg, WM_COMMAND, MAKEWPARAM(kOther, BN_CLICKED), 0, &r), c.ends);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(g_dd.calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(g_dd.id, 4711);
        }
    }
}

TEST_F(DlgCommonTest, BackupAtOpenCancelRestoresDefaultCopiesOnlyItsFields)
{
    Sheet sh;
    std::memset(sh.doc(), 0x11, sizeof(OEMDEV));
    open(sh);
    EXPECT_EQ(std::memcmp(sh.doc(), sh.backup(), sizeof(OEMDEV)), 0);

    // Default: the two spans come from the sheet's default block, every other byte stays.
    auto* doc = reinterpret_cast<BYTE*>(sh.doc());
    const auto* def = reinterpret_cast<const BYTE*>(GetSheetDefaultDMode(&sh.page));
    DefaultDlgFields(kDesc, &sh.page);
    EXPECT_EQ(std::memcmp(doc + 100, def + 100, 4), 0);
    EXPECT_EQ(std::memcmp(doc + 200, def + 200, 2), 0);
    // The bytes next to the spans: 99 lies just before the first, 104 = 100 + 4 and 202 = 200 + 2
    // just after each.
    EXPECT_EQ(doc[99], 0x11);
    EXPECT_EQ(doc[104], 0x11);
    EXPECT_EQ(doc[202], 0x11);

    // Cancel: the block as it was at open.
    std::memset(doc + 5000, 0x22, 64);
    // Two changes have to go: the spans Default copied and the 64 bytes at 5000, which no span
    // covers. Hence the comparison of the whole block.
    CancelDlgCommon(dlg_, &sh.page);
    std::vector<BYTE> want(sizeof(OEMDEV), 0x11);
    EXPECT_EQ(std::memcmp(sh.doc(), want.data(), sizeof(OEMDEV)), 0);
}

TEST_F(DlgCommonTest, WithoutPermissionTheListedControlsAreLockedOkAndCancelNot)
{
    for (BOOL permitted : {TRUE, FALSE}) {
        Sheet sh;
        sh.s->bPermitted = permitted;
        HWND dlg = open(sh);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, kEdit)), permitted);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, kDefault)), permitted);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kOther)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDCANCEL)));
        // The next pass overwrites dlg_, so this window is destroyed here; the null keeps TearDown
        // from destroying it a second time.
        DestroyWindow(dlg_);
        dlg_ = nullptr;
    }
}

TEST_F(DlgCommonTest, StoredFieldStandsWhenTheCheckDoesNotRefuse)
{
    Sheet sh;
    HWND dlg = open(sh);
    auto* field = reinterpret_cast<BYTE*>(sh.doc()) + 300;
    const SHORT v = 42;
    // No rules loaded: the check has nothing to refuse.
    EXPECT_TRUE(StoreCheckedField(kDesc, dlg, &sh.page, nullptr, kEdit, field, &v, sizeof v));
    SHORT now;
    // Copied by bytes because the field is a plain byte address inside the block.
    std::memcpy(&now, field, 2);
    EXPECT_EQ(now, 42);
    EXPECT_TRUE(IsCheckRefused(100));
    EXPECT_TRUE(IsCheckRefused(101));
    EXPECT_FALSE(IsCheckRefused(199));
    EXPECT_FALSE(IsCheckRefused(0));
}

TEST_F(DlgCommonTest, RangeWarningIsAWarningBoxAndFocusGoesToTheField)
{
    Sheet sh;
    HWND dlg = open(sh);
    // The focus starts elsewhere, so finding it on kEdit afterwards proves that the warning moved
    // it.
    SetFocus(GetDlgItem(dlg, kOther));
    PlatResetMessageBoxes();
    ShowRangeWarning(dlg, kEdit, 12, u"10.0", u"99.0");
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    PlatMessageBoxRecord rec{};
    WCHAR cap[64], text[256];
    ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 64, text, 256));
    // The mask keeps the icon bits of the box type and ignores its buttons.
    EXPECT_EQ(rec.uType & 0xF0u, UINT(MB_ICONWARNING));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kEdit));
    PlatResetMessageBoxes();
}

TEST_F(DlgCommonTest, HelpMessagesUseTheTableAndTheHelpButtonItsContext)
{
    Sheet sh;
    HWND dlg = open(sh);
    INT_PTR r = 0;
    HELPINFO hi{};
    hi.cbSize = sizeof hi;
    hi.hItemHandle = GetDlgItem(dlg, kEdit);
    EXPECT_TRUE(RunDlgChainHead(kDesc, dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi), &r));
    EXPECT_TRUE(RunDlgChainHead(kDesc, dlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hi.hItemHandle), 0, &r));
    EXPECT_TRUE(RunDlgChainHead(kDesc, dlg, WM_COMMAND, MAKEWPARAM(DLG_HELP_BUTTON, BN_CLICKED), 0, &r));
    // The same dialog id without help table or help context: the messages answered above now go on
    // to the dialog.
    const DlgCommonDesc bare = {4711, FALSE, nullptr, nullptr, nullptr, 0, 0, nullptr, 0};
    EXPECT_FALSE(RunDlgChainHead(bare, dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi), &r));
    EXPECT_FALSE(RunDlgChainHead(bare, dlg, WM_COMMAND, MAKEWPARAM(DLG_HELP_BUTTON, BN_CLICKED), 0, &r));
}

}  // namespace

namespace {

// A dialog opened from another dialog: each opening restores its own copy, whatever the sheet's backup
// holds and whatever other opening is still alive; a released window restores nothing.
TEST_F(DlgCommonTest, OwnBackupIsPerOpening)
{
    Sheet sh;
    auto* doc = reinterpret_cast<BYTE*>(sh.doc());
    std::memset(doc, 0x11, sizeof(OEMDEV));
    // Both windows skip open(), so TearDown doesn't know them and the test destroys them itself.
    HWND outer = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl_.data()), nullptr, quiet, 0);
    ASSERT_TRUE(KeepOwnBackup(outer, &sh.page));
    doc[300] = 0x22;
    HWND inner = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl_.data()), nullptr, quiet, 0);
    ASSERT_TRUE(KeepOwnBackup(inner, &sh.page));
    std::memset(sh.backup(), 0x55, sizeof(OEMDEV));   // the sheet's copy plays no part
    doc[300] = 0x33;
    // The last byte shows that the copy spans the whole block.
    doc[sizeof(OEMDEV) - 1] = 0x44;

    // Byte 300 was 0x11 when the outer copy was taken and 0x22 at the inner one, so cancelling
    // inner gives 0x22 and cancelling outer then gives 0x11.
    EXPECT_TRUE(CancelWithOwnBackup(inner, &sh.page));
    EXPECT_EQ(doc[300], 0x22);
    EXPECT_EQ(doc[sizeof(OEMDEV) - 1], 0x11);
    // Releasing the inner copy first checks that the outer one survives it.
    ReleaseOwnBackup(inner);
    EXPECT_TRUE(CancelWithOwnBackup(outer, &sh.page));
    EXPECT_EQ(doc[300], 0x11);

    ReleaseOwnBackup(outer);
    doc[300] = 0x66;
    EXPECT_FALSE(CancelWithOwnBackup(outer, &sh.page));
    EXPECT_EQ(doc[300], 0x66);
    EXPECT_FALSE(KeepOwnBackup(outer, nullptr));
    DestroyWindow(inner);
    DestroyWindow(outer);
}

}  // namespace
