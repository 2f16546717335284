// The User Setting dialogs (on the sheet and on a job's block at print time), the secure-print prompt
// and the document pages' output-method check, run from their VARNEL_S templates over a sheet of an
// installed queue with the sample model attached.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/cipher_setting.h"
#include "common/user_keys.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

// The bare queue name. The remote test puts a server name in front of it to open the queue, yet
// expects the refusal's caption to show it without the server.
constexpr const WCHAR* kQueue = u"User Setting Queue";
constexpr const WCHAR* kCaption = u"User Setting";
// The script finds a dialog by its caption. The sheet dialog and the print-time popup share
// kCaption, while the secure-print prompt answers to this longer one, so a step queued under the
// wrong caption is left pending.
constexpr const WCHAR* kPromptCaption = u"Varnel Sample User Setting";

using Look = std::function<void(HWND)>;
// A script step carries a plain function pointer and a void pointer, so a capturing lambda cannot
// be queued directly. The pointer is the address of a Look, which has to stay alive until the step
// has run.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// IsWindowVisible also needs the parents to be visible, so this tells something about a control
// only while the dialog itself is on screen. A control missing from the template counts as not
// visible.
bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
// The buffer starts zeroed and holds 299 characters and the terminator. A longer text comes back
// cut, and a failed read comes back empty.
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[300] = {};
    GetDlgItemTextW(dlg, id, sz, 300);
    return sz;
}
RECT client_rect(HWND dlg, int id)
{
    // GetWindowRect answers in screen coordinates. Mapping both corners from the desktop to the
    // dialog makes the rectangles of different controls comparable wherever the dialog stands.
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LONG height_of(HWND dlg)
{
    RECT r{};
    GetWindowRect(dlg, &r);
    return r.bottom - r.top;
}
// Fills a fixed-width text field of the job's block. The whole field is cleared first so no tail
// of a longer earlier value survives, which matters where whole blocks are compared by memcmp. At
// most N - 1 characters are copied, so the last one stays zero.
template <size_t N> void put(WCHAR (&field)[N], const std::u16string& s)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, s.c_str(), (s.size() < N - 1 ? s.size() : N - 1) * sizeof(WCHAR));
}
// The copy has one zero element more than the field, so a field filled to its last character
// without a terminator still ends properly.
template <size_t N> std::u16string get(const WCHAR (&field)[N])
{
    WCHAR w[N + 1] = {};
    std::memcpy(w, field, sizeof field);
    return w;
}

// Fixture that stands in for an open property sheet. psp leads to the sheet's device option, job
// block and work area, and h is a real handle on the installed queue. The dialogs are modal, so a
// test first sets the blocks, then queues the script steps, and only then opens the dialog. The
// call returns once the steps have closed it, and the blocks show what was stored.
class UserSetting : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // The device model is shared by the whole process. The copy lets TearDown undo what a test
        // switched, so no setting leaks into the next one.
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        // Full access is asked for because set_fixed writes printer data through this same handle,
        // which a handle opened for use alone may not do.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The work pointer aims at the buffer inside the same block, so it has to be set after the
        // memset, which would null it again.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.pszTemplate = MAKEINTRESOURCEW(157);
        // This link has to stand before dev() and doc() are assigned below, as both find their
        // blocks by way of psp.
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        dev() = BuiltInDefaultDevOption;
        doc() = BuiltInDefaultOEMDev;
        PlatResetScript();
        PlatResetMessageBoxes();
        // A plain model to start from: each test switches on what it needs.
        UiDeviceModel& m = *pUiDeviceModel;
        m.bPopupUserSettingDlg = 1;
        m.bSecurePrintId = 1;
        m.nBoxSave = 1;
        m.bBoxFolderName_Default = 0;
        m.bHDDSave = 0;
        m.bPopupDocNameDlg = 0;
        m.bHardSecurityMode = 0;
        m.nFixSecurePrint = 0;
        m.bSecurePrintModeChoice = 1;
        m.bEntryPaperName = 0;
        m.bFullBleed_PostCard = 0;
        m.bUserAuthenticationSetting = 0;
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        // These facts are undone here and not at the end of the test that sets them, so an ASSERT
        // that leaves that test early cannot carry an old system version or a print server into
        // the next one.
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
        PlatResetScript();
        PlatResetMessageBoxes();
        // h is still null when SetUp stopped before the queue was opened.
        if (h) ClosePrinter(h);
    }

    // These three return references into the sheet's live blocks. A test writes its starting
    // values through them, and after the dialog reads the stored result from the same place.
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    OEMDEV& doc() { return *GetSheetDocDMode(&psp); }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }

    // Queues a check that runs while the dialog is up, at its place among the other steps. Each
    // function sits in its own allocation, so its address stays good when the vector grows. Locals
    // captured by reference must live until the dialog has returned.
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // The password's cipher as the dialogs store it.
    void set_pass(CHAR* field, DWORD cb, SHORT* len, const char* text)
    {
        // The buffer has the full size of the field because the encryption works in place and the
        // cipher may be longer than the text. Copying at most cb - 1 characters keeps a terminator
        // for it to stop at.
        std::vector<CHAR> buf(cb, 0);
        std::strncpy(buf.data(), text, cb - 1);
        const DWORD n = EncryptUIString(h, buf.data(), cb);
        // A result of 0 is accepted for an empty text. For any other text it means that no cipher
        // was made.
        ASSERT_TRUE(n > 0 || !text[0]);
        std::memset(field, 0, cb);
        std::memcpy(field, buf.data(), n);
        *len = SHORT(n);
    }
    std::string plain(const CHAR* field, DWORD cb, SHORT len)
    {
        // A length outside 1 to cb counts as no password and nothing is deciphered: 74 for the
        // 73-byte field gives an empty string. Tests store such lengths on purpose.
        if (len <= 0 || DWORD(len) > cb) return {};
        std::vector<BYTE> buf(field, field + cb);
        buf.push_back(0);
        const DWORD n = DecryptUIString(h, buf.data(), DWORD(len), cb);
        return std::string(reinterpret_cast<const char*>(buf.data()), strnlen(reinterpret_cast<const char*>(buf.data()), n));
    }
    // 73 and 273 are the byte sizes of the two cipher fields. They must match the fields, since
    // they bound both the copy and the accepted length.
    std::string secure_pass(const OEMDEV& o) { return plain(o.szSecurePrintPass, 73, o.nSecurePrintPassLen); }
    std::string folder_pass(const OEMDEV& o) { return plain(o.szFolderPass, 273, o.nFolderPassLen); }
    void set_secure_pass(const char* t) { set_pass(doc().szSecurePrintPass, 73, &doc().nSecurePrintPassLen, t); }

    INT_PTR open_sheet(int templateId)
    {
        // The procedure comes from the dialog table, so the test also runs the table's pairing of
        // template and procedure. Without a row the answer is -1, which is neither IDOK nor
        // IDCANCEL and so fails the caller's check too.
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    UserSettingPopupParam popup_param()
    {
        // The parameter block holds a pointer to the handle, not the handle itself. It therefore
        // points at a member, which outlives this call where a local would not. The other two
        // pointers go to the sheet's own blocks, so the popup's edits show up in doc().
        holder = h;
        return UserSettingPopupParam{&doc(), &dev(), &holder};
    }
    // The site's fixed-setting block naming the given settings.
    void set_fixed(std::initializer_list<const char*> names)
    {
        // The block is a DWORD count followed by 64-byte name slots: the first name starts at
        // offset 4, a second would start at 68. The zero fill terminates each name, so a name has
        // to be shorter than 64 characters.
        std::vector<BYTE> b(FIX_SETTING_SIZE, 0);
        const DWORD n = DWORD(names.size());
        std::memcpy(b.data(), &n, 4);
        size_t i = 0;
        for (const char* name : names) std::memcpy(b.data() + 4 + 64 * i++, name, std::strlen(name));
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY, b.data(), DWORD(b.size())),
                  DWORD(ERROR_SUCCESS));
    }
    // The device option's value as the sheet stores it; false when the model has no such option.
    bool select_option(const char* key, const char* value)
    {
        // i counts the option definitions, as an option's position in the model's table is also
        // its index in dwDeviceOptionIndex. What gets stored there is the item's own value, not
        // its position in the list.
        DWORD i = 0;
        for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0]; ++o, ++i) {
            if (std::strcmp(o->key, key) != 0) continue;
            for (const OptionItem* v = o->pValues; v && v->key[0]; v = NextOptionItem(v))
                if (std::strcmp(v->key, value) == 0) {
                    dev().dwDeviceOptionIndex[i] = DWORD(v->value);
                    return true;
                }
        }
        return false;
    }
    DWORD box_count() { return PlatGetMessageBoxCount(); }
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[256] = {}, text[1024] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 256, text, 1024)) return {};
        return text;
    }
    std::u16string box_caption(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[256] = {}, text[16] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 256, text, 16)) return {};
        return cap;
    }
    // Expected texts are taken from the message tables, so the tests check which message came up
    // and do not depend on its wording.
    std::u16string msg(int n)
    {
        WCHAR t[1024] = {};
        GetMessageStr(n, t, 1024);
        return t;
    }
    bool opened(const std::u16string& caption)
    {
        // Looks through the script log, which PlatResetScript empties, so the answer covers the
        // time since the last reset. The whole line must match, so the prompt's longer caption is
        // not mistaken for kCaption.
        for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
            WCHAR line[256] = {};
            PlatGetScriptLog(i, line, 256);
            if (std::u16string(line) == u"open '" + caption + u"'") return true;
        }
        return false;
    }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    HANDLE holder = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
};

// Control numbers in the dialog templates. IDC_PASS is read in the sheet dialog, the popup and the
// secure-print prompt alike, so the numbers must stay common to them.
enum : int { IDC_ID = 1424, IDC_PASS = 2027, IDC_FILE = 1421, IDC_NUM = 1419, IDC_BOXNAME = 3759, IDC_FOLDER = 3763,
             IDC_FPASS = 3767, IDC_DOCNAME = 3361, IDC_BOX_GROUP = 1415, IDC_DEFAULT = 1032, IDC_STOP = 2588 };

// ---- User Setting on the sheet ------------------------------------------------------------------

TEST_F(UserSetting, SecurePrintOkNeedsThePasswordTheDeviceRequires)
{
    // Each requirement is switched on both in the model and in the device option. It asks for a
    // password only with mode 1: the second and third rows differ in the mode alone, and the third
    // is accepted with the password empty.
    struct Case {
        const char* name;
        LONG modelHard, modelFix;
        SHORT devHard, devFix, mode;
        INT_PTR result;        // an empty password typed, then OK (and Cancel when refused)
    } kCases[] = {
        {"hard security, ID and password: refused", 1, 0, 1, 0, 1, IDCANCEL},
        {"fixed secure print, ID and password: refused", 0, 2, 0, 1, 1, IDCANCEL},
        {"fixed secure print, ID only: accepted", 0, 2, 0, 1, 0, IDOK},
        {"neither, ID and password: accepted", 0, 0, 0, 0, 1, IDOK},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bHardSecurityMode = c.modelHard;
        pUiDeviceModel->nFixSecurePrint = c.modelFix;
        dev().nHardSecurityMode = c.devHard;
        dev().nFixSecurePrint = c.devFix;
        dev().nSecurePrintModeChoice = c.mode;
        // With the print-time popup on, the password field would be disabled and the password not
        // asked for here, so none of the refusals could be seen.
        dev().nPopupUserSettingDlg = 0;
        doc().nOutputMethod = 3;
        put(doc().szSecurePrintID, u"");
        set_secure_pass("");
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptType(IDC_ID, u"1234");
        PlatScriptClose(IDOK);
        // A refused OK leaves the modal dialog open, so these rows need a second closing step, or
        // the call below would not return.
        if (c.result == IDCANCEL) {
            look([&](HWND d) { EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stays after the refusal"; });
            PlatScriptClose(IDCANCEL);
        }
        EXPECT_EQ(open_sheet(DLG_USER_SETTING), c.result);
        // No step left over proves the refusal: had OK closed the dialog, the look and the Cancel
        // queued behind it would still be waiting.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(box_count(), c.result == IDCANCEL ? 1u : 0u);
        EXPECT_EQ(get(doc().szSecurePrintID), c.result == IDOK ? u"1234" : u"") << "Cancel puts the block back";
    }
}

TEST_F(UserSetting, BoxMethodStoresTheBoxAndLeavesSecurePrint)
{
    doc().nOutputMethod = 8;
    // An ID and a password are stored beforehand so the test can see that OK does not overwrite
    // them from the disabled fields.
    put(doc().szSecurePrintID, u"11");
    set_secure_pass("22");
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_FALSE(enabled(d, IDC_ID)) << "a box method has no use for secure print";
        EXPECT_FALSE(visible(d, IDC_FOLDER)) << "BoxSave 1 shows the file-name form";
    });
    PlatScriptType(IDC_FILE, u"report");
    PlatScriptType(IDC_NUM, u"42");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_sheet(DLG_USER_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(get(doc().szBoxFileName), u"report");
    EXPECT_EQ(get(doc().szBoxNumber), u"42");
    EXPECT_EQ(get(doc().szSecurePrintID), u"11");
    EXPECT_EQ(secure_pass(doc()), "22");

    // A box method needs a box number: an empty one is refused by its rule.
    PlatResetScript();
    PlatResetMessageBoxes();
    PlatScriptOnDialog(0, kCaption);
    PlatScriptType(IDC_NUM, u"");
    PlatScriptClose(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_sheet(DLG_USER_SETTING), IDCANCEL);
    EXPECT_EQ(box_count(), 1u);
    // 42 was stored by the first opening, so the emptied number was neither taken over by the
    // refused OK nor left behind by Cancel.
    EXPECT_EQ(get(doc().szBoxNumber), u"42");
}

TEST_F(UserSetting, BoxSaveChoosesTheFormAndTheDialogHeight)
{
    doc().nOutputMethod = 0;
    struct Case {
        LONG boxSave;
        bool groupShown, folderShown;
    } kCases[] = {{1, true, false}, {0, false, false}, {2, true, true}};
    // The table's order matters: BoxSave 1 runs first and gives heights[0] and the group's height,
    // against which the other two rows are measured after the loop.
    LONG heights[3] = {}, group = 0;
    int i = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.boxSave);
        pUiDeviceModel->nBoxSave = c.boxSave;
        // The hint area's place is kept once per process, where the model never changes.
        for (HintTableRow* r = g_HintTable; r->nDialogId; ++r)
            if (r->nDialogId == DLG_USER_SETTING && r->hLayout)
                if (auto* lay = static_cast<HintLayout*>(GlobalLock(r->hLayout))) {
                    lay->bComputed = 0;
                    GlobalUnlock(r->hLayout);
                }
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        look([&, i](HWND d) {
            heights[i] = height_of(d);
            RECT g{};
            GetWindowRect(GetDlgItem(d, IDC_BOX_GROUP), &g);
            if (c.boxSave == 1) group = g.bottom - g.top;
            EXPECT_EQ(visible(d, IDC_BOX_GROUP), c.groupShown);
            EXPECT_EQ(visible(d, IDC_FOLDER), c.folderShown);
            EXPECT_EQ(visible(d, IDC_FILE), c.boxSave == 1);
            EXPECT_FALSE(visible(d, IDC_DOCNAME)) << "no file name dialog on this model";
            // The hint area, once a hint shows, stands between the box part and the bottom row, whose moves it
            // follows, and inside the dialog.
            for (HintTableRow* r = g_HintTable; r->nDialogId; ++r)
                if (r->nDialogId == DLG_USER_SETTING) PlaceHintArea(d, r);
            const RECT frame = client_rect(d, IDC_HINT_FRAME), text = client_rect(d, IDC_HINT_TEXT);
            const RECT box = client_rect(d, IDC_BOX_GROUP), secret = client_rect(d, 1576),
                       sep = client_rect(d, 1069);
            // A width above zero shows that the hint text was really placed, so the comparisons
            // below are not made on an empty rectangle.
            EXPECT_GT(text.right - text.left, 0);
            EXPECT_GE(frame.left, 0);
            // With the box group hidden, the lowest part above the hint is control 1576, so the
            // upper bound moves there. This catches a hint area left where the group used to end.
            EXPECT_GE(text.top, c.groupShown ? box.bottom : secret.bottom);
            EXPECT_LE(text.bottom, sep.top);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_sheet(DLG_USER_SETTING), IDCANCEL);
        ++i;
    }
    EXPECT_GT(group, 0);
    // If the BoxSave 1 form were 400 high with a group of 100, the BoxSave 0 form would have to be
    // exactly 300, leaving no gap where the group was.
    EXPECT_EQ(heights[1], heights[0] - group) << "BoxSave 0 is shorter by the box group";
    EXPECT_GT(heights[2], heights[0]) << "the folder form needs more room";
}

TEST_F(UserSetting, PromptAtPrintLeavesTheStoredPassword)
{
    dev().nPopupUserSettingDlg = 1;
    doc().nOutputMethod = 3;
    // The field opens empty although a password is stored. OK must not write that empty text back,
    // which the last check of this test confirms.
    set_secure_pass("5678");
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_PASS), u"") << "the password is asked for at print time";
        EXPECT_FALSE(enabled(d, IDC_PASS));
    });
    PlatScriptType(IDC_ID, u"77");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_sheet(DLG_USER_SETTING), IDOK);
    EXPECT_EQ(get(doc().szSecurePrintID), u"77");
    EXPECT_EQ(secure_pass(doc()), "5678");
}

TEST_F(UserSetting, HddFormKeepsTheBoxFileNameAndNumber)
{
    pUiDeviceModel->bHDDSave = 1;
    pUiDeviceModel->bPopupDocNameDlg = 1;
    doc().nOutputMethod = 7;
    doc().bHDDSave = 0;
    put(doc().szBoxFileName, u"kept");
    put(doc().szBoxNumber, u"9");
    PlatScriptOnDialog(0, kCaption);
    PlatScriptClick(3360);
    PlatScriptClick(IDC_DOCNAME);
    PlatScriptClose(IDOK);
    // Opened through OpenUserSettingDlg and not by a template number, so choosing the form for a
    // model with HDD save is part of what is tested.
    EXPECT_EQ(OpenUserSettingDlg(nullptr, &psp), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // The unary plus hands EXPECT_EQ a plain int by value. The macro binds its arguments by
    // reference, which a packed or bit field would not allow, and a BYTE would be printed as a
    // character.
    EXPECT_EQ(+doc().bHDDSave, 1);
    EXPECT_EQ(+doc().bPopupDocNameDlg, 1);
    EXPECT_EQ(get(doc().szBoxFileName), u"kept");
    EXPECT_EQ(get(doc().szBoxNumber), u"9");
}

// ---- User Setting at print time -----------------------------------------------------------------

TEST_F(UserSetting, PopupDefaultBringsBackTheOpeningValues)
{
    pUiDeviceModel->nBoxSave = 2;
    doc().nOutputMethod = 8;
    put(doc().szBoxName, u"Team");
    put(doc().szBoxFolderName, u"Old");
    set_pass(doc().szFolderPass, 273, &doc().nFolderPassLen, "fp");
    for (LONG folderDefault : {1, 0}) {
        SCOPED_TRACE(folderDefault);
        pUiDeviceModel->bBoxFolderName_Default = folderDefault;
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_FPASS), u"fp") << "the folder password is shown deciphered"; });
        // The typed name must be gone after Default. The box name returns to the job's own, but
        // the folder does not return to "Old": it becomes "NoName" or empty by the model's
        // setting, and the folder password is emptied.
        PlatScriptType(IDC_BOXNAME, u"Other");
        PlatScriptClick(IDC_DEFAULT);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_BOXNAME), u"Team") << "the value the job came with, not the printer's default";
            EXPECT_EQ(text_of(d, IDC_FOLDER), folderDefault ? u"NoName" : u"");
            EXPECT_EQ(text_of(d, IDC_FPASS), u"");
        });
        PlatScriptType(IDC_FOLDER, u"Mine");
        PlatScriptClose(IDOK);
        UserSettingPopupParam p = popup_param();
        EXPECT_EQ(Popup_UserSettingDlgT2(&p), IDOK);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(get(doc().szBoxName), u"Team");
        EXPECT_EQ(get(doc().szBoxFolderName), u"Mine");
        EXPECT_EQ(folder_pass(doc()), "");
        // The first pass stored "Mine" and an empty password, so both are set again to give the
        // second pass the same start.
        put(doc().szBoxFolderName, u"Old");
        set_pass(doc().szFolderPass, 273, &doc().nFolderPassLen, "fp");
    }
}

TEST_F(UserSetting, FolderPasswordWhoseCipherDoesNotFitIsRefused)
{
    pUiDeviceModel->nBoxSave = 2;
    doc().nOutputMethod = 8;
    put(doc().szBoxFolderName, u"F");
    set_pass(doc().szFolderPass, 273, &doc().nFolderPassLen, "fp");
    const OEMDEV before = doc();
    // A model whose folder password rule takes long texts: the longest text the store reads.
    const std::string longest(272, 'x');
    // The encryption works in place, so it is tried on a copy. 272 characters and the terminator
    // fill the 273-byte field exactly, leaving no room for a longer cipher.
    std::vector<CHAR> probe(longest.begin(), longest.end());
    probe.resize(273, 0);
    ASSERT_EQ(EncryptUIString(h, probe.data(), 273), 0u) << "the text's cipher must not fit its field";
    auto* rule = const_cast<EditItemRule*>(GetEditItemRule(IDC_FPASS));
    ASSERT_TRUE(rule);
    const EditItemRule kept = *rule;
    // The rule's own limits could refuse the text before it reached the encryption, so they are
    // lifted. The rule table is shared by the process: no ASSERT may stand between here and the
    // line that puts the rule back, or a failure would leave it changed.
    rule->nMaxLen = 300;
    rule->nCheckKind = EDIT_CHECK_NONE;
    PlatScriptOnDialog(0, kCaption);
    PlatScriptType(IDC_FPASS, std::u16string(longest.begin(), longest.end()).c_str());
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_TRUE(IsWindowVisible(d)); });
    PlatScriptClose(IDCANCEL);
    UserSettingPopupParam p = popup_param();
    EXPECT_EQ(Popup_UserSettingDlgT2(&p), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_GE(box_count(), 1u) << "the rule's message";
    *rule = kept;
    EXPECT_EQ(folder_pass(doc()), "fp");
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof before), 0) << "Cancel restores the whole block";
}

TEST_F(UserSetting, StoredCipherLongerThanItsFieldShowsEmpty)
{
    pUiDeviceModel->nBoxSave = 2;
    doc().nOutputMethod = 3;
    set_secure_pass("1");
    // One more than the 73-byte password field, and below 400 against the 273 bytes of the folder
    // password. Both lengths must be taken as no password, so nothing past the fields is read.
    doc().nSecurePrintPassLen = 74;
    doc().nFolderPassLen = 400;
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_PASS), u"");
        EXPECT_EQ(text_of(d, IDC_FPASS), u"");
    });
    PlatScriptClose(IDCANCEL);
    UserSettingPopupParam p = popup_param();
    EXPECT_EQ(Popup_UserSettingDlgT2(&p), IDCANCEL);
    EXPECT_EQ(+doc().nSecurePrintPassLen, 74) << "Cancel leaves the job's values as given";
}

// ---- The secure-print prompt --------------------------------------------------------------------

TEST_F(UserSetting, PromptOkFollowsModeAndHardening)
{
    // stored is the password expected after the run, which starts from "old". The first row ends
    // empty because OK stores the disabled field's empty text, the second keeps "old" because
    // Cancel restores it, and the third takes the typed one.
    struct Case {
        const char* name;
        LONG modelHard;
        SHORT devHard, mode;
        const char16_t* typed;
        bool passEnabled;
        INT_PTR result;
        const char* stored;
    } kCases[] = {
        {"hardened, ID only: the password is off and stays empty", 1, 1, 0, u"", false, IDOK, ""},
        {"ID and password, empty: refused", 0, 0, 1, u"", true, IDCANCEL, "old"},
        {"ID and password, given", 0, 0, 1, u"9876", true, IDOK, "9876"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bHardSecurityMode = c.modelHard;
        dev().nHardSecurityMode = c.devHard;
        dev().nSecurePrintModeChoice = c.mode;
        doc().nOutputMethod = 3;
        put(doc().szSecurePrintID, u"");
        set_secure_pass("old");
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kPromptCaption);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_PASS), u"") << "the password is typed for every job";
            EXPECT_EQ(enabled(d, IDC_PASS), c.passEnabled);
        });
        PlatScriptType(IDC_ID, u"1234");
        // A disabled field is left out of the script, as a user could not type there.
        if (c.passEnabled) PlatScriptType(IDC_PASS, c.typed);
        PlatScriptClose(IDOK);
        if (c.result == IDCANCEL) PlatScriptClose(IDCANCEL);
        UserSettingPopupParam p = popup_param();
        EXPECT_EQ(Popup_UserSettingSecurityDlg(&p), c.result);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(box_count(), c.result == IDCANCEL ? 1u : 0u);
        EXPECT_EQ(secure_pass(doc()), c.stored);
        EXPECT_EQ(get(doc().szSecurePrintID), c.result == IDOK ? u"1234" : u"");
    }
}

TEST_F(UserSetting, PromptDefaultRestoresTheIdAndEmptiesThePassword)
{
    // With the ID alone required, OK still goes through after Default has emptied the password.
    dev().nSecurePrintModeChoice = 0;
    doc().nOutputMethod = 3;
    put(doc().szSecurePrintID, u"555");
    PlatScriptOnDialog(0, kPromptCaption);
    PlatScriptType(IDC_ID, u"999");
    PlatScriptType(IDC_PASS, u"12");
    PlatScriptClick(IDC_DEFAULT);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_ID), u"555");
        EXPECT_EQ(text_of(d, IDC_PASS), u"");
    });
    PlatScriptClose(IDOK);
    UserSettingPopupParam p = popup_param();
    EXPECT_EQ(Popup_UserSettingSecurityDlg(&p), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(get(doc().szSecurePrintID), u"555");
    EXPECT_EQ(secure_pass(doc()), "");
}

TEST_F(UserSetting, TwoPromptsEachEditTheirOwnJob)
{
    // A second job's prompt opens while the first one's is up: each keeps its own block and Cancel copy.
    dev().nSecurePrintModeChoice = 0;
    doc().nOutputMethod = 3;
    put(doc().szSecurePrintID, u"10");
    OEMDEV second = doc();
    put(second.szSecurePrintID, u"20");
    set_pass(second.szSecurePrintPass, 73, &second.nSecurePrintPassLen, "bp");
    const OEMDEV secondBefore = second;
    holder = h;
    // The second prompt gets its own job block but shares the device option and the printer handle
    // with the first, so only the job data may differ between them.
    UserSettingPopupParam pb{&second, &dev(), &holder};
    INT_PTR inner = 0;
    PlatScriptOnDialog(0, kPromptCaption);
    PlatScriptType(IDC_ID, u"11");
    // The inner prompt runs to its end inside this step while the outer dialog is still open. It
    // takes the steps of the second block below, and the outer OK follows once it has returned.
    look([&](HWND) { inner = Popup_UserSettingSecurityDlg(&pb); });
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, kPromptCaption);
    PlatScriptType(IDC_ID, u"21");
    PlatScriptClose(IDCANCEL);
    UserSettingPopupParam pa = popup_param();
    EXPECT_EQ(Popup_UserSettingSecurityDlg(&pa), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(get(doc().szSecurePrintID), u"11");
    EXPECT_EQ(std::memcmp(&second, &secondBefore, sizeof second), 0) << "the second job's Cancel restores its own block";
}

TEST_F(UserSetting, PromptRefusedOnOlderSystemsForARemoteSpooledQueue)
{
    // Spooling is switched on in the model as well as in the device option, and the ID above is
    // empty. The refusal tested here rests on these together with the old version and the remote
    // handle.
    pUiDeviceModel->bEMFSpool = 1;
    dev().nEMFSpool = 1;
    dev().nPopupUserSettingDlg = 0;
    doc().nOutputMethod = 3;
    put(doc().szSecurePrintID, u"");
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PRINTSRV"));
    HANDLE remote = nullptr;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((std::u16string(u"\\\\PRINTSRV\\") + kQueue).c_str(), &remote, &use)) << GetLastError();
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    const OEMDEV before = doc();
    UserSettingPopupParam p{&doc(), &dev(), &remote};
    // No script step is queued for this call, so IDCANCEL has to come from the refusal itself and
    // not from a dialog being cancelled.
    EXPECT_EQ(Popup_UserSettingSecurityDlg(&p), IDCANCEL);
    ASSERT_EQ(box_count(), 1u);
    EXPECT_EQ(box_text(0), msg(299));
    EXPECT_EQ(box_caption(0), std::u16string(kQueue) + u" " + msg(7));
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof before), 0);

    // With an ID, or on a newer system, the prompt comes up.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"10.0.19045"));
    PlatScriptOnDialog(0, kPromptCaption);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(Popup_UserSettingSecurityDlg(&p), IDCANCEL);
    // IDCANCEL is also what the refusal returns, so the used-up steps are what proves that the
    // prompt came up this time. The box count still includes the earlier refusal and must not
    // grow.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(box_count(), 1u);
    ClosePrinter(remote);
}

TEST_F(UserSetting, SecurePrintInputMissing)
{
    // missing is the expected answer. A print-time popup on the device, or a model that never
    // asks, wins over an empty ID. The forced row has method 0 and is still missing, because the
    // device option fixes secure print.
    struct Case {
        const char* name;
        LONG modelPopup;
        SHORT devPopup, devFix, mode;
        BYTE method;
        const char16_t* id;
        const char* pass;
        SHORT lenOverride;   // 0: the cipher's own
        bool missing;
    } kCases[] = {
        {"chosen, no ID", 1, 0, 0, 0, 3, u"", "", 0, true},
        {"chosen, ID only needed", 1, 0, 0, 0, 3, u"1", "", 0, false},
        {"chosen, password needed and empty", 1, 0, 0, 1, 3, u"1", "", 0, true},
        {"chosen, password given", 1, 0, 0, 1, 3, u"1", "pw", 0, false},
        {"a cipher length beyond its field counts as none", 1, 0, 0, 1, 3, u"1", "pw", 74, true},
        {"not chosen, not forced", 1, 0, 0, 0, 0, u"", "", 0, false},
        {"forced by the device", 1, 0, 1, 0, 0, u"", "", 0, true},
        {"asked at print time anyway", 1, 1, 0, 0, 3, u"", "", 0, false},
        {"the model never asks", 0, 0, 0, 0, 3, u"", "", 0, false},
    };
    // Kept at 2 for the whole table, so devFix alone decides whether a row is forced.
    pUiDeviceModel->nFixSecurePrint = 2;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bPopupUserSettingDlg = c.modelPopup;
        dev().nPopupUserSettingDlg = c.devPopup;
        dev().nFixSecurePrint = c.devFix;
        dev().nSecurePrintModeChoice = c.mode;
        doc().nOutputMethod = c.method;
        put(doc().szSecurePrintID, c.id);
        set_secure_pass(c.pass);
        // This has to follow set_secure_pass, which writes the cipher's real length.
        if (c.lenOverride) doc().nSecurePrintPassLen = c.lenOverride;
        EXPECT_EQ(IsSecurePrintInputMissing(h, &dev(), &doc()) != FALSE, c.missing);
    }
    // The site fixing the output method takes the force away.
    set_fixed({"OutputMethod"});
    dev().nPopupUserSettingDlg = 0;
    dev().nFixSecurePrint = 1;
    doc().nOutputMethod = 0;
    put(doc().szSecurePrintID, u"");
    EXPECT_FALSE(IsSecurePrintInputMissing(h, &dev(), &doc()));
}

// ---- The document pages' check ------------------------------------------------------------------

TEST_F(UserSetting, ForcedSecurePrintPromptsOncePerSheet)
{
    pUiDeviceModel->nFixSecurePrint = 2;
    dev().nFixSecurePrint = 1;
    dev().nPopupUserSettingDlg = 0;
    dev().nSecurePrintModeChoice = 0;
    doc().nOutputMethod = 3;
    put(doc().szSecurePrintID, u"");
    PlatScriptOnDialog(0, kCaption);
    // The mode is 8 only while the check has the dialog open and is back at 0 afterwards, so a
    // later opening does not look like one made by the check.
    look([&](HWND) { EXPECT_EQ(+work().dwUserSettingMode, 8u) << "opened by the check"; });
    PlatScriptClose(IDCANCEL);
    CheckOutputMethodInput(nullptr, &psp);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_TRUE(opened(kCaption));
    EXPECT_EQ(+work().dwUserSettingMode, 0u);
    // Empties the log too, so the next look for an opening sees the second call alone.
    PlatResetScript();
    CheckOutputMethodInput(nullptr, &psp);
    EXPECT_FALSE(opened(kCaption)) << "cancelling does not bring it back on the next page";
}

TEST_F(UserSetting, OutputMethodCheckPromptsOnlyForMissingInput)
{
    // The first two rows differ only in the box number: with the print-time prompt on, the empty
    // ID does not open the dialog, but an empty number does. With BoxSave 2 the number is not
    // looked at, and a default or stored folder name is enough.
    struct Case {
        const char* name;
        SHORT devFix, devPopup;
        LONG boxSave, folderDefault;
        BYTE method;
        const char16_t* boxNumber;
        const char16_t* storedFolder;   // null: no registry value
        bool prompt;
    } kCases[] = {
        {"forced, print prompt on: the box check runs, a number is there", 1, 1, 1, 0, 8, u"12", nullptr, false},
        {"forced, print prompt on: the box check runs, no number", 1, 1, 1, 0, 8, u"", nullptr, true},
        {"BoxSave 2 with a default folder name", 0, 0, 2, 1, 8, u"", nullptr, false},
        {"BoxSave 2 without one and no stored folder", 0, 0, 2, 0, 8, u"", nullptr, true},
        {"BoxSave 2 with a stored folder", 0, 0, 2, 0, 20, u"", u"Dept", false},
        {"no box method", 0, 0, 2, 0, 0, u"", nullptr, false},
    };
    pUiDeviceModel->nFixSecurePrint = 2;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        dev().nFixSecurePrint = c.devFix;
        pUiDeviceModel->nBoxSave = c.boxSave;
        pUiDeviceModel->bBoxFolderName_Default = c.folderDefault;
        dev().nPopupUserSettingDlg = c.devPopup;
        doc().nOutputMethod = c.method;
        put(doc().szSecurePrintID, u"");
        put(doc().szBoxNumber, c.boxNumber);
        HKEY k = nullptr;
        // A folder name stored in the registry outlives its row and would hide the missing input
        // in a later one. If the key cannot be opened, there is nothing to delete.
        if (OpenUserBoxFolderNameKey(h, &k)) {
            RegDeleteValueW(k, u"BoxFolderNameValue");
            RegCloseKey(k);
        }
        if (c.storedFolder) {
            ASSERT_TRUE(SetUserBoxFolderNameValue(h, GetUserKeyVendorWord(), c.storedFolder));
        }
        // The check runs once per sheet, so without this reset the rows after the first would not
        // be examined.
        work().bOutputInputChecked = 0;
        PlatResetScript();
        // The steps are queued for the rows without a prompt too, so an unexpected dialog is
        // closed instead of blocking the run. Unused steps are dropped by the next reset, which is
        // why pending steps are not checked here.
        PlatScriptOnDialog(0, kCaption);
        PlatScriptClose(IDCANCEL);
        CheckOutputMethodInput(nullptr, &psp);
        EXPECT_EQ(opened(kCaption), c.prompt);
    }
}

TEST_F(UserSetting, MissingUserWarnedOnceNeverForTheMiddleServer)
{
    pUiDeviceModel->bUserAuthenticationSetting = 1;
    pUiDeviceModel->bInterimAuthenticSetting = 1;
    struct Case {
        const char* option;
        BYTE type;
        const char16_t* user;
        bool warned;
    } kCases[] = {
        {"DevUserAuthentic_On", 1, u"", true},
        {"DevUserAuthentic_On", 1, u"ann", false},
        {"DevUserAuthentic_On", 0, u"", false},
        {"DevUserAuthentic_InterSV", 1, u"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.option << " type " << int(c.type));
        // A model without this option would leave the old value in place and the row would test
        // something else, so the test stops here.
        ASSERT_TRUE(select_option("DevUserAuthentication", c.option));
        doc().nUserAuthKind = c.type;
        put(doc().szAuthUserName, c.user);
        // Cleared for each row but not between the two calls below: the first call warns and sets
        // the flag, and the second must stay silent, giving one box and not two.
        work().bAuthUserWarned = 0;
        PlatResetMessageBoxes();
        CheckOutputMethodInput(nullptr, &psp);
        CheckOutputMethodInput(nullptr, &psp);
        ASSERT_EQ(box_count(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(box_text(0), msg(281));
        }
    }
}

TEST_F(UserSetting, MissingBoxValuesAreWrittenOnEveryPage)
{
    pUiDeviceModel->bBoxFolderName_Default = 1;
    // Both names start with a value the check must replace, so a page that left them alone would
    // be noticed. The length of 5 likewise has to drop to 0.
    put(doc().szBoxName, u"stale");
    put(doc().szBoxFolderName, u"stale");
    doc().nFolderPassLen = 5;
    CheckOutputMethodInput(nullptr, &psp);
    // The constant counts bytes and a WCHAR takes two, hence the half.
    WCHAR text[USER_BOX_TEXT_BYTES / 2] = {};
    ASSERT_TRUE(GetUserBoxFolderNameValue(h, GetUserKeyVendorWord(), text));
    EXPECT_EQ(std::u16string(text), u"NoName");
    ASSERT_TRUE(GetUserBoxNameValue(h, GetUserKeyVendorWord(), text));
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(get(doc().szBoxFolderName), u"NoName");
    // The box name has no default of its own, so it becomes empty where the folder gets "NoName".
    EXPECT_EQ(get(doc().szBoxName), u"");
    EXPECT_EQ(+doc().nFolderPassLen, 0);
    EXPECT_EQ(+work().bDocPageInitialised, 1u);
    // Once stored, the values are the user's: a later page leaves the document alone.
    put(doc().szBoxFolderName, u"Mine");
    CheckOutputMethodInput(nullptr, &psp);
    EXPECT_EQ(get(doc().szBoxFolderName), u"Mine");
}

}  // namespace
