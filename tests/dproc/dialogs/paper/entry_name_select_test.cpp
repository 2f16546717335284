// The entry name select dialog on template 3002: the rows it lists, a refresh undone by Cancel, a
// refresh kept by OK that drops a selection whose paper changed (its tray kept), and the dialog
// growing for long names.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dproc/catalogue_fixture.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "plat/commctrl.h"

namespace {

using namespace catalogue;
using namespace paperdlg;

// Each byte becomes one UTF-16 unit with no decoding, so the path has to be plain ASCII; a
// multi-byte character would come out as several wrong units.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Puts the template library in g_Framework.hDlgRes for one test and gives the old handle back
// afterwards. A test prepares the list, queues its script steps and then calls run(), which plays
// them.
class EntryNameSelect : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a catalogue and a sheet_ that may not be set up.
        if (HasFatalFailure()) return;
        res_ = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
        ASSERT_TRUE(res_);
        savedRes_ = g_Framework.hDlgRes;
        sheet_->bPermitted = TRUE;
        g_Framework.hDlgRes = res_;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        PlatResetScript();
        g_Framework.hDlgRes = savedRes_;
        if (res_) FreeLibrary(res_);
        CatalogueTest::TearDown();
    }
    // The sheet's list as a page activation left it: two papers, both valid.
    void stored_list()
    {
        // Entries are numbered from 1: slots 1 and 2 are filled, slot 0 is left as it was, and the
        // name for slot i is names[i - 1].
        work().nEntryPaperNames = 2;
        const char16_t* names[] = {u"Office White", u"Card"};
        for (int i = 1; i <= 2; ++i) {
            EntryPaperName& s = work().aEntryPaperNames[i];
            s.nNumber = SHORT(i);
            // Only the characters are copied, not the terminator, so the name ends correctly only
            // if the rest of szName is already zero.
            std::memcpy(s.szName, names[i - 1], std::char_traits<char16_t>::length(names[i - 1]) * 2);
            s.szNumberText[0] = char16_t(u'0' + i);
            s.nMediaType = 1;
            s.nMediaWeight = 80;
            s.nMediaColor = 1;
        }
        // The mask counts from the high bit: 0x80 is entry 1 and 0x40 is entry 2, so 0xC0 shows
        // both and 0x40 alone hides entry 1.
        doc().byEntryPaperBits[0] = 0xC0;
    }
    // The dialog is modal and the call returns only when it closes, so each step, the closing one
    // included, must be queued beforehand. The result is the id the dialog ended with.
    INT_PTR run()
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(DLG_ENTRY_NAME_SELECT), nullptr, EntryNameSelectDlgProc,
                               reinterpret_cast<LPARAM>(ctx()));
    }
    static int rows(HWND dlg) { return int(SendDlgItemMessageW(dlg, IDC_ENS_LIST, LVM_GETITEMCOUNT, 0, 0)); }

    HMODULE res_ = nullptr;
    HMODULE savedRes_ = nullptr;
};

// Carries findings out of script callbacks. The row count starts at -1, which no list reports, so
// a callback that never ran fails the check on it.
struct Seen {
    int rows = -1;
    LONG width = 0;
    bool allControls = true;
};

TEST_F(EntryNameSelect, ListsTheValidEntriesAndHasEveryControlOfItsTemplate)
{
    stored_list();
    doc().byEntryPaperBits[0] = 0x40;   // entry 1 masked
    Seen seen;
    PlatScriptOnDialog(DLG_ENTRY_NAME_SELECT, nullptr);
    // The callback is a plain function pointer, so the lambda may capture nothing; results leave
    // through the pointer, and rows() can be called because it is static.
    PlatScriptCall([](HWND dlg, void* pv) {
        auto* s = static_cast<Seen*>(pv);
        s->rows = rows(dlg);
        for (int id : {3146, 3007, 3008, 1015, 1016, 3819, 3820, 3821, 3822, 1069, 1, 2, 9})
            s->allControls = s->allControls && GetDlgItem(dlg, id) != nullptr;
    }, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.rows, 1);
    EXPECT_TRUE(seen.allControls);
    EXPECT_TRUE(work().pEntryPaperNamesBackup == nullptr);   // freed with the dialog
    EXPECT_TRUE(work().pTrayEntryNameBackup == nullptr);
}

TEST_F(EntryNameSelect, RefreshThenCancelPutsListCountMaskAndSelectionsBack)
{
    stored_list();
    TrayEntryName& main = doc().TrayEntryNameSetInfo.InTaryEntryName;
    main.nEntryNameIndex = 2;
    main.nValueTray = 258;
    main.nValueMediaWeight = 80;
    main.nValueMediaType = 1;
    main.nValueMediaColor = 1;
    // Both copies take the whole block, so the comparisons after Cancel also catch changes in
    // unused slots and in selections other than the main one.
    const auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    std::memcpy(list.get(), work().aEntryPaperNames, kEntryListBytes);
    BYTE sels[TRAY_ENTRY_NAME_BACKUP_SIZE];
    std::memcpy(sels, &doc().TrayEntryNameSetInfo, sizeof sels);

    // The report differs from the stored list in count, numbers and order: Office White moves from
    // number 1 to 8 and Card is gone. Anything Cancel failed to restore would therefore show.
    device_papers({EntryRec("7", u"Gloss", "Coated", "W120", "White", "Punch_OFF"),
                   EntryRec("8", u"Office White", "Plain", "W80", "White", "Punch_OFF"),
                   EntryRec("9", u"Yellow", "Plain", "W80", "Yellow", "Punch_OFF")});
    Seen seen;
    PlatScriptOnDialog(DLG_ENTRY_NAME_SELECT, nullptr);
    PlatScriptClick(IDC_ENS_REFRESH);
    PlatScriptCall([](HWND dlg, void* pv) { static_cast<Seen*>(pv)->rows = rows(dlg); }, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.rows, 3);   // the refresh reached the list
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    // The unary plus passes a temporary, since EXPECT_EQ takes references and a packed field
    // cannot be bound to one.
    EXPECT_EQ(+work().nEntryPaperNames, 2u);
    EXPECT_EQ(std::memcmp(work().aEntryPaperNames, list.get(), kEntryListBytes), 0);
    EXPECT_EQ(doc().byEntryPaperBits[0], 0xC0);
    EXPECT_EQ(doc().byEntryPaperBits[1], 0);
    EXPECT_EQ(std::memcmp(&doc().TrayEntryNameSetInfo, sels, sizeof sels), 0);
    // The constraint engine checks against the list put back, not the refreshed one.
    ASSERT_NE(paperdlg::g_pEntryPaperList, nullptr);
    // Index 3 is past the two stored papers but is where the refresh put its third, so a leftover
    // of the refreshed list is found there.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(+paperdlg::g_pEntryPaperList->rows[i].nNumber, +list[i].nNumber) << i;
}

TEST_F(EntryNameSelect, RefreshThenOkDropsASelectionWhosePaperChangedAndKeepsItsTray)
{
    stored_list();
    struct Case { const char* what; const char* weight; SHORT index; } const cases[] = {
        {"weight changed", "W120", 0},
        {"unchanged", "W80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrayEntryName& main = doc().TrayEntryNameSetInfo.InTaryEntryName;
        // The first case clears the index, so the selection is written anew. The list is not: the
        // second case starts from the one-paper W120 list that OK kept, and the selection survives
        // because its own weight of 80 matches the new W80.
        main = {};
        main.nEntryNameIndex = 1;
        main.nValueTray = 258;
        main.nValueMediaType = 1;
        main.nValueMediaWeight = 80;
        main.nValueMediaColor = 1;
        device_papers({EntryRec("1", u"Office White", "Plain", c.weight, "White", "Punch_OFF")});
        PlatResetScript();
        PlatScriptOnDialog(DLG_ENTRY_NAME_SELECT, nullptr);
        PlatScriptClick(IDC_ENS_REFRESH);
        PlatScriptClose(IDOK);
        EXPECT_EQ(run(), IDOK);
        EXPECT_EQ(+work().nEntryPaperNames, 1u);   // OK keeps the refreshed list
        EXPECT_EQ(+main.nEntryNameIndex, c.index);
        EXPECT_EQ(+main.nValueTray, 258);
    }
}

TEST_F(EntryNameSelect, WithoutPermissionRefreshIsLocked)
{
    stored_list();
    sheet_->bPermitted = FALSE;
    device_papers({EntryRec("1", u"Gloss", "Coated", "W120", "White", "Punch_OFF")});
    PlatScriptOnDialog(DLG_ENTRY_NAME_SELECT, nullptr);
    PlatScriptClick(IDC_ENS_REFRESH);
    // Closed with OK on purpose: Cancel would put the old list back and hide a refresh that had
    // gone through.
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(+work().nEntryPaperNames, 2u);
}

TEST_F(EntryNameSelect, LongNamesWidenTheDialog)
{
    LONG widths[2] = {};
    // Round 0 measures the dialog with short names as the baseline; round 1 gives entry 1 a name
    // of 120 wide letters.
    for (int i = 0; i < 2; ++i) {
        stored_list();
        if (i == 1)
            for (int k = 0; k < 120; ++k) work().aEntryPaperNames[1].szName[k] = u'W';
        Seen seen;
        PlatResetScript();
        PlatScriptOnDialog(DLG_ENTRY_NAME_SELECT, nullptr);
        PlatScriptCall([](HWND dlg, void* pv) {
            // All three rectangles are in screen coordinates and can be compared directly. The
            // lower bound of list.right - 200 catches an OK button that stayed behind while the
            // list grew.
            RECT r{}, list{}, ok{};
            GetWindowRect(dlg, &r);
            GetWindowRect(GetDlgItem(dlg, IDC_ENS_LIST), &list);
            GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
            static_cast<Seen*>(pv)->width = r.right - r.left;
            // The list and the buttons move with the dialog's right edge.
            static_cast<Seen*>(pv)->allControls = list.right < r.right && ok.right < r.right && ok.right > list.right - 200;
        }, &seen);
        PlatScriptClose(IDCANCEL);
        run();
        widths[i] = seen.width;
        EXPECT_TRUE(seen.allControls) << i;
    }
    EXPECT_GT(widths[1], widths[0] + 400);
}

}  // namespace
