/*
 * Runs three custom size dialogs with one procedure, each described by a Program that names its
 * controls and its storage. Typed sizes go into the working data at once, in 0.1 mm and in inches,
 * so Cancel has to copy a backup back and OK rebuilds the result from that backup plus the final
 * texts. Target hides where the size lives; for the profile default it stores nothing and OK
 * writes to the printer's settings instead. Writing an edit's text raises EN_CHANGE and so stores
 * again, which is why g_State and the sheet's flags record who caused a change. SetUserPaperTarget
 * is to be called before template 151 opens.
 */
#include "dproc/dialogs/paper/user_paper_dlg.h"

#include <climits>
#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_custom.h"
#include "common/registry_lists.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

using namespace userpaper;

namespace {

// Decides which fields, limits and backup are used. Only K_USER has a further target, kept in the
// sheet's flags.
enum Kind { K_USER, K_PB, K_PPS };

const DWORD kHelp151[] = {1379, 1200, 1336, 1200, 1338, 1200, 1273, 1200, 1380, 1210, 1337, 1210, 1339, 1210,
                          1411, 1210, 1409, 1220, 1240, 1220, 1241, 1220, 1069, DWORD(-1), 1032, 9510, 0};
const DWORD kHelp226[] = {3327, 40013, 3328, 40013, 3329, 40013, 3330, 40013, 3331, 40014, 3332, 40014,
                          3333, 40014, 3334, 40014, 3335, 40015, 3336, 40015, 3337, 40015, 1069, DWORD(-1),
                          1032, 9510, 0};
const DWORD kHelp3312[] = {3313, 40019, 3314, 40019, 3315, 40019, 3316, 40019, 3317, 40020, 3318, 40020,
                           3319, 40020, 3320, 40020, 3321, 40021, 3322, 40021, 3323, 40021, 1069, DWORD(-1),
                           1032, 9510, 0};

// The Help button is the dialog's own: it runs the text-fit check instead of help while that is on.
struct Program {
    Kind kind;
    const UserPaperCtrls* c;
    DlgCommonDesc desc;
    DWORD dwHelpContext;
};
const Program kUser = {K_USER, &kUserPaperCtrls,
                       {DLG_USER_PAPER, FALSE, g_DispUserPaper, nullptr, kHelp151, 0, 0, nullptr, 0}, 1190};
const Program kPB = {K_PB, &kPBUserPaperCtrls,
                     {DLG_PB_USER_PAPER, FALSE, g_DispPBUserPaper, nullptr, kHelp226, 0, 0, nullptr, 0}, 40012};
const Program kPPS = {K_PPS, &kPPSUserPaperCtrls,
                      {DLG_PPS_USER_PAPER, FALSE, g_DispPPSUserPaper, nullptr, kHelp3312, 0, 0, nullptr, 0}, 40018};

void on_help(HWND hDlg, const Program& p, PageContext ctx)
{
    const UserPaperCtrls& c = *p.c;
    // No count is passed along, so the all-zero entry has to stay last.
    const ClipTestItem items[] = {
        {c.label[0], CLIP_STATIC, nullptr, 0}, {c.range[0], CLIP_STATIC, nullptr, 0},
        {c.label[1], CLIP_STATIC, nullptr, 0}, {c.range[1], CLIP_STATIC, nullptr, 0},
        {c.group, CLIP_GROUP, nullptr, 0},     {c.mm, CLIP_RADIO, nullptr, 0},
        {c.inch, CLIP_RADIO, nullptr, 0},      {IDOK, CLIP_BUTTON, nullptr, 0},
        {IDCANCEL, CLIP_BUTTON, nullptr, 0},   {IDC_UP_DEFAULT, CLIP_BUTTON, nullptr, 0},
        {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
    };
    OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Custom Size Settings Dialog", items, p.dwHelpContext);
}

// One dialog of the family is open at a time.
struct DlgState {
    // Set only while on_unit_click runs, so that stores and redisplays it causes are not taken for
    // typing.
    BOOL bClickMM, bClickInch;
    // Per dimension: typed in inches since the last switch to inch. While FALSE, OK may use the
    // saved size in place of the rounded text.
    BOOL abEditedInch[2];
    // TRUE only around the two stores in on_ok.
    BOOL bFromOK;
    // The size as on_ok found it, before the backup overwrote it.
    LONGLONG aSavedMM[2], aSavedInch[2];
};
DlgState g_State;
OEMDEV g_PBBackup;                   // the cover dialog's own copy of the working block
ISPageListData g_PPSBackup;          // the per-page dialog's copy of the edit entry
DWORD g_dwFlagsFallback;             // the flags of a context without a work area

// Gives the address, not a copy, so callers change the flags in place. They live with the sheet
// because the target is set before the dialog exists.
DWORD* flags_of(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w ? &w->UserPaperFlags : &g_dwFlagsFallback;
}

// A view onto the row's bytes, not a copy: writes through it change the edited row directly.
ISPageListData* pps_entry() { return reinterpret_cast<ISPageListData*>(paperdlg::PerPageEditRow.row.ab); }

// Where the size being edited lives.
struct Target {
    Kind kind;
    DWORD sub;   // template 151: the target bits
    OEMDEV* doc;

    // The profile default has no unit and no field in the document: reading it through Target
    // gives 0, and setting it does nothing.
    bool mm_only() const { return kind == K_USER && sub == UPT_PROFILE_DEFAULT; }
    // 0 means millimetres and any other value inches.
    BYTE unit() const
    {
        if (mm_only() || (!doc && kind != K_PPS)) return 0;
        switch (kind) {
        case K_PB: return doc->byPB_UserPaperUnit;
        case K_PPS: return pps_entry()->byPPS_UserPaperUnit;
        default: return sub == UPT_INPUT ? doc->byUnitInUserDefPaper : doc->byUnitOutUserDefPaper;
        }
    }
    bool inch() const { return unit() != 0; }
    void set_unit(bool bInch)
    {
        if (mm_only()) return;
        // The per-page entry marks inches with 2 where the document uses 1; inch() accepts both
        // because it tests for nonzero.
        if (kind == K_PPS) { pps_entry()->byPPS_UserPaperUnit = bInch ? 2 : 0; return; }
        if (!doc) return;
        if (kind == K_PB) doc->byPB_UserPaperUnit = bInch ? 1 : 0;
        else if (sub == UPT_INPUT) doc->byUnitInUserDefPaper = bInch ? 1 : 0;
        else doc->byUnitOutUserDefPaper = bInch ? 1 : 0;
    }
    // In all accessors d is 0 for the width and 1 for the length.
    LONG mm(int d) const
    {
        if (kind == K_PPS) { const ISPageListData* e = pps_entry(); return d ? e->sizPPS_UserPaperMM_cy : e->sizPPS_UserPaperMM_cx; }
        if (!doc || mm_only()) return 0;
        if (kind == K_PB) return d ? doc->sizPB_UserPaperMM.cy : doc->sizPB_UserPaperMM.cx;
        if (sub == UPT_INPUT) return d ? doc->sizInUserDefPaperMM.cy : doc->sizInUserDefPaperMM.cx;
        return d ? doc->sizOutUserDefPaperMM.cy : doc->sizOutUserDefPaperMM.cx;
    }
    LONG in(int d) const
    {
        if (kind == K_PPS) { const ISPageListData* e = pps_entry(); return d ? e->sizPPS_UserPaperIN_cy : e->sizPPS_UserPaperIN_cx; }
        if (!doc || mm_only()) return 0;
        if (kind == K_PB) return d ? doc->sizPB_UserPaperIN.cy : doc->sizPB_UserPaperIN.cx;
        if (sub == UPT_INPUT) return d ? doc->sizInUserDefPaperIN.cy : doc->sizInUserDefPaperIN.cx;
        return d ? doc->sizOutUserDefPaperIN.cy : doc->sizOutUserDefPaperIN.cx;
    }
    // Takes 0.1 mm in v and the inch value in u and writes both, so that a later switch of unit
    // finds a matching pair.
    void set(int d, LONGLONG v, LONGLONG u)
    {
        if (kind == K_PPS) {
            ISPageListData* e = pps_entry();
            if (d) { e->sizPPS_UserPaperMM_cy = LONG(v); e->sizPPS_UserPaperIN_cy = LONG(u); }
            else { e->sizPPS_UserPaperMM_cx = LONG(v); e->sizPPS_UserPaperIN_cx = LONG(u); }
            return;
        }
        if (!doc || mm_only()) return;
        // The 0.1-mm fields are 16-bit; the values reaching here are inside the model's 16-bit limits.
        const SHORT s = SHORT(v);
        const LONG l = LONG(u);
        if (kind == K_PB) {
            if (d) { doc->sizPB_UserPaperMM.cy = s; doc->sizPB_UserPaperIN.cy = l; }
            else { doc->sizPB_UserPaperMM.cx = s; doc->sizPB_UserPaperIN.cx = l; }
        } else if (sub == UPT_INPUT) {
            if (d) { doc->sizInUserDefPaperMM.cy = s; doc->sizInUserDefPaperIN.cy = l; }
            else { doc->sizInUserDefPaperMM.cx = s; doc->sizInUserDefPaperIN.cx = l; }
        } else {
            if (d) { doc->sizOutUserDefPaperMM.cy = s; doc->sizOutUserDefPaperIN.cy = l; }
            else { doc->sizOutUserDefPaperMM.cx = s; doc->sizOutUserDefPaperIN.cx = l; }
        }
    }
};

// Built anew on each use. It holds a pointer to the document, so all copies see the same unit and
// size.
Target target_of(const Program& p, PageContext ctx)
{
    return {p.kind, p.kind == K_USER ? GetUserPaperTarget(ctx) : 0u, GetSheetDocDMode(ctx)};
}

bool fine() { return IsFineUnitModel(pUiDeviceModel); }

UserPaperLimits limits_of(const Program& p)
{
    // Always in the model's units, whatever unit the dialog shows; SetDimensionRange converts them
    // for display.
    UserPaperLimits lim{};
    if (p.kind == K_PB) GetPBUserPaperLimits(pUiDeviceModel, &lim.min, &lim.max);
    else if (dmode::ProcessPaperCatalog().pModel) dmode::GetCustomPaperLimits(dmode::ProcessPaperCatalog(), &lim.min, &lim.max);
    else {
        // No description loaded into the process catalogue: the model's own ranges, unclipped.
        dmode::PaperCatalog bare;
        bare.pModel = pUiDeviceModel;
        dmode::GetCustomPaperLimits(bare, &lim.min, &lim.max);
    }
    return lim;
}

LONGLONG lim_of(const UserPaperLimits& lim, int d, bool max)
{
    return max ? (d ? lim.max.cy : lim.max.cx) : (d ? lim.min.cy : lim.min.cx);
}

// The profile default's stored value of a dimension, 0 when it is missing or 0.
LONG profile_value(PageContext ctx, int d)
{
    DWORD v = 0;
    const HANDLE h = GetSheetPrinter(ctx);
    // A failed read, a 0 and a value too large for a LONG (negative after the cast) all give 0,
    // which show_dim takes as nothing stored.
    const BOOL ok = d ? GetOutCustomPaperHeightDefault(h, &v) : GetOutCustomPaperWidthDefault(h, &v);
    return ok && LONG(v) > 0 ? LONG(v) : 0;
}

// The profile default has no default of its own, so the input size of the default document stands
// in for it.
LONG default_user_mm(PageContext ctx, int d)
{
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!def) return 0;
    return d ? def->sizInUserDefPaperMM.cy : def->sizInUserDefPaperMM.cx;
}

// The spin is positioned before the text is set. Setting the text raises EN_CHANGE, so
// on_edit_change runs inside this call and stores the shown value again.
void show_text(HWND hDlg, const UserPaperCtrls& c, int d, LONGLONG value, int code)
{
    WCHAR text[48];
    FormatDisplay(value, code, text, 48);
    SendDlgItemMessageW(hDlg, c.spin[d], UDM_SETPOS32, 0, LPARAM(LONG(value)));
    SetDlgItemTextW(hDlg, c.edit[d], text);
}

void show_mm_value(HWND hDlg, const UserPaperCtrls& c, int d, LONGLONG v)
{
    // v is in 0.1 mm, so 2100 is 210 mm. Models with fine units show the tenths, the others whole
    // millimetres.
    if (fine()) show_text(hDlg, c, d, v, UPD_MM_TENTHS);
    else show_text(hDlg, c, d, WholeMmFromTenths(v), UPD_MM);
}

void show_dim(HWND hDlg, const Program& p, PageContext ctx, int d)
{
    const Target t = target_of(p, ctx);
    if (t.mm_only()) {
        const LONG stored = profile_value(ctx, d);
        show_mm_value(hDlg, *p.c, d, stored ? stored : default_user_mm(ctx, d));
    } else if (t.inch()) {
        // The stored inch value is shown directly rather than converted from millimetres, which
        // would add rounding.
        show_text(hDlg, *p.c, d, t.in(d), DisplayCode(true, fine()));
    } else {
        show_mm_value(hDlg, *p.c, d, t.mm(d));
    }
}

void show_both(HWND hDlg, const Program& p, PageContext ctx)
{
    show_dim(hDlg, p, ctx, 0);
    show_dim(hDlg, p, ctx, 1);
}

void set_ranges(HWND hDlg, const Program& p, PageContext ctx)
{
    // Depends on the unit in force, so call it after set_unit and before show_both: the spin would
    // clip a position that lies outside its old range.
    const UserPaperLimits lim = limits_of(p);
    const int code = DisplayCode(target_of(p, ctx).inch(), fine());
    for (int d = 0; d < 2; ++d) SetDimensionRange(hDlg, p.c->range[d], p.c->edit[d], p.c->spin[d], lim, d, code);
}

void check_radios(HWND hDlg, const Program& p, PageContext ctx)
{
    const bool inch = target_of(p, ctx).inch();
    CheckDlgButton(hDlg, p.c->mm, inch ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(hDlg, p.c->inch, inch ? BST_CHECKED : BST_UNCHECKED);
}

void disable_units_for_profile(HWND hDlg, const Program& p, PageContext ctx)
{
    if (!target_of(p, ctx).mm_only()) return;
    for (int id : {p.c->mm, p.c->inch, p.c->group}) EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

void update_hint(HWND hDlg, const Program& p, PageContext ctx)
{
    // The cover dialog hides its icon and hint in on_init, so it has nothing to update.
    if (p.kind != K_PB) UpdateHintArea(hDlg, ctx, p.desc.nTemplateId, FALSE);
}

// The storing step of one dimension. *pV and *pU receive what it took (also for the profile target,
// which stores nothing here). 0: nothing storable.
int store_dim(HWND hDlg, const Program& p, PageContext ctx, int d, BOOL bClamp, LONGLONG* pV = nullptr,
              LONGLONG* pU = nullptr)
{
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, p.c->edit[d], text, 261);
    // An empty edit, as while the user retypes a number, stores nothing and keeps the previous
    // size.
    if (!text[0]) return 0;
    const UserPaperLimits lim = limits_of(p);
    Target t = target_of(p, ctx);
    const bool inch = t.inch();
    UserPaperStoreInput in{text, inch, fine(), g_State.bClickMM || g_State.bClickInch, bClamp != FALSE,
                           // Untouched since the switch to inch: the exact size, not its 0.01-inch echo.
                           g_State.bFromOK && !g_State.abEditedInch[d], g_State.aSavedMM[d], g_State.aSavedInch[d],
                           LONG(lim_of(lim, d, false)), LONG(lim_of(lim, d, true))};
    LONGLONG v = 0, u = 0;
    const int stored = ComputeUserPaperStore(in, &v, &u);
    // Marked even when the text proves unusable, as the user has still changed it. Unit clicks and
    // OK are excluded: they only write or read back a size already known.
    if (inch && !in.unitClick && !g_State.bFromOK) g_State.abEditedInch[d] = TRUE;
    if (!stored) return 0;
    if (pV) *pV = v;
    if (pU) *pU = u;
    // Reached only with a usable value, so a refused text never alters the stored size.
    t.set(d, v, u);
    return 1;
}

void on_edit_change(HWND hDlg, const Program& p, PageContext ctx, int d)
{
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, p.c->edit[d], text, 261);
    const bool inch = target_of(p, ctx).inch();
    FilterNumericEdit(hDlg, p.c->edit[d], text, FALSE, inch || fine());
    // Read again because the filter may have changed the text.
    GetDlgItemTextW(hDlg, p.c->edit[d], text, 261);
    DWORD* flags = flags_of(ctx);
    // The number came from the spin, so the spin is not positioned from the text; the flag is used
    // up by this one change.
    if (*flags & UPF_SPIN_WROTE) {
        *flags &= ~UPF_SPIN_WROTE;
    } else {
        const LONGLONG pos = SpinValueOfText(text, DisplayCode(inch, fine()));
        // A long run of digits can exceed an INT, so the position is limited before the cast.
        SendDlgItemMessageW(hDlg, p.c->spin[d], UDM_SETPOS32, 0, LPARAM(LONG(pos < INT_MIN ? INT_MIN : pos > INT_MAX ? INT_MAX : pos)));
    }
    // Not clamped, since a half-typed number would be pulled to a bound: the first digit of 210 is
    // far below most minimums.
    store_dim(hDlg, p, ctx, d, FALSE);
}

LONG check(HWND hDlg, WORD wCtrl) { return DoConstraintsEx(FALSE, hDlg, nullptr, wCtrl, -1, nullptr, 0); }

// Stores the texts in the old unit, switches, has the switch checked, then shows and stores the
// size in the new unit. The click flags must stay set to the end, because each show_both raises
// EN_CHANGE and would otherwise mark the inch values as typed.
void on_unit_click(HWND hDlg, const Program& p, PageContext ctx, int id)
{
    if (id == p.c->mm) g_State.bClickMM = TRUE;
    else {
        g_State.bClickInch = TRUE;
        // From here the inch texts are only a display of the size held.
        g_State.abEditedInch[0] = g_State.abEditedInch[1] = FALSE;
    }
    // The radio has already moved but the stored unit has not, so the texts are still read in the
    // unit they were typed in. Calling set_unit first would read 210 mm as 210 inches.
    store_dim(hDlg, p, ctx, 0, TRUE);
    store_dim(hDlg, p, ctx, 1, TRUE);
    Target t = target_of(p, ctx);
    const bool wasInch = t.inch();
    t.set_unit(IsDlgButtonChecked(hDlg, p.c->mm) != BST_CHECKED);
    if (IsCheckRefused(check(hDlg, WORD(id)))) {
        // A refusal takes back only the unit; the radios follow it, and everything below then
        // shows the old unit again.
        target_of(p, ctx).set_unit(wasInch);
        check_radios(hDlg, p, ctx);
    }
    update_hint(hDlg, p, ctx);
    set_ranges(hDlg, p, ctx);
    show_both(hDlg, p, ctx);
    // Storing may clamp a value, so the size is stored from the new texts and then shown once
    // more.
    store_dim(hDlg, p, ctx, 0, TRUE);
    store_dim(hDlg, p, ctx, 1, TRUE);
    show_both(hDlg, p, ctx);
    disable_units_for_profile(hDlg, p, ctx);
    g_State.bClickMM = g_State.bClickInch = FALSE;
}

void on_default(HWND hDlg, const Program& p, PageContext ctx)
{
    SetFocus(GetDlgItem(hDlg, IDC_UP_DEFAULT));
    Target t = target_of(p, ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    // For the profile default only the texts change; the printer's setting is written by OK, so
    // Cancel still undoes this.
    if (t.mm_only()) {
        for (int d = 0; d < 2; ++d) show_mm_value(hDlg, *p.c, d, default_user_mm(ctx, d));
        return;
    }
    if (def) {
        const bool f = fine();
        for (int d = 0; d < 2; ++d) {
            LONG v;
            if (p.kind == K_PB) v = d ? def->sizPB_UserPaperMM.cy : def->sizPB_UserPaperMM.cx;
            else if (p.kind == K_PPS || t.sub == UPT_OUTPUT) v = d ? def->sizOutUserDefPaperMM.cy : def->sizOutUserDefPaperMM.cx;
            else v = d ? def->sizInUserDefPaperMM.cy : def->sizInUserDefPaperMM.cx;
            // The inch value is computed from the millimetres, not copied from the default
            // document, so the pair always belongs together.
            t.set(d, v, InchNearest(v, f));
        }
        const BYTE unit = p.kind == K_PB ? def->byPB_UserPaperUnit
                          : (p.kind == K_PPS || t.sub == UPT_OUTPUT) ? def->byUnitOutUserDefPaper
                                                                     : def->byUnitInUserDefPaper;
        t.set_unit(unit != 0);
    }
    // Checked once size and unit are both in place. The result is not used: the defaults stay
    // whatever it says.
    check(hDlg, 0);
    update_hint(hDlg, p, ctx);
    check_radios(hDlg, p, ctx);
    set_ranges(hDlg, p, ctx);
    show_both(hDlg, p, ctx);
    disable_units_for_profile(hDlg, p, ctx);
}

// Copies the whole block or entry, so it undoes everything written there since the dialog opened,
// including changes made by a constraint check.
void restore_backup(const Program& p, PageContext ctx)
{
    OEMDEV* doc = GetSheetDocDMode(ctx);
    switch (p.kind) {
    case K_PB: if (doc) std::memcpy(doc, &g_PBBackup, sizeof(OEMDEV)); break;
    case K_PPS: std::memcpy(pps_entry(), &g_PPSBackup, sizeof(ISPageListData)); break;
    default:
        if (const OEMDEV* b = GetSheetDocDModeBackup(ctx); doc && b) std::memcpy(doc, b, sizeof(OEMDEV));
        break;
    }
}

void fail_at(HWND hDlg, int id) { SetFocus(GetDlgItem(hDlg, id)); }

// MessageStr: the caption, and the paper-profile default that could not be stored.
constexpr int kMsgWarning = 7, kMsgDefaultNotStored = 476;

// Puts the backup back and stores only the unit and size on top, so that other changes made while
// the dialog was open don't survive. The dialog closes only after both dimensions, the length rule
// and the long-paper question have passed.
void on_ok(HWND hDlg, const Program& p, PageContext ctx)
{
    Target t = target_of(p, ctx);
    for (int d = 0; d < 2; ++d) {
        // Taken before restore_backup, which overwrites these fields.
        g_State.aSavedMM[d] = t.mm(d);
        g_State.aSavedInch[d] = t.in(d);
    }
    restore_backup(p, ctx);
    // The restore also brought back the old unit, so it is taken from the radios again, before
    // inch and the stores read it.
    t.set_unit(IsDlgButtonChecked(hDlg, p.c->mm) != BST_CHECKED);
    const bool inch = t.inch();
    const UserPaperLimits lim = limits_of(p);
    LONGLONG v[2] = {}, u[2] = {};
    g_State.bFromOK = TRUE;
    // Unclamped, so a size outside the limits fails and is reported instead of being changed
    // silently.
    const int okW = store_dim(hDlg, p, ctx, 0, FALSE, &v[0], &u[0]);
    // The length is not tried after a bad width, so the message and the focus concern the first
    // wrong dimension.
    const int okL = okW ? store_dim(hDlg, p, ctx, 1, FALSE, &v[1], &u[1]) : 0;
    g_State.bFromOK = FALSE;
    if (!okW || !okL) {
        const int d = okW ? 1 : 0;
        ShowUserPaperRangeError(hDlg, lim, d, inch, fine());
        fail_at(hDlg, p.c->edit[d]);
        return;
    }
    // The profile target checks the size typed now: the stored one is what this OK replaces.
    const bool inInch = inch && !t.mm_only();
    // Compared in the unit shown, so that two sides that look equal are not refused over a
    // rounding difference in the other unit.
    if (!CheckLengthNotBelowWidth(hDlg, pUiDeviceModel, inInch ? u[0] : v[0], inInch ? u[1] : v[1])) {
        fail_at(hDlg, p.c->edit[0]);
        return;
    }
    if (!ConfirmLongLengthWidth(hDlg, pUiDeviceModel, v[1], &v[0], &u[0])) {
        fail_at(hDlg, p.c->edit[0]);
        return;
    }
    // Stored again because the long-paper question may have replaced the width after store_dim
    // wrote it.
    t.set(0, v[0], u[0]);
    if (t.mm_only()) {
        const HANDLE h = GetSheetPrinter(ctx);
        // Opened on its own (not from the profile list), the key may not be there yet.
        BOOL made[4] = {};
        InitPaperProfileDefault(h, &made[0], &made[1], &made[2], &made[3]);
        if (!SetOutCustomPaperWidthDefault(h, DWORD(v[0])) || !SetOutCustomPaperHeightDefault(h, DWORD(v[1]))) {
            // Never reported as stored when it was not, nor closed without a word: the user is told and may
            // try again or cancel.
            MyMessageBox(hDlg, kMsgWarning, kMsgDefaultNotStored, 0, MB_OK | MB_ICONWARNING, 0, 0);
            fail_at(hDlg, p.c->edit[0]);
            return;
        }
    }
    EndDialog(hDlg, IDOK);
}

// Lets the common start-up run, takes the dialog's own backup where it needs one, and fills the
// controls. The backup must be taken before show_both, whose text changes already store into the
// working data.
BOOL on_init(HWND hDlg, const Program& p, LPARAM lParam)
{
    g_State = DlgState{};
    // Only template 151 works on the sheet's backup copy; the other two keep their own, and the
    // sheet's copy stays what its opener made it.
    const PageContext pre = reinterpret_cast<PageContext>(lParam);
    OEMDEV* sheetBackup = p.kind == K_USER || !pre ? nullptr : GetSheetDocDModeBackup(pre);
    OEMDEV kept{};
    // Held across InitDlgCommon, which may refresh the sheet's backup, and written back right
    // after it.
    if (sheetBackup) std::memcpy(&kept, sheetBackup, sizeof kept);
    const PageContext ctx = InitDlgCommon(p.desc, hDlg, lParam);
    if (sheetBackup) std::memcpy(sheetBackup, &kept, sizeof kept);
    update_hint(hDlg, p, ctx);
    OEMDEV* doc = GetSheetDocDMode(ctx);
    if (p.kind == K_PB) {
        if (doc) std::memcpy(&g_PBBackup, doc, sizeof(OEMDEV));
        ShowWindow(GetDlgItem(hDlg, IDC_UP_ICON), SW_HIDE);
        ShowWindow(GetDlgItem(hDlg, IDC_UP_HINT), SW_HIDE);
    } else if (p.kind == K_PPS) {
        std::memcpy(&g_PPSBackup, pps_entry(), sizeof(ISPageListData));
    }
    *flags_of(ctx) &= ~UPF_SPIN_WROTE;
    // Both spins are to count in decimal; a base of 16 would show hexadecimal numbers.
    for (int i = 0; i < 2; ++i)
        if (SendDlgItemMessageW(hDlg, p.c->spin[i], UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(hDlg, p.c->spin[i], UDM_SETBASE, 10, 0);
    set_ranges(hDlg, p, ctx);
    check_radios(hDlg, p, ctx);
    show_both(hDlg, p, ctx);
    disable_units_for_profile(hDlg, p, ctx);
    // FALSE tells the dialog manager not to set the focus itself.
    return FALSE;
}

INT_PTR run(const Program& p, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common handling goes first; a message it has dealt with never reaches the code below.
    if (RunDlgChainHead(p.desc, hDlg, uMsg, wParam, lParam, &r)) return r;
    // During WM_INITDIALOG no context is fetched from the window; on_init gets it from lParam.
    const PageContext ctx = uMsg == WM_INITDIALOG ? nullptr : GetPageContext(hDlg);
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, p, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // Comes from typing and from each text the program sets, the spin's included.
        if ((id == p.c->edit[0] || id == p.c->edit[1]) && code == EN_CHANGE) {
            on_edit_change(hDlg, p, ctx, id == p.c->edit[0] ? 0 : 1);
            return TRUE;
        }
        if ((id == p.c->mm || id == p.c->inch) && code == BN_CLICKED) {
            on_unit_click(hDlg, p, ctx, id);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_UP_DEFAULT: on_default(hDlg, p, ctx); return TRUE;
        case DLG_HELP_BUTTON: on_help(hDlg, p, ctx); return TRUE;
        case IDOK: on_ok(hDlg, p, ctx); return TRUE;
        case IDCANCEL:
            // Needed because each edit was stored while typing; closing alone would keep the new
            // size.
            restore_backup(p, ctx);
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        default: return FALSE;
        }
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The flags go along so that the spin's text change can be told from typing.
        if (hdr && hdr->code == UDN_DELTAPOS && (int(hdr->idFrom) == p.c->spin[0] || int(hdr->idFrom) == p.c->spin[1]))
            return OnUserPaperSpin(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam), p.c->mm, fine(), flags_of(ctx));
        return FALSE;
    }
    case WM_DRAWITEM:
        // The cover dialog hides this icon, so its draw requests are left alone.
        if (p.kind != K_PB && wParam == IDC_UP_ICON) {
            DrawConstraintIcon(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void SetUserPaperTarget(PageContext ctx, DWORD dwTarget)
{
    // Only the target bits are replaced; the spin flag shares the same word and must survive. A
    // value too large for the mask loses its upper bits.
    DWORD* f = flags_of(ctx);
    *f = (*f & ~UPF_TARGET_MASK) | ((dwTarget << UPF_TARGET_SHIFT) & UPF_TARGET_MASK);
}

DWORD GetUserPaperTarget(PageContext ctx)
{
    const DWORD t = (*flags_of(ctx) & UPF_TARGET_MASK) >> UPF_TARGET_SHIFT;
    // A bit pattern above the last target reads as the output size, so callers always get one they
    // handle.
    return t > UPT_PROFILE_DEFAULT ? UPT_OUTPUT : t;
}

INT_PTR CALLBACK UserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kUser, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK PBUserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kPB, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK PerPageUserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kPPS, hDlg, uMsg, wParam, lParam);
}
