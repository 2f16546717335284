/*
 * Runs the copy guard editor, a dialog with a kind list and a password edit above two tab pages,
 * one for the items to print and one for their look. The three windows keep the same PageContext
 * in DWLP_USER and work on the one OEMDEV block it leads to, so a page's change is in the settings
 * at once and OK has only the password left to store. Changes go through the constraint engine,
 * and a refused one is undone in the control. The backup that Cancel relies on must be taken
 * before the pages are created, because their start-up can already alter the block.
 */
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/cipher_wipe.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

// Control ids of all three windows. The lock and help tables below repeat them as bare numbers, so
// an id changed here has to be changed there as well.
enum : int {
    // editor
    IDC_KIND_STOP = 3176, IDC_KIND_LABEL = 3172, IDC_PASS_STOP = 3179, IDC_PASS_LABEL = 3173, IDC_PASSWORD = 3174,
    IDC_PASS_RANGE = 3171, IDC_TAB = 3177, IDC_FRAME = 3178,
    // type page
    IDC_STRING_ON = 3180, IDC_STRING = 3181, IDC_DATETIME_ON = 3182, IDC_DT_LABEL = 3183, IDC_DT_TEXT = 3184,
    IDC_DT_EDIT = 3185, IDC_SERIAL_ON = 3186, IDC_SHARE_STOP = 3187, IDC_SHARE_ON = 3188, IDC_START_LABEL = 3189,
    IDC_SHARE_EDIT = 3191, IDC_JOB_ON = 3192, IDC_REFLECT = 3193,
    // detail page
    IDC_ANGLE = 3195, IDC_SIZE = 3197, IDC_COLOR_LABEL = 3199, IDC_COLOR = 3200, IDC_ADJUST = 3201,
    IDC_PLACEMENT = 3204, IDC_PATTERN_LABEL = 3206, IDC_PATTERN = 3207, IDC_EFFECT_LABEL = 3209, IDC_EFFECT = 3210,
    IDC_DEFAULT = 1032,
};
// Values of nCSE_CopyProtectOp that change the dialogs: 2 turns the password controls on, 4 turns
// the pattern and effect lists off.
constexpr LONG kKindPasswordCopy = 2, kKindRepeatableStamp = 4;
// The length handed to the edit's limit, its input check and the check on OK; the three have to
// agree, or a text could be typed that OK then refuses.
constexpr LONG kPasswordDefaultLen = 8;
constexpr int kItemHeight = 32, kColorHeight = 16;
constexpr UINT kWarningIcon = 32515;

// Controls for LockDlgCtrls, closed by a 0, so a new id goes before it. The buttons 3185, 3191 and
// 3201, which open further dialogs, are not listed, and these calls do not cover them.
const int kEditorLocks[] = {3172, 3175, 3173, 3174, 3171, 0};
const int kTypeLocks[] = {3180, 3181, 3182, 3183, 3184, 3186, 3188, 3189, 3190, 3192, 3193, 1032, 0};
const int kDetailLocks[] = {3194, 3195, 3196, 3197, 3199, 3200, 3203, 3204, 3206, 3207, 3209, 3210, 1032, 0};

// Pairs of control id and help id, closed by a pair of zeros. Controls that belong together share
// a help id, as 3172 and 3175 both lead to 4702.
const DWORD kEditorHelp[] = {3172, 4702, 3175, 4702, 3173, 4705, 3174, 4705, 3171, 4705, 3179, 4705, 0, 0};
const DWORD kTypeHelp[] = {3180, 4731, 3181, 4731, 3182, 4741, 3183, 4751, 3184, 4751, 3185, 4761, 3186, 4771,
                           3188, 4781, 3187, 4791, 3189, 4791, 3190, 4791, 3191, 4801, 3192, 4811, 3193, 4851,
                           1032, 9510, 0,    0};
const DWORD kDetailHelp[] = {3196, 4831, 3197, 4831, 3261, 4841, 3194, 4841, 3195, 4841, 3198, 4931, 3199, 4931,
                             3200, 4931, 3201, 4943, 3203, 4911, 3204, 4911, 3205, 4921, 3206, 4921, 3207, 4921,
                             3208, 4901, 3209, 4901, 3210, 4901, 1032, 9510, 0,    0};

// Describes a settings field by its offset and size, so that one routine can reset fields of
// different types from a plain table.
#define SPAN(f) DlgFieldSpan{DWORD(offsetof(OEMDEV, f)), DWORD(sizeof(OEMDEV::f))}
// What the type page's Default button resets. A new setting on the page needs an entry here, or
// Default leaves it unchanged.
const DlgFieldSpan kTypeDefaults[] = {SPAN(bStamp),      SPAN(nFixedStamp),         SPAN(bTimeDate),
                                      SPAN(CP_DateTime), SPAN(bSerialNo),           SPAN(bDistributionNumber),
                                      SPAN(dwStartNumber), SPAN(bDigit),            SPAN(bJobNumber)};
// The detail page's counterpart. Kind and password are in neither table, so a page's Default does
// not reset them.
const DlgFieldSpan kDetailDefaults[] = {SPAN(nPatternSize), SPAN(nAngle), SPAN(nPattern), SPAN(nBackPattern),
                                        SPAN(nCPE_CP_Placement), SPAN(nCPE_CP_Color)};
#undef SPAN

// The editor itself has no Default button, hence the 0 and the empty field table; the two page
// descriptors carry their own.
const DlgCommonDesc kEditorDesc{DLG_CP_GUARD_EDIT, TRUE, g_DispCopyProtect2Edit, kEditorLocks, kEditorHelp, 4701, 0,
                                nullptr, 0};
const DlgCommonDesc kTypeDesc{DLG_CG_TYPE_PAGE, TRUE, nullptr, kTypeLocks, kTypeHelp, 0, IDC_DEFAULT,
                              kTypeDefaults, sizeof kTypeDefaults / sizeof kTypeDefaults[0]};
const DlgCommonDesc kDetailDesc{DLG_CG_DETAIL_PAGE, TRUE, nullptr, kDetailLocks, kDetailHelp, 0, IDC_DEFAULT,
                                kDetailDefaults, sizeof kDetailDefaults / sizeof kDetailDefaults[0]};

// The items of which at least one has to stay on. The click handling and the check on leaving the
// page both work from this array.
const int kItemChecks[] = {IDC_STRING_ON, IDC_DATETIME_ON, IDC_SERIAL_ON, IDC_SHARE_ON, IDC_JOB_ON};

// Null until WM_INITDIALOG has stored the context, so messages that arrive earlier must not depend
// on it.
PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }
HWND ctl(HWND h, int id) { return GetDlgItem(h, id); }
// Each window's own tool-tip window, kept in its user data.
HWND tip_of(HWND h) { return reinterpret_cast<HWND>(GetWindowLongPtrW(h, GWLP_USERDATA)); }
// The value counts only when the dialog procedure then returns TRUE; callers have to do both.
void answer(HWND h, LONG_PTR v) { SetWindowLongPtrW(h, DWLP_MSGRESULT, v); }

// Shared start-up of the editor and both pages. It has to run before check_all or change, since
// tip_of reads the tool-tip window that is stored here.
void common_init(HWND hDlg, LPARAM lParam)
{
    // First, so that whatever the calls below send to the window already finds its context.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    StoreStopIconRect(hDlg, g_StopIconTable);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispCopyProtect2Edit);
    CreateStopIconToolWnds(hDlg);
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(CreateToolTipWnd(hDlg)));
}

// Brings the whole block into line rather than testing one change, and drops the answer.
// editor_kind calls DoConstraintsEx itself because it has to know about a refusal.
void check_all(HWND hDlg, WORD id = 0) { DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), id, -1, nullptr, 0); }

LONG kind_of(PageContext ctx)
{
    // Without a settings block the result is 0, which matches neither kind constant: the password
    // stays off and the pattern lists count as usable.
    const OEMDEV* d = GetSheetDocDMode(ctx);
    return d ? LONG(d->nCSE_CopyProtectOp) : 0;
}

// A one-field change of a page through the constraint engine; FALSE when it was refused.
template <class T>
BOOL change(const DlgCommonDesc& desc, HWND hPage, int id, T& field, T v)
{
    // Field and new value travel as raw bytes of one size, so T must be the field's exact type.
    // The reference parameter enforces this at compile time: change<BYTE> accepts nFixedStamp only
    // because it is a BYTE.
    return StoreCheckedField(desc, hPage, ctx_of(hPage), tip_of(hPage), WORD(id), &field, &v, sizeof(T));
}

// Refills a list from a static option table. The rows themselves become the item data that the
// drawing code and select_pattern read back, so the table has to outlive the list.
void fill_list(HWND hPage, int id, const char* table)
{
    const HWND h = ctl(hPage, id);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const OptionItem* t = FindStaticOptionTable(table);
    // A table whose first row has an empty key counts as empty, and so does a missing one; in both
    // cases the list simply stays cleared.
    for (const OptionItem* r = t && t->key[0] ? t : nullptr; r; r = NextOptionRow(r))
        AddOptionComboRow(h, r);
}

// A guard string: its warning icon when the row is marked, then the list's own text.
void draw_string(const DRAWITEMSTRUCT* p)
{
    DrawCopyProtectFrame(
        p,
        [](const DRAWITEMSTRUCT* it, void*) {
            const auto* r = reinterpret_cast<const OptionItem*>(it->itemData);
            if (!r)
                return;
            // CB_GETLBTEXT takes no buffer size, so the length is asked first: 63 characters and
            // the terminator still fit, while a text of 64 is skipped and the row is drawn with an
            // empty text.
            WCHAR text[64] = {};
            if (SendMessageW(it->hwndItem, CB_GETLBTEXTLEN, it->itemID, 0) < 64)
                SendMessageW(it->hwndItem, CB_GETLBTEXT, it->itemID, reinterpret_cast<LPARAM>(text));
            DrawOwnerItemSysIconText(it, r->mark ? kWarningIcon : 0, text);
        },
        nullptr);
}

// Draws the item if it is one of the given stop icons. The answer doubles as the procedure's
// return value, so an unknown control is reported as not handled.
bool draw_stop(HWND hDlg, const DRAWITEMSTRUCT* p, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (p->CtlID == UINT(id)) {
            ReqDrawStopInfoIcon(hDlg, id, p, g_StopIconTable);
            return true;
        }
    return false;
}

// ---- the type page ---------------------------------------------------------------------------------------

void type_enable(HWND hPage)
{
    // The states come from the stored settings, not from the check boxes, so the block has to be
    // up to date before this is called.
    const PageContext ctx = ctx_of(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    EnableWndIfVisible(ctl(hPage, IDC_STRING), d->bStamp != 0);
    for (int id : {int(IDC_DT_LABEL), int(IDC_DT_TEXT), int(IDC_DT_EDIT)})
        EnableWndIfVisible(ctl(hPage, id), d->bTimeDate != 0);
    for (int id : {int(IDC_START_LABEL), IDC_CG_START_NUMBER, int(IDC_SHARE_EDIT)})
        EnableWndIfVisible(ctl(hPage, id), d->bDistributionNumber != 0);
    // Last, because the lines above may just have enabled a control that the lock has to turn off
    // again.
    LockDlgCtrls(hPage, ctx, kTypeLocks);
}

// Copies the settings into the controls without checking or storing anything. The caller fills the
// string list beforehand, as a value can only be selected when its row exists.
void type_show(HWND hPage, const OEMDEV* d)
{
    const PageContext ctx = ctx_of(hPage);
    CheckDlgButton(hPage, IDC_STRING_ON, d->bStamp ? BST_CHECKED : BST_UNCHECKED);
    SelectOptionComboValue(hPage, IDC_STRING, LONG(d->nFixedStamp), FALSE);
    CheckDlgButton(hPage, IDC_DATETIME_ON, d->bTimeDate ? BST_CHECKED : BST_UNCHECKED);
    ShowCopyProtectDateTime(hPage, IDC_DT_TEXT, ctx);
    CheckDlgButton(hPage, IDC_SERIAL_ON, d->bSerialNo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hPage, IDC_SHARE_ON, d->bDistributionNumber ? BST_CHECKED : BST_UNCHECKED);
    ShowStartNumberText(hPage, IDC_CG_START_NUMBER, ctx);
    CheckDlgButton(hPage, IDC_JOB_ON, d->bJobNumber ? BST_CHECKED : BST_UNCHECKED);
}

void type_reload(HWND hPage, bool bKeepLists)
{
    // Before anything is shown, since the constraints may change the very fields that type_show
    // reads.
    check_all(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx_of(hPage));
    if (!d)
        return;
    // The lists are kept when only the kind changed; the first display and a refresh of the
    // device's names need the rows built anew.
    if (!bKeepLists)
        FillCopyProtectStringRows(ctl(hPage, IDC_STRING), CopyGuardStringTable());
    type_show(hPage, d);
    type_enable(hPage);
}

// No print item on: the warning, then the item cleared last (String when none was) is put back.
bool type_check(HWND hPage)
{
    if (CheckCopyProtectPrintItems(hPage, ctx_of(hPage), kItemChecks))
        return true;
    // The item put back changes which controls belong to a checked item, so their states have to
    // follow.
    type_enable(hPage);
    return false;
}

void type_default(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    FocusDlgItem(hPage, IDC_DEFAULT);
    // Resets only the fields in kTypeDefaults. The constraints run afterwards on the new values,
    // and the enable states come last because they depend on both.
    DefaultDlgFields(kTypeDesc, ctx);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        type_show(hPage, d);
    check_all(hPage);
    type_enable(hPage);
}

void type_command(HWND hPage, int id, int code)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // The check boxes come first: a TRUE answer means the click was dealt with there, and only the
    // dependent controls are left to update.
    if (code == BN_CLICKED && ClickCopyProtectPrintItem(kTypeDesc, hPage, ctx, tip_of(hPage), kItemChecks, id)) {
        type_enable(hPage);
        return;
    }
    // Lets through button clicks and the string list's confirmed choice. Merely moving through the
    // open list does not store anything.
    if (code != BN_CLICKED && !(id == IDC_STRING && code == CBN_SELENDOK))
        return;
    switch (id) {
    case IDC_STRING:
        if (const OptionItem* r = GetOptionComboRow(hPage, IDC_STRING))
            if (!change<BYTE>(kTypeDesc, hPage, id, d->nFixedStamp, BYTE(r->value)))
                SelectOptionComboValue(hPage, IDC_STRING, LONG(d->nFixedStamp), FALSE);
        type_enable(hPage);
        break;
    case IDC_DT_EDIT:
        // The date and time dialog is told through the work area which setting it edits, so the
        // target has to be set before it opens.
        if (SheetWorkArea* w = GetSheetWorkArea(ctx))
            w->DateTimeEditTarget = DATE_TIME_TARGET_COPY_PROTECT;
        if (OpenTemplateDialog(hPage, DLG_DATE_TIME_FORMAT, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            ShowCopyProtectDateTime(hPage, IDC_DT_TEXT, ctx);
        break;
    case IDC_SHARE_EDIT:
        if (OpenTemplateDialog(hPage, DLG_SHARE_NUMBER, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            ShowStartNumberText(hPage, IDC_CG_START_NUMBER, ctx);
        break;
    case IDC_REFLECT:
        // The names may have changed, so the string list is rebuilt as well; without a successful
        // refresh the page stays as it is.
        if (RefreshDevCopyProtectNames(hPage, ctx, TRUE))
            type_reload(hPage, false);
        break;
    case IDC_DEFAULT:
        type_default(hPage);
        break;
    default:
        break;
    }
}

// ---- the detail page -------------------------------------------------------------------------------------

void select_pattern(HWND hPage, BYTE v)
{
    // Selects the first slot row with the value. Other rows can carry the same number, so a search
    // by value alone could stop at the wrong one; without a match the selection is cleared.
    const HWND h = ctl(hPage, IDC_PATTERN);
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    LRESULT sel = -1;
    for (LRESULT i = 0; i < n && sel < 0; ++i) {
        const LRESULT data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
        // CB_ERR is -1 and would otherwise be taken for a row pointer.
        const auto* r = data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
        if (r && IsCPSlotRow(r) && r->value == LONG(v))
            sel = i;
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
}

void detail_show(HWND hPage, const OEMDEV* d)
{
    SelectOptionComboValue(hPage, IDC_SIZE, LONG(d->nPatternSize), FALSE);
    SelectOptionComboValue(hPage, IDC_ANGLE, LONG(d->nAngle), FALSE);
    // The field names mislead here: nPattern belongs to the effect list, while nBackPattern
    // belongs to the pattern list.
    SelectOptionComboValue(hPage, IDC_EFFECT, LONG(d->nPattern), FALSE);
    SelectOptionComboValue(hPage, IDC_PLACEMENT, LONG(d->nCPE_CP_Placement), FALSE);
    SelectOptionComboValue(hPage, IDC_COLOR, LONG(d->nCPE_CP_Color), FALSE);
    select_pattern(hPage, d->nBackPattern);
}

void detail_enable(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    // The repeatable stamp kind takes no pattern and no effect, so both lists go off with their
    // labels. This is why the editor has the page reload when the kind changes.
    const bool stamp = kind_of(ctx) == kKindRepeatableStamp;
    EnableWndIfVisible(ctl(hPage, IDC_PATTERN_LABEL), !stamp);
    EnableWndIfVisible(ctl(hPage, IDC_PATTERN), !stamp);
    // The effect list must also be allowed by the feature table, and a missing permission there
    // wins over the kind.
    const bool effect = !stamp && !GetFeatureDisableFlag(DLG_CG_DETAIL_PAGE, IDC_EFFECT, g_pFeatureTable);
    EnableWindow(ctl(hPage, IDC_EFFECT_LABEL), effect);
    EnableWindow(ctl(hPage, IDC_EFFECT), effect);
    LockDlgCtrls(hPage, ctx, kDetailLocks);
    // After the lock call, so that on a monochrome driver the colour controls end up disabled
    // whatever was decided before.
    if (dmode::IsMonoDriver(GetSheetPrinter(ctx), nullptr))
        for (int id : {int(IDC_COLOR_LABEL), int(IDC_COLOR)})
            EnableWindow(ctl(hPage, id), FALSE);
}

void detail_reload(HWND hPage, bool bKeepLists)
{
    check_all(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx_of(hPage));
    if (!d)
        return;
    if (!bKeepLists) {
        fill_list(hPage, IDC_ANGLE, "CSE_TextAngle");
        // Index 0 means the rows of the list; the closed selection field would be -1 and keeps its
        // own height.
        SendDlgItemMessageW(hPage, IDC_ANGLE, CB_SETITEMHEIGHT, 0, kItemHeight);
        fill_list(hPage, IDC_SIZE, "CSE_TextSize");
        fill_list(hPage, IDC_COLOR, "CSE_CP_Color");
        fill_list(hPage, IDC_PLACEMENT, "CSE_CP_Placement");
        // The pattern list uses the string row filler instead of fill_list, and it is searched
        // with select_pattern for its slot rows.
        FillCopyProtectStringRows(ctl(hPage, IDC_PATTERN), FindStaticOptionTable("CSE_CP_Pattern"));
        fill_list(hPage, IDC_EFFECT, "CSE_CP_Effect");
    }
    detail_show(hPage, d);
    detail_enable(hPage);
}

void detail_default(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    FocusDlgItem(hPage, IDC_DEFAULT);
    // Same order as on the type page: reset the fields of kDetailDefaults, show them, run the
    // constraints, then set the enable states.
    DefaultDlgFields(kDetailDesc, ctx);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        detail_show(hPage, d);
    check_all(hPage);
    detail_enable(hPage);
}

// A list without a selection writes nothing.
template <class T>
void list_change(HWND hPage, int id, T& field)
{
    const OptionItem* r = GetOptionComboRow(hPage, id);
    // A pattern row that is not a slot row does not stand for a stored value, so choosing it
    // leaves nBackPattern alone.
    if (!r || (id == IDC_PATTERN && !IsCPSlotRow(r)))
        return;
    // T follows from the field, so the row's LONG value is narrowed to the field's width. On a
    // refusal the list goes back to the kept value, the pattern list through its own search.
    if (!change<T>(kDetailDesc, hPage, id, field, T(r->value))) {
        if (id == IDC_PATTERN)
            select_pattern(hPage, BYTE(field));
        else
            SelectOptionComboValue(hPage, id, LONG(field), FALSE);
    }
}

void detail_command(HWND hPage, int id, int code)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // Confirmed list choices. An id outside the switch returns early; for the others the enable
    // states are renewed even when the change was refused.
    if (code == CBN_SELENDOK) {
        switch (id) {
        case IDC_ANGLE: list_change(hPage, id, d->nAngle); break;
        case IDC_SIZE: list_change(hPage, id, d->nPatternSize); break;
        case IDC_COLOR: list_change(hPage, id, d->nCPE_CP_Color); break;
        case IDC_PLACEMENT: list_change(hPage, id, d->nCPE_CP_Placement); break;
        case IDC_PATTERN: list_change(hPage, id, d->nBackPattern); break;
        case IDC_EFFECT: list_change(hPage, id, d->nPattern); break;
        default: return;
        }
        detail_enable(hPage);
        return;
    }
    if (code != BN_CLICKED)
        return;
    // The colour dialog works on the same block, so after its OK the list only has to be moved to
    // the colour now stored.
    if (id == IDC_ADJUST && OpenTemplateDialog(hPage, DLG_CG_COLOR, reinterpret_cast<LPARAM>(ctx)) == IDOK)
        SelectOptionComboValue(hPage, IDC_COLOR, LONG(d->nCPE_CP_Color), FALSE);
    else if (id == IDC_DEFAULT)
        detail_default(hPage);
}

// ---- the editor -----------------------------------------------------------------------------------------

bool kinds_hold_password_copy()
{
    // Tells whether the kind table offers password copy at all. This decides if the password
    // controls exist for the user, while the current kind only decides if they are enabled.
    const OptionItem* t = CopyProtectKindTable();
    for (const OptionItem* r = t && t->key[0] ? t : nullptr; r; r = NextOptionRow(r))
        if (r->value == kKindPasswordCopy)
            return true;
    return false;
}

void editor_enable(HWND hDlg)
{
    const bool password = kind_of(ctx_of(hDlg)) == kKindPasswordCopy;
    for (int id : {int(IDC_PASS_LABEL), int(IDC_PASSWORD), int(IDC_PASS_RANGE)})
        EnableWndIfVisible(ctl(hDlg, id), password);
    // The stop icon stays enabled for any kind, unlike the edit it belongs to.
    EnableWndIfVisible(ctl(hDlg, IDC_PASS_STOP), TRUE);
    LockDlgCtrls(hDlg, ctx_of(hDlg), kEditorLocks);
}

BOOL editor_init(HWND hDlg, LPARAM lParam)
{
    // Stored ahead of common_init because the device query and the backup below already need the
    // context.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hDlg);
    // Runs before the backup and before the kind list is filled, so whatever the query brings is
    // there when the list is built and is not undone by Cancel.
    if (const DevOption* dev = GetSheetDevOption(ctx); dev && dev->nAutoAcquisition) {
        WaitCursor wait;
        InitWaitCursor(&wait);
        BeginWaitCursor(&wait);
        RefreshDevCopyProtectNames(hDlg, ctx, FALSE);
        EndWaitCursor(&wait);
        TermWaitCursor(&wait);
    }
    // Taken before the pages adjust the block, so that Cancel also undoes the type page's default item.
    TakeDlgBackup(ctx);
    common_init(hDlg, lParam);
    // The rows have to exist before the stored kind can be selected.
    FillCopyProtectKindCombo(hDlg, ctx);
    SelectCopyProtectKind(hDlg, ctx);
    if (kinds_hold_password_copy()) {
        SetEditItemLimit(hDlg, IDC_PASSWORD, kPasswordDefaultLen);
    } else {
        // Hidden as well as disabled, since editor_enable later asks for the stop icon to be
        // enabled if it is visible.
        for (int id : {int(IDC_PASS_STOP), int(IDC_PASS_LABEL), int(IDC_PASSWORD), int(IDC_PASS_RANGE)}) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(ctl(hDlg, id), FALSE);
        }
    }
    // Settles the block before the password and the pages are built from it.
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) {
        // One cell more than the longest field, for the terminator. The clear text is wiped as
        // soon as the edit has its copy. A password that cannot be read leaves the edit empty,
        // which keeps_stored_password later looks for.
        WCHAR pass[CP_PASSWORD_FIELD + 1] = {};
        DecryptPasswordToWide(GetSheetPrinter(ctx), d->szCopyGuardPass, d->nCopyGuardPassLen,
                              sizeof d->szCopyGuardPass, pass, CP_PASSWORD_FIELD + 1);
        SetDlgItemTextW(hDlg, IDC_PASSWORD, pass);
        CipherWipe(pass, sizeof pass);
    }
    TabPageEntry pages[2] = {{"CSE_Type", DLG_CG_TYPE_PAGE, CopyGuardTypePageProc, nullptr},
                             {"CSE_Detail", DLG_CG_DETAIL_PAGE, CopyGuardDetailPageProc, nullptr}};
    CreateTabPages(hDlg, ctx, IDC_TAB, IDC_FRAME, pages, 2, g_DispCopyProtect2Edit, 0);
    editor_enable(hDlg);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // When the work area asks for the password, the user starts in that edit, otherwise in the
    // kind list. FALSE is returned below because the focus has been set by hand.
    FocusDlgItem(hDlg, w && w->CopyGuardPasswordPrompt ? IDC_PASSWORD : IDC_CP_KIND);
    return FALSE;
}

void editor_kind(HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // The constraints examine the block itself, so the new kind is written first and the old one
    // kept for putting back when the check refuses it.
    const BYTE old = d->nCSE_CopyProtectOp;
    StoreCopyProtectKind(hDlg, ctx);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), IDC_CP_KIND, -1, nullptr, 0))) {
        d->nCSE_CopyProtectOp = old;
        SelectCopyProtectKind(hDlg, ctx);
    }
    UpdateHintArea(hDlg, ctx, DLG_CP_GUARD_EDIT, FALSE);
    editor_enable(hDlg);
    InvalidatePreview(hDlg);
    // The 1 tells the page to keep its lists and only reread values and states.
    if (const HWND hPage = GetCurrentTabPage(hDlg, IDC_TAB))
        SendMessageW(hPage, UM_TABPAGE_SHOW, 0, 1);
}

// A stored password that this printer's key cannot read (one set up for another printer) shows as
// an empty edit; storing that empty text would lose it, so it stays until the user types a new one.
bool keeps_stored_password(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Without a stored password of a plausible length there is nothing to keep.
    if (!d || d->nCopyGuardPassLen <= 0 || d->nCopyGuardPassLen > CP_PASSWORD_FIELD)
        return false;
    // Any text, or an edit the user has touched, means a deliberate entry. A user who deletes a
    // readable password leaves the edit empty but modified, so the empty text is stored.
    if (SendMessageW(ctl(hDlg, IDC_PASSWORD), EM_GETMODIFY, 0, 0) || GetWindowTextLengthW(ctl(hDlg, IDC_PASSWORD)))
        return false;
    WCHAR stored[CP_PASSWORD_FIELD + 1] = {};
    DecryptPasswordToWide(GetSheetPrinter(ctx), d->szCopyGuardPass, d->nCopyGuardPassLen, sizeof d->szCopyGuardPass,
                          stored, CP_PASSWORD_FIELD + 1);
    // Empty after decryption although the stored length is above 0: the key did not fit. A
    // readable password gives text here, and the normal path then goes on.
    const bool unreadable = stored[0] == 0;
    CipherWipe(stored, sizeof stored);
    return unreadable;
}

// The password is stored whatever the kind; one whose cipher text would not fit is refused with the
// rule's length message, as a text too long for the rule would be.
void editor_ok(HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    // OK leaves the current page just like a tab change does, so the page is asked first; a
    // nonzero answer, as from type_check with no print item on, keeps the dialog open.
    if (const HWND hPage = GetCurrentTabPage(hDlg, IDC_TAB); hPage && SendMessageW(hPage, UM_TABPAGE_LEAVE, 0, 0))
        return;
    // The length rule applies only while password copy is chosen; for other kinds the text is
    // stored without this check.
    if (kind_of(ctx) == kKindPasswordCopy &&
        !CheckEditItemValue(hDlg, IDC_PASSWORD, FALSE, 0, 0, kPasswordDefaultLen))
        return;
    if (keeps_stored_password(hDlg, ctx)) {
        EndDialog(hDlg, IDOK);
        return;
    }
    WCHAR pass[CP_PASSWORD_FIELD + 1] = {};
    GetDlgItemTextW(hDlg, IDC_PASSWORD, pass, CP_PASSWORD_FIELD + 1);
    const bool fits = std::char_traits<char16_t>::length(pass) <= CP_PASSWORD_TEXT_MAX;
    const BOOL stored = fits && StoreCopyGuardPassword(GetSheetPrinter(ctx), GetSheetDocDMode(ctx), pass);
    // Wiped before the result is looked at, so the clear text is gone on the refusal path too.
    CipherWipe(pass, sizeof pass);
    if (!stored) {
        // Only the rule has a message for it; without one the edit's own limit keeps such texts out.
        if (const EditItemRule* r = GetEditItemRule(IDC_PASSWORD))
            ShowEditItemLengthError(hDlg, IDC_PASSWORD, r->nMinLen, LONG(CopyGuardPasswordLimit()), r);
        FocusDlgItem(hDlg, IDC_PASSWORD);
        return;
    }
    EndDialog(hDlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK CopyGuardTypePageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The common handling sees a message first, and what it takes does not reach the switch.
    if (RunDlgChainHead(kTypeDesc, hPage, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG: {
        common_init(hPage, lParam);
        const PageContext ctx = ctx_of(hPage);
        // With no print item on, the page could not be left without a warning, so the string item
        // is switched on with value 1. The user sees a valid page from the start.
        if (OEMDEV* d = GetSheetDocDMode(ctx);
            d && !d->bStamp && !d->bTimeDate && !d->bSerialNo && !d->bDistributionNumber && !d->bJobNumber) {
            d->bStamp = 1;
            d->nFixedStamp = 1;
        }
        // -1 stands for no item cleared yet, so a click remembered from an earlier opening cannot
        // decide what is put back.
        SetCopyProtectLastCleared(ctx, -1);
        type_reload(hPage, false);
        UpdateHintArea(hPage, ctx, DLG_CG_TYPE_PAGE, FALSE);
        // Version 0 leaves nothing to refresh names from, so the button is hidden.
        if (DeviceApiVersionOf(GetSheetDevOption(ctx)) == 0)
            ShowDlgItem(hPage, IDC_REFLECT, FALSE);
        return TRUE;
    }
    case UM_TABPAGE_SHOW:
        type_reload(hPage, lParam == 1);
        return TRUE;
    case UM_TABPAGE_LEAVE:
        // 1 refuses the leave. The tab change and editor_ok both depend on this answer.
        answer(hPage, type_check(hPage) ? 0 : 1);
        return TRUE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            if (p->CtlID == UINT(IDC_STRING)) {
                draw_string(p);
                return TRUE;
            }
            return draw_stop(hPage, p, {IDC_SHARE_STOP});
        }
        return FALSE;
    case WM_COMMAND:
        type_command(hPage, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CopyGuardDetailPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDetailDesc, hPage, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        common_init(hPage, lParam);
        detail_reload(hPage, false);
        UpdateHintArea(hPage, ctx_of(hPage), DLG_CG_DETAIL_PAGE, FALSE);
        // The list is filled and selected but not shown; the user changes the colour through the
        // button that opens the colour dialog.
        ShowDlgItem(hPage, IDC_COLOR_LABEL, FALSE);
        ShowDlgItem(hPage, IDC_COLOR, FALSE);
        return TRUE;
    case UM_TABPAGE_SHOW:
        detail_reload(hPage, lParam == 1);
        return TRUE;
    case UM_TABPAGE_LEAVE:
        // This page has nothing to check, so leaving it is allowed whatever it holds.
        answer(hPage, 0);
        return TRUE;
    case WM_MEASUREITEM:
        // Windows can ask for the height before WM_INITDIALOG, so the answer uses constants and no
        // context.
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
            if (m->CtlID == UINT(IDC_ANGLE) || m->CtlID == UINT(IDC_PLACEMENT) || m->CtlID == UINT(IDC_EFFECT)) {
                m->itemHeight = kItemHeight;
                return TRUE;
            }
            if (m->CtlID == UINT(IDC_COLOR)) {
                m->itemHeight = kColorHeight;
                return TRUE;
            }
        }
        return FALSE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            switch (p->CtlID) {
            case IDC_ANGLE: DrawCopyProtectStripItem(p, 11100, 11101, TRUE); return TRUE;
            case IDC_PLACEMENT: DrawCopyProtectStripItem(p, 11104, 11105, FALSE); return TRUE;
            case IDC_EFFECT: DrawCopyProtectStripItem(p, 11106, 11107, FALSE); return TRUE;
            case IDC_COLOR: DrawCopyColorItem(p, CP_COLOR_BASIC); return TRUE;
            default: return draw_stop(hPage, p, {3261, 3198, 3202, 3205, 3208});
            }
        }
        return FALSE;
    case WM_COMMAND:
        detail_command(hPage, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CopyGuardEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kEditorDesc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        return editor_init(hDlg, lParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != UINT_PTR(IDC_TAB))
            return FALSE;
        if (hdr->code == TCN_SELCHANGING) {
            // A nonzero answer keeps the current tab, which is how a page's refusal to be left
            // reaches the tab control.
            answer(hDlg, OnTabSelChanging(hDlg, hdr));
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            OnTabSelChange(hDlg, hdr);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); m && m->CtlID == UINT(IDC_CP_KIND)) {
            m->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            if (p->CtlID == UINT(IDC_CP_KIND)) {
                DrawCopyProtectKindItem(p);
                return TRUE;
            }
            return draw_stop(hDlg, p, {IDC_KIND_STOP, IDC_PASS_STOP});
        }
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_CP_KIND && code == CBN_SELENDOK) {
            editor_kind(hDlg);
            return TRUE;
        }
        if (id == IDC_PASSWORD && code == EN_UPDATE) {
            // EN_UPDATE comes before the changed text is drawn, so input can be corrected without
            // the user seeing it flash up.
            CheckEditItemInput(hDlg, IDC_PASSWORD, kPasswordDefaultLen);
            return TRUE;
        }
        if (code != BN_CLICKED)
            return FALSE;
        if (id == IDOK) {
            editor_ok(hDlg);
            return TRUE;
        }
        if (id == IDCANCEL) {
            // Puts back the backup taken in editor_init, which also covers changes the pages have
            // already stored.
            CancelDlgCommon(hDlg, ctx_of(hDlg));
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        DestroyTabPages(hDlg, IDC_TAB);
        return FALSE;
    default:
        return FALSE;
    }
}
