// Overlay Information on its three templates: the list texts and details, the headings of the
// detail columns, the chosen form gone from disk, Import (new and already listed) and Cancel after
// it, Delete of the last device entry, and the dialog without permission.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/user_printer_key.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/overlay/overlay_info_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/commctrl.h"
#include "plat/commdlg.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

// The fixture opens the queue under this name, and the Import test passes the same name to
// LoadFormList, so both reach the same stored list.
constexpr const WCHAR* kQueue = u"Overlay Info";
constexpr const WCHAR* kCaption = u"Overlay Information";
constexpr const WCHAR* kImportCaption = u"Import Overlay Form File";
// IDC_INFO is read in the host template with one form. IDC_DETAILS and the two _2P controls are
// read in the host template with two.
enum : int { IDC_FORMS = 1326, IDC_IMPORT = 1277, IDC_DELETE = 1278, IDC_PAGES = 1272, IDC_PLACE = 1275,
             IDC_INFO = 1436, IDC_2P = 3168, IDC_FORMS_2P = 3169, IDC_DETAILS = 3170 };

// The detail labels as the dialog has them: the model's texts once loaded, else the built-in ones.
std::u16string L(int i) { return g_HandOn.aszOvlInfoLabel[i]; }

// Widens byte by byte, so it is right for ASCII only. A test directory with other characters in
// its path would not match what the dialog shows.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The values of one form file, which form_bytes puts at fixed offsets. Nothing checks them, so a
// name must fit its field.
struct Form {
    const char* name8;       // the 8-bit name; empty for a form with the wide one only
    const char16_t* wide;
    LONG width, length;
    WORD color, orientation, resolution;
};

// Builds the whole 224-byte file in memory. The numbers go in with the byte order and the sizes of
// the host's own types. The 8-bit name has 64 bytes, from 16 up to the width at 80, and the wide
// name has the 128 bytes from 96 to the end, which is 64 units. Unused bytes stay zero and so end
// a shorter name.
std::string form_bytes(const Form& f)
{
    std::string b(224, '\0');
    std::memcpy(b.data(), "WFV1", 4);
    b[4] = 2;
    b[6] = char(224);
    std::memcpy(b.data() + 16, f.name8, std::strlen(f.name8));
    std::memcpy(b.data() + 80, &f.width, 4);
    std::memcpy(b.data() + 84, &f.length, 4);
    std::memcpy(b.data() + 88, &f.color, 2);
    std::memcpy(b.data() + 90, &f.orientation, 2);
    std::memcpy(b.data() + 92, &f.resolution, 2);
    std::u16string w = f.wide;
    std::memcpy(b.data() + 96, w.data(), w.size() * 2);
    return b;
}

// A text longer than 1023 units comes back cut, so a comparison with a longer one would fail here
// and not in the dialog.
std::u16string text_of(HWND d, int id)
{
    WCHAR sz[1024] = {};
    GetDlgItemTextW(d, id, sz, 1024);
    return sz;
}

// LB_GETTEXT is given no buffer size, so 600 units must hold the longest list entry with its
// closing zero. The buffer starts zeroed, so an index that is not in the list gives an empty
// string.
std::u16string item_text(HWND d, int id, int i)
{
    WCHAR sz[600] = {};
    SendDlgItemMessageW(d, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
    return sz;
}

// The message takes the row in its first parameter and the column from iSubItem, where 0 is the
// label column.
std::u16string cell(HWND d, int row, int col)
{
    WCHAR t[300] = {};
    LVITEMW it{};
    it.pszText = t;
    it.cchTextMax = 300;
    it.iSubItem = col;
    SendDlgItemMessageW(d, IDC_DETAILS, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return t;
}

// The mask must ask for the text, or the list view leaves the buffer alone and the heading reads
// as empty.
std::u16string heading(HWND d, int col)
{
    WCHAR t[100] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = t;
    c.cchTextMax = 100;
    SendDlgItemMessageW(d, IDC_DETAILS, LVM_GETCOLUMNW, WPARAM(col), reinterpret_cast<LPARAM>(&c));
    return t;
}

int column_width(HWND d, int col) { return int(SendDlgItemMessageW(d, IDC_DETAILS, LVM_GETCOLUMNWIDTH, WPARAM(col), 0)); }

// Fixture for the tests below. A test writes form files, stores them as a list, sets the document
// fields, queues the script steps and then calls open_info, which plays them. The checks after it
// read what the dialog left in doc().
class OverlayInfo : public QueueDialogFixture {
protected:
    OverlayInfo() : QueueDialogFixture(kQueue, 106) {}
    void TearDown() override
    {
        // The lists hang on the page that the base fixture provides, so they go before the base
        // takes its own things down.
        ReleaseSheetListsOf(&psp);
        QueueDialogFixture::TearDown();
    }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
    std::string path(const std::string& name) const { return state.dir() + "/" + name; }
    std::u16string write(const std::string& name, const Form& f)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path is handed out.
        std::ofstream(path(name), std::ios::binary) << form_bytes(f);
        return U16(path(name));
    }
    // The user's stored host list holds these files, in order; the sheet loads it.
    void store_forms(const std::vector<std::u16string>& files)
    {
        // Starts from the list as stored, adds and saves, then releases and loads again, so that
        // the tests work on what was read back and not on the copy built here. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        ReleaseSheetListsOf(&psp);
        LoadSheetLists(&psp);
        auto* list = static_cast<FormList*>(work().pFormList);
        ASSERT_TRUE(list);
        for (const auto& f : files) ASSERT_TRUE(AddFormFile(list, f.c_str()));
        ASSERT_TRUE(SaveFormList(list));
        ReleaseSheetListsOf(&psp);
        LoadSheetLists(&psp);
    }
    // pFormList is untyped and holds a DevFormList in the device test. The cast checks nothing, so
    // call this only when the host list is loaded.
    FormList* list() { return static_cast<FormList*>(work().pFormList); }
    // Does what has to be done before the dialog opens: loads the lists, turns stored positions
    // into entries and passes the page along. The dialog is modal, so every script step must be
    // queued before this call.
    INT_PTR open_info(int tid)
    {
        LoadSheetLists(&psp);
        const OEMDEV& d = doc();
        if (tid == DLG_OVERLAY_INFO_DEV) {
            auto* dl = static_cast<DevFormList*>(work().pFormList);
            // The device dialog starts on the first entry whatever nFormListPos says. A missing or
            // empty list gives no current form.
            work().OvlCurrentForm = dl ? dl->pHead : nullptr;
        } else {
            // Entries belong to the list just loaded, so they are looked up after LoadSheetLists
            // and not kept from before.
            work().OvlCurrentForm = FormListEntryAt(list(), d.nFormListPos);
            work().OvlSecondForm = FormListEntryAt(list(), d.nFormListPos2p);
        }
        return MyDialogBox(g_Framework.hDlgRes, nullptr, tid, OverlayInfoDlgProc, reinterpret_cast<LPARAM>(&psp));
    }
    // The two forms differ in every field, so a mix-up shows. Alpha has only the 8-bit name, and
    // its 2100 by 2970 reads as A4, orientation 1 as Portrait and colour 2 as Color. Beta has only
    // the wide name and reads as Landscape and Grayscale.
    const Form alpha{"Alpha", u"", 2100, 2970, 2, 1, 600};
    const Form beta{"", u"Beta wide", 1234, 567, 1, 2, 1200};
};

TEST_F(OverlayInfo, HostListTextsAndTheDetailsEditWithItsTabStop)
{
    const std::u16string a = write("Alpha.WFV", alpha), b = write("b.wfv", beta);
    store_forms({a, b});
    struct Case {
        const char* name;
        LONG colorRow;
        std::u16string expect;
    } cases[] = {
        {"with the colour row", 1,
         L(0) + u"\tAlpha\r\n" + L(1) + u"\tAlpha.WFV\r\n" + L(2) + u"\t" + U16(state.dir()) + u"\r\n\r\n" + L(3) +
             u"\tA4\r\n" + L(4) + u"\tPortrait\r\n" + L(5) + u"\tColor\r\n" + L(6) + u"\t600 dpi\r\n"},
        {"without it", 0,
         L(0) + u"\tAlpha\r\n" + L(1) + u"\tAlpha.WFV\r\n" + L(2) + u"\t" + U16(state.dir()) + u"\r\n\r\n" + L(3) +
             u"\tA4\r\n" + L(4) + u"\tPortrait\r\n" + L(6) + u"\t600 dpi\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 0 the L(5) line drops out and L(6) follows L(4) directly. The other lines stay as
        // they are.
        pUiDeviceModel->bOverlayInfoColor = c.colorRow;
        doc().nFormListPos = 0;
        doc().nOverlay = 2;
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        // These checks run later, inside open_info, when the script reaches them. Capturing by
        // reference is fine because the dialog closes before this scope ends.
        look([&](HWND d) {
            ASSERT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(item_text(d, IDC_FORMS, 0), u"Alpha.WFV (Alpha)");
            EXPECT_EQ(item_text(d, IDC_FORMS, 1), u"b.wfv (Beta wide)");
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(text_of(d, IDC_INFO), c.expect);
        });
        // The second form: a paper no row has is the custom size; landscape and grayscale.
        PlatScriptSelect(IDC_FORMS, 1);
        look([&](HWND d) {
            const std::u16string t = text_of(d, IDC_INFO);
            EXPECT_NE(t.find(L(0) + u"\tBeta wide\r\n"), std::u16string::npos) << std::string(t.begin(), t.end());
            EXPECT_NE(t.find(L(4) + u"\tLandscape\r\n"), std::u16string::npos);
            EXPECT_EQ(t.find(L(3) + u"\tA4"), std::u16string::npos);
            // Beta's colour is 1, so the word must appear when the colour row is on and be absent
            // when it is off.
            EXPECT_EQ(t.find(u"Grayscale") != std::u16string::npos, c.colorRow != 0);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open_info(DLG_OVERLAY_INFO_HOST), IDOK);
        // The unary plus makes an int copy, so the macro binds no reference to the field itself
        // and small types print as numbers.
        EXPECT_EQ(+doc().nFormListPos, 1);
        // Steps left over would mean that the dialog closed early and some checks above never ran.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

TEST_F(OverlayInfo, DetailColumnsFollowTheTwoPageSetting)
{
    const std::u16string a = write("Alpha.WFV", alpha), b = write("b.wfv", beta);
    store_forms({a, b});
    doc().nFormListPos = 0;
    doc().nFormListPos2p = 1;
    doc().bEnable2p = 0;
    doc().nOverlay = 2;   // all pages
    pUiDeviceModel->bOverlayInfoColor = 1;
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_EQ(cell(d, 0, 0), L(0));
        EXPECT_EQ(cell(d, 0, 1), u"Alpha");
        EXPECT_EQ(cell(d, 1, 1), u"Alpha.WFV");
        EXPECT_EQ(cell(d, 3, 1), u"A4");
        // The rows follow the label order, so with the colour row on the resolution is row 6.
        // Without it this index would not fit.
        EXPECT_EQ(cell(d, 6, 1), u"600 dpi");
        EXPECT_EQ(column_width(d, 2), 0) << "no second form column while 2-page is off";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_FORMS_2P)));
        EXPECT_NE(heading(d, 1), L(7));
    });
    // Turning 2-page on must act at once: both form columns get their headings, and the second one
    // shows position 1, which is Beta.
    PlatScriptClick(IDC_2P);
    look([&](HWND d) {
        EXPECT_EQ(heading(d, 1), L(7));
        EXPECT_EQ(heading(d, 2), L(8));
        EXPECT_EQ(cell(d, 0, 2), u"Beta wide");
        EXPECT_GT(column_width(d, 2), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_FORMS_2P)));
        // The rows are shown, never chosen.
        LVITEMW st{};
        st.stateMask = LVIS_SELECTED;
        st.state = LVIS_SELECTED;
        // Tries to select row 0 directly. The count of 0 after it shows that the dialog refuses
        // the change.
        SendDlgItemMessageW(d, IDC_DETAILS, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_DETAILS, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_info(DLG_OVERLAY_INFO_HOST2), IDOK);
    EXPECT_EQ(+doc().bEnable2p, 1);
    EXPECT_EQ(+doc().nFormListPos2p, 1);
}

TEST_F(OverlayInfo, AChosenFormGoneFromDiskMovesTheChoice)
{
    struct Case {
        const char* name;
        bool keepOwn;      // a second own form stays on disk
        SHORT pos, afterPos;
        BYTE afterOn;
    } cases[] = {
        {"own forms remain: position 0", true, 1, 0, 1},
        {"no own forms: nothing chosen, overlay off", false, 0, -1, 0},
    };
    // With kept.WFV in front, the lost form is at position 1 and the choice moves to 0. Alone it
    // is at 0, so the position becomes -1 and the overlay goes off. Both hold even though the
    // dialog is cancelled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string gone = write("gone.WFV", alpha);
        std::vector<std::u16string> files;
        if (c.keepOwn) files.push_back(write("kept.WFV", beta));
        files.push_back(gone);
        store_forms(files);
        // Released before the file is removed, so that open_info loads the stored list again and
        // meets an entry without its file.
        ReleaseSheetListsOf(&psp);
        std::remove(path("gone.WFV").c_str());
        doc().nFormListPos = c.pos;
        doc().bOverlay = 1;
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_info(DLG_OVERLAY_INFO_HOST), IDCANCEL);
        EXPECT_EQ(+doc().nFormListPos, c.afterPos);
        EXPECT_EQ(+doc().bOverlay, c.afterOn);
        // The next round needs a disk with no own form left on it.
        if (c.keepOwn) std::remove(path("kept.WFV").c_str());
        ReleaseSheetListsOf(&psp);
    }
}

TEST_F(OverlayInfo, ImportSelectsTheFileAndCancelThenKeepsTheListWithTheOldChoices)
{
    const std::u16string a = write("Alpha.WFV", alpha);
    write("b.wfv", beta);
    store_forms({a});
    doc().nFormListPos = 0;
    doc().nFormListPos2p = 0;
    doc().nOverlay = 2;
    doc().nFormLaying = 0;
    doc().bEnable2p = 0;
    // The dialog's steps, then those of each of the two file dialogs it opens.
    PlatScriptOnDialog(0, kCaption);
    PlatScriptClick(IDC_IMPORT);
    look([&](HWND d) {
        ASSERT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(cell(d, 0, 1), u"Beta wide");
        EXPECT_EQ(+work().OvlFormListChanged, 1u);
    });
    // The same file again is selected, not added twice.
    PlatScriptSelect(IDC_FORMS, 0);
    // Position 0 was selected just before, so a selection of 1 afterwards must come from this
    // second import.
    PlatScriptClick(IDC_IMPORT);
    look([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCURSEL, 0, 0), 1);
    });
    // These three changes are made only to be undone: after Cancel the document must show the
    // values set at the top of the test.
    PlatScriptSelect(IDC_PAGES, 1);
    PlatScriptSelect(IDC_PLACE, 1);
    PlatScriptClick(IDC_2P);
    PlatScriptClose(IDCANCEL);
    // One round for each click on Import. A missing round would leave the second file dialog
    // without an answer.
    for (int round = 0; round < 2; ++round) {
        PlatScriptOnDialog(0, kImportCaption);
        PlatScriptAnswerFile(U16(path("b.wfv")).c_str());
        PlatScriptClick(IDOK);
    }
    EXPECT_EQ(open_info(DLG_OVERLAY_INFO_HOST2), IDOK) << "the stored list changed: the page takes it";
    EXPECT_EQ(+doc().nOverlay, 2);
    EXPECT_EQ(+doc().nFormLaying, 0);
    EXPECT_EQ(+doc().bEnable2p, 0);
    EXPECT_EQ(+doc().nFormListPos, 1) << "the selection Import stored stays";
    ReleaseSheetListsOf(&psp);
    // Reads the store directly, past the sheet's own copy, to show that Import saved the list. The
    // caller owns the result and frees it.
    FormList* stored = LoadFormList(GetUserKeyVendorWord(), kQueue, u"Varnel Sample");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->pOwnHead && stored->pOwnHead->pNext);
    EXPECT_EQ(std::u16string(stored->pOwnHead->pNext->pszPath), U16(path("b.wfv")));
    FreeFormList(stored);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(OverlayInfo, DeletingTheLastDeviceEntryClearsTheDeviceFormName)
{
    // Set before the reload, because the cast below needs the device list on the page.
    pUiDeviceModel->nOverlay_DlgType = 0;
    pUiDeviceModel->bPrinterOverlay_DLMgr = 0;
    ReleaseSheetListsOf(&psp);
    LoadSheetLists(&psp);
    auto* dl = static_cast<DevFormList*>(work().pFormList);
    ASSERT_TRUE(dl);
    // The entry is added in memory and not saved, so the test counts on open_info keeping a list
    // that is already loaded.
    DevFormEntry* e = AddDevFormEntry(dl, "LETTER", 1);
    ASSERT_TRUE(e);
    e->bRegistered = 1;
    std::strcpy(e->szFormName, "Letterhead");
    const std::u16string name = u"LETTER.PS";
    // Copies 9 units without a closing zero, so the rest of the field must already be zero.
    std::memcpy(doc().szOvlFname_PS, name.c_str(), name.size() * 2);
    doc().dwOvlSrcType = 77;
    doc().nFormListPos = 0;
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        // The first 20 units are the entry name, the form name in brackets and a blank. What
        // follows in the entry is not compared.
        EXPECT_EQ(item_text(d, IDC_FORMS, 0).substr(0, 20), u"LETTER (Letterhead) ");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1210))) << "no download manager on this model";
    });
    PlatScriptClick(IDC_DELETE);
    PlatScriptMessageBoxAnswer(IDYES);
    look([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FORMS, LB_GETCOUNT, 0, 0), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_DELETE)));
        // Delete is disabled once the list is empty, so the focus has to move to another control.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1143);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_info(DLG_OVERLAY_INFO_DEV), IDOK);
    EXPECT_EQ(doc().szOvlFname_PS[0], 0);
    EXPECT_EQ(doc().dwOvlSrcType, def().dwOvlSrcType);
    EXPECT_EQ(+doc().nFormListPos, -1);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
}

TEST_F(OverlayInfo, WithoutPermissionOnlyOkCancelAndHelpWork)
{
    const std::u16string a = write("Alpha.WFV", alpha);
    store_forms({a});
    doc().nFormListPos = 0;
    sheet->bPermitted = FALSE;
    for (int tid : {DLG_OVERLAY_INFO_HOST, DLG_OVERLAY_INFO_HOST2}) {
        SCOPED_TRACE(tid);
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) {
            // Walks the direct children of the dialog. Id 9 is the Help button; the ids skipped
            // below are not checked either way.
            for (HWND k = GetWindow(d, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
                const int id = GetDlgCtrlID(k);
                const bool usable = id == IDOK || id == IDCANCEL || id == 9;
                if (id == 1069 || id >= 4000) continue;
                EXPECT_EQ(IsWindowEnabled(k) != FALSE, usable) << id;
            }
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_info(tid), IDCANCEL);
    }
}

}  // namespace
