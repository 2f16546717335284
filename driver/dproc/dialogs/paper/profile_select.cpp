/*
 * Runs the dialog that lists the paper profiles held in the sheet's work area and, on models
 * flagged for it, edits the size and feed direction that stand in for a profile without a size.
 * on_init prepares the owner-drawn list, fills it and then loads the stored defaults into the two
 * combo boxes; later handlers work from the combo selections plus the last accepted values kept in
 * SheetWorkArea. Each list row carries its profile's slot number as item data, which links
 * selection and drawing back to the work area. OK writes profiles and defaults out, while Cancel
 * reads the profiles back in. The functions outside the unnamed namespace let another dialog show
 * the same list, with PrepareProfileList called before filling and ReleaseProfileList on
 * destruction.
 */
#include "dproc/dialogs/paper/profile_select.h"

#include <cstring>
#include <memory>
#include <vector>

#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/devmode/paper_lists.h"
#include "common/printer_data.h"
#include "common/registry_lists.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace profilelist {
namespace {

// Pairs of control id and help id, closed by a single 0. A new control needs both halves of its
// pair ahead of that 0.
const DWORD kHelpIds[] = {IDC_PPS_REFRESH, kProfileSelectHelp, IDC_PPS_LIST, kProfileSelectHelp,
                          IDC_PPS_SIZE, kProfileSelectHelp, IDC_PPS_FEED, kProfileSelectHelp, 0};
const DlgCommonDesc kDesc = {DLG_PAPER_PROFILE_SELECT, FALSE, nullptr, nullptr, kHelpIds, kProfileSelectHelp, 0,
                             nullptr, 0};

// The order here is the column order everywhere: kDefaultWidths, the cases of column_text and
// kColorNameColumn all index by the same position, so a column inserted or moved has to change in
// all four places.
const char* const kColumnKeys[kProfileColumns] = {
    "PaperProfile_No",    "PaperProfile_Name",   "PaperProfile_Size",      "PaperProfile_Dir",  "PaperProfile_Type",
    "PaperProfile_Weight", "PaperProfile_Color", "PaperProfile_ColorName", "PaperProfile_Hole",
};
// Minimum widths in pixels, used where the option table gives no positive value. They add up to
// 740, or 680 when the 60-pixel colour name column is left out.
const int kDefaultWidths[kProfileColumns] = {42, 120, 120, 60, 120, 110, 48, 60, 60};
// A position in kColumnKeys, not a list view index. With this column hidden, the hole column is
// number 8 here but sits at index 7 in the control.
constexpr int kColorNameColumn = 7;

// Messages of the direction checks.
// VARNEL_R's feed-direction icons.
constexpr UINT kShortEdgeIcon = 1140, kLongEdgeIcon = 1139;

// The question has entries of its own: 600 and 601 are the blank-page check's words.
enum : int { MSG_DIR_CAPTION = 616, MSG_DIR_TEXT = 617, MSG_DIR_ASK = 613, MSG_FEED_CAPTION = 610,
             MSG_FEED_TEXT = 611, MSG_FEED_LONG = 612, MSG_FEED_SHORT = 614 };

bool dont_care() { return pUiDeviceModel && pUiDeviceModel->bPaperProfileDontCare; }
bool colour_names() { return pUiDeviceModel && pUiDeviceModel->bPaperColorName; }

// Returns a pointer into t, so the result is good only as long as t lives. Callers use it within
// the same loop pass that filled t.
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

// A positive value in the option table overrides the built-in width; a missing row, zero or a
// negative value falls back to kDefaultWidths.
int default_width(int c)
{
    const OptionItem* row = paperdlg::FindOptionByKeyword(paperdlg::FindStaticOptionRows("PaperProFileViewName"), kColumnKeys[c],
                                                std::strlen(kColumnKeys[c]));
    return row && row->value > 0 ? int(row->value) : kDefaultWidths[c];
}

// Profiles occupy slots 1 to this count, so loops start at 1 and include the upper bound. The
// clamp keeps a larger stored count from driving the index past PAPER_PROFILE_MAX.
LONG profile_count(const SheetWorkArea* w)
{
    return w->nPaperProfiles > PAPER_PROFILE_MAX ? LONG(PAPER_PROFILE_MAX) : LONG(w->nPaperProfiles);
}

bool shown_column(int c) { return c != kColorNameColumn || colour_names(); }

// Widens each shown column to its heading or its longest cell, whichever is larger, and returns
// the total of the shown ones. A hidden column still gets its default in widths, so the array can
// be indexed by column number, but it adds nothing to the sum.
int fit_columns(HWND hDlg, PageContext ctx, int (&widths)[kProfileColumns])
{
    const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    int sum = 0;
    for (int c = 0; c < kProfileColumns; ++c) {
        widths[c] = default_width(c);
        if (!shown_column(c)) continue;
        WCHAR head[64];
        paperdlg::StaticOptionText("PaperProFileViewName", kColumnKeys[c], head, 64);
        int fit = paperdlg::MeasureListText(hList, head, TRUE);
        // Measures every profile, including those a row filter would drop later, so a filtered
        // list can have columns wider than its visible texts need.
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

// Rebuilds the rows from the work area. Columns are inserted only when bColumns is set, since a
// second insertion would duplicate them; a refill passes FALSE and keeps the existing widths.
void fill_list(HWND hDlg, PageContext ctx, BOOL bColumns, const int* pWidths, ProfileRowFilter keep = nullptr)
{
    const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!hList || !w) return;
    // Redrawing stays off until the last row is in, to avoid repainting per insertion. The return
    // for a missing list or work area comes before this, so no path leaves it switched off.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Without HDS_BUTTONS the headings no longer behave as push buttons; clicking them does
    // nothing here.
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hHeader, GWL_STYLE, GetWindowLongPtrW(hHeader, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    if (bColumns) {
        // Counts only the columns really inserted, so list view indices stay contiguous when the
        // colour name column is skipped. The row loop below and draw_row count the same way and
        // must stay in step with it.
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
    // The one-pixel-wide image sets the rows' height to the icon's.
    if (HIMAGELIST hIml = ImageList_Create(1, 15, ILC_COLOR8 | ILC_MASK, 1, 0)) {
        ImageList_AddIcon(hIml, LoadIconW(nullptr, MAKEINTRESOURCEW(OPTION_ICON_WARNING)));
        // The control hands back the image list it held before, which is destroyed here; otherwise
        // each refill would leak one.
        if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
                SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hIml))))
            ImageList_Destroy(old);
    }
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    int rows = 0;
    for (LONG i = 1; i <= profile_count(w); ++i) {
        // A filtered-out profile leaves no gap in the rows but keeps its slot number. With slot 2
        // dropped, slot 3 becomes row 1, which is why the slot travels in lParam instead of being
        // worked out from the row.
        if (keep && !keep(w, i)) continue;
        PaperProfileTexts t;
        paperdlg::GetPaperProfileTexts(ctx, &w->aPaperProfiles[i], &t);
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = rows++;
        it.pszText = t.szNumber;
        it.lParam = LPARAM(i);
        const int row = int(SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
        if (row < 0) continue;
        // Column 0 was set by the insertion itself, so the remaining texts start at subitem 1.
        int at = 1;
        for (int c = 1; c < kProfileColumns; ++c) {
            if (!shown_column(c)) continue;
            LVITEMW sub{};
            sub.iSubItem = at++;
            sub.pszText = const_cast<LPWSTR>(column_text(ctx, c, t));
            SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&sub));
        }
    }
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

// Returns the value attached to an entry, by default the selected one, or -1 when nothing is
// selected. An index beyond the list also yields -1, because CB_GETITEMDATA then answers CB_ERR.
LONG combo_value(HWND hDlg, int id, int index = -1)
{
    if (index < 0) index = int(SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0));
    return index < 0 ? -1 : LONG(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(index), 0));
}

// Selects the first entry carrying the value. If none does, the current selection stays as it was,
// so callers that need the result read it back with combo_value. CB_SETCURSEL raises no selection
// notification, so this does not re-enter on_size or on_feed.
void select_value(HWND hDlg, int id, LONG value)
{
    const int n = int(SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (combo_value(hDlg, id, i) == value) {
            SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
}

void add_item(HWND hDlg, int id, LPCWSTR name, LONG value)
{
    // The value is attached at the index the control returns, which is right even if the combo box
    // sorts its strings.
    const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
}

void fill_options(HWND hDlg, int id, const OptionItem* list)
{
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    // Records are stepped through by their own cb, not by sizeof(OptionItem). A zero cb or an
    // empty key ends the table; a null table simply leaves the combo box empty.
    for (const OptionItem* p = list; p && p->cb && p->key[0];
         p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb)) {
        WCHAR name[49];
        std::memcpy(name, p->name, sizeof p->name);
        // Ends the text even when the table's name fills its whole field without a terminator.
        name[48] = 0;
        add_item(hDlg, id, name, p->value);
    }
}

const dmode::PaperListEntry* size_rows(const SheetWorkArea* w)
{
    return w ? static_cast<const dmode::PaperListEntry*>(w->pProfileSizeRows) : nullptr;
}

// Clears pointer and count along with the memory, so it can be called again: it runs before each
// rebuild and once more when the dialog is destroyed.
void free_size_rows(SheetWorkArea* w)
{
    if (!w) return;
    if (w->pProfileSizeRows) LocalFree(w->pProfileSizeRows);
    w->pProfileSizeRows = nullptr;
    w->nProfileSizeRows = 0;
}

// The output sizes the sheet's pages offer: their own list while it is bound, else the same list
// built from the model's sizes, the printer's custom papers and the forms in range.
std::vector<dmode::PaperListEntry> sheet_output_sizes(PageContext ctx, const SheetWorkArea* w)
{
    if (w && w->bPaperListsBound && w->pPaperLists) {
        const auto* lists = static_cast<const dmode::SheetPaperLists*>(w->pPaperLists);
        // A bound list that is unbuilt or empty does not count; the code goes on to build one from
        // the catalogue.
        if (lists->bBuilt && !lists->out.empty()) return lists->out;
    }
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    if (!cat.outPapers.empty()) {
        const HANDLE h = GetSheetPrinter(ctx);
        auto rec = std::make_unique<dmode::CustomPaperData>();
        const bool haveRec = dmode::GetPrinterCustomPaperData(PrinterDataOf(h), rec.get());
        std::vector<BYTE> formBuffer;
        std::vector<FORM_INFO_1W> forms;
        const bool haveForms = dmode::EnumPrinterForms(h, &formBuffer, &forms);
        const dmode::CustomPaperData* pRec = haveRec ? rec.get() : nullptr;
        return dmode::BuildOutPaperList(cat, pRec, dmode::BuildInPaperList(cat, pRec, haveForms ? &forms : nullptr, nullptr),
                                        nullptr);
    }
    // No description loaded into the process: the model's own output sizes.
    std::vector<dmode::PaperListEntry> rows;
    for (const OptionItem* p = pUiDeviceModel ? pUiDeviceModel->pOutPaperSize : nullptr; p && p->cb && p->key[0];
         p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb)) {
        dmode::PaperListEntry r{};
        r.cb = sizeof r;
        std::memcpy(r.szKey, p->key, sizeof r.szKey);
        r.nValue = r.nPaperId = p->value;
        r.dwMark = p->mark;
        r.wIcon = p->iconId;
        // Copies one character less than the field holds; r starts zeroed, so the name stays
        // terminated.
        std::memcpy(r.szName, p->name, sizeof r.szName - sizeof(WCHAR));
        rows.push_back(r);
    }
    return rows;
}

// Keeps the dialog's copy of the output sizes in the work area, the user size last; a list
// without the user size gets one row for it, named as the model names it.
void build_size_rows(PageContext ctx, SheetWorkArea* w)
{
    // The old copy goes first, so a failed allocation further down leaves no rows and a zero
    // count, which the readers treat as an empty list.
    free_size_rows(w);
    if (!w) return;
    std::vector<dmode::PaperListEntry> rows, user;
    for (const dmode::PaperListEntry& r : sheet_output_sizes(ctx, w)) {
        // Rows without a size or key are dropped. User-size rows are collected apart so that they
        // can be appended after all others whatever their place in the source.
        if (!r.cb || !r.szKey[0]) continue;
        (r.nValue == paperdlg::kProfileUserSize ? user : rows).push_back(r);
    }
    if (user.empty()) {
        dmode::PaperListEntry r{};
        r.cb = sizeof r;
        std::strcpy(r.szKey, "UserPaper");
        r.nValue = r.nPaperId = paperdlg::kProfileUserSize;
        const OptionItem* named = paperdlg::FindOptionByValue(pUiDeviceModel ? pUiDeviceModel->pOutPaperSize : nullptr,
                                                              paperdlg::kProfileUserSize);
        if (named) std::memcpy(r.szName, named->name, sizeof r.szName - sizeof(WCHAR));
        else std::memcpy(r.szName, u"User size", sizeof u"User size");
        user.push_back(r);
    }
    rows.insert(rows.end(), user.begin(), user.end());
    // One entry more than there are rows is allocated, and LPTR zeroes it, so the block ends in a
    // blank entry whose cb is 0. nProfileSizeRows does not count that entry.
    const size_t cb = (rows.size() + 1) * sizeof(dmode::PaperListEntry);
    auto* block = static_cast<dmode::PaperListEntry*>(LocalAlloc(LPTR, cb));
    if (!block) return;
    std::memcpy(block, rows.data(), rows.size() * sizeof(dmode::PaperListEntry));
    w->pProfileSizeRows = block;
    w->nProfileSizeRows = DWORD(rows.size());
}

const dmode::PaperListEntry* find_size_row(const SheetWorkArea* w, LONG code)
{
    const dmode::PaperListEntry* rows = size_rows(w);
    for (DWORD i = 0; rows && i < w->nProfileSizeRows; ++i)
        if (rows[i].nValue == code) return &rows[i];
    return nullptr;
}

void fill_sizes(HWND hDlg, const SheetWorkArea* w)
{
    SendDlgItemMessageW(hDlg, IDC_PPS_SIZE, CB_RESETCONTENT, 0, 0);
    const dmode::PaperListEntry* rows = size_rows(w);
    for (DWORD i = 0; rows && i < w->nProfileSizeRows; ++i) {
        WCHAR name[37];
        std::memcpy(name, rows[i].szName, sizeof rows[i].szName);
        name[36] = 0;
        add_item(hDlg, IDC_PPS_SIZE, name, rows[i].nValue);
    }
}

// The values used for a profile that has no size of its own; width and height matter when size is
// the user size.
struct Defaults {
    LONG size, width, height, feed;
};

// The stored defaults, each falling back to the sheet's default block.
Defaults read_defaults(PageContext ctx)
{
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    Defaults d{def ? def->nPaperSize : 0, def ? def->sizInUserDefPaperMM.cx : 0, def ? def->sizInUserDefPaperMM.cy : 0,
               def ? def->nFeedDirection : 0};
    const HANDLE h = GetSheetPrinter(ctx);
    DWORD v = 0;
    // Any stored size or feed that can be read is accepted, zero included, whereas the width and
    // height below must be positive to replace the sheet's values.
    if (GetOutPaperSizeDefault(h, &v)) d.size = LONG(v);
    if (GetOutCustomPaperWidthDefault(h, &v) && LONG(v) > 0) d.width = LONG(v);
    if (GetOutCustomPaperHeightDefault(h, &v) && LONG(v) > 0) d.height = LONG(v);
    if (GetFeedDirectionDefault(h, &v)) d.feed = LONG(v);
    return d;
}

// Judges a direction and size against the stored custom dimensions, reading them anew at each call
// so that a change made since the dialog opened is taken into account.
BOOL unfit_for(LONG feed, LONG size, PageContext ctx)
{
    const Defaults d = read_defaults(ctx);
    return IsFeedDirectionUnfit(feed, size, d.width, d.height);
}

// Keeps the combo box and nProfileFeedDirection in step; on_feed goes back to the recorded value
// when a choice is refused, so changing one alone would make it restore a stale direction.
void set_feed(HWND hDlg, SheetWorkArea* w, LONG feed)
{
    select_value(hDlg, IDC_PPS_FEED, feed);
    if (w) w->nProfileFeedDirection = feed;
}

// After a size change or a profile without a size: ask to feed automatically when the direction
// does not suit; No puts the previous size back.
void default_check(HWND hDlg, PageContext ctx, LONG previousSize)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const LONG size = combo_value(hDlg, IDC_PPS_SIZE), feed = combo_value(hDlg, IDC_PPS_FEED);
    // A direction that suits the size needs no question. Automatic feeding (0) ends here too,
    // since IsFeedDirectionUnfit accepts every value other than the two edge directions.
    if (!unfit_for(feed, size, ctx)) return;
    if (MyMessageBoxStr(hDlg, MSG_DIR_CAPTION, MSG_DIR_TEXT, MSG_DIR_ASK, MB_YESNO | MB_ICONQUESTION, nullptr,
                        nullptr) == IDYES) {
        set_feed(hDlg, w, 0);
    } else {
        select_value(hDlg, IDC_PPS_SIZE, previousSize);
    }
}

// A profile the printer reported without a size: the defaults stand in for it.
bool size_unknown(const PPFValue& p) { return p.nPPFPaper == 0 || p.nPPFFeedDirection == paperdlg::PPF_FEED_NOSET; }

void show_defaults(HWND hDlg, bool show)
{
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
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    PrepareProfileList(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispUpdatePaperProfile);
    ShowWindow(GetDlgItem(hDlg, 1016), SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, 1015), SW_HIDE);
    FitAndFillProfileList(hDlg, ctx, nullptr);
    if (!dont_care()) {
        show_defaults(hDlg, false);
        return TRUE;
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const HANDLE h = GetSheetPrinter(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    BOOL made[4] = {};
    // Each flag in made marks one of the four defaults that now needs an initial value, which
    // comes from the sheet's default block. This has to precede read_defaults so that it sees the
    // seeded values.
    InitPaperProfileDefault(h, &made[0], &made[1], &made[2], &made[3]);
    if (def) {
        if (made[0]) SetOutPaperSizeDefault(h, DWORD(def->nPaperSize));
        if (made[1]) SetOutCustomPaperWidthDefault(h, DWORD(def->sizInUserDefPaperMM.cx));
        if (made[2]) SetOutCustomPaperHeightDefault(h, DWORD(def->sizInUserDefPaperMM.cy));
        if (made[3]) SetFeedDirectionDefault(h, DWORD(def->nFeedDirection));
    }
    const Defaults d = read_defaults(ctx);
    show_defaults(hDlg, true);
    fill_options(hDlg, IDC_PPS_FEED, pUiDeviceModel ? pUiDeviceModel->pFeedDirection : nullptr);
    // True as well for an empty list, since combo_value then gives -1, so a model without feed
    // options still gets its automatic entry.
    if (combo_value(hDlg, IDC_PPS_FEED, 0) != 0) {
        // The automatic choice leads the list, whatever the model lists.
        SendDlgItemMessageW(hDlg, IDC_PPS_FEED, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Auto"));
        SendDlgItemMessageW(hDlg, IDC_PPS_FEED, CB_SETITEMDATA, 0, 0);
    }
    build_size_rows(ctx, w);
    fill_sizes(hDlg, w);
    select_value(hDlg, IDC_PPS_FEED, d.feed);
    select_value(hDlg, IDC_PPS_SIZE, d.size);
    // The installed machine's printable width bounds long-edge feeding, checked just below.
    if (g_pDeviceOptionDef && pUiDeviceModel)
        dmode::ApplyOpMachineWidth(GetSheetDevOption(ctx), g_pDeviceOptionDef, pUiDeviceModel);
    if (w) {
        w->nProfileSizeCode = d.size;
        w->nProfileFeedDirection = d.feed;
        w->bProfileEnterToggle = 0;
    }
    // At opening, an unsuitable stored pair is corrected to automatic feeding without asking; the
    // question in default_check is kept for later changes. The stored default itself is not
    // rewritten until OK.
    if (IsFeedDirectionUnfit(d.feed, d.size, d.width, d.height)) set_feed(hDlg, w, 0);
    return TRUE;
}

// Handles an accepted size choice: runs the user size dialog if needed, refreshes the mismatch
// marks, checks the feed direction and only then records the size. The previous size is taken from
// the work area because the combo box already shows the new one.
void on_size(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    const LONG previous = w->nProfileSizeCode;
    const LONG size = combo_value(hDlg, IDC_PPS_SIZE);
    const Defaults d = read_defaults(ctx);
    // The stored defaults are published in the work area while the user size dialog and the
    // mismatch marking run, and reset to 0 straight after.
    w->nProfileRequestSize = d.size, w->nProfileRequestWidth = d.width, w->nProfileRequestHeight = d.height;
    bool counts = true;
    if (GetKeyState(VK_RETURN) < 0) {
        // An Enter press reaches here twice; only every other notification counts.
        w->bProfileEnterToggle ^= 1;
        // Starting from 0, the first notification sets the toggle to 1 and is passed over; the
        // second returns it to 0 and opens the dialog. Only the user size dialog is held back this
        // way; the steps after it run both times.
        counts = w->bProfileEnterToggle == 0;
    }
    if (size == paperdlg::kProfileUserSize && counts) {
        SetUserPaperTarget(ctx, UPT_PROFILE_DEFAULT);
        // The preview stays frozen for as long as the modal dialog is up. Any new way out of this
        // block has to unfreeze it.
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
    // Read back from the combo box, not taken from size, because a cancelled dialog or a No in
    // default_check may have restored the previous entry.
    w->nProfileSizeCode = combo_value(hDlg, IDC_PPS_SIZE);
}

// An unsuitable direction is refused with a warning and the last accepted one is put back.
// Recording from the combo box afterwards covers both outcomes.
void on_feed(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    const LONG feed = combo_value(hDlg, IDC_PPS_FEED);
    if (dont_care() && unfit_for(feed, combo_value(hDlg, IDC_PPS_SIZE), ctx)) {
        MyMessageBoxStr(hDlg, MSG_FEED_CAPTION, MSG_FEED_TEXT, feed == 1 ? MSG_FEED_SHORT : MSG_FEED_LONG,
                        MB_OK | MB_ICONWARNING, nullptr, nullptr);
        select_value(hDlg, IDC_PPS_FEED, w->nProfileFeedDirection);
    }
    w->nProfileFeedDirection = combo_value(hDlg, IDC_PPS_FEED);
}

void on_item_changed(HWND hDlg, PageContext ctx, const NMLISTVIEW* pNm)
{
    // Rows losing their selection also send this notification; only the one gaining it matters.
    if (!dont_care() || !pNm || !(pNm->uNewState & LVIS_SELECTED)) return;
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // The slot number fill_list stored with the row. It is checked against the current count
    // before it is used as an index.
    const LONG slot = LONG(pNm->lParam);
    if (!w || slot < 1 || slot > profile_count(w)) return;
    const bool unknown = size_unknown(w->aPaperProfiles[slot].ppf);
    enable_defaults(hDlg, unknown);
    if (unknown) default_check(hDlg, ctx, w->nProfileSizeCode);
}

// A row of the list: the whole row in the state's colours, each column's text clipped to its cell;
// the colour name grey unless the printer reports a colour of the user's own.
void draw_row(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* d)
{
    const HWND h = d->hwndItem;
    // No item means the list is empty and only the focus is being shown, so there is no row to
    // read.
    if (int(d->itemID) < 0) {
        DrawFocusRect(d->hDC, &d->rcItem);
        return;
    }
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const LONG slot = LONG(d->itemData);
    const PaperProfile* profile = w && slot >= 1 && slot <= profile_count(w) ? &w->aPaperProfiles[slot] : nullptr;
    const bool disabled = (d->itemState & ODS_DISABLED) || !IsWindowEnabled(h);
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    const COLORREF back = COLORREF(SendMessageW(h, LVM_GETBKCOLOR, 0, 0));
    const COLORREF fill = disabled   ? GetSysColor(COLOR_BTNFACE)
                          : selected ? GetSysColor(COLOR_HIGHLIGHT)
                          : back == CLR_NONE || back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : back;
    const COLORREF text = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const int saved = SaveDC(d->hDC);
    RECT client{};
    GetClientRect(h, &client);
    // The background runs on to the right edge of the client area, past the last column, so that a
    // selected row is highlighted over its full width.
    RECT row{d->rcItem.left, d->rcItem.top, client.right, d->rcItem.bottom};
    if (HBRUSH brush = CreateSolidBrush(fill)) {
        FillRect(d->hDC, &row, brush);
        DeleteObject(brush);
    }
    SetBkMode(d->hDC, TRANSPARENT);
    // With a base unit width of 8 this gives 8 / 4 + 5 = 7 pixels between the cell's edge and its
    // text.
    const int indent = LOWORD(GetDialogBaseUnits()) / 4 + 5;
    bool ownColour = false;
    if (profile && pUiDeviceModel) {
        const OptionItem* colour = paperdlg::FindOptionByValue(pUiDeviceModel->pMediaColor, profile->ppf.nPPFColor);
        ownColour = colour && std::strncmp(colour->key, "UserDefineColor", sizeof colour->key) == 0;
    }
    int left = d->rcItem.left, at = 0;
    for (int c = 0; c < kProfileColumns; ++c) {
        if (!shown_column(c)) continue;
        const int cx = int(SendMessageW(h, LVM_GETCOLUMNWIDTH, WPARAM(at), 0));
        WCHAR cell[CATALOGUE_TEXT_CCH] = {};
        LVITEMW it{};
        it.iSubItem = at;
        it.pszText = cell;
        it.cchTextMax = CATALOGUE_TEXT_CCH;
        // The text comes from the control, not from the work area, so the row shows what fill_list
        // put there.
        SendMessageW(h, LVM_GETITEMTEXTW, WPARAM(d->itemID), reinterpret_cast<LPARAM>(&it));
        SetTextColor(d->hDC, c == kColorNameColumn && !ownColour ? GetSysColor(COLOR_GRAYTEXT) : text);
        RECT box{left, d->rcItem.top, left + cx, d->rcItem.bottom};
        const UINT n = UINT(std::char_traits<WCHAR>::length(cell));
        ExtTextOutW(d->hDC, left + indent, d->rcItem.top + 1, ETO_CLIPPED, &box, cell, n, nullptr);
        left += cx;
        ++at;
    }
    // The device context is restored before the focus rectangle is drawn, because DrawFocusRect
    // inverts pixels and should not depend on the colours set for the cells.
    RestoreDC(d->hDC, saved);
    if ((d->itemState & ODS_FOCUS) && GetFocus() == h) DrawFocusRect(d->hDC, &row);
    // The default choices stand in only for a selected profile without a size.
    if (selected && dont_care() && profile) enable_defaults(hDlg, size_unknown(profile->ppf));
}

void draw_combo_item(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* d)
{
    // A pure focus change only toggles the focus rectangle, whose second drawing erases the first.
    // An item of -1 is the empty selection field, which has its background filled beforehand.
    if (int(d->itemID) < 0 || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        if (int(d->itemID) < 0) FillOwnerItemBack(d);
        DrawOwnerItemFocus(d);
        return;
    }
    FillOwnerItemBack(d);
    WCHAR name[49] = {};
    // The buffer takes 48 characters and the terminator; a longer entry is drawn without text.
    if (SendMessageW(d->hwndItem, CB_GETLBTEXTLEN, d->itemID, 0) < 49)
        SendMessageW(d->hwndItem, CB_GETLBTEXT, d->itemID, reinterpret_cast<LPARAM>(name));
    const LONG value = LONG(d->itemData);
    if (d->CtlID == UINT(IDC_PPS_SIZE)) {
        // A size gets its icon only if its row is marked. In the feed list, a direction that does
        // not suit the chosen size shows the option's own icon in place of the edge picture, or
        // the warning icon if the model does not list it.
        const dmode::PaperListEntry* row = find_size_row(GetSheetWorkArea(ctx), value);
        DrawOwnerItemSysIconText(d, row && row->dwMark ? row->wIcon : 0, name);
    } else if (unfit_for(value, combo_value(hDlg, IDC_PPS_SIZE), ctx)) {
        const OptionItem* o = paperdlg::FindOptionByValue(pUiDeviceModel ? pUiDeviceModel->pFeedDirection : nullptr, value);
        DrawOwnerItemSysIconText(d, o ? o->iconId : OPTION_ICON_WARNING, name);
    } else if (value == paperdlg::PPF_FEED_SEF || value == paperdlg::PPF_FEED_LEF) {
        DrawOwnerItemIconText(d, value == paperdlg::PPF_FEED_SEF ? kShortEdgeIcon : kLongEdgeIcon, name,
                              g_Framework.hImgRes);
    } else {
        DrawOwnerItemSysIconText(d, 0, name);
    }
    if ((d->itemState & ODS_FOCUS) && GetFocus() == d->hwndItem) DrawOwnerItemFocus(d);
}

void on_destroy(HWND hDlg)
{
    ReleaseProfileList(hDlg);
    free_size_rows(GetSheetWorkArea(GetPageContext(hDlg)));
}

void on_ok(HWND hDlg, PageContext ctx)
{
    paperdlg::WritePaperProfileReg(ctx);
    if (dont_care()) {
        const OEMDEV* def = GetSheetDefaultDMode(ctx);
        const HANDLE h = GetSheetPrinter(ctx);
        LONG size = combo_value(hDlg, IDC_PPS_SIZE), feed = combo_value(hDlg, IDC_PPS_FEED);
        // combo_value gives -1 when nothing is selected, for instance when a stored size is not
        // among the offered ones; the sheet's default is stored in that case, never the -1.
        if (size < 0) size = def ? def->nPaperSize : 0;
        if (feed < 0) feed = def ? def->nFeedDirection : 0;
        SetOutPaperSizeDefault(h, DWORD(size));
        SetFeedDirectionDefault(h, DWORD(feed));
    }
    EndDialog(hDlg, IDOK);
}

}  // namespace

// Has to run before the list is filled. The subclassing it installs is undone by
// ReleaseProfileList, so a dialog calling this one must call the other when it is destroyed.
void PrepareProfileList(HWND hDlg)
{
    if (const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST)) {
        // The template's list is a plain one, shared with the entry name select: these dialogs draw
        // its rows themselves.
        SetWindowLongPtrW(hList, GWL_STYLE, GetWindowLongPtrW(hList, GWL_STYLE) | LONG_PTR(LVS_OWNERDRAWFIXED));
        mediadlg::SubclassFullRowRepaint(hList);
    }
}

void FitAndFillProfileList(HWND hDlg, PageContext ctx, ProfileRowFilter keep)
{
    int widths[kProfileColumns];
    const int sum = fit_columns(hDlg, ctx, widths);
    RECT rc{};
    GetClientRect(GetDlgItem(hDlg, IDC_PPS_LIST), &rc);
    // The client rectangle starts at 0, so rc.right is its width. Columns totalling 900 in a
    // client width of 600 ask for 300 more; a dialog 640 wide has at most 160 to give, less three
    // times kEntryNameColumns, and the smaller figure is used. The columns keep their full widths
    // either way and the list scrolls for the rest.
    if (sum > rc.right) {
        RECT rd{};
        GetWindowRect(hDlg, &rd);
        // The widened dialog is at most 800 pixels wide.
        const int room = 800 - (rd.right - rd.left) - 3 * paperdlg::kEntryNameColumns;
        const int extra = sum - rc.right < room ? sum - rc.right : room;
        if (extra > 0) paperdlg::WidenSelectDialog(hDlg, extra);
    }
    fill_list(hDlg, ctx, TRUE, widths, keep);
}

void DrawProfileRow(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* pItem) { draw_row(hDlg, ctx, pItem); }

void ReleaseProfileList(HWND hDlg)
{
    if (const HWND hList = GetDlgItem(hDlg, IDC_PPS_LIST)) {
        mediadlg::ReleaseListImages(hList);
        mediadlg::RestoreListProc(hList);
    }
}

// Tells whether a size cannot be fed in the given direction. Short edge first is ruled out by the
// catalogue flag alone; long edge first also fails when the sheet's length exceeds the printable
// width. A length of 420 against a width of 320 is unfit, while an equal length passes.
BOOL IsFeedDirectionUnfit(LONG nDirection, LONG nSize, LONG /*nWidth*/, LONG nLength)
{
    if (nDirection != paperdlg::PPF_FEED_SEF && nDirection != paperdlg::PPF_FEED_LEF) return FALSE;
    const dmode::PaperRow* row = dmode::ProcessPaperCatalog().FindById(nSize);
    // A row's feed flag: 1 short edge first only, 2 long edge first only, 0 either.
    const LONG only = row ? row->bFeed : 0;
    if (nDirection == paperdlg::PPF_FEED_SEF) return only == 2;
    // The user size, and any size the catalogue does not know, is judged by the caller's length.
    const LONG length = nSize == paperdlg::kProfileUserSize || !row ? nLength : row->nLength;
    // Without a model, or with a printable width of 0, the length test is off and only the flag
    // decides.
    const LONG across = pUiDeviceModel ? pUiDeviceModel->nPrintableWidth : 0;
    return only == 1 || (across > 0 && length > across);
}

INT_PTR CALLBACK PaperProfileSelectDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared handling sees every message first; when it reports one as dealt with, its result
    // is returned and nothing below runs.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND: {
        const PageContext ctx = GetPageContext(hDlg);
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // CBN_SELENDOK arrives once a choice is accepted, so moving through the open list does not
        // raise the questions and warnings.
        if (id == IDC_PPS_SIZE && code == CBN_SELENDOK) { on_size(hDlg, ctx); return TRUE; }
        if (id == IDC_PPS_FEED && code == CBN_SELENDOK) { on_feed(hDlg, ctx); return TRUE; }
        // Stops the combo boxes' other notifications, so the switch below sees button clicks only.
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_PPS_REFRESH:
            paperdlg::AcquirePaperProfiles(hDlg, ctx, TRUE);
            fill_list(hDlg, ctx, FALSE, nullptr);   // a failed fetch leaves the list empty until Cancel
            return TRUE;
        case IDOK: on_ok(hDlg, ctx); return TRUE;
        case IDCANCEL:
            // Reads the stored profiles back into the work area, so that what a refresh fetched
            // does not outlive a cancelled dialog.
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
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        if (d->CtlID == UINT(IDC_PPS_LIST)) draw_row(hDlg, GetPageContext(hDlg), d);
        else if (d->CtlID == UINT(IDC_PPS_SIZE) || d->CtlID == UINT(IDC_PPS_FEED))
            draw_combo_item(hDlg, GetPageContext(hDlg), d);
        else return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    case WM_MEASUREITEM:
        // Windows asks for the height of a fixed owner-drawn combo box while creating it, before
        // WM_INITDIALOG, so this answer must not rely on the page context.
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
