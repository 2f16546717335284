/*
 * Runs the dialog that lists the printer's paper profiles and, on models with
 * bPaperProfileDontCare, lets the user pick the default size and feed direction. Initialisation
 * fills the list from the sheet's work area, seeds the stored defaults and loads the two combos.
 * The handlers then keep nProfileSizeCode and nProfileFeedDirection at the last accepted choices,
 * so that a refused choice can be put back. A pair of size and direction is judged by
 * IsFeedDirectionUnfit. OK writes the profiles and the two defaults, while Cancel reads the
 * profiles back so that a refresh does not stick.
 */
#include "dproc/profilelist/profile_select.h"

#include <cstring>

#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dispstr/disp_string_tables.h"
#include "dproc/dlgcommon/dlg_common.h"
#include "dproc/dmode/default_dmode_attach.h"
#include "dproc/dmode/registry_lists.h"
#include "dproc/framework/msg_tables.h"
#include "dproc/framework/startup.h"
#include "dproc/modaldlg/modal_dialog.h"
#include "dproc/morepages/page_seams.h"
#include "dproc/morepages/page_utils.h"
#include "dproc/paperdialogs/catalogue_common.h"
#include "dproc/paperdialogs/catalogue_convert.h"
#include "dproc/paperdialogs/entry_name_select.h"
#include "dproc/paperdialogs/paper_profiles.h"
#include "dproc/userpaper/user_paper_dlg.h"
#include "plat/commctrl.h"

namespace profilelist {
namespace {

// Pairs of control and help topic, closed by a 0; the controls named here share one topic.
const DWORD kHelpIds[] = {IDC_PPS_REFRESH, kProfileSelectHelp, IDC_PPS_LIST, kProfileSelectHelp,
                          IDC_PPS_SIZE, kProfileSelectHelp, IDC_PPS_FEED, kProfileSelectHelp, 0};
const DlgCommonDesc kDesc = {DLG_PAPER_PROFILE_SELECT, FALSE, nullptr, nullptr, kHelpIds, kProfileSelectHelp, 0,
                             nullptr, 0};

// The position here is the column index that column_text, kDefaultWidths and kColorNameColumn also
// use, so a new or moved column has to change in all four places.
const char* const kColumnKeys[kProfileColumns] = {
    "PaperProfile_No",    "PaperProfile_Name",   "PaperProfile_Size",      "PaperProfile_Dir",  "PaperProfile_Type",
    "PaperProfile_Weight", "PaperProfile_Color", "PaperProfile_ColorName", "PaperProfile_Hole",
};
// Used by default_width when the option table has no positive width for the column's key.
const int kDefaultWidths[kProfileColumns] = {42, 120, 120, 60, 120, 110, 48, 60, 60};
// Index of the one column that shown_column can leave out.
constexpr int kColorNameColumn = 7;

// Messages of the direction checks.
enum : int { MSG_DIR_CAPTION = 600, MSG_DIR_TEXT = 601, MSG_DIR_ASK = 613, MSG_FEED_CAPTION = 610,
             // on_feed shows 614 when direction 1 was refused and 612 for another one.
             MSG_FEED_TEXT = 611, MSG_FEED_LONG = 612, MSG_FEED_SHORT = 614 };

// Without a model this is false, so the dialog then shows the list alone.
bool dont_care() { return pUiDeviceModel && pUiDeviceModel->bPaperProfileDontCare; }
bool colour_names() { return pUiDeviceModel && pUiDeviceModel->bPaperColorName; }

// The result points into t and is valid only as long as t lives. The default branch serves column
// 8, the punch text.
LPCWSTR column_text(PageContext, int c, const PaperProfileTexts& t)
{
    switch (c) {
    case 0: return t.szNumber;
    case 1: return t.szName;
    case 2: return t.szSize;
    case 3: return t.szFeedDirection;
    case 4: return t.szMediaType;
    case 5: return t.szWeight;
    case 6: return t.szColor;
    case 7: return t.szColorName;
    default: return t.szPunch;
    }
}

int default_width(int c)
{
    // The option table's value wins when it is above 0; a missing row or a value of 0 or less
    // falls back to kDefaultWidths.
    const OptionItem* row = paperdlg::FindOptionByKeyword(paperdlg::FindStaticOptionRows("PaperProFileViewName"), kColumnKeys[c],
                                                std::strlen(kColumnKeys[c]));
    return row && row->value > 0 ? int(row->value) : kDefaultWidths[c];
}

LONG profile_count(const SheetWorkArea* w)
{
    // The stored count is capped so that a larger one cannot lead the loops past the profile
    // slots. Profiles sit in slots 1 to this count, which is why the loops start at 1 and include
    // the count.
    return w->nPaperProfiles > PAPER_PROFILE_MAX ? LONG(PAPER_PROFILE_MAX) : LONG(w->nPaperProfiles);
}

bool shown_column(int c) { return c != kColorNameColumn || colour_names(); }

int fit_columns(HWND hDlg, PageContext ctx, int (&widths)[kProfileColumns])
{
    // Each shown column becomes as wide as the largest of its default, its heading and its widest
    // cell: with a default of 42, a heading of 50 and cells up to 47 it gets 50. The sum covers
    // shown columns only, so the caller can compare it with the list's width.
    const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    int sum = 0;
    for (int c = 0; c < kProfileColumns; ++c) {
        widths[c] = default_width(c);
        // A hidden column keeps its default width in the array but adds nothing to the sum.
        if (!shown_column(c)) continue;
        WCHAR head[64];
        paperdlg::StaticOptionText("PaperProFileViewName", kColumnKeys[c], head, 64);
        int fit = paperdlg::MeasureListText(hList, head, TRUE);
        // Without a work area the loop does not run and the headings alone decide.
        for (LONG i = 1; w && i <= profile_count(w); ++i) {
            PaperProfileTexts t;
            paperdlg::GetPaperProfileTexts(ctx, &w->aPaperProfiles[i], &t);
            const int cell = paperdlg::MeasureListText(hList, column_text(ctx, c, t), FALSE);
            if (cell > fit) fit = cell;
        }
        if (fit > widths[c]) widths[c] = fit;
        sum += widths[c];
    }
    return sum;
}

void fill_list(HWND hDlg, PageContext ctx, BOOL bColumns, const int* pWidths)
{
    // Columns are inserted only when bColumns is set, once at initialisation. A refresh passes
    // FALSE, as inserting them again would double them; its rows are replaced either way.
    const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!hList || !w) return;
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (bColumns) {
        // Counts the inserted columns, not the keys: with the colour name hidden, key 8 becomes
        // list column 7.
        int at = 0;
        for (int c = 0; c < kProfileColumns; ++c) {
            if (!shown_column(c)) continue;
            WCHAR text[64];
            paperdlg::StaticOptionText("PaperProFileViewName", kColumnKeys[c], text, 64);
            LVCOLUMNW col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            col.fmt = LVCFMT_LEFT;
            col.cx = pWidths ? pWidths[c] : default_width(c);
            col.pszText = text;
            col.iSubItem = at;
            SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(at), reinterpret_cast<LPARAM>(&col));
            ++at;
        }
    }
    // Old rows go first, so that a refresh with fewer profiles leaves none behind.
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    for (LONG i = 1; i <= profile_count(w); ++i) {
        PaperProfileTexts t;
        paperdlg::GetPaperProfileTexts(ctx, &w->aPaperProfiles[i], &t);
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = int(i - 1);
        it.pszText = t.szNumber;
        // The slot number travels with the row; on_item_changed gets it back in the notification
        // and finds the profile by it.
        it.lParam = LPARAM(i);
        const int row = int(SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
        if (row < 0) continue;
        // Column 0 was set as the item's own text. This counter must skip the same columns as the
        // insertion loop above, or the texts would land under the wrong headings.
        int at = 1;
        for (int c = 1; c < kProfileColumns; ++c) {
            if (!shown_column(c)) continue;
            LVITEMW sub{};
            sub.iSubItem = at++;
            sub.pszText = const_cast<LPWSTR>(column_text(ctx, c, t));
            SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&sub));
        }
    }
}

// Size rows as the model lists its output sizes, the user size last.
LONG combo_value(HWND hDlg, int id, int index = -1)
{
    // A negative index asks for the current selection. With nothing selected the result is -1,
    // which on_ok takes as the sign to use the default.
    if (index < 0) index = int(SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0));
    return index < 0 ? -1 : LONG(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(index), 0));
}

void select_value(HWND hDlg, int id, LONG value)
{
    // Selects the first item with that value; when there is none the selection stays as it was.
    // CB_SETCURSEL sends no selection notification to the parent, so the handlers can call this
    // without being entered again.
    const int n = int(SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (combo_value(hDlg, id, i) == value) {
            SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
}

void add_item(HWND hDlg, int id, LPCWSTR name, LONG value)
{
    // The value is attached at the position the combo returns, which need not be the end in a
    // sorted combo. A negative result means that nothing was added.
    const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
}

void fill_options(HWND hDlg, int id, const OptionItem* list, bool userSizeLast)
{
    // Rows have their own length in cb, so the walk steps by it and ends at a null list, a zero
    // length or an empty key. With userSizeLast the user size is held back and added after the
    // loop, under the model's name for it or, when the model lists none, under the built-in name;
    // it is thus offered in both cases.
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    WCHAR userName[48] = u"User size";
    for (const OptionItem* p = list; p && p->cb && p->key[0];
         p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb)) {
        if (userSizeLast && p->value == paperdlg::kProfileUserSize) {
            std::memcpy(userName, p->name, sizeof userName);
            // The terminator takes the 48th unit, so at most 47 characters are kept here; the
            // buffer below has a 49th unit for it.
            userName[47] = 0;
            continue;
        }
        WCHAR name[49];
        std::memcpy(name, p->name, sizeof p->name);
        name[48] = 0;
        add_item(hDlg, id, name, p->value);
    }
    if (userSizeLast) add_item(hDlg, id, userName, paperdlg::kProfileUserSize);
}

// Width and height belong to the user size and count only when that size, or one the catalogue
// does not know, is tested.
struct Defaults {
    LONG size, width, height, feed;
};

// The stored defaults, each falling back to the sheet's default block.
Defaults read_defaults(PageContext ctx)
{
    // The sheet's block gives the starting values, or zeros when there is none, and each stored
    // value that can be read replaces its own field.
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    Defaults d{def ? def->nPaperSize : 0, def ? def->sizInUserDefPaperMM.cx : 0, def ? def->sizInUserDefPaperMM.cy : 0,
               def ? def->nFeedDirection : 0};
    const HANDLE h = GetSheetPrinter(ctx);
    DWORD v = 0;
    if (GetOutPaperSizeDefault(h, &v)) d.size = LONG(v);
    // A stored width or height of 0 or less is ignored, while size and feed are taken as they are,
    // because feed 0 is the automatic choice.
    if (GetOutCustomPaperWidthDefault(h, &v) && LONG(v) > 0) d.width = LONG(v);
    if (GetOutCustomPaperHeightDefault(h, &v) && LONG(v) > 0) d.height = LONG(v);
    if (GetFeedDirectionDefault(h, &v)) d.feed = LONG(v);
    return d;
}

BOOL unfit_for(LONG feed, LONG size, PageContext ctx)
{
    // The defaults are read afresh for each test, so the stored user size of that moment is the
    // one judged.
    const Defaults d = read_defaults(ctx);
    return IsFeedDirectionUnfit(feed, size, d.width, d.height);
}

void set_feed(HWND hDlg, SheetWorkArea* w, LONG feed)
{
    // Combo and work area change together; on_feed restores from the work area and would otherwise
    // bring back an outdated direction.
    select_value(hDlg, IDC_PPS_FEED, feed);
    if (w) w->nProfileFeedDirection = feed;
}

// After a size change or a profile without a size: ask to feed automatically when the direction
// does not suit; No puts the previous size back.
void default_check(HWND hDlg, PageContext ctx, LONG previousSize)
{
    // Yes switches the feed to 0, which IsFeedDirectionUnfit does not refuse, so the pair then
    // suits. No leaves the direction alone and selects previousSize.
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const LONG size = combo_value(hDlg, IDC_PPS_SIZE), feed = combo_value(hDlg, IDC_PPS_FEED);
    if (!unfit_for(feed, size, ctx)) return;
    if (MyMessageBoxStr(hDlg, MSG_DIR_CAPTION, MSG_DIR_TEXT, MSG_DIR_ASK, MB_YESNO | MB_ICONQUESTION, nullptr,
                        nullptr) == IDYES) {
        set_feed(hDlg, w, 0);
    } else {
        select_value(hDlg, IDC_PPS_SIZE, previousSize);
    }
}

void show_defaults(HWND hDlg, bool show)
{
    // The labels are handled with their combos, so that no label stands without its control.
    for (int id : {IDC_PPS_SIZE_LABEL, IDC_PPS_SIZE, IDC_PPS_FEED_LABEL, IDC_PPS_FEED})
        ShowWindow(GetDlgItem(hDlg, id), show ? SW_SHOW : SW_HIDE);
}

void enable_defaults(HWND hDlg, bool on)
{
    for (int id : {IDC_PPS_SIZE_LABEL, IDC_PPS_SIZE, IDC_PPS_FEED_LABEL, IDC_PPS_FEED})
        EnableWindow(GetDlgItem(hDlg, id), on);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // The page context arrives in lParam and is kept in the dialog before GetPageContext is asked
    // with this window.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispUpdatePaperProfile);
    ShowWindow(GetDlgItem(hDlg, 1016), SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, 1015), SW_HIDE);
    int widths[kProfileColumns];
    // Measured before the columns exist, since the result decides both the width of the dialog and
    // that of the columns.
    const int sum = fit_columns(hDlg, ctx, widths);
    RECT rc{};
    GetClientRect(GetDlgItem(hDlg, IDC_PPS_LIST), &rc);
    // A client rectangle starts at 0, so rc.right is the width of the list.
    if (sum > rc.right) {
        RECT rd{};
        GetWindowRect(hDlg, &rd);
        // The widened dialog is at most 800 pixels wide.
        const int room = 800 - (rd.right - rd.left) - 3 * paperdlg::kEntryNameColumns;
        // The dialog grows by what the columns lack, but no more than the room left: with 200
        // missing and room for 150 it grows by 150. With no room it keeps its size.
        const int extra = sum - rc.right < room ? sum - rc.right : room;
        if (extra > 0) paperdlg::WidenSelectDialog(hDlg, extra);
    }
    fill_list(hDlg, ctx, TRUE, widths);
    // On other models the work ends here: the combos are hidden and the stored defaults stay
    // untouched.
    if (!dont_care()) {
        show_defaults(hDlg, false);
        return TRUE;
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const HANDLE h = GetSheetPrinter(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    BOOL made[4] = {};
    InitPaperProfileDefault(h, &made[0], &made[1], &made[2], &made[3]);
    // Only a value whose flag came back set is written from the sheet's default block, so the
    // user's earlier choices survive. The defaults are read after this, so that the seeded values
    // are seen.
    if (def) {
        if (made[0]) SetOutPaperSizeDefault(h, DWORD(def->nPaperSize));
        if (made[1]) SetOutCustomPaperWidthDefault(h, DWORD(def->sizInUserDefPaperMM.cx));
        if (made[2]) SetOutCustomPaperHeightDefault(h, DWORD(def->sizInUserDefPaperMM.cy));
        if (made[3]) SetFeedDirectionDefault(h, DWORD(def->nFeedDirection));
    }
    const Defaults d = read_defaults(ctx);
    show_defaults(hDlg, true);
    fill_options(hDlg, IDC_PPS_FEED, pUiDeviceModel ? pUiDeviceModel->pFeedDirection : nullptr, false);
    // An empty list gives -1 here, so the automatic entry is added in that case too.
    if (combo_value(hDlg, IDC_PPS_FEED, 0) != 0) {
        // The automatic choice leads the list, whatever the model lists.
        SendDlgItemMessageW(hDlg, IDC_PPS_FEED, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Auto"));
        SendDlgItemMessageW(hDlg, IDC_PPS_FEED, CB_SETITEMDATA, 0, 0);
    }
    fill_options(hDlg, IDC_PPS_SIZE, pUiDeviceModel ? pUiDeviceModel->pOutPaperSize : nullptr, true);
    // A stored value that the model does not list leaves its combo without a selection, which
    // later reads as -1.
    select_value(hDlg, IDC_PPS_FEED, d.feed);
    select_value(hDlg, IDC_PPS_SIZE, d.size);
    if (w) {
        // The starting point for putting back refused choices, and a cleared Enter toggle for
        // on_size.
        w->nProfileSizeCode = d.size;
        w->nProfileFeedDirection = d.feed;
        w->bProfileEnterToggle = 0;
    }
    // A stored pair that does not suit is set to automatic feeding without asking; the question is
    // kept for changes the user makes.
    if (IsFeedDirectionUnfit(d.feed, d.size, d.width, d.height)) set_feed(hDlg, w, 0);
    return TRUE;
}

void on_size(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    // Taken before anything changes, as both the cancelled size dialog and default_check return to
    // it.
    const LONG previous = w->nProfileSizeCode;
    const LONG size = combo_value(hDlg, IDC_PPS_SIZE);
    const Defaults d = read_defaults(ctx);
    // The request fields hold the stored defaults while the size dialog and the mismatch marking
    // run, and go back to 0 right after.
    w->nProfileRequestSize = d.size, w->nProfileRequestWidth = d.width, w->nProfileRequestHeight = d.height;
    bool counts = true;
    if (GetKeyState(VK_RETURN) < 0) {
        // An Enter press reaches here twice; only every other notification counts.
        w->bProfileEnterToggle ^= 1;
        // The toggle starts at 0: the first notification makes it 1 and does not count, the second
        // makes it 0 and does. A skipped one only misses the size dialog; the checks below still
        // run.
        counts = w->bProfileEnterToggle == 0;
    }
    if (size == paperdlg::kProfileUserSize && counts) {
        SetUserPaperTarget(ctx, UPT_PROFILE_DEFAULT);
        // The preview stays frozen while the size dialog is open and is released before its result
        // is looked at, so Cancel releases it too.
        SetSheetPreviewFrozen(ctx, TRUE);
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_USER_PAPER, UserPaperDlgProc,
                                      reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        if (r == IDOK) NotifyPageChanged(hDlg, ctx);
        else select_value(hDlg, IDC_PPS_SIZE, previous);
    }
    paperdlg::MarkProfileSizeMismatch(GetSheetDocDMode(ctx), w->aPaperProfiles);
    w->nProfileRequestSize = w->nProfileRequestWidth = w->nProfileRequestHeight = 0;
    default_check(hDlg, ctx, previous);
    InvalidatePreview(hDlg);
    // Read again from the combo, because default_check may have put the previous size back.
    w->nProfileSizeCode = combo_value(hDlg, IDC_PPS_SIZE);
}

void on_feed(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    const LONG feed = combo_value(hDlg, IDC_PPS_FEED);
    // Unlike a size change, an unsuitable direction is refused outright: the user gets a warning
    // and the last accepted direction returns.
    if (dont_care() && unfit_for(feed, combo_value(hDlg, IDC_PPS_SIZE), ctx)) {
        MyMessageBoxStr(hDlg, MSG_FEED_CAPTION, MSG_FEED_TEXT, feed == 1 ? MSG_FEED_SHORT : MSG_FEED_LONG,
                        MB_OK | MB_ICONWARNING, nullptr, nullptr);
        select_value(hDlg, IDC_PPS_FEED, w->nProfileFeedDirection);
    }
    // Reads the combo once more, so that a restored direction is recorded and not the refused one.
    w->nProfileFeedDirection = combo_value(hDlg, IDC_PPS_FEED);
}

void on_item_changed(HWND hDlg, PageContext ctx, const NMLISTVIEW* pNm)
{
    // Only a row that becomes selected matters; the list also sends this notification for
    // deselection and focus changes.
    if (!dont_care() || !pNm || !(pNm->uNewState & LVIS_SELECTED)) return;
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const LONG slot = LONG(pNm->lParam);
    // The slot comes from the row's lParam and is checked against the current count before it
    // indexes the array.
    if (!w || slot < 1 || slot > profile_count(w)) return;
    const PPFValue& p = w->aPaperProfiles[slot].ppf;
    // The defaults apply only to a profile that lacks its paper size or feed direction; for a
    // complete one the combos are disabled.
    const bool unknown = p.nPPFPaper == 0 || p.nPPFFeedDirection == paperdlg::PPF_FEED_NOSET;
    enable_defaults(hDlg, unknown);
    if (unknown) default_check(hDlg, ctx, w->nProfileSizeCode);
}

void on_ok(HWND hDlg, PageContext ctx)
{
    paperdlg::WritePaperProfileReg(ctx);
    if (dont_care()) {
        const OEMDEV* def = GetSheetDefaultDMode(ctx);
        const HANDLE h = GetSheetPrinter(ctx);
        LONG size = combo_value(hDlg, IDC_PPS_SIZE), feed = combo_value(hDlg, IDC_PPS_FEED);
        // -1 means no selection; the sheet's default is stored instead, or 0 without one. Width
        // and height are not written here.
        if (size < 0) size = def ? def->nPaperSize : 0;
        if (feed < 0) feed = def ? def->nFeedDirection : 0;
        SetOutPaperSizeDefault(h, DWORD(size));
        SetFeedDirectionDefault(h, DWORD(feed));
    }
    EndDialog(hDlg, IDOK);
}

}  // namespace

BOOL IsFeedDirectionUnfit(LONG nDirection, LONG nSize, LONG /*nWidth*/, LONG nLength)
{
    // Automatic and other directions pass at once. Suppose a printable width of 2970 and a user
    // size with length 4200: long edge first is unfit as 4200 > 2970, while a length of 2100
    // suits. Short edge first is unfit only for a catalogue row flagged 2.
    if (nDirection != paperdlg::PPF_FEED_SEF && nDirection != paperdlg::PPF_FEED_LEF) return FALSE;
    const dmode::PaperRow* row = dmode::ProcessPaperCatalog().FindById(nSize);
    // A row's feed flag: 1 short edge first only, 2 long edge first only, 0 either.
    const LONG only = row ? row->bFeed : 0;
    if (nDirection == paperdlg::PPF_FEED_SEF) return only == 2;
    // The caller's length counts for the user size and for a size the catalogue does not have;
    // otherwise the row's own length does.
    const LONG length = nSize == paperdlg::kProfileUserSize || !row ? nLength : row->nLength;
    // Without a model, or with a printable width of 0, the length is not tested.
    const LONG across = pUiDeviceModel ? pUiDeviceModel->nPrintableWidth : 0;
    return only == 1 || (across > 0 && length > across);
}

INT_PTR CALLBACK PaperProfileSelectDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared handling runs first with this dialog's description; a message it reports as
    // handled does not reach the switch.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND: {
        const PageContext ctx = GetPageContext(hDlg);
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // The combo notifications must be tested before the filter below, which drops every code
        // but BN_CLICKED.
        if (id == IDC_PPS_SIZE && code == CBN_SELENDOK) { on_size(hDlg, ctx); return TRUE; }
        if (id == IDC_PPS_FEED && code == CBN_SELENDOK) { on_feed(hDlg, ctx); return TRUE; }
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_PPS_REFRESH:
            paperdlg::AcquirePaperProfiles(hDlg, ctx, TRUE);
            fill_list(hDlg, ctx, FALSE, nullptr);   // a failed fetch leaves the list empty until Cancel
            return TRUE;
        case IDOK: on_ok(hDlg, ctx); return TRUE;
        case IDCANCEL:
            // Brings back the stored profiles, since a refresh may have replaced those in the work
            // area.
            paperdlg::ReadPaperProfileReg(ctx);
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        default: return FALSE;
        }
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == UINT_PTR(IDC_PPS_LIST) && hdr->code == UINT(LVN_ITEMCHANGED))
            on_item_changed(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMLISTVIEW*>(lParam));
        return FALSE;
    }
    case WM_MEASUREITEM:
        // Windows sends this for fixed-height owner-drawn combos before WM_INITDIALOG, so the
        // answer must not need the page context.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (wParam == IDC_PPS_SIZE || wParam == IDC_PPS_FEED)) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace profilelist
