// The copy protect editors run from their templates over a sheet of an installed queue: the tabbed
// editor with its print-item and pattern pages, and the simple editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_protect_edit_dlg.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "plat/fonts.h"
#include "plat/commctrl.h"
#include "plat/win.h"
#include "dproc/queue_dialog_fixture.h"
#include "dproc/sheet_page_fixture.h"

namespace {

// Apart from IDC_TAB, which sits on the dialog itself, these controls are looked up through the
// page window that shown_page returns. IDC_REFLECT is looked up on both pages.
constexpr int IDC_TAB = 2125, IDC_STRING_ON = 2128, IDC_SERIAL_ON = 2134, IDC_SHARE_ON = 2135, IDC_JOB_ON = 2139,
              IDC_REFLECT = 2581, IDC_METHOD_STAMP = 2148, IDC_PICTURE = 2146;

// The sample, a driver-type model, loads no texts for the tabbed and simple editors: they keep their
// template caption; the dialogs are copied before they open, so the script knows them by caption.
const char16_t* const kCaption = u"Dlg_CopyProtectEdit";

// Also false when the dialog has no such control, or when a parent window is hidden.
bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The page shown in the editor now.
HWND shown_page(HWND dlg) { return ShownTabPage(dlg, IDC_TAB); }

// A test first queues its script: which dialog to wait for, then clicks, selections and look()
// callbacks that inspect the dialog while it is up. Nothing runs until open() shows the editor and
// plays the steps in order; it returns the closing code. Expectations after open() check what the
// editor left in the document.
class CopyProtectEditors : public QueueDialogFixture {
protected:
    CopyProtectEditors() : QueueDialogFixture(u"Copy Protect", 104) {}
    void SetUp() override
    {
        // The base goes first, because the lines below change the model and message entries of the
        // queue it prepares.
        QueueDialogFixture::SetUp();
        pUiDeviceModel->nCopyProtect = 1;
        pUiDeviceModel->nCopyProtect_DlgType = 1;
        pagetest::set_entry(MSGTBL_MESSAGE, 7, u"Copy protect");
        // The text is set here so that the tests can recognize this warning by its wording.
        pagetest::set_entry(MSGTBL_MESSAGE, 260, u"Choose at least one print item.");
    }
    void TearDown() override
    {
        // These text tables are global. Clearing the entries keeps the tab name that one test
        // writes out of the next test.
        std::memset(g_DispCopyProtectEdit[1].text, 0, sizeof g_DispCopyProtectEdit[1].text);
        std::memset(g_DispCopyProtectEdit[15].text, 0, sizeof g_DispCopyProtectEdit[15].text);
        QueueDialogFixture::TearDown();
    }
    // Sets all five print items at once, so no case depends on flags left by the one before.
    void items(BYTE stamp, BYTE dt, BYTE serial, BYTE share, BYTE job)
    {
        doc().bStamp = stamp;
        doc().bTimeDate = dt;
        doc().bSerialNo = serial;
        doc().bDistributionNumber = share;
        doc().bJobNumber = job;
    }
};

TEST_F(CopyProtectEditors, NoPrintItemAtOkWarnsAndChecksTheOneClearedLast)
{
    struct Case {
        const char* what;
        bool click;      // clear by clicking (the page keeps it) or by setting the box quietly
        int want;
    } kCases[] = {{"cleared last by a click", true, IDC_SERIAL_ON}, {"never touched: String", false, IDC_STRING_ON}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so old steps and old message boxes are dropped; box_text(0) is
        // then the first box of this case.
        PlatResetScript();
        PlatResetMessageBoxes();
        items(1, 0, 1, 0, 0);
        PlatScriptOnDialog(0, kCaption);
        if (c.click) {
            // String goes first and Serial second, which makes Serial the item that OK must turn
            // on again.
            PlatScriptClick(IDC_STRING_ON);
            PlatScriptClick(IDC_SERIAL_ON);
        } else {
            look([](HWND d) {
                // CheckDlgButton changes the box without a click notification, so the page does
                // not learn which item was cleared last and falls back to String.
                CheckDlgButton(shown_page(d), IDC_STRING_ON, BST_UNCHECKED);
                CheckDlgButton(shown_page(d), IDC_SERIAL_ON, BST_UNCHECKED);
            });
        }
        PlatScriptClick(IDOK);
        look([&](HWND d) {
            // The first OK is refused: the editor warns, checks one item, gives it the focus and
            // stays open, which is why this callback still finds the dialog.
            EXPECT_EQ(box_text(0), u"Choose at least one print item.");
            EXPECT_TRUE(checked(shown_page(d), c.want));
            EXPECT_EQ(GetFocus(), GetDlgItem(shown_page(d), c.want));
        });
        // The second OK can close the editor, since an item is checked again.
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_CP_EDIT), IDOK);
        // The unary plus turns the packed field into a plain int, so the macro does not bind a
        // reference to a packed member.
        EXPECT_EQ(c.want == IDC_SERIAL_ON ? +doc().bSerialNo : +doc().bStamp, 1);
    }
}

TEST_F(CopyProtectEditors, CancelUndoesThePrintItemDefaultAndChanges)
{
    items(0, 0, 0, 0, 0);
    doc().nFixedStamp = 5;
    // Taken before the editor opens, because opening it already changes the document: with no item
    // on, the page sets bStamp.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_TRUE(checked(shown_page(d), IDC_STRING_ON)) << "the page turns String on when no item is";
        EXPECT_EQ(+doc().bStamp, 1);
    });
    PlatScriptClick(IDC_JOB_ON);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_EDIT), IDCANCEL);
    // Compares the whole record, so a field that Cancel failed to restore would show whichever one
    // it is.
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);
}

TEST_F(CopyProtectEditors, TabsPagesAndTheirVariants)
{
    std::u16string tab2 = u"Composite";
    // The count includes the terminator, at two bytes a character.
    std::memcpy(g_DispCopyProtectEdit[15].text, tab2.c_str(), (tab2.size() + 1) * 2);
    struct Case {
        LONG dlgType;
        bool shareShown;
    } kCases[] = {{1, true}, {2, false}};
    // Type 1 shows the share and job number boxes and has the pattern controls on its second page;
    // type 2 has neither. The script is reset in each turn because the editor opens once per type.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dlgType);
        PlatResetScript();
        pUiDeviceModel->nCopyProtect_DlgType = c.dlgType;
        items(1, 0, 0, 0, 0);
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) {
            const HWND page = shown_page(d);
            EXPECT_EQ(visible(page, IDC_SHARE_ON), c.shareShown);
            EXPECT_EQ(visible(page, IDC_JOB_ON), c.shareShown);
            EXPECT_FALSE(visible(page, 2144)) << "the angle list is always hidden";
            // The page draws the share number's stop icon through the stop-icon table: an icon the
            // table does not show shrinks to nothing.
            StopIconRow* row = nullptr;
            // The table is searched by control number, so the test does not depend on the order of
            // its rows.
            for (size_t i = 0; i < kStopIconRowCount; ++i)
                if (g_StopIconTable[i].nCtrlId == 2230) row = &g_StopIconTable[i];
            ASSERT_TRUE(row);
            // Switches the icon off, then sends the page a draw request by hand, so the outcome
            // does not depend on when the window would repaint by itself.
            row->bShown = 0;
            DRAWITEMSTRUCT di = {};
            di.CtlType = ODT_BUTTON;
            di.CtlID = 2230;
            di.hwndItem = GetDlgItem(page, 2230);
            SendMessageW(page, WM_DRAWITEM, 2230, reinterpret_cast<LPARAM>(&di));
            RECT rc = {};
            GetWindowRect(GetDlgItem(page, 2230), &rc);
            // The width is the visible proof that the page looked the icon up in the table before
            // drawing it.
            EXPECT_EQ(rc.right - rc.left, 0);
            WCHAR text[64] = {};
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            // Index 1 is the second tab; its caption must be the text placed in table entry 15.
            SendDlgItemMessageW(d, IDC_TAB, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(std::u16string(text), tab2);
        });
        PlatScriptSelect(IDC_TAB, 1);
        look([&](HWND d) {
            const HWND page = shown_page(d);
            // Template 192 has neither the radio buttons nor the pattern list.
            EXPECT_EQ(GetDlgItem(page, IDC_METHOD_STAMP) != nullptr, c.dlgType == 1);
            EXPECT_EQ(GetDlgItem(page, IDC_CP_PATTERN) != nullptr, c.dlgType == 1);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_CP_EDIT), IDOK);
    }
}

TEST_F(CopyProtectEditors, PatternPageStoresAndRedraws)
{
    items(1, 0, 0, 0, 0);
    doc().bCompositeMethod = 1;
    doc().nBackPattern = 3;
    // Replaces the type 1 that SetUp chose; this must happen before the editor opens.
    pUiDeviceModel->nCopyProtect_DlgType = 0;
    PlatScriptOnDialog(0, kCaption);
    PlatScriptSelect(IDC_TAB, 1);
    look([&](HWND d) {
        // The document holds pattern 3 at this point, yet the list shows no selection.
        EXPECT_EQ(SendDlgItemMessageW(shown_page(d), IDC_CP_PATTERN, CB_GETCURSEL, 0, 0), -1)
            << "type 0 opens without a pattern selected";
    });
    PlatScriptSelect(IDC_CP_PATTERN, 1);
    // Item 1 stands for pattern 2, as patterns count from 1 and list items from 0. The callback
    // runs while the editor is open, so the value was stored without waiting for OK.
    look([&](HWND) { EXPECT_EQ(+doc().nBackPattern, 2) << "stored at once"; });
    // The picture counts its paints from here: the method's click must repaint it.
    static int paints;
    // The replacement window procedure is a lambda without captures, as a function pointer
    // requires, so it reaches the counter and the old procedure through statics.
    static WNDPROC before;
    look([&](HWND d) {
        paints = 0;
        const HWND picture = GetDlgItem(shown_page(d), IDC_PICTURE);
        // A failed ASSERT leaves just this callback, not the test; it keeps the code below from
        // subclassing a missing window.
        ASSERT_TRUE(picture);
        before = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(picture, GWLP_WNDPROC));
        SetWindowLongPtrW(picture, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                              if (m == WM_PAINT)
                                  ++paints;
                              // Every message goes on to the old procedure, so the picture still
                              // paints itself and the counter merely watches.
                              return CallWindowProcW(before, h, m, w, l);
                          }));
    });
    PlatScriptClick(IDC_METHOD_STAMP);
    look([&](HWND d) {
        EXPECT_EQ(+doc().bCompositeMethod, 0);
        // The number of paints is left open, since the system may combine or repeat them; one is
        // enough.
        EXPECT_GT(paints, 0) << "the picture is drawn again";
        // The original procedure goes back before the editor closes, so the counting one is out of
        // the way when the picture is destroyed.
        SetWindowLongPtrW(GetDlgItem(shown_page(d), IDC_PICTURE), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(before));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_EDIT), IDOK);
    EXPECT_EQ(+doc().nBackPattern, 2);
    EXPECT_EQ(+doc().bCompositeMethod, 0);
}

TEST_F(CopyProtectEditors, ReflectFollowsTheDeviceInterface)
{
    // Saved before the loop, whose second turn sets the count to 0.
    const LONG rows = pUiDeviceModel->nMachineInfoRows;
    for (bool withInterface : {true, false}) {
        SCOPED_TRACE(withInterface);
        PlatResetScript();
        pUiDeviceModel->nMachineInfoRows = withInterface ? rows : 0;   // no machine row: version 0
        items(1, 0, 0, 0, 0);
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) { EXPECT_EQ(visible(shown_page(d), IDC_REFLECT), withInterface); });
        PlatScriptSelect(IDC_TAB, 1);
        // The control is looked for again after the tab change because shown_page now returns
        // another window.
        look([&](HWND d) { EXPECT_EQ(visible(shown_page(d), IDC_REFLECT), withInterface); });
        PlatScriptClose(IDCANCEL);
        // The closing code is not checked; this test is about what the pages show.
        open(DLG_CP_EDIT);
    }
}

TEST_F(CopyProtectEditors, SimpleEditorStoresAtOnceAndCancelRestores)
{
    // Type 4 goes with the simple editor, which has no tabs: its lists are found on the dialog
    // itself.
    pUiDeviceModel->nCopyProtect_DlgType = 4;
    doc().nStampType = 0;
    doc().nFixedStamp = 1;
    doc().nBackPattern = 1;
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        // Stored values count from 1 and list items from 0, so value 1 in both fields selects item
        // 0.
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_CP_STRING, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_CP_PATTERN, CB_GETCURSEL, 0, 0), 0);
    });
    PlatScriptSelect(IDC_CP_PATTERN, 2);
    // Item 2 is stored as pattern 3 right away, so Cancel has to restore the old value and cannot
    // simply skip saving.
    look([&](HWND) { EXPECT_EQ(+doc().nBackPattern, 3); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_SIMPLE), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);

    // The first script was used up by the first opening, so a new one is queued. It starts from
    // the restored document and checks that OK keeps the change: item 1 becomes value 2.
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    PlatScriptSelect(IDC_CP_STRING, 1);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_SIMPLE), IDOK);
    EXPECT_EQ(+doc().nFixedStamp, 2);
}

// ---- the driver-type editor: the sample model's own kind --------------------------------------------

constexpr int IDC_TEXT = 1678, IDC_FONT = 1350;
// This editor is found by its own title and not by the template caption that the other two keep.
const char16_t* const kDrvCaption = u"Copy Protect Setting";

class CopyProtectDrvEditor : public QueueDialogFixture {
protected:
    CopyProtectDrvEditor() : QueueDialogFixture(u"Copy Protect Drv", 104) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        // The tests below depend on the sample model being of this kind. If it were not, this
        // would stop them before their dialog scripts run.
        ASSERT_EQ(pUiDeviceModel->nCopyProtect, 256);
        pagetest::set_entry(MSGTBL_MESSAGE, 1, u"Warning");
        pagetest::set_entry(MSGTBL_MESSAGE, 32, u"Type a text.");
        // String is on and a fixed string is chosen, so each test starts with the text field
        // closed unless it changes these values.
        doc().bStamp = 1;
        doc().nStampType = 0;
        doc().nFixedStamp = 1;
    }
    // The sample keeps COPY, CONFIDENTIAL and the custom text, in that order.
    static constexpr int kCustomItem = 2, kFixedItem = 0;
};

TEST_F(CopyProtectDrvEditor, CustomTextRequiredFixedStringKeepsTheText)
{
    // A face that is not in the font list. The list then has no selection, and OK must leave the
    // stored name alone instead of writing an empty one.
    const std::u16string face = u"Not In The List";
    std::memcpy(doc().szCPFontName, face.c_str(), (face.size() + 1) * 2);
    PlatScriptOnDialog(0, kDrvCaption);
    look([](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TEXT))); });
    // The custom item opens the text field and moves the focus there, as this choice needs a text.
    PlatScriptSelect(IDC_CP_STRING, kCustomItem);
    look([](HWND d) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TEXT)));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_TEXT));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FONT, CB_GETCURSEL, 0, 0), -1) << "a face the list lacks";
    });
    // The custom text is still empty, so OK is refused with the warning and the following steps go
    // on in the same dialog.
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(box_text(0), u"Type a text.");
        EXPECT_TRUE(IsWindowVisible(d)) << "stays open";
    });
    // Types a text and then goes back to a fixed string. The field closes, but what was typed must
    // survive OK.
    PlatScriptType(IDC_TEXT, u"OURS");
    PlatScriptSelect(IDC_CP_STRING, kFixedItem);
    look([](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TEXT))); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_DRV_EDIT), IDOK);
    EXPECT_EQ(std::u16string(doc().szCPText), u"OURS") << "stored although the string is a fixed one";
    EXPECT_EQ(std::u16string(doc().szCPFontName), face) << "kept";
    EXPECT_EQ(+doc().nFixedStamp, 1);
}

TEST_F(CopyProtectDrvEditor, FontListHoldsTheSheetFacesAndOkStoresTheChosenOne)
{
    // The sheet's face list is built at the first opening and kept for the next one.
    std::u16string first, second;
    PlatScriptOnDialog(0, kDrvCaption);
    look([&](HWND d) {
        const LRESULT n = SendDlgItemMessageW(d, IDC_FONT, CB_GETCOUNT, 0, 0);
        // At least two faces are needed, because the test later switches from the first to the
        // second.
        ASSERT_GE(n, 2) << "the display's TrueType faces";
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR sz[80] = {};
            SendDlgItemMessageW(d, IDC_FONT, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
            // Names starting with @, & or $ must have been left out when the list was filled.
            EXPECT_TRUE(sz[0] && sz[0] != u'@' && sz[0] != u'&' && sz[0] != u'$') << i;
            if (i == 0) first = sz;
            if (i == 1) second = sz;
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_DRV_EDIT), IDCANCEL);
    // The address is remembered to show later that the second opening used the same list and did
    // not build another.
    const void* built = GetSheetWorkArea(&psp)->pFontNameList;
    ASSERT_TRUE(built);
    // A failed ASSERT in the callback would leave only the callback, so the test checks here that
    // the second name was really read.
    ASSERT_FALSE(second.empty());

    // Stores the first face, so that choosing item 1 in the second opening is a real change.
    std::memcpy(doc().szCPFontName, first.c_str(), (first.size() + 1) * 2);
    PlatResetScript();
    PlatScriptOnDialog(0, kDrvCaption);
    look([&](HWND d) {
        WCHAR sz[80] = {};
        GetDlgItemTextW(d, IDC_FONT, sz, 80);
        EXPECT_EQ(std::u16string(sz), first) << "the stored face is selected";
    });
    PlatScriptSelect(IDC_FONT, 1);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_DRV_EDIT), IDOK);
    // The stored name is cut to 31 characters, so a longer face is compared by its beginning.
    EXPECT_EQ(std::u16string(doc().szCPFontName), second.substr(0, 31));
    const void* kept = GetSheetWorkArea(&psp)->pFontNameList;   // packed: read by value
    EXPECT_EQ(kept, built) << "enumerated once a sheet";
}

// A face is listed if it is TrueType, does not come from the device, does not start with @, & or $
// and is not listed yet. The second Plain fails only the last test, and Printer fails for its
// device flag although it is TrueType.
TEST(SheetFontList, OnlyPlainTrueTypeFacesOnce)
{
    struct Case {
        const char16_t* face;
        DWORD type;
        bool listed;
    } kCases[] = {
        {u"Plain", TRUETYPE_FONTTYPE, true},        {u"Plain", TRUETYPE_FONTTYPE, false},
        {u"Raster", 0, false},                      {u"Printer", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, false},
        {u"@Vertical", TRUETYPE_FONTTYPE, false},   {u"&Amp", TRUETYPE_FONTTYPE, false},
        {u"$Dollar", TRUETYPE_FONTTYPE, false},     {u"Other", TRUETYPE_FONTTYPE, true},
    };
    FontNameList list;
    InitFontNameList(&list);
    std::vector<std::u16string> want;
    for (const Case& c : kCases) {
        LOGFONTW lf = {};
        std::memcpy(lf.lfFaceName, c.face, (std::char_traits<char16_t>::length(c.face) + 1) * 2);
        // The return value is 1 for rejected faces too. In a font enumeration 0 means stop, so one
        // raster font would otherwise cut off the faces after it.
        EXPECT_EQ(AddTrueTypeFaceProc(&lf, nullptr, c.type, reinterpret_cast<LPARAM>(&list)), 1) << "goes on";
        if (c.listed) want.push_back(c.face);
    }
    std::vector<std::u16string> got;
    // Walks the list from its head; the names must come in the order in which they were first
    // seen.
    for (const FontNameNode* n = list.pHead; n; n = n->pNext) got.push_back(n->szFaceName);
    EXPECT_EQ(got, want);
    DestroyUiObject(&list, 0);
}

TEST_F(CopyProtectDrvEditor, WithoutPermissionTextAndFontAreLockedToo)
{
    sheet->bPermitted = FALSE;
    doc().nFixedStamp = 100;
    PlatScriptOnDialog(0, kDrvCaption);
    look([](HWND d) {
        // Without permission the string and pattern lists are locked along with the text and font
        // fields.
        for (int id : {IDC_TEXT, IDC_FONT, IDC_CP_STRING, IDC_CP_PATTERN})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_DRV_EDIT), IDCANCEL);
}

TEST(CopyProtectColors, GrayscaleMarksMagentaAndCyan)
{
    OptionItem rows[4] = {};
    const LONG codes[3] = {1, 6, 7};
    // Fills three of the four rows; the last stays zero in all its fields, its size included.
    for (int i = 0; i < 3; ++i) {
        rows[i].cb = sizeof(OptionItem);
        rows[i].key[0] = 'k';
        rows[i].value = codes[i];
        // Marks start at 1, so a row that should lose its mark shows that it was really cleared.
        rows[i].mark = 1;
    }
    // With the flag at 1, codes 6 and 7 end up marked and code 1 loses its mark. With 0, no row
    // stays marked, whatever an earlier call left.
    MarkDriverPatternColors(rows, 1);
    EXPECT_EQ(+rows[0].mark, 0u);
    EXPECT_EQ(+rows[1].mark, 1u);
    EXPECT_EQ(+rows[2].mark, 1u);
    MarkDriverPatternColors(rows, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+rows[i].mark, 0u) << i;
}

}  // namespace
