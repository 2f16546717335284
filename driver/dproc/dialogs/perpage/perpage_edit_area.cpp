// The "Add / Edit" area of the Per Page Setting dialog: the kind list and its choices, the page
// text, the caption and its position, the inserted sheets, the control states, the marks of the
// choices and the checks of the page texts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/conflicts/vdcalls.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/dialogs/perpage/page_text_normal.h"
#include "dproc/dialogs/perpage/perpage_internal.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"

using namespace ppsdlg;

namespace {

// Keeps three things in step while one per-page entry is edited: the edit entry, the row of the
// working list it was loaded from, and the controls that show both. The handlers share one path:
// read the control, put the value into the edit entry, let the constraint engine check it, then
// copy it to the row or put the old value back, and refresh marks, control states and preview. The
// current kind, held in the paperdlg state, decides what the choice combo contains and how its
// item data is read, so SelectKind has to run before FillChoices. Writing a control from code
// raises the nBusy counter, which most change handlers test first so that they do not answer their
// own output.
constexpr int kEditCtrls[] = {IDC_PPS_PAGE_LABEL, IDC_PPS_PAGE_TEXT, IDC_PPS_PAGE_EXAMPLE, IDC_PPS_KINDS,
                              IDC_PPS_CHOICE_LABEL, IDC_PPS_CHOICE, IDC_PPS_CAPPOS_LABEL, IDC_PPS_CAPPOS,
                              IDC_PPS_CAPTION_LABEL, IDC_PPS_CAPTION, IDC_PPS_CAPTION_DETAIL};
// Switched off as a block at the end of UpdatePerPageCtrlStates when the sheet may not be changed.
// The entry list is not among them, and enable() depends on that: it moves the focus there when
// the focused control goes off.
constexpr int kLockCtrls[] = {1139, 1087, 1092, 1095, 1102, 1098, 2298, 1107, IDC_PPS_STAPLE, 1109, 1284, 1613, 1614,
                              2234, 1616, 1610, 1612, 1105, 1618, 1146, 1674, 1676, 2299, 2300, 2301, 2302,
                              3513, 3514, 3515, 3516};

// An entry with this paper source has no tray of its own; mark_stopped_entry_papers then checks
// against the document's nDefaultSource.
constexpr LONG kTraySameAsDocument = 32767;
constexpr SHORT kEnvelopeMedia = 270;

// The output size choice of the entry's own size, kept last in the list.
constexpr LONG kEntryOwnSize = 256;

// The caption positions: "continue", then one row per tab.
OptionItem g_CapPos[kPerPageMaxTabs + 2];

// Each edge byte tells whether the position gets marked when the binding edge is 15, 16 or 17.
struct StaplePos {
    const char* key;
    BYTE edge15, edge16, edge17;
};
// Example: with binding edge 16 the middle column marks PPSOneStapleLTop, PPSTwoStaplesL and
// PPSTwoStaplesTop. PPSTwoStaplesCenter has zeros throughout, so this table does not mark it for
// any edge.
constexpr StaplePos kStaplePositions[] = {
    {"PPSOneStapleLTop", 0, 1, 0}, {"PPSOneStapleRTop", 1, 0, 0}, {"PPSTwoStaplesL", 0, 1, 1},
    {"PPSTwoStaplesR", 1, 0, 1},   {"PPSTwoStaplesTop", 1, 1, 0}, {"PPSTwoStaplesCenter", 0, 0, 0},
};

// The loop condition for walking an option table: a null pointer or an empty key ends it. The size
// test matters too, because the rows vary in length and a cb below the base struct cannot belong
// to a complete row.
bool is_row(const OptionItem* o) { return o && o->key[0] && o->cb >= sizeof(OptionItem); }

LONG current_kind() { return paperdlg::PerPageAction; }

// Windows leaves the focus on a window that gets disabled, and keyboard input would then go
// nowhere. So the focus moves to the entry list first, after a focused button has lost its
// default-button look.
void enable(HWND hDlg, int id, BOOL on)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h) return;
    if (!on && GetFocus() == h) {
        SendMessageW(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SetFocus(GetDlgItem(hDlg, IDC_PPS_ENTRIES));
    }
    EnableWindow(h, on);
}

// Returns at most cch characters. The buffer has one unit more for the terminator, and the resize
// cuts the string to what was really copied; an empty control and a failed read both give an empty
// string.
std::u16string dlg_text(HWND hDlg, int id, int cch)
{
    std::u16string s(size_t(cch) + 1, u'\0');
    const int n = GetDlgItemTextW(hDlg, id, s.data(), cch + 1);
    s.resize(n > 0 ? size_t(n) : 0);
    return s;
}

// SetDlgItemTextW sends the edit's change notification before it returns, so nBusy has to be up
// around the call. It is a counter and not a flag, so a caller that has raised it already still
// holds it afterwards.
void show_text(HWND hDlg, int id, const WCHAR* text)
{
    ++g_PerPageDlg.nBusy;
    SetDlgItemTextW(hDlg, id, text);
    --g_PerPageDlg.nBusy;
}

void show_number(HWND hDlg, int id, LONG v)
{
    WCHAR t[16];
    char b[16];
    std::snprintf(b, sizeof b, "%d", int(v));
    for (int i = 0; i < 16; ++i) t[i] = WCHAR(b[i]);
    show_text(hDlg, id, t);
}

// Writes a choice's value to the field of its kind. Staple, punch and output size are narrowed to
// SHORT and the insert count to WORD. Entry paper, profile, caption and caption position fall to
// the default and change nothing, since a single number does not describe them or they are stored
// elsewhere.
void put_choice(ISPageListData& e, LONG kind, LONG v)
{
    switch (kind) {
    case PPK_PRINT_TYPE: e.nPrintType = v; break;
    case PPK_TRAY: e.nPaperSource = v; break;
    case PPK_FEED: e.nFeedDirection = v; break;
    case PPK_STAPLE_WIDTH: e.nStapleWidth = v; break;
    case PPK_STAPLING: e.fgStapleEnd = v; break;
    case PPK_STAPLE: e.nStaple = SHORT(v); break;
    case PPK_PUNCH: e.nHolePunch = SHORT(v); break;
    case PPK_INSERT: SetEntryInsertPages(e, WORD(v)); break;
    case PPK_OUT_SIZE: e.nOutPaperSize = SHORT(v); break;
    case PPK_GLOSSY: e.nPPSGlossyMode = v; break;
    case PPK_TAB: e.fgUseTabPaper = v; break;
    default: break;
    }
}

// List numbers start at 0 but the option keys at 1: nCurrent 0 clears the mark of "PerPageList1".
// A key that is not found is passed over.
void clear_list_mark()
{
    char key[24];
    std::snprintf(key, sizeof key, "PerPageList%d", int(paperdlg::PerPageEditLists.nCurrent) + 1);
    if (OptionItem* o = FindFeatureOption(u"PerPageSetting", key)) o->mark = 0;
}

// Selects the row that matches the shown entry. What the item data points to depends on the kind:
// an EntryPaperName compared by number, or an OptionItem compared by value; a profile is matched
// by its row index instead. Without a match sel stays -1, which clears the selection.
void select_choice(HWND hDlg)
{
    const LONG kind = current_kind();
    const ISPageListData& e = ShownEntry();
    HWND h = GetDlgItem(hDlg, IDC_PPS_CHOICE);
    const int n = int(SendMessageW(h, CB_GETCOUNT, 0, 0));
    int sel = -1;
    for (int i = 0; i < n && sel < 0; ++i) {
        const LPARAM data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
        if (!data || data == CB_ERR) continue;
        if (kind == PPK_ENTRY_PAPER) {
            if (reinterpret_cast<const EntryPaperName*>(data)->nNumber == GetEntryPaperNumber(e)) sel = i;
        } else if (kind == PPK_PROFILE) {
            if (i == e.nPaperProFileInfoIndex) sel = i;
        } else if (reinterpret_cast<const OptionItem*>(data)->value == KindValue(kind, e)) {
            sel = i;
        }
    }
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
    --g_PerPageDlg.nBusy;
}

// A registered paper the entry's tray cannot feed (the printer says so, or it is an envelope) is
// drawn with the warning icon.
void mark_stopped_entry_papers(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!w || !d) return;
    const ISPageListData& e = ShownEntry();
    // The check needs a real tray, so the "same as document" value is replaced by the document's
    // source first.
    const LONG tray = e.nPaperSource == kTraySameAsDocument ? d->nDefaultSource : e.nPaperSource;
    // The work area is packed: each paper is read and written back whole.
    for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i) {
        EntryPaperName p;
        std::memcpy(&p, &w->aEntryPaperNames[i], sizeof p);
        const bool stop = vd::CheckStopEntryPaper(p.nMediaWeight, tray, IDC_PPS_CHOICE, 6, nullptr, d->bPerfectBinding, 0) != 0 ||
                          p.nMediaType == kEnvelopeMedia;
        if (stop) p.wIconId = CATALOGUE_WARN_ICON;
        // Written in both cases, so a warning left from an earlier tray goes away once the paper
        // can be fed. DrawChoiceItem reads these bits to choose the icon.
        p.dwWarnBits = stop ? 1 : 0;
        std::memcpy(&w->aEntryPaperNames[i], &p, sizeof p);
    }
}

int limit_of_page_text()
{
    const UiDeviceModel& m = M();
    return m.bPPS_PageNumLimitBreak ? 256 : m.bPPS_TabPaper ? 14 : 20;
}

}  // namespace

namespace ppsdlg {

// Run before each NormalizePerPageRanges call here, so that page texts are judged against the
// present model's highest page. A model without a positive maximum gets 1.
void SetPageLimits()
{
    const DWORD max = M().nPerPageNumberMax > 0 ? DWORD(M().nPerPageNumberMax) : 1;
    SetPageRangeLimits(max, max);
}

// Rebuilds the "name, tab, current value" rows from the shown entry. With bKeep the row of the
// current kind is selected again, otherwise none is. PerPageAction itself is not changed here, so
// a caller whose kind may have vanished from the list follows with SelectKind, as OnChoiceChange
// does.
void RefillKindList(HWND hDlg, BOOL bKeep)
{
    HWND h = GetDlgItem(hDlg, IDC_PPS_KINDS);
    if (!h) return;
    const LONG keep = bKeep ? current_kind() : paperdlg::kNoPerPageAction;
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SendMessageW(h, LB_RESETCONTENT, 0, 0);
    ISPageListData& edit = PerPageEditEntry();
    // Fills gaps in the edit entry before its values are shown: the "not set" names where no paper
    // or profile is chosen, and the blank entry's tray where the stored one is no longer offered.
    // A declined entry is left exactly as it is.
    if (!IsEntryDeclined(edit)) {
        if (!GetEntryPaperNumber(edit)) SetEntryPaper(edit, 0, EntryNameNoSetText());
        if (!edit.nPaperProFileInfoIndex) SetEntryProfileName(edit, ProfileNoSetText());
        // A tray the list no longer offers is the document's tray.
        if (M().bPPS_PaperSrc && !paperdlg::FindOptionByValue(KindChoices(PPK_TRAY), edit.nPaperSource))
            edit.nPaperSource = BlankPerPageEntry().nPaperSource;
    }
    const ISPageListData& e = ShownEntry();
    size_t nRows = 0;
    const KindRow* rows = KindRows(&nRows);
    int selAt = -1;
    for (size_t i = 0; i < nRows; ++i) {
        const LONG kind = rows[i].kind;
        if (!IsKindOffered(kind)) continue;
        std::u16string text = KindName(kind);
        text += u'\t';
        if (kind == PPK_ENTRY_PAPER) {
            text += GetEntryPaperName(e);
        } else if (kind == PPK_PROFILE) {
            WCHAR t[64];
            std::memcpy(t, e.PPF_szPPFName, sizeof t);
            t[63] = 0;
            text += t;
        } else {
            const OptionItem* o = paperdlg::FindOptionByValue(KindChoices(kind), KindValue(kind, e));
            if (o) {
                WCHAR name[48];
                std::memcpy(name, o->name, sizeof name);
                name[47] = 0;
                text += name;
            } else if (kind != PPK_FEED && kind != PPK_STAPLE_WIDTH && kind != PPK_TAB) {
                continue;
            }
        }
        const LRESULT at = SendMessageW(h, LB_ADDSTRING, 0, LPARAM(text.c_str()));
        if (at < 0) continue;
        // The kind travels as item data because kinds that are not offered are skipped, so a row's
        // index says nothing about its kind.
        SendMessageW(h, LB_SETITEMDATA, WPARAM(at), LPARAM(kind));
        if (kind == keep) selAt = int(at);
    }
    SendMessageW(h, LB_SETCURSEL, WPARAM(selAt), 0);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    --g_PerPageDlg.nBusy;
    // The caption field is packed in the entry, so it is copied out as bytes and its last unit set
    // to zero before it is used as a string.
    WCHAR cap[301];
    std::memcpy(cap, e.TabText_szText, sizeof cap);
    cap[300] = 0;
    show_text(hDlg, IDC_PPS_CAPTION, cap);
}

// Sets the current kind from the list row. The selection is read back rather than trusted from
// nIndex: -1 or an index past the end leaves no selection, and the kind becomes kNoPerPageAction.
void SelectKind(HWND hDlg, int nIndex)
{
    HWND h = GetDlgItem(hDlg, IDC_PPS_KINDS);
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, LB_SETCURSEL, WPARAM(nIndex), 0);
    --g_PerPageDlg.nBusy;
    const LRESULT sel = SendMessageW(h, LB_GETCURSEL, 0, 0);
    paperdlg::PerPageAction = sel >= 0 ? LONG(SendMessageW(h, LB_GETITEMDATA, WPARAM(sel), 0)) : paperdlg::kNoPerPageAction;
}

// Fills the combo for the current kind and then selects the entry's value. Marks are set before
// the rows are added, the paper and output size checks included, and they are written into the
// option tables themselves, hence the const_casts.
void FillChoices(HWND hDlg, PageContext ctx)
{
    HWND h = GetDlgItem(hDlg, IDC_PPS_CHOICE);
    if (!h) return;
    const LONG kind = current_kind();
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    if (kind == PPK_ENTRY_PAPER) {
        mark_stopped_entry_papers(ctx);
        paperdlg::FillEntryPaperNameCombo(hDlg, ctx, IDC_PPS_CHOICE);
    } else if (kind == PPK_PROFILE) {
        paperdlg::FillPerPageProfileCombo(hDlg, ctx);
    } else {
        auto* rows = const_cast<OptionItem*>(KindChoices(kind));
        for (OptionItem* o = rows; is_row(o); o = const_cast<OptionItem*>(NextOptionItem(o))) {
            // A row that is marked already is not checked again, so the reason it was marked for
            // stays.
            if (kind == PPK_OUT_SIZE && !o->mark && CheckPerPageEntryPaper(pUiDeviceModel, o->value, nullptr)) o->mark = 1;
            AddOptionComboRow(h, o);
        }
    }
    --g_PerPageDlg.nBusy;
    select_choice(hDlg);
}

// Builds "continue" with value 0 and one row per tab, numbered for the tab type the edit entry
// uses. With 5 tabs the rows after "continue" read "1/5" to "5/5" with values 1 to 5. A missing
// list or a count below 1 gives one tab, and more than 15 are cut to 15.
void FillCaptionPositions(HWND hDlg)
{
    HWND h = GetDlgItem(hDlg, IDC_PPS_CAPPOS);
    if (!h) return;
    ISPageListData& edit = PerPageEditEntry();
    const InterSheetList* l = PerPageCurrentList();
    LONG n = l ? GetTabCount(*l, edit.fgUseTabPaper == 2 ? 2 : 1) : 1;
    if (n < 1) n = 1;
    if (n > kPerPageMaxTabs) n = kPerPageMaxTabs;
    // The array has room for "continue", 15 tabs and one more row. Clearing it all removes the
    // rows of an earlier, longer list and leaves a zeroed row behind the last one.
    std::memset(g_CapPos, 0, sizeof g_CapPos);
    if (const OptionItem* first = FindStaticOptionTable("PerPageTabPosition")) std::memcpy(&g_CapPos[0], first, sizeof(OptionItem));
    g_CapPos[0].cb = sizeof(OptionItem);
    g_CapPos[0].value = 0;
    for (LONG i = 1; i <= n; ++i) {
        OptionItem& o = g_CapPos[i];
        o.cb = sizeof(OptionItem);
        std::strcpy(o.key, "DATASET");
        o.value = i;
        char b[16];
        std::snprintf(b, sizeof b, "%d/%d", int(i), int(n));
        for (int c = 0; c < 16 && b[c]; ++c) o.name[c] = WCHAR(b[c]);
    }
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (LONG i = 0; i <= n; ++i) AddOptionComboRow(h, &g_CapPos[i]);
    // A position beyond the present tabs, such as 7 when the list now has 5, goes back to the
    // blank entry's position in the edit entry itself, not just in the combo.
    if (edit.TabText_nTabPos > n || edit.TabText_nTabPos < 0) edit.TabText_nTabPos = BlankPerPageEntry().TabText_nTabPos;
    int sel = -1;
    for (LONG i = 0; i <= n && sel < 0; ++i)
        if (g_CapPos[i].value == edit.TabText_nTabPos) sel = int(i);
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
    --g_PerPageDlg.nBusy;
}

// Sets up the insert field for the model's range. An entry count outside the range is shown as the
// minimum, but the entry keeps its own number until the field is changed.
void ShowInsertPages(HWND hDlg)
{
    const UiDeviceModel& m = M();
    const LONG lo = m.nPerPageListPIInsertMin, hi = m.nPerPageListPIInsertMax;
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(lo, hi)), 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    char b[40];
    std::snprintf(b, sizeof b, "[%d...%d]", int(lo), int(hi));
    WCHAR t[40] = {};
    for (int i = 0; i < 40 && b[i]; ++i) t[i] = WCHAR(b[i]);
    show_text(hDlg, IDC_PPS_INSERT_RANGE, t);
    LONG v = GetEntryInsertPages(ShownEntry());
    if (v < lo || v > hi) v = lo;
    // The text written next does not come from the spin, so a pending echo flag must not be taken
    // for it in OnInsertChange.
    g_PerPageDlg.bSpin = FALSE;
    show_number(hDlg, IDC_PPS_INSERT, v);
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETPOS32, 0, LPARAM(v));
}

// The repeat setting belongs to the document's DEVMODE and not to an entry, so it stays the same
// whichever row is selected. An interval outside the model's range is shown as the minimum without
// being stored.
void ShowRepeatInterval(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const UiDeviceModel& m = M();
    CheckDlgButton(hDlg, IDC_PPS_REPEAT, d->bPPSRepeatOn == 1 ? BST_CHECKED : BST_UNCHECKED);
    LONG v = d->nPPSRepeatIntervalNum;
    if (v < m.nPPSRepeatIntervalNumMin || v > m.nPPSRepeatIntervalNumMax) v = m.nPPSRepeatIntervalNumMin;
    show_number(hDlg, IDC_PPS_REPEAT_NUM, v);
    SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_SPIN, UDM_SETPOS32, 0, LPARAM(v));
}

// ---- handlers

void OnKindChange(HWND hDlg, PageContext ctx)
{
    if (g_PerPageDlg.nBusy) return;
    SelectKind(hDlg, int(SendDlgItemMessageW(hDlg, IDC_PPS_KINDS, LB_GETCURSEL, 0, 0)));
    RunPerPageCheck(hDlg, IDC_PPS_CHOICE);
    MarkPerPageChoices(hDlg, ctx);
    FillChoices(hDlg, ctx);
    UpdatePerPageCtrlStates(hDlg, ctx);
}

// Tries the new choice on the edit entry, commits it to the row and runs the engine on it. A
// refusal at any stage restores the copy taken at the start. Both outcomes end in the same store,
// forced commit and refresh, so the row, the combo and the edit entry agree again.
void OnChoiceChange(HWND hDlg, PageContext ctx)
{
    if (g_PerPageDlg.nBusy) return;
    ISPageListData& edit = PerPageEditEntry();
    const ISPageListData saved = edit;
    const SHORT savedOut = edit.nOutPaperSize;
    StorePerPageChoice(hDlg, ctx);
    const LONG kind = current_kind();
    bool failed = false, revert = false;
    // The entry's own size needs measurements from the user, so the engine is asked first: a
    // warning reverts the choice without opening the size dialog. If that dialog is cancelled,
    // just the output size goes back to what it was.
    if (M().bPPS_OutPaperSize && kind == PPK_OUT_SIZE && edit.nOutPaperSize == kEntryOwnSize) {
        if (RunPerPageCheck(hDlg, IDC_PPS_CHOICE) == CHECK_WARNED) {
            revert = true;
        } else {
            // While Enter is held the notification repeats: the size dialog opens on every second one.
            bool open = true;
            if (GetKeyState(VK_RETURN) < 0) {
                g_PerPageDlg.bEnterToggle = !g_PerPageDlg.bEnterToggle;
                open = g_PerPageDlg.bEnterToggle;
            }
            if (open) {
                g_PerPageDlg.userSizeBackup = edit;
                SetSheetPreviewFrozen(ctx, TRUE);
                const INT_PTR r = OpenTemplateDialog(hDlg, DLG_PPS_USER_PAPER, LPARAM(ctx));
                SetSheetPreviewFrozen(ctx, FALSE);
                if (r != IDOK) edit.nOutPaperSize = savedOut;
            }
        }
    }
    if (!revert) {
        select_choice(hDlg);
        SetPageLimits();
        // Checked on a copy, so that normalizing cannot rewrite the page text the user sees in the
        // edit entry.
        ISPageListData one = edit;
        LPWSTR overlap = nullptr;
        if (NormalizePerPageRanges(&one, 1, &overlap) == PR_SINGLE_ONLY) {
            MyMessageBox(hDlg, 1, 294, 0, MB_ICONWARNING, 0, 0);
            failed = true;
        }
        if (overlap) GlobalFree(overlap);
        // Fails when the current row is not an entry, for instance the start or end row. The
        // commit comes before the check below, so a refused value is in the row for a moment and
        // has to be taken out again.
        if (!CommitPerPageEntry(hDlg, FALSE)) revert = true;
    }
    if (!revert && !failed) {
        const LONG r = RunPerPageCheck(hDlg, IDC_PPS_CHOICE);
        MarkPerPageChoices(hDlg, ctx);
        if (r == CHECK_REFUSED_NO || r == CHECK_WARNED || r == CHECK_PERPAGE_REFUSED) revert = true;
        else RefillKindList(hDlg, TRUE);
    }
    if (revert || failed) {
        // The list's own option mark is cleared along with the restore. select_choice must follow
        // the restore, because StorePerPageChoice further down reads the value back from the combo
        // and would otherwise store the refused one again.
        clear_list_mark();
        edit = saved;
        select_choice(hDlg);
        RefillKindList(hDlg, TRUE);
    }
    // The list was refilled and the current kind may have lost its row, so the kind is taken anew
    // from the selection.
    SelectKind(hDlg, int(SendDlgItemMessageW(hDlg, IDC_PPS_KINDS, LB_GETCURSEL, 0, 0)));
    if (current_kind() == PPK_TAB) FillCaptionPositions(hDlg);
    StorePerPageChoice(hDlg, ctx);
    // Forced, so the row is shown again even when it equals the edit entry. After a revert this is
    // also the step that writes the old values over those committed above.
    CommitPerPageEntry(hDlg, TRUE);
    SetFocus(GetDlgItem(hDlg, IDC_PPS_CHOICE));
    ComputeTabPositions(hDlg, TRUE);
    UpdatePerPageCtrlStates(hDlg, ctx);
    InvalidatePerPagePreview(hDlg);
}

// Checks the page text on each change. The edit entry still holds the last accepted text, so an
// entry that is refused can be put back from there; accepted text goes to the row first and then,
// with the whole row, into the edit entry.
void OnPageTextChange(HWND hDlg, PageContext ctx)
{
    if (g_PerPageDlg.nBusy) return;
    CheckEditItemInput(hDlg, IDC_PPS_PAGE_TEXT, limit_of_page_text());
    SetPageLimits();
    ISPageListData& edit = PerPageEditEntry();
    std::u16string text = dlg_text(hDlg, IDC_PPS_PAGE_TEXT, 256);
    auto undo = [&] {
        WCHAR old[257];
        std::memcpy(old, edit.szPageNumber, sizeof old);
        old[256] = 0;
        DWORD from = 0, to = 0;
        SendDlgItemMessageW(hDlg, IDC_PPS_PAGE_TEXT, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        show_text(hDlg, IDC_PPS_PAGE_TEXT, old);
        // The refused character moved the caret one place to the right, so it goes back by one:
        // text refused with the caret at 4 leaves it at 3. At the start it stays at 0.
        const DWORD at = from ? from - 1 : 0;
        SendDlgItemMessageW(hDlg, IDC_PPS_PAGE_TEXT, EM_SETSEL, at, at);
        // The code after the checks stores text in the row, so it must hold the restored string
        // and not the refused one.
        text = old;
    };
    ISPageListData copy = edit;
    std::memset(copy.szPageNumber, 0, sizeof copy.szPageNumber);
    for (size_t i = 0; i < text.size() && i < 256; ++i) copy.szPageNumber[i] = text[i];
    LPWSTR overlap = nullptr;
    const LONG r = NormalizePerPageRanges(&copy, 1, &overlap);
    if (overlap) GlobalFree(overlap);
    // A lone "0" is refused at once, while "10" passes this test because the comparison is with
    // the whole text.
    if (r == PR_SINGLE_ONLY || text == u"0") undo();
    // For print type 4 the page text may be nothing but "1"; other input is undone.
    if (edit.nPrintType == 4 && text != u"1") undo();
    const LONG cur = g_PerPageDlg.nCurrentItem;
    if (ISPageListData* row = EntryOfRow(cur)) {
        // The whole buffer is cleared before the copy, as leftovers behind a shorter text would
        // count as a difference: CommitPerPageEntry compares entire entries by bytes, and
        // OnCaptionChange the entire page field.
        std::memset(row->szPageNumber, 0, sizeof row->szPageNumber);
        for (size_t i = 0; i < text.size() && i < 256; ++i) row->szPageNumber[i] = text[i];
        row->nIndex = cur;
        edit = *row;
        LVITEMW it{};
        it.iSubItem = 0;
        it.pszText = row->szPageNumber;
        SendDlgItemMessageW(hDlg, IDC_PPS_ENTRIES, LVM_SETITEMTEXTW, WPARAM(cur), LPARAM(&it));
        ComputeTabPositions(hDlg, TRUE);
    }
    UpdatePerPageCtrlStates(hDlg, ctx);
    InvalidatePerPagePreview(hDlg);
}

// The engine's check waits until the field is left, because a half-typed range such as "3-" would
// be judged too early on each keystroke.
void OnPageTextKillFocus(HWND hDlg, PageContext ctx)
{
    RunPerPageCheck(hDlg, IDC_PPS_PAGE_TEXT);
    MarkPerPageChoices(hDlg, ctx);
    UpdatePerPageCtrlStates(hDlg, ctx);
}

void OnCaptionChange(HWND hDlg, PageContext ctx)
{
    if (g_PerPageDlg.nBusy) return;
    CheckEditItemInput(hDlg, IDC_PPS_CAPTION, 300);
    const std::u16string text = dlg_text(hDlg, IDC_PPS_CAPTION, 300);
    ISPageListData& edit = PerPageEditEntry();
    std::memset(edit.TabText_szText, 0, sizeof edit.TabText_szText);
    for (size_t i = 0; i < text.size() && i < 300; ++i) edit.TabText_szText[i] = text[i];
    const LONG cur = g_PerPageDlg.nCurrentItem;
    ISPageListData* row = EntryOfRow(cur);
    // The caption goes to the row just when its page text equals the edit entry's, that is, when
    // the edit entry still stands for this row. Otherwise it stays in the edit entry alone.
    if (row && std::memcmp(row->szPageNumber, edit.szPageNumber, sizeof row->szPageNumber) == 0) {
        std::memcpy(row->TabText_szText, edit.TabText_szText, sizeof row->TabText_szText);
        DWORD from = 0, to = 0;
        // The selection is read before the row is shown again and set afterwards, so the user goes
        // on typing at the same place.
        SendDlgItemMessageW(hDlg, IDC_PPS_CAPTION, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        ReshowRow(hDlg, cur);
        SendDlgItemMessageW(hDlg, IDC_PPS_CAPTION, EM_SETSEL, from, to);
    }
    UpdatePerPageCtrlStates(hDlg, ctx);
    InvalidatePerPagePreview(hDlg);
}

// The new position goes into the edit entry and the row before the check, since the engine judges
// the state it finds there.
void OnCaptionPosChange(HWND hDlg, PageContext ctx)
{
    if (g_PerPageDlg.nBusy) return;
    const OptionItem* o = GetOptionComboRow(hDlg, IDC_PPS_CAPPOS);
    ISPageListData& edit = PerPageEditEntry();
    ISPageListData* row = EntryOfRow(g_PerPageDlg.nCurrentItem);
    // Both old values are kept, as the edit entry and the row can differ at this point and each
    // has to get its own back.
    const LONG oldEdit = edit.TabText_nTabPos, oldRow = row ? row->TabText_nTabPos : 0;
    const LONG v = o ? o->value : 0;
    edit.TabText_nTabPos = v;
    if (row) row->TabText_nTabPos = v;
    const LONG r = RunPerPageCheck(hDlg, IDC_PPS_CAPPOS);
    MarkPerPageChoices(hDlg, ctx);
    if (r == CHECK_REFUSED_NO || r == CHECK_WARNED) {
        edit.TabText_nTabPos = oldEdit;
        if (row) row->TabText_nTabPos = oldRow;
        FillCaptionPositions(hDlg);
    }
    UpdateHintArea(hDlg, ctx, DLG_PER_PAGE_SETTING, TRUE);
    // Tab numbering is recomputed only if the row's position really changed, so a refused choice
    // skips it.
    if (row && row->TabText_nTabPos != oldRow) ComputeTabPositions(hDlg, TRUE);
    InvalidatePerPagePreview(hDlg);
}

void OnInsertChange(HWND hDlg, PageContext ctx)
{
    const LONG cur = g_PerPageDlg.nCurrentItem;
    ISPageListData* row = EntryOfRow(cur);
    if (!row) return;
    const std::u16string text = dlg_text(hDlg, IDC_PPS_INSERT, 15);
    LONG v = 0;
    bool digits = !text.empty();
    for (char16_t c : text) {
        // The bound keeps the number inside 32 bits: the last step starts from at most 99999999
        // and gives at most 999999999. Further digits are ignored, which leaves a long input large
        // enough to fail a normal range check.
        if (c < u'0' || c > u'9') digits = false;
        else if (v < 100000000) v = v * 10 + (c - u'0');
    }
    // A change the spin caused uses up its flag and does not set the spin again; typed digits move
    // the spin to match. This stands before the nBusy test, so the flag is consumed even when code
    // wrote the text.
    if (g_PerPageDlg.bSpin) g_PerPageDlg.bSpin = FALSE;
    else if (digits) SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETPOS32, 0, LPARAM(v));
    if (g_PerPageDlg.nBusy) return;
    const UiDeviceModel& m = M();
    // Out of range or not a number: the user is told the limits, and the row and the edit entry
    // keep the previous count.
    if (!digits || v < m.nPerPageListPIInsertMin || v > m.nPerPageListPIInsertMax) {
        MyMessageBox(hDlg, 1, 2, 54, MB_ICONWARNING, int(m.nPerPageListPIInsertMin), int(m.nPerPageListPIInsertMax));
        return;
    }
    HWND h = GetDlgItem(hDlg, IDC_PPS_ENTRIES);
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SetEntryInsertPages(*row, WORD(v));
    row->nIndex = cur;
    PerPageEditEntry() = *row;
    ReshowRow(hDlg, cur);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    ComputeTabPositions(hDlg, TRUE);
    (void)ctx;
}

// Draws one owner-drawn combo row. The entry paper branch has to come before the item data is
// treated as an OptionItem, because for that kind it points to an EntryPaperName. Kinds without a
// special look, and marked feed directions, go to the common option drawing.
void DrawChoiceItem(HWND hDlg, const DRAWITEMSTRUCT* d)
{
    // An item number of -1 comes with an empty combo, where there is no item data to draw from.
    if (d->itemID == UINT(-1)) return;
    if (d->CtlID == IDC_PPS_CHOICE && current_kind() == PPK_ENTRY_PAPER) {
        const auto* p = reinterpret_cast<const EntryPaperName*>(d->itemData);
        FillOwnerItemBack(d);
        DrawOwnerItemSysIconText(d, p && p->dwWarnBits ? 32515 : 0, p ? p->szName : u"");
        DrawOwnerItemFocus(d);
        return;
    }
    const auto* o = reinterpret_cast<const OptionItem*>(d->itemData);
    if (d->CtlID == IDC_PPS_CHOICE && current_kind() == PPK_FEED && o && !o->mark) {
        FillOwnerItemBack(d);
        DrawOwnerItemIconText(d, o->value == 1 ? 1140 : 1139, o->name, g_Framework.hImgRes);
        DrawOwnerItemFocus(d);
        return;
    }
    // The profile's name is taken from the combo's own text, so its item data is not read as an
    // OptionItem here.
    if (d->CtlID == IDC_PPS_CHOICE && current_kind() == PPK_PROFILE) {
        WCHAR t[128] = {};
        SendMessageW(d->hwndItem, CB_GETLBTEXT, d->itemID, LPARAM(t));
        FillOwnerItemBack(d);
        DrawOwnerItemSysIconText(d, 0, t);
        DrawOwnerItemFocus(d);
        return;
    }
    DrawOptionComboItem(d, nullptr);
    (void)hDlg;
}

}  // namespace ppsdlg

// ---- the named services

BOOL CommitPerPageEntry(HWND hDlg, BOOL bForce)
{
    const LONG cur = g_PerPageDlg.nCurrentItem;
    ISPageListData* row = EntryOfRow(cur);
    if (!row) return FALSE;
    const ISPageListData& edit = PerPageEditEntry();
    if (bForce || std::memcmp(row, &edit, sizeof edit) != 0) {
        // The changed flag depends on a real difference, so a forced refresh of an equal row does
        // not count as an edit.
        if (std::memcmp(row, &edit, sizeof edit) != 0) paperdlg::PerPageEditRow.bChanged = 1;
        *row = edit;
        ShowInsertPages(hDlg);
        ReshowRow(hDlg, cur);
    }
    return TRUE;
}

// Moves the combo's selection into the edit entry, in the form its kind needs. The row is not
// touched; that is CommitPerPageEntry's part. FALSE is returned for a kind without a choice here,
// such as no kind at all, and the entry is then unchanged.
BOOL StorePerPageChoice(HWND hDlg, PageContext)
{
    const LONG kind = current_kind();
    ISPageListData& e = PerPageEditEntry();
    HWND h = GetDlgItem(hDlg, IDC_PPS_CHOICE);
    const LRESULT sel = SendMessageW(h, CB_GETCURSEL, 0, 0);
    const LPARAM data = sel >= 0 ? SendMessageW(h, CB_GETITEMDATA, WPARAM(sel), 0) : 0;
    switch (kind) {
    case PPK_ENTRY_PAPER: {
        const auto* p = data && data != CB_ERR ? reinterpret_cast<const EntryPaperName*>(data) : nullptr;
        if (p) SetEntryPaper(e, p->nNumber, p->szName);
        else SetEntryPaper(e, 0, EntryNameNoSetText());
        return TRUE;
    }
    case PPK_PROFILE: {
        PPFValue v{};
        // Row 0 stands for no profile, so just the rows after it are looked up. If the lookup
        // fails, the entry falls back to index 0, a cleared value and the "not set" name.
        if (sel > 0 && paperdlg::GetPaperProfileSel(hDlg, IDC_PPS_CHOICE, &v)) {
            e.nPaperProFileInfoIndex = SHORT(sel);
            // The value is copied as raw bytes into the entry; the build stops if PPFValue grows
            // beyond 407 bytes (1931 - 1525 + 1), before it could run into what follows.
            static_assert(sizeof(PPFValue) <= 1931 - 1525 + 1);
            std::memcpy(e.PPF_szPPFName, &v, sizeof v);
        } else {
            e.nPaperProFileInfoIndex = 0;
            std::memset(e.PPF_szPPFName, 0, sizeof(PPFValue));
            SetEntryProfileName(e, ProfileNoSetText());
        }
        return TRUE;
    }
    case PPK_PRINT_TYPE:
    case PPK_TRAY:
    case PPK_FEED:
    case PPK_STAPLE_WIDTH:
    case PPK_STAPLING:
    case PPK_STAPLE:
    case PPK_PUNCH:
    case PPK_OUT_SIZE:
    case PPK_GLOSSY:
    case PPK_TAB: {
        // Without a selection the stored value stays as it is, and the kind still counts as
        // handled.
        if (!data || data == CB_ERR) return TRUE;
        put_choice(e, kind, reinterpret_cast<const OptionItem*>(data)->value);
        // A caption needs tab paper. When one of these kinds leaves the entry without it, the text
        // is removed from the entry and from the field; show_text keeps OnCaptionChange from
        // answering.
        if ((kind == PPK_TAB || kind == PPK_PRINT_TYPE || kind == PPK_TRAY || kind == PPK_FEED) && !e.fgUseTabPaper) {
            std::memset(e.TabText_szText, 0, sizeof e.TabText_szText);
            show_text(hDlg, IDC_PPS_CAPTION, u"");
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// Adds marks the dialog works out itself to those already in the tables: staple positions that do
// not go with the binding edge, and the blank front insert unless the page text is exactly "1".
// Marks are only or-ed in here, so none is cleared.
void MarkPerPageChoices(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel& m = M();
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (m.bPPS_Staple && d) {
        const LONG b = pages::GetBindingEdge(dmode::ProcessPaperCatalog(), d->nOrientation, *d);
        // Other edges have no column in the staple table, so they add no marks.
        if (b >= 15 && b <= 17)
            for (auto* o = const_cast<OptionItem*>(KindChoices(PPK_STAPLE)); is_row(o);
                 o = const_cast<OptionItem*>(NextOptionItem(o)))
                for (const StaplePos& p : kStaplePositions)
                    if (std::strncmp(o->key, p.key, sizeof o->key) == 0)
                        o->mark |= b == 15 ? p.edge15 : b == 16 ? p.edge16 : p.edge17;
    }
    const std::u16string text = dlg_text(hDlg, IDC_PPS_PAGE_TEXT, 256);
    for (auto* o = const_cast<OptionItem*>(KindChoices(PPK_PRINT_TYPE)); is_row(o); o = const_cast<OptionItem*>(NextOptionItem(o)))
        if (std::strncmp(o->key, "PPSInsertBlankFront", sizeof o->key) == 0 && text != u"1") o->mark |= 1;
}

// Sets states from the general to the special, and later steps override earlier ones: first the
// whole edit area, then the caption and choice controls by entry and kind, and last the lock for a
// sheet that may not be changed. Moving the lock up would let the earlier rules switch controls on
// again.
void UpdatePerPageCtrlStates(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel& m = M();
    const LONG n = EntryCount(), c = g_PerPageDlg.nCurrentItem;
    LONG lines = m.nPPS_LVEditLines;
    // The entry limit is held between 20 and 256: a model value of 0 still allows 20 entries, and
    // 1000 allows 256.
    if (lines < 20) lines = 20;
    if (lines > 256) lines = 256;
    enable(hDlg, IDC_PPS_ADD, n < lines);
    const ISPageListData& e = ShownEntry();
    if (!IsEntryRow(c)) {
        for (int id : {IDC_PPS_UP, IDC_PPS_DOWN, IDC_PPS_DELETE}) enable(hDlg, id, FALSE);
        enable(hDlg, IDC_PPS_INDEX_PAPER, TRUE);
        for (int id : kEditCtrls) enable(hDlg, id, FALSE);
        for (int id : {2299, 2300, 2301, 2302}) enable(hDlg, id, FALSE);
    } else {
        // Entries are rows 1 to n, so the first cannot move up and the last cannot move down.
        enable(hDlg, IDC_PPS_UP, c > 1);
        enable(hDlg, IDC_PPS_DOWN, c < n);
        enable(hDlg, IDC_PPS_DELETE, TRUE);
        const ISPageListData& edit = PerPageEditEntry();
        // The edit area goes off when the entry is both in conflict and declined; either one alone
        // leaves it usable.
        const BOOL on = !(IsEntryInConflict(edit) && IsEntryDeclined(edit));
        for (int id : kEditCtrls) enable(hDlg, id, on);
        const BOOL tab = on && e.fgUseTabPaper;
        // The loop above has just switched these on with the rest of the area, so the tab
        // condition must be applied after it.
        for (int id : {IDC_PPS_CAPTION_LABEL, IDC_PPS_CAPTION, IDC_PPS_CAPPOS, IDC_PPS_CAPPOS_LABEL}) enable(hDlg, id, tab);
        enable(hDlg, IDC_PPS_CAPTION_DETAIL, tab && e.TabText_szText[0]);
        enable(hDlg, IDC_PPS_INDEX_PAPER, TRUE);
        const BOOL ins = GetFeatureDisableFlag(DLG_PER_PAGE_SETTING, IDC_PPS_INSERT, g_pFeatureTable) == 0;
        for (int id : {2299, 2300, 2301, 2302}) enable(hDlg, id, ins);
        BOOL kindOn = on;
        const OEMDEV* d = GetSheetDocDMode(ctx);
        switch (current_kind()) {
        case PPK_ENTRY_PAPER:
            if (m.bPaperSourceTraySetting && d) {
                LONG media = d->nMediaType;
                // An entry paper set for the document's tray overrides the document's media type
                // in this test.
                if (d->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex)
                    media = d->TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType;
                kindOn = kindOn && media != 270;
            }
            break;
        case PPK_PROFILE:
            // A profile can be chosen freely unless the model has per-entry output sizes and entry
            // paper type 2. In that case the entry must have output size 0, and sources 1001 and
            // 1002 are ruled out unless bUsePITrayDeviceInfo is set.
            kindOn = kindOn && (!m.bPPS_OutPaperSize || m.nEntryPaperType != 2 ||
                                (e.nOutPaperSize == 0 && (m.bUsePITrayDeviceInfo || (e.nPaperSource != 1001 && e.nPaperSource != 1002))));
            break;
        case PPK_FEED: kindOn = kindOn && (!m.bPPS_OutPaperSize || e.nOutPaperSize != 0); break;
        case PPK_STAPLE_WIDTH: kindOn = kindOn && !IsPerPageEntryLocked(pUiDeviceModel, d); break;
        default: break;
        }
        enable(hDlg, IDC_PPS_CHOICE_LABEL, kindOn);
        enable(hDlg, IDC_PPS_CHOICE, kindOn);
    }
    ShowWindow(GetDlgItem(hDlg, IDC_PPS_DELETE_ALL), SW_HIDE);
    if (!IsSheetPermitted(ctx))
        for (int id : kLockCtrls) enable(hDlg, id, FALSE);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Repeating needs at least one entry in the list. The interval controls also need the repeat
    // box to be available and the document's repeat flag to be exactly 1.
    if (n > 0 && IsSheetPermitted(ctx)) {
        BOOL rep = TRUE;
        if (g_pFeatureTable) rep = EnableFeatureCtrl(hDlg, DLG_PER_PAGE_SETTING, 0, IDC_PPS_REPEAT, g_pFeatureTable, TRUE);
        else EnableWindow(GetDlgItem(hDlg, IDC_PPS_REPEAT), TRUE);
        const BOOL num = rep && d && d->bPPSRepeatOn == 1;
        for (int id : {3514, 3515, 3516}) enable(hDlg, id, num);
    } else {
        for (int id : {3513, 3514, 3515, 3516}) enable(hDlg, id, FALSE);
    }
}

// Checks that page texts are present and then that the list's ranges are valid, with a message for
// the first problem found. Mode 1 looks for an empty text in all entries of the current list, any
// other mode just in the edit field.
BOOL ValidatePerPageEntries(HWND hDlg, PageContext ctx, int nMode)
{
    if (nMode == 1) {
        for (LONG r = 1; r <= EntryCount(); ++r) {
            if (EntryOfRow(r)->szPageNumber[0]) continue;
            // Brings the faulty entry into the edit area so the user can fill it in. nBusy is up
            // while the row is selected, and the new current row is set before its values are
            // loaded and the combos are filled from them.
            ++g_PerPageDlg.nBusy;
            SelectListRow(hDlg, r);
            --g_PerPageDlg.nBusy;
            g_PerPageDlg.nCurrentItem = r;
            LoadEditEntryFromRow(hDlg, r);
            RefillKindList(hDlg, TRUE);
            FillChoices(hDlg, ctx);
            FillCaptionPositions(hDlg);
            MyMessageBox(hDlg, 1, 3, 131, MB_ICONWARNING, 0, 0);
            return FALSE;
        }
    } else {
        const ISPageListData* row = EntryOfRow(g_PerPageDlg.nCurrentItem);
        // If the conflict has disabled the page field, the user could not correct it, so the quick
        // check passes here and the range check is skipped as well.
        if ((IsEntryInConflict(PerPageEditEntry()) || (row && IsEntryInConflict(*row))) &&
            !IsWindowEnabled(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT)))
            return TRUE;
        if (dlg_text(hDlg, IDC_PPS_PAGE_TEXT, 20).empty()) {
            MyMessageBox(hDlg, 1, 3, 131, MB_ICONWARNING, 0, 0);
            return FALSE;
        }
    }
    SetPageLimits();
    InterSheetList* l = PerPageCurrentList();
    LPWSTR overlap = nullptr;
    // Here the list's own rows are passed, all together, so that overlaps between entries can be
    // found; the handlers test a single copied entry. A missing or empty list gives
    // PR_BAD_ARGUMENT, which the switch below accepts as valid.
    const LONG r = l && l->pRows && l->ISPageListNum ? NormalizePerPageRanges(l->pRows, l->ISPageListNum, &overlap)
                                                      : LONG(PR_BAD_ARGUMENT);
    WCHAR max[16] = {};
    char b[16];
    std::snprintf(b, sizeof b, "%d", int(GetMaxPageNumber()));
    for (int i = 0; i < 16 && b[i]; ++i) max[i] = WCHAR(b[i]);
    BOOL ok = FALSE;
    switch (r) {
    case PR_CONFLICT: MyMessageBoxStr(hDlg, 1, 230, 0, MB_ICONWARNING, overlap ? overlap : u"", nullptr); break;
    case PR_PAGE_TOO_HIGH: MyMessageBoxStr(hDlg, 1, 231, 0, MB_ICONWARNING, max, nullptr); break;
    case PR_ZERO_PAGE:
    case PR_EMPTY_NUMBER:
    case PR_BAD_CHAR:
    case PR_BAD_COMMA:
    case PR_BAD_DASH: MyMessageBox(hDlg, 1, 232, 0, MB_ICONWARNING, 0, 0); break;
    case PR_TOO_MANY_PAGES: MyMessageBoxStr(hDlg, 1, 233, 0, MB_ICONWARNING, max, nullptr); break;
    default: ok = TRUE; break;
    }
    // The overlap text belongs to the caller and may be null. It is freed after the switch because
    // the conflict message still shows it.
    if (overlap) GlobalFree(overlap);
    return ok;
}

// Builds one table from the model's sizes, the sheet's fitting forms and, at the end, the entry's
// own size. If the model has no sizes, no form fits or memory runs out, pOutSizeChoices stays null
// and no merged table is in use.
void BuildPerPageOutPaperList(HWND, PageContext ctx)
{
    g_PerPageDlg.pOutSizeChoices = nullptr;
    const OptionItem* model = M().pPerPageListOutPaperSize;
    const dmode::SheetPaperLists* lists = GetSheetPaperLists(ctx);
    if (!model || !lists) return;
    // The sheet's extra output papers (the printer's forms that fit) join the model's sizes.
    std::vector<const dmode::PaperListEntry*> extra;
    for (const dmode::PaperListEntry& r : lists->out)
        if (r.szKey[0] && r.bInRange == 1) extra.push_back(&r);
    if (extra.empty()) return;
    DWORD stride = sizeof(OptionItem), rows = 0;
    // One pass counts the model's rows and finds the longest, so that all rows of the new table
    // can have the same length.
    for (const OptionItem* o = model; is_row(o); o = NextOptionItem(o), ++rows) stride = std::max<DWORD>(stride, o->cb);
    // Rounded up to a multiple of 4: a longest row of 150 bytes gives a stride of 152.
    stride = (stride + 3) & ~DWORD(3);
    // Room for one row more than needed, as the end row. GPTR clears the block, so that row's key
    // is empty and the space behind shorter rows is zero.
    const SIZE_T total = SIZE_T(rows + extra.size() + 1) * stride;
    auto* own = static_cast<BYTE*>(GlobalAlloc(GPTR, total));
    if (!own) return;
    BYTE* at = own;
    auto put_model_row = [&](const OptionItem* o) {
        std::memcpy(at, o, std::min<DWORD>(o->cb, stride));
        // The copied cb is replaced by the stride, because NextOptionItem steps by it; the old
        // length would lead into the middle of a row.
        reinterpret_cast<OptionItem*>(at)->cb = stride;
        at += stride;
    };
    const OptionItem* userSize = nullptr;
    for (const OptionItem* o = model; is_row(o); o = NextOptionItem(o)) {
        // Held back here and added after the forms, which keeps it the last choice.
        if (o->value == kEntryOwnSize) userSize = o;
        else put_model_row(o);
    }
    for (const dmode::PaperListEntry* r : extra) {
        OptionItem row{};
        row.cb = stride;
        // One byte less than the field is copied, so the zero from the initialised row always ends
        // the key.
        std::memcpy(row.key, r->szKey, sizeof row.key - 1);
        row.value = r->nPaperId;
        row.iconId = r->wIcon;
        WCHAR name[36];
        std::memcpy(name, r->szName, sizeof name);   // the row is packed: its name is read as bytes
        paperdlg::CopyBoundedW(row.name, 48, name, 36);
        std::memcpy(at, &row, sizeof row);
        at += stride;
    }
    if (userSize) put_model_row(userSize);
    reinterpret_cast<OptionItem*>(at)->cb = stride;   // the end row: an empty key
    g_PerPageDlg.pOwnOutSizeChoices = reinterpret_cast<OptionItem*>(own);
    g_PerPageDlg.pOutSizeChoices = g_PerPageDlg.pOwnOutSizeChoices;
}
