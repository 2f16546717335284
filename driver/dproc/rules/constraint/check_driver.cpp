// The constraint check of a page: DoConstraints and its steps in their fixed order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "dproc/rules/constraint/document_rules.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/rules/constraint/item_reasons.h"
#include "dproc/rules/constraint/perpage_fields.h"
#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"

// Runs one constraint pass over a settings page: it ties the feature rows to the document's
// fields, evaluates the indexed rules and puts the outcome into option marks, control states,
// icons and hints. DoConstraints enters through DoConstraintsEx, which publishes the page through
// g_pPageCheck and g_pCheckState; RunConstraintChecks fills g_CheckRun, and EvaluateConstraints
// takes the numbered steps. The steps hand results on through g_pFeatureTable, above all
// PendingValue and Disabled, and through one CheckBuffers object. Warnings and questions can end
// the pass early, so the order of the steps is part of the behaviour.
CheckRunFlags g_CheckRun;
// Head of a list that outlives a single check: step 17 adds to it and a later check with no
// changed control empties it. The nodes belong to the list; the options they point at do not.
MarkedOptionNode* g_pMarkedOptions = nullptr;
// Points at a local of DoConstraintsEx while a check runs, so its address must not be kept beyond
// the call.
PageCheck* g_pPageCheck = nullptr;

namespace {

// The work area's paper-list flag as the check found it, for the paper rows' bindings.
BOOL g_bPaperListsBound = FALSE;

// Controls whose change starts the dependency check of step 8 even when NeedsDependencyCheck says
// no. The list is searched from end to end, so its order has no effect.
constexpr LONG kDependencyControls[] = {
    1000, 1006, 1018, 1040, 1060, 1061, 1078, 1081, 1086, 1092, 1094, 1138, 1149, 1159, 1164, 1179, 1208, 1222,
    1227, 1228, 1230, 1311, 1316, 1610, 1779, 1780, 1833, 2189, 2190, 2266, 2304, 2311, 2313, 2500, 2583, 2585,
    3168, 3339, 3353, 3504, 3839,
};

// These index values stand for a whole feature, a class of sizes or no option at all, and so must
// not be used as a position in an option list.
bool is_special_index(LONG i)
{
    return i == OPT_NONE || i == OPT_NO_LIST || i == OPT_ANY || i == OPT_NO_VALUE || i == OPT_DEFAULT_PAPER ||
           IsCustomSizeClass(i);
}

// Adding an option twice leaves one node. If the allocation fails the option keeps its mark but is
// not listed, so step 4 of a later check may clear it.
void add_marked(OptionItem* o)
{
    if (IsOptionMarked(o)) return;
    auto* n = static_cast<MarkedOptionNode*>(std::malloc(sizeof(MarkedOptionNode)));
    if (!n) return;
    n->pOption = o;
    n->pNext = g_pMarkedOptions;
    g_pMarkedOptions = n;
}

// A listed option got its mark from an option rule in step 17, and that result has to survive
// here; an unlisted one loses its mark.
void clear_mark_unless_listed(LPCWSTR feature, LPCSTR option)
{
    if (OptionItem* o = FindFeatureOption(feature, option))
        if (!IsOptionMarked(o)) o->mark = 0;
}

// The conversion gets room for 32 characters and the buffer has 33 zeroed ones, so the last stays
// zero and ends the string.
void widen(LPCSTR a, WCHAR w[33])
{
    std::memset(w, 0, 33 * sizeof(WCHAR));
    MultiByteToWideChar(CP_ACP, 0, a, -1, w, 32);
}

bool same_key(const WCHAR* wide, const char* key)
{
    WCHAR w[33];
    widen(key, w);
    return KeywordsEqualNoCase(w, wide);
}

// An empty key ends an option list, so it counts as no option and does not match even an empty
// optionKey.
bool option_has_key(const FeatureRow& r, LONG index, const WCHAR* optionKey)
{
    const OptionItem* o = OptionAt(r.Options, index);
    return o && o->key[0] && same_key(optionKey, o->key);
}

// If the control being disabled is the one just changed, the focus moves to the page, since a
// disabled window would otherwise keep the focus and swallow the keyboard. Ids of 0 or below and
// controls absent from the page are skipped.
void enable_ctrl(HWND hPage, LONG id, bool on, LONG changed)
{
    if (id <= 0) return;
    HWND h = GetDlgItem(hPage, int(id));
    if (!h) return;
    EnableWndIfVisible(h, on);
    if (!on && id == changed) SetFocus(hPage);
}

// Scratch memory of one pass, released by the destructor on each early return. applied is indexed
// by rule; markRows, markIdx and markRes are parallel arrays holding a target row, an option index
// and the combined result. An allocation may fail and leave a null pointer, so users test the
// pointers first. Pass it by reference: a copy would free the same blocks twice.
struct CheckBuffers {
    WCHAR* conflict = nullptr;
    WCHAR* question = nullptr;
    LONG* applied = nullptr;
    LONG* markRows = nullptr;
    LONG* markIdx = nullptr;
    LONG* markRes = nullptr;
    ForcedSettingList forced, implied;
    explicit CheckBuffers(LONG n)
    {
        conflict = static_cast<WCHAR*>(std::calloc(kCheckTextCch, sizeof(WCHAR)));
        question = static_cast<WCHAR*>(std::calloc(kCheckTextCch, sizeof(WCHAR)));
        const size_t c = size_t(n > 0 ? n : 1);
        applied = static_cast<LONG*>(std::calloc(c, sizeof(LONG)));
        markRows = static_cast<LONG*>(std::malloc(c * sizeof(LONG)));
        markIdx = static_cast<LONG*>(std::malloc(c * sizeof(LONG)));
        markRes = static_cast<LONG*>(std::calloc(c, sizeof(LONG)));
        // -1 marks a free slot, because 0 is a valid row and a valid option index.
        for (size_t i = 0; i < c; ++i) {
            if (markRows) markRows[i] = -1;
            if (markIdx) markIdx[i] = -1;
        }
    }
    ~CheckBuffers()
    {
        FreeForcedSettings(&forced);
        FreeForcedSettings(&implied);
        for (void* p : {static_cast<void*>(conflict), static_cast<void*>(question), static_cast<void*>(applied),
                        static_cast<void*>(markRows), static_cast<void*>(markIdx), static_cast<void*>(markRes)})
            std::free(p);
    }
};

// Asks the spooler for a handle with administer rights and closes it at once. False also covers an
// empty name and a printer that cannot be opened for another reason.
bool has_admin_access(LPCWSTR name)
{
    if (!name || !name[0]) return false;
    PRINTER_DEFAULTSW def = {};
    def.DesiredAccess = PRINTER_ACCESS_ADMINISTER;
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &h, &def)) return false;
    ClosePrinter(h);
    return true;
}

SheetState* sheet_state(PageContext ctx)
{
    // The first byte of the record tells its kind, and the cast to SheetState is valid for
    // CONTEXT_KIND_SHEET alone. Callers take null to mean that the page is not a sheet page.
    auto* rec = ctx ? reinterpret_cast<BYTE*>(ctx->lParam) : nullptr;
    return rec && rec[0] == CONTEXT_KIND_SHEET ? reinterpret_cast<SheetState*>(rec) : nullptr;
}

// Step 17: option marks of the option rules.
void mark_options(HWND hPage, LONG ctrl, BOOL bDeviceSheet, CheckBuffers& b)
{
    // Several rules may target the same option, so results are gathered per pair of row and index
    // before they reach the mark. A rule that holds sets the result, and a later one that does not
    // hold leaves it set.
    const RuleGroup g = g_RuleGroups[1];
    for (LONG i = 0; i < g.count; ++i) {
        const LONG r = g.first + i;
        const ConstraintRule* rule = IndexedRule(r);
        const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
        if (!rule || T < 0) continue;
        // A target without an option name means the feature as a whole, which OPT_ANY expresses.
        const LONG idx = rule->Target2.szOption[0] ? FindOptionIndex(rule->Target2.szOption, T) : OPT_ANY;
        if (idx == OPT_NONE) continue;
        ClearPerPageResults();
        if (g_pFeatureTable[T].Kind == UIK_PERPAGE_COLUMN)
            BindPerPageFields(ctrl, &paperdlg::PerPageEditRow.row);
        LONG holds = 0;
        if (EvaluateRule(ctrl, r, rule->byCondCount, FALSE, nullptr, &holds) != EVAL_DONE) continue;
        if (!b.markRows || !b.markIdx || !b.markRes) continue;
        // Finds the slot of this pair or takes the first free one. Say rule A targets row 5,
        // option 2 and holds with 1: slot 0 becomes (5, 2) with result 1. Rule B has the same
        // target but does not hold: it finds slot 0 again, writes nothing, and the mark stays 1.
        // There is one slot per indexed rule, so the slots cannot run out.
        LONG slot = -1;
        for (LONG k = 0; k < IndexedRuleCount(); ++k) {
            if (b.markRows[k] == T && b.markIdx[k] == idx) { slot = k; break; }
            if (b.markRows[k] == -1) {
                b.markRows[k] = T;
                b.markIdx[k] = idx;
                slot = k;
                break;
            }
        }
        if (slot < 0) continue;
        if (holds) b.markRes[slot] = holds;
        const LONG res = b.markRes[slot];
        // A size class names no single list entry, so its result goes to the user paper marks
        // instead of one option.
        if (IsCustomSizeClass(idx)) {
            SetUserPaperClassMarks(hPage, T, idx, res);
        } else if (OptionItem* o = OptionAt(g_pFeatureTable[T].Options, idx); o && o->key[0]) {
            // The option is listed even when its mark becomes 0: the list records that a rule
            // decided the mark, not that the mark is set.
            o->mark = res != 0;
            add_marked(o);
        }
    }
}

// Step 18: conflict hints of the hint rules, on the pages of their first condition and of their target.
void collect_hints(HWND hPage, void* data, LONG ctrl, BOOL bChanged)
{
    const RuleGroup g = g_RuleGroups[2];
    for (LONG i = 0; i < g.count; ++i) {
        const LONG r = g.first + i;
        const ConstraintRule* rule = IndexedRule(r);
        LONG evaluated = 0, holds = 0, first = -1;
        // The target is passed as -1 and the first condition's row comes back in first. A rule
        // counts further on only if it was evaluated, holds and supplied such a row.
        ApplyRuleActions(hPage, data, ctrl, r, g_StopIconTable, -1, 0, &evaluated, &holds, &first, bChanged);
        if (!rule || !evaluated || !holds || first < 0) continue;
        // A hint shows on the pages of its first condition's feature (often the paper) and on those
        // of the feature it explains, its target, which sits on another page as often as not.
        const LONG target = GetTargetRow(g_pFeatureTable, FALSE, r);
        // Twenty places suffice because each of the two source rows lists at most ten pages.
        LONG pages[20] = {};
        int n = 0;
        for (LONG src : {first, target})
            for (int p = 0; src >= 0 && p < 10 && g_pFeatureTable[src].PageIds[p]; ++p) {
                const LONG id = g_pFeatureTable[src].PageIds[p];
                bool dup = false;
                // When both features share a page it is kept once, so its hint rows are not walked
                // twice.
                for (int k = 0; k < n; ++k) dup = dup || pages[k] == id;
                if (!dup) pages[n++] = id;
            }
        for (int p = 0; p < n; ++p)
            for (HintTableRow* h = g_HintTable; h->nDialogId; ++h) {
                if (h->nDialogId != pages[p] || !h->hMessages) continue;
                auto* list = static_cast<LONG*>(GlobalLock(h->hMessages));
                if (!list) continue;
                h->bActive = 1;
                // Adds the rule's message numbers to those already in the row, skipping repeats
                // and stopping at kHintMessagesMax, the bound that keeps writes inside the block.
                // With 4 and 7 stored, actions 7 and 9 leave 4, 7, 9.
                for (int a = 0; a < rule->byActionCount && rule->pActions; ++a) {
                    const LONG v = rule->pActions[a].nArg;
                    bool seen = false;
                    for (LONG k = 0; k < h->nMessages; ++k) seen = seen || list[k] == v;
                    if (!seen && h->nMessages < kHintMessagesMax) list[h->nMessages++] = v;
                }
                GlobalUnlock(h->hMessages);
            }
    }
}

// Step 20: what "DD-FixSetting" names stays disabled.
void apply_fixed_settings(HWND hPage, LONG ctrl)
{
    // The block holds a 4-byte count, then entries of 64 bytes: 32 for the feature name and 32 for
    // the option name. Entry 2 thus starts at 4 + 2 * 64 = 132 and its option at 164.
    const BYTE* fix = g_pCheckState ? g_pCheckState->pFixSetting : nullptr;
    if (!fix) return;
    DWORD count;
    std::memcpy(&count, fix, 4);
    // The stored count is cut to 7, which keeps the reads within 4 + 7 * 64 = 452 bytes whatever
    // the block says.
    if (count > 7) count = 7;
    for (DWORD e = 0; e < count; ++e) {
        // The extra zero byte ends a name that fills all 32 bytes.
        char feature[33] = {}, option[33] = {};
        std::memcpy(feature, fix + 4 + e * 64, 32);
        std::memcpy(option, fix + 4 + e * 64 + 32, 32);
        WCHAR wf[33], wo[33];
        widen(feature, wf);
        widen(option, wo);
        // The walk goes on after a match, because several rows can carry one keyword, as the
        // buttons of a radio group do.
        for (LONG row = 0; g_pFeatureTable[row].Feature[0]; ++row) {
            if (!KeywordsEqualNoCase(g_pFeatureTable[row].Feature, wf)) continue;
            const LONG idx = option[0] ? FindOptionIndex(wo, row) : OPT_ANY;
            if (idx == OPT_NONE) continue;
            // Set before the call, since ApplyFeatureEnableState reads this flag to decide between
            // enabling and disabling.
            g_pFeatureTable[row].Disabled = 1;
            ApplyFeatureEnableState(hPage, row, idx, ctrl);
        }
    }
}

// Step 21: icons and their tooltips.
void show_stop_icons(HWND hPage, LONG ctrl, BOOL bDeviceSheet)
{
    // The texts must be collected first: the loop below draws each icon and hands the row's szText
    // to its tooltip.
    CollectStopIconRuleTexts(hPage, ctrl, bDeviceSheet, g_StopIconTable);
    for (StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s) {
        HWND hIcon = GetDlgItem(hPage, int(s->nCtrlId));
        if (!hIcon) continue;
        ReqDrawStopInfoIcon(hPage, s->nCtrlId, nullptr, g_StopIconTable);
        if (!s->hTip) continue;
        ExpandNewlineEscapes(s->szText);
        TOOLINFOW ti = {};
        ti.cbSize = sizeof ti;
        // With TTF_SUBCLASS the tooltip watches the icon's mouse messages itself, so the page need
        // not relay them. The tool is the icon's client rectangle, hence hwnd is the icon and not
        // the page.
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = hIcon;
        GetClientRect(hIcon, &ti.rect);
        ti.lpszText = s->szText;
        // A tooltip breaks lines only once a maximum width is set; without it the line breaks
        // expanded above would not show as such.
        SendMessageW(s->hTip, TTM_SETMAXTIPWIDTH, 0, LPARAM(kTipMaxWidth));
        SendMessageW(s->hTip, TTM_ADDTOOLW, 0, LPARAM(&ti));
        SendMessageW(s->hTip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
        SendMessageW(s->hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, LPARAM(kTipAutoPopMs));
    }
}

}  // namespace

// Options are compared by address, so two options with equal keys in different lists count as
// different.
BOOL IsOptionMarked(const OptionItem* p)
{
    for (const MarkedOptionNode* n = g_pMarkedOptions; n; n = n->pNext)
        if (n->pOption == p) return TRUE;
    return FALSE;
}

// The head moves on before its node is freed, so the global does not point at released memory. The
// options' marks are not touched; they merely lose their protection against step 4.
void FreeMarkedOptions()
{
    while (MarkedOptionNode* n = g_pMarkedOptions) {
        g_pMarkedOptions = n->pNext;
        std::free(n);
    }
}

// A page template is either an integer resource id, which is below 0x10000, or a pointer to a
// name. A named template yields 0, as does a missing context.
LONG GetPageTemplateId(PageContext ctx)
{
    if (!ctx) return 0;
    const ULONG_PTR t = reinterpret_cast<ULONG_PTR>(ctx->pszTemplate);
    return t < 0x10000 ? LONG(t) : 0;
}

BOOL PageHasControl(HWND hPage, LONG id) { return id > 0 && GetDlgItem(hPage, int(id)) != nullptr; }

// ctrl is the control that changed, or 0 for a check that no change started; many steps behave
// differently in the two cases.
LONG DoConstraints(BOOL bBindOnly, HWND hPage, void* data, WORD ctrl, LONG entry, void* ignored)
{
    return DoConstraintsEx(bBindOnly, hPage, data, ctrl, entry, ignored, 0);
}

// With bBindOnly the rows are bound to the fields and no rule is evaluated, so CHECK_NONE comes
// back. An entry below -1 is taken as -1, the value with which ApplyPendingValue also updates
// controls and not just fields.
LONG DoConstraintsEx(BOOL bBindOnly, HWND hPage, void* data, WORD ctrl, LONG entry, void*, LONG repaint)
{
    EndOptionKeyCache();
    g_bPaperListsBound = FALSE;
    g_nSelectedDevOption = entry < -1 ? -1 : entry;
    auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hPage, DWLP_USER));
    if (!ctx || !g_pFeatureTable) return CHECK_NONE;
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    DevOption* pDev = GetSheetDevOption(ctx);
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    // Every step reads these three; a context without one of them has nothing to check.
    if (!pDoc || !pDev || !pWork) return CHECK_NONE;
    g_bPaperListsBound = pWork->bPaperListsBound;

    PageCheck page{hPage, ctx, pWork, FALSE, {}};
    CheckState& st = page.state;
    st.pageId = GetPageTemplateId(ctx);
    st.pDoc = pDoc;
    st.pDevOption = reinterpret_cast<BYTE*>(pDev);
    st.pPapers = g_bPaperListsBound ? static_cast<const dmode::SheetPaperLists*>(pWork->pPaperLists) : nullptr;
    st.pCatalog = &dmode::ProcessPaperCatalog();
    st.bPaperDlgOpen = pWork->bDefaultPaperDlg;
    // A message box or a control message can start another check before this one ends. Saving both
    // pointers lets the outer check go on with its own page once the inner one returns.
    PageCheck* const outerPage = g_pPageCheck;
    CheckState* const outerState = g_pCheckState;
    g_pPageCheck = &page;
    g_pCheckState = &st;

    BeginOptionKeyCache();
    BindContext bc{st.pageId, LONG(ctrl), sheet_state(ctx) != nullptr, nullptr};
    BindFeatureFields(bc, g_pFeatureTable, pDoc, st.pDevOption, g_pDeviceOptionDef);
    const BOOL bShow = pDev->nDisplayConstMsg != 0;
    if (ctrl == IDC_PERPAGE_ENTRY) BindPerPageFields(ctrl, &paperdlg::PerPageEditRow.row);
    const BYTE* rec = reinterpret_cast<const BYTE*>(ctx->lParam);
    // Byte 0 decides how byte 1 is read: in a sheet record any nonzero value means a device sheet,
    // in other records the value must be 2.
    page.bDeviceSheet = rec[0] == CONTEXT_KIND_SHEET ? rec[1] != 0 : rec[1] == 2;
    st.pFixSetting = pWork->abFixSetting;

    LONG result = CHECK_NONE;
    if (!bBindOnly) result = RunConstraintChecks(hPage, data, ctrl, page.bDeviceSheet, bShow, repaint);

    // Every path from the assignment of the two globals must come through here. A return in
    // between would leave them pointing at page, which dies with this function.
    EndOptionKeyCache();
    g_pCheckState = outerState;
    g_pPageCheck = outerPage;
    return result;
}

// Refreshes the facts about printer and system in g_CheckRun before any rule is evaluated, so they
// describe this page and not the one checked before.
LONG RunConstraintChecks(HWND hPage, void* data, LONG ctrl, BOOL bDeviceSheet, BOOL bShow, LONG repaint)
{
    PageContext ctx = GetPageContext(hPage);
    SheetState* s = sheet_state(ctx);
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    const LPCWSTR name = s ? s->szPrinterName : nullptr;
    // Both null and INVALID_HANDLE_VALUE count as having no printer. The mono test then falls back
    // on the printer's name, while the raw-only and remote flags become false.
    const bool printer = hPrinter && hPrinter != INVALID_HANDLE_VALUE;
    g_CheckRun.bAdmin = has_admin_access(name);
    g_CheckRun.bRawOnly = printer && IsPrinterRawOnly(hPrinter);
    g_CheckRun.bVista = IsVistaOrLater();
    g_CheckRun.bRemote = printer && IsRemotePrinter(hPrinter);
    g_CheckRun.bSheetPage = s != nullptr;
    g_CheckRun.bMono = (printer || (name && name[0])) && dmode::IsMonoDriver(printer ? hPrinter : nullptr, name);
    g_CheckRun.bAlways = 1;

    const BOOL bChanged = ctrl != 0;
    if (bChanged) InvalidateRect(hPage, nullptr, FALSE);
    // The whole page was just invalidated; this narrows the repaint of the given control. It is
    // repeated after the pass because step 22 invalidates the whole page once more.
    if (repaint) RepaintControlOnly(hPage, repaint);
    const LONG result = EvaluateConstraints(hPage, data, ctrl, bDeviceSheet, bShow, bChanged);
    // The common property-sheet items belong to host pages; this system's pages are sheet pages.
    if (repaint) RepaintControlOnly(hPage, repaint);
    return result;
}

// A warning in step 5, a refused per-page entry in step 6 and a No in step 9 return at once and
// skip the refresh of marks, hints and icons. An accepted per-page entry continues through all
// later steps and only changes the result. Values are written in steps 10 to 12, ahead of the
// marks and icons, which therefore reflect the new values.
LONG EvaluateConstraints(HWND hPage, void* data, LONG ctrl, BOOL bDeviceSheet, BOOL bShow, BOOL bChanged)
{
    // 1
    LONG result = CHECK_STANDS;
    if (!g_pFeatureTable) return result;
    CheckBuffers b(IndexedRuleCount());
    const UiDeviceModel* m = pUiDeviceModel;
    SheetWorkArea* pWork = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    // The reasons the combo boxes show for their items belong to the check that found them.
    ClearItemReasons();
    // 2
    paperdlg::ResetPerPageAction(ctrl);
    // 3
    if (!ctrl) FreeMarkedOptions();
    // 4
    if (m && m->nOverlay_DlgType == 2) {
        // On a check without a changed control the list was emptied just before, so these marks
        // are cleared; on a change, options that a rule has marked keep theirs.
        clear_mark_unless_listed(u"Overlay_Switch", "Ovl_Host_Create");
        clear_mark_unless_listed(u"Overlay_Switch", "Ovl_Host_Print");
    }
    if (m && m->nCopyProtect == 2) clear_mark_unless_listed(u"CopyProtect_op", "CP_PasswordCopy");
    // 5
    if (ctrl) {
        // Both checks need the text buffer, so if its allocation failed neither warning is raised
        // and the pass continues.
        const BOOL q = b.conflict && CheckChangeWarning(hPage, ctrl, bDeviceSheet, b.conflict, kCheckTextCch);
        const BOOL r = b.conflict && CheckFixedConflicts(hPage, ctrl, b.conflict, kCheckTextCch, TRUE);
        if (q) {
            // Looks through the option rules for targets that name one option, and the first for
            // which ShowChangeWarning reports a warning ends the check.
            const RuleGroup g = g_RuleGroups[1];
            for (LONG i = 0; i < g.count; ++i) {
                const LONG rr = g.first + i;
                const ConstraintRule* rule = IndexedRule(rr);
                const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, rr);
                if (!rule || T < 0 || !rule->Target2.szOption[0]) continue;
                LONG idx = FindOptionIndex(rule->Target2.szOption, T);
                if (idx == OPT_NONE || idx == OPT_ANY || idx == OPT_DEFAULT_PAPER) continue;
                // A size class is no list position, so the document's current paper stands in for
                // it. If that paper's value is 9 and the third option carries 9, idx becomes 2; if
                // no option carries it, the rule is passed over.
                if (IsCustomSizeClass(idx)) {
                    const OEMDEV* d = g_pCheckState ? g_pCheckState->pDoc : nullptr;
                    const bool out = FeatureIs(g_pFeatureTable[T].Feature, "OutPaperSize");
                    if (!d || !(out || FeatureIs(g_pFeatureTable[T].Feature, "PaperSize"))) continue;
                    const LONG cur = out ? d->nOutPaperSize : d->nPaperSize;
                    idx = -1;
                    for (LONG n = 0;; ++n) {
                        const OptionItem* o = OptionAt(g_pFeatureTable[T].Options, n);
                        if (!o || !o->key[0]) break;
                        if (o->value == cur) { idx = n; break; }
                    }
                    if (idx < 0) continue;
                }
                if (ShowChangeWarning(hPage, ctrl, T, idx, b.conflict) == CHECK_WARNED) return CHECK_WARNED;
            }
        }
        if (r) {
            ExpandNewlineEscapes(b.conflict);
            WCHAR caption[MSG_ENTRY_CCH] = {};
            CopyMsgTableEntry(MSGTBL_CST, 0, caption, MSG_ENTRY_CCH);
            MessageBoxW(GetActiveWindow(), ConflictBoxText(b.conflict), caption, MB_ICONWARNING);
            return CHECK_WARNED;
        }
    } else {
        ApplyFixedSettings(hPage);
        ResetLayoutOptionMarks(hPage);
    }
    // 6
    if (!bDeviceSheet && PageHasControl(hPage, IDC_PERPAGE_LIST) && ctrl == IDC_PERPAGE_LIST) {
        // The question reads the flags that the per-page pass sets for the entry just selected. That
        // pass otherwise runs only after the question (and not at all for a selection), so an entry
        // stored in conflict would never be asked about: the selected entry is checked first.
        CheckPerPageLists(hPage, ctrl, FALSE);
        const paperdlg::PerPageEditListSet& ls = paperdlg::PerPageEditLists;
        const InterSheetList* cur = ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists ? ls.lists[ls.nCurrent] : nullptr;
        if (cur && cur->ISPageListNum > 0 && IsCurrentPerPageEntryInConflict() && paperdlg::PerPageEditRow.bChanged) {
            if (!AskPerPageConflict(hPage)) return CHECK_PERPAGE_REFUSED;
            result = CHECK_PERPAGE_ACCEPTED;
            const RuleGroup g = g_RuleGroups[3];
            for (LONG i = 0; i < g.count; ++i) {
                const LONG T = GetTargetRow(g_pFeatureTable, FALSE, g.first + i);
                if (T < 0) continue;
                FeatureRow& row = g_pFeatureTable[T];
                // Per-page columns have no single bound field and are left to step 10. A
                // PendingValue of -1 means that nothing waits to be written.
                if (row.Kind == UIK_PERPAGE_COLUMN || row.PendingValue == -1 || !row.Field) continue;
                WriteBoundValue(T, row.Field, row.PendingValue);
                // Resetting to -1 keeps a value already written from being taken for one still
                // waiting.
                row.PendingValue = -1;
            }
        }
    }
    // 7
    const LONG e = CheckDocumentRules(hPage, ctrl, bDeviceSheet, b.applied, b.question, b.question ? kCheckTextCch : 0,
                                      bShow, bChanged);
    // 8
    BOOL h = FALSE, hChanged = FALSE;
    bool listed = false;
    for (LONG c : kDependencyControls) listed = listed || c == ctrl;
    if (NeedsDependencyCheck(ctrl) || listed)
        h = CheckDeviceOptionDependencies(hPage, ctrl, &b.forced, b.question, kCheckTextCch, bShow, &hChanged);
    // 9
    if (ctrl && (e || h) && b.question && !AskConstraintQuestion(hPage, b.question)) {
        // After a No the proposed values are dropped, or a later pass could still write them. Row
        // 0 and 0xFFFF are treated as no row. The user's own change is not undone here;
        // CHECK_REFUSED_NO reports the refusal to the caller.
        auto clear = [](LONG row) {
            if (row > 0 && row != 0xFFFF) g_pFeatureTable[row].PendingValue = -1;
        };
        clear(g_FeatureRowIdx.nStaple_op);
        clear(g_FeatureRowIdx.nHolePunch_op);
        const LONG pageId = g_pCheckState ? g_pCheckState->pageId : 0;
        for (LONG c : {1026, 1029, 1040}) clear(FindFeatureRowForControl(pageId, c));
        // If the refused change was the per-page switch, the mark of the current list is cleared
        // as well. List numbers start at 0 and option names at 1, so nCurrent 2 gives
        // "PerPageList3".
        const paperdlg::PerPageEditListSet& ls = paperdlg::PerPageEditLists;
        if (ctrl == IDC_PERPAGE_SWITCH && ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists) {
            char key[24];   // room for any int, so the compiler can see the name is never cut
            std::snprintf(key, sizeof key, "PerPageList%d", int(ls.nCurrent) + 1);
            if (OptionItem* o = FindFeatureOption(u"PerPageSetting", key)) o->mark = 0;
        }
        return CHECK_REFUSED_NO;
    }
    // 10
    for (int g : {0, 3}) {
        for (LONG i = 0; i < g_RuleGroups[g].count; ++i) {
            const LONG r = g_RuleGroups[g].first + i;
            const ConstraintRule* rule = IndexedRule(r);
            const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
            if (!rule || T < 0) continue;
            FeatureRow& row = g_pFeatureTable[T];
            // A per-page value goes into the entry being edited, which is then copied to its list.
            if (row.Kind == UIK_PERPAGE_COLUMN) {
                if (b.applied && b.applied[r] && row.PendingValue != -1 && PageHasControl(hPage, IDC_PERPAGE_LIST) &&
                    ctrl == IDC_PERPAGE_ENTRY) {
                    BYTE* f = nullptr;
                    LONG w = 0;
                    if (GetPerPageField(row, &paperdlg::PerPageEditRow.row, &f, &w)) WriteFieldByWidth(f, w, row.PendingValue);
                    const paperdlg::PerPageEditListSet& ls = paperdlg::PerPageEditLists;
                    InterSheetList* cur = ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists ? ls.lists[ls.nCurrent] : nullptr;
                    const LONG n = paperdlg::PerPageEditRow.nRow;
                    // nRow counts from 1, so entry 3 is pRows[2]. The test against ISPageListNum
                    // keeps the copy inside the list.
                    if (cur && cur->pRows && n >= 1 && DWORD(n) <= cur->ISPageListNum)
                        std::memcpy(&cur->pRows[n - 1], &paperdlg::PerPageEditRow.row, sizeof(ISPageListData));
                }
                // Cleared even when nothing was written, so a value meant for one entry cannot
                // reach another.
                row.PendingValue = -1;
                if (b.applied) b.applied[r] = 0;
                continue;
            }
            const LONG idx = rule->Target2.szOption[0] ? FindOptionIndex(rule->Target2.szOption, T) : OPT_ANY;
            if (idx == OPT_NONE || IsCustomSizeClass(idx)) continue;
            LONG flag = 0;
            // A rule's pending value is written only if step 7 left 1 for that rule; without the
            // applied array nothing is.
            if (b.applied && b.applied[r] == 1) ApplyPendingValue(hPage, T, &flag);
        }
    }
    // 11
    if (hChanged) ApplyForcedSettings(hPage, &b.forced);
    // Implied settings are collected after the forced ones were applied, so they are worked out
    // from the values now in force.
    BOOL iChanged = FALSE;
    CollectImpliedSettings(hPage, ctrl, &b.implied, b.question, kCheckTextCch, bShow, &iChanged);
    if (iChanged) ApplyForcedSettings(hPage, &b.implied);
    // 12
    if (!bDeviceSheet && (ctrl || (pWork && pWork->bPerPageCheck)) && CheckPerPageLists(hPage, ctrl, TRUE) == 1 && ctrl)
        ShowPerPageNotice(hPage);
    // 13
    UpdateStopInfoMarks(hPage, ctrl, bDeviceSheet, g_StopIconTable);
    // 14
    ResetHintTable();
    // 15
    for (int g : {0, 3}) {
        // The per-page group does not apply to a device sheet. Leaving the loop is enough, as it
        // is the last group.
        if (g == 3 && bDeviceSheet) break;
        for (LONG i = 0; i < g_RuleGroups[g].count; ++i) {
            const LONG r = g_RuleGroups[g].first + i;
            const ConstraintRule* rule = IndexedRule(r);
            const LONG T = GetTargetRow(g_pFeatureTable, g == 0 ? bDeviceSheet : FALSE, r);
            if (!rule || T < 0) continue;
            // Rules of group 0 act only on the page that shows the target's control; group 3 has
            // no such condition.
            if (g == 0 && !PageHasControl(hPage, g_pFeatureTable[T].ControlId)) continue;
            const LONG idx = rule->Target2.szOption[0] ? FindOptionIndex(rule->Target2.szOption, T) : OPT_ANY;
            if (idx == OPT_NONE || IsCustomSizeClass(idx)) continue;
            LONG res = 0;
            ApplyRuleActions(hPage, data, ctrl, r, g_StopIconTable, T, idx, nullptr, &res, nullptr, bChanged);
        }
    }
    // 16
    if (m && m->nSoftOverlay_DlgType == 2) {
        const OEMDEV* d = g_pCheckState ? g_pCheckState->pDoc : nullptr;
        // The four page choices are switched together by bEnable2p, and a missing document counts
        // as off.
        const BOOL on = d && d->bEnable2p != 0;
        for (LPCSTR o : {"Ovl_FirstPage", "Ovl_EvenPage", "Ovl_OddPage", "Ovl_FirstPageOnly"})
            MarkFeatureOption("Ovl_Pages", o, on);
    }
    // 17
    mark_options(hPage, ctrl, bDeviceSheet, b);
    // 18
    collect_hints(hPage, data, ctrl, bChanged);
    // 19
    CheckFixedConflicts(hPage, ctrl, nullptr, 0, FALSE);
    // 20
    apply_fixed_settings(hPage, ctrl);
    // 21
    show_stop_icons(hPage, ctrl, bDeviceSheet);
    // 22
    InvalidateRect(hPage, nullptr, FALSE);
    // Reached only when no step ended the pass, so this is CHECK_STANDS, or CHECK_PERPAGE_ACCEPTED
    // after a Yes in step 6.
    return result;
}

// False means the item carries no option value, and *pValue is then left as it was. A list box's
// item data is only compared with the addresses of known options, not read through, because it may
// point at another kind of record.
bool ItemChoiceValue(const FeatureRow& row, HWND h, bool combo, LRESULT i, LONG* pValue)
{
    const LRESULT data = SendMessageW(h, combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(i), 0);
    if (data == 0 || data == (combo ? CB_ERR : LB_ERR)) return false;
    if (!combo) {
        // The pages' list boxes keep records of their own (watermarks, forms): only an option of
        // the row's own list is taken for one.
        for (LONG n = 0; row.Options; ++n) {
            const OptionItem* o = OptionAt(row.Options, n);
            if (!o || !o->key[0]) break;
            if (reinterpret_cast<LRESULT>(o) == data) {
                *pValue = o->value;
                return true;
            }
        }
        return false;
    }
    // A number below the first page of memory is the value itself (profile and entry-paper
    // numbers); anything else is the option row the combo was filled from.
    *pValue = data < 0x10000 ? LONG(data) : reinterpret_cast<const OptionItem*>(data)->value;
    return true;
}

// Writes the field first and then brings the control into line. It returns 1 when the value was
// handled or none was waiting, and 0 when the control's kind has no handling here, though the
// field has been written by then. -1 cannot itself be applied, since it stands for no value.
LONG ApplyPendingValue(HWND hPage, LONG row, LONG* pFlag)
{
    FeatureRow& r = g_pFeatureTable[row];
    if (pFlag) *pFlag = 0;
    if (r.PendingValue == -1) return 1;
    const LONG v = r.PendingValue;
    if (r.Field) WriteBoundValue(row, r.Field, v);
    HWND h = r.ControlId > 0 ? GetDlgItem(hPage, int(r.ControlId)) : nullptr;
    // While a single device option entry is selected the field still changes, but the controls
    // keep showing what they did.
    if (h && g_nSelectedDevOption == -1) {
        switch (r.Kind) {
        case UIK_COMBO:
        case UIK_LIST: {
            const bool combo = r.Kind == UIK_COMBO;
            // The double-sides items stand for groups of print types: each item whose value is the
            // group of a type of the row's list with that value is selected in turn, the last stays.
            const bool groups = combo && FeatureIs(r.Feature, "DoubleSides");
            bool grouped = false;
            // Finds out whether the row's own list has an option of this value at all; if it has
            // none, no double-sides item is selected.
            for (LONG n = 0; groups && r.Options; ++n) {
                const OptionItem* o = OptionAt(r.Options, n);
                if (!o || !o->key[0]) break;
                grouped = grouped || o->value == v;
            }
            const LRESULT n = SendMessageW(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                LONG iv = 0;
                if (!ItemChoiceValue(r, h, combo, i, &iv) || iv != v || (groups && !grouped)) continue;
                SendMessageW(h, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(i), 0);
                if (!groups) break;
            }
            break;
        }
        case UIK_RADIO:
            // CheckDlgButton does not clear the other buttons of a group, so each button is set or
            // cleared in turn. With options 0, 1 and 2 and a value of 1, the second button is
            // checked and the other two are unchecked.
            for (LONG n = 0; r.Options; ++n) {
                const OptionItem* o = OptionAt(r.Options, n);
                if (!o || !o->key[0]) break;
                for (LONG k = 0; g_pFeatureTable[k].Feature[0]; ++k) {
                    const FeatureRow& b = g_pFeatureTable[k];
                    // The whole fixed-size array is compared, so rows of one group must match in
                    // the characters after the end of the keyword too.
                    if (b.Kind == UIK_RADIO && std::memcmp(b.Feature, r.Feature, sizeof b.Feature) == 0 &&
                        same_key(b.Option, o->key))
                        CheckDlgButton(hPage, int(b.ControlId), o->value == v ? BST_CHECKED : BST_UNCHECKED);
                }
            }
            break;
        case UIK_EDIT:
            // SetDlgItemInt makes the edit box send EN_CHANGE before it returns, so a handler
            // running then already sees this bit. Nothing in this function takes it down again.
            if (g_pPageCheck && g_pPageCheck->pWork) g_pPageCheck->pWork->dwStateFlags |= 0x80;
            // For the two paper measures only the field is written; the text in the box is left
            // alone here.
            if (!FeatureIs(r.Feature, "Paper_Width") && !FeatureIs(r.Feature, "Paper_Length"))
                SetDlgItemInt(hPage, int(r.ControlId), UINT(v), TRUE);
            break;
        case UIK_CHECK:
            CheckDlgButton(hPage, int(r.ControlId), UINT(v));
            break;
        default:
            r.PendingValue = -1;
            return 0;
        }
    }
    r.PendingValue = -1;
    return 1;
}

// A row that is not a radio button governs its own control. For a radio row the index decides: a
// special index switches the whole group, an ordinary one only the button whose option key
// matches. If row is the button for "A" and index leads to "B", the button for "B" is switched and
// the one for "A" is not.
void ApplyFeatureEnableState(HWND hPage, LONG row, LONG index, LONG changed)
{
    if (!g_pFeatureTable || row < 0) return;
    const FeatureRow& r = g_pFeatureTable[row];
    const bool on = r.Disabled == 0;
    if (r.Kind != UIK_RADIO) {
        enable_ctrl(hPage, r.ControlId, on, changed);
    } else if (is_special_index(index)) {
        for (LONG k = 0; g_pFeatureTable[k].Feature[0]; ++k) {
            const FeatureRow& b = g_pFeatureTable[k];
            if (k == row || (b.Kind == UIK_RADIO && std::memcmp(b.Feature, r.Feature, sizeof b.Feature) == 0))
                enable_ctrl(hPage, b.ControlId, on, changed);
        }
    } else if (option_has_key(r, index, r.Option)) {
        enable_ctrl(hPage, r.ControlId, on, changed);
    } else {
        for (LONG k = 0; g_pFeatureTable[k].Feature[0]; ++k) {
            const FeatureRow& b = g_pFeatureTable[k];
            if (k != row && b.Kind == UIK_RADIO && std::memcmp(b.Feature, r.Feature, sizeof b.Feature) == 0 &&
                option_has_key(r, index, b.Option))
                enable_ctrl(hPage, b.ControlId, on, changed);
        }
    }
    // The companions are those of the row passed in, even when the button switched belongs to
    // another row of the group.
    for (int c = 0; c < 10 && r.CompanionIds[c]; ++c) enable_ctrl(hPage, r.CompanionIds[c], on, changed);
}

// Expands the line breaks in the caller's buffer itself, so the text is changed afterwards. Only a
// No counts as refusal; any other result of the box, a failure to show it included, lets the
// change go on.
BOOL AskConstraintQuestion(HWND, LPWSTR question)
{
    const HGLOBAL h = g_MsgTables.ahTable[MSGTBL_CHG];
    if (h) GlobalLock(h);
    ExpandNewlineEscapes(question);
    WCHAR caption[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_CHG, 0, caption, MSG_ENTRY_CCH);
    WCHAR untold[2 * MSG_ENTRY_CCH] = {};
    const int answer = MessageBoxW(GetActiveWindow(), ChangeQuestionText(question, untold, 2 * MSG_ENTRY_CCH), caption,
                                   MB_YESNO | MB_ICONQUESTION);
    if (h) GlobalUnlock(h);
    return answer == IDNO ? FALSE : TRUE;
}

// Takes the control out of the page's pending repaint, then invalidates it alone without erasing
// its background. False means that the control or the page's context is absent and nothing was
// done.
BOOL RepaintControlOnly(HWND hPage, LONG id)
{
    HWND h = GetDlgItem(hPage, int(id));
    auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hPage, DWLP_USER));
    if (!h || !ctx) return FALSE;
    ValidateCtrlRect(GetSheetWorkArea(ctx), hPage, int(id));
    InvalidateRect(h, nullptr, FALSE);
    return TRUE;
}

// lookupId names the control whose table row decides for ctrlId, and 0 means ctrlId decides for
// itself. Without bUseTable the control is simply disabled. The result is the state just applied.
BOOL EnableFeatureCtrl(HWND hDlg, LONG pageId, LONG lookupId, LONG ctrlId, const FeatureRow* table, BOOL bUseTable)
{
    HWND h = GetDlgItem(hDlg, int(ctrlId));
    if (!bUseTable) {
        EnableWndIfVisible(h, FALSE);
        return FALSE;
    }
    const BOOL on = GetFeatureDisableFlag(pageId, lookupId ? lookupId : ctrlId, table) == 0;
    EnableWndIfVisible(h, on);
    return on;
}
