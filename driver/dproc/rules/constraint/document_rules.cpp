// Document rules with their prescriptions and questions, rule actions, stop and information marks,
// and the marks of the custom-size paper options.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "dproc/rules/constraint/document_rules.h"
#include "dproc/rules/constraint/perpage_fields.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"

namespace {

// Runs the rules of the index against the bound fields and leaves the outcome in the feature
// table. CheckDocumentRules stores the value a holding rule prescribes in the target row's
// PendingValue and gathers the questions to ask, while UpdateStopInfoMarks sets the rows' Disabled
// flags and the icons' shown flags from rules of the same groups. Both go through evaluate(), and
// both give type 1025 rules a path of their own over the per-page list entries. The current
// document, page id and paper lists come from g_pCheckState, so that state and the feature table
// have to be set up before a pass can find anything.
constexpr DWORD kQuestionPieceCch = 581;

const ConstraintRule* rule_at(LONG r) { return IndexedRule(r); }

bool target_is(LONG row, const char* name) { return row >= 0 && FeatureIs(g_pFeatureTable[row].Feature, name); }
bool is_media_row(LONG row)
{
    return target_is(row, "MediaType") || target_is(row, "MediaWeight") || target_is(row, "MediaPrePunched");
}

// A rule index without a rule counts as having no conditions.
LONG rule_conds(LONG r)
{
    const ConstraintRule* p = rule_at(r);
    return p ? p->byCondCount : 0;
}

// The result is cleared before the evaluation, so a rule that cannot be evaluated reads as not
// holding and no result is carried over from an earlier rule.
LONG evaluate(LONG ctrl, LONG r, BOOL filter, LONG* holds)
{
    *holds = 0;
    return EvaluateRule(ctrl, r, rule_conds(r), filter, nullptr, holds);
}

// One evaluation with a media field of the page temporarily holding the saved value.
struct FieldOverride {
    BYTE* field = nullptr;
    BYTE saved[2] = {};
    int width = 0;
    // When the row is missing or has no bound field, nothing is written, ok() is false and the
    // destructor has nothing to restore.
    FieldOverride(LONG row, LONG value, int bytes)
    {
        // FindFeatureRowForControl reports "not found" as the WORD 0xFFFF, which arrives here as
        // 65535 and not as a negative number, so both forms are tested.
        if (row < 0 || row == 0xFFFF || !g_pFeatureTable[row].Field) return;
        field = g_pFeatureTable[row].Field;
        width = bytes;
        std::memcpy(saved, field, size_t(width));
        if (width == 2) {
            const SHORT v = SHORT(value);
            std::memcpy(field, &v, 2);
        } else {
            field[0] = BYTE(value);
        }
    }
    ~FieldOverride()
    {
        // Restoring in the destructor means the document has its own value back on every way out,
        // after the evaluation in the return expression has read the temporary one.
        if (field) std::memcpy(field, saved, size_t(width));
    }
    bool ok() const { return field != nullptr; }
};

const OEMDEV* doc() { return g_pCheckState ? g_pCheckState->pDoc : nullptr; }
LONG page_id() { return g_pCheckState ? g_pCheckState->pageId : 0; }

// A document rule while the Default Paper Setting dialog is open: evaluated against the media
// saved for the tray being set. Returns the evaluation code; 0 when the rule is skipped.
LONG evaluate_against_saved_media(LONG ctrl, LONG r, BOOL bDeviceSheet, BOOL bChanged, LONG* holds)
{
    *holds = 0;
    const paperdlg::PaperDlgState& s = paperdlg::g_PaperDlgState;
    const OEMDEV* d = doc();
    // True when the model offers entry paper names and the document has one chosen (index not 0);
    // the media controls below then use the saved media even if the tray is the same.
    const bool E = pUiDeviceModel && pUiDeviceModel->bEntryPaperName && d &&
                   d->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex != 0;
    const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
    if (T < 0) return 0;
    const bool sameTray = d && SHORT(d->nDefaultSource) == s.nSavedTray;
    // True when the target is no media row and the document's tray is not the one being set. With
    // a target such as Staple_op and another tray this is true; with the target MediaType it is
    // false whatever the tray.
    const bool D = !(is_media_row(T) || sameTray);
    auto with_saved = [&](LONG ctl, LONG value, int bytes) -> LONG {
        const WORD row = FindFeatureRowForControl(page_id(), ctl);
        if (row == 0xFFFF) return 0;
        FieldOverride o(row, value, bytes);
        if (!o.ok()) return 0;
        return evaluate(ctl, r, bChanged, holds);
    };
    switch (ctrl) {
    case IDC_MEDIA_TYPE:
        if ((!D && !E) || target_is(T, "MediaType")) return evaluate(ctrl, r, bChanged, holds);
        return with_saved(IDC_MEDIA_TYPE, s.nMediaType, 2);
    case IDC_MEDIA_WEIGHT:
        // Unlike the type control, this asks for the tray alone: with another tray and the target
        // MediaType, the rule is still evaluated with the saved weight.
        if ((sameTray && !E) || target_is(T, "MediaWeight")) return evaluate(ctrl, r, bChanged, holds);
        return with_saved(IDC_MEDIA_WEIGHT, s.nMediaWeight, 2);
    case IDC_PREPUNCHED:
        if ((sameTray && !E) || target_is(T, "MediaPrePunched")) return evaluate(ctrl, r, bChanged, holds);
        return with_saved(IDC_PREPUNCHED, s.bPrePunched, 1);
    // A change of the tray control evaluates no document rule while the dialog is open; 0 makes
    // the caller skip the rule.
    case IDC_TRAY:
        return 0;
    // Without a changed control, each media condition gets an evaluation of its own, with only its
    // field replaced by the saved value. The code and the result are those of the last such
    // evaluation, because evaluate() clears the result each time.
    case 0: {
        const LONG n = rule_conds(r);
        if (n == 0) return evaluate(ctrl, r, bChanged, holds);
        LONG last = 0;
        bool any = false;
        for (LONG c = 0; c < n; ++c) {
            const LONG row = GetConditionRow(r, c);
            if (row < 0) continue;
            // The rule asks for a tray while another tray is being set, so it is skipped as a
            // whole. A result set by an earlier condition does not matter, as the caller drops the
            // rule on 0.
            if (target_is(row, "InTray") && D) return 0;
            LONG value, bytes;
            if (target_is(row, "MediaType")) { value = s.nMediaType; bytes = 2; }
            else if (target_is(row, "MediaWeight")) { value = s.nMediaWeight; bytes = 2; }
            else if (target_is(row, "MediaPrePunched")) { value = s.bPrePunched; bytes = 1; }
            else continue;
            FieldOverride o(row, value, int(bytes));
            if (!o.ok()) continue;
            last = evaluate(0, r, bChanged, holds);
            any = true;
        }
        // A rule without a usable media condition is evaluated against the document as it stands.
        return any ? last : evaluate(ctrl, r, bChanged, holds);
    }
    default:
        return evaluate(ctrl, r, bChanged, holds);
    }
}

}  // namespace

// Works through the rules in order and keeps at most one prescribed value per target row: where
// two rules have the same target, the later one overwrites or withdraws what the earlier one left.
// Values are only noted in PendingValue here; the document is not changed.
LONG CheckDocumentRules(HWND hPage, LONG ctrl, BOOL bDeviceSheet, LONG* applied, LPWSTR question, DWORD cchQuestion,
                        BOOL bShowMessages, BOOL bChanged)
{
    const LONG nRules = IndexedRuleCount();
    if (!g_pFeatureTable || nRules <= 0) return 0;
    // The change messages stay locked for the whole pass, and each return after this point has to
    // undo the lock.
    const HGLOBAL hChg = g_MsgTables.ahTable[MSGTBL_CHG];
    if (hChg) GlobalLock(hChg);
    auto* shown = static_cast<LONG*>(std::calloc(size_t(nRules), sizeof(LONG)));
    if (!shown) {
        if (hChg) GlobalUnlock(hChg);
        return 0;
    }
    LONG nShown = 0, result = 0;
    std::vector<LONG> order;
    const RuleGroup doc = g_RuleGroups[0], per = g_RuleGroups[3];
    // Document rules come first and the type 1025 rules only after a change, so a per-page rule
    // has the last word on a target they share.
    for (LONG i = 0; i < doc.count; ++i) order.push_back(doc.first + i);
    if (bChanged)
        for (LONG i = 0; i < per.count; ++i) order.push_back(per.first + i);
    const bool hasPerPageList = PageHasControl(hPage, IDC_PERPAGE_LIST);
    const bool mediaPage = PageHasControl(hPage, IDC_MEDIA_TYPE);
    const bool paperDlg = g_pCheckState && g_pCheckState->bPaperDlgOpen;

    for (LONG r : order) {
        const ConstraintRule* rule = rule_at(r);
        if (!rule) continue;
        LONG code = EVAL_DONE, holds = 0;
        if (rule->nType == CST_RULE_1025) {
            // On a page with the per-page list these rules count only for the entry control. On
            // other pages they count for the switch and the choice control, where every entry is
            // checked and the outcome stands in for the result; the code then stays EVAL_DONE.
            if (hasPerPageList) {
                if (ctrl != IDC_PERPAGE_ENTRY) continue;
                code = evaluate(IDC_PERPAGE_ENTRY, r, bChanged, &holds);
            } else if (ctrl == IDC_PERPAGE_SWITCH || ctrl == IDC_PERPAGE_CHOICE) {
                const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
                if (T < 0 || g_pFeatureTable[T].Kind == UIK_PERPAGE_COLUMN) continue;
                holds = CheckPerPageEntries(hPage, ctrl, FALSE, 0);
            } else {
                continue;
            }
        } else if (mediaPage && paperDlg) {
            code = evaluate_against_saved_media(ctrl, r, bDeviceSheet, bChanged, &holds);
            if (code == 0) continue;
        } else {
            code = evaluate(ctrl, r, bChanged, &holds);
        }
        if (code != EVAL_DONE) continue;
        const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
        // A rule without a second target option, or with a target that has no bound field,
        // prescribes nothing.
        if (T < 0 || !g_pFeatureTable[T].Field || !rule->Target2.szOption[0]) continue;
        const LONG o = FindOptionIndex(rule->Target2.szOption, T);
        // None of these stands for one definite value that could be written to the field, so they
        // are left out before the index is turned into a value.
        if (o == OPT_NONE || o == OPT_ANY || IsCustomSizeClass(o)) continue;
        const LONG v = OptionIndexToValue(T, o);
        if (v == OPT_NO_VALUE || !holds) continue;
        FeatureRow& row = g_pFeatureTable[T];
        // The field already has the prescribed value, so a value left pending by an earlier rule
        // is withdrawn and no question is asked. With 3 in the field, a pending 5 and a rule
        // prescribing 3, PendingValue goes back to -1.
        if (ReadBoundValue(row.Field, T) == v) {
            row.PendingValue = -1;
            continue;
        }
        row.PendingValue = v;
        // Indexed by the rule's place in the whole index, so the caller's array needs a slot for
        // each indexed rule.
        if (applied) applied[r] = 1;
        for (int p = 0; p < rule->byActionCount && rule->pActions; ++p) {
            const ConstraintAction& a = rule->pActions[p];
            if (a.nAction != CST_ACT_QUESTION || !bShowMessages) continue;
            // Set before the test for a repeat, so the result is 1 even when the text is already
            // in the question or the caller passed no buffer.
            result = 1;
            bool seen = false;
            // Rules that share a message number add its text once.
            for (LONG k = 0; k < nShown; ++k) seen = seen || shown[k] == a.nArg;
            if (seen || !question) continue;
            WCHAR piece[kQuestionPieceCch] = {};
            // Entry 1 is the heading and goes in front of the first message only.
            if (nShown == 0) {
                CopyMsgTableEntry(MSGTBL_CHG, 1, piece, kQuestionPieceCch);
                ExpandNewlineEscapes(piece);
            }
            const DWORD used = DWORD(std::char_traits<char16_t>::length(piece));
            // Heading and message share one buffer: a heading of 20 characters leaves 561 of the
            // 581 for the message and its terminator.
            if (used + 1 < kQuestionPieceCch) CopyMsgTableEntry(MSGTBL_CHG, int(a.nArg), piece + used, kQuestionPieceCch - used);
            // A message the model has no text for adds no empty line (the heading still leads the question).
            if (piece[0]) AppendHintText(question, cchQuestion, piece);
            shown[nShown++] = a.nArg;
        }
    }
    std::free(shown);
    if (hChg) GlobalUnlock(hChg);
    return result;
}

// The restriction is applied to the row and index the caller passes, not to a target looked up
// from the rule. The evaluated flag and the result are written only by an evaluation action, so
// the caller has to preset them. On a return of 0, the actions before the failing one have already
// taken effect.
LONG ApplyRuleActions(HWND hPage, void*, LONG ctrl, LONG r, StopIconRow*, LONG row, LONG index, LONG* pEvaluated,
                      LONG* pResult, LONG* pFirstRow, BOOL)
{
    const ConstraintRule* rule = rule_at(r);
    if (!rule) return 1;
    for (int p = 0; p < rule->byActionCount && rule->pActions; ++p) {
        const LONG kind = rule->pActions[p].nAction;
        if (kind == CST_ACT_RESTRICT) {
            if (row >= 0) ApplyFeatureEnableState(hPage, row, index, ctrl);
        } else if (kind == CST_ACT_EVALUATE) {
            LONG res = 0;
            if (EvaluateRule(ctrl, r, rule->byCondCount, FALSE, pFirstRow, &res) != EVAL_DONE) return 0;
            if (pResult) *pResult = res;
            if (pEvaluated) *pEvaluated = 1;
        }
    }
    return 1;
}

namespace {

// A per-page rule whose conditions name per-page list columns, evaluated against the entries.
bool perpage_conditions(LONG r, const ConstraintRule& rule)
{
    LONG n = rule.byCondCount;
    // With a second target option the last condition is left out: of 3 conditions only 0 and 1 are
    // looked at.
    if (rule.Target2.szOption[0] && n > 0) --n;
    for (LONG c = 0; c < n; ++c) {
        const LONG row = GetConditionRow(r, c);
        if (row >= 0 && g_pFeatureTable[row].Kind == UIK_PERPAGE_COLUMN) return true;
    }
    return false;
}

// A per-page rule is evaluated against the entry being edited when the page has the list, else
// against each entry of the document's current list, and then holds as soon as one entry makes it
// hold.
LONG evaluate_for_marks(HWND hPage, LONG ctrl, LONG r, const ConstraintRule& rule, LONG* holds)
{
    *holds = 0;
    if (rule.nType != CST_RULE_1025 || !perpage_conditions(r, rule))
        return evaluate(ctrl, r, FALSE, holds);
    if (PageHasControl(hPage, IDC_PERPAGE_LIST)) {
        // The column fields have to point at the entry before the rule is evaluated, since the
        // evaluation reads its values through them.
        BindPerPageFields(ctrl, &paperdlg::PerPageEditRow.row);
        return evaluate(ctrl, r, FALSE, holds);
    }
    const OEMDEV* d = doc();
    SheetWorkArea* w = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    // The list number is 1 to 10; any other names no list.
    const LONG n = d ? d->CoverMFP.nPerPageList : 0;
    auto* list = w && n >= 1 && n <= SHEET_INTER_LISTS ? static_cast<InterSheetList*>(w->apInterSheetList[n - 1]) : nullptr;
    // Without a list the rule counts as evaluated but not holding, so it sets no mark.
    if (!list || !list->pRows) return EVAL_DONE;
    for (DWORD e = 0; e < list->ISPageListNum && e < DWORD(INTERSHEET_MAX_ROWS); ++e) {
        BindPerPageFields(ctrl, reinterpret_cast<PerPageRowImage*>(&list->pRows[e]));
        LONG h = 0;
        // A single entry that cannot be evaluated takes the rule out for the whole list; the
        // caller then ignores what earlier entries gave.
        if (evaluate(ctrl, r, FALSE, &h) != EVAL_DONE) return EVAL_NOT_CONCERNED;
        *holds |= h;
    }
    return EVAL_DONE;
}

}  // namespace

// Collects the outcome per target row first and writes the flags afterwards, so that several rules
// on one row add up: one holding restriction is enough to disable it, whatever the others give.
void UpdateStopInfoMarks(HWND hPage, LONG ctrl, BOOL bDeviceSheet, StopIconRow* table)
{
    for (StopIconRow* s = table; s && s->nCtrlId; ++s)
        if (PageHasControl(hPage, s->nCtrlId)) {
            s->bShown = 0;
            s->dwHeaderFlags = 0;
            s->szText[0] = 0;
        }
    if (!g_pFeatureTable) return;
    struct Listed { LONG row; LONG stop; LONG info; };
    std::vector<Listed> rows;
    // The reference is valid only until the next call, because adding a row may move the vector's
    // storage.
    auto listed = [&](LONG row) -> Listed& {
        for (Listed& l : rows)
            if (l.row == row) return l;
        rows.push_back({row, 0, 0});
        return rows.back();
    };
    const LONG sel = g_nSelectedDevOption;
    for (int g : {0, 3}) {
        for (LONG i = 0; i < g_RuleGroups[g].count; ++i) {
            const LONG r = g_RuleGroups[g].first + i;
            const ConstraintRule* rule = rule_at(r);
            if (!rule) continue;
            for (int p = 0; p < rule->byActionCount && rule->pActions; ++p) {
                const LONG kind = rule->pActions[p].nAction;
                if (kind != CST_ACT_RESTRICT && kind != CST_ACT_STOPICON) continue;
                const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
                if (T < 0 || !PageHasControl(hPage, g_pFeatureTable[T].ControlId)) continue;
                // The row is listed before its rule is evaluated. A target whose rules no longer
                // hold thus still reaches the last loop, which sets its Disabled flag back to 0.
                Listed& l = listed(T);
                LONG holds = 0;
                if (evaluate_for_marks(hPage, ctrl, r, *rule, &holds) != EVAL_DONE || !holds) continue;
                if (sel != -1) {
                    // With a device option picked in the Configure page's list only its own rules count.
                    const DeviceOptionDef* d = g_pDeviceOptionDef;
                    for (; d && d->key[0] && d->value != sel; ++d) {}
                    WCHAR key[32] = {};
                    if (d && d->key[0])
                        MultiByteToWideChar(CP_ACP, 0, d->key, -1, key, 32);
                    // All 32 characters are compared, including those behind the terminator, so
                    // both keywords must be filled up with zeros; the buffer above starts out
                    // zeroed for that.
                    if (!d || !d->key[0] || std::memcmp(key, rule->Target.szFeature, sizeof key) != 0) continue;
                }
                if (kind == CST_ACT_RESTRICT) l.stop = 1;
                else l.info = 1;
            }
        }
    }
    for (const Listed& l : rows) {
        FeatureRow& row = g_pFeatureTable[l.row];
        row.Disabled = l.stop;
        // A row with icon id 0 matches nothing, because the table itself ends at control id 0.
        for (StopIconRow* s = table; s && s->nCtrlId; ++s)
            if (s->nCtrlId == row.IconId) s->bShown = l.info;
    }
}

// Code 256 is classified by the size stored in the document, input or output depending on the
// row's feature. Codes 512 to 541 and those with bit 0x1000, such as 0x1003, take their size from
// the sheet's paper list. The row has to be a valid one, as it is not checked here.
LONG UserPaperClassOf(LONG row, LONG p)
{
    const OEMDEV* d = doc();
    if (!d || !g_pCheckState || !g_pCheckState->pCatalog) return 0;
    const bool out = FeatureIs(g_pFeatureTable[row].Feature, "OutPaperSize");
    if (p == 256) {
        const SIZE16& s = out ? d->sizOutUserDefPaperMM : d->sizInUserDefPaperMM;
        return dmode::ClassifyCustomPaperSize(*g_pCheckState->pCatalog, s.cx, s.cy);
    }
    if ((p >= 512 && p <= 541) || (p & 0x1000)) {
        const dmode::SheetPaperLists* pl = g_pCheckState->pPapers;
        if (!pl) return 0;
        const auto& list = out ? pl->out : pl->in;
        for (size_t i = 0; i < list.size() && list[i].cb; ++i)
            if (list[i].nValue == p)
                return dmode::ClassifyCustomPaperSize(*g_pCheckState->pCatalog, list[i].nWidth, list[i].nLength);
    }
    return 0;
}

// Only custom-size options whose class matches are written; the marks of the others stay as they
// are, so clearing takes a call for each class with mark 0.
void SetUserPaperClassMarks(HWND, LONG row, LONG cls, LONG mark)
{
    if (!g_pFeatureTable || row < 0 || !doc()) return;
    FeatureRow& r = g_pFeatureTable[row];
    if (!r.Options || !(FeatureIs(r.Feature, "PaperSize") || FeatureIs(r.Feature, "OutPaperSize"))) return;
    for (LONG n = 0;; ++n) {
        OptionItem* o = OptionAt(r.Options, n);
        if (!o || !o->key[0]) break;
        const LONG p = o->value;
        if (p != 256 && !((p >= 512 && p <= 541) || (p & 0x1000))) continue;
        // Classes 1, 2 and 3 pair with the user, long and large paper classes, so an option whose
        // size has no class (0) is never marked.
        const LONG c = UserPaperClassOf(row, p);
        if ((c == 1 && cls == OPT_USER_PAPER) || (c == 2 && cls == OPT_USER_LONG_PAPER) ||
            (c == 3 && cls == OPT_USER_LARGE_PAPER))
            o->mark = DWORD(mark);
    }
}
