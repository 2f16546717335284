// Conflict resolution of the constraint check: change warnings, fixed family conflicts and refusals.
#include "dproc/rules/conflicts/conflict_resolution.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "dproc/rules/conflicts/option_marks.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/conflicts/vdcalls.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/rules/constraint/perpage_fields.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/host_tree.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/text.h"
#include "plat/win.h"

namespace {

// A row number that option_name treats as no row, like a negative one.
constexpr LONG kNoRow = 0xFFFF;

// The four layout options, looked up again whenever the feature table was rebuilt: their rows
// belong to the lists of the table, which a rebuild may point elsewhere.
struct LayoutOptions {
    OptionItem* booklet = nullptr;
    // The entries for 2x2, 3x3 and 4x4, in this order.
    OptionItem* nup[3] = {};
    // Starts at a value no normal build count has, so the first call with a table looks the
    // options up.
    ULONG build = ~ULONG(0);
};
LayoutOptions& layout_options()
{
    static LayoutOptions s;
    // The pointers are kept for as long as the build count stays the same. A lookup may give null
    // for an option the model lacks; mark and the reset loop both allow for that.
    if (s.build != g_nFeatureTableBuild && g_pFeatureTable) {
        s.booklet = FindFeatureOption(u"DoubleSides", "Booklet");
        s.nup[0] = FindFeatureOption(u"Nup_op", "2x2");
        s.nup[1] = FindFeatureOption(u"Nup_op", "3x3");
        s.nup[2] = FindFeatureOption(u"Nup_op", "4x4");
        s.build = g_nFeatureTableBuild;
    }
    return s;
}

void mark(OptionItem* o)
{
    if (o) o->mark = 1;
}

// Codes that stand for a custom paper: 256, the range 512 to 541, or any code with bit 0x1000. Two
// different codes of this kind count as the same paper where the warnings compare sizes.
bool is_custom_code(LONG v) { return v == 256 || (v >= 512 && v <= 541) || (v & 0x1000) != 0; }

// These accessors give null while no check is running, so their callers test the result.
PageContext check_ctx() { return g_pPageCheck ? g_pPageCheck->ctx : nullptr; }
const OEMDEV* check_doc() { return g_pCheckState ? g_pCheckState->pDoc : nullptr; }
const DevOption* check_dev()
{
    return g_pCheckState ? reinterpret_cast<const DevOption*>(g_pCheckState->pDevOption) : nullptr;
}

LONG edge_of(const OEMDEV& d) { return pages::GetBindingEdge(dmode::ProcessPaperCatalog(), d.nOrientation, d); }

// The n-th option's display name of a feature row's list; empty when there is none.
void option_name(LONG row, LONG n, WCHAR out[49])
{
    // All 49 units are cleared and at most 48 copied, so the name is terminated even when it fills
    // its field.
    std::memset(out, 0, 49 * sizeof(WCHAR));
    const OptionItem* o = row >= 0 && row != kNoRow ? OptionAt(g_pFeatureTable[row].Options, n) : nullptr;
    if (o && o->key[0]) CopyOptionName(o, out, 48);
}

// The option whose value equals v in a model list; its display name.
void model_option_name(const OptionItem* list, LONG v, WCHAR out[49])
{
    std::memset(out, 0, 49 * sizeof(WCHAR));
    for (const OptionItem* o = list; o && o->key[0]; o = NextOption(o))
        if (o->value == v) {
            // 31 units go into a cleared buffer of 49, which leaves the terminator in place.
            std::memcpy(out, reinterpret_cast<const BYTE*>(o) + 46, 31 * sizeof(WCHAR));
            return;
        }
}

// Screens are numbered from 1 to 4 here, while the key arrays below are indexed with k - 1.
bool screen_unavailable(LONG family, LONG k) { return IsEngineScreenUnavailable(CheckColorCache(), family, k) != 0; }

constexpr const char* kScrImage[4] = {"ColAdj_ScrImage_Dot2", "ColAdj_ScrImage_Line1", "ColAdj_ScrImage_Line2",
                                      "ColAdj_ScrImage_Stochastic"};
constexpr const char* kScrText[4] = {"ColAdj_ScrTextGraph_Dot2", "ColAdj_ScrTextGraph_Line1",
                                     "ColAdj_ScrTextGraph_Line2", "ColAdj_ScrTextGraph_Stochastic"};

}  // namespace

// Stands in where a message would be blank: ConflictBoxText and AppendCstWithHeader use it.
const WCHAR kUntoldConflict[] = u"This setting cannot be combined with another setting.";

void GetCstMessage(int n, LPWSTR buf, DWORD cch)
{
    if (!buf || !cch) return;
    // Clearing first makes a missing entry come out as an empty string, which callers test for.
    // The last unit is set to 0 before the escapes are expanded, as that step needs a terminated
    // text.
    std::memset(buf, 0, cch * sizeof(WCHAR));
    CopyMsgTableEntry(MSGTBL_CST, n, buf, cch);
    buf[cch - 1] = 0;
    ExpandNewlineEscapes(buf);
}

LPCWSTR ConflictBoxText(LPCWSTR text)
{
    // One visible character is enough to keep the text; null, empty or all-blank text gives the
    // stock sentence.
    for (LPCWSTR p = text; p && *p; ++p)
        if (*p != u' ' && *p != u'\r' && *p != u'\n' && *p != u'\t') return text;
    return kUntoldConflict;
}

const WCHAR kUntoldChange[] = u"Other settings are changed to fit this one.";

namespace {

bool blank_char(WCHAR c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

}  // namespace

LPCWSTR ChangeQuestionText(LPCWSTR text, LPWSTR out, DWORD cch)
{
    // Returns either text itself or out, so the caller must use the result and not look into out.
    // With the heading "Note:", the text "Note:\r\n" says nothing more and becomes the heading
    // plus kUntoldChange, while "Note:\r\nStaple off" comes back unchanged.
    if (!out || !cch) return text;
    WCHAR head[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_CHG, 1, head, MSG_ENTRY_CCH);
    head[MSG_ENTRY_CCH - 1] = 0;
    ExpandNewlineEscapes(head);
    DWORD h = 0;
    while (head[h]) ++h;
    while (h && blank_char(head[h - 1])) --h;
    // The heading loses its trailing blanks, so a text with other line breaks after it still
    // matches.
    head[h] = 0;
    LPCWSTR p = text ? text : u"";
    while (*p && blank_char(*p)) ++p;
    DWORD same = 0;
    while (same < h && p[same] == head[same]) ++same;
    // The heading is skipped only when it matches whole; an empty one is never skipped.
    if (h && same == h) p += h;
    for (; *p; ++p)
        if (!blank_char(*p)) return text;
    // AppendHintText adds to what is there, so out has to start empty.
    out[0] = 0;
    AppendHintText(out, cch, head);
    AppendHintText(out, cch, kUntoldChange);
    return out;
}

void FormatCstMessage(LPWSTR out, DWORD cch, int n, LPCWSTR name)
{
    if (!out || !cch) return;
    out[0] = 0;
    // The format is entry 3 with entry n directly behind it, hence the double size; with n of 0 or
    // less it is entry 3 alone. The name is the first argument and an empty string the second.
    WCHAR fmt[2 * MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_CST, 3, fmt, MSG_ENTRY_CCH);
    if (n > 0) {
        DWORD used = 0;
        while (fmt[used]) ++used;
        CopyMsgTableEntry(MSGTBL_CST, n, fmt + used, MSG_ENTRY_CCH);
    }
    // The entries come from the data file: they are formats only through the platform's checked formatter.
    const PlatFmtArg args[2] = {PlatFmtWStr(name ? name : u""), PlatFmtWStr(u"")};
    // A failed format gives an empty text and not half a message; CheckChangeRefusal tests for
    // that.
    if (FAILED(PlatFormatMessageText(out, cch, fmt, args, 2))) out[0] = 0;
}

void AppendCstWithHeader(LPWSTR text, DWORD cch, int m, int header)
{
    if (!text || !cch) return;
    WCHAR e[MSG_ENTRY_CCH];
    // Only the first message of a text gets a header: adding 70 and then 72 with header 1 gives
    // entry 1, entry 70, entry 72. The header of a later call is therefore ignored.
    if (!text[0]) {
        GetCstMessage(header, e, MSG_ENTRY_CCH);
        AppendHintText(text, cch, e);
    }
    GetCstMessage(m, e, MSG_ENTRY_CCH);
    // A message the model has no text for still says why the change was refused.
    AppendHintText(text, cch, e[0] ? e : kUntoldConflict);
}

BOOL GetFinishingEdgeBlock(const OptionItem* list, LONG value, LONG edge, LONG out[4])
{
    // Each edge has four longs in the row's params, the left edge first, so the next edge uses
    // longs 4 to 7. In the callers the first long switches the rule on, the second is the message
    // for a refused change, the third a value for pOut and the fourth the number returned. out is
    // written only on TRUE.
    if (edge < EDGE_LEFT || edge > EDGE_TOP) return FALSE;
    for (const OptionItem* o = list; o && o->key[0]; o = NextOption(o)) {
        if (o->value != value) continue;
        // A row too short for the block has none; reading on would run into the next row.
        if (o->cb < sizeof(ParamOptionItem)) return FALSE;
        // The rows are packed: the block is copied out, never read in place.
        const BYTE* p = reinterpret_cast<const BYTE*>(o) + offsetof(ParamOptionItem, params);
        std::memcpy(out, p + (edge - EDGE_LEFT) * 4 * sizeof(LONG), 4 * sizeof(LONG));
        return TRUE;
    }
    return FALSE;
}

LONG GetStapleModeMessage(const UiDeviceModel* m, LONG mode, LONG edge)
{
    LONG b[4];
    // 0 means no message, and also covers a missing model, an unknown mode and an edge outside the
    // table.
    return m && GetFinishingEdgeBlock(m->pStaple, mode, edge, b) ? b[1] : 0;
}

LONG GetPunchNumMessage(const UiDeviceModel* m, LONG punch, LONG edge)
{
    LONG b[4];
    return m && GetFinishingEdgeBlock(m->pHolePunch, punch, edge, b) ? b[1] : 0;
}

BOOL IsPunchCodeForEdge(LONG p, LONG edge)
{
    // One line for each edge from EDGE_LEFT on. No code appears twice, so a code belongs to one
    // edge: 8 is in the second line only.
    static constexpr LONG kCodes[3][5] = {{4, 7, 10, 13, 17}, {5, 8, 11, 14, 18}, {6, 9, 12, 15, 19}};
    if (edge < EDGE_LEFT || edge > EDGE_TOP) return FALSE;
    for (LONG c : kCodes[edge - EDGE_LEFT])
        if (c == p) return TRUE;
    return FALSE;
}

LONG CheckStapleAvailable(const UiDeviceModel* m, const OEMDEV* d, LONG edge, LONG* pOut, PageContext ctx, LONG ctrl)
{
    // Returns 0 when stapling may stay, otherwise a message number, with the mode to use instead
    // in pOut when the caller wants it. The feed table goes first, so a match there returns 410
    // without asking the model's staple list.
    if (!m || !d) return 0;
    const LONG mode = d->nStapleMode;
    // The table's rows are matched on (orientation, feed, binding, stapling on): the mode column
    // does not take part, only the modes 5 to 7 are refused.
    if (m->bFeedDirection) {
        for (const FeedFinishingRow& r : kFeedStapleTable)
            if (r.orientation == d->nOrientation && r.feed == d->InTrayPPFValue.nPPFFeedDirection &&
                r.binding == d->nBinding && d->bStaple == 1 && mode >= 5 && mode <= 7) {
                // Replacement for a refused mode: 4 at the right edge, 3 at the others.
                if (pOut) *pOut = edge == EDGE_RIGHT ? 4 : 3;
                return 410;
            }
    }
    if (!vd::AvailableStaple(ctx, ctrl)) return 0;
    LONG b[4];
    // A zero first long means that the model sets no limit for this mode at this edge.
    if (!GetFinishingEdgeBlock(m->pStaple, mode, edge, b) || !b[0]) return 0;
    if (pOut) *pOut = b[2];
    return b[3];
}

LONG CheckPunchAvailable(const UiDeviceModel* m, const OEMDEV* d, LONG edge, LONG* pOut, PageContext ctx, LONG ctrl)
{
    // Built like CheckStapleAvailable, but in the feed table any punch code is refused when the
    // row matches.
    if (!m || !d) return 0;
    if (m->bFeedDirection)
        for (const FeedFinishingRow& r : kFeedPunchTable)
            if (r.orientation == d->nOrientation && r.feed == d->InTrayPPFValue.nPPFFeedDirection &&
                r.binding == d->nBinding && d->bPunch == 1) {
                // The code is kept when it belongs to the edge and becomes 0 otherwise: 8 stays at
                // the second edge, 7 does not.
                if (pOut) *pOut = IsPunchCodeForEdge(d->nPunchNum, edge) ? d->nPunchNum : 0;
                return 411;
            }
    if (!vd::AvailablePunch(ctx, edge, ctrl)) return 0;
    LONG b[4];
    if (!GetFinishingEdgeBlock(m->pHolePunch, d->nPunchNum, edge, b) || !b[0]) return 0;
    if (pOut) *pOut = b[2];
    return b[3];
}

BOOL CheckChangeRefusal(HWND, const OEMDEV* d, LONG ctrl, LPWSTR text, DWORD cch, const DevOption* dev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    // Without the message table there is nothing to say, so no refusal is reported.
    if (!d || !text || !cch || !m || !g_MsgTables.ahTable[MSGTBL_CST]) return FALSE;
    const LONG edge = edge_of(*d);
    LONG msg = 0;
    switch (ctrl) {
    case 1047: msg = GetStapleModeMessage(m, d->nStapleMode, edge); break;
    case 1050: msg = GetPunchNumMessage(m, d->nPunchNum, edge); break;
    case 1610: {
        LONG mode = 0;
        const auto& row = *reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
        // A staple message for the per-page list needs action 3 and a staple code that maps to a
        // document mode; otherwise msg stays 0.
        if (paperdlg::PerPageAction == 3 && MapPerPageStapleCode(row.nStaple, &mode))
            msg = GetStapleModeMessage(m, mode, edge);
        break;
    }
    case 3104:
        // Message 149 is for shared overlays and later gets header 2; 148 gets header 1.
        if (d->nOverlay_Switch_op == 4) msg = dev && dev->nOverlayShared ? 149 : 148;
        break;
    case 3397:
    case 3445: {
        const LONG family = ctrl == 3397 ? 0 : 1;
        const LONG k = ctrl == 3397 ? d->nColAdj_ScrImage : d->nColAdj_ScrTextGraph;
        // A screen is mentioned only when the text is still empty, the number is within 1 to 4 and
        // the engine lacks that screen.
        if (k < 1 || k > 4 || text[0] || !screen_unavailable(family, k)) return FALSE;
        WCHAR name[49];
        option_name(FindFeatureRowByKeyword(ctrl == 3397 ? u"ColAdj_ScrImage" : u"ColAdj_ScrTextGraph"), k, name);
        WCHAR out[kCheckTextCch];
        // The formatted text already opens with entry 3, so it is appended without a header.
        FormatCstMessage(out, kCheckTextCch, ctrl == 3397 ? 155 : 156, name);
        if (!out[0]) return FALSE;
        AppendHintText(text, cch, out);
        return TRUE;
    }
    default: return FALSE;
    }
    if (!msg) return FALSE;
    AppendCstWithHeader(text, cch, int(msg), msg == 149 ? 2 : 1);
    return TRUE;
}

void ResetLayoutOptionMarks(HWND)
{
    // CheckFixedConflicts only sets the marks of these four options and does not clear them, so
    // they have to be reset here before a new run or old marks would remain.
    LayoutOptions& l = layout_options();
    for (OptionItem* o : {l.booklet, l.nup[0], l.nup[1], l.nup[2]})
        if (o) o->mark = 0;
}

BOOL CheckChangeWarning(HWND, LONG ctrl, BOOL bDeviceSheet, LPWSTR text, DWORD cch)
{
    // Goes through the rules of group 1 and picks the change actions whose target is the row of
    // the control just changed. The result tells whether such a rule held, which can be TRUE with
    // no text added, when the current value is not the one the rule names.
    if (ctrl == IDC_PERPAGE_LIST || !g_pFeatureTable || !text) return FALSE;
    const RuleGroup g = g_RuleGroups[1];
    const LONG pageId = g_pCheckState ? g_pCheckState->pageId : 0;
    const LONG changedRow = FindFeatureRowForControl(pageId, ctrl);
    // Message numbers already used, with four places for each rule; the count is raised to 1 so
    // that the size is not zero. The loop has no return in it, so the free at the end is reached.
    LONG* added = static_cast<LONG*>(std::calloc(size_t(g.count > 0 ? g.count : 1) * 4, sizeof(LONG)));
    if (!added) return FALSE;
    LONG nAdded = 0;
    BOOL fired = FALSE;
    const OEMDEV* d = check_doc();
    for (LONG i = 0; i < g.count; ++i) {
        const LONG r = g.first + i;
        const ConstraintRule* rule = IndexedRule(r);
        if (!rule) continue;
        for (int a = 0; a < rule->byActionCount && rule->pActions; ++a) {
            if (rule->pActions[a].nAction != CST_ACT_CHANGE) continue;
            const LONG n = rule->pActions[a].nArg;
            const LONG T = GetTargetRow(g_pFeatureTable, bDeviceSheet, r);
            if (T < 0) continue;
            // Per-page columns are read through bound fields, so they must point at the row under
            // edit before the rule is evaluated.
            if (g_pFeatureTable[T].Kind == UIK_PERPAGE_COLUMN) BindPerPageFields(ctrl, &paperdlg::PerPageEditRow.row);
            if (T != changedRow) continue;
            LONG holds = 0;
            // A rule that could not be evaluated counts as not holding.
            if (EvaluateRule(ctrl, r, rule->byCondCount, FALSE, nullptr, &holds) != EVAL_DONE || !holds) continue;
            fired = TRUE;
            bool seen = false;
            // The same message can come from several rules and is shown once; the rule still
            // counts as fired, as that was noted above.
            for (LONG k = 0; k < nAdded; ++k) seen = seen || added[k] == n;
            if (seen) continue;
            const FeatureRow& row = g_pFeatureTable[T];
            // An empty option name gives OPT_ANY, which the comparison below does not treat as
            // equal, so such an action adds no text.
            const LONG idx = rule->Target2.szOption[0] ? FindOptionIndex(rule->Target2.szOption, T) : OPT_ANY;
            if (idx == OPT_NONE) continue;
            LONG cur = row.Field ? ReadBoundValue(row.Field, T) : 0;
            // For these two controls the value 270 is compared as the custom size 256.
            if ((ctrl == 3020 || ctrl == 3023) && cur == 270) cur = 256;
            bool equal = false;
            if (IsCustomSizeClass(idx)) {
                BOOL user = FALSE;
                equal = MatchUserPaperClass(pUiDeviceModel, row.Feature, idx, d, &user) != 0;
            } else if (idx != OPT_ANY && idx != OPT_DEFAULT_PAPER && idx != OPT_NO_LIST && idx != OPT_NO_VALUE) {
                const LONG v = OptionIndexToValue(T, idx);
                const bool paper = FeatureIs(row.Feature, "PaperSize") || FeatureIs(row.Feature, "OutPaperSize");
                // Custom papers match by kind and not by number: a rule value of 256 equals a
                // current 512, but only in the two paper size features.
                equal = v == cur || (paper && is_custom_code(v) && is_custom_code(cur));
            }
            if (!equal) continue;
            WCHAR e[MSG_ENTRY_CCH];
            // The first message is joined to header entry 1 and appended in one piece; later ones
            // follow without a header.
            if (nAdded == 0) {
                GetCstMessage(1, e, MSG_ENTRY_CCH);
                WCHAR joined[2 * MSG_ENTRY_CCH] = {};
                std::memcpy(joined, e, sizeof e);
                DWORD used = 0;
                while (joined[used]) ++used;
                GetCstMessage(int(n), joined + used, MSG_ENTRY_CCH);
                AppendHintText(text, cch, joined);
            } else {
                GetCstMessage(int(n), e, MSG_ENTRY_CCH);
                AppendHintText(text, cch, e);
            }
            // The bound keeps the list within its allocation.
            if (nAdded < g.count * 4) added[nAdded++] = n;
        }
    }
    std::free(added);
    return fired;
}

LONG ShowChangeWarning(HWND, LONG ctrl, LONG row, LONG idx, LPWSTR text)
{
    // Shows the collected text only when the option at idx is marked, the row belongs to the
    // changed control and the option is the current value. In other cases it returns CHECK_STANDS
    // without a box.
    if (!g_pFeatureTable || row < 0 || !text || !text[0]) return CHECK_STANDS;
    const FeatureRow& r = g_pFeatureTable[row];
    OptionItem* o = OptionAt(r.Options, idx);
    if (!r.Options || !o || !o->key[0] || !o->mark) return CHECK_STANDS;
    const LONG pageId = g_pCheckState ? g_pCheckState->pageId : 0;
    if (FindFeatureRowForControl(pageId, ctrl) != row) return CHECK_STANDS;
    const LONG cur = r.Field ? ReadBoundValue(r.Field, row) : 0;
    const bool paper = FeatureIs(r.Feature, "PaperSize") || FeatureIs(r.Feature, "OutPaperSize");
    if (!(o->value == cur || (paper && is_custom_code(o->value) && is_custom_code(cur)))) return CHECK_STANDS;
    // Works in the caller's buffer, so the text is changed for the caller as well.
    ExpandNewlineEscapes(text);
    WCHAR caption[MSG_ENTRY_CCH];
    GetCstMessage(0, caption, MSG_ENTRY_CCH);
    MessageBoxW(GetActiveWindow(), ConflictBoxText(text), caption, MB_ICONWARNING);
    return CHECK_WARNED;
}

BOOL CheckFixedConflicts(HWND hPage, LONG ctrl, LPWSTR text, DWORD cch, BOOL bMessage)
{
    // Each step sets option marks whether or not messages are wanted, and adds text only when they
    // are. The result says whether text was added, not whether a mark was set. The order of the
    // steps is the order of the messages.
    const UiDeviceModel* m = pUiDeviceModel;
    const OEMDEV* d = check_doc();
    const DevOption* dev = check_dev();
    if (!m || !d || !g_pFeatureTable) return FALSE;
    const HGLOBAL hTable = g_MsgTables.ahTable[MSGTBL_CST];
    // Held for the whole run and released at the end; a return added in between would leave it
    // locked.
    if (hTable) GlobalLock(hTable);
    const bool msg = bMessage && text && cch;
    BOOL added = FALSE;
    auto add = [&](int n, int header = 1) {
        // A 0 is ignored, so steps can pass on a result where 0 means no objection.
        if (!msg || !n) return;
        AppendCstWithHeader(text, cch, n, header);
        added = TRUE;
    };
    const CheckRunFlags& run = g_CheckRun;
    // 1. Refusals.
    if (msg && dev) {
        // In shared overlay state 17 only the exempt controls may be refused. Staple and punch are
        // among them only when the model lacks bBindingEdge4Bind.
        const bool shared = dev->dwSharedOverlayState == 17;
        const bool exempt = ctrl == 1610 || ctrl == 3397 || ctrl == 3445 || (ctrl == 3104 && dev->nOverlayShared == 0) ||
                            ((ctrl == 1047 || ctrl == 1050) && !m->bBindingEdge4Bind);
        // This has to be the first step: it assigns added instead of setting it, and the screen
        // refusals need a text that is still empty.
        if (!shared || exempt) added = CheckChangeRefusal(hPage, d, ctrl, text, cch, dev);
    }
    // 2. Layout options on raw-only queues and host option trees.
    LayoutOptions& lo = layout_options();
    // a is a booklet choice just made, b an n-up choice of 7, 8 or 9. They decide about messages,
    // while marks are set without regard to the control.
    const bool a = ctrl == 1286 && (d->nDuplex == 3 || d->nDuplex == 4) && m->bBookletPrint;
    const bool b = ctrl == 1025 && d->bNup && (d->nNup == 7 || d->nNup == 8 || d->nNup == 9);
    const bool sheet = run.bSheetPage != 0;
    // True off the sheet while tree item 419 is not reported on.
    const bool tree = !sheet && IsTreeItem419On(nullptr) != 1;
    auto mark_all = [&] {
        if (m->bBookletPrint) mark(lo.booklet);
        for (OptionItem* o : lo.nup) mark(o);
    };
    // Three cases: a raw-only queue off the sheet gives 71 and marks all; any other queue on the
    // sheet, or with tree set, objects to booklets only while automatic scaling is off; the rest
    // gives 70 and marks all. A raw-only queue on the sheet enters none of them.
    if (run.bRawOnly && !sheet) {
        if (a || b) add(71);
        mark_all();
    } else if (!run.bRawOnly && (sheet || tree)) {
        if (!d->bScaleAuto) {
            if (!sheet && a) add(72);
            if (!sheet && m->bBookletPrint) mark(lo.booklet);
        }
    } else if (!run.bRawOnly) {
        if (a || b) add(70);
        mark_all();
    }
    // The poster step ends every branch.
    if (!d->bScaleAuto) {
        // Without automatic scaling the n-up options are marked on each model, but message 72
        // needs bPoster.
        if (b && m->bPoster) add(72);
        for (OptionItem* o : lo.nup) mark(o);
    }
    // 3. The per-page entry under edit.
    if (ctrl == IDC_PERPAGE_ENTRY) {
        const auto& e = *reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
        // Print type 4 is accepted only for the page text that is exactly "1"; "1-3" or "12" gives
        // 140.
        if (e.nPrintType == 4 && !(e.szPageNumber[0] == u'1' && e.szPageNumber[1] == 0)) add(140);
        if (m->bEntryPaperName && paperdlg::PerPageAction == 10) {
            SHORT num = 0;
            // The number lies at a byte offset in a packed row, so it is copied and not read
            // through a pointer.
            std::memcpy(&num, paperdlg::PerPageEditRow.row.ab + paperdlg::PPE_nEntryPaperNumber, 2);
            if (const paperdlg::EntryPaper* p = paperdlg::FindEntryPaperByNumber(paperdlg::g_pEntryPaperList, num)) {
                // An entry that follows the selected tray is judged by the document's tray.
                const LONG tray = e.nPaperSource == pages::kSelectedTray ? d->nDefaultSource : e.nPaperSource;
                LONG out = 0;
                // A message set by the check wins; if it left 0, the tray decides between 699 and
                // 697.
                if (vd::CheckStopEntryPaper(p->nMediaWeight, tray, 1610, 1, &out, d->bPerfectBinding, d->nWeightUnitDoc))
                    add(out ? int(out) : vd::CheckPPSSettingChangeCBTray(tray) ? 699 : 697);
                if (p->nMediaType == 270) add(816);
            }
        }
        LONG hint = 0;
        if (CheckPerPageEntryPaper(m, e.nOutPaperSize, &hint) && hint) {
            // Hint 161 has a place for the size's name and needs formatting; other hints go
            // through add as they are.
            if (hint == 161) {
                WCHAR fmt[MSG_ENTRY_CCH], name[49], out[kCheckTextCch];
                GetCstMessage(161, fmt, MSG_ENTRY_CCH);
                model_option_name(m->pPerPageListOutPaperSize, e.nOutPaperSize, name);
                const PlatFmtArg arg = PlatFmtWStr(name);
                if (msg && SUCCEEDED(PlatFormatMessageText(out, kCheckTextCch, fmt, &arg, 1)) && out[0]) {
                    // add cannot take a formatted text, so the header for an empty text is put in
                    // by hand.
                    if (!text[0]) {
                        GetCstMessage(1, fmt, MSG_ENTRY_CCH);
                        AppendHintText(text, cch, fmt);
                    }
                    AppendHintText(text, cch, out);
                    added = TRUE;
                }
            } else {
                add(int(hint));
            }
        }
    }
    // 4. Overlays on remote queues.
    const bool E = m->bEMFSpool && dev && dev->nEMFSpool;
    // The tests are independent and may each add a message. On a remote queue with bVista and E
    // set and a watermark on, host printing of an overlay gives 141 and then 142.
    if (m->nOverlay_DlgType == 2 && sheet) {
        if (!run.bVista && run.bRemote && E) {
            mark(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Create"));
            if (ctrl == 3104 && (d->nOverlay_Switch_op == 1 || d->nOverlay_Switch_op == 4)) add(141);
        }
        if (run.bRemote && E) {
            mark(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Print"));
            if (ctrl == 3104 && d->nOverlay_Switch_op == 2) add(141);
        }
        if (run.bVista && run.bRemote && d->bWmk) {
            mark(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Print"));
            if (ctrl == 3104 && d->nOverlay_Switch_op == 2) add(142);
        }
        if (run.bVista && run.bRemote && d->CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(*d)) {
            mark(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Print"));
            if (ctrl == 3104 && d->nOverlay_Switch_op == 2) add(143);
        }
    }
    // 5. Copy protect.
    if (sheet && !run.bVista && run.bRemote && E && m->nCopyProtect == 2 && d->bCopyProtect) {
        // The option is marked in any case; 141 follows only when the control just changed has
        // chosen it.
        mark(FindFeatureOption(u"CopyProtect_op", "CP_PasswordCopy"));
        if (ctrl == 3175 && d->nCSE_CopyProtectOp == 2) add(141);
    }
    // 6. Colour screens.
    if (m->nDlg_ColorAdjustType == 3 && CheckColorCache())
        for (LONG k = 1; k <= 4; ++k) {
            // The state is passed for each screen, available or not, and not only for the
            // unavailable ones.
            MarkFeatureOption("ColAdj_ScrImage", kScrImage[k - 1], screen_unavailable(0, k));
            MarkFeatureOption("ColAdj_ScrTextGraph", kScrText[k - 1], screen_unavailable(1, k));
        }
    // 7. Entry papers of trays and covers.
    if (m->bEntryPaperName) {
        // A copy of the block, so that the table below can point at its four entries.
        const TrayEntryNameSet s = d->TrayEntryNameSetInfo;
        struct T {
            LONG ctrl;
            const TrayEntryName* e;
            LONG tray;
        } const trays[] = {{3014, &s.InTaryEntryName, d->nDefaultSource},
                           {3020, &s.FCTaryEntryName, d->nFrontCoverTray},
                           {3023, &s.BCTaryEntryName, d->nBackCoverTray},
                           {3017, &s.PBTaryEntryName, d->nCoverTray}};
        for (const T& t : trays) {
            // At most one row of the table fits the control, so a single tray is checked in a run.
            if (ctrl != t.ctrl) continue;
            LONG out = 0;
            if (vd::CheckStopEntryPaper(t.e->nValueMediaWeight, t.tray, t.ctrl, 1, &out, d->bPerfectBinding,
                                        d->nWeightUnitDoc))
                add(out ? int(out) : t.ctrl == 3017 ? 698 : 697);
            // Punched paper is refused for control 3017 alone; media type 270 for all of these
            // trays but the main one, 3014.
            if (t.ctrl == 3017 && t.e->nValueMediaPunch) add(737);
            if (t.ctrl != 3014 && t.e->nValueMediaType == 270) add(816);
        }
    }
    // 8. The perfect-binding cover tray.
    if (m->bPerfectBinding && (ctrl == 2313 || ctrl == 2311)) {
        const LONG max = vd::MaxCheckValue(dev);
        // Trays at or above the maximum are not checked.
        if (d->nCoverTray < max) {
            LONG out[8] = {};
            const auto& ls = paperdlg::PerPageEditLists;
            // A current index outside the lists gives null, so the check runs without a list.
            const InterSheetList* list = ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists ? ls.lists[ls.nCurrent] : nullptr;
            LONG first = 0;
            if (vd::CheckStopPBCoverTray(check_ctx(), list, d->nCoverTray, 1, ctrl, out, max, &first)) {
                // The check fills eight numbers, the first four for control 2313 and the last four
                // for 2311; zeros among them are dropped by add.
                const LONG* o = ctrl == 2313 ? out : out + 4;
                for (int k = 0; k < 4; ++k) add(int(o[k]));
            }
        }
    }
    // 9. The main tray's paper profile against the output paper.
    if (ctrl == 3339 && paperdlg::IsProfileSizeDifferent(d, &d->InTrayPPFValue)) add(150);
    // 10. Staple, punch and folding against the profile's feed direction.
    if (m->bFeedDirection) {
        LONG s = 0, p = 0, f = 0;
        // Changing staple or punch reports the refusals of both, while control 1053 gets the
        // folding one alone.
        GetProfileFeedRefusals(d, &s, &p, &f);
        if (ctrl == 1047 || ctrl == 1050) {
            add(int(s));
            add(int(p));
        } else if (ctrl == 1053) {
            add(int(f));
        }
    }
    // 11. Overlay pages.
    if (ctrl == 1272 && m->nSoftOverlay_DlgType == 2 && d->bEnable2p && d->nOverlay != 2) add(145);
    // 12. Output sizes that double or repeat a large custom paper.
    if (m->bUseLargeCustomPaper) {
        // Both size options take the state of L, so they change with the custom paper; the
        // messages need the output size control as well.
        const bool L = IsLargeCustomPaper(nullptr, d) != 0;
        MarkFeatureOption("OutPaperSize", "UsePaperSize", L);
        MarkFeatureOption("OutPaperSize", "PaperSizeTwice", L);
        if (L && msg && ctrl == 1040 && (d->nOutPaperSize == 357 || d->nOutPaperSize == 358)) {
            WCHAR e[MSG_ENTRY_CCH];
            // Header 2 goes in even when the text already has messages, which is why this does not
            // go through add.
            GetCstMessage(2, e, MSG_ENTRY_CCH);
            AppendHintText(text, cch, e);
            GetCstMessage(146, e, MSG_ENTRY_CCH);
            AppendHintText(text, cch, e);
            added = TRUE;
        }
    }
    // 13. Copy protect by the driver needs colour.
    if (m->nCopyProtect == 256 && ctrl == 2157 && d->nColorMode == 1 && d->nCPE_CP_Color != 1) add(147);
    // 14. Four centre staples against the trimmed length.
    if (ctrl == 3602) {
        // Control 3602 gets 162 once, whether the short or the long test objects.
        const LimitContext c = CheckLimitContext();
        if (IsFourStapleOffShort(c) || IsFourStapleOffLong(c)) add(162);
    }
    if (hTable) GlobalUnlock(hTable);
    return added;
}
