// The Caption Detail dialog: direction, position, font, style, colour and size of the caption of the
// per-page row being edited, with a picture of its tab.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common/packed_field.h"
#include "common/sheet_state.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/perpage/perpage_sub_texts.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "common/builtin_defaults.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/dialogs/perpage/sub_dialog.h"
#include "dproc/dialogs/perpage/sub_drawing.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace {

// Pairs of control id and help id, closed by a single 0.
const DWORD kHelp[] = {1662, 3610, 1663, 3620, 1664, 3620, 1666, 3630, 1665, 3630, 1641, 3640, 1004, 3640,
                       1667, 3650, 1668, 3660, 1669, 3660, 1670, 3670, 1671, 3670, 3294, 3670, 3295, 3670,
                       1644, 3680, 1672, 3680, 1673, 3680, 1032, 9510, 1661, DWORD(-1), 1235, DWORD(-1),
                       1069, DWORD(-1), 0};
// Zero-terminated, and used twice: by the shared dialog head through kDesc and by on_init when it
// locks the controls.
const int kLock[] = {1662, 1663, 1664, 1666, 1665, 1641, 1004, 1667, 1668, 1669, 1670, 1671, 3294, 3295, 1644,
                     1672, 1673, 1032, 0};
// The Help button is the dialog's own (its text-fit check first).
const DlgCommonDesc kDesc{DLG_PPS_CAPTION_DETAIL, TRUE, g_DispTabTextDetails, kLock, kHelp, 0, 0, nullptr, 0};
constexpr DWORD kHelpContext = 3600;
const ClipTestItem kClipItems[] = {
    {1662, CLIP_GROUP, nullptr, 0}, {1667, CLIP_GROUP, nullptr, 0}, {1663, CLIP_STATIC, nullptr, 0},
    {1666, CLIP_STATIC, nullptr, 0}, {1641, CLIP_STATIC, nullptr, 0}, {1668, CLIP_STATIC, nullptr, 0},
    {1670, CLIP_STATIC, nullptr, 0}, {1644, CLIP_STATIC, nullptr, 0},
    {IDC_TT_ORIENT, CLIP_COMBO_ITEM, u"TabTextOrientation Combo", 20},
    {IDC_TT_POSV, CLIP_COMBO_ITEM, u"TabTextPositionV Combo", 20},
    {IDC_TT_POSH, CLIP_COMBO_ITEM, u"TabTextPositionH Combo", 20},
    {IDC_TT_FONT, CLIP_COMBO_ITEM, u"TabTextFontName Combo", 0},
    {IDC_TT_STYLE, CLIP_COMBO_ITEM, u"TabTextFontStyle Combo", 20},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0}, {1032, CLIP_BUTTON, nullptr, 0},
    {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
};

// The row's caption as the dialog opened lives in a block the work area points to; the dialog's
// end frees it.
BYTE* caption_backup(PageContext ctx, bool bMake)
{
    // Without a context or a work area there is nowhere to keep the block, and callers get null.
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return nullptr;
    void* p = w->pTabTextBackup;
    // An existing block is returned as it is. Without bMake none is created, so Cancel can't
    // mistake a fresh zero-filled block for the saved caption.
    if (!p && bMake) {
        p = LocalAlloc(LPTR, sizeof(TabText));
        w->pTabTextBackup = p;
    }
    return static_cast<BYTE*>(p);
}
// Clearing the pointer makes a second call harmless: WM_DESTROY follows OK and Cancel, which have
// already freed the block.
void free_caption_backup(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    if (void* p = w->pTabTextBackup) LocalFree(p);
    w->pTabTextBackup = nullptr;
}

// Ties a combo to the option table that fills it and to the caption field that holds its value.
struct Choice {
    int nCombo;
    const char* table;
    size_t offField;   // the record is packed: the field goes by offset
};
// Filling, selecting and command handling all loop over this table. The font combo is handled
// apart because its value is a name, not a number.
const Choice kChoices[] = {
    {IDC_TT_ORIENT, "TabTextOrientation", offsetof(TabText, nOrient)},
    {IDC_TT_POSV, "TabTextPositionV", offsetof(TabText, nPositionV)},
    {IDC_TT_POSH, "TabTextPositionH", offsetof(TabText, nPositionH)},
    {IDC_TT_STYLE, "TabTextFontStyle", offsetof(TabText, nStyle)},
    {IDC_TT_COLOR, "TabTextColor", offsetof(TabText, TextColor)},
};

// Colour swatches of VARNEL_R by colour.
struct Swatch {
    DWORD colour;
    int nBitmap;
};
const Swatch kSwatches[] = {{0x000000, 1124}, {0xC0C0C0, 1136}, {0x808080, 1127}, {0x000080, 1131}, {0x0000FF, 1135},
                            {0x800080, 1134}, {0xFF00FF, 1130}, {0x008000, 1128}, {0x00FF00, 1129}, {0x008080, 1133},
                            {0x00FFFF, 1138}, {0x800000, 1132}, {0xFF0000, 1125}, {0x808000, 1137}, {0xFFFF00, 1126}};

// Copies one caption's worth of bytes out of the built-in row, starting at its text field; TabText
// must therefore match the layout of the row from that field on.
TabText blank_caption()
{
    TabText t;
    std::memcpy(&t, BuiltInDefaultPerPageRow.ab + offsetof(ISPageListData, TabText_szText), sizeof t);
    return t;
}

// Decides by the model's country whether fill lists orientation value 2; the other orientations
// are listed regardless.
bool vertical_offered()
{
    const LONG c = UiModelOrEmpty().nCountry;
    return c == 17 || c == 18 || c == 1028 || c == 2052;
}

LONG field_of(const Choice& c, const TabText& t) { return GetPackedField<LONG>(t, c.offField); }
void set_field(const Choice& c, TabText& t, LONG v) { SetPackedField(t, c.offField, v); }

// A limit of 0 or less from the model becomes 1, so a model with both limits at 0 allows exactly
// the size 1.
LONG size_min() { return std::max<LONG>(UiModelOrEmpty().nPerPageListCaptionSizeMin, 1); }
LONG size_max() { return std::max<LONG>(UiModelOrEmpty().nPerPageListCaptionSizeMax, 1); }

// Empties the combo first, then walks the table until an entry is too short or has an empty key; a
// table that isn't found leaves the list empty. The rows carry their OptionItem, which
// draw_colour_item reads back.
void fill(HWND hDlg, const Choice& c)
{
    HWND h = GetDlgItem(hDlg, c.nCombo);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* o = FindStaticOptionTable(c.table); o && o->cb >= sizeof(OptionItem) && o->key[0];
         o = NextOptionItem(o)) {
        if (c.nCombo == IDC_TT_ORIENT && o->value == 2 && !vertical_offered()) continue;
        AddOptionComboRow(h, o);
    }
}

// Looks for the caption's face name by exact, case-sensitive comparison and clears the selection
// when the list doesn't hold it.
void select_font(HWND hDlg, const TabText& t)
{
    HWND h = GetDlgItem(hDlg, IDC_TT_FONT);
    WCHAR face[32];
    std::memcpy(face, t.szFontName, sizeof face);
    // Forces an end on the copied name, which also bounds the comparison below to 32 characters.
    face[31] = 0;
    const int n = int(SendMessageW(h, CB_GETCOUNT, 0, 0));
    int sel = -1;
    for (int i = 0; i < n && sel < 0; ++i) {
        WCHAR item[80] = {};
        // CB_GETLBTEXT has no length argument, so a name that would not fit the 80-character
        // buffer is skipped before it is fetched.
        if (SendMessageW(h, CB_GETLBTEXTLEN, WPARAM(i), 0) >= 80) continue;
        SendMessageW(h, CB_GETLBTEXT, WPARAM(i), LPARAM(item));
        int k = 0;
        while (item[k] && item[k] == face[k]) ++k;
        // The loop above stops at the first difference or at the end of the item; equality here
        // means both names ended together, so a mere prefix doesn't match.
        if (item[k] == face[k]) sel = i;
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
}

// Moves the selections only. The size has its own show_size, and callers that reload a whole
// caption call both.
void reselect(HWND hDlg, const TabText& t)
{
    for (const Choice& c : kChoices) SelectOptionComboValue(hDlg, c.nCombo, field_of(c, t), FALSE);
    select_font(hDlg, t);
}

// Shows the stored size pulled into the model's range. Setting the edit raises EN_CHANGE, so
// on_size can run inside this call and store the shown value in the row.
void show_size(HWND hDlg, const TabText& t)
{
    const LONG size = LONG(t.dwSize);   // copied: the record is packed
    const LONG v = std::min(std::max(size, size_min()), size_max());
    SetDlgItemInt(hDlg, IDC_TT_SIZE, UINT(v), FALSE);
    SendDlgItemMessageW(hDlg, IDC_TT_SIZE_SPIN, UDM_SETPOS32, 0, LPARAM(v));
}

// A stored tab position past the tab paper's count follows on instead.
void fix_tab_pos(PageContext ctx, ISPageListData& row)
{
    const InterSheetList* l = GetPublishedPerPageList(ctx);
    if (!l) return;
    TabText t = ReadTabText(row);
    // The row's flag picks tab paper 2 only when it is 2, otherwise paper 1. On a paper with five
    // tabs position 5 stays and 6 is reset to 0.
    if (ReadTabPaper(*l, row.fgUseTabPaper == 2 ? 2 : 1).nNumberOfTab < t.nTabPos) {
        t.nTabPos = 0;
        WriteTabText(row, t);
    }
}

void on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispTabTextDetails);
    const FontNameList* fonts = GetSheetFontNameList(ctx, hDlg);
    // A flag left set would make the first change of the size edit skip moving the spin.
    SetTabSpinFlag(ctx, FALSE);
    BuildTabPositionTable(hDlg, ctx);
    // The lists must be filled before reselect below, which searches them for the caption's
    // values.
    for (const Choice& c : kChoices) fill(hDlg, c);
    FillFontNameCombo(hDlg, IDC_TT_FONT, fonts);
    ISPageListData* row = GetCurrentPerPageRow(ctx);
    // Corrected in the row before the caption is read, so that the controls and the later backup
    // both see the corrected position.
    if (row) fix_tab_pos(ctx, *row);
    // Without a current row the built-in caption is shown, and the handlers then store nothing.
    const TabText t = row ? ReadTabText(*row) : blank_caption();
    reselect(hDlg, t);
    const LONG lo = size_min(), hi = size_max();
    SendDlgItemMessageW(hDlg, IDC_TT_SIZE_SPIN, UDM_SETBASE, 10, 0);
    // The range has to be in place before show_size sets the position, because an up-down control
    // limits a position to its range.
    SendDlgItemMessageW(hDlg, IDC_TT_SIZE_SPIN, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    char a[16], b[16];
    // The edit takes as many characters as the longer bound has digits: bounds of 6 and 72 allow
    // two.
    const int la = std::snprintf(a, sizeof a, "%d", int(lo)), lb = std::snprintf(b, sizeof b, "%d", int(hi));
    SendDlgItemMessageW(hDlg, IDC_TT_SIZE, EM_LIMITTEXT, WPARAM(std::max(la, lb)), 0);
    show_size(hDlg, t);
    // A model with 0 here offers no caption colour; the stored colour isn't changed by hiding the
    // controls.
    if (UiModelOrEmpty().nPPS_TabTextColor == 0) {
        ShowDlgItem(hDlg, IDC_TT_COLOR_LABEL, FALSE);
        ShowDlgItem(hDlg, IDC_TT_COLOR, FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_TT_COLOR_LABEL), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_TT_COLOR), FALSE);
    }
    LockDlgCtrls(hDlg, ctx, kLock);
    // Taken once the row is corrected and before the user can change anything. Every later change
    // goes straight into the row, so this copy is what Cancel relies on.
    BYTE* backup = caption_backup(ctx, true);
    if (row && backup) std::memcpy(backup, row->TabText_szText, sizeof(TabText));
    else if (row) {
        // Without room for the caption as it was, Cancel could not put it back: nothing is offered.
        FreeSheetFontNameList(ctx);
        // Ending the dialog while it is still being initialised closes it before it appears.
        EndDialog(hDlg, IDCANCEL);
    }
}

// Applies a pick from one of the table-driven combos to the row, and takes it back if the
// constraint check refuses it.
void on_choice(HWND hDlg, PageContext ctx, const Choice& c)
{
    ISPageListData* row = GetCurrentPerPageRow(ctx);
    const OptionItem* o = GetOptionComboRow(hDlg, c.nCombo);
    if (!row || !o) return;
    TabText t = ReadTabText(*row);
    const LONG was = field_of(c, t);
    set_field(c, t, o->value);
    // The row is written before the check because the check is given only the control's id, not
    // the new value.
    WriteTabText(*row, t);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, WORD(c.nCombo), -1, nullptr, 0))) {
        // The row is read again rather than reusing the earlier copy, so that only this field goes
        // back and caption fields changed during the check are kept.
        t = ReadTabText(*row);
        set_field(c, t, was);
        WriteTabText(*row, t);
        SelectOptionComboValue(hDlg, c.nCombo, was, FALSE);
    }
    UpdateHintArea(hDlg, ctx, DLG_PPS_CAPTION_DETAIL, TRUE);
    InvalidatePreview(hDlg);
}

// Same course as on_choice, except that a refusal puts the whole earlier caption back, not just
// the one field.
void on_font(HWND hDlg, PageContext ctx)
{
    ISPageListData* row = GetCurrentPerPageRow(ctx);
    HWND h = GetDlgItem(hDlg, IDC_TT_FONT);
    const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
    // A negative index means nothing is selected; the length test protects the 80-character buffer
    // below.
    if (!row || i < 0 || SendMessageW(h, CB_GETLBTEXTLEN, WPARAM(i), 0) >= 80) return;
    WCHAR item[80] = {};
    SendMessageW(h, CB_GETLBTEXT, WPARAM(i), LPARAM(item));
    TabText t = ReadTabText(*row);
    const TabText was = t;
    // Clearing the whole field removes the tail of a longer old name, and copying at most 31
    // characters leaves the last one as terminator.
    std::memset(t.szFontName, 0, sizeof t.szFontName);
    for (int k = 0; k < 31 && item[k]; ++k) t.szFontName[k] = item[k];
    WriteTabText(*row, t);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, IDC_TT_FONT, -1, nullptr, 0))) {
        WriteTabText(*row, was);
        select_font(hDlg, was);
    }
    UpdateHintArea(hDlg, ctx, DLG_PPS_CAPTION_DETAIL, TRUE);
    InvalidatePreview(hDlg);
}

// The size typed; FALSE when the edit holds no number.
bool read_size(HWND hDlg, LONG* pv)
{
    WCHAR t[16] = {};
    GetDlgItemTextW(hDlg, IDC_TT_SIZE, t, 16);
    // The first character must be a digit, so an empty text, a sign or a leading blank counts as
    // no number, while "12a" reads as 12.
    if (t[0] < u'0' || t[0] > u'9') return false;
    // Growth stops once the value reaches 100,000,000, so the largest result is 999,999,999, which
    // fits a LONG.
    long long v = 0;
    for (const WCHAR* p = t; *p >= u'0' && *p <= u'9'; ++p)
        if (v < 100000000) v = v * 10 + (*p - u'0');
    *pv = LONG(v);
    return true;
}

// Runs on every change of the size edit, whether typed, made by the spin or set by show_size.
void on_size(HWND hDlg, PageContext ctx)
{
    WCHAR t[16] = {};
    GetDlgItemTextW(hDlg, IDC_TT_SIZE, t, 16);
    FilterNumericEdit(hDlg, IDC_TT_SIZE, t, FALSE, FALSE);
    LONG v = 0;
    if (!read_size(hDlg, &v)) return;
    // When the flag says the spin made this change, the spin is left alone instead of being set
    // from its own text.
    if (!TakeTabSpinFlag(ctx)) SendDlgItemMessageW(hDlg, IDC_TT_SIZE_SPIN, UDM_SETPOS32, 0, LPARAM(v));
    ISPageListData* row = GetCurrentPerPageRow(ctx);
    // Values met halfway through typing are not stored: with a minimum of 6, typing 12 passes
    // through 1, and the row keeps its last valid size until 12 is complete. on_ok tests the edit
    // again for that reason.
    if (row && v >= size_min() && v <= size_max()) {
        TabText tt = ReadTabText(*row);
        tt.dwSize = v;
        WriteTabText(*row, tt);
    }
    InvalidateRect(hDlg, nullptr, FALSE);
}

// Resets the look of the caption in the row, then lets the constraints run and shows whatever the
// row holds afterwards.
void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, 1032);
    ISPageListData* row = GetCurrentPerPageRow(ctx);
    if (row) {
        // The text and the tab stay: only how the caption is printed goes back.
        const TabText def = blank_caption();
        TabText t = ReadTabText(*row);
        t.nOrient = 0;
        t.nPositionV = 1;
        t.nPositionH = 1;
        // Only the font name comes from the built-in caption; the other values are set here
        // directly.
        std::memcpy(t.szFontName, def.szFontName, sizeof t.szFontName);
        t.nStyle = 0;
        t.dwSize = 12;
        t.nRealTabPos = 1;
        t.TextColor = 0;
        WriteTabText(*row, t);
    }
    // The answer is ignored: nothing is rolled back, and the controls are reloaded from the row
    // below.
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_PPS_CAPTION_DETAIL, TRUE);
    if (row) {
        // Repeated after the constraints, and before the caption is read for display, as in
        // on_init.
        fix_tab_pos(ctx, *row);
        const TabText t = ReadTabText(*row);
        reselect(hDlg, t);
        // A model whose largest size is 10 shows 10 here, not the 12 written above.
        show_size(hDlg, t);
    }
}

// The row already holds the user's changes, so OK only checks the size and releases what the
// dialog kept.
void on_ok(HWND hDlg, PageContext ctx)
{
    LONG v = 0;
    // Tests the text in the edit, not the row: the row keeps the last valid size and would hide a
    // bad entry. Returning early keeps the backup, so Cancel still works afterwards.
    if (!read_size(hDlg, &v) || v < size_min() || v > size_max()) {
        MyMessageBox(hDlg, 1, 2, 64, MB_ICONWARNING, int(size_min()), int(size_max()));
        SetFocus(GetDlgItem(hDlg, IDC_TT_SIZE));
        return;
    }
    FreeSheetFontNameList(ctx);
    free_caption_backup(ctx);
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg, PageContext ctx)
{
    const BYTE* backup = caption_backup(ctx, false);
    // The caption must be copied back before the block is freed; without a row or a backup nothing
    // is restored.
    if (ISPageListData* row = GetCurrentPerPageRow(ctx); row && backup) std::memcpy(row->TabText_szText, backup, sizeof(TabText));
    free_caption_backup(ctx);
    FreeSheetFontNameList(ctx);
    EndDialog(hDlg, IDCANCEL);
}

// Draws the tab paper's name, its tab count and the print type's picture on the left, and the tab
// with its caption on the right.
void draw_preview(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* di)
{
    (void)hDlg;
    const ISPageListData* row = GetCurrentPerPageRow(ctx);
    const InterSheetList* l = GetPublishedPerPageList(ctx);
    HDC dc = di->hDC;
    const RECT rc = di->rcItem;
    // Background and frame come first, so the area is painted even when there is no row or list to
    // show.
    FillRect(dc, &rc, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawPreviewFrame(dc, &rc);
    if (!row || !l) return;
    const TabPaper paper = ReadTabPaper(*l, row->fgUseTabPaper == 2 ? 2 : 1);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // Combines the face of the default GUI font with the size and weight of the font now in the
    // device context, upright and unrotated.
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = tm.tmWeight;
    lf.lfHeight = tm.tmHeight;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    // Only the family bits are kept: the low bits of a text metric's pitch byte are flags with
    // another meaning than the pitch in a LOGFONT.
    lf.lfPitchAndFamily = BYTE(tm.tmPitchAndFamily & 0xF0);
    lf.lfItalic = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    // A tenth of the height is the line step: for an area 200 high the lines start 8, 28 and 48
    // below the top.
    const int height = rc.bottom - rc.top, width = rc.right - rc.left, k = height / 10;
    SIZE size{};
    WCHAR name[48] = {};
    // Fills the paper's name for the first line and its size, which DrawTabWithText needs at the
    // end.
    GetTabPaperSize(paper.nPaperSize, &size, name, 48);
    int len = 0;
    while (len < 47 && name[len]) ++len;
    ExtTextOutW(dc, rc.left + 5, rc.top + 8, 0, nullptr, name, UINT(len), nullptr);
    WCHAR line[HANDON_CCH + 16] = {};
    const PlatFmtArg args[2] = {PlatFmtWStr(g_HandOn.aszTabPaperView[4]), PlatFmtInt(paper.nNumberOfTab)};
    PlatFormatMessageText(line, HANDON_CCH + 16, u"%s%d", args, 2);
    len = 0;
    while (len < HANDON_CCH + 15 && line[len]) ++len;
    ExtTextOutW(dc, rc.left + 5, rc.top + k + 8, 0, nullptr, line, UINT(len), nullptr);
    // The print type's picture, stretched to a line's height.
    if (HBITMAP bmp = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(row->nPrintType == 0 || row->nPrintType == 4 ? 1119 : 1118))) {
        if (HDC m = CreateCompatibleDC(dc)) {
            BITMAP bm{};
            GetObjectW(bmp, sizeof bm, &bm);
            TEXTMETRICW now{};
            GetTextMetricsW(dc, &now);
            HGDIOBJ ob = SelectObject(m, bmp);
            StretchBlt(dc, rc.left + 23, rc.top + 2 * k + 8, int(bm.bmWidth * 1.2), int(now.tmHeight * 1.2), m, 0, 0,
                       bm.bmWidth, now.tmHeight, SRCCOPY);
            // A bitmap can't be deleted while it is selected into a device context, so the old
            // object goes back first.
            SelectObject(m, ob);
            DeleteDC(m);
        }
        DeleteObject(bmp);
    }
    // The font follows the same rule. If it couldn't be created, the texts were drawn with the
    // context's own font and nothing needs undoing.
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    const int top = rc.top + 2 * k + 8;
    // The tab takes the right half less a tenth of the width. In an area of 200 by 200 at the
    // origin it spans 100 to 180 across and 48 to 188 down, as 4% of the remaining 152 truncates
    // to 6, taken twice.
    const RECT tab = {rc.left + width / 2, top, rc.left + 2 * (width / 2) - width / 10,
                      rc.bottom - 2 * int(0.04 * (rc.bottom - top))};
    DrawTabWithText(dc, ctx, ReadTabText(*row), paper, &tab, size);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // OnSubDlgButton sees each command first and gets these three handlers; only what it doesn't
    // take reaches the switch below.
    static const SubDlgButtons kButtons{on_ok, on_cancel, on_default, u"Tab Text Details Dialog", kClipItems, kHelpContext};
    if (OnSubDlgButton(hDlg, ctx, id, code, kButtons)) return TRUE;
    switch (id) {
    case IDC_TT_FONT:
        // CBN_SELENDOK comes when the user accepts an item. Selecting by message sends no such
        // notice, so putting a refused choice back doesn't start another round.
        if (code == CBN_SELENDOK) on_font(hDlg, ctx);
        return TRUE;
    case IDC_TT_SIZE:
        if (code == EN_CHANGE) on_size(hDlg, ctx);
        return TRUE;
    default:
        for (const Choice& c : kChoices)
            if (c.nCombo == id) {
                if (code == CBN_SELENDOK) on_choice(hDlg, ctx, c);
                return TRUE;
            }
        return FALSE;
    }
}

// Paints a row of the colour combo: a swatch for the value, then the option's name.
void draw_colour_item(const DRAWITEMSTRUCT* di)
{
    const auto* o = reinterpret_cast<const OptionItem*>(di->itemData);
    // The item id is -1 when there is nothing to draw a row for, such as an empty combo.
    if (int(di->itemID) < 0 || !o) {
        DrawOptionComboItem(di, nullptr);
        return;
    }
    DrawOptionComboItem(di, u"");
    // A colour that isn't in the swatch table leaves this at 0, and the row shows its name alone.
    int bmp = 0;
    for (const Swatch& s : kSwatches)
        if (s.colour == DWORD(o->value)) bmp = s.nBitmap;
    // Centres a height of 16 in the row: a row 20 high puts it 2 below the top.
    const int y = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - 16) / 2;
    if (bmp) DrawMaskedBitmap(di->hDC, 1063, bmp, di->rcItem.left + 2, y);
    RECT text = di->rcItem;
    text.left += 22;
    int len = 0;
    while (len < 47 && o->name[len]) ++len;
    // Clipping keeps a long name inside the row's rectangle.
    ExtTextOutW(di->hDC, text.left, text.top + 2, ETO_CLIPPED, &text, o->name, UINT(len), nullptr);
}

}  // namespace

// The shared head gets every message first and may answer it; the switch handles what is left.
INT_PTR CALLBACK TabTextDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG: on_init(hDlg, lParam); return 0;
    // Covers a dialog that goes away without OK or Cancel; after either of them the block is
    // already gone.
    case WM_DESTROY: free_caption_backup(GetPageContext(hDlg)); return FALSE;
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code != UDN_DELTAPOS || hdr->idFrom != IDC_TT_SIZE_SPIN) return FALSE;
        // The up-down still moves its own position (the notification's answer stays 0).
        return SpinDeltaPos(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMUPDOWN*>(lParam));
    }
    // Windows sends this for fixed-height owner-drawn combos before WM_INITDIALOG, so the answer
    // must not depend on anything on_init sets up.
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m->CtlID == IDC_TT_COLOR) m->itemHeight = 20;
        else if (m->CtlID == IDC_TT_ORIENT || m->CtlID == IDC_TT_POSV || m->CtlID == IDC_TT_POSH || m->CtlID == IDC_TT_STYLE)
            m->itemHeight = 16;
        else return FALSE;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        switch (di->CtlID) {
        case IDC_TT_PREVIEW: draw_preview(hDlg, GetPageContext(hDlg), di); return TRUE;
        case IDC_TT_COLOR: draw_colour_item(di); return TRUE;
        // The four plain choice combos share the standard row drawing; only the colour combo and
        // the preview have their own.
        case IDC_TT_ORIENT: case IDC_TT_POSV: case IDC_TT_POSH: case IDC_TT_STYLE: DrawOptionComboItem(di, nullptr); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}
