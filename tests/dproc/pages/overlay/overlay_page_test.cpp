// The Overlay page on a property sheet of the sample queue, played by script: its layout by model, its
// handlers and dialogs, the watermark and overlay lists and the information box, the enable rules and
// Default, and the printer's overlay list turned into the sheet's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/dialogs/overlay/overlay_convert.h"
#include "common/wm_order.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/overlay/overlay_default.h"
#include "dproc/pages/overlay/overlay_lists.h"
#include "dproc/pages/overlay/overlay_page.h"
#include "dproc/pages/overlay/overlay_states.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "dproc/services/webservice/device_lists.h"
#include "dproc/model/options/header_footer_presets.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/picture.h"
#include "plat/uiscript.h"
#include "dproc/doc_page_fixture.h"
#include "dproc/sheet_page_fixture.h"

namespace {

// Forms are stored under this name, so a test must store them for the same queue that its sheet
// opens. The remote queue test spells the name out again behind a server prefix, and both
// spellings must change together.
const WCHAR kQueue[] = u"Overlay Queue";

// Widens byte by byte without decoding, which is enough for the ASCII paths and decimal numbers it
// gets here.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The sheet's change notices, counted while the sheet window is subclassed.
LONG g_nChanged;
// The sheet's own window procedure while counting_proc stands in for it. It is a global because a
// window procedure cannot carry captured state, and a test must fill it and later put it back.
WNDPROC g_pfnSheet;
LRESULT CALLBACK counting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // The notice is counted and still passed on below, so the sheet reacts as it would without the
    // counter.
    if (msg == PSM_CHANGED) ++g_nChanged;
    return CallWindowProcW(g_pfnSheet, h, msg, wp, lp);
}

// Fixture for the page tests. A test sets the model, the document block and the work area first,
// then on_page hands its callback the page window and context. Values needed for the checks are
// copied out of the callback, and expectations mostly follow after it.
class OverlayPage : public DocPageSheet {
protected:
    OverlayPage() : DocPageSheet(kQueue, OVERLAY_TEMPLATE_TALL, Prc_DocWOProc) {}
    void SetUp() override
    {
        // The base comes first so that the two model values below are written over its set-up and
        // are what a test starts from. Tests for other layouts overwrite nOverlay_DlgType again
        // before on_page.
        DocPageSheet::SetUp();
        pUiDeviceModel->nOverlay_DlgType = 1;
        pUiDeviceModel->bOverlay = 1;
    }
    void TearDown() override
    {
        // The table is global and holds a bare pointer to a rule owned by this fixture. It has to
        // be cleared before rule_ is destroyed, or later tests would read freed memory.
        if (rule_) EditItemTable[ruleRow_].pRule = nullptr;
        DocPageSheet::TearDown();
    }
    // A dialog the page is about to open (named by its caption: the page opens its templates from
    // copies) is looked at and cancelled.
    void cancel_dialog(const char16_t* caption, Look f = [](HWND) {})
    {
        // These steps are only queued here, so the call must come before the on_page that opens
        // the dialog. A test then proves that the dialog appeared by finding no pending steps
        // left.
        PlatScriptOnDialog(0, caption);
        look(std::move(f));
        PlatScriptClose(IDCANCEL);
    }
    static void click(HWND page, int id, bool tick)
    {
        // Sending BN_CLICKED by hand does not toggle the box, so its state is set first for a
        // handler that reads it.
        CheckDlgButton(page, id, tick ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static void press(HWND page, int id)
    {
        // Sends the notification straight to the page without touching the button's state. The
        // page's handler has finished when this returns, including a dialog it ran.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static std::vector<std::u16string> lines(HWND page, int id)
    {
        std::vector<std::u16string> v;
        HWND l = GetDlgItem(page, id);
        // For a missing or wrong control the count is zero or negative, so the loop is skipped and
        // the result is empty.
        const LRESULT n = SendMessageW(l, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so the list texts in these tests must stay below
            // 300 characters.
            WCHAR t[300] = {};
            SendMessageW(l, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t));
            v.push_back(t);
        }
        return v;
    }
    static RECT rect_in(HWND page, int id)
    {
        RECT rc{};
        GetWindowRect(GetDlgItem(page, id), &rc);
        // A RECT is laid out as two POINTs, which lets one call turn both corners from screen into
        // page coordinates. Rectangles of different controls can then be compared directly.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // A rule for the copy-guard password that asks for at least one character.
    void require_password()
    {
        // The table ends at a row with an empty item name. The scan does not stop at a match, so
        // with several rows for control 3174 the last would be used.
        for (size_t i = 0; EditItemTable[i].szItem[0]; ++i)
            if (EditItemTable[i].nCtrlId == 3174) ruleRow_ = i;
        rule_ = std::make_unique<EditItemRule>();
        rule_->nLenKind = 101;
        rule_->nMinLen = 1;
        rule_->nMaxLen = 72;
        // ruleRow_ remembers where the pointer went, because TearDown has to take it out of the
        // same row.
        EditItemTable[ruleRow_].pRule = rule_.get();
    }
    // A form file of the test directory ("WFV1", version 1, the form name).
    std::u16string form_file(const std::string& file, const char* name)
    {
        const std::string path = state.dir() + "/" + file;
        // The record is zero-filled, so unset bytes stay zero. Byte 6 holds 96, equal to the size
        // of the array. The name starts at byte 16 and takes at most 63 bytes, which leaves byte
        // 79 as its terminator even for a name cut short.
        BYTE raw[96] = {};
        std::memcpy(raw, "WFV1", 4);
        raw[4] = 1;
        raw[6] = 96;
        std::strncpy(reinterpret_cast<char*>(raw + 16), name, 63);
        FILE* f = std::fopen(path.c_str(), "wb");
        // A non-fatal check, because the fatal ASSERT forms cannot be used in a function that
        // returns a value. The path is returned even if the file could not be written.
        EXPECT_TRUE(f);
        if (f) {
            std::fwrite(raw, 1, sizeof raw, f);
            std::fclose(f);
        }
        return wide(path);
    }
    // The user's own forms stored for the queue as the page will load them.
    void store_forms(const std::vector<std::u16string>& paths, const WCHAR* queue = kQueue)
    {
        WCHAR driver[260] = {};
        GetDriverNameByHandle(h, driver);
        // This list is a temporary copy used to write the stored forms, and is freed again below.
        // The page loads its own, so call this before on_page.
        FormList* list = LoadFormList(GetUserKeyVendorWord(), queue, driver);
        // A failed ASSERT leaves only this helper. The calling test continues, with the failure
        // recorded.
        ASSERT_TRUE(list);
        for (const auto& p : paths) AddFormFile(list, p.c_str());
        // Saving has to come before freeing, since the added files are so far held by the list in
        // memory.
        EXPECT_TRUE(SaveFormList(list));
        FreeFormList(list);
    }
    void clear_forms()
    {
        WCHAR driver[260] = {};
        GetDriverNameByHandle(h, driver);
        FormList* list = LoadFormList(GetUserKeyVendorWord(), kQueue, driver);
        ASSERT_TRUE(list);
        while (list->pOwnHead) RemoveFormFile(list, list->pOwnHead);
        while (list->pSharedHead) RemoveFormFile(list, list->pSharedHead);
        // Both chains are emptied from the head until nothing is left, and the empty list is then
        // saved so that the next load finds no form.
        SaveFormList(list);
        FreeFormList(list);
    }
    // Writes the stored path of one form directly, without going through AddFormFile, so a test
    // can plant a path that is unusable. Values count from 1 and list positions from 0: "Form2" is
    // the form at position 1.
    void set_form_value(int n, const std::u16string& value)
    {
        WCHAR driver[260] = {};
        GetDriverNameByHandle(h, driver);
        FormList* list = LoadFormList(GetUserKeyVendorWord(), kQueue, driver);
        // The key is checked as well as the list, because the value is written through the list's
        // own registry key.
        ASSERT_TRUE(list && list->hKey);
        const std::u16string name = u"Form" + wide(std::to_string(n));
        // The size is in bytes and includes the terminator: a path of 10 characters is written as
        // 22 bytes.
        RegSetValueExW(list->hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(WCHAR)));
        // Freed without saving, since this list was loaded before the write and still describes
        // the old path.
        FreeFormList(list);
    }
    // The state that the tests share with the page. Watermark tables, the printer's form list and
    // the header/footer buffer are put here before on_page, and the page shows them.
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }


    std::unique_ptr<EditItemRule> rule_;
    size_t ruleRow_ = 0;
};

}  // namespace

// ---- the page -------------------------------------------------------------------------------

TEST_F(OverlayPage, ThePageTakesItsCaptionFromTheModelsTexts)
{
    std::u16string caption;
    on_page([&](HWND page, PageContext) {
        WCHAR t[64] = {};
        GetWindowTextW(page, t, 64);
        caption = t;
    });
    EXPECT_EQ(caption, u"Watermarks and Forms");
}

TEST_F(OverlayPage, WithoutAKindComboTheSettingButtonSitsBelowCopyProtectAndOpensItsEditor)
{
    // Copy protection is present, but with dialog type 0 the page has no combo for its kind. That
    // is the layout in which the button moves.
    pUiDeviceModel->nCopyProtect = 1;
    pUiDeviceModel->nCopyProtect_DlgType = 0;
    doc().bCopyProtect = 1;
    RECT box{}, button{};
    bool opened = false;
    // The callback runs once the dialog is on screen, so opened stays false if the button does
    // nothing.
    cancel_dialog(u"Dlg_CopyProtectEdit", [&](HWND d) { opened = GetDlgItem(d, 2126) || GetDlgItem(d, 2125) || d; });
    on_page([&](HWND page, PageContext) {
        box = rect_in(page, 1164);
        button = rect_in(page, 1166);
        press(page, 1166);
    });
    EXPECT_EQ(button.left, box.left);
    // The gap is 5 pixels: a check box ending at 40 puts the button's top at 45.
    EXPECT_EQ(button.top, box.bottom + 5);
    EXPECT_TRUE(opened) << "the copy protect editor opened";
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(OverlayPage, PasswordCopyWithoutAPasswordAsksForOneAndCancelLeavesCopyProtectOff)
{
    pUiDeviceModel->nCopyProtect = 2;
    // With a minimum length of 1, the empty password set below breaks the rule, so ticking the box
    // cannot succeed without the editor.
    require_password();
    doc().nCSE_CopyProtectOp = 2;
    doc().bCopyProtect = 0;
    doc().nCopyGuardPassLen = 0;
    // Starts as the opposite of what is expected, so the test fails if the callback never gets to
    // read the box.
    bool ticked = true;
    cancel_dialog(u"Dlg_CopyProtectEdit");
    on_page([&](HWND page, PageContext) {
        // The editor opens and is cancelled inside this call, so the next line already reads the
        // box as the cancel left it.
        click(page, 1164, true);
        ticked = IsDlgButtonChecked(page, 1164) == BST_CHECKED;
    });
    EXPECT_EQ(PlatScriptPendingSteps(), 0u) << "editor 215 opened";
    EXPECT_FALSE(ticked);
    // The unary plus turns the BYTE into an int, so a failure prints a number and not a character.
    EXPECT_EQ(+doc().bCopyProtect, 0);
    EXPECT_EQ(+work().CopyGuardPasswordPrompt, 0u) << "the flag lives only while the editor is open";
}

TEST_F(OverlayPage, HostOverlayPrintingWithoutFormsRefusesToLeave)
{
    pUiDeviceModel->nOverlay_DlgType = 2;
    // Gives message 295 a known text, so the box check below does not depend on the product's
    // wording.
    pagetest::set_entry(MSGTBL_MESSAGE, 295, u"No form");
    doc().nOverlay_Switch_op = 2;
    BOOL kept = FALSE;
    on_page([&](HWND page, PageContext ctx) {
        doc().nOverlay_Switch_op = 2;   // chosen after the page found no form
        // A nonzero result means that the page wants to stay. The call is made directly, as
        // leaving the tab would make it.
        kept = LeaveOverlayPage(page, ctx);
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(box_text(0), u"No form");
}

TEST_F(OverlayPage, CreatingInTheSharedFolderFallsBackWithTheFolderOff)
{
    pUiDeviceModel->nOverlay_DlgType = 2;
    doc().nOverlay_Switch_op = 4;
    GetSheetDevOption(&psp)->nOverlayShared = 0;
    // The callback is empty because opening the page is the whole test. With sharing off, switch
    // value 4 (create shared form) is turned into 1 (create form) on the way in.
    on_page([](HWND, PageContext) {});
    EXPECT_EQ(+doc().nOverlay_Switch_op, 1);
}

TEST_F(OverlayPage, TheDateTimeButtonOpensTheDialogOfTheModelsType)
{
    // 2055 alone holds 2077, 233 alone 1705; the numbering types carry "Numbering" in the caption.
    const struct {
        // Captions alone do not tell the types apart: 0, 1 and 2 share one, 3 and 4 the other.
        // Control 2077 singles out type 1 and control 1705 type 4, while the remaining types must
        // show neither.
        LONG type;
        const char16_t* caption;
        bool has2077, has1705;
    } cases[] = {{1, u"Date / Time / Page Edit", true, false}, {3, u"Date / Time / Page Edit / Numbering", false, false},
                 {4, u"Date / Time / Page Edit / Numbering", false, true}, {0, u"Date / Time / Page Edit", false, false},
                 {2, u"Date / Time / Page Edit", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Drops steps left over from the previous type, so a dialog that failed to open there
        // cannot upset this one.
        PlatResetScript();
        pUiDeviceModel->nDateTimePage_DlgType = c.type;
        doc().DateTimePageNo.bDateTime = 1;
        // Both flags start wrong, so a dialog that never opens fails the checks for this type.
        bool has2077 = !c.has2077, has1705 = !c.has1705;
        cancel_dialog(c.caption, [&](HWND d) {
            has2077 = GetDlgItem(d, 2077) != nullptr;
            has1705 = GetDlgItem(d, 1705) != nullptr;
        });
        on_page([](HWND page, PageContext) { press(page, 2115); });
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(has2077, c.has2077);
        EXPECT_EQ(has1705, c.has1705);
    }
}

TEST_F(OverlayPage, AnUnusableStoredFormMovesThePositionOrSwitchesTheOverlayOff)
{
    // Both files exist and are usable as stored, Alpha at position 0 and Beta at position 1. A
    // case then spoils or passes over the second one.
    const std::u16string a = form_file("a.frm", "Alpha"), b = form_file("b.frm", "Beta");
    const struct {
        const char* name;
        bool ownForms;
        const char16_t* form2;   // what "Form2" then holds; null: as stored
        // The position before and after the page opens. With position 5 and two stored forms there
        // is no value to load, so the page goes back to 0 and keeps the overlay on. Without any
        // form it goes to -1 and switches the overlay off.
        SHORT pos, wantPos;
        BYTE wantOverlay;
    } cases[] = {
        {"usable form stays", true, nullptr, 1, 1, 1},
        {"UNC path without shared forms", true, u"\\\\server\\forms\\b.frm", 1, 0, 1},
        {"missing file", true, u"/nonexistent/x.frm", 1, 0, 1},
        {"no value", true, nullptr, 5, 0, 1},
        {"no own form at all", false, nullptr, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet keeps the lists it has loaded. Without this release the page would show the
        // forms of the previous case and not those stored below.
        ReleaseSheetListsOf(&psp);
        clear_forms();
        if (c.ownForms) store_forms({a, b});
        // Comes after store_forms, because it replaces a value which that call has just written.
        if (c.form2) set_form_value(2, c.form2);
        doc().bOverlay = 1;
        doc().nFormListPos = c.pos;
        on_page([](HWND, PageContext) {});
        EXPECT_EQ(doc().nFormListPos, c.wantPos);
        EXPECT_EQ(+doc().bOverlay, c.wantOverlay);
    }
}

// ---- the lists ------------------------------------------------------------------------------

TEST_F(OverlayPage, AWatermarkIsTakenWholeWhenOnlyItsTextDiffers)
{
    // Zero-filled and sized for the full capacity, not just for the two entries used. The arrays
    // are handed to the work area below and the test does not free them.
    auto* pub = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo)));
    auto* order = static_cast<WMOrder*>(GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder)));
    ASSERT_TRUE(pub && order);
    for (int i = 0; i < 2; ++i) {
        std::snprintf(pub[i].szKey, sizeof pub[i].szKey, "WM_Test%d", i);
        // Both watermarks get the same title, and the printed string alone tells them apart. A
        // page that recognised a watermark by its title would miss the change.
        std::memcpy(pub[i].szWmkTitle, u"Draft", sizeof u"Draft");
        if (i) std::memcpy(pub[i].szWmkStr, u"SECOND", sizeof u"SECOND");
        else std::memcpy(pub[i].szWmkStr, u"FIRST", sizeof u"FIRST");
        // An order row finds its watermark by key, and bPublic tells which table to search. The
        // list follows the order rows, so row 1 leads to WM_Test1.
        std::memcpy(order[i].szKey, pub[i].szKey, sizeof order[i].szKey);
        order[i].bPublic = 1;
        std::memcpy(order[i].szName, u"Draft", sizeof u"Draft");
    }
    work().pPublicWM = pub;
    work().nPublicWM = 2;
    work().pWMOrder = order;
    work().nWMOrder = 2;
    doc().bWmk = 1;
    doc().wWmkListPos = 0;
    on_page([](HWND page, PageContext) {
        HWND l = GetDlgItem(page, IDC_OVL_WMK_LIST);
        // Setting the selection from code sends no notification, so the LBN_SELCHANGE of a user's
        // click is sent by hand on the next line.
        SendMessageW(l, LB_SETCURSEL, 1, 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_OVL_WMK_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(l));
    });
    EXPECT_EQ(doc().wWmkListPos, 1);
    EXPECT_EQ(std::u16string(doc().WmkInfo.szWmkStr), u"SECOND");
}

// A shorter title written over a longer one leaves the rest of the field behind its end; the chosen
// watermark that says the same is no change, and the page shows it without a notice.
TEST_F(OverlayPage, AWatermarkThatSaysTheSameUpToItsEndIsNoChange)
{
    auto* pub = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo)));
    auto* order = static_cast<WMOrder*>(GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder)));
    ASSERT_TRUE(pub && order);
    std::snprintf(pub[0].szKey, sizeof pub[0].szKey, "WM_Test0");
    std::memcpy(pub[0].szWmkTitle, u"Draft", sizeof u"Draft");
    std::memcpy(pub[0].szWmkStr, u"DRAFT", sizeof u"DRAFT");
    std::memcpy(order[0].szKey, pub[0].szKey, sizeof order[0].szKey);
    order[0].bPublic = 1;
    std::memcpy(order[0].szName, u"Draft", sizeof u"Draft");
    work().pPublicWM = pub;
    work().nPublicWM = 1;
    work().pWMOrder = order;
    work().nWMOrder = 1;
    WMInfo chosen = pub[0];
    // The literal holds "Draft", a terminator and then "Older", so the field reads as "Draft" but
    // differs in its later bytes from the table's zero-filled entry.
    std::memcpy(reinterpret_cast<BYTE*>(&chosen) + offsetof(WMInfo, szWmkTitle), u"Draft\0Older", sizeof u"Draft\0Older");
    std::memcpy(reinterpret_cast<BYTE*>(&chosen) + offsetof(WMInfo, szWmkStr), u"DRAFT\0OLDER", sizeof u"DRAFT\0OLDER");
    // Copied as raw bytes so that padding and leftovers arrive unchanged. The memcmp at the end
    // relies on that.
    std::memcpy(reinterpret_cast<BYTE*>(&doc()) + offsetof(OEMDEV, WmkInfo), &chosen, sizeof chosen);
    doc().bWmk = 1;
    doc().wWmkListPos = 0;
    LONG notices = -1;
    on_page([&](HWND page, PageContext ctx) {
        HWND sheetWnd = GetParent(page);
        // The counter goes in after the page is already open, so notices sent while opening are
        // not counted.
        g_pfnSheet = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(sheetWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
        // From here to the next line but one, only the notices of this activation are counted.
        g_nChanged = 0;
        ActivateOverlayPage(page, ctx);
        notices = g_nChanged;
        // The sheet gets its own procedure back before the callback ends, so closing it runs
        // without the counter.
        SetWindowLongPtrW(sheetWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnSheet));
    });
    EXPECT_EQ(notices, 0);
    // Comparing bytes also covers the text behind the terminators. A page that rewrote the record
    // with equal strings would be caught here.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&doc()) + offsetof(OEMDEV, WmkInfo), &chosen, sizeof chosen), 0)
        << "the chosen record is kept as it was";
}

TEST_F(OverlayPage, FirstAndOtherPagesAreListedAsLabelsAndFormsWithoutASelection)
{
    pUiDeviceModel->nOverlay_DlgType = 2;
    // The second form has an empty name, which shows that the brackets are left out and the file
    // name stands alone.
    store_forms({form_file("a.frm", "Alpha"), form_file("b.frm", "")});
    doc().nOverlay_Switch_op = 2;
    // First and other pages now have forms of their own, at nFormListPos and nFormListPos2p. The
    // list box then shows the chosen pair under labels instead of all forms to pick from.
    doc().bEnable2p = 1;
    doc().nFormListPos = 0;
    doc().nFormListPos2p = 1;
    std::vector<std::u16string> got;
    LRESULT sel = 0;
    WCHAR info[300] = {};
    on_page([&](HWND page, PageContext ctx) {
        got = lines(page, IDC_OVL_FORM_LIST);
        sel = SendDlgItemMessageW(page, IDC_OVL_FORM_LIST, LB_GETCURSEL, 0, 0);
        FormatOverlayInfoText(ctx, info, 300);
    });
    // The labels come from the loaded text table, so the test holds for whatever wording it has.
    const std::u16string first = g_HandOn.aszOvlInfoLabel[7], other = g_HandOn.aszOvlInfoLabel[8];
    EXPECT_EQ(got, (std::vector<std::u16string>{first, u" a.frm (Alpha)", other, u" b.frm"}));
    // -1 is LB_ERR, the answer of a list box without a selection.
    EXPECT_EQ(sel, -1);
    // The box indents a form by two blanks where the list uses one, and the last line ends in a
    // line break too.
    EXPECT_EQ(std::u16string(info), first + u"\r\n  a.frm (Alpha)\r\n" + other + u"\r\n  b.frm\r\n");
}

TEST_F(OverlayPage, APositionPastTheEndNamesTheFirstSharedOrTheLastOwnForm)
{
    // The chain is built by hand on the stack, so the lookup is tested without files or registry
    // and nothing needs freeing.
    FormList list{};
    FormListEntry own[2]{}, shared{};
    own[0].pNext = &own[1];
    list.pOwnHead = &own[0];
    list.pOwnTail = &own[1];
    for (const bool withShared : {false, true}) {
        SCOPED_TRACE(withShared);
        pUiDeviceModel->bOverlay_Shared = withShared ? 1 : 0;
        list.pSharedHead = list.pSharedTail = withShared ? &shared : nullptr;
        // Position 9 is past the end in both rounds. With a shared form present the first shared
        // one is returned, otherwise the last own one.
        EXPECT_EQ(FormAtPosition(&list, 9), withShared ? &shared : &own[1]);
        // Shared forms count before own ones: with one shared form at position 0, the first own
        // form moves to position 1.
        EXPECT_EQ(FormAtPosition(&list, withShared ? 1 : 0), &own[0]);
    }
    FormList empty{};
    EXPECT_EQ(FormAtPosition(&empty, 3), nullptr);
    // A negative position gives null even though the list has entries. It means no form and is not
    // moved to the nearest end.
    EXPECT_EQ(FormAtPosition(&list, -1), nullptr);
}

TEST_F(OverlayPage, APrinterOverlayWithoutALocationRowEndsInABlank)
{
    // With type 0 the list box shows the printer's overlays from pFormList, not the user's form
    // files.
    pUiDeviceModel->nOverlay_DlgType = 0;
    WCHAR driver[260] = {};
    GetDriverNameByHandle(h, driver);
    DevFormList* list = LoadDevFormList(GetUserKeyVendorWord(), kQueue, driver);
    ASSERT_TRUE(list);
    DevFormEntry* e = AddDevFormEntry(list, "LOGO", 777);
    ASSERT_TRUE(e);
    e->bRegistered = 1;
    std::strcpy(e->szFormName, "Company");
    // The list is handed to the work area and not freed in this test.
    work().pFormList = list;
    std::vector<std::u16string> got;
    on_page([&](HWND page, PageContext) { got = lines(page, IDC_OVL_FORM_LIST); });
    // The blank at the end separates the location, which stays empty because number 777 has no
    // location row.
    EXPECT_EQ(got, (std::vector<std::u16string>{u"LOGO (Company) "}));
}

TEST_F(OverlayPage, TheInformationDialogRemovingEveryFormUnticksOverlay)
{
    store_forms({form_file("a.frm", "Alpha")});
    doc().bOverlay = 1;
    doc().nFormListPos = 0;
    bool ticked = true;
    pUiDeviceModel->nSoftOverlay_DlgType = 1;
    // The script runs in the order it is queued: wait for the dialog, select the first form, press
    // 1278, answer the question with Yes, then close with OK. A step out of order would leave the
    // dialog waiting.
    PlatScriptOnDialog(0, u"Overlay Information");
    PlatScriptSelect(1326, 0);
    PlatScriptClick(1278);
    PlatScriptAnswerBox(IDYES);
    PlatScriptClose(IDOK);
    on_page([&](HWND page, PageContext) {
        // Returns after the scripted dialog has closed, so the box read next already reflects the
        // empty list.
        press(page, IDC_OVL_INFO_BUTTON);
        ticked = IsDlgButtonChecked(page, 1205) == BST_CHECKED;
    });
    EXPECT_FALSE(ticked);
    EXPECT_EQ(+doc().bOverlay, 0);
}

TEST_F(OverlayPage, TheSwitchComboNamesTheModelsChoices)
{
    pUiDeviceModel->nOverlay_DlgType = 2;
    std::vector<std::pair<LONG, std::u16string>> got;
    on_page([&](HWND page, PageContext) {
        HWND c = GetDlgItem(page, 3104);
        for (LRESULT i = 0, n = SendMessageW(c, CB_GETCOUNT, 0, 0); i < n; ++i) {
            // The combo stores a pointer to its option row as item data, so value and name are
            // read from the row and not from the displayed text.
            const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0));
            char16_t name[48] = {};
            // Copies 94 of the 96 bytes, which leaves the last character zero as a terminator
            // whatever the row holds.
            std::memcpy(name, row->name, sizeof name - 2);
            got.emplace_back(row->value, name);
        }
    });
    // Sorted by value, so the test fixes which choices exist and how they are named but not their
    // order in the combo.
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<LONG, std::u16string>> want = {
        {0, u"Off"}, {1, u"Create form"}, {2, u"Print with form"}, {3, u"Print with printer form"},
        {4, u"Create shared form"}};
    EXPECT_EQ(got, want);
}

namespace {

// What the page draws for the header/footer combo's items: the record of the item's DC, caught
// on its way through the page.
std::string g_hfDrawn;
WNDPROC g_pfnHfPage;
LRESULT CALLBACK hf_drawing_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    // The order of these tests matters. For other messages lp need not be a pointer, so it is read
    // only once the message is known to be WM_DRAWITEM.
    if (msg != WM_DRAWITEM || !p || p->CtlID != 2116) return CallWindowProcW(g_pfnHfPage, h, msg, wp, lp);
    PlatRecordDcCalls(p->hDC, TRUE);
    const LRESULT r = CallWindowProcW(g_pfnHfPage, h, msg, wp, lp);
    char buf[4096] = {};
    // The record is read before recording is switched off again on the next line.
    PlatGetDcCalls(p->hDC, buf, sizeof buf);
    PlatRecordDcCalls(p->hDC, FALSE);
    // Appended, because the page may be asked to draw more than once during a single paint.
    g_hfDrawn += buf;
    return r;
}

}  // namespace

TEST_F(OverlayPage, TheDevicesHeaderFooterNamesShowInThePresetComboAndItsRegisteredOnesStarred)
{
    pUiDeviceModel->bHeaderFooterNumberHF = 1;
    // A list as the printer would send it: a count in the first two bytes, then entries of fixed
    // size with a state text at the start and the name at a fixed offset. "On" marks a registered
    // entry, "Off" an unused one.
    std::vector<BYTE> hf(kTrlsSizeofHeaderFooter, 0);
    const SHORT count = 2;
    std::memcpy(hf.data(), &count, 2);
    std::memcpy(hf.data() + kDevHeaderFooterFirst, "On", 3);
    std::memcpy(hf.data() + kDevHeaderFooterFirst + kDevHeaderFooterNameAt, "Company", 8);
    std::memcpy(hf.data() + kDevHeaderFooterFirst + kDevHeaderFooterEntryBytes, "Off", 4);
    std::memcpy(hf.data() + kDevHeaderFooterFirst + kDevHeaderFooterEntryBytes + kDevHeaderFooterNameAt, "Unused", 7);
    HeaderFooterPreset second{};
    // The built-in name of the second preset is saved before the device's names are applied, since
    // it is the expected value for the "Off" entry.
    ASSERT_TRUE(GetHeaderFooterPreset(1, &second));
    // The work area only borrows the vector's memory. The pointer is taken out again below, before
    // the vector goes out of scope.
    work().pHeaderFooterList = hf.data();
    work().cbHeaderFooterList = DWORD(hf.size());
    work().bHeaderFooterAcquired = 1;
    ApplyDevHeaderFooterList(&psp);   // as the sheet's first page does once the list is in
    struct Item {
        std::u16string name;
        BYTE mark;
    };
    std::vector<Item> items;
    on_page([&](HWND page, PageContext) {
        HWND c = GetDlgItem(page, 2116);
        // Only the first two items matter, as the device list has two entries.
        for (LRESULT i = 0, n = SendMessageW(c, CB_GETCOUNT, 0, 0); i < n && i < 2; ++i) {
            const auto* row = reinterpret_cast<const BYTE*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0));
            char16_t name[kHeaderFooterPresetNameCch] = {};
            std::memcpy(name, row + kHeaderFooterPresetNameAt, sizeof name - 2);
            items.push_back({name, row[kHeaderFooterPresetMarkAt]});
        }
        // The combo of the sample's template is drawn by the page, so a registered preset shows its star.
        g_hfDrawn.clear();
        // The page is subclassed and not the combo, because an owner-drawn control sends
        // WM_DRAWITEM to its parent.
        g_pfnHfPage = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&hf_drawing_proc)));
        SendMessageW(c, CB_SETCURSEL, 0, 0);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 40);
        HGDIOBJ old = SelectObject(dc, bmp);
        // Painting the combo into a memory bitmap makes it ask the page to draw the selected item,
        // which the recording procedure catches.
        PlatPaintWindowPicture(c, dc);
        // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected
        // into a DC.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnHfPage));
    });
    work().pHeaderFooterList = nullptr;
    work().cbHeaderFooterList = 0;
    work().bHeaderFooterAcquired = 0;
    // The presets are shared by the whole process, so the built-in names have to return before
    // another test reads them.
    RestoreHeaderFooterPresets();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, u"Company");
    EXPECT_EQ(+items[0].mark, 1);
    EXPECT_EQ(items[1].name, std::u16string(second.szName)) << "a preset the device does not use keeps its name";
    EXPECT_EQ(+items[1].mark, 0);
    // The star is added when drawing. The stored name checked above is plain "Company", with the
    // mark kept in its own byte.
    EXPECT_NE(g_hfDrawn.find("\"*Company\""), std::string::npos) << g_hfDrawn;
}

// ---- the enable rules and Default -------------------------------------------------------------

TEST_F(OverlayPage, TheInformationBoxTakesTheListsPlaceByModelAndSwitch)
{
    store_forms({form_file("a.frm", "Alpha")});
    // kAny leaves a state unchecked where this test makes no claim about it.
    enum { kOff = 0, kOn = 1, kAny = 2 };
    const struct {
        const char* what;
        LONG type;
        // Type 2 goes by the switch value and type 1 by bOverlay. For instance, type 2 with switch
        // 2 shows the box when twoPages is 1 and the list when it is 0.
        BYTE sw, overlay, twoPages;
        bool boxShown, boxOn;
        int listOn, infoOn;   // 1326 and 3107
    } cases[] = {
        {"device overlays", 2, 3, 0, 0, true, true, kOff, kOn},
        {"nothing chosen", 2, 0, 0, 0, true, false, kAny, kOff},
        {"host forms for first and other pages", 2, 2, 0, 1, true, true, kAny, kOn},
        {"a new host form", 2, 1, 0, 0, false, false, kOff, kOff},
        {"one host form", 2, 2, 0, 0, false, false, kOn, kOn},
        {"host overlay for first and other pages", 1, 0, 1, 1, true, true, kAny, kAny},
        {"one host overlay", 1, 0, 1, 0, false, false, kOn, kAny},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pUiDeviceModel->nOverlay_DlgType = c.type;
        doc().nOverlay_Switch_op = c.sw;
        doc().bOverlay = c.overlay;
        doc().bEnable2p = c.twoPages;
        doc().nFormListPos = doc().nFormListPos2p = 0;
        RECT list{}, box{};
        bool boxShown = false, listShown = false, boxOn = false, listOn = false, infoOn = false;
        on_page([&](HWND page, PageContext) {
            list = rect_in(page, 1326);
            box = rect_in(page, 3106);
            boxShown = shown(page, 3106);
            listShown = shown(page, 1326);
            boxOn = enabled(page, 3106);
            listOn = enabled(page, 1326);
            infoOn = enabled(page, 3107);
        });
        EXPECT_EQ(boxShown, c.boxShown);
        // Exactly one of the two may be visible, so the list's state must be the opposite of the
        // box's expected one.
        EXPECT_NE(listShown, c.boxShown);
        if (c.boxShown) {
            EXPECT_EQ(boxOn, c.boxOn);
            // Places are compared only when the box is shown. Equal bytes mean equal edges in page
            // coordinates.
            EXPECT_EQ(std::memcmp(&list, &box, sizeof list), 0) << "the box stands in the list's place";
        }
        if (c.listOn != kAny) {
            EXPECT_EQ(listOn, c.listOn == kOn);
        }
        if (c.infoOn != kAny) {
            EXPECT_EQ(infoOn, c.infoOn == kOn);
        }
    }
}

// The watermark list follows the box even while hidden (a My Tab page may show it alone); the edit
// button, like every other control, is not enabled while hidden.
TEST_F(OverlayPage, TheWatermarkListFollowsTheBoxAndTheEditButtonOnlyWhileShown)
{
    const struct {
        const char* what;
        bool hidden;
        BYTE wmk;
        bool listOn, editOn;
    } cases[] = {
        {"shown, watermark on", false, 1, true, true},
        {"hidden, watermark on", true, 1, true, false},
        {"shown, watermark off", false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool listOn = false, editOn = false;
        on_page([&](HWND page, PageContext ctx) {
            for (int id : {IDC_OVL_WMK_LIST, 1255}) {
                // Both controls start disabled, so one found enabled afterwards was enabled by the
                // update and not left that way from opening.
                EnableWindow(GetDlgItem(page, id), FALSE);
                ShowWindow(GetDlgItem(page, id), c.hidden ? SW_HIDE : SW_SHOW);
            }
            // Set while the page is open, so the result depends on the explicit update below and
            // not on what the page did when it opened.
            doc().bWmk = c.wmk;
            UpdateOverlayControls(page, ctx);
            listOn = enabled(page, IDC_OVL_WMK_LIST);
            editOn = enabled(page, 1255);
        });
        EXPECT_EQ(listOn, c.listOn);
        EXPECT_EQ(editOn, c.editOn);
    }
}

// Overlay and Create New Overlay exclude each other; a queue of another machine's spooler limits
// them further, by the system's version, the printer's metafile spooling and the watermark.
TEST_F(OverlayPage, CreatingAndUsingAFormExcludeEachOtherAndRemoteQueuesLimitThem)
{
    store_forms({form_file("a.frm", "Alpha")});
    pUiDeviceModel->bEMFSpool = 1;
    // Makes the name SRV known as a print server, so that the remote queue can be opened on the
    // next lines.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"SRV"));
    HANDLE remote = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"\\\\SRV\\Overlay Queue", &remote, nullptr));
    store_forms({form_file("a.frm", "Alpha")}, u"\\\\SRV\\Overlay Queue");   // the user's forms are kept by queue name
    const char16_t* const v6 = u"6.0.6000";
    const char16_t* const v5 = u"5.1.2600";
    const struct {
        const char* what;
        // Null keeps the platform's own version, for cases that do not depend on it.
        const char16_t* version;
        bool remote;
        SHORT emf;
        BYTE wmk, create, overlay;
        // Under version 6 a remote queue blocks using a form when a watermark is on or the printer
        // spools metafiles, while creating stays possible. Under version 5 remote metafile
        // spooling blocks both and a watermark blocks neither. Local queues are not limited.
        bool createOn, overlayOn;
    } cases[] = {
        {"creating a form", nullptr, false, 0, 0, 1, 0, true, false},
        {"using a form", nullptr, false, 0, 0, 0, 1, false, true},
        {"neither", nullptr, false, 0, 0, 0, 0, true, true},
        {"version 6, remote, watermark", v6, true, 0, 1, 0, 0, true, false},
        {"version 6, remote, no watermark", v6, true, 0, 0, 0, 0, true, true},
        {"version 6, local, watermark", v6, false, 0, 1, 0, 0, true, true},
        {"version 6, remote, spooled as metafile", v6, true, 1, 0, 0, 0, true, false},
        {"version 5, remote, spooled as metafile", v5, true, 1, 0, 0, 0, false, false},
        {"version 5, remote, watermark", v5, true, 0, 1, 0, 0, true, true},
        {"version 5, local, spooled as metafile", v5, false, 1, 1, 0, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        // The sheet's printer handle is what makes a case remote or local, as the rest of the
        // sheet stays the same.
        sheet->hPrinter = c.remote ? remote : h;
        GetSheetDevOption(&psp)->nEMFSpool = c.emf;
        doc().bWmk = c.wmk;
        doc().bCreateForm = c.create;
        doc().bOverlay = c.overlay;
        doc().nFormListPos = 0;
        bool createOn = false, overlayOn = false;
        on_page([&](HWND page, PageContext) {
            createOn = enabled(page, 1276);
            overlayOn = enabled(page, 1205);
        });
        EXPECT_EQ(createOn, c.createOn);
        EXPECT_EQ(overlayOn, c.overlayOn);
    }
    // The sheet gets its own handle back before the remote one is closed, so it does not keep a
    // closed handle. The two null calls then undo the system facts for later tests.
    sheet->hPrinter = h;
    ClosePrinter(remote);
    PlatSetSystemFact(PLATFACT_VERSION, nullptr);
    PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
}

TEST_F(OverlayPage, DefaultRestoringOnlyABuiltInWatermarkSendsNoChangeNotice)
{
    ASSERT_GT(g_FactoryWatermarks.nInfo, 0);
    // Copied by value before the page can touch anything, as the reference for what Default must
    // restore.
    const WMInfo builtIn = g_FactoryWatermarks.aInfo[0];
    auto* pub = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo)));
    auto* own = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPrivateWatermarks * sizeof(WMInfo)));
    auto* order = static_cast<WMOrder*>(GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder)));
    ASSERT_TRUE(pub && own && order);
    // The chosen watermark is the user's own; the built-in one further down the list was edited.
    std::memcpy(own[0].szWmkTitle, u"Mine", sizeof u"Mine");
    std::memcpy(own[0].szWmkStr, u"MINE", sizeof u"MINE");
    std::memcpy(order[0].szName, u"Mine", sizeof u"Mine");
    // Starts as an exact copy of the built-in watermark and then gets another string. Its key is
    // unchanged, so Default can still match it to the original.
    pub[0] = builtIn;
    std::memcpy(pub[0].szWmkStr, u"CHANGED", sizeof u"CHANGED");
    std::memcpy(order[1].szKey, builtIn.szKey, sizeof order[1].szKey);
    order[1].bPublic = 1;
    std::memcpy(order[1].szName, builtIn.szWmkTitle, sizeof order[1].szName);
    work().pPublicWM = pub;
    work().nPublicWM = 1;
    work().pPrivateWM = own;
    work().nPrivateWM = 1;
    work().pWMOrder = order;
    work().nWMOrder = 2;
    // Document and defaults are made equal, including the list position, so pressing Default has
    // nothing to change in the document. What remains is the edited entry in the watermark table.
    doc() = def();
    doc().wWmkListPos = def().wWmkListPos = 0;
    LONG notices = -1;
    std::u16string restored;
    on_page([&](HWND page, PageContext ctx) {
        HWND sheetWnd = GetParent(page);
        g_pfnSheet = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(sheetWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
        g_nChanged = 0;
        // Counting surrounds this one press of Default, so notices from opening the page play no
        // part.
        press(page, 1032);
        notices = g_nChanged;
        SetWindowLongPtrW(sheetWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnSheet));
        // The table is read again through the work area, not through pub, so the check sees
        // whatever table the sheet holds after the press.
        restored = static_cast<const WMInfo*>(GetSheetWorkArea(ctx)->pPublicWM)[0].szWmkStr;
    });
    EXPECT_EQ(restored, std::u16string(builtIn.szWmkStr));
    EXPECT_EQ(notices, 0);
}

// ---- the printer's overlay list ---------------------------------------------------------------

namespace {

// One entry of the printer's list in readable form. dev_list turns it into the raw bytes that the
// converter reads.
struct DevItem {
    DWORD number;
    BYTE present;
    const char* name;
    const char* paper;
    SHORT year;
    const char* month;
    const char* day;
};

// Builds the raw list. By default the count matches the items given, and a count of zero or more
// is written as it is, so a test can claim more items than there are.
std::vector<BYTE> dev_list(std::initializer_list<DevItem> items, int count = -1)
{
    std::vector<BYTE> b(devovl::kDevOvlListBytes, 0);
    const WORD n = WORD(count < 0 ? int(items.size()) : count);
    std::memcpy(b.data(), &n, 2);
    size_t i = 0;
    for (const DevItem& it : items) {
        // Items follow one another at a fixed size after the list's header. The vector is zeroed,
        // so bytes not written below stay zero.
        BYTE* p = b.data() + devovl::kDevOvlListFirst + i++ * devovl::kDevOvlItemBytes;
        std::memcpy(p, &it.number, 4);
        p[4] = it.present;
        // Fills the field without a terminator when the text has 32 characters or more. Name and
        // paper lie side by side at 5 to 36 and 37 to 68, so a reader has to stop at the field's
        // width.
        std::strncpy(reinterpret_cast<char*>(p + 5), it.name, 32);
        std::strncpy(reinterpret_cast<char*>(p + 37), it.paper, 32);
        std::memcpy(p + 134, &it.year, 2);
        std::strncpy(reinterpret_cast<char*>(p + 136), it.month, 8);
        std::strncpy(reinterpret_cast<char*>(p + 144), it.day, 8);
    }
    return b;
}

// Looks up an expected text by key, so the checks hold for whatever wording is loaded.
std::u16string text_of(const char* key)
{
    WCHAR t[DEV_OVERLAY_TEXT_CCH] = {};
    devovl::GetDevOverlayText(key, t, DEV_OVERLAY_TEXT_CCH);
    return t;
}

}  // namespace

TEST_F(OverlayPage, TheDevicesOverlayListBecomesTheSheetsTable)
{
    static DevOverlayRow rows[DEV_OVERLAY_COUNT];
    // Numbers count from 1 and rows from 0, so item 3 lands in rows[2]. Number 5 appears twice to
    // show which one stays, and number 0 would fall before the first row.
    const auto list = dev_list({{3, 1, "Logo", "a4", 2015, "", "7"},
                                {5, 1, "First", "A3", 2016, "03", "09"},
                                {5, 1, "Second", "Bogus", 0, "", ""},
                                {0, 1, "Zero", "A4", 0, "", ""},
                                {101, 1, "Far", "A4", 0, "", ""},
                                {7, 0, "Absent", "A4", 0, "", ""}});
    devovl::ConvertDevOverlayItems(list.data(), DWORD(list.size()), rows);
    EXPECT_EQ(std::u16string(rows[2].szName), u"*Logo");
    EXPECT_EQ(std::u16string(rows[2].szPaper), text_of("DevOvlTRLS_A4")) << "keywords ignore case";
    // Item 3 has a year and a day but no month, and the whole date becomes unknown instead of
    // showing in part.
    EXPECT_EQ(std::u16string(rows[2].szDate), text_of("DevOvl_Unknown")) << "a year without a month";
    EXPECT_EQ(std::u16string(rows[4].szName), u"*Second") << "the later item wins";
    EXPECT_EQ(std::u16string(rows[4].szPaper), text_of("DevOvl_Unknown"));
    EXPECT_EQ(std::u16string(rows[6].szPaper), text_of("DevOvl_OFF")) << "not present";
    EXPECT_EQ(rows[6].bRegistered, 0u);
    // No item has number 1, so its row holds the text for off after the conversion.
    EXPECT_EQ(std::u16string(rows[0].szColor), text_of("DevOvl_OFF"));

    // Resets a single row with the text of the given key, which is how the table looks until a
    // list has been converted.
    devovl::DefaultDevOverlayRow(rows[0], 1, "DevOvl_Unknown");
    EXPECT_EQ(std::u16string(rows[0].szDate), text_of("DevOvl_Unknown")) << "before any conversion";
    // Guards the checks above. If the lookup gave empty or equal texts for these keys, those
    // comparisons would pass without proving anything.
    EXPECT_FALSE(text_of("DevOvl_OFF").empty());
    EXPECT_NE(text_of("DevOvl_OFF"), text_of("DevOvl_Unknown"));
}

TEST_F(OverlayPage, ADamagedDeviceListIsReadWithinItsBuffer)
{
    static DevOverlayRow rows[DEV_OVERLAY_COUNT];
    // A count far beyond the buffer, names without terminators and bad UTF-8.
    std::vector<BYTE> list = dev_list({{1, 1, "", "", 9, "", ""}}, 60000);
    BYTE* item = list.data() + devovl::kDevOvlListFirst;
    // 0xC3 starts a two-byte UTF-8 character, so a run of it is never valid. It also fills the
    // whole name field and leaves no terminator.
    std::memset(item + 5, 0xC3, 32);
    // 16 bytes from 136 cover the month and the day, 8 each, with no terminator between them.
    std::memset(item + 136, '1', 16);
    // The count claims 60000 items, but the size passed has room for the header and two. The
    // reader must go by the size.
    devovl::ConvertDevOverlayItems(list.data(), 4 + 2 * devovl::kDevOvlItemBytes, rows);
    EXPECT_EQ(rows[0].szName[0], u'*');
    EXPECT_LT(std::char_traits<char16_t>::length(rows[0].szName), size_t(DEV_OVERLAY_TEXT_CCH));
    // Month and day are cut at 8 characters each, so neither runs into the bytes that follow it.
    EXPECT_EQ(std::u16string(rows[0].szDate), u"9/11111111/11111111");
    // Three bytes do not even hold the 4 bytes in front of the first item. The row from the
    // previous call must be cleared and not kept.
    devovl::ConvertDevOverlayItems(list.data(), 3, rows);
    EXPECT_EQ(rows[0].bRegistered, 0u) << "a buffer too small for one item holds none";
}

TEST_F(OverlayPage, TheInformationBoxNamesTheFrontAndBackDeviceOverlays)
{
    static DevOverlayRow rows[DEV_OVERLAY_COUNT];
    const auto list = dev_list({{2, 1, "Front", "A4", 0, "", ""}, {9, 1, "Back", "A4", 0, "", ""}});
    devovl::ConvertDevOverlayItems(list.data(), DWORD(list.size()), rows);
    // A copy of the built-in defaults, so the changes below do not reach other tests.
    OEMDEV blk = BuiltInDefaultOEMDev;
    blk.DevOvlInfo.bDevOvlSurfacePrint = 1;
    blk.DevOvlInfo.DevOvlSurface.nDevOvlNo = 2;
    blk.DevOvlInfo.bDevOvlBackPrint = 1;
    blk.DevOvlInfo.DevOvlBack.nDevOvlNo = 9;
    blk.DevOvlInfo.bDevOvlSameSurface = 0;
    WCHAR t[260] = {};
    const std::u16string f = text_of("DevOvlSurface"), b = text_of("DevOvlBack");
    devovl::FormatDevOverlaySides(blk, rows, t, 260);
    // Overlay numbers 2 and 9 are looked up in rows 1 and 8. The last line has no line break after
    // it, unlike the text for host forms.
    EXPECT_EQ(std::u16string(t), f + u"\r\n  *Front\r\n" + b + u"\r\n  *Back");
    // The back now repeats the front: its own number is still 9, yet "*Front" is shown.
    blk.DevOvlInfo.bDevOvlSameSurface = 1;
    devovl::FormatDevOverlaySides(blk, rows, t, 260);
    EXPECT_EQ(std::u16string(t), f + u"\r\n  *Front\r\n" + b + u"\r\n  *Front");
    // With both sides off, the texts for off appear even though the overlay numbers and the
    // same-as-front flag are still set.
    blk.DevOvlInfo.bDevOvlSurfacePrint = 0;
    blk.DevOvlInfo.bDevOvlBackPrint = 0;
    devovl::FormatDevOverlaySides(blk, rows, t, 260);
    EXPECT_EQ(std::u16string(t), f + u"\r\n  " + text_of("DevOvl_OFF") + u"\r\n" + b + u"\r\n  " + text_of("DevOvl_OFF"));
}
