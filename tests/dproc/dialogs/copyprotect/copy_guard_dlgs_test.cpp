// The copy guard editor with its two pages, the copy colour adjustment dialogs and the share number
// dialog, run from their templates over a sheet of an installed queue of the sample model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/cipher_setting.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "plat/commctrl.h"
#include "plat/win.h"
#include "dproc/queue_dialog_fixture.h"
#include "dproc/sheet_page_fixture.h"

namespace {

// Reads a control's text into a zeroed buffer, so an empty control gives an empty string. Text
// past 127 characters is cut off, which is enough for the short values compared here.
std::u16string text_of(HWND d, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(d, id, sz, 128);
    return sz;
}
bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
// IsWindowVisible takes the parent windows into account too, so a control on a hidden page counts
// as hidden whatever its own style says.
bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }

// Shared ground of the dialog tests. A test first seeds doc(), then queues script steps under a
// dialog's caption, and only then calls open(), which runs the dialog through them. The look()
// lambdas therefore run while the dialog is up, not where they are written, and what they capture
// by reference must live until open() returns.
class CopyGuardFixture : public QueueDialogFixture {
protected:
    CopyGuardFixture() : QueueDialogFixture(u"Copy Guard", 104) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        pUiDeviceModel->nCopyProtect = 2;
        // The tests compare message boxes word for word with these texts. A refusal joins two of
        // them: entry 2, with its trailing space, and a formatted range, so entry 544 with 1 and
        // 9999 gives "Out of range. Number 1 to 9999."
        pagetest::set_entry(MSGTBL_MESSAGE, 1, u"Range");
        pagetest::set_entry(MSGTBL_MESSAGE, 2, u"Out of range. ");
        pagetest::set_entry(MSGTBL_MESSAGE, 7, u"Copy protect");
        pagetest::set_entry(MSGTBL_MESSAGE, 94, u"Density %d to %d.");
        pagetest::set_entry(MSGTBL_MESSAGE, 95, u"Contrast %d to %d.");
        pagetest::set_entry(MSGTBL_MESSAGE, 260, u"Choose at least one print item.");
        pagetest::set_entry(MSGTBL_MESSAGE, 544, u"Number %d to %d.");
    }
};

// ---- share number ----------------------------------------------------------------------------------

constexpr int IDC_SN_EDIT = 2109, IDC_SN_SPIN = 2110, IDC_SN_FIXED = 2167, IDC_SN_NEEDED = 2168, IDC_SN_PREVIEW = 2169;
const char16_t* const kShareCaption = u"Share Number";   // the sample gives the dialog its texts

using ShareNumber = CopyGuardFixture;

// With bDigit 0 the preview pads the number to eight digits, and with 1 it shows the bare number.
// Each case starts from one setting and clicks the other: start number 1 goes from "00000001" to
// "1", and OK leaves 1 in bDigit.
TEST_F(ShareNumber, PreviewFollowsTheDigitsChoice)
{
    struct Case {
        LONG digit;
        int click;
        const char16_t* before;
        const char16_t* after;
        LONG stored;
    } kCases[] = {{0, IDC_SN_NEEDED, u"00000001", u"1", 1}, {1, IDC_SN_FIXED, u"1", u"00000001", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.digit);
        // Each pass queues a script of its own, so it starts by dropping the steps of the pass
        // before.
        PlatResetScript();
        doc().dwStartNumber = 1;
        doc().bDigit = c.digit;
        PlatScriptOnDialog(0, kShareCaption);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_SN_PREVIEW), c.before);
            EXPECT_EQ(text_of(d, IDC_SN_EDIT), u"1");
        });
        PlatScriptClick(c.click);
        look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_SN_PREVIEW), c.after); });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_SHARE_NUMBER), IDOK);
        EXPECT_EQ(doc().bDigit, c.stored);
    }
}

TEST_F(ShareNumber, LettersVanishAndTheSpinStopsAtItsEnds)
{
    // A model range of 0 to 0 counts as no range of its own, so the dialog falls back to the
    // spin's full 1 to 99,999,999, which the look at the end reads back.
    pUiDeviceModel->nCPEStartNumberMin = 0;
    pUiDeviceModel->nCPEStartNumberMax = 0;
    doc().dwStartNumber = 1;
    doc().bDigit = 1;
    PlatScriptOnDialog(0, kShareCaption);
    PlatScriptKey(IDC_SN_SPIN, VK_DOWN);
    look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_SN_EDIT), u"1") << "stops at 1"; });
    // The letters are dropped and the digits close up, so "4a2b" becomes 42 in the edit, the
    // preview and the document alike.
    PlatScriptType(IDC_SN_EDIT, u"4a2b");
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_SN_EDIT), u"42");
        EXPECT_EQ(text_of(d, IDC_SN_PREVIEW), u"42");
        // The number reaches the document before OK is pressed, so Cancel has to put the old one
        // back; the next test checks that.
        EXPECT_EQ(doc().dwStartNumber, 42) << "stored while typing";
    });
    PlatScriptType(IDC_SN_EDIT, u"99999999");
    PlatScriptKey(IDC_SN_SPIN, VK_UP);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_SN_EDIT), u"99999999") << "stops at 99,999,999";
        LONG lo = 0, hi = 0;
        SendDlgItemMessageW(d, IDC_SN_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 99999999);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_SHARE_NUMBER), IDOK);
    EXPECT_EQ(doc().dwStartNumber, 99999999);
}

// The check and its message use one range: the model's, held within the spin's limits.
TEST_F(ShareNumber, ANumberOutsideTheModelRangeIsRefusedWithThatRange)
{
    pUiDeviceModel->nCPEStartNumberMin = 1;
    pUiDeviceModel->nCPEStartNumberMax = 9999;
    doc().dwStartNumber = 5;
    // Taken after the seeding and before the dialog opens, so it is the state that Cancel must
    // bring back.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kShareCaption);
    PlatScriptType(IDC_SN_EDIT, u"12345");
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(box_text(0), u"Out of range. Number 1 to 9999.");
        EXPECT_TRUE(IsWindowVisible(d)) << "stays open";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_SN_EDIT));
        // The text arrives character by character: 1, 12, 123 and 1234 are in range and each is
        // stored, while 12345 exceeds 9999 and is not. The document therefore holds 1234 while the
        // edit shows 12345.
        EXPECT_EQ(doc().dwStartNumber, 1234) << "the last number in range stays";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_SHARE_NUMBER), IDCANCEL);
    // The whole record is compared, not just the start number, so a change that Cancel leaves
    // behind in another field fails the test as well.
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);
}

// Runs without the fixture on a local, zeroed model. Limits that overlap 1 to 99,999,999 are cut
// to it, so 0 to 50 becomes 1 to 50. A range that is empty, reversed (9 to 3) or wholly above the
// limit (from 100,000,000) gives way to the full range.
TEST(ShareNumberRange, ModelRangeHeldWithinTheSpinLimits)
{
    UiDeviceModel model{};
    UiDeviceModel* saved = pUiDeviceModel;
    pUiDeviceModel = &model;
    struct Case {
        LONG min, max, wantMin, wantMax;
    } kCases[] = {{0, 0, 1, 99999999},     {1, 9999, 1, 9999},     {-5, 200000000, 1, 99999999},
                  {9, 3, 1, 99999999},     {0, 50, 1, 50},         {100000000, 200000000, 1, 99999999}};
    // The checks in this loop are EXPECT and not ASSERT, because an ASSERT would leave the
    // function on failure and skip the line that restores the global pointer, which would then
    // point at a dead local.
    for (const Case& c : kCases) {
        model.nCPEStartNumberMin = c.min;
        model.nCPEStartNumberMax = c.max;
        LONG lo = 0, hi = 0;
        GetShareNumberRange(&lo, &hi);
        EXPECT_EQ(lo, c.wantMin) << c.min << ".." << c.max;
        EXPECT_EQ(hi, c.wantMax) << c.min << ".." << c.max;
    }
    pUiDeviceModel = saved;
}

// ---- colour adjustment ------------------------------------------------------------------------------

struct ColorMember {
    // Control ids are unique only within one template: 2109 is the density edit of DLG_SS_COLOR
    // and also the number edit of the share dialog. Captions repeat too, so a script finds its
    // dialog by the caption while the id given to open() decides which template runs.
    int templateId;
    const char16_t* caption;
    int densitySlider, densityEdit, densitySpin, minLabel, maxLabel;
    // Both are 0 for DLG_SS_COLOR, which has no contrast. Code that loops over the members must
    // test for this before it uses them.
    int contrastEdit, contrastSlider;   // 0: none
    int colorList;
};
const ColorMember kMembers[] = {
    {DLG_CP_COLOR, u"Dlg_UCopyCAdjust", 2094, 2095, 2096, 2097, 2098, 2101, 2100, 2092},
    {DLG_SS_COLOR, u"Dlg_PspCAdjust", 2108, 2109, 2110, 2111, 2112, 0, 0, 2105},
    {DLG_CG_COLOR, u"Dlg_UCopyCAdjust", 3215, 3216, 3217, 3219, 3220, 3224, 3223, 3212},
};

class CopyColor : public CopyGuardFixture {
protected:
    void SetUp() override
    {
        CopyGuardFixture::SetUp();
        doc().nCPE_CP_Density = 3;   // inside the sample's density rules
        doc().nCPE_SS_Density = 3;
        doc().nCPE_CP_Contrast = 0;
    }
    // Two of the three dialogs edit the same field: DLG_CP_COLOR and DLG_CG_COLOR share
    // nCPE_CP_Density, and only DLG_SS_COLOR has its own. It returns a reference, so tests can
    // seed through it as well as read.
    SHORT& density(const ColorMember& m) { return m.templateId == DLG_SS_COLOR ? doc().nCPE_SS_Density : doc().nCPE_CP_Density; }
};

// The density edits' rules put aside for the test's time.
class DensityRulesAside {
public:
    DensityRulesAside()
    {
        // The table ends at an entry with an empty szItem. Entries are matched by control id
        // alone, so one with id 2109 loses its rule whichever dialog it belongs to.
        for (EditItemEntry* e = EditItemTable; e->szItem[0]; ++e)
            if (e->nCtrlId == 2095 || e->nCtrlId == 2109 || e->nCtrlId == 3216) {
                saved_.push_back({e, e->pRule});
                e->pRule = nullptr;
            }
    }
    ~DensityRulesAside()
    {
        // Writes the rules back into the global table itself. As this is a destructor, it also
        // happens when an ASSERT leaves the test early.
        for (const auto& [e, rule] : saved_) e->pRule = rule;
    }

private:
    std::vector<std::pair<EditItemEntry*, EditItemRule*>> saved_;
};

TEST_F(CopyColor, WithoutARuleTheRangeIsMinusOneToOne)
{
    // It must be a named object: an unnamed temporary would put the rules back at the end of this
    // statement, before a dialog opens.
    const DensityRulesAside aside;
    // The fixture's density of 3 lies outside the -1 to 1 that is expected here, so both densities
    // start at 0.
    doc().nCPE_CP_Density = 0;
    doc().nCPE_SS_Density = 0;
    for (const ColorMember& m : kMembers) {
        SCOPED_TRACE(m.templateId);
        PlatResetScript();
        PlatScriptOnDialog(0, m.caption);
        look([&](HWND d) {
            LONG lo = 0, hi = 0;
            SendDlgItemMessageW(d, m.densitySpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                                reinterpret_cast<LPARAM>(&hi));
            EXPECT_EQ(lo, -1);
            EXPECT_EQ(hi, 1);
            EXPECT_EQ(SendDlgItemMessageW(d, m.densitySlider, TBM_GETRANGEMIN, 0, 0), -1);
            EXPECT_EQ(SendDlgItemMessageW(d, m.densitySlider, TBM_GETRANGEMAX, 0, 0), 1);
            EXPECT_EQ(text_of(d, m.minLabel), u"-1");
            // The upper label carries its plus sign, so it is not simply the number turned into
            // text.
            EXPECT_EQ(text_of(d, m.maxLabel), u"+1");
            EXPECT_FALSE(visible(d, m.colorList)) << "the colour list never shows";
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(m.templateId), IDCANCEL);
    }
}

TEST_F(CopyColor, AContrastOutOfRangeStoresNothingAndOkQuotesTheRange)
{
    for (const ColorMember& m : kMembers) {
        if (!m.contrastEdit)
            continue;
        SCOPED_TRACE(m.templateId);
        PlatResetScript();
        // Without this, box_text(0) could be the refusal of the pass before. Its text is the same,
        // so the check would succeed even if this dialog raised no message.
        PlatResetMessageBoxes();
        // Set again for each member, because the pass before ends with -2 stored.
        doc().nCPE_CP_Contrast = 1;
        PlatScriptOnDialog(0, m.caption);
        PlatScriptType(m.contrastEdit, u"3");
        look([&](HWND) { EXPECT_EQ(doc().nCPE_CP_Contrast, 1) << "3 is out of range"; });
        PlatScriptClick(IDOK);
        look([&](HWND d) {
            EXPECT_EQ(box_text(0), u"Out of range. Contrast -2 to 2.");
            EXPECT_EQ(GetFocus(), GetDlgItem(d, m.contrastEdit));
        });
        // The dialog is still open after the refusal. The lower limit itself is accepted, so this
        // OK closes it and -2 is stored.
        PlatScriptType(m.contrastEdit, u"-2");
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(m.templateId), IDOK);
        EXPECT_EQ(doc().nCPE_CP_Contrast, -2);
    }
}

// Moving a slider has two effects at once: the edit beside it shows the new position and the
// document takes it. Cancel then has to undo the density and, where there is one, the contrast.
TEST_F(CopyColor, SliderRewritesTheEditAndStoresCancelPutsBack)
{
    for (const ColorMember& m : kMembers) {
        SCOPED_TRACE(m.templateId);
        PlatResetScript();
        density(m) = 0;
        doc().nCPE_CP_Contrast = 0;
        const OEMDEV before = doc();
        PlatScriptOnDialog(0, m.caption);
        // The meaning of the value depends on the control: for a slider it is the position, which
        // may be negative, and for the editor's tab it is the page index.
        PlatScriptSelect(m.densitySlider, 1);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, m.densityEdit), u"1");
            EXPECT_EQ(density(m), 1) << "stored at once";
        });
        if (m.contrastSlider) {
            PlatScriptSelect(m.contrastSlider, -2);
            look([&](HWND d) {
                EXPECT_EQ(text_of(d, m.contrastEdit), u"-2");
                EXPECT_EQ(doc().nCPE_CP_Contrast, -2);
            });
        }
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(m.templateId), IDCANCEL);
        EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);
    }
}

// The colour list is hidden: a colour no row carries does not keep the dialog open.
TEST_F(CopyColor, OkKeepsAColourNoRowCarries)
{
    doc().nCPE_CP_Color = 99;
    PlatScriptOnDialog(0, u"Dlg_UCopyCAdjust");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CG_COLOR), IDOK);
    EXPECT_EQ(doc().nCPE_CP_Color, 99);
}

// Kind 4 is the repeatable stamp and kind 1 serves as the counterpart. The contrast group must
// follow the kind, while the density slider, edit and spin stay usable with both.
TEST_F(CopyColor, RepeatableStampLocksOnlyTheContrast)
{
    for (BYTE kind : {BYTE(1), BYTE(4)}) {
        // The plus turns the BYTE into an int, so that a failure prints a number and not a
        // character.
        SCOPED_TRACE(+kind);
        PlatResetScript();
        doc().nCSE_CopyProtectOp = kind;
        PlatScriptOnDialog(0, u"Dlg_UCopyCAdjust");
        look([&](HWND d) {
            for (int id : {3222, 3223, 3224, 3225, 3226, 3228})
                EXPECT_EQ(enabled(d, id), kind != 4) << id;
            for (int id : {3215, 3216, 3217})
                EXPECT_TRUE(enabled(d, id)) << id;
        });
        PlatScriptClose(IDCANCEL);
        open(DLG_CG_COLOR);
    }
}

// ---- copy guard editor ------------------------------------------------------------------------------

constexpr int IDC_PASSWORD = 3174, IDC_TAB = 3177, IDC_STRING_ON = 3180, IDC_STRING = 3181, IDC_JOB_ON = 3192,
              IDC_PATTERN = 3207, IDC_EFFECT = 3210, IDC_ADJUST = 3201, IDC_SHARE_EDIT = 3191;
const char16_t* const kEditorCaption = u"Dlg_CopyProtectEdit";

// The controls of the two pages sit in child windows, so a look has to fetch them from here, while
// the password, kind and tab belong to the dialog itself. Ask anew in each look, since another tab
// shows another page.
HWND shown_page(HWND dlg) { return ShownTabPage(dlg, IDC_TAB); }

class CopyGuardEditor : public CopyGuardFixture {
protected:
    void SetUp() override
    {
        CopyGuardFixture::SetUp();
        // The encryption setting is global. It is reset before and after each test, so one test's
        // stored passwords do not depend on what another left behind.
        ResetUIEncryptionSetting();
        // These three give the editor a valid start: the string item is on with stamp 1, and kind
        // 1 takes no password. Tests that need something else overwrite them.
        doc().bStamp = 1;
        doc().nFixedStamp = 1;
        doc().nCSE_CopyProtectOp = 1;
    }
    void TearDown() override
    {
        ResetUIEncryptionSetting();
        CopyGuardFixture::TearDown();
    }
    std::u16string stored_password()
    {
        // Zeroed first, so a cipher text that yields nothing reads as an empty password. An empty
        // result alone thus does not tell a cleared password from an unreadable one.
        WCHAR sz[CP_PASSWORD_FIELD + 1] = {};
        DecryptPasswordToWide(h, doc().szCopyGuardPass, doc().nCopyGuardPassLen, sizeof doc().szCopyGuardPass, sz,
                              CP_PASSWORD_FIELD + 1);
        return sz;
    }
    // The kind table's row of password copy, renumbered while the test runs: the table lacks the kind.
    OptionItem* password_row()
    {
        // The table ends at a row with an empty key. The caller must keep the returned row,
        // because once its value is changed a second search would no longer find it.
        for (OptionItem* r = CopyProtectKindTable(); r && r->key[0]; r = const_cast<OptionItem*>(NextOptionRow(r)))
            if (r->value == 2)
                return r;
        return nullptr;
    }
};

TEST_F(CopyGuardEditor, PasswordControlsFollowTheKindTableAndOkStoresTheText)
{
    ASSERT_TRUE(StoreCopyGuardPassword(h, &doc(), u"keep"));
    OptionItem* row = password_row();
    ASSERT_TRUE(row) << "the vocabulary holds password copy";
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        PlatResetScript();
        // With 98 in the row no kind has the value 2, and the password controls must hide. Even
        // so, the hidden edit is filled and OK writes the same password back.
        row->value = listed ? 2 : 98;
        PlatScriptOnDialog(0, kEditorCaption);
        look([&](HWND d) {
            EXPECT_EQ(visible(d, IDC_PASSWORD), listed);
            EXPECT_EQ(text_of(d, IDC_PASSWORD), u"keep") << "the stored password, deciphered";
            EXPECT_FALSE(enabled(d, IDC_PASSWORD)) << "only password copy takes one";
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
        EXPECT_EQ(stored_password(), u"keep") << "stored again unchanged";
    }
    // The table is global and outlives the test, so the row gets its own number back.
    row->value = 2;
}

TEST_F(CopyGuardEditor, PasswordCopyTypedAndStoredAtOkOnly)
{
    doc().nCSE_CopyProtectOp = 2;
    PlatScriptOnDialog(0, kEditorCaption);
    PlatScriptType(IDC_PASSWORD, u"s3cret");
    look([&](HWND) { EXPECT_EQ(stored_password(), u"") << "not before OK"; });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
    EXPECT_EQ(stored_password(), u"s3cret");
    // Searches the whole field and not just the stored length, so plain text left behind the
    // cipher text would be found too.
    EXPECT_EQ(memmem(doc().szCopyGuardPass, sizeof doc().szCopyGuardPass, "s3cret", 6), nullptr);
}

// A text whose cipher text would outgrow the field is refused and the stored one stays.
TEST_F(CopyGuardEditor, APasswordTooLongForTheFieldIsRefused)
{
    ASSERT_TRUE(StoreCopyGuardPassword(h, &doc(), u"old"));
    const std::u16string tooLong(70, u'p');
    PlatScriptOnDialog(0, kEditorCaption);
    // Set directly and not typed, because an edit's text limit holds for typing but not for
    // SetDlgItemTextW. OK checks the length although the kind is 1, which takes no password.
    look([&](HWND d) { SetDlgItemTextW(d, IDC_PASSWORD, tooLong.c_str()); });
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d)) << "stays open";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_PASSWORD));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDCANCEL);
    EXPECT_EQ(stored_password(), u"old");
}

// A stored cipher text that this printer cannot read (five bytes are no whole block, as unreadable as
// another printer's key makes it) shows as an empty edit: OK keeps it unless a new password is typed.
TEST_F(CopyGuardEditor, AnUnreadableStoredPasswordStaysUnlessANewOneIsTyped)
{
    struct {
        const char* what;
        const char16_t* typed;   // null: the edit is left alone
    } const cases[] = {{"left alone", nullptr}, {"typed", u"fresh"}, {"typed and emptied again", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        std::memset(doc().szCopyGuardPass, 0x5A, sizeof doc().szCopyGuardPass);
        doc().nCopyGuardPassLen = 5;
        // Makes sure the stored bytes really cannot be read, or the cases below would prove
        // nothing.
        ASSERT_EQ(stored_password(), u"");
        const OEMDEV before = doc();
        PlatScriptOnDialog(0, kEditorCaption);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_PASSWORD), u"");
            if (!c.typed) return;
            // As typed: the edit marks itself modified, which setting its text does not do.
            SetDlgItemTextW(d, IDC_PASSWORD, c.typed);
            SendDlgItemMessageW(d, IDC_PASSWORD, EM_SETMODIFY, TRUE, 0);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
        if (!c.typed) {
            EXPECT_EQ(doc().nCopyGuardPassLen, 5);
            EXPECT_EQ(std::memcmp(doc().szCopyGuardPass, before.szCopyGuardPass, sizeof before.szCopyGuardPass), 0);
        } else {
            EXPECT_EQ(stored_password(), c.typed);
            // The length must be 0 exactly when the typed text is empty: "fresh" gives a length
            // above 0, the emptied edit gives 0. This tells a cleared password from the unreadable
            // one, which also reads as empty but has length 5.
            EXPECT_EQ(doc().nCopyGuardPassLen == 0, c.typed[0] == 0);
        }
    }
}

TEST_F(CopyGuardEditor, OpenedForThePasswordTheFocusIsInIt)
{
    for (DWORD prompt : {1u, 0u}) {
        SCOPED_TRACE(prompt);
        PlatResetScript();
        GetSheetWorkArea(&psp)->CopyGuardPasswordPrompt = prompt;
        // Password copy is chosen in both passes, so the edit can take the focus and only the
        // prompt flag decides where it goes.
        doc().nCSE_CopyProtectOp = 2;
        PlatScriptOnDialog(0, kEditorCaption);
        look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, prompt ? IDC_PASSWORD : IDC_CP_KIND)); });
        PlatScriptClose(IDCANCEL);
        open(DLG_CP_GUARD_EDIT);
    }
}

TEST_F(CopyGuardEditor, NoPrintItemKeepsTheTypePageAndCancelUndoesTheDefaultItem)
{
    doc().bStamp = 0;
    doc().nFixedStamp = 5;
    // Taken before opening, since opening already changes the document: with no item on, the
    // editor turns String on and replaces stamp 5 by 1. Cancel must undo that default as well.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kEditorCaption);
    look([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(shown_page(d), IDC_STRING_ON), BST_CHECKED) << "String when no item is on";
        EXPECT_EQ(+doc().nFixedStamp, 1);
    });
    // Switches off the only item. Leaving the page is then refused with the message, and String is
    // found checked again.
    PlatScriptClick(IDC_STRING_ON);
    PlatScriptSelect(IDC_TAB, 1);
    look([&](HWND d) {
        EXPECT_EQ(box_text(0), u"Choose at least one print item.");
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TAB, TCM_GETCURSEL, 0, 0), 0) << "the type page stays";
        EXPECT_EQ(IsDlgButtonChecked(shown_page(d), IDC_STRING_ON), BST_CHECKED);
    });
    PlatScriptClick(IDC_JOB_ON);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);
}

// A kind change reloads the shown page without refilling its lists; repeatable stamp locks the
// detail page's pattern and effect.
TEST_F(CopyGuardEditor, KindChangeReloadsTheDetailPage)
{
    doc().nCSE_CopyProtectOp = 1;
    doc().nBackPattern = 2;
    int kindItem = -1;
    PlatScriptOnDialog(0, kEditorCaption);
    PlatScriptSelect(IDC_TAB, 1);
    look([&](HWND d) {
        const HWND page = shown_page(d);
        EXPECT_TRUE(enabled(page, IDC_PATTERN));
        EXPECT_TRUE(enabled(page, IDC_EFFECT));
        // Clears the selection on purpose. It can be back at index 1, the row of pattern 2, only
        // if the kind change really loads the values again.
        SendDlgItemMessageW(page, IDC_PATTERN, CB_SETCURSEL, WPARAM(-1), 0);
        const LRESULT n = SendDlgItemMessageW(d, IDC_CP_KIND, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* r = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, IDC_CP_KIND, CB_GETITEMDATA, i, 0));
            if (r && r->value == 4) kindItem = int(i);
        }
        // An ASSERT inside a lambda leaves only the lambda, so the script goes on with kindItem at
        // -1 if the row is not found.
        ASSERT_GE(kindItem, 0);
    });
    // The row index becomes known only when the look before this step runs, so the step receives
    // the address of kindItem and reads it then. Passing the value here would hand over -1.
    PlatScriptCall([](HWND d, void* pv) {
        const int item = *static_cast<int*>(pv);
        SendDlgItemMessageW(d, IDC_CP_KIND, CB_SETCURSEL, WPARAM(item), 0);
        // CB_SETCURSEL does not notify the parent, so the message that a user's choice would cause
        // is sent by hand.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_CP_KIND, CBN_SELENDOK), LPARAM(GetDlgItem(d, IDC_CP_KIND)));
    }, &kindItem);
    look([&](HWND d) {
        const HWND page = shown_page(d);
        EXPECT_EQ(+doc().nCSE_CopyProtectOp, 4);
        EXPECT_FALSE(enabled(page, IDC_PATTERN));
        EXPECT_FALSE(enabled(page, IDC_EFFECT));
        EXPECT_GT(SendDlgItemMessageW(page, IDC_PATTERN, CB_GETCOUNT, 0, 0), 0) << "the lists are kept";
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_PATTERN, CB_GETCURSEL, 0, 0), 1) << "the values reloaded";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
}

// The effect list follows the constraint engine's disable flag of its feature; the pattern does not.
TEST_F(CopyGuardEditor, TheEffectListFollowsTheEnginesDisableFlag)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        PlatResetScript();
        BYTE* fix = GetSheetWorkArea(&psp)->abFixSetting;
        const DWORD count = fixed ? 1 : 0;
        // The block starts with a four-byte count, followed by the feature names. The name is
        // written in both passes, its 13 characters and the terminator, but with a count of 0 it
        // must have no effect.
        std::memcpy(fix, &count, 4);
        std::memcpy(fix + 4, "CSE_CP_Effect", 14);
        PlatScriptOnDialog(0, kEditorCaption);
        PlatScriptSelect(IDC_TAB, 1);
        look([&](HWND d) {
            const HWND page = shown_page(d);
            EXPECT_EQ(GetFeatureDisableFlag(DLG_CG_DETAIL_PAGE, IDC_EFFECT, g_pFeatureTable), fixed ? 1 : 0);
            EXPECT_EQ(enabled(page, IDC_EFFECT), !fixed);
            EXPECT_TRUE(enabled(page, IDC_PATTERN));
        });
        PlatScriptClose(IDCANCEL);
        open(DLG_CP_GUARD_EDIT);
    }
}

// A registered guard stamp that a refresh no longer reports stays chosen, listed without "*".
TEST_F(CopyGuardEditor, ARegisteredStampStaysSelectedWithoutItsMark)
{
    OptionItem* slot = nullptr;
    // Keeps the first slot row only; its value, 101 to 108, is what the document stores for such a
    // stamp.
    for (OptionItem* r = CopyGuardStringTable(); r && r->key[0]; r = const_cast<OptionItem*>(NextOptionRow(r)))
        if (IsCPSlotRow(r) && !slot) slot = r;
    ASSERT_TRUE(slot) << "the vocabulary keeps slot rows";
    ASSERT_GE(slot->value, 101);
    ASSERT_LE(slot->value, 108);
    reinterpret_cast<BYTE*>(slot)[145] = 1;   // reported by an earlier refresh
    ASSERT_TRUE(IsCPRegisteredRow(slot));
    // A null last argument plays a refresh that reports no registered stamp, so the mark set above
    // is cleared while the row stays in the table.
    ApplyDevCopyProtectNames(CopyGuardStringTable(), GetStaticOptionCopy("CSE_String"), nullptr);
    ASSERT_FALSE(IsCPRegisteredRow(slot)) << "the refresh no longer reports it";
    doc().nFixedStamp = BYTE(slot->value);
    PlatScriptOnDialog(0, kEditorCaption);
    look([&](HWND d) {
        const HWND page = shown_page(d);
        const LRESULT sel = SendDlgItemMessageW(page, IDC_STRING, CB_GETCURSEL, 0, 0);
        ASSERT_GE(sel, 0);
        const auto* r = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(page, IDC_STRING, CB_GETITEMDATA, sel, 0));
        // The list entry must point to the table's own row, so the pointers are compared and not
        // just the values.
        EXPECT_EQ(r, slot);
        WCHAR sz[64] = {};
        SendDlgItemMessageW(page, IDC_STRING, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(sz));
        EXPECT_NE(sz[0], u'*');
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
    EXPECT_EQ(doc().nFixedStamp, BYTE(slot->value));
}

// The editor's pages open the share number and colour dialogs by their templates.
TEST_F(CopyGuardEditor, PagesOpenTheirDialogs)
{
    doc().dwStartNumber = 7;
    doc().bDigit = 1;
    doc().bDistributionNumber = 1;
    doc().nCPE_CP_Contrast = 0;
    PlatScriptOnDialog(0, kEditorCaption);
    PlatScriptClick(IDC_SHARE_EDIT);
    // The click returns only after the inner dialog has closed with OK, so the type page already
    // shows 8 in place of 7.
    look([&](HWND d) { EXPECT_EQ(text_of(shown_page(d), IDC_CG_START_NUMBER), u"8"); });
    // The adjust button is on the second page, so that page has to be shown before the click.
    PlatScriptSelect(IDC_TAB, 1);
    PlatScriptClick(IDC_ADJUST);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, kShareCaption);
    PlatScriptType(IDC_SN_EDIT, u"8");
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, u"Dlg_UCopyCAdjust");
    PlatScriptSelect(3215, 1);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CP_GUARD_EDIT), IDOK);
    EXPECT_EQ(doc().dwStartNumber, 8);
    EXPECT_EQ(doc().nCPE_CP_Density, 1);
}

}  // namespace
