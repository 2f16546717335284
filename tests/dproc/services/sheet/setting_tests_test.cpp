// The setting tests of the pages: the installable option selected, the overlay shared folder,
// the custom paper under edit, the cover's per-page list, the device address and the SNMP read
// community.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "common/registry_lists.h"
#include "dproc/services/sheet/setting_tests.h"
#include "plat/secrets.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

// A zeroed SheetState hung behind a property page, because the functions under test receive just
// the page and reach the state through its lParam. The page holds a raw pointer while s owns the
// memory, so the page must not be used after the Sheet is gone.
struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        // Set after the memset, which would otherwise null it again; the work state lies inside
        // the same SheetState.
        s->pWorkState = s->abWorkState;
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    // dev() and opt() go through the sheet's own accessors, so a test writes its settings exactly
    // where a lookup from the page finds them.
    OEMDEV& dev() { return *GetSheetDocDMode(&page); }
    DevOption& opt() { return *GetSheetDevOption(&page); }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page = {};
};

// Gives each test a zeroed device model through the global pUiDeviceModel, so every model switch
// reads as off until the test sets it.
class SettingTests : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        model_ = std::make_unique<BYTE[]>(sizeof(UiDeviceModel));
        std::memset(model_.get(), 0, sizeof(UiDeviceModel));
        pUiDeviceModel = reinterpret_cast<UiDeviceModel*>(model_.get());
    }
    void TearDown() override
    {
        // These globals outlive the test. g_pDeviceOptionDef may point at an array local to a test
        // body and pUiDeviceModel at model_, so both are dropped before that memory can be reached
        // again, and -1 means that no custom paper is remembered.
        pUiDeviceModel = nullptr;
        g_pDeviceOptionDef = nullptr;
        CustomPaperSelIndex = -1;
    }
    // Builds a parent window with one list box. For a child window the HMENU argument carries the
    // control id, which is how SendDlgItemMessageW finds the list later. The caller destroys the
    // parent, and the list goes with it.
    HWND dialog_with_list(int id)
    {
        HWND dlg = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 100, 100, dlg, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr,
                        nullptr);
        return dlg;
    }
    // LB_ADDSTRING returns the index of the new item, which is then used to attach the data. The
    // text is the same for all items because the tests tell them apart by their data.
    void add_item(HWND dlg, int id, LPARAM data)
    {
        const LRESULT i = SendDlgItemMessageW(dlg, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
        SendDlgItemMessageW(dlg, id, LB_SETITEMDATA, WPARAM(i), data);
    }
    std::unique_ptr<BYTE[]> model_;
};

TEST_F(SettingTests, AuthOptionBySelectedItemData)
{
    DeviceOptionDef defs[4] = {};
    // The item data of the list is matched against value, and the key of that row decides. Data 7
    // and 9 lead to the two authentication keys, one of them written in lower case, and give TRUE;
    // 3 leads to OpFinisher and 11 to no row, so both give FALSE.
    const struct { const char* key; LONG value; } kRows[] = {{"OpFinisher", 3}, {"devuserauthentication", 7}, {"DevAccountTrack", 9}};
    for (int i = 0; i < 3; ++i) {
        defs[i].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs[i].key, kRows[i].key);
        defs[i].value = kRows[i].value;
    }
    g_pDeviceOptionDef = defs;
    HWND dlg = dialog_with_list(IDC_INSTALLED_OPTIONS);
    for (LPARAM d : {3, 7, 9, 11})
        add_item(dlg, IDC_INSTALLED_OPTIONS, d);
    EXPECT_FALSE(IsAuthOptionSelected(dlg)) << "no selection";
    const struct { int sel; BOOL auth; } kCases[] = {{0, FALSE}, {1, TRUE}, {2, TRUE}, {3, FALSE}};
    for (auto& c : kCases) {
        SendDlgItemMessageW(dlg, IDC_INSTALLED_OPTIONS, LB_SETCURSEL, WPARAM(c.sel), 0);
        EXPECT_EQ(IsAuthOptionSelected(dlg), c.auth) << c.sel;
    }
    DestroyWindow(dlg);
    HWND bare = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsAuthOptionSelected(bare)) << "no list";
    DestroyWindow(bare);
}

TEST_F(SettingTests, SharedOverlayFolderState)
{
    // Widens byte by byte, which is correct as long as the test directory has an ASCII path.
    const std::u16string dir(state_.dir().begin(), state_.dir().end());
    const std::string ro = state_.dir() + "/ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    // The file has to be written before the chmod below takes the write permission from the
    // folder.
    std::ofstream(ro + "/f.frm") << "x";
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    // Root is not held back by the 0555 mode, so the expected state of this folder depends on who
    // runs the test.
    const bool rootCanWrite = access(ro.c_str(), W_OK) == 0;
    // The state is 1 for a folder that exists, with 16 added when it can be written: 16 + 1 = 17.
    // It is 0 when the folder is missing or unnamed, or when either the model switch or the
    // document's flag is off.
    const struct { const char* what; LONG modelSwitch; SHORT flag; std::u16string path; DWORD state; } kCases[] = {
        {"writable", 1, 1, dir, 17},
        {"present, not writable", 1, 1, dir + u"/ro", rootCanWrite ? 17u : 1u},
        {"missing", 1, 1, dir + u"/none", 0},
        {"empty path", 1, 1, u"", 0},
        {"flag off", 1, 0, dir, 0},
        {"model without shared forms", 0, 1, dir, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        pUiDeviceModel->bOverlay_Shared = c.modelSwitch;
        auto d = std::make_unique<DevOption>();
        std::memset(d.get(), 0, sizeof(DevOption));
        // A value that no case expects, so a result of 0 shows that the function wrote the field
        // and did not just leave it.
        d->dwSharedOverlayState = 99;
        d->nOverlayShared = c.flag;
        std::memcpy(d->szSharedOverlayFolder, c.path.c_str(), (c.path.size() + 1) * sizeof(WCHAR));
        const HCURSOR before = GetCursor();
        CheckOverlaySharedFolder(d.get());
        EXPECT_EQ(+d->dwSharedOverlayState, c.state);
        EXPECT_EQ(GetCursor(), before) << "the cursor is given back";
    }
    // Without write permission on the folder, f.frm could not be deleted when the test directory
    // is cleaned up.
    chmod(ro.c_str(), 0755);
}

TEST_F(SettingTests, RememberedCustomPaper)
{
    HWND dlg = dialog_with_list(IDC_CUSTOM_PAPER_LIST);
    add_item(dlg, IDC_CUSTOM_PAPER_LIST, 0x1111);
    add_item(dlg, IDC_CUSTOM_PAPER_LIST, 0x2222);
    // With two items, index 2 is one past the end. A list box answers LB_ERR (-1) for such an
    // index, and the function has to turn that into 0, the same answer as for no remembered paper.
    const struct { LONG sel; LRESULT data; } kCases[] = {{-1, 0}, {0, 0x1111}, {1, 0x2222}, {2, 0}};
    for (auto& c : kCases) {
        CustomPaperSelIndex = c.sel;
        EXPECT_EQ(GetSelCustomPaperItem(dlg), c.data) << c.sel;
    }
    DestroyWindow(dlg);
    HWND bare = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A valid index, so the 0 below comes from the missing list and not from the -1 case.
    CustomPaperSelIndex = 0;
    EXPECT_EQ(GetSelCustomPaperItem(bare), 0) << "no list";
    DestroyWindow(bare);
}

TEST_F(SettingTests, CoverPerPageListWithTabPaper)
{
    Sheet sh;
    // The tab paper sits in the second row, so the function has to look past the first one. The
    // list plain counts one row but points at the same array: the tab row lies just beyond its
    // count, and reading too far would turn its case to TRUE.
    ISPageListData rows[2] = {};
    rows[1].fgUseTabPaper = 1;
    InterSheetList tab = {}, plain = {};
    tab.ISPageListNum = 2;
    tab.pRows = rows;
    plain.ISPageListNum = 1;
    plain.pRows = rows;
    // List numbers in the document start at 1 while the slots start at 0, so list 1 is slot 0 and
    // list 10 is slot 9. The other slots stay null.
    sh.s->work.apInterSheetList[0] = &plain;
    sh.s->work.apInterSheetList[9] = &tab;
    // List 10 answers TRUE when the per-page set is in use and FALSE when it is not. List 2 meets
    // a null slot, and the numbers 0, 11, 12 and -1 must give FALSE without a list being read.
    const struct { BYTE use; SHORT list; BOOL tab; } kCases[] = {
        {1, 10, TRUE}, {0, 10, FALSE}, {1, 1, FALSE}, {1, 2, FALSE /* not loaded */},
        {1, 0, FALSE}, {1, 11, FALSE}, {1, 12, FALSE}, {1, -1, FALSE},
    };
    for (auto& c : kCases) {
        sh.dev().CoverMFP.bUsePerPageSet = c.use;
        sh.dev().CoverMFP.nPerPageList = c.list;
        EXPECT_EQ(IsCoverPerPageTabPaper(&sh.page), c.tab) << int(c.use) << " " << c.list;
    }
}

// Needs no fixture, since the class is worked out from the document block alone.
TEST(NupLayout, PageOrderClasses)
{
    // One page per sheet is split by orientation: 1 gives class 0 and 2 gives class 1. At 2 and 5
    // pages the class is 2, tried with a different orientation for each. The values 6, 8 and 0,
    // and N-up switched off, give -1.
    const struct { BYTE on; BYTE nup; BYTE orient; int cls; } kCases[] = {
        {1, 1, 1, 0}, {1, 1, 2, 1}, {1, 2, 1, 2}, {1, 5, 2, 2}, {1, 6, 1, -1},
        {1, 8, 1, -1} /* poster counts as no N-up */, {0, 2, 1, -1}, {1, 0, 1, -1},
    };
    auto blk = std::make_unique<OEMDEV>();
    for (const auto& c : kCases) {
        std::memset(blk.get(), 0, sizeof(OEMDEV));
        blk->bNup = c.on;
        blk->nNup = c.nup;
        blk->nOrientation = c.orient;
        EXPECT_EQ(dmode::GetNupLayoutClass(*blk), c.cls) << int(c.on) << " " << int(c.nup) << " " << int(c.orient);
    }
}

// Adds an installed queue on a TCP/IP port and puts its open handle into the sheet, so that an
// address can be looked up from the printer. The base SetUp runs first and the base TearDown last,
// which keeps the queue's handle inside the life of the test state.
class SheetAddress : public SettingTests {
protected:
    void SetUp() override
    {
        SettingTests::SetUp();
        ASSERT_TRUE(testsupport::InstallVarnelQueue(u"Net", u"D", u"/nonexistent", u"tcp:127.0.0.1:9100"));
        // Full access is asked for because derived tests store printer data through this handle,
        // which a handle opened with default rights may not allow.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Net"), &h_, &all));
        sh_.s->hPrinter = h_;
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then h_ can still be null.
        if (h_)
            ClosePrinter(h_);
        SettingTests::TearDown();
    }
    // The length is bounded because fill() leaves the field without a terminator.
    std::string field() const { return std::string(sh_.s->work.szDeviceAddress, strnlen(sh_.s->work.szDeviceAddress, 64)); }
    // Covers all 64 bytes, so an update that forgets the terminator shows up as trailing fill
    // characters.
    void fill(char c) { std::memset(sh_.s->work.szDeviceAddress, c, 64); }
    HANDLE h_ = nullptr;
    Sheet sh_;
};

TEST_F(SheetAddress, TypedPortOrLeftAlone)
{
    // Typed: cut to 63 characters, whatever the field held.
    sh_.opt().nDestCustomize = 2;
    // The letters run a to z and start over, which makes the kept beginning recognisable. All 64
    // places are used, so the function must stop at the field's size and leave the last byte of
    // the target for the terminator: 63 characters.
    for (int i = 0; i < 64; ++i)
        sh_.opt().szIPAddress[i] = u'a' + i % 26;   // no terminator in the field
    fill('x');
    UpdateSheetDevAddress(&sh_.page);
    EXPECT_EQ(field().size(), 63u);
    EXPECT_EQ(field().substr(0, 3), "abc");

    // From the port.
    sh_.opt().nDestCustomize = 0;
    fill('x');
    UpdateSheetDevAddress(&sh_.page);
    EXPECT_EQ(field(), "127.0.0.1");
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Net"), &h, nullptr)) << "the search's own handle was closed";
    ClosePrinter(h);

    // Any other mode leaves the field as it was.
    sh_.opt().nDestCustomize = 1;
    fill('x');
    UpdateSheetDevAddress(&sh_.page);
    EXPECT_EQ(sh_.s->work.szDeviceAddress[63], 'x');

    // A printer that cannot be named clears the field.
    sh_.opt().nDestCustomize = 0;
    // Just the sheet loses the handle; h_ keeps it, and TearDown still closes it.
    sh_.s->hPrinter = nullptr;
    fill('x');
    UpdateSheetDevAddress(&sh_.page);
    // Every byte is checked, because an empty string alone would also pass with old characters
    // left behind the terminator.
    for (char c : sh_.s->work.szDeviceAddress)
        EXPECT_EQ(c, 0);
}

TEST_F(SheetAddress, AddressTooLongLeavesTheFieldEmpty)
{
    HKEY key = nullptr;
    // The key exists because SetUp installed the queue on this port; the test then replaces the
    // address stored there.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                            u"tcp:127.0.0.1:9100",
                            0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // 64 characters plus a terminator need 65 bytes, one more than the field has. A typed address
    // of this length is cut to 63, but one read from the port is dropped, as a shortened host
    // would name another machine.
    const std::u16string host(64, u'h');
    // The size is in bytes and includes the terminator: (64 + 1) * 2 = 130.
    ASSERT_EQ(RegSetValueExW(key, u"IPAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(host.c_str()),
                             DWORD((host.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    sh_.opt().nDestCustomize = 0;
    fill('x');
    UpdateSheetDevAddress(&sh_.page);
    EXPECT_EQ(field(), "");
}

class SnmpCommunity : public SheetAddress {
protected:
    std::string community(HANDLE h)
    {
        char out[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(h, out, sizeof out);
        return out;
    }
    // Encrypts in place: buf holds the plain text on the way in and the cipher on the way out, and
    // cb is the cipher's length, 0 meaning failure. The plain text must leave room for its
    // terminator in the 81 bytes.
    void store(const std::string& plain)
    {
        char buf[kCommunityBuf] = {};
        std::memcpy(buf, plain.data(), plain.size());
        const DWORD cb = EncryptUIString(h_, buf, sizeof buf);
        ASSERT_GT(cb, 0u);
        ASSERT_LE(cb, 82u);
        ASSERT_EQ(SetPrinterDataW(h_, u"SNMPReadCommunityName", REG_BINARY, reinterpret_cast<BYTE*>(buf), cb),
                  DWORD(ERROR_SUCCESS));
    }
    // Truncating replaces the whole file, so one call's setting does not survive into the next.
    // The stream is a temporary and is closed at the end of its statement, before the mode is
    // changed.
    void write_settings(const std::string& text)
    {
        const std::string path = state_.dir() + "/" PLAT_SECRET_SETTINGS_FILE;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    }
    static constexpr DWORD kCommunityBuf = 81;
};

TEST_F(SnmpCommunity, StoredElseTheInstallationsDefault)
{
    EXPECT_EQ(community(nullptr), "wexnor") << "no printer";
    EXPECT_EQ(community(h_), "wexnor") << "nothing stored";
    store("site-read");
    EXPECT_EQ(community(h_), "site-read");
    // 70 characters fit into the buffer of store() with their terminator, so the stored text is
    // longer than what may be returned.
    store(std::string(70, 'c'));
    EXPECT_EQ(community(h_), std::string(64, 'c')) << "cut to 64 bytes";

    // A stored value that is no cipher decrypts to nothing: the default.
    const BYTE junk[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(SetPrinterDataW(h_, u"SNMPReadCommunityName", REG_BINARY, const_cast<BYTE*>(junk), sizeof junk),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(community(h_), "wexnor");

    // From here on the question is asked without a printer, so the value stored in the queue plays
    // no part and the settings file decides.
    write_settings("SnmpReadCommunity = \"campus\"\n");
    EXPECT_EQ(community(nullptr), "campus") << "the installation's own default";
    // One character above the limit of 64. A stored value is cut at that point, but the default is
    // refused as a whole.
    write_settings("SnmpReadCommunity = \"" + std::string(65, 'z') + "\"\n");
    EXPECT_EQ(community(nullptr), "") << "a default longer than the field is not cut into another community";
    write_settings("SnmpReadCommunity = \"unclosed\n");
    EXPECT_EQ(community(nullptr), "") << "a damaged settings file gives no community";
}

}  // namespace
