// The rule index and the evaluation of one rule: conditions against the bound fields, the
// postfix program, the tray slots of media conditions and the second pass for user papers.
#include <cstdlib>
#include <cstring>

#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"

// Decides whether constraint rules hold for the current settings. BuildConstraintIndex resolves
// each rule's keywords to feature table rows once, checks its postfix program and notes the run of
// rules of each type; EvaluateRule then takes a rule by number, compares its conditions with the
// bound fields or the tray slots, and feeds the 0 or 1 results to the program. The index, the rule
// array and the check state are shared globals: the index must be built before evaluating and
// rebuilt when the rules or the table's row order change, while the check state supplies the
// document, the papers and the page.
RuleGroup g_RuleGroups[4];
ConstraintIndexRow* g_pConstraintIndex = nullptr;
CheckState* g_pCheckState = nullptr;

namespace {

// Borrowed from the caller of BuildConstraintIndex, not copied: the rules must outlive the index.
const ConstraintRule* g_pRules = nullptr;
LONG g_nRules = 0;

bool wide_equal(const WCHAR* a, const WCHAR* b)
{
    // Keywords are at most 32 units and may lack a terminator when full, so 32 equal units count
    // as a match.
    for (int i = 0; i < 32; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

bool is_custom_size(LONG v) { return v == 256 || (v >= 512 && v <= 541) || (v & 0x1000); }
bool is_user_paper(LONG v) { return (v >= 512 && v <= 541) || (v & 0x1000); }

int classify(LONG w, LONG l)
{
    const CheckState* s = g_pCheckState;
    return s && s->pCatalog ? dmode::ClassifyCustomPaperSize(*s->pCatalog, w, l) : 0;
}

bool is_media(const WCHAR* f) { return FeatureIs(f, "MediaType") || FeatureIs(f, "MediaWeight") || FeatureIs(f, "MediaPrePunched"); }

// On a model that keeps each tray's media in detail, the media combos of the paper dialogs edit the
// tray being set, whose record the binding ties the media features to (their rows then carry the
// combos' ids). The dialogs share the context of whichever page opened them, so the page's own rows
// may not name these combos: the change is found on the media rows themselves.
WORD paper_dialog_media_row(LONG t)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bMediaTypeDetail || paperdlg::g_PaperDlgState.nMode == paperdlg::PDM_NONE) return 0xFFFF;
    const WCHAR* f = t == 1003 ? u"MediaType" : t == 1086 ? u"MediaWeight" : t == 1094 ? u"MediaPrePunched" : nullptr;
    const WORD k = f ? FindFeatureRowByKeyword(f) : WORD(0xFFFF);
    // The row counts only when it now carries this control's id and is bound; otherwise
    // EvaluateRule falls back to the page's own row.
    return k != 0xFFFF && g_pFeatureTable[k].ControlId == t && g_pFeatureTable[k].Field ? k : WORD(0xFFFF);
}

// A slot of the registered-paper feature: 3014 body, 3017 perfect-binding cover, 3020 front
// cover, 3023 back cover.
BOOL match_entry_paper(LONG slot, LONG op, LONG value, BOOL* pPlain, int media)
{
    const OEMDEV* d = g_pCheckState ? g_pCheckState->pDoc : nullptr;
    // With no registered papers or no document nothing can equal the value, so only "not equal"
    // holds.
    if (!pUiDeviceModel || !pUiDeviceModel->bEntryPaperName || !d) return op == CST_NE;
    const TrayEntryName* rec = nullptr;
    if (slot == 3014) rec = &d->TrayEntryNameSetInfo.InTaryEntryName;
    else if (slot == 3017 && d->bPerfectBinding) rec = &d->TrayEntryNameSetInfo.PBTaryEntryName;
    else if (slot == 3020 && d->bFrontCover) rec = &d->TrayEntryNameSetInfo.FCTaryEntryName;
    else if (slot == 3023 && d->bBackCover) rec = &d->TrayEntryNameSetInfo.BCTaryEntryName;
    // A cover that is switched off fails both "equal" and "not equal", so an unused slot adds no
    // bit to the mask.
    if (!rec) return FALSE;
    // Index 0 means the slot names no registered paper: it gives no match of its own, and the
    // plain flag tells EvaluateRule to test the bound field as well.
    if (rec->nEntryNameIndex == 0) {
        *pPlain = TRUE;
        return FALSE;
    }
    const LONG field = media == 0 ? WORD(rec->nValueMediaType) : media == 1 ? WORD(rec->nValueMediaWeight) : rec->nValueMediaPunch;
    return value == field ? op != CST_NE : op == CST_NE;
}

LONG slot_mask(LONG op, LONG value, BOOL* pPlain, int media)
{
    *pPlain = FALSE;
    // Ordering operators leave the mask empty and the plain flag false. For the other two the
    // matching slots add up: body and front cover give 1 + 4 = 5.
    if (op != CST_EQ && op != CST_NE) return 0;
    // The perfect-binding cover slot (3017) has no bit of its own in the mask.
    return (match_entry_paper(3014, op, value, pPlain, media) ? 1 : 0) +
           (match_entry_paper(3020, op, value, pPlain, media) ? 4 : 0) +
           (match_entry_paper(3023, op, value, pPlain, media) ? 8 : 0);
}

// The registered paper that the per-page entry under edit names, when the sheet's list holds it.
const paperdlg::EntryPaper* entry_paper_under_edit()
{
    SHORT n;
    std::memcpy(&n, paperdlg::PerPageEditRow.row.ab + paperdlg::PPE_nEntryPaperNumber, sizeof n);
    return n == -1 ? nullptr : paperdlg::FindEntryPaperByNumber(paperdlg::g_pEntryPaperList, n);
}

bool holds(LONG op, LONG current, LONG value)
{
    switch (op) {
    case CST_EQ: return current == value;
    case CST_NE: return current != value;
    case CST_LT: return current < value;
    case CST_GT: return current > value;
    case CST_LE: case CST_LE2: return current <= value;
    case CST_GE: case CST_GE2: return current >= value;
    default: return false;
    }
}


}  // namespace

// Returns the first matching row, so the table's order decides between rows that share a keyword.
// A row's option keyword narrows the match only when both it and the asked option are non-empty: a
// row without one takes whatever option is asked.
LONG FindConditionFeatureRow(FeatureRow* t, const WCHAR* f, const WCHAR* opt)
{
    if (!t) return -1;
    const UiDeviceModel* m = pUiDeviceModel;
    const bool numberingMoves = m && (m->nDateTimePage_DlgType == 3 || m->nDateTimePage_DlgType == 4);
    const bool edgeAliases = m && m->bBindingEdge4Bind &&
        (wide_equal(f, u"BindingEdge_PRN_Portrait") || wide_equal(f, u"BindingEdge_PRN_Landscape") || wide_equal(f, u"BindingEdge_PS"));
    for (LONG i = 0; t[i].Feature[0]; ++i) {
        // The scan also changes the table: each numbering row it passes gets the control and icon
        // ids that go with these two dialog types. Rows beyond the match stay as they are in that
        // call.
        if (numberingMoves && wide_equal(t[i].Feature, u"DPE_Numbering")) {
            t[i].ControlId = 2629;
            t[i].IconId = 2630;
        }
        const bool featureMatches = wide_equal(t[i].Feature, f) || (edgeAliases && t[i].ControlId == kBindingEdgeControl);
        if (!featureMatches) continue;
        if (opt && opt[0] && t[i].Option[0] && !wide_equal(t[i].Option, opt)) continue;
        return i;
    }
    return -1;
}

BOOL IsUserPaperDimensionFeature(const WCHAR* f)
{
    return wide_equal(f, u"UserPaper_Width") || wide_equal(f, u"UserPaper_Length") ||
           wide_equal(f, u"OutUserPaper_Width") || wide_equal(f, u"OutUserPaper_Length");
}

// Simulates the program with nothing but the stack depth. For two conditions the tokens 0, 1,
// CST_AND, CST_END give depths 1, 2, 1 and success, while CST_AND right after condition 0 finds
// depth 1 and fails. Tokens after the end are not looked at.
BOOL CheckRuleProgram(const ConstraintRule& r)
{
    if (r.nIntCount < 0 || (r.nIntCount > 0 && !r.pInts)) return FALSE;
    int depth = 0;
    for (LONG i = 0; i < r.nIntCount; ++i) {
        const LONG tok = r.pInts[i];
        // Condition numbers are tried before the operator codes, in the same order as in
        // RunRuleProgram; the two must read a token alike.
        if (tok >= 0 && tok < r.byCondCount) {
            if (++depth > kRuleStackDepth) return FALSE;
        } else if (tok == CST_AND || tok == CST_OR) {
            if (depth < 2) return FALSE;
            --depth;
        } else if (tok == CST_END) {
            return depth >= 1;
        } else {
            return FALSE;
        }
    }
    return TRUE;   // without an end the rule yields 0, which is harmless
}

void FreeConstraintIndex()
{
    if (g_pConstraintIndex) {
        for (LONG i = 0; i < g_nRules; ++i) std::free(g_pConstraintIndex[i].ConditionRows);
        std::free(g_pConstraintIndex);
    }
    g_pConstraintIndex = nullptr;
    g_pRules = nullptr;
    g_nRules = 0;
    std::memset(g_RuleGroups, 0, sizeof g_RuleGroups);
}

BOOL BuildConstraintIndex(const ConstraintRule* rules, LONG n, FeatureRow* t, const UiDeviceModel*)
{
    FreeConstraintIndex();
    if (!rules || n <= 0 || !t) return FALSE;
    auto* idx = static_cast<ConstraintIndexRow*>(std::calloc(size_t(n), sizeof(ConstraintIndexRow)));
    if (!idx) return FALSE;
    // Set before the row lists are allocated, so that FreeConstraintIndex can release a half-built
    // index; lists not yet made are null from calloc, and freeing null does nothing.
    g_pConstraintIndex = idx;
    g_pRules = rules;
    g_nRules = n;
    for (LONG i = 0; i < n; ++i) {
        idx[i].ConditionCount = rules[i].byCondCount;
        idx[i].ConditionRows = static_cast<LONG*>(std::calloc(rules[i].byCondCount ? rules[i].byCondCount : 1, sizeof(LONG)));
        if (!idx[i].ConditionRows) { FreeConstraintIndex(); return FALSE; }
    }
    for (LONG i = 0; i < n; ++i) {
        const ConstraintRule& r = rules[i];
        ConstraintIndexRow& x = idx[i];
        x.ProgramOk = CheckRuleProgram(r);
        for (int c = 0; c < r.byCondCount && r.pConds; ++c) {
            const ConstraintCond& cd = r.pConds[c];
            // PaperFlag asks EvaluateRule for its second pass, where the sheet's user papers are
            // judged by their sizes.
            if ((wide_equal(cd.szFeature, u"PaperSize") && wide_equal(cd.szOption, u"UserPaper")) ||
                (wide_equal(cd.szFeature, u"OutPaperSize") && wide_equal(cd.szOption, u"OutUserPaper")) ||
                IsUserPaperDimensionFeature(cd.szFeature))
                x.PaperFlag = 1;
        }
        const WCHAR* tOpt = r.nType == CST_RULE_1023 ? r.Target2.szOption : r.Target.szOption;
        if ((wide_equal(r.Target.szFeature, u"PaperSize") && wide_equal(tOpt, u"UserPaper")) ||
            (wide_equal(r.Target.szFeature, u"OutPaperSize") && wide_equal(tOpt, u"OutUserPaper")))
            x.PaperFlag = 1;
        // A hidden target takes the rule out of use: EvaluateRule returns EVAL_NO_ROW at the first
        // condition it looks up, and GetTargetRow gives -1.
        if (IsFeatureKeywordHidden(r.Target.szFeature)) {
            for (int c = 0; c < r.byCondCount; ++c) x.ConditionRows[c] = -1;
            x.TargetRow = x.SecondTargetRow = -1;
            continue;
        }
        for (int c = 0; c < r.byCondCount; ++c)
            x.ConditionRows[c] = r.pConds && r.pConds[c].szFeature[0]
                ? FindConditionFeatureRow(t, r.pConds[c].szFeature, r.pConds[c].szOption) : -1;
        x.TargetRow = FindConditionFeatureRow(t, r.Target.szFeature, r.Target.szOption);
        x.SecondTargetRow = FindConditionFeatureRow(t, r.Target2.szFeature, r.Target2.szOption);
        if (r.nType == CST_RULE_1025) {
            for (int c = 0; c < r.byCondCount; ++c)
                if (x.ConditionRows[c] >= 0) t[x.ConditionRows[c]].PerPage = 1;
            if (x.TargetRow >= 0) t[x.TargetRow].PerPage = 1;
            if (x.SecondTargetRow >= 0) t[x.SecondTargetRow].PerPage = 1;
        }
    }
    // Records one run per type, which needs the rules of a type to stand together. Two rules of
    // CST_RULE_1022 followed by one of CST_RULE_1024 give the runs {0, 2} and {2, 1}, as first
    // rule and count. The extra turn at i == n closes the last run, and the first rule outside the
    // four types ends the scan.
    LONG type = 0, first = 0;
    for (LONG i = 0; i <= n; ++i) {
        const LONG ty = i < n ? rules[i].nType : 0;
        if (i < n && ty == type) continue;
        if (type >= CST_RULE_1022 && type <= CST_RULE_1025) g_RuleGroups[type - CST_RULE_1022] = {first, i - first};
        if (ty < CST_RULE_1022 || ty > CST_RULE_1025) break;
        type = ty;
        first = i;
    }
    return TRUE;
}

const ConstraintRule* IndexedRule(LONG r) { return g_pConstraintIndex && r >= 0 && r < g_nRules ? &g_pRules[r] : nullptr; }
LONG IndexedRuleCount() { return g_pConstraintIndex ? g_nRules : 0; }

LONG GetConditionRow(LONG r, LONG c)
{
    if (!g_pConstraintIndex || r < 0 || r >= g_nRules || c < 0 || c >= g_pConstraintIndex[r].ConditionCount) return -1;
    return g_pConstraintIndex[r].ConditionRows[c];
}

// For a device sheet a target outside the device block counts as none. The hidden test is made
// again here on the row's own keyword, which through the binding-edge match can differ from the
// rule's.
LONG GetTargetRow(const FeatureRow* t, BOOL bDeviceSheet, LONG r)
{
    if (!t || !g_pConstraintIndex || r < 0 || r >= g_nRules) return -1;
    const LONG row = g_pConstraintIndex[r].TargetRow;
    if (row < 0 || IsFeatureKeywordHidden(t[row].Feature)) return -1;
    if (bDeviceSheet && !t[row].InDeviceBlock) return -1;
    return row;
}

LONG GetSecondTargetRow(LONG r)
{
    return g_pConstraintIndex && r >= 0 && r < g_nRules ? g_pConstraintIndex[r].SecondTargetRow : -1;
}

LONG RunRuleProgram(const ConstraintRule& r, const LONG* res)
{
    LONG stack[kRuleStackDepth];
    int sp = 0;
    for (LONG i = 0; i < r.nIntCount && r.pInts; ++i) {
        const LONG tok = r.pInts[i];
        if (tok >= 0 && tok < r.byCondCount) {
            if (sp == kRuleStackDepth) return 0;
            stack[sp++] = res[tok];
        } else if (tok == CST_AND || tok == CST_OR) {
            if (sp < 2) return 0;
            // The operands are combined bitwise, so each result must be exactly 0 or 1: with 1 and
            // 2 an AND would give 0.
            const LONG b = stack[--sp], a = stack[--sp];
            stack[sp++] = tok == CST_AND ? (a & b) : (a | b);
        } else if (tok == CST_END) {
            return sp ? stack[sp - 1] : 0;
        } else {
            return 0;
        }
    }
    return 0;
}

// Media conditions must hold together on one tray slot, so the program runs once per bit. With two
// such conditions joined by AND and masks 5 and 4, bit 1 gives 1 & 0 = 0, then bit 4 gives 1 & 1 =
// 1 and ends the loop. The entries of res marked in tested are overwritten; the others keep the
// caller's results.
LONG RunRuleProgramBySlot(const ConstraintRule& r, LONG* res, const BYTE* tested, const BYTE* masks, LONG n)
{
    LONG result = 0;
    for (BYTE bit : {BYTE(1), BYTE(2), BYTE(4), BYTE(8), BYTE(0x80)}) {
        bool any = false;
        for (LONG i = 0; i < n; ++i)
            if (tested[i]) {
                res[i] = (masks[i] & bit) ? 1 : 0;
                any = any || res[i];
            }
        if (!any) continue;
        result = RunRuleProgram(r, res);
        if (result == 1) break;
    }
    return result;
}

LONG GetMediaTypeSlotMask(LONG op, LONG v, BOOL* p) { return slot_mask(op, v, p, 0); }
LONG GetMediaWeightSlotMask(LONG op, LONG v, BOOL* p) { return slot_mask(op, v, p, 1); }
LONG GetPrePunchedSlotMask(LONG op, LONG v, BOOL* p) { return slot_mask(op, v, p, 2); }

BOOL CompareCondition(LONG c, LONG r, const BYTE* field, LONG value, LONG row)
{
    const ConstraintRule* rule = IndexedRule(r);
    const CheckState* s = g_pCheckState;
    // For a CST_RULE_1022 rule whose second target's feature is in the fix-setting list, each
    // condition tested here fails whatever its operator, before the field is even looked at.
    if (rule && s && s->pFixSetting && rule->nType == CST_RULE_1022) {
        char f[33];
        NarrowKeyword(rule->Target2.szFeature, f);
        if (f[0] && IsInFixSettingList(s->pFixSetting, f)) return FALSE;
    }
    if (!field || !rule || c < 0 || c >= rule->byCondCount) return FALSE;
    return holds(rule->pConds[c].nCompare, ReadBoundValue(field, row), value);
}

// The size comes from the document for code 256 and from the paper list for the sheet's user
// papers; classes 1, 2 and 3 answer to the user, long and large keywords. A user paper missing
// from the list keeps class 0 and matches none, yet still sets pUser.
BOOL MatchUserPaperClass(const UiDeviceModel*, const WCHAR* f, LONG cls, const OEMDEV* d, BOOL* pUser)
{
    *pUser = FALSE;
    if (!d) return FALSE;
    const CheckState* s = g_pCheckState;
    LONG code, w, l;
    const std::vector<dmode::PaperListEntry>* list = nullptr;
    if (FeatureIs(f, "PaperSize")) {
        code = d->nPaperSize; w = d->sizInUserDefPaperMM.cx; l = d->sizInUserDefPaperMM.cy;
        if (s && s->pPapers) list = &s->pPapers->in;
    } else if (FeatureIs(f, "OutPaperSize")) {
        code = d->nOutPaperSize; w = d->sizOutUserDefPaperMM.cx; l = d->sizOutUserDefPaperMM.cy;
        if (s && s->pPapers) list = &s->pPapers->out;
    } else {
        return FALSE;
    }
    int b = 0;
    if (code == 256) {
        b = classify(w, l);
    } else if (is_user_paper(code)) {
        *pUser = TRUE;
        for (size_t i = 0; list && i < list->size() && (*list)[i].cb; ++i)
            if ((*list)[i].nValue == code) { b = classify((*list)[i].nWidth, (*list)[i].nLength); break; }
    }
    return (cls == OPT_USER_PAPER && b == 1) || (cls == OPT_USER_LONG_PAPER && b == 2) || (cls == OPT_USER_LARGE_PAPER && b == 3);
}

// Compares the size of the selected user paper: the condition's feature picks the in or out paper
// row, the code stored there picks the list entry, and the entry's width or length is tested. With
// PaperSize bound to 515 and an entry 515 of width 2100, UserPaper_Width with CST_GT and 2000
// holds. Code 256 gives FALSE, as it names no list entry.
BOOL CompareUserPaperSize(const FeatureRow* t, LONG row, LONG value, LONG op)
{
    if (!t || row < 0) return FALSE;
    const WCHAR* f = t[row].Feature;
    const bool width = wide_equal(f, u"UserPaper_Width") || wide_equal(f, u"OutUserPaper_Width");
    const char16_t* base = wide_equal(f, u"UserPaper_Width") || wide_equal(f, u"UserPaper_Length") ? u"PaperSize"
                         : wide_equal(f, u"OutUserPaper_Width") || wide_equal(f, u"OutUserPaper_Length") ? u"OutPaperSize" : nullptr;
    if (!base) return FALSE;
    const WORD b = FindFeatureRowByKeyword(base);
    if (b == 0xFFFF || !t[b].Field || !t[b].Options) return FALSE;
    SHORT code;
    std::memcpy(&code, t[b].Field, 2);
    if (!is_user_paper(code)) return FALSE;
    // 0 stands for no size found, which fails the condition whatever the operator.
    LONG d = 0;
    for (const OptionItem* o = t[b].Options; o && o->key[0]; o = NextOption(o))
        if (o->value == code) {
            // Only the sheet's paper rows carry a size; the model's plain rows have none.
            if (o->cb >= sizeof(dmode::PaperListEntry)) {
                const auto* e = reinterpret_cast<const dmode::PaperListEntry*>(o);
                d = width ? e->nWidth : e->nLength;
            }
            break;
        }
    // The paper's size stands where a condition has the bound value.
    return d != 0 && holds(op, d, value);
}

BOOL AreBothCustomSizes(LONG row, LONG a, LONG b)
{
    const FeatureRow* t = g_pFeatureTable;
    if (!t || row < 0) return FALSE;
    if (!wide_equal(t[row].Feature, u"PaperSize") && !wide_equal(t[row].Feature, u"OutPaperSize")) return FALSE;
    return is_custom_size(a) && is_custom_size(b);
}

BOOL IsLargeCustomPaper(const void*, const OEMDEV* d)
{
    if (!d) return FALSE;
    if ((d->nPaperSize & 0x1000) && classify(d->sizServerPaper.cx, d->sizServerPaper.cy) == 3) return TRUE;
    return d->nPaperSize == 256 && classify(d->sizInUserDefPaperMM.cx, d->sizInUserDefPaperMM.cy) == 3;
}

// Callers must look at the return code first, since pResult is written only together with
// EVAL_DONE. The gates come before the work: a known rule, a well-formed program, and a changed
// control that the rule concerns. Then one or two passes test the first n conditions; an n out of
// range means all of them. pFirstRow may be null, and can be set even when a later condition ends
// the evaluation without a result.
LONG EvaluateRule(LONG t, LONG r, LONG n, BOOL bFilter, LONG* pFirstRow, LONG* pResult)
{
    const ConstraintRule* rule = IndexedRule(r);
    FeatureRow* tab = g_pFeatureTable;
    if (!rule || !tab) return EVAL_NO_ROW;
    if (!g_pConstraintIndex[r].ProgramOk) return EVAL_BAD_PROGRAM;
    if (n < 0 || n > rule->byCondCount) n = rule->byCondCount;
    CheckState* s = g_pCheckState;
    const OEMDEV* doc = s ? s->pDoc : nullptr;

    if (bFilter || (s && s->bPerPagePass)) {
        const WORD mediaRow = paper_dialog_media_row(t);
        const WORD k = mediaRow != 0xFFFF ? mediaRow : FindFeatureRowForControl(s ? s->pageId : 0, t);
        if (k == 0xFFFF) return EVAL_NO_ROW;
        const WCHAR* w = tab[k].Feature;
        const bool media = is_media(w) || (FeatureIs(w, "InTray") && s && s->bPaperDlgOpen);
        // While the document's tray differs from the saved one, a media change does not concern
        // rules with a non-media target, except when it comes from one of the four
        // registered-paper slots. The per-page pass goes on and only raises bTrayMismatch.
        if (media && doc && s && doc->nDefaultSource != paperdlg::g_PaperDlgState.nSavedTray) {
            const LONG tr = GetTargetRow(tab, FALSE, r);
            if (tr >= 0 && !is_media(tab[tr].Feature)) {
                if (s->bPerPagePass) s->bTrayMismatch = TRUE;
                else if (t != 3014 && t != 3017 && t != 3020 && t != 3023) return EVAL_NOT_CONCERNED;
            }
        }
        // Only rules that name the changed feature among the first n conditions go on. With
        // registered papers, a media type change also concerns rules on weight or pre-punching,
        // unless they target that same feature, and an entry paper change concerns those on the
        // three per-page media columns.
        if (bFilter) {
            bool concerned = false;
            const bool entryPaper = FeatureIs(w, "PPSListEntryPaperName");
            const bool epn = pUiDeviceModel && pUiDeviceModel->bEntryPaperName;
            for (LONG i = 0; i < n && !concerned; ++i) {
                const WCHAR* cf = rule->pConds[i].szFeature;
                if (KeywordsEqualNoCase(cf, w)) concerned = true;
                else if (epn && media && FeatureIs(w, "MediaType"))
                    concerned = (FeatureIs(cf, "MediaWeight") && !FeatureIs(rule->Target.szFeature, "MediaWeight")) ||
                                (FeatureIs(cf, "MediaPrePunched") && !FeatureIs(rule->Target.szFeature, "MediaPrePunched"));
                else if (epn && entryPaper)
                    concerned = FeatureIs(cf, "PerPageListMediaType") || FeatureIs(cf, "PerPageListMediaWeight") ||
                                FeatureIs(cf, "PerPageListMediaPrePunched");
            }
            if (!concerned) return EVAL_NOT_CONCERNED;
        }
    }

    // A caller may evaluate fewer conditions than the rule has (the stop icons leave out the test of
    // the target's own value); the program still names every condition, and those left out stay
    // holding, as every result starts.
    const size_t all = size_t(rule->byCondCount ? rule->byCondCount : 1);
    LONG* res = static_cast<LONG*>(std::calloc(all, sizeof(LONG)));
    // One block for two arrays: the first half marks the conditions tested per slot, the second
    // holds their masks.
    BYTE* tested = static_cast<BYTE*>(std::calloc(all, 2));
    if (!res || !tested) {
        std::free(res);
        std::free(tested);
        return EVAL_NO_MEMORY;
    }
    BYTE* masks = tested + all;
    struct Free { LONG* a; BYTE* b; ~Free() { std::free(a); std::free(b); } } release{res, tested};

    // The second pass runs only when the first yields 0, since a non-zero result returns at once;
    // its media conditions are compared with the bound fields, not with the slots.
    const int passes = g_nSelectedDevOption == -1 && s && s->pPapers && s->pPapers->bBuilt && g_pConstraintIndex[r].PaperFlag ? 2 : 1;
    // Media conditions test the registered papers of the tray slots only on models that have
    // registered papers: without them every slot would answer "differs", so a rule on one media
    // type could never hold and a rule on "any other media" always would.
    const bool slotMode = pUiDeviceModel && pUiDeviceModel->bEntryPaperName &&
                          !(t == 3014 || t == 3020 || t == 3023 || t == 1003 || t == 1086 || t == 1094 || t == 1610);
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < all; ++i) res[i] = 1;
        std::memset(tested, 0, all * 2);
        LONG slots = 1;
        for (LONG i = 0; i < n; ++i) {
            const ConstraintCond& c = rule->pConds[i];
            const LONG row = GetConditionRow(r, i);
            if (row < 0) return EVAL_NO_ROW;
            if (i == 0 && pFirstRow) *pFirstRow = row;
            const LONG idx = c.szOption[0] ? FindOptionIndex(c.szOption, row) : OPT_ANY;
            if (idx == OPT_NONE) return EVAL_NO_ROW;
            if (IsCustomSizeClass(idx)) {
                BOOL user = FALSE;
                res[i] = (FeatureIs(c.szFeature, "PaperSize") || FeatureIs(c.szFeature, "OutPaperSize")) &&
                         MatchUserPaperClass(pUiDeviceModel, c.szFeature, idx, doc, &user);
                // The sheet's own user papers are judged by their sizes in the second pass.
                if (pass == 0 && passes == 2 && user) res[i] = 0;
                continue;
            }
            const LONG v = OptionIndexToValue(row, idx);
            if (v == OPT_NO_LIST) return EVAL_NO_LIST;
            const BYTE* field = tab[row].Field;
            if (pass == 1) {
                // A dimension condition passes idx rather than v: for an edit field the index
                // already is the number from the keyword.
                res[i] = IsUserPaperDimensionFeature(c.szFeature) ? CompareUserPaperSize(tab, row, idx, c.nCompare)
                                                                  : CompareCondition(i, r, field, v, row);
            } else if (slotMode && is_media(c.szFeature)) {
                tested[i] = 1;
                ++slots;
                BOOL plain = FALSE;
                const bool punch = FeatureIs(c.szFeature, "MediaPrePunched");
                // Type and weight are cut to 16 bits here and in match_entry_paper, so a v of -1
                // becomes 65535 and still equals a field holding -1.
                LONG mask = punch ? GetPrePunchedSlotMask(c.nCompare, v & 0xFF, &plain)
                          : FeatureIs(c.szFeature, "MediaWeight") ? GetMediaWeightSlotMask(c.nCompare, v & 0xFFFF, &plain)
                                                                 : GetMediaTypeSlotMask(c.nCompare, v & 0xFFFF, &plain);
                // Bit 0x80 stands for the slots without a registered paper, whose media is taken
                // from the bound field.
                if (plain && CompareCondition(i, r, field, v, row)) mask |= 0x80;
                masks[i] = BYTE(mask);
            } else if (const paperdlg::EntryPaper* ep = pass == 0 && t == 1610 ? entry_paper_under_edit() : nullptr;
                       ep && FeatureIs(c.szFeature, "PerPageListMediaType")) {
                // A per-page entry under edit is judged by the registered paper it names, not by
                // the bound field.
                res[i] = WORD(v) == WORD(ep->nMediaType);
            } else if (ep && FeatureIs(c.szFeature, "PerPageListMediaWeight")) {
                res[i] = WORD(v) == WORD(ep->nMediaWeight);
            } else if (ep && FeatureIs(c.szFeature, "PerPageListMediaPrePunched")) {
                res[i] = BYTE(v) == ep->bPrePunched;
            } else {
                res[i] = CompareCondition(i, r, field, v, row);
            }
        }
        const LONG result = slots <= 1 ? RunRuleProgram(*rule, res) : RunRuleProgramBySlot(*rule, res, tested, masks, n);
        if (result != 0 || pass + 1 == passes) {
            *pResult = result;
            return EVAL_DONE;
        }
    }
    return EVAL_DONE;
}
