// Device-option dependencies: rules D1 to D25 with their forced settings, the implied settings,
// applying forced settings to the page's controls, and the administrator's fixed settings.
#include "dproc/rules/conflicts/device_dependencies.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/conflicts/vdcalls.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/device_options.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/paper_change_record.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/text.h"
#include "plat/win.h"

// Optional hook; ApplyForcedSettings calls it for a record before writing anything, so it also
// hears of records that are then passed over for want of a row. Null means nobody listens.
void (*g_pfnForcedSettingApplied)(const ForcedSetting& s) = nullptr;

// Byte address of a member, nested members included, as a ForcedSetting's Field wants it. The cast
// cannot drop const, so d has to point to a writable OEMDEV.
#define DOC_FIELD(d, f) (reinterpret_cast<BYTE*>(d) + offsetof(OEMDEV, f))

namespace {

// FindFeatureRowForControl's answer for a control without a row. Compare with it before indexing
// g_pFeatureTable.
constexpr LONG kNoRow = 0xFFFF;
// VARNEL_D's answer when no tray can feed the perfect-binding cover.
constexpr LONG kNoUsableCoverTray = 31;

// The control's row on the page under check only: the finishing check boxes live on their own pages.
LONG page_row(LONG ctrl) { return FindFeatureRowForControl(g_pCheckState ? g_pCheckState->pageId : 0, ctrl); }

// The row on the page under check wins, because a control may have several rows. The fallback scan
// ends at the first row with an empty Feature and is skipped without a table, which leaves kNoRow.
LONG row_for(LONG ctrl)
{
    const LONG pageId = g_pCheckState ? g_pCheckState->pageId : 0;
    const LONG r = FindFeatureRowForControl(pageId, ctrl);
    if (r != kNoRow) return r;
    // Controls of other pages: the first row of the table that names the control.
    for (LONG i = 0; g_pFeatureTable && g_pFeatureTable[i].Feature[0]; ++i)
        if (g_pFeatureTable[i].ControlId == ctrl) return i;
    return kNoRow;
}

DWORD wlen(LPCWSTR s)
{
    DWORD n = 0;
    while (s && s[n]) ++n;
    return n;
}

// The buffer is cleared before the copy and closed after it, so an entry that yields no text reads
// as an empty string. Callers rely on that when they test e[0].
void chg_entry(int n, WCHAR out[MSG_ENTRY_CCH])
{
    std::memset(out, 0, MSG_ENTRY_CCH * sizeof(WCHAR));
    CopyMsgTableEntry(MSGTBL_CHG, n, out, MSG_ENTRY_CCH);
    out[MSG_ENTRY_CCH - 1] = 0;
}

// Entry 1 as the header of a text: without its trailing line-break escape unless kept whole.
void append_header(LPWSTR text, DWORD cch, bool whole)
{
    WCHAR e[MSG_ENTRY_CCH];
    chg_entry(1, e);
    const DWORD n = wlen(e);
    // The table holds the line break as two characters, a backslash and an n. A header of "AB"
    // plus that escape has n = 4, and zeroing e[2] leaves "AB"; a text shorter than two characters
    // is left alone.
    if (!whole && n >= 2 && e[n - 2] == u'\\' && e[n - 1] == u'n') e[n - 2] = 0;
    AppendHintText(text, cch, e);
}

// Null when nCurrent lies outside the edit lists, so callers test the result before they touch its
// rows.
const InterSheetList* current_list()
{
    const auto& ls = paperdlg::PerPageEditLists;
    return ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists ? ls.lists[ls.nCurrent] : nullptr;
}

// A typed view of the raw bytes of the row being edited, not a copy: whatever is written through
// it lands in PerPageEditRow.
ISPageListData& edit_row() { return *reinterpret_cast<ISPageListData*>(paperdlg::PerPageEditRow.row.ab); }

// Fills a zeroed array of kForcedSettingsMax records. The array carries no count:
// ApplyForcedSettings stops at the first record whose ControlId is 0, so the records must stay
// gapless and the last one must stay zero.
struct Builder {
    ForcedSetting* recs = nullptr;
    size_t n = 0;
    BOOL* pChanged = nullptr;
    // k = v: the bound field of k's row, only when the row has one.
    void bound(LONG ctrl, LONG value)
    {
        const LONG r = row_for(ctrl);
        if (!recs || r == kNoRow || !g_pFeatureTable[r].Field) return;
        put({ctrl, g_pFeatureTable[r].Field, value, r});
    }
    // k: f = v, a field the rule names.
    void named(LONG ctrl, BYTE* field, LONG value)
    {
        // Unlike bound, this keeps a record whose control has no row and gives it row 0.
        // ApplyForcedSettings passes such a record over where it writes through the row, but still
        // applies it in the branches that write to Field directly.
        const LONG r = row_for(ctrl);
        if (!recs || !field) return;
        put({ctrl, field, value, r == kNoRow ? 0 : r});
    }
    void put(const ForcedSetting& s)
    {
        // Keeps the last slot free as the terminator: an array of N records takes N - 1, and what
        // comes after is dropped without setting pChanged.
        if (n + 1 >= kForcedSettingsMax) return;
        recs[n++] = s;
        if (pChanged) *pChanged = TRUE;
    }
};

// What one evaluation found, for the forced settings that follow the messages.
struct Fired {
    // d1 and d2 hold the message number of the staple and punch rule, 0 when it did not fire;
    // d1Mode and d2Punch hold the replacement values, and 0 there means no replacement is forced.
    LONG d1 = 0, d1Mode = 0, d2 = 0, d2Punch = 0;
    bool d10 = false, d14 = false, d15 = false, d16 = false, d17 = false, d18 = false, d19 = false, d20 = false;
    bool d21 = false, d22 = false, d23a = false, d23b = false, d24 = false;
    int d25 = 0;   // 1 small-paper slit, 2 large-paper slit or B5, 3 perfect binding
    // Set when a fired rule asks for the list of forced settings to be rebuilt. It is separate
    // from Eval::reported, which decides the return value: D4 reports without setting counts.
    bool counts = false;
};

// The state one evaluation shares between its rules: the document under check, the device options,
// the model, and the caller's text buffer that the rules append to in turn. d, dev, m and text may
// be null.
struct Eval {
    HWND hPage;
    LONG ctrl;
    OEMDEV* d;
    const DevOption* dev;
    const UiDeviceModel* m;
    PageContext ctx;
    LPWSTR text;
    DWORD cch;
    bool reported = false;

    bool sheet() const { return g_CheckRun.bSheetPage != 0; }
    bool remote() const { return g_CheckRun.bRemote != 0; }
    bool vista() const { return g_CheckRun.bVista != 0; }
    bool devEmf() const { return dev && dev->nEMFSpool; }

    // The first message puts the header in front, later ones follow without it. reported is set
    // even if the model has no text for the entry, so the question is still asked; without a
    // buffer nothing happens and reported stays as it was.
    void add(int m_, bool whole = false)
    {
        if (!text || !cch) return;
        if (!text[0]) append_header(text, cch, whole);
        WCHAR e[MSG_ENTRY_CCH];
        chg_entry(m_, e);
        if (e[0]) AppendHintText(text, cch, e);
        reported = true;
    }
    void add_if_empty(int m_)
    {
        if (text && !text[0]) add(m_);
    }
    // Differs from add in that it writes no header; a caller that needs one has to append it
    // first, as D18 does with entry 1.
    void append(int m_)
    {
        if (!text || !cch) return;
        WCHAR e[MSG_ENTRY_CCH];
        chg_entry(m_, e);
        // An entry the model has no text for makes no empty line in the question.
        if (e[0]) AppendHintText(text, cch, e);
        reported = true;
    }
    // Number 0 and entries without text add nothing, so optional numbers can be passed straight
    // in. It leaves reported alone; callers set that themselves.
    void append_if_set(int m_)
    {
        WCHAR e[MSG_ENTRY_CCH];
        chg_entry(m_, e);
        if (m_ && e[0] && text) AppendHintText(text, cch, e);
    }
};

bool one_of(LONG v, std::initializer_list<LONG> set)
{
    for (LONG s : set)
        if (s == v) return true;
    return false;
}

bool W_tab(const OEMDEV& d) { return d.CoverMFP.bUsePerPageSet && edit_row().fgUseTabPaper != 0; }

// D1 and D2: the staple (punch) mode against the effective binding edge.
void staple_punch(Eval& e, Fired& f, bool punch)
{
    // Row index 0 stands for a model without the option. The rule runs only while that row's
    // PendingValue is -1.
    const LONG opRow = punch ? g_FeatureRowIdx.nHolePunch_op : g_FeatureRowIdx.nStaple_op;
    if (!opRow || g_pFeatureTable[opRow].PendingValue != -1) return;
    const OEMDEV& d = *e.d;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    const LONG edge = pages::GetBindingEdge(cat, d.nOrientation, d);
    LONG repl = 0;
    const LONG n = punch ? CheckPunchAvailable(e.m, &d, edge, &repl, e.ctx, e.ctrl)
                         : CheckStapleAvailable(e.m, &d, edge, &repl, e.ctx, e.ctrl);
    if (!n) return;
    bool keep = false;
    const bool on = punch ? IsPunchInEffect(e.ctx) != 0 : d.bStaple != 0;
    if (on) {
        const bool layout = one_of(e.ctrl, {1296, 1230, 1286}) || d.bLayout || d.bMusenToji || d.nDuplex == 4;
        // VARNEL_D compares the document with the paper the Basics page had before the change.
        const SheetWorkArea* w = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
        const pages::PaperChangeRecord* rec = w ? &w->paperBefore : nullptr;
        const LONG paper = pages::PaperSizeBeforeChange(rec, d), out = pages::OutPaperSizeBeforeChange(rec, d);
        const LONG answer = punch ? vd::ChangeMessagePunch(e.ctx, e.ctrl, paper, out)
                                  : vd::ChangeMessageStaple(e.ctx, e.ctrl, paper, out);
        // The message is held back only when all three hold: g_bPaperSizeTwice is set, a layout
        // condition applies and the answer is 0. The message number is still kept in f below, so
        // switching off the box for 410 or 411 can follow, but without keep no staple mode is
        // forced.
        if (!(g_bPaperSizeTwice && layout && answer == 0)) {
            e.add(int(n), true);
            keep = true;
        }
    } else {
        // The check box lives on the finishing pages only; elsewhere there is nothing to test.
        const LONG boxRow = page_row(punch ? 1029 : 1026);
        if (boxRow != kNoRow) {
            const FeatureRow& box = g_pFeatureTable[boxRow];
            if (box.PendingValue == -1) {
                // The adjustment is tried on a copy, so the document stays as it is. An output
                // size still pending on the page replaces the stored one first, because the trial
                // must judge the size about to take effect.
                OEMDEV copy = d;
                const LONG outRow = page_row(1040);
                if (outRow != kNoRow && g_pFeatureTable[outRow].PendingValue != -1)
                    copy.nOutPaperSize = SHORT(g_pFeatureTable[outRow].PendingValue);
                const int changed = punch ? dmode::AdjustPunchSetting(cat, &copy) : dmode::AdjustStapleMode(cat, &copy);
                if (changed) {
                    e.add(int(n), true);
                    keep = true;
                }
            } else if (box.PendingValue == 1) {
                // The box is about to be switched on: the message is given, but keep stays false,
                // so the staple rule forces no replacement mode here.
                e.add(int(n), true);
            }
        }
    }
    if (punch) {
        f.d2 = n;
        f.d2Punch = repl;   // taken over whenever n is not 0
    } else {
        f.d1 = n;
        f.d1Mode = keep ? repl : 0;
    }
    f.counts = true;
}

struct EntryCheck {
    LONG trigger;
    bool d12;
    LONG code;
    bool stopsOnEnvelope;
};

// D11 and D12: VARNEL_D's entry-paper checks. pass 2 for the message, 5 for the forced settings.
bool entry_check(Eval& e, const EntryCheck& c, LONG pass, LONG* pMsg)
{
    const OEMDEV& d = *e.d;
    const TrayEntryNameSet s = d.TrayEntryNameSetInfo;
    LONG weight = 0, type = 0, tray = 0;
    const LONG pb = c.d12 ? 1 : d.bPerfectBinding;
    // For control 1610 the paper comes from the row being edited, by its entry number. A number
    // that is not in the list ends the check without a conflict. A row set to the selected tray
    // takes the document's default source.
    if (c.trigger == 1610) {
        SHORT num = 0;
        std::memcpy(&num, paperdlg::PerPageEditRow.row.ab + paperdlg::PPE_nEntryPaperNumber, 2);
        const paperdlg::EntryPaper* p = paperdlg::FindEntryPaperByNumber(paperdlg::g_pEntryPaperList, num);
        if (!p) return false;
        weight = p->nMediaWeight;
        type = p->nMediaType;
        const LONG src = edit_row().nPaperSource;
        tray = src == pages::kSelectedTray ? d.nDefaultSource : src;
    } else {
        const TrayEntryName& t = c.code == 3020   ? s.FCTaryEntryName
                                 : c.code == 3023 ? s.BCTaryEntryName
                                 : c.code == 3017 ? s.PBTaryEntryName
                                                  : s.InTaryEntryName;
        weight = t.nValueMediaWeight;
        type = t.nValueMediaType;
        tray = c.code == 3020 ? d.nFrontCoverTray : c.code == 3023 ? d.nBackCoverTray : c.code == 3017 ? d.nCoverTray
                                                                                                      : d.nDefaultSource;
    }
    LONG msg = 0;
    const bool stop = vd::CheckStopEntryPaper(weight, tray, c.code, pass, &msg, pb, d.nWeightUnitDoc) != 0 ||
                      (c.stopsOnEnvelope && type == 270);
    if (pMsg) *pMsg = msg;
    return stop;
}

// Fields are the control that triggers the check, whether it belongs to D12, the code passed to
// VARNEL_D and the envelope test. The code also picks the tray slot, and later the field to clear.
// Messages and records come out in table order. Control 1610 appears twice; entry_applies tells
// the two apart by PerPageAction, 2 for D11 and 10 for D12.
const EntryCheck kEntryChecks[] = {
    {1610, false, 1610, true}, {1138, false, 3014, true}, {1006, false, 3014, true}, {1311, false, 3020, true},
    {1316, false, 3023, true}, {2313, false, 3017, false}, {2304, true, 3014, false}, {1610, true, 1610, true},
};

bool entry_applies(const Eval& e, const EntryCheck& c)
{
    if (e.ctrl != c.trigger || !e.m->bEntryPaperName) return false;
    if (c.d12 && e.d->bPerfectBinding != 1) return false;
    if (c.trigger == 1610) return paperdlg::PerPageAction == (c.d12 ? 10 : 2);
    return true;
}

LONG pb_cover_code(LONG ctrl) { return ctrl == 1094 ? 1094 : ctrl == 2311 ? 2311 : 1086; }

// Non-zero when the perfect-binding cover tray conflicts. Pass 2 asks for message numbers in out,
// pass 5 for the replacement tray in *pCover; callers read the results only after a non-zero
// answer.
LONG pb_cover(Eval& e, LONG pass, LONG out[8], LONG* pCover)
{
    const LONG max = vd::MaxCheckValue(e.dev);
    return vd::CheckStopPBCoverTray(e.ctx, current_list(), e.d->nCoverTray, pass, pb_cover_code(e.ctrl), out, max,
                                    pCover);
}

bool d13_applies(const Eval& e)
{
    return one_of(e.ctrl, {1086, 1094, 2304, 2311}) && paperdlg::g_PaperDlgState.nMode == 2 && e.m->bPerfectBinding;
}

// The position that nCreasePos selects, or -1 for any other selector. D24 tests pos >= 0 so that
// -1 cannot be taken for a position.
LONG crease_pos(const OEMDEV& d)
{
    switch (d.nCreasePos) {
    case 0: return d.nCrease_One_Pos_MM;
    case 1: return d.nCrease_Two_Pos_MM;
    case 2: return d.nCrease_Tri_Pos_MM;
    case 3: return d.nCrease_For_Pos_MM;
    default: return -1;
    }
}

// Has no message of its own and does not look at the control. It is asked whenever the list of
// forced settings is built, whichever rule caused that.
bool overlay_forced(const Eval& e)
{
    const OEMDEV& d = *e.d;
    const bool W = d.bWmk || W_tab(d);
    return e.sheet() && e.remote() && e.vista() && d.bOverlay && (W || (d.bCopyProtect && e.m->nCopyProtect == 256));
}

// Without a check state the document and device options come back null, and the model may be null
// too, so the entry points test e.d and e.m before running any rule.
Eval make_eval(HWND hPage, LONG ctrl, LPWSTR text, DWORD cch)
{
    Eval e{hPage, ctrl, g_pCheckState ? g_pCheckState->pDoc : nullptr,
           g_pCheckState ? reinterpret_cast<const DevOption*>(g_pCheckState->pDevOption) : nullptr, pUiDeviceModel,
           g_pPageCheck ? g_pPageCheck->ctx : nullptr, text, cch};
    return e;
}

}  // namespace

// Borrows Eval::add with nothing but the buffer filled in. That works because add touches only
// text, cch and reported; a change that makes it read the document or model would break this
// caller.
void AddChgMessage(LPWSTR text, DWORD cch, int m, BOOL whole)
{
    Eval e{};
    e.text = text;
    e.cch = cch;
    e.add(m, whole != 0);
}

void AppendChgMessage(LPWSTR text, DWORD cch, int m)
{
    Eval e{};
    e.text = text;
    e.cch = cch;
    e.append(m);
}

// A model with bBindingEdge4Bind switches the check off for all controls; a missing model does
// not.
BOOL NeedsDependencyCheck(LONG ctrl)
{
    if (pUiDeviceModel && pUiDeviceModel->bBindingEdge4Bind) return FALSE;
    return one_of(ctrl, {1000, 1020, 1023, 1025, 1031, 1040, 1046, 1296, 1779});
}

// The document's own punch setting answers first. Otherwise one punched row in the per-page list
// in use is enough, provided the model supports per-page punching and the document uses per-page
// settings. A null ctx falls back to the document and work area of the check in progress.
BOOL IsPunchInEffect(PageContext ctx)
{
    const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : (g_pCheckState ? g_pCheckState->pDoc : nullptr);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d) return FALSE;
    if (d->bPunch) return TRUE;
    if (!m || !m->bPerPageSetting || !d->CoverMFP.bUsePerPageSet || !m->bPPS_HolePunch) return FALSE;
    // Turns the stored option value into a list number by trying the keys PerPageList1 to
    // PerPageList10. If PerPageList3 carries the document's value, number is 3 and
    // apInterSheetList[2] is read. With no match it stays 1, the first list.
    LONG number = 1;
    for (int k = 1; k <= 10; ++k) {
        char key[24];
        wsprintfA(key, "PerPageList%d", k);
        if (const OptionItem* o = g_pFeatureTable ? FindFeatureOption(u"PerPageSetting", key) : nullptr)
            if (o->value == d->CoverMFP.nPerPageList) number = k;
    }
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : (g_pPageCheck ? g_pPageCheck->pWork : nullptr);
    const auto* l = w ? static_cast<const InterSheetList*>(w->apInterSheetList[number - 1]) : nullptr;
    if (!l || !l->pRows) return FALSE;
    for (DWORD i = 0; i < l->ISPageListNum; ++i)
        if (l->pRows[i].nHolePunch == 1) return TRUE;
    return FALSE;
}

// Works in two phases: the rules first write their messages and note in Fired what they found,
// then the records are built from those notes. The list is filled whatever bShow says; bShow only
// decides whether a reported message makes the result TRUE. pList->pFirst must be null or come
// from an earlier call, since the old array is freed. The caller releases the new one with
// FreeForcedSettings.
BOOL CheckDeviceOptionDependencies(HWND hPage, LONG ctrl, ForcedSettingList* pList, LPWSTR text, DWORD cch,
                                   BOOL bShow, BOOL* pbChanged)
{
    if (pbChanged) *pbChanged = FALSE;
    Eval e = make_eval(hPage, ctrl, text, cch);
    if (!e.d || !e.m || !g_pFeatureTable) return FALSE;
    const HGLOBAL hTable = g_MsgTables.ahTable[MSGTBL_CHG];
    // The table stays locked while the rules read their entries. The early return lies before this
    // line; a new return further down would have to unlock the table first.
    if (hTable) GlobalLock(hTable);
    OEMDEV& d = *e.d;
    const UiDeviceModel& m = *e.m;
    Fired f;
    const LimitContext lc = CheckLimitContext();

    // D1, D2
    if (ctrl == 1046 || d.nBinding == 14) {
        // Staple goes before punch, so when both fire the punch message follows under the header
        // the staple message wrote.
        staple_punch(e, f, false);
        staple_punch(e, f, true);
    }
    const bool oldWin = !e.vista();
    if (ctrl == 2266) {
        // D3
        if (e.sheet() && e.remote() && oldWin && m.bEMFSpool && m.nCopyProtect == 2 && e.devEmf() && d.bCopyProtect &&
            d.nCSE_CopyProtectOp == 2) {
            e.add(168);
            f.counts = true;
        }
        // D4 reports without counting towards the forced settings.
        if (e.sheet() && e.remote() && oldWin && e.devEmf() && text) {
            // append_if_set writes no header and does not mark the report, so both are done by
            // hand here.
            if (!text[0]) append_header(text, cch, false);
            // Two named lists: a list chosen by ?: out of two braced ones would outlive their elements.
            static constexpr int kDlgType2[] = {163, 164, 154}, kOther[] = {152, 153};
            if (m.nOverlay_DlgType == 2)
                for (int n : kDlgType2) e.append_if_set(n);
            else
                for (int n : kOther) e.append_if_set(n);
            e.reported = true;
        }
        // D5
        if (e.sheet() && e.remote() && e.vista() && e.devEmf()) {
            e.add(m.nOverlay_DlgType == 2 ? 164 : 153);
            f.counts = true;
        }
        // D9
        if (m.bEMFSpool && e.devEmf() && m.bChkBlankRatio) {
            e.add(166);
            f.counts = true;
        }
    }
    // D6
    if (one_of(ctrl, {1208, 1610, 1149, 1164}) && e.sheet() && e.remote() && e.vista()) {
        const bool W = d.bWmk || W_tab(d);
        // The conditional spans the whole test: dialog type 2 looks at nOverlay_Switch_op and W,
        // other types at bOverlay with W or copy protection 256.
        if (m.nOverlay_DlgType == 2 ? d.nOverlay_Switch_op == 2 && W
                                    : d.bOverlay && (W || (d.bCopyProtect && m.nCopyProtect == 256))) {
            e.add(m.nOverlay_DlgType == 2 ? 162 : 160);
            f.counts = true;
        }
    }
    // D7, D8
    const bool preserve = e.dev && e.dev->nOutputMethodPreserve && e.sheet() && e.remote() && oldWin;
    if (ctrl == 2583 && preserve && e.devEmf() && e.dev->nFixSecurePrint && m.nFixSecurePrint != 0 && text && !text[0]) {
        e.add_if_empty(149);
        f.counts = true;
    }
    // D8 does not depend on the control that changed. Like D7 it speaks only into an empty text,
    // so entry 149 is not given twice when D7 has just written it.
    if (preserve && m.nFixSecurePrint == 2 && e.dev &&
        IsDevOptionValue(e.dev->dwDeviceOptionIndex, "OpFixSecurePrint", "EnaOpFixSecurePrint") && e.devEmf() && text &&
        !text[0]) {
        e.add_if_empty(149);
        f.counts = true;
    }
    // D10
    if (one_of(ctrl, {1208, 1610, 1159, 1222, 1092}) && e.vista() && m.bChkBlankRatio && d.bChkBlankRatio) {
        // What counts depends on the control: 1208 looks at bWmk alone, 1610 adds the row being
        // edited, and the others add tab paper in the cover and per-page settings.
        bool any = d.bWmk != 0;
        if (ctrl == 1610) any = any || W_tab(d);
        if (ctrl != 1610 && ctrl != 1208) any = any || (d.CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(d));
        if (any) {
            e.add(167);
            f.d10 = f.counts = true;
        }
    }
    // D11, D12
    for (const EntryCheck& c : kEntryChecks) {
        if (!entry_applies(e, c)) continue;
        LONG msg = 0;
        if (entry_check(e, c, 2, &msg)) {
            e.add(msg ? int(msg) : 640);
            f.counts = true;
        }
    }
    // D13
    if (d13_applies(e)) {
        LONG out[8], cover = 0;
        if (pb_cover(e, 2, out, &cover)) {
            // VARNEL_D fills two groups of four message numbers, and the group from slot 4 is
            // reported first. Controls 1086 and 1094 have a fixed slot in each group, 2304 takes
            // the first non-zero number of each, and 2311 uses slot 0 alone. If out[4] is 0 and
            // out[5] is not, 2304 reports out[5].
            auto first = [&](int from) {
                for (int k = from; k < from + 4; ++k)
                    if (out[k]) return out[k];
                return LONG(0);
            };
            LONG a = 0, b = 0;
            switch (ctrl) {
            case 1086: a = out[4], b = out[0]; break;
            case 1094: a = out[5], b = out[1]; break;
            case 2304: a = first(4), b = first(0); break;
            default: a = out[0]; break;
            }
            if (a) e.add(int(a));
            if (b) e.add(int(b));
            f.counts = true;
        }
    }
    // D14, D15
    const bool poster = m.bPoster && d.bNup && (d.nNup == 7 || d.nNup == 8 || d.nNup == 9) && !d.bScaleAuto;
    if (poster && (ctrl == 1227 || ctrl == 1228)) {
        e.add(73);
        f.d14 = f.counts = true;
    }
    if (poster && ctrl == 1779) {
        e.add(74);
        f.d15 = f.counts = true;
    }
    // D16
    if (ctrl == 3168 && m.nSoftOverlay_DlgType == 2 && d.bEnable2p && d.nOverlay != 2) {
        e.add(165);
        f.d16 = f.counts = true;
    }
    // D17
    if (ctrl == 1000 && m.bUseLargeCustomPaper && IsLargeCustomPaper(nullptr, &d) &&
        (d.nOutPaperSize == 357 || d.nOutPaperSize == 358)) {
        e.append(d.nOutPaperSize == 357 ? 170 : 171);
        e.append(172);
        f.d17 = f.counts = true;
    }
    // D18
    if (one_of(ctrl, {1833, 1060, 1061}) && m.nCopyProtect == 256 && d.nColorMode == 1 && d.nCPE_CP_Color != 1) {
        e.append(1);
        e.append(173);
        f.d18 = f.counts = true;
    }
    // D19
    if (ctrl == 1040 && paperdlg::IsPaperProfileSizeMismatch(&d)) {
        e.add(175);
        f.d19 = f.counts = true;
    }
    // D20
    FeedFinishingChanges fc;
    if (one_of(ctrl, {3339, 1020, 1023}) && m.bFeedDirection && GetProfileFeedFinishingChanges(&d, &fc) && text) {
        // The members of fc serve as message numbers here, and 0 marks a setting that needs no
        // change. The header is written first because append_if_set adds none.
        if (!text[0]) append_header(text, cch, false);
        for (LONG n : {fc.staple, fc.punch, fc.folding, fc.centreStaple, fc.binding}) e.append_if_set(int(n));
        e.reported = true;
        f.d20 = f.counts = true;
    }
    // D21, D22
    if (one_of(ctrl, {1000, 1040, 3339}) && IsFullBleedInvalid(lc)) {
        e.add(178);
        f.d21 = f.counts = true;
    }
    if (ctrl == 2500 && m.bFullBleedDepend && d.nFullBleed != 0 && (!d.bScaleAuto || d.nScale != 100)) {
        e.add(177);
        f.d22 = f.counts = true;
    }
    // D23
    if (ctrl == 1610) {
        const bool a = IsTabPaperSourceMismatch(), b = IsTabPaperOutSizeMismatch(&m);
        if ((a || b) && text) {
            if (!text[0]) {
                append_header(text, cch, false);
                e.reported = true;
            }
            const InterSheetList* l = current_list();
            const LONG rowNo = paperdlg::PerPageEditRow.nRow;
            // nRow counts from 1. Testing the lower bound before the cast keeps a zero or negative
            // number from becoming a huge DWORD.
            const bool inList = l && l->pRows && rowNo >= 1 && DWORD(rowNo) <= l->ISPageListNum;
            if (a && inList) {
                WCHAR fmt[MSG_ENTRY_CCH], name[33] = {}, out[kCheckTextCch];
                chg_entry(180, fmt);
                const LONG src = l->pRows[rowNo - 1].nPaperSource;
                for (const OptionItem* o = m.pPerPageListPaperSrc; o && o->key[0]; o = NextOption(o))
                    if (o->value == src) {
                        // The option's display name is read at byte 46 of the item. 31 characters
                        // go into a zeroed array of 33, so the name stays terminated.
                        std::memcpy(name, reinterpret_cast<const BYTE*>(o) + 46, 31 * sizeof(WCHAR));
                        break;
                    }
                const PlatFmtArg arg = PlatFmtWStr(name);
                if (SUCCEEDED(PlatFormatMessageText(out, kCheckTextCch, fmt, &arg, 1)) && out[0])
                    AppendHintText(text, cch, out);
            }
            if (b && inList) e.append_if_set(179);
            // The forced settings need only a current list, while the messages above also need the
            // edited row to be in it. A row not yet stored there can therefore force settings
            // without a line of explanation.
            f.d23a = a && l;
            f.d23b = b && l;
            f.counts = true;
        }
    }
    // D24
    if (m.bCrease && d.bCrease != 0) {
        const LONG h = d.sizOutPaper.cy;
        const LONG pos = crease_pos(d);
        // Heights and positions are in tenths of a millimetre. For a height of 2970 the limit is
        // 2970 - 460 = 2510, so a position of 2600 fires and 2510 does not. In the second range
        // only the first position counts: at 4200 it must be at least 470.
        if ((h >= 2400 && h < 3360 && pos >= 0 && pos > h - 460) ||
            (h >= 3800 && h <= 4880 && d.nCrease_One_Pos_MM < h - 3730)) {
            e.add(205, true);
            f.d24 = f.counts = true;
        }
    }
    // D25
    if (IsSlitInvalidSmallPaper(lc) || IsSlitInvalidNarrowTrim(lc)) {
        e.add(203, true);
        f.d25 = 1;
    } else if (IsSlitInvalidLargePaperShort(lc) || IsSlitInvalidLargePaperLong(lc)) {
        e.add(815, true);
        f.d25 = 2;
    } else if (IsPerfectBindInvalidSmallPaper(lc) || IsPerfectBindInvalidSRA3(lc)) {
        e.add(604, true);
        f.d25 = 3;
    } else if (IsSlitInvalidB5Paper(lc)) {
        e.add(815, true);
        f.d25 = 2;
    }
    if (f.d25) f.counts = true;

    // The forced settings of what fired.
    if (f.counts && pList) {
        // If the allocation fails, the previous list stays in place and the messages are still
        // reported. Zeroed memory matters, since the first unused record ends the list.
        auto* recs = static_cast<ForcedSetting*>(std::calloc(kForcedSettingsMax, sizeof(ForcedSetting)));
        if (recs) {
            FreeForcedSettings(pList);
            pList->pFirst = recs;
            Builder bl{recs, 0, pbChanged};
            if (f.d1 && f.d1Mode) bl.bound(1047, f.d1Mode);
            if (f.d2 && f.d2Punch) bl.bound(1050, f.d2Punch);
            // Without a Staple (HolePunch) box on the page there is nothing to switch off.
            if (f.d1 == 410 && page_row(1026) != kNoRow) bl.named(1026, DOC_FIELD(&d, bStaple), 0);
            if (f.d2 == 411 && page_row(1029) != kNoRow) bl.named(1029, DOC_FIELD(&d, bPunch), 0);
            if (overlay_forced(e)) bl.bound(1205, 0);
            for (const EntryCheck& c : kEntryChecks) {
                if (!entry_applies(e, c)) continue;
                // The checks are asked again with pass 5, so a record depends on this answer and
                // not on the one that gave the message. Control 1610 keeps pass 2 both times.
                if (!entry_check(e, c, c.trigger == 1610 ? 2 : 5, nullptr)) continue;
                BYTE* field = c.code == 1610   ? paperdlg::PerPageEditRow.row.ab
                              : c.code == 3020 ? DOC_FIELD(&d, TrayEntryNameSetInfo.FCTaryEntryName)
                              : c.code == 3023 ? DOC_FIELD(&d, TrayEntryNameSetInfo.BCTaryEntryName)
                              : c.code == 3017 ? DOC_FIELD(&d, TrayEntryNameSetInfo.PBTaryEntryName)
                                               : DOC_FIELD(&d, TrayEntryNameSetInfo.InTaryEntryName);
                // For code 1610 Field is the start of the whole edited row, not of one member;
                // ApplyForcedSettings adds the offsets itself.
                bl.named(c.code, field, 0);
            }
            if (d13_applies(e)) {
                LONG out[8], cover = 0;
                if (pb_cover(e, 5, out, &cover)) {
                    // When no tray is usable the cover mode is set to 1 as well, except while the
                    // user is changing that very control, 2311. The tray record follows in both
                    // cases.
                    if (cover == kNoUsableCoverTray && ctrl != 2311) bl.named(2311, DOC_FIELD(&d, nCoverMode), 1);
                    bl.named(2313, DOC_FIELD(&d, nCoverTray), cover);
                }
            }
            if (f.d10) bl.bound(2597, 0);
            if (f.d14) bl.bound(1779, 0);
            if (f.d15) bl.bound(1025, 1);
            if (f.d16) bl.bound(1272, 2);
            if (f.d17) bl.bound(1040, BuiltInDefaultOEMDev.nPaperSize);
            if (f.d18) bl.bound(2157, 1);
            if (f.d19) bl.named(3339, DOC_FIELD(&d, InTrayPPFValue), 0);
            if (f.d20) {
                FeedFinishingChanges c2;
                // Computed afresh because the messages needed only the numbers; this time the new
                // staple, punch and folding values are taken as well. A zero new value leaves the
                // staple mode or punch number alone.
                GetProfileFeedFinishingChanges(&d, &c2);
                if (c2.newStapleMode) bl.named(1047, DOC_FIELD(&d, nStapleMode), c2.newStapleMode);
                if (c2.newPunchNum) bl.named(1050, DOC_FIELD(&d, nPunchNum), c2.newPunchNum);
                if (c2.folding) {
                    bl.named(1037, DOC_FIELD(&d, bFolding), 0);
                    bl.named(1053, DOC_FIELD(&d, nFoldingMode), c2.newFoldingMode);
                }
                if (c2.centreStaple) bl.named(1780, DOC_FIELD(&d, bCenterStapleFold), 0);
                if (c2.binding) bl.named(1046, DOC_FIELD(&d, nBinding), 14);
            }
            if (f.d21) bl.named(2500, DOC_FIELD(&d, nFullBleed), 0);
            if (f.d22) bl.named(1227, DOC_FIELD(&d, bScaleAuto), 1);
            // Field carries the list itself here, disguised as bytes; ApplyForcedSettings casts it
            // back for this control. The list must therefore still exist when the records are
            // applied.
            if (f.d23a) bl.named(1539, reinterpret_cast<BYTE*>(const_cast<InterSheetList*>(current_list())), 0);
            if (f.d23b) {
                const ISPageListData& r = edit_row();
                const InterSheetList* l = current_list();
                LONG type = 0;
                // The tab kind of the edited row picks which of the list's two tab settings
                // supplies the type; without a list the type stays 0.
                if (l) std::memcpy(&type, r.fgUseTabPaper == 1 ? l->TabSettingData1 : l->TabSettingData2, 4);
                bl.named(3459, paperdlg::PerPageEditRow.row.ab, TabTypePaperCode(type));
                bl.named(3460, paperdlg::PerPageEditRow.row.ab, 0);
            }
            if (f.d24) {
                bl.bound(3508, 0);
                bl.bound(3709, 0);
                const LONG r3711 = row_for(3711);
                if (r3711 != kNoRow && g_pFeatureTable[r3711].Field) {
                    // The same position in both units, as the document stores each: 1200 tenths of
                    // a millimetre / 254 * 1000 gives 4724 thousandths of an inch. Change the two
                    // together.
                    bl.named(3712, DOC_FIELD(&d, nCrease_One_Pos_MM), 1200);
                    bl.named(3712, DOC_FIELD(&d, nCrease_One_Pos_Inch), 4724);
                }
            }
            if (f.d25 == 1) {
                bl.bound(3504, 0);
                // Both slits go to 80 tenths of a millimetre, which is 80 / 254 * 1000 = 315
                // thousandths of an inch after rounding.
                bl.named(3659, DOC_FIELD(&d, nTopSlitPostionMM), 80);
                bl.named(3659, DOC_FIELD(&d, nTopSlitPostionInch), 315);
                bl.named(3663, DOC_FIELD(&d, nBottomSlitPostionMM), 80);
                bl.named(3663, DOC_FIELD(&d, nBottomSlitPostionInch), 315);
            } else if (f.d25 == 2) {
                bl.bound(3504, 0);
            } else if (f.d25 == 3) {
                bl.bound(2304, 0);
            }
        }
    }
    if (hTable) GlobalUnlock(hTable);
    return bShow && e.reported ? TRUE : FALSE;
}

// Gathers settings that follow from the present state without any message: text and bShow are
// ignored and the result is FALSE in all cases, so callers learn of changes from pbChanged and
// pList. The empty list is installed before the document is tested, which leaves a caller without
// a document a list that applies nothing.
BOOL CollectImpliedSettings(HWND hPage, LONG ctrl, ForcedSettingList* pList, LPWSTR, DWORD, BOOL, BOOL* pbChanged)
{
    if (pbChanged) *pbChanged = FALSE;
    Eval e = make_eval(hPage, ctrl, nullptr, 0);
    if (!pList) return FALSE;
    auto* recs = static_cast<ForcedSetting*>(std::calloc(kForcedSettingsMax, sizeof(ForcedSetting)));
    if (!recs) return FALSE;
    FreeForcedSettings(pList);
    pList->pFirst = recs;
    if (!e.d || !e.m || !g_pFeatureTable) return FALSE;
    const OEMDEV& d = *e.d;
    const UiDeviceModel& m = *e.m;
    Builder bl{recs, 0, pbChanged};
    const bool emf = m.bEMFSpool && e.devEmf();
    // 1, 2
    if (!e.vista() && e.remote() && e.sheet() && emf) {
        bl.bound(1159, 0);
        bl.bound(1276, 0);
        bl.bound(1205, 0);
    }
    if (e.vista() && e.remote() && e.sheet() && emf) bl.bound(1205, 0);
    // 3
    if (m.nOverlay_DlgType == 2 && e.sheet()) {
        const LONG op = d.nOverlay_Switch_op;
        // Value 2 gives way for a remote EMF sheet on either system, and on the newer one also
        // beside bWmk or tab paper. Values 1 and 4 give way only on the older system with EMF.
        if ((!e.vista() && e.remote() && emf && (op == 1 || op == 4)) || (e.remote() && emf && op == 2) ||
            (e.vista() && e.remote() && d.bWmk && op == 2) ||
            (e.vista() && e.remote() && d.CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(d) && op == 2))
            bl.bound(3104, 0);
    }
    // 4
    if (m.nDlg_ColorAdjustType == 3) {
        const ColorResourceCache* c = CheckColorCache();
        const LONG img = d.nColAdj_ScrImage, txt = d.nColAdj_ScrTextGraph;
        if (!c) {
            // No sheet, no cache: nothing is known of the screens.
        } else if (c->bFilled == 1) {
            // With a filled cache only a screen the engine lacks is reset to 0. With a cache that
            // is not filled there is nothing to look up, so any non-zero screen is reset.
            if (IsEngineScreenUnavailable(c, 0, img)) bl.bound(3397, 0);
            if (IsEngineScreenUnavailable(c, 1, txt)) bl.bound(3445, 0);
        } else {
            if (img != 0) bl.bound(3397, 0);
            if (txt != 0) bl.bound(3445, 0);
        }
    }
    // 5
    if (e.dev && e.dev->nOutputMethodPreserve && e.sheet() && e.remote() && !e.vista() &&
        (m.nFixSecurePrint == 1 || m.nFixSecurePrint == 2) &&
        (IsDevOptionValue(e.dev->dwDeviceOptionIndex, "OpFixSecurePrint", "EnaOpFixSecurePrint") ||
         e.dev->nFixSecurePrint != 0))
        bl.bound(2266, 0);
    // 6
    if (m.bUseLargeCustomPaper && IsLargeCustomPaper(nullptr, &d) && (d.nOutPaperSize == 357 || d.nOutPaperSize == 358))
        bl.bound(1040, BuiltInDefaultOEMDev.nPaperSize);
    // 7
    if (m.nCopyProtect == 256 && one_of(ctrl, {1833, 1060, 1061}) && d.nColorMode == 1 && d.nCPE_CP_Color != 1)
        bl.bound(2157, 1);
    // 8
    if (m.bEntryPaperName && e.dev &&
        !IsDevOptionValue(e.dev->dwDeviceOptionIndex, "OpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit") &&
        d.nOutputMethod != 7 && d.nOutputMethod != 3 && d.TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType == 270)
        bl.put({3014, DOC_FIELD(e.d, TrayEntryNameSetInfo.InTaryEntryName), 0, 0});
    return FALSE;
}

// Frees the array but not the list structure, and clears the pointer so that a second call does no
// harm. pFirst must come from calloc, as it does in both builders.
void FreeForcedSettings(ForcedSettingList* p)
{
    if (!p) return;
    std::free(p->pFirst);
    p->pFirst = nullptr;
}

namespace {

// With every set the search runs on, so the last of several equal items ends up selected;
// otherwise the first does. CB_SETCURSEL sends the page no selection notice, so no further check
// is started from here.
void select_by_value(HWND h, LONG v, bool every)
{
    static const FeatureRow kNoRow{};   // a combo's items carry their option rows themselves
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (LONG iv = 0; ItemChoiceValue(kNoRow, h, true, i, &iv) && iv == v) {
            SendMessageW(h, CB_SETCURSEL, WPARAM(i), 0);
            if (!every) return;
        }
}

}  // namespace

// Writes the records to the document in list order and brings the page's controls into line. A
// control that is not on this page has a null window: its value is still stored, just not shown.
// The ControlId decides how Field is to be read, so a new kind of record needs a branch here.
void ApplyForcedSettings(HWND hPage, ForcedSettingList* pList)
{
    if (!pList || !pList->pFirst || !g_pFeatureTable) return;
    for (ForcedSetting* s = pList->pFirst; s->ControlId; ++s) {
        const LONG id = s->ControlId;
        HWND h = GetDlgItem(hPage, int(id));
        if (g_pfnForcedSettingApplied) g_pfnForcedSettingApplied(*s);
        if (one_of(id, {1026, 1029, 1037, 1159, 1205, 1276, 1779, 1780, 2189, 2190, 2266, 2304, 2500, 2585, 2597,
                        3504, 3508})) {
            // A control without a feature row has nothing to write through: the record is passed
            // over and the rest of the list still applies.
            if (!s->Row) continue;
            WriteBoundValue(s->Row, s->Field, s->Value);
            if (h) SendMessageW(h, BM_SETCHECK, WPARAM(s->Value), 0);
        } else if (id == 1227) {
            if (!s->Row) continue;
            WriteBoundValue(s->Row, s->Field, s->Value);
            if (h) SendMessageW(h, BM_SETCHECK, WPARAM(s->Value), 0);
            // Controls 1227 and 1228 exclude each other on the page, so forcing the first also
            // clears the second.
            if (HWND m = GetDlgItem(hPage, 1228)) SendMessageW(m, BM_SETCHECK, BST_UNCHECKED, 0);
        } else if (one_of(id, {1025, 1040, 1047, 1050, 1081, 1272, 3104, 3397, 3445, 2157})) {
            // Both builders create a 2157 record only when nCopyProtect is 256, so their lists
            // pass this test. The break leaves the whole loop, not just this record.
            if (id == 2157 && !(pUiDeviceModel && pUiDeviceModel->nCopyProtect == 256)) break;
            if (!s->Row) continue;
            WriteBoundValue(s->Row, s->Field, s->Value);
            if (h) select_by_value(h, s->Value, true);
        } else if (one_of(id, {1046, 1053, 1179, 2311, 2313, 3709})) {
            // One byte is stored directly, without the feature row, so these records work with row
            // 0 but their values must fit a byte, as 14 for the binding does.
            if (s->Field) *s->Field = BYTE(s->Value);
            if (h) select_by_value(h, s->Value, false);
        } else if (one_of(id, {3014, 3017, 3020, 3023})) {
            // The whole tray entry is cleared, whatever Value holds; Value only picks the item
            // shown in the combo box.
            if (s->Field) std::memset(s->Field, 0, sizeof(TrayEntryName));
            if (h) select_by_value(h, s->Value, false);
        } else if (id == 3339) {
            if (s->Field) std::memset(s->Field, 0, sizeof(PPFValue));
            if (h) {
                const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < n; ++i)
                    if (WORD(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0)) == WORD(s->Value))
                        SendMessageW(h, CB_SETCURSEL, WPARAM(i), 0);
            }
        } else if (one_of(id, {3659, 3663, 3712})) {
            // The spin position is a 16-bit number, so the value is narrowed once and the same
            // figure goes to the document and the control.
            const SHORT v = SHORT(s->Value);
            if (s->Field) std::memcpy(s->Field, &v, 2);
            if (h) SendMessageW(h, UDM_SETPOS, 0, LPARAM(v));
        } else if (id == 1539) {
            auto* l = reinterpret_cast<InterSheetList*>(s->Field);
            const ISPageListData& e = edit_row();
            for (DWORD i = 0; l && l->pRows && i < l->ISPageListNum; ++i) {
                ISPageListData& r = l->pRows[i];
                // Rows of the same tab kind must share one paper source. If the edited row has
                // kind 1 and source 2, a row of kind 1 with source 3 is moved to 2, while rows of
                // kind 0 or 2 stay. The refresh counts rows from 1, hence i + 1.
                if (r.fgUseTabPaper != 0 && r.fgUseTabPaper == e.fgUseTabPaper && r.nPaperSource != e.nPaperSource) {
                    r.nPaperSource = e.nPaperSource;
                    RefreshPerPageListRow(hPage, LONG(i) + 1);
                }
            }
        } else if (id == 1610) {
            // Only action 2 clears the entry paper; a record raised by D12 under action 10 is
            // passed over.
            if (paperdlg::PerPageAction != 2 || !s->Field) continue;
            const SHORT num = SHORT(s->Value);
            auto clear_entry = [&](BYTE* row) {
                // Two zero bytes overwrite the first character of the name, which is enough to
                // make it empty. The edited row and its stored counterpart are both cleared so
                // that they agree.
                std::memcpy(row + paperdlg::PPE_nEntryPaperNumber, &num, 2);
                std::memset(row + paperdlg::PPE_szEntryPaperName, 0, 2);
            };
            clear_entry(s->Field);
            const InterSheetList* l = current_list();
            const LONG n = paperdlg::PerPageEditRow.nRow;
            if (l && l->pRows && n >= 1 && DWORD(n) <= l->ISPageListNum)
                clear_entry(reinterpret_cast<BYTE*>(&l->pRows[n - 1]));
        } else if (id == 3459) {
            if (s->Field) reinterpret_cast<ISPageListData*>(s->Field)->nOutPaperSize = SHORT(s->Value);
        } else if (id == 3460) {
            if (s->Field && g_pPageCheck && g_pPageCheck->pWork) {
                auto* r = reinterpret_cast<ISPageListData*>(s->Field);
                r->nPaperProFileInfoIndex = SHORT(s->Value);
            }
        }
    }
}

void ApplyFixedSettings(HWND hPage)
{
    const BYTE* fix = g_pCheckState ? g_pCheckState->pFixSetting : nullptr;
    if (!fix || !g_pFeatureTable) return;
    DWORD count;
    std::memcpy(&count, fix, 4);
    // The block is a DWORD count followed by pairs of 64 bytes, 32 for the feature name and 32 for
    // the value. The cap of 7 limits reading to 4 + 7 * 64 = 452 bytes, whatever the count says.
    if (count > 7) count = 7;
    for (DWORD k = 0; k < count; ++k) {
        // One byte more than is copied, and zeroed, so a name that fills all 32 bytes still ends.
        char name[33] = {}, value[33] = {};
        std::memcpy(name, fix + 4 + k * 64, 32);
        std::memcpy(value, fix + 4 + k * 64 + 32, 32);
        WCHAR wn[33] = {}, wv[33] = {};
        MultiByteToWideChar(CP_ACP, 0, name, -1, wn, 32);
        MultiByteToWideChar(CP_ACP, 0, value, -1, wv, 32);
        // The scan does not stop at the first match: all rows with this feature name, on whatever
        // page, receive the fixed value.
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) {
            FeatureRow& row = g_pFeatureTable[r];
            if (!KeywordsEqualNoCase(row.Feature, wn)) continue;
            // An empty value asks for OPT_ANY instead of a look-up by name. A value that the row's
            // options do not know leaves the row untouched.
            const LONG idx = value[0] ? FindOptionIndex(wv, r) : OPT_ANY;
            if (idx == OPT_NONE) continue;
            const LONG v = OptionIndexToValue(r, idx);
            if (v == OPT_NO_VALUE || v == OPT_NO_LIST || !row.Field) continue;
            // A row that already holds the value is skipped, so nothing is set pending and applied
            // without need.
            if (v == ReadBoundValue(row.Field, r)) continue;
            // ApplyPendingValue takes its value from the row, so PendingValue has to be set first.
            // The flag it returns is not used here.
            row.PendingValue = v;
            LONG flag = 0;
            ApplyPendingValue(hPage, r, &flag);
        }
    }
}
