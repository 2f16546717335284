// Per-page list conflicts: every entry of every per-page list checked after a change, with its
// flags, its working copy and the messages that explain it, and the question and notice built
// from them.
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/conflicts/vdcalls.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/perpage_fields.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/perpage_rows.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "plat/win.h"

namespace {

// Checks the entries of the per-page lists against the type 1025 rules and the device's finishing
// and entry paper limits, then words the outcome for the user. CheckPerPageLists picks the
// dialog's working lists or the sheet's stored ones and hands over to CheckPerPageEntries, which
// binds the column rows to one entry at a time and runs the rule check before the device checks.
// Both write their corrections and message numbers into the entry's slot in g_PerPageRows, and
// AskPerPageConflict later reads the messages from there. For stored lists the verdict sits in the
// slot and the entry. In the dialog it sits in PerPageEditRow.
constexpr DWORD kQuestionCch = 1024;
constexpr DWORD kNoticeCch = 290;

// Written by set_list_flag alone, so that it stays in step with the option marks. Indexed from
// zero.
BOOL g_abListConflict[PERPAGE_LISTS];

// Goes through memcpy because the records are plain bytes and an offset need not be aligned for a
// SHORT.
SHORT get16(const BYTE* p, WORD off)
{
    SHORT v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}
void set16(BYTE* p, WORD off, SHORT v) { std::memcpy(p + off, &v, sizeof v); }

// Both indexes count from zero. A null result for an index out of range is what lets callers pass
// unchecked values such as nRow - 1.
PerPageRowSlot* slot_of(LONG list, LONG entry)
{
    if (list < 0 || list >= PERPAGE_LISTS || entry < 0 || entry >= PERPAGE_SLOTS) return nullptr;
    return &g_PerPageRows.aSlot[list][entry];
}

// The list table's flag doubles as the constraint mark of the list's option ("PerPageList1" to
// "PerPageList10" of the per-page switch's list), which the page's list of per-page lists shows.
void set_list_flag(LONG list, BOOL on)
{
    if (list < 0 || list >= PERPAGE_LISTS) return;
    g_abListConflict[list] = on;
    char key[24];
    // Option keys count from one: list 0 marks "PerPageList1". Without the feature table or the
    // option, only the array entry changes.
    std::snprintf(key, sizeof key, "PerPageList%d", int(list) + 1);
    if (OptionItem* o = g_pFeatureTable ? FindFeatureOption(u"PerPageSetting", key) : nullptr) o->mark = on ? 1 : 0;
}

bool is_entry_under_edit(LONG list, LONG entry)
{
    // nCurrent counts from zero but nRow from one, so entry 4 is under edit when nRow is 5.
    return list == paperdlg::PerPageEditLists.nCurrent && entry + 1 == paperdlg::PerPageEditRow.nRow;
}

// Keeps the slot's messages unique and positive, in the order they were found. The room comes from
// the size of the allocated block: 40 bytes hold ten LONGs, and a further message is dropped.
void add_message(PerPageRowSlot* s, LONG m)
{
    if (!s || !s->pRules || m <= 0) return;
    const SIZE_T cap = GlobalSize(s->pRules) / sizeof(LONG);
    for (DWORD k = 0; k < s->cCount; ++k)
        if (s->pRules[k] == m) return;
    if (s->cCount < cap) s->pRules[s->cCount++] = m;
}

// The working copy of a slot, locked for the caller; null when the slot has none.
struct WorkCopy {
    HGLOBAL h = nullptr;
    BYTE* p = nullptr;
    // The lock lasts as long as the object, and p must not be used beyond it. Don't copy the
    // object, as each copy's destructor would unlock once more.
    explicit WorkCopy(PerPageRowSlot* s)
    {
        if (s && s->hRow) {
            h = s->hRow;
            p = static_cast<BYTE*>(GlobalLock(h));
        }
    }
    ~WorkCopy()
    {
        if (p) GlobalUnlock(h);
    }
};

// A field of the entry at the same place in another record of the entry's layout; null when the
// field lies outside the entry (the media columns read the sheet's registered paper).
BYTE* same_field(const PerPageRowImage* entry, const BYTE* field, LONG width, BYTE* other)
{
    if (!other || !field) return nullptr;
    const BYTE* base = entry->ab;
    if (field < base || field >= base + PER_PAGE_ROW_SIZE) return nullptr;
    const size_t off = size_t(field - base);
    const size_t bytes = width == FW_I16 || width == FW_U16 ? 2 : width == FW_U8 || width == FW_I8 ? 1 : 4;
    // The whole value must fit, not just its first byte: a four-byte field two bytes before the
    // end of the record gives null.
    return off + bytes <= PER_PAGE_ROW_SIZE ? other + off : nullptr;
}

// Tells whether the changed control takes part in the rule's conditions. A ctrl of 0, a check
// without a changed control, matches no rule, and conditions without a feature have a negative row
// and are passed over.
bool condition_names_control(LONG rule, LONG ctrl)
{
    const ConstraintRule* r = IndexedRule(rule);
    if (!r || ctrl <= 0) return false;
    for (LONG c = 0; c < r->byCondCount; ++c) {
        const LONG row = GetConditionRow(rule, c);
        if (row >= 0 && g_pFeatureTable[row].ControlId == ctrl) return true;
    }
    return false;
}

const OEMDEV* check_doc() { return g_pCheckState ? g_pCheckState->pDoc : nullptr; }

// The lists a check goes through: the dialog's working lists, else the sheet's.
InterSheetList* list_at(BOOL bDialog, LONG l)
{
    if (bDialog) return paperdlg::PerPageEditLists.lists[l];
    SheetWorkArea* w = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    // Without a page check or its work area there is no list, and the caller skips it.
    return w ? static_cast<InterSheetList*>(w->apInterSheetList[l]) : nullptr;
}

}  // namespace

// Turns the document's list number, counted from one, into an index: 3 gives 2. Anything outside
// the range gives -1, which equals no list index.
LONG PerPageListInUse(LONG n) { return n >= 1 && n <= PERPAGE_LISTS ? n - 1 : -1; }

BOOL IsPerPageListInConflict(LONG l) { return l >= 0 && l < PERPAGE_LISTS && g_abListConflict[l]; }

// Hands out the slot's own array, not a copy. The next check of the entry sets the count to zero
// and refills the same block, so read the messages before checking again.
DWORD GetPerPageEntryMessages(LONG l, LONG e, const LONG** pp)
{
    const PerPageRowSlot* s = slot_of(l, e);
    if (pp) *pp = s ? s->pRules : nullptr;
    return s && s->pRules ? s->cCount : 0;
}

// Gives the entry as the last check left its working copy, with the corrections that check wrote
// there, while the list's own row keeps the user's values.
BOOL GetPerPageEntryCopy(LONG l, LONG e, ISPageListData* pOut)
{
    WorkCopy copy(slot_of(l, e));
    if (!copy.p || !pOut) return FALSE;
    std::memcpy(pOut, copy.p, sizeof *pOut);
    return TRUE;
}

// The state is raised only when stored lists are checked. A dialog check clears it and reports
// through the edit row instead, which IsCurrentPerPageEntryInConflict reads.
BOOL IsPerPageEntrySlotInConflict(LONG l, LONG e)
{
    const PerPageRowSlot* s = slot_of(l, e);
    return s && s->dwState;
}

void ClearPerPageResults()
{
    // The evaluation state the per-page pass leaves behind; the entries' slots stay for the question.
    if (g_pCheckState) {
        g_pCheckState->bPerPagePass = FALSE;
        g_pCheckState->bTrayMismatch = FALSE;
    }
}

BOOL IsCurrentPerPageEntryInConflict() { return get16(paperdlg::PerPageEditRow.row.ab, PPE_nConflict) != 0; }

// Runs the rules on one entry whose columns must already be bound. A rule that holds counts as a
// conflict only if its target differs from the value it demands. The entry keeps its values and
// gets only the conflict mark, while corrections go to the working copy. Returns 1 only for stored
// lists and only when the conflict is tied to the changed control; the dialog reports through
// pbChanged.
LONG CheckPerPageEntryRules(HWND, LONG ctrl, PerPageRowImage* entry, BOOL bDialog, BOOL* pbChanged, LONG nEntry,
                            LONG nList, LONG nFlags, BOOL* pbStaple)
{
    if (!entry || !g_pFeatureTable) return 0;
    PerPageRowSlot* slot = slot_of(nList, nEntry);
    WorkCopy copy(slot);
    if (!copy.p) return 0;
    // Starts again from the entry, so no correction of an earlier check survives.
    // CheckPerPageEntryDevice relies on this copy and must run afterwards.
    std::memcpy(copy.p, entry->ab, PER_PAGE_ROW_SIZE);
    const bool underEdit = bDialog && is_entry_under_edit(nList, nEntry);
    BYTE* edit = paperdlg::PerPageEditRow.row.ab;
    const OEMDEV* d = check_doc();
    const bool listInUse = d && PerPageListInUse(d->CoverMFP.nPerPageList) == nList;
    LONG result = 0;
    const RuleGroup g = g_RuleGroups[3];
    for (LONG i = 0; i < g.count; ++i) {
        // i counts within the group and r within all indexed rules: with first at 200, the fourth
        // rule of the group is 203.
        const LONG r = g.first + i;
        const ConstraintRule* rule = IndexedRule(r);
        if (!rule) continue;
        if (nFlags && g_pCheckState) {
            g_pCheckState->bPerPagePass = TRUE;
            // Cleared before each rule so that a mismatch found by one evaluation doesn't carry
            // over to the next.
            g_pCheckState->bTrayMismatch = FALSE;
        }
        LONG holds = 0;
        const LONG code = EvaluateRule(ctrl, r, rule->byCondCount, FALSE, nullptr, &holds);
        // Lowered straight after the evaluation, so other evaluations don't run as part of the
        // per-page pass.
        if (g_pCheckState) g_pCheckState->bPerPagePass = FALSE;
        if (code != EVAL_DONE || !holds) continue;
        const LONG T = GetTargetRow(g_pFeatureTable, FALSE, r);
        if (T < 0 || !rule->Target2.szOption[0]) continue;
        const LONG o = FindOptionIndex(rule->Target2.szOption, T);
        // Only an option that stands for one definite value can be compared and written; the
        // wildcard and class results give nothing to put into a field.
        if (o == OPT_NONE || o == OPT_NO_LIST || o == OPT_ANY || o == OPT_DEFAULT_PAPER || IsCustomSizeClass(o)) continue;
        const LONG v = OptionIndexToValue(T, o);
        if (v == OPT_NO_VALUE || v == OPT_NO_LIST) continue;
        FeatureRow& row = g_pFeatureTable[T];
        if (row.Kind == UIK_PERPAGE_COLUMN) {
            BYTE* f = nullptr;
            LONG w = 0;
            if (!GetPerPageField(row, entry, &f, &w)) continue;
            const LONG cur = ReadFieldByWidth(f, w);
            // A target that already has the demanded value is no conflict and adds no message. If
            // the rule demands 1 and the column holds 0, the code below runs.
            if (cur == v) continue;
            if (T == g_FeatureRowIdx.nPerPageListStaple || FeatureIs(row.Feature, "PerPageListStaple"))
                if (pbStaple) *pbStaple = TRUE;
            BYTE* inCopy = same_field(entry, f, w, copy.p);
            if (bDialog) {
                if (pbChanged) *pbChanged = TRUE;
                if (underEdit) {
                    set16(edit, PPE_nConflict, 1);
                    BYTE* inEdit = same_field(entry, f, w, edit);
                    // The correction is kept only while the edit row still holds the value that
                    // was tested. If the user has since changed that field there, the correction
                    // would answer an outdated value.
                    if (inEdit && ReadFieldByWidth(inEdit, w) == cur) {
                        paperdlg::PerPageEditRow.bChanged = 1;
                        if (inCopy) WriteFieldByWidth(inCopy, w, v);
                    }
                }
            } else {
                set_list_flag(nList, TRUE);
                set16(entry->ab, PPE_nConflict, 1);
                slot->dwState = 1;
                if (inCopy) WriteFieldByWidth(inCopy, w, v);
                // The conflict is recorded in any case, but it is reported only if the changed
                // control is among the rule's conditions.
                if (nFlags && condition_names_control(r, ctrl)) result = 1;
            }
        } else {
            // The target is a setting outside the entry. An unbound row can't be compared and
            // counts as different.
            if (row.Field && ReadBoundValue(row.Field, T) == v) continue;
            if (bDialog) {
                if (pbChanged) *pbChanged = TRUE;
                if (underEdit) {
                    set16(edit, PPE_nConflict, 1);
                    paperdlg::PerPageEditRow.bChanged = 1;
                }
            } else {
                set_list_flag(nList, TRUE);
                set16(entry->ab, PPE_nConflict, 1);
                slot->dwState = 1;
                // A setting outside the lists matters to the caller only when the user has just
                // switched per-page lists on or chosen one, and this is the list in use.
                if ((ctrl == IDC_PERPAGE_SWITCH || ctrl == IDC_PERPAGE_CHOICE) && listInUse) result = 1;
            }
            // Set in both modes, and the setting itself is not changed here. If several rules aim
            // at the same row, the last one that holds decides.
            row.PendingValue = v;
        }
        // Reached only for rules that found a difference, so the slot collects just the messages
        // that explain this entry's conflicts.
        for (int p = 0; p < rule->byActionCount && rule->pActions; ++p)
            if (rule->pActions[p].nAction == CST_ACT_QUESTION) add_message(slot, rule->pActions[p].nArg);
    }
    return result;
}

// Tests the working copy, as the rules left it, against the device's limits.
// CheckPerPageEntryFinishing supplies the message m and the replacement value v, and a 0 from it
// ends the check. Depending on the kind, v is then applied to the entry paper or to staple or
// punch.
LONG CheckPerPageEntryDevice(HWND hPage, LONG ctrl, LONG kind, PerPageRowImage* entry, BOOL bDialog, BOOL* pbChanged,
                             LONG nEntry, LONG nList, LONG)
{
    const UiDeviceModel* model = pUiDeviceModel;
    if (!entry || !model) return 0;
    PerPageRowSlot* slot = slot_of(nList, nEntry);
    WorkCopy copy(slot);
    if (!copy.p) return 0;
    LONG m = 0, v = 0;
    if (!CheckPerPageEntryFinishing(hPage, kind, reinterpret_cast<const ISPageListData*>(copy.p), &m, &v)) return 0;
    const bool underEdit = bDialog && is_entry_under_edit(nList, nEntry);
    BYTE* edit = paperdlg::PerPageEditRow.row.ab;
    const OEMDEV* d = check_doc();
    bool changed = false;
    if (kind == PERPAGE_KIND_ENTRY_PAPER) {
        if (!model->bEntryPaperName || !d) return 0;
        const SHORT number = get16(copy.p, paperdlg::PPE_nEntryPaperNumber);
        const paperdlg::EntryPaper* ep =
            number == -1 ? nullptr : paperdlg::FindEntryPaperByNumber(paperdlg::g_pEntryPaperList, number);
        // The entry paper verdict stands only with perfect binding set to 1 and a paper found in
        // the list; the number -1 means no lookup at all.
        if (d->bPerfectBinding != 1 || !ep) return 0;
        LONG source;
        std::memcpy(&source, copy.p + PPR_nPaperSource, sizeof source);
        // An entry that follows the document's tray is tested with the document's tray.
        const LONG tray = source == 0x7FFF ? d->nDefaultSource : source;
        LONG out = 0;
        if (!vd::CheckStopEntryPaper(ep->nMediaWeight, tray, IDC_PERPAGE_ENTRY, 3, &out, 1, d->nWeightUnitDoc)) return 0;
        // The more specific message replaces the one from the finishing check, with 643 as the
        // fallback when no positive number comes back.
        m = out > 0 ? out : 643;
        if (bDialog) {
            if (underEdit) {
                set16(edit, PPE_nConflict, 1);
                if (get16(edit, paperdlg::PPE_nEntryPaperNumber) != SHORT(v)) {
                    set16(edit, paperdlg::PPE_nEntryPaperNumber, SHORT(v));
                    // Emptying the name along with the number keeps the old paper's name from
                    // standing beside the new number. Unlike the staple branch, this one writes
                    // into the edit row itself.
                    std::memset(edit + paperdlg::PPE_szEntryPaperName, 0, sizeof(WCHAR));
                    paperdlg::PerPageEditRow.bChanged = 1;
                }
            }
            if (pbChanged) *pbChanged = TRUE;
        } else {
            set16(copy.p, paperdlg::PPE_nEntryPaperNumber, SHORT(v));
            std::memset(copy.p + paperdlg::PPE_szEntryPaperName, 0, sizeof(WCHAR));
            changed = true;
        }
    } else if (kind == PERPAGE_KIND_STAPLE || kind == PERPAGE_KIND_PUNCH) {
        // Staple and punch differ only in the offset of their field, so one branch serves both.
        const WORD off = kind == PERPAGE_KIND_STAPLE ? WORD(PPR_nStaple) : WORD(PPR_nHolePunch);
        const SHORT cur = get16(entry->ab, off);
        if (v != cur) {
            if (bDialog) {
                if (underEdit) {
                    set16(edit, PPE_nConflict, 1);
                    if (get16(edit, off) == cur) {
                        set16(copy.p, off, SHORT(v));
                        paperdlg::PerPageEditRow.bChanged = 1;
                    }
                }
                if (pbChanged) *pbChanged = TRUE;
            } else {
                set16(copy.p, off, SHORT(v));
                changed = true;
            }
        }
    }
    // Set by the stored-list branches alone, so a dialog check leaves the slot's state and the
    // entry's mark untouched here.
    if (changed) {
        set_list_flag(nList, TRUE);
        set16(entry->ab, PPE_nConflict, 1);
        slot->dwState = 1;
    }
    add_message(slot, m);
    // A stored list the change made conflict is what the notice after the check tells about.
    return changed && ctrl != 0 ? 1 : 0;
}

// Checks all lists in one pass. Marks are cleared first, because the steps below only ever raise
// them, and the column bindings are put back at the end. A nonzero result means that at least one
// stored entry has a conflict the caller should tell about.
LONG CheckPerPageEntries(HWND hPage, LONG ctrl, BOOL bDialog, LONG nFlags)
{
    if (!g_pFeatureTable) return 0;
    const UiDeviceModel* model = pUiDeviceModel;
    for (LONG l = 0; l < PERPAGE_LISTS; ++l) set_list_flag(l, FALSE);
    // The table ends at the row with an empty feature name, and an option list at the first
    // missing item or empty key.
    for (FeatureRow* r = g_pFeatureTable; r->Feature[0]; ++r) {
        if (r->Kind != UIK_PERPAGE_COLUMN) continue;
        for (LONG n = 0;; ++n) {
            OptionItem* o = OptionAt(r->Options, n);
            if (!o || !o->key[0]) break;
            o->mark = 0;
        }
    }
    // The columns are bound to each entry in turn; the check's later steps find them as they were.
    struct Saved { BYTE* field; LONG width; };
    // Holds the bindings of up to 64 column rows. The restoring loop must keep the same limit,
    // filter and order, as the saved values are matched to rows by position only.
    Saved saved[64];
    LONG nSaved = 0;
    for (FeatureRow* r = g_pFeatureTable; r->Feature[0]; ++r)
        if (r->Kind == UIK_PERPAGE_COLUMN && nSaved < 64) saved[nSaved++] = {r->Field, r->Width};

    LONG result = 0;
    for (LONG l = 0; l < PERPAGE_LISTS; ++l) {
        InterSheetList* list = list_at(bDialog, l);
        if (!list || !list->pRows) continue;
        // A count from the registry or an escape may claim more entries than a list can hold.
        const DWORD n = list->ISPageListNum < DWORD(PERPAGE_SLOTS) ? list->ISPageListNum : DWORD(PERPAGE_SLOTS);
        BOOL listChanged = FALSE;
        for (DWORD e = 0; e < n; ++e) {
            PerPageRowSlot* slot = slot_of(l, LONG(e));
            // An entry without a working copy can't be checked, so its marks stay as they are.
            if (!slot || !slot->hRow) continue;
            slot->dwState = 0;
            slot->cCount = 0;
            auto* entry = reinterpret_cast<PerPageRowImage*>(&list->pRows[e]);
            // Must come before the rule check, which reads and compares the columns of whichever
            // entry is bound.
            BindPerPageFields(ctrl, entry);
            // Stored lists have every checked entry's marks reset. In the dialog only the entry
            // under edit starts afresh, and the other rows keep the marks they had.
            if (!bDialog || is_entry_under_edit(l, LONG(e))) {
                set16(entry->ab, PPE_nConflict, 0);
                set16(entry->ab, PPE_nRefused, 0);
                if (bDialog) {
                    set16(paperdlg::PerPageEditRow.row.ab, PPE_nConflict, 0);
                    set16(paperdlg::PerPageEditRow.row.ab, PPE_nRefused, 0);
                    paperdlg::PerPageEditRow.bChanged = 0;
                    paperdlg::PerPageEditRow.bRefused = 0;
                }
            }
            BOOL changed = FALSE, staple = FALSE;
            result |= CheckPerPageEntryRules(hPage, ctrl, entry, bDialog, &changed, LONG(e), l, nFlags, &staple);
            if (model && model->bPPS_Staple && !staple)
                result |= CheckPerPageEntryDevice(hPage, ctrl, PERPAGE_KIND_STAPLE, entry, bDialog, &changed, LONG(e), l,
                                                  nFlags);
            if (model && model->bEntryPaperName)
                result |= CheckPerPageEntryDevice(hPage, ctrl, PERPAGE_KIND_ENTRY_PAPER, entry, bDialog, &changed,
                                                  LONG(e), l, nFlags);
            listChanged |= changed;
        }
        // In the dialog the entry checks only report a change, so the list's flag is raised here,
        // once for the whole list.
        if (bDialog && listChanged) set_list_flag(l, TRUE);
    }
    nSaved = 0;
    for (FeatureRow* r = g_pFeatureTable; r->Feature[0]; ++r)
        if (r->Kind == UIK_PERPAGE_COLUMN && nSaved < 64) {
            r->Field = saved[nSaved].field;
            r->Width = saved[nSaved].width;
            ++nSaved;
        }
    return result;
}

// With bOnlyRelevant, a changed control whose feature row is missing or not marked PerPage ends
// the check before any old mark is cleared. A ctrl of 0 passes this filter.
LONG CheckPerPageLists(HWND hPage, LONG ctrl, BOOL bOnlyRelevant)
{
    if (!g_pFeatureTable) return 0;
    if (bOnlyRelevant && ctrl) {
        const LONG pageId = g_pCheckState ? g_pCheckState->pageId : 0;
        const WORD row = FindFeatureRowForControl(pageId, ctrl);
        if (row == 0xFFFF || !g_pFeatureTable[row].PerPage) return 0;
    }
    // The presence of the list control on the page decides between the dialog's working lists and
    // the sheet's stored ones.
    const BOOL bDialog = PageHasControl(hPage, IDC_PERPAGE_LIST);
    return CheckPerPageEntries(hPage, ctrl, bDialog, bOnlyRelevant ? 1 : 0);
}

// Asks about the conflicts of the entry under edit and returns FALSE only if the user answers No.
// The text is a lead-in followed by one line per message. The last check's messages must still be
// in the slot.
BOOL AskPerPageConflict(HWND)
{
    WCHAR text[kQuestionCch] = {};
    CopyMsgTableEntry(MSGTBL_CHG, 147, text, kQuestionCch);
    size_t len = std::char_traits<char16_t>::length(text);
    // Only a text that ends in an escape other than a line break already leads into the messages.
    const bool endsInOtherEscape = len >= 2 && text[len - 2] == u'\\' && text[len - 1] != u'n';
    if (!endsInOtherEscape && len + 1 < kQuestionCch) text[len++] = u'\n';
    const paperdlg::PerPageEditListSet& ls = paperdlg::PerPageEditLists;
    const LONG* msgs = nullptr;
    // nRow counts from one. With no row chosen the index becomes -1, no messages are found, and
    // the general wording is used.
    const DWORD count = GetPerPageEntryMessages(ls.nCurrent, paperdlg::PerPageEditRow.nRow - 1, &msgs);
    bool told = false;
    // Each append stops at 1023 characters, which keeps the last place free for the terminating
    // zero.
    for (DWORD k = 0; k < count && msgs && len < kQuestionCch - 1; ++k) {
        WCHAR piece[MSG_ENTRY_CCH] = {};
        CopyMsgTableEntry(MSGTBL_CHG, int(msgs[k]), piece, MSG_ENTRY_CCH);
        // A message the model has no text for makes no empty line.
        if (!piece[0]) continue;
        told = true;
        for (const WCHAR* p = piece; *p && len < kQuestionCch - 1; ++p) text[len++] = *p;
        if (len < kQuestionCch - 1) text[len++] = u'\n';
    }
    // Changes none of whose messages have words are still named, in the driver's words.
    if (!told)
        for (const WCHAR* p = kUntoldChange; *p && len < kQuestionCch - 1; ++p) text[len++] = *p;
    text[len] = 0;
    // Done after joining, so that escapes in the lead-in and in the messages are expanded alike.
    ExpandNewlineEscapes(text);
    WCHAR caption[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_CHG, 0, caption, MSG_ENTRY_CCH);
    if (MessageBoxW(GetActiveWindow(), text, caption, MB_ICONQUESTION | MB_YESNO) != IDNO) return TRUE;
    // The refusal is recorded in the edit row and in the list's own row, so both copies of the
    // entry agree.
    set16(paperdlg::PerPageEditRow.row.ab, PPE_nRefused, 1);
    paperdlg::PerPageEditRow.bRefused = 1;
    InterSheetList* cur = ls.nCurrent >= 0 && ls.nCurrent < PERPAGE_LISTS ? ls.lists[ls.nCurrent] : nullptr;
    const LONG n = paperdlg::PerPageEditRow.nRow;
    // The row number is checked against the list's current count first; nRow 3 marks pRows[2].
    if (cur && cur->pRows && n >= 1 && DWORD(n) <= cur->ISPageListNum)
        set16(reinterpret_cast<BYTE*>(&cur->pRows[n - 1]), PPE_nRefused, 1);
    return FALSE;
}

// Only informs and returns no answer. The box belongs to the active window, as the passed handle
// is not used.
void ShowPerPageNotice(HWND)
{
    WCHAR text[kNoticeCch] = {}, caption[MSG_ENTRY_CCH] = {};
    GetMessageStr(400, text, kNoticeCch);
    ExpandNewlineEscapes(text);
    GetMessageStr(8, caption, MSG_ENTRY_CCH);
    MessageBoxW(GetActiveWindow(), text, caption, MB_ICONINFORMATION);
}
