// The Watermark Setting dialog: one list entry per watermark of the display order, each carrying its
// own copy of the record; the controls edit the document's current watermark, which goes back into its
// entry when the user moves to another one, adds one, or presses OK. Only OK writes the sheet's lists.
#include "dproc/dialogs/overlay/watermark_setting_dlg.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/font_face.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/registry_lists.h"
#include "common/wm_order.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/stores/watermarks/watermark_counts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "common/user_keys.h"
#include "common/watermark_store.h"
#include "plat/commctrl.h"
#include "plat/commdlg.h"

namespace {

enum : int {
    IDC_LIST = IDC_WATERMARK_LIST, IDC_UP = 1679, IDC_DOWN = 1680, IDC_NAME = 1677, IDC_STRING = 1678,
    IDC_NEW = 1602, IDC_DELETE = 1684, IDC_FONT = 1350, IDC_STYLE = 1352, IDC_COLOR = 1351, IDC_SIZE = 1689,
    IDC_SIZE_SPIN = 1349, IDC_FRAME = 1692, IDC_DENSITY_SLIDER = 1675, IDC_DENSITY = 3500, IDC_DENSITY_SPIN = 3499,
    IDC_DENSITY_SWATCH = 1451, IDC_XSLIDER = 1697, IDC_YSLIDER = 1696, IDC_X = 1443, IDC_X_SPIN = 1444,
    IDC_Y = 1447, IDC_Y_SPIN = 1448, IDC_CENTER = 1342, IDC_ANGLE = 1344, IDC_ANGLE_SPIN = 1346,
    IDC_TRANSPARENT = 1056, IDC_FIRST_PAGE = 1054, IDC_REPEAT = 1234, IDC_SHARING = 1581,
    IDC_INFO_Y = 1439, IDC_INFO_X = 1440, IDC_DEFAULT = 1032,
};
constexpr LONG kPageId = DLG_WATERMARK_SETTING;
constexpr DWORD kBlockSize = 456;   // the public flag and the record, zero-filled to a round size

const DWORD kHelpIds[] = {
    1450, 5250, 1681, 5250, 1679, 5250, 1680, 5250, 1682, 5110, 1677, 5110, 1683, 5120, 1678, 5120,
    1602, 5260, 1684, 5270, 1439, 5190, 1696, 5190, 1698, 5190, 1699, 5190, 1440, 5190, 1697, 5190,
    1701, 5190, 1700, 5190, 1441, 5200, 1442, 5210, 1443, 5210, 1444, 5210, 1445, 5210, 1446, 5220,
    1447, 5220, 1448, 5220, 1449, 5220, 1342, 5230, 1383, 5160, 1344, 5160, 1346, 5160, 1384, 5160,
    1685, 5130, 1350, 5130, 1686, 5150, 1352, 5150, 1687, 5170, 1351, 5170, 1688, 5140, 1689, 5140,
    1349, 5140, 1690, 5140, 1691, 5180, 1692, 5180, 1385, 5280, 1451, 5280, 1694, 5280, 1675, 5280,
    1695, 5280, 3500, 5280, 3499, 5280, 1581, 5240, 1056, 5030, 1054, 5040, 1234, 5050, 1032, 9510,
    1693, DWORD(-1), 1069, DWORD(-1), 0, 0,
};
constexpr DWORD kHelpContext = 5000;
// MessageStr entries: the "Warning" caption, and the note that a watermark store could not be read.
constexpr int kWarningCaption = 7, kUnreadableText = 248;
// The note that the watermark's text can be printed only at a smaller size; the check is off while the model
// has no text for it.
constexpr int kSizeText = 251;
// The smallest size size_fits goes down to, the same as the lower limit of the size edit.
constexpr int kMinSize = 7;
// The Help button is the dialog's own (it runs the text-fit check first), so the common chain gets no
// context for it.
const DlgCommonDesc kDesc{kPageId, TRUE, g_DispWatermark, nullptr, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};

// The text-fit check in template order; the three owner-drawn combos draw an icon before the name.
const ClipTestItem kClip[] = {
    {1450, CLIP_GROUP, nullptr, 0},     {IDC_LIST, CLIP_LIST_ITEM, u"Watermark List", 0},
    {1679, CLIP_BUTTON, nullptr, 0},    {1680, CLIP_BUTTON, nullptr, 0},
    {1602, CLIP_BUTTON, nullptr, 0},    {1684, CLIP_BUTTON, nullptr, 0},
    {1682, CLIP_STATIC, nullptr, 0},    {1683, CLIP_STATIC, nullptr, 0},
    {1685, CLIP_STATIC, nullptr, 0},    {IDC_FONT, CLIP_COMBO_ITEM, u"WM_Font Combo", 0},
    {1686, CLIP_STATIC, nullptr, 0},    {IDC_STYLE, CLIP_COMBO_ITEM, u"WM_Style Combo", 20},
    {1688, CLIP_STATIC, nullptr, 0},    {1690, CLIP_STATIC, nullptr, 0},
    {1687, CLIP_STATIC, nullptr, 0},    {IDC_COLOR, CLIP_COMBO_ITEM, u"WM_Color Combo", 20},
    {1385, CLIP_STATIC, nullptr, 0},    {1694, CLIP_STATIC, nullptr, 0},
    {1695, CLIP_STATIC, nullptr, 0},    {1691, CLIP_STATIC, nullptr, 0},
    {IDC_FRAME, CLIP_COMBO_ITEM, u"WM_Box Combo", 20},
    {1383, CLIP_STATIC, nullptr, 0},    {1384, CLIP_STATIC, nullptr, 0},
    {1441, CLIP_GROUP, nullptr, 0},     {1700, CLIP_STATIC, nullptr, 0},
    {1701, CLIP_STATIC, nullptr, 0},    {1698, CLIP_STATIC, nullptr, 0},
    {1699, CLIP_STATIC, nullptr, 0},    {1442, CLIP_STATIC, nullptr, 0},
    {1445, CLIP_STATIC, nullptr, 0},    {1446, CLIP_STATIC, nullptr, 0},
    {1449, CLIP_STATIC, nullptr, 0},    {1342, CLIP_BUTTON, nullptr, 0},
    {1056, CLIP_CHECK, nullptr, 0},     {1054, CLIP_CHECK, nullptr, 0},
    {1234, CLIP_CHECK, nullptr, 0},     {1581, CLIP_CHECK, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0}, {IDOK, CLIP_BUTTON, nullptr, 0},
    {IDCANCEL, CLIP_BUTTON, nullptr, 0},    {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

// The controls that edit the current watermark. enable_rules switches them as one group; the list,
// Up, Down and New are not among them, since they have conditions of their own.
const int kEditGroup[] = {
    1682, 1677, 1683, 1678, 1684, 1685, 1350, 1686, 1352, 1687, 1351, 1385, 1451, 1694, 1675, 1695, 3500, 3499,
    1688, 1689, 1349, 1690, 1691, 1692, 1581, 1056, 1054, 1234, 1696, 1698, 1699, 1697, 1700, 1701, 1441, 1442,
    1443, 1444, 1445, 1446, 1447, 1448, 1449, 1342, 1383, 1344, 1346, 1384, 1032,
};
// The controls on_draw hands to ReqDrawStopInfoIcon.
const int kStopIcons[] = {2217, 2218, 2219, 2368, 2547};
// Shown only for a model with a density in place of a colour; on_init hides either these or the
// colour combo.
const int kDensityCtrls[] = {1385, 1451, 1694, 1695, 1675, 3500, 3499};

// The dialog's own state beside the working block: the page context, its tool-tip windows, the Sharing
// state of the current entry, the mark that lets an unnamed entry load while New Add runs, and the
// guard that keeps the edits' change handlers quiet while the dialog itself fills them.
struct State {
    PageContext ctx = nullptr;
    HWND hTip = nullptr;
    bool bPublic = false;
    bool bAdding = false;
    bool bFilling = false;
    // Found once at opening: whether the user may change, add and delete the public watermarks.
    bool bMayEditPublic = false;
    // With this set, crColor is edited as a density of 0 to 255 and the colour combo is neither
    // filled nor read.
    bool bMono = false;
    ItemTipList pageTips{};        // the page's item tips, set aside while the Font combo has the sheet's
    bool bTips = false;
    WatermarkDrawInfo ownDraw{};   // used when the sheet has no drawing record of its own
};

// Guards the map alone. The State behind a pointer is used by the messages of its own window and
// lives until on_destroy takes it out of the map.
std::mutex g_lock;
std::map<HWND, State*> g_states;

// Null before on_init has registered the window and after on_destroy, so the dialog procedure
// tests it.
State* state_of(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = g_states.find(hDlg);
    return it == g_states.end() ? nullptr : it->second;
}

// The sheet's working block itself, not a copy: what the handlers write here is what the
// constraint check and the preview see.
OEMDEV* doc(const State* s) { return GetSheetDocDMode(s->ctx); }
HWND list(HWND hDlg) { return GetDlgItem(hDlg, IDC_LIST); }
LONG count(HWND hDlg) { return LONG(SendMessageW(list(hDlg), LB_GETCOUNT, 0, 0)); }

// An index outside the list gives LB_ERR and so null, which the four helpers below accept: they
// then read 0 or an empty record and write nothing. The block belongs to its list entry and is
// freed by on_delete or on_destroy.
BYTE* block_at(HWND hDlg, LONG i)
{
    const LRESULT data = SendMessageW(list(hDlg), LB_GETITEMDATA, WPARAM(i), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<BYTE*>(data);
}
// A block starts with a 4-byte flag, 1 for a public watermark, and the record follows at offset 4.
// Both are copied with memcpy, so neither needs to be aligned.
DWORD flag_of(const BYTE* b) { DWORD v = 0; if (b) std::memcpy(&v, b, 4); return v; }
void set_flag(BYTE* b, DWORD v) { if (b) std::memcpy(b, &v, 4); }
WMInfo info_of(const BYTE* b) { WMInfo w{}; if (b) std::memcpy(&w, b + 4, sizeof w); return w; }
void set_info(BYTE* b, const WMInfo& w) { if (b) std::memcpy(b + 4, &w, sizeof w); }

// Asked for anew at each use, so the sheet's record is taken whenever there is one; State's own
// record is the fallback.
WatermarkDrawInfo* draw_info(State* s)
{
    SheetWorkArea* w = GetSheetWorkArea(s->ctx);
    void* p = w ? w->pWmkDrawInfo : nullptr;
    return p ? static_cast<WatermarkDrawInfo*>(p) : &s->ownDraw;
}

// Called after the working record changes. The invalidated preview control is owner-drawn, so the
// picture itself comes later, with its WM_DRAWITEM.
void rebuild_draw(HWND hDlg, State* s)
{
    MakeWatermarkDrawInfo(draw_info(s), &doc(s)->WmkInfo);
    InvalidateRect(GetDlgItem(hDlg, IDC_WATERMARK_PREVIEW), nullptr, FALSE);
}

// Runs the constraints for one control against the document as it stands. A caller must therefore
// store the new value first, and put the old one back when IsCheckRefused says so.
LONG check(HWND hDlg, State* s, WORD id) { return DoConstraintsEx(FALSE, hDlg, s->hTip, id, -1, nullptr, 0); }

// cch counts the terminator: 32 returns at most 31 characters. The local buffer caps it at 300.
std::u16string text_of(HWND hDlg, int id, int cch)
{
    WCHAR t[300] = {};
    GetDlgItemTextW(hDlg, id, t, cch < 300 ? cch : 300);
    return t;
}

// A whole signed decimal number and nothing else.
bool int_of(HWND hDlg, int id, LONG* out)
{
    const std::u16string t = text_of(hDlg, id, 16);
    size_t i = t.size() && t[0] == u'-' ? 1 : 0;
    // An empty text and a lone "-" have no digit and fail. With at most 8 characters, sign
    // included, the value stays below 100,000,000 and cannot overflow a LONG. "-180" starts at
    // index 1, collects 180 and is negated at the end.
    if (i == t.size() || t.size() > 8) return false;
    LONG v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return false;
        v = v * 10 + (t[i] - u'0');
    }
    *out = t[0] == u'-' ? -v : v;
    return true;
}

// Setting the text raises EN_CHANGE, which on_scroll relies on to get the number into the record;
// show_all holds that back with bFilling.
void set_int(HWND hDlg, int id, LONG v)
{
    char a[16];
    std::snprintf(a, sizeof a, "%ld", long(v));
    WCHAR w[16] = {};
    for (int i = 0; a[i]; ++i) w[i] = WCHAR(a[i]);
    SetDlgItemTextW(hDlg, id, w);
}

// Copies at most cchMax characters and always leaves room for a terminator. The rest of the buffer
// is zeroed, which matters because whole records are compared with memcmp in select_current.
void copy_text(WCHAR* dst, size_t cchDst, const std::u16string& src, size_t cchMax)
{
    std::memset(dst, 0, cchDst * sizeof(WCHAR));
    for (size_t i = 0; i < src.size() && i < cchMax && i + 1 < cchDst; ++i) dst[i] = src[i];
}

// The packed record's texts may sit at odd addresses: they go through aligned buffers.
std::u16string title_of(const WMInfo& w)
{
    // One character longer than the field, so a title without a terminator still ends.
    WCHAR t[33] = {};
    std::memcpy(t, w.szWmkTitle, sizeof w.szWmkTitle);
    return t;
}
void set_title(WMInfo* w, const std::u16string& s)
{
    // The buffer is as large as the field, so the copy replaces all of it, at most 31 characters
    // and zeros after them.
    WCHAR t[32];
    copy_text(t, 32, s, 31);
    std::memcpy(w->szWmkTitle, t, sizeof t);
}
std::u16string string_of(const WMInfo& w)
{
    WCHAR t[130] = {};
    std::memcpy(t, w.szWmkStr, sizeof w.szWmkStr);
    return t;
}
std::u16string face_of(const WMInfo& w)
{
    WCHAR t[33] = {};
    std::memcpy(t, w.szFontName, sizeof w.szFontName);
    return t;
}

// Rows are stepped by the byte size each one carries, not by sizeof(OptionItem).
const OptionItem* next_row(const OptionItem* p)
{
    return reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
}

void fill_rows(HWND hDlg, int id, const char* section)
{
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    const OptionItem* p = FindStaticOptionTable(section);
    // A row smaller than OptionItem ends the walk; with a size of 0 next_row would stay on the
    // same row. The guard stops after 64 rows in any case.
    for (int guard = 0; p && p->key[0] && p->cb >= sizeof(OptionItem) && guard < 64; ++guard, p = next_row(p)) {
        const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->name));
        if (i < 0) continue;
        // The colour list carries colours, the others their rows.
        const LPARAM data = id == IDC_COLOR ? LPARAM(DWORD(p->value)) : reinterpret_cast<LPARAM>(p);
        // The data goes to the index that CB_ADDSTRING returned, which need not be the row's
        // number in the table.
        SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(i), data);
    }
}

// For the style and frame combos only: their item data are row pointers, while the colour combo's
// data are colours and must not be read through here.
const OptionItem* row_at(HWND hDlg, int id, LRESULT i)
{
    if (i < 0) return nullptr;
    const LRESULT d = SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(i), 0);
    return d == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(d);
}
const OptionItem* selected_row(HWND hDlg, int id)
{
    return row_at(hDlg, id, SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0));
}
// A value that no row carries leaves pick at -1, which clears the selection; commit then stops at
// that combo.
void select_row(HWND hDlg, int id, LONG value)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (const OptionItem* r = row_at(hDlg, id, i); r && r->value == value) pick = i;
    SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(pick), 0);
}

// The chooser's entry stays where its row is in the colour table, whatever colour it carries: a document
// colour that no row names (a model's default grey, say) is shown on it without a chosen-colour mark, and
// the entry must still open the chooser and be found for the next unnamed colour.
LRESULT chooser_entry(HWND hDlg)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETCOUNT, 0, 0);
    LRESULT i = 0;
    for (const OptionItem* q = FindStaticOptionTable("WM_Color"); q && q->key[0] && q->cb >= sizeof(OptionItem) && i < n;
         q = next_row(q), ++i)
        if (DWORD(q->value) > 0xFFFFFF) return i;
    return -1;
}

// The entry whose colour equals the watermark's; else the chooser's entry takes the colour.
void show_color(HWND hDlg, LONG cr)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETCOUNT, 0, 0);
    // All 32 bits are compared. A chosen red, 0xFF0000FF, therefore does not match a plain row of
    // 0x000000FF and goes to the chooser's entry.
    for (LRESULT i = 0; i < n; ++i)
        if (DWORD(SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETITEMDATA, WPARAM(i), 0)) == DWORD(cr)) {
            SendDlgItemMessageW(hDlg, IDC_COLOR, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    const LRESULT c = chooser_entry(hDlg);
    if (c >= 0) SendDlgItemMessageW(hDlg, IDC_COLOR, CB_SETITEMDATA, WPARAM(c), LPARAM(DWORD(cr)));
    SendDlgItemMessageW(hDlg, IDC_COLOR, CB_SETCURSEL, WPARAM(c), 0);
}

// The density is the inverse of the grey level, read from the lowest byte: 0x404040 is 64 and
// gives 191. gray_of(191) goes back to 64 and repeats it in all three channels; density 255 is
// black and 0 is white.
LONG density_of(LONG cr) { return 255 - LONG(cr & 0xFF); }
LONG gray_of(LONG v) { const DWORD g = DWORD(255 - v) & 0xFF; return LONG(g | (g << 8) | (g << 16)); }

void slider(HWND hDlg, int id, LONG lo, LONG hi, LONG page, LONG tick)
{
    // The minimum is set without a redraw and the maximum with one, so the slider is painted once
    // for both.
    SendDlgItemMessageW(hDlg, id, TBM_SETRANGEMIN, FALSE, lo);
    SendDlgItemMessageW(hDlg, id, TBM_SETRANGEMAX, TRUE, hi);
    SendDlgItemMessageW(hDlg, id, TBM_SETPAGESIZE, 0, page);
    SendDlgItemMessageW(hDlg, id, TBM_SETLINESIZE, 0, 1);
    if (tick) SendDlgItemMessageW(hDlg, id, TBM_SETTICFREQ, WPARAM(tick), 0);
}
void spin(HWND hDlg, int id, LONG lo, LONG hi)
{
    SendDlgItemMessageW(hDlg, id, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, id, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
}
void set_slider(HWND hDlg, int id, LONG v) { SendDlgItemMessageW(hDlg, id, TBM_SETPOS, TRUE, v); }

void check_box(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The controls show the working record.
void show_all(HWND hDlg, State* s)
{
    // Works on a copy, so all the controls are filled from one and the same record.
    const WMInfo w = doc(s)->WmkInfo;
    // Without this mark each text set below would raise EN_CHANGE and on_edit_change would write
    // into the record, or rebuild the list entry, while the controls are only half filled.
    s->bFilling = true;
    WCHAR t[130];
    copy_text(t, 32, title_of(w), 31);
    SetDlgItemTextW(hDlg, IDC_NAME, t);
    copy_text(t, 130, string_of(w), 128);
    SetDlgItemTextW(hDlg, IDC_STRING, t);
    copy_text(t, 33, face_of(w), 31);
    // A face that is not in the combo gives CB_ERR and so no selection; commit then keeps the face
    // the record already has.
    SendDlgItemMessageW(hDlg, IDC_FONT, CB_SETCURSEL,
                        WPARAM(SendDlgItemMessageW(hDlg, IDC_FONT, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(t))), 0);
    set_int(hDlg, IDC_SIZE, w.wSize);
    select_row(hDlg, IDC_STYLE, w.nStyle);
    set_int(hDlg, IDC_ANGLE, w.nAngle);
    if (s->bMono) {
        set_int(hDlg, IDC_DENSITY, density_of(w.crColor));
        set_slider(hDlg, IDC_DENSITY_SLIDER, density_of(w.crColor));
    } else {
        show_color(hDlg, w.crColor);
    }
    select_row(hDlg, IDC_FRAME, w.wFrame);
    set_int(hDlg, IDC_X, w.ptWmkPos.x);
    set_int(hDlg, IDC_Y, w.ptWmkPos.y);
    set_slider(hDlg, IDC_XSLIDER, w.ptWmkPos.x);
    // A vertical slider has its minimum at the top, while a larger y means higher on the page, so
    // the sign turns: y = 40 puts the thumb at -40, above the middle.
    set_slider(hDlg, IDC_YSLIDER, -w.ptWmkPos.y);
    check_box(hDlg, IDC_SHARING, s->bPublic);
    check_box(hDlg, IDC_TRANSPARENT, w.bBkGrnd);
    check_box(hDlg, IDC_FIRST_PAGE, w.bFstPg);
    check_box(hDlg, IDC_REPEAT, w.bMultiStamp);
    s->bFilling = false;
}

void enable(HWND hDlg, int id, bool on)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h) return;
    // The focus leaves a control that goes grey for the next one that can take it.
    if (!on && GetFocus() == h) {
        // Disabled before the search, because GetNextDlgTabItem passes over disabled controls. The
        // search runs backwards for Down and forwards for the others.
        EnableWndIfVisible(h, FALSE);
        if (HWND next = GetNextDlgTabItem(hDlg, h, id == IDC_DOWN)) SetFocus(next);
        return;
    }
    EnableWndIfVisible(h, on ? TRUE : FALSE);
}

void enable_rules(HWND hDlg, State* s)
{
    const LONG P = CountPublicWatermarks(hDlg), Q = CountPrivateWatermarks(hDlg);
    const LONG pos = doc(s)->wWmkListPos;
    const bool any = P + Q > 0;
    // A record with a key is one of the factory watermarks, which on_default looks up by that key.
    // Such an entry can be neither deleted nor made private while it is public.
    const bool builtIn = doc(s)->WmkInfo.szKey[0] != 0;
    const bool mayEdit = s->bMayEditPublic;
    const bool group = any && (!s->bPublic || mayEdit);
    // The whole group is switched first and then Sharing and Delete are narrowed; the other way
    // round the loop would undo their stricter rules.
    for (int id : kEditGroup) enable(hDlg, id, group);
    if (group) {
        // Changing the kind moves the watermark to the other list, so that list must have room: a
        // public one needs a free private place and no key, a private one a free public place.
        enable(hDlg, IDC_SHARING, mayEdit && (s->bPublic ? Q < LONG(kMaxPrivateWatermarks) && !builtIn
                                                         : P < LONG(kMaxPublicWatermarks)));
        enable(hDlg, IDC_DELETE, !s->bPublic || (mayEdit && !builtIn));
    }
    // With the right to edit public watermarks, room in either list is enough, and on_new picks
    // the kind; without it only private places count.
    enable(hDlg, IDC_NEW, mayEdit ? (P < LONG(kMaxPublicWatermarks) || Q < LONG(kMaxPrivateWatermarks))
                                  : Q < LONG(kMaxPrivateWatermarks));
    enable(hDlg, IDC_UP, pos > 0);
    // The last entry cannot go down: with 2 public and 3 private ones, position 4 gives 5 < 5, and
    // the button goes grey.
    enable(hDlg, IDC_DOWN, pos + 1 < P + Q);
    // Comes last so that it overrides everything enabled above.
    if (!IsSheetPermitted(s->ctx)) {
        for (int id : {int(IDC_LIST), 1450, int(IDC_UP), int(IDC_DOWN), int(IDC_NEW)}) enable(hDlg, id, false);
        for (int id : kEditGroup) enable(hDlg, id, false);
    }
}

void select_entry(HWND hDlg, LONG i) { SendMessageW(list(hDlg), LB_SETCURSEL, WPARAM(i), 0); }

// The entry at the document's position becomes the current one (the position falls back to the first).
void select_current(HWND hDlg, State* s)
{
    OEMDEV* d = doc(s);
    const LONG n = count(hDlg);
    if (n > 0) {
        // A stored position can lie past the end of the list. Falling back to 0 changes the
        // document, so the sheet is told and the preset selection is cleared.
        if (d->wWmkListPos >= n) {
            d->wWmkListPos = 0;
            SendMessageW(GetParent(hDlg), PSM_CHANGED, WPARAM(hDlg), 0);
            ClearEasySetSelectionFromDialog(hDlg, s->ctx, d);
        }
        const BYTE* b = block_at(hDlg, d->wWmkListPos);
        const WMInfo w = info_of(b);
        // An entry without a title does not replace the working record, unless on_new is adding
        // it. An equal record is not written again.
        if (std::memcmp(&w, &d->WmkInfo, sizeof w) != 0 && (w.szWmkTitle[0] || s->bAdding)) d->WmkInfo = w;
        s->bPublic = flag_of(b) == 1;
        select_entry(hDlg, d->wWmkListPos);
    }
    enable_rules(hDlg, s);
}

// Takes the entry over without a condition, unlike select_current, and does not move the list's
// selection: the caller does that where it is needed.
void load_entry(HWND hDlg, State* s, LONG i)
{
    const BYTE* b = block_at(hDlg, i);
    doc(s)->WmkInfo = info_of(b);
    doc(s)->wWmkListPos = WORD(i);
    s->bPublic = flag_of(b) == 1;
}

// The limits go into the message text; the focus then goes to the control at fault.
void warn(HWND hDlg, int id, int entry, int lo, int hi)
{
    MyMessageBox(hDlg, 1, 2, entry, MB_OK | MB_ICONWARNING, lo, hi);
    FocusDlgItem(hDlg, id);
}

bool read_range(HWND hDlg, int id, LONG lo, LONG hi, LONG* out, int entry)
{
    // A number outside the limits is still stored in *out, so callers use the value only after
    // true.
    if (int_of(hDlg, id, out) && *out >= lo && *out <= hi) return true;
    warn(hDlg, id, entry, lo, hi);
    return false;
}

// Stores every control into the working record and that record into the current entry; the first
// control without a valid value keeps the focus and fails the commit.
bool commit(HWND hDlg, State* s)
{
    const LONG n = count(hDlg);
    // With no entry there is nothing to store, and OK may go on to write empty lists.
    if (n == 0) return true;
    if (SendMessageW(list(hDlg), LB_GETCURSEL, 0, 0) == LB_ERR) return false;
    OEMDEV* d = doc(s);
    const LONG pos = d->wWmkListPos;
    const std::u16string name = text_of(hDlg, IDC_NAME, 32);
    if (name.empty()) {
        MyMessageBox(hDlg, 1, 3, 140, MB_OK | MB_ICONWARNING, 0, 0);
        FocusDlgItem(hDlg, IDC_NAME);
        return false;
    }
    // Compared exactly, case included, with the title stored in each other entry. The current
    // entry is left out because its block still holds its own earlier title.
    for (LONG i = 0; i < n; ++i)
        if (i != pos && title_of(info_of(block_at(hDlg, i))) == name) {
            MyMessageBoxStr(hDlg, 1, 4, 180, MB_OK | MB_ICONWARNING, reinterpret_cast<LPCWSTR>(name.c_str()), nullptr);
            FocusDlgItem(hDlg, IDC_NAME);
            return false;
        }
    // The name and the Sharing flag go into the entry before the other controls are looked at. A
    // later failure therefore keeps the new name, while the other values gathered in w are
    // dropped.
    WMInfo w = d->WmkInfo;
    set_title(&w, name);
    d->WmkInfo = w;
    BYTE* b = block_at(hDlg, pos);
    set_info(b, w);
    set_flag(b, s->bPublic ? 1 : 0);

    const std::u16string str = text_of(hDlg, IDC_STRING, 129);
    if (str.empty()) {
        MyMessageBox(hDlg, 1, 3, 141, MB_OK | MB_ICONWARNING, 0, 0);
        FocusDlgItem(hDlg, IDC_STRING);
        return false;
    }
    WCHAR t[129];
    copy_text(t, 129, str, 128);
    std::memcpy(w.szWmkStr, t, sizeof t);
    const LRESULT f = SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETCURSEL, 0, 0);
    // No selection is not an error here: the document may name a face this system does not list,
    // and the record's own face is then kept.
    if (f >= 0) {
        WCHAR face[300] = {};
        // A longer name would not fit the buffer. An accepted one is cut to 31 characters, which
        // is what the record's field holds with its terminator.
        if (SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXTLEN, WPARAM(f), 0) < 300)
            SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXT, WPARAM(f), LPARAM(face));
        WCHAR kept[32];
        copy_text(kept, 32, face, 31);
        std::memcpy(w.szFontName, kept, sizeof kept);
    }
    LONG v = 0;
    if (!read_range(hDlg, IDC_SIZE, 7, 600, &v, 70)) return false;
    w.wSize = WORD(v);
    const OptionItem* style = selected_row(hDlg, IDC_STYLE);
    // Without a chosen row there is no value to store, so the commit fails with the focus on the
    // combo.
    if (!style) return FocusDlgItem(hDlg, IDC_STYLE), false;
    w.nStyle = SHORT(style->value);
    if (!read_range(hDlg, IDC_ANGLE, -180, 180, &v, 71)) return false;
    w.nAngle = SHORT(v);
    if (s->bMono) {
        if (!read_range(hDlg, IDC_DENSITY, 0, 255, &v, 74)) return false;
        w.crColor = gray_of(v);
    } else {
        const LRESULT c = SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETCURSEL, 0, 0);
        if (c < 0) return FocusDlgItem(hDlg, IDC_COLOR), false;
        w.crColor = LONG(DWORD(SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETITEMDATA, WPARAM(c), 0)));
    }
    const OptionItem* frame = selected_row(hDlg, IDC_FRAME);
    if (!frame) return FocusDlgItem(hDlg, IDC_FRAME), false;
    w.wFrame = WORD(frame->value);
    if (!read_range(hDlg, IDC_X, -100, 100, &v, 72)) return false;
    w.ptWmkPos.x = v;
    if (!read_range(hDlg, IDC_Y, -100, 100, &v, 72)) return false;
    w.ptWmkPos.y = v;
    s->bPublic = checked(hDlg, IDC_SHARING);
    w.bBkGrnd = checked(hDlg, IDC_TRANSPARENT);
    w.bFstPg = checked(hDlg, IDC_FIRST_PAGE);
    w.bMultiStamp = checked(hDlg, IDC_REPEAT);
    // Every value checked: the entry keeps the record as the controls show it.
    d->WmkInfo = w;
    set_info(b, w);
    set_flag(b, s->bPublic ? 1 : 0);
    return true;
}

// The drawing data are rebuilt first, then the controls follow the record, and last the enabling,
// which depends on the position and on bPublic.
void refresh(HWND hDlg, State* s)
{
    rebuild_draw(hDlg, s);
    show_all(hDlg, s);
    enable_rules(hDlg, s);
    if (s->bMono) InvalidateRect(GetDlgItem(hDlg, IDC_DENSITY_SWATCH), nullptr, FALSE);
}

void on_switch(HWND hDlg, State* s)
{
    const LRESULT sel = SendMessageW(list(hDlg), LB_GETCURSEL, 0, 0);
    OEMDEV* d = doc(s);
    const LONG old = d->wWmkListPos;
    // Nothing to do when the selection is already the current entry, as after a selection the
    // dialog made itself or a second posted message for the same click.
    if (sel < 0 || sel == old) return;
    // commit still works on the old position, so it must run before load_entry changes it. When it
    // fails, the list's selection goes back to the entry whose control needs correcting.
    if (!commit(hDlg, s)) {
        select_entry(hDlg, old);
        return;
    }
    load_entry(hDlg, s, LONG(sel));
    // The check reads the document, so the new entry is loaded first; a refusal loads the old one
    // again, and select_current also moves the selection back.
    if (IsCheckRefused(check(hDlg, s, IDC_LIST))) {
        load_entry(hDlg, s, old);
        select_current(hDlg, s);
    }
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    refresh(hDlg, s);
}

void fill_list(HWND hDlg, State* s)
{
    SheetWorkArea* w = GetSheetWorkArea(s->ctx);
    const auto* order = w ? static_cast<const WMOrder*>(w->pWMOrder) : nullptr;
    const DWORD n = order ? w->nWMOrder : 0;
    const auto* pub = w ? static_cast<const WMInfo*>(w->pPublicWM) : nullptr;
    const auto* priv = w ? static_cast<const WMInfo*>(w->pPrivateWM) : nullptr;
    const DWORD np = pub ? w->nPublicWM : 0, nq = priv ? w->nPrivateWM : 0;
    for (DWORD i = 0; i < n && i < kMaxWatermarkOrder; ++i) {
        const WMOrder o = order[i];
        auto* b = static_cast<BYTE*>(LocalAlloc(LPTR, kBlockSize));
        // LPTR zero-fills the block, so an entry whose record is not found below keeps an empty
        // one.
        if (!b) break;
        set_flag(b, o.bPublic);
        // The flag tells which array to search; the match is made by WatermarkOrderMatches and not
        // by position, since public and private entries are mixed in the order.
        const WMInfo* arr = o.bPublic ? pub : priv;
        const DWORD na = o.bPublic ? np : nq;
        for (DWORD k = 0; k < na; ++k)
            if (WatermarkOrderMatches(o, arr[k])) {
                set_info(b, arr[k]);
                break;
            }
        WCHAR name[33] = {};
        std::memcpy(name, o.szName, sizeof o.szName);
        const LRESULT at = SendMessageW(list(hDlg), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at < 0) {
            // The block belongs to the list only once it is its item data; until then a failure
            // has to free it here.
            LocalFree(b);
            break;
        }
        SendMessageW(list(hDlg), LB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(b));
    }
}

// The Font combo's long face names show whole in a tip; the page's own tips wait until the dialog ends.
void init_item_tips(HWND hDlg, State* s)
{
    SheetWorkArea* w = GetSheetWorkArea(s->ctx);
    if (!w) return;
    // Copied before the reset and the cleared handle below, because release_item_tips puts this
    // copy back whole.
    s->pageTips = w->itemTips;
    ResetItemTipList(s->ctx);
    w->itemTips.hTip = nullptr;
    s->bTips = true;
    if (AllocItemTipList(&w->itemTips, hDlg, 1)) SubclassItemTipCtrl(&w->itemTips, hDlg, IDC_FONT, ITEMTIP_PAGE);
}

void release_item_tips(HWND hDlg, State* s)
{
    // Clearing bTips makes a second call do nothing, and a null State, left by an opening that
    // failed, is accepted too.
    SheetWorkArea* w = s && s->bTips ? GetSheetWorkArea(s->ctx) : nullptr;
    if (!w) return;
    ReleaseItemTipCtrls(&w->itemTips, hDlg);
    w->itemTips = s->pageTips;
    s->bTips = false;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    auto* s = new State;
    s->ctx = ctx;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Registered before the controls are set up: a WM_COMMAND they send to the dialog finds no
        // State until then and is ignored.
        g_states[hDlg] = s;
    }
    SetWatermarkBlockList(list(hDlg), TRUE);
    CreateStopIconToolWnds(hDlg);
    s->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    SetBalloonTip(GetDlgItem(hDlg, IDC_INFO_Y), CreateToolTipWnd(hDlg), 180);
    SetBalloonTip(GetDlgItem(hDlg, IDC_INFO_X), CreateToolTipWnd(hDlg), 181);
    check(hDlg, s, 0);
    UpdateHintArea(hDlg, ctx, kPageId, FALSE);

    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w) {
        DWORD cust[16];
        std::memcpy(cust, w->aOvlCustColors, sizeof cust);
        bool found = false;
        // The upper byte only marks a chosen colour, so it is masked off: 0xFF0000FF is looked for
        // as 0x0000FF. If none of the 16 custom colours is equal, the first one is replaced.
        for (DWORD c : cust) found |= c == (DWORD(d->WmkInfo.crColor) & 0xFFFFFF);
        if (!found) {
            cust[0] = DWORD(d->WmkInfo.crColor) & 0xFFFFFF;
            std::memcpy(w->aOvlCustColors, cust, sizeof cust);
        }
    }
    // A store that could not be read leaves the list short, not empty of what the document holds: its
    // watermark stays, and the sheet keeps the stores and their order as they are (SaveSheetLists).
    const bool unreadable = w && (w->dwUnreadableWM & 3u);
    // With no watermark in the sheet the controls start from the factory default record.
    if (!unreadable && (!w || !w->pWMOrder || w->nWMOrder == 0)) d->WmkInfo = g_FactoryWatermarks.DefaultSettings;
    // Opened where no Overlay page has given the sheet its drawing record, the dialog gives its own record
    // the document's page as the page would: without an extent the preview has no page to draw on.
    if (draw_info(s) == &s->ownDraw) {
        SIZE32 size{};
        LONG margins[4] = {};
        dmode::GetPaperSizeAndMargins(dmode::ProcessPaperCatalog(), *d, d->nPaperSize, 0, &size, margins);
        // The paper size is given upright, so the sides change places for any orientation but 1.
        const LONG wid = d->nOrientation == 1 ? size.cx : size.cy, hgt = d->nOrientation == 1 ? size.cy : size.cx;
        // Tenths of a millimetre become hundredths of an inch, rounded, and then points. An A4
        // width of 2100 gives 210127 / 254 = 827 and 595 points; the height of 2970 gives 1169 and
        // 841.
        const LONG w100 = (wid * 100 + 127) / 254, h100 = (hgt * 100 + 127) / 254;
        s->ownDraw.rcPage = RECT{0, 0, wid, hgt};
        s->ownDraw.rcLogical = RECT{0, 0, w100 * 72 / 100, h100 * 72 / 100};
    }
    MakeWatermarkDrawInfo(draw_info(s), &d->WmkInfo);

    s->bMono = pUiDeviceModel && pUiDeviceModel->nWatermarkColor == 2;
    if (s->bMono) {
        for (int id : {1687, int(IDC_COLOR)}) ShowDlgItem(hDlg, id, FALSE);
    } else {
        for (int id : kDensityCtrls) ShowDlgItem(hDlg, id, FALSE);
    }
    const bool host = !IsSheetContext(ctx);
    SendDlgItemMessageW(hDlg, IDC_NAME, EM_LIMITTEXT, host ? 60 : 30, 0);
    SetEditItemLimit(hDlg, IDC_STRING, host ? 256 : 128);

    WCHAR printer[260] = {};
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE) GetPrinterNameByHandle(hPrinter, printer, 260);
    // Admin access alone is not enough when the sheet was opened by an application for a remote
    // printer. The name stays empty when there is no usable printer handle.
    s->bMayEditPublic = HasPrinterAdminAccess(printer) && !(IsAppDocSheet(ctx) && IsRemotePrinter(hPrinter));

    fill_list(hDlg, s);
    FillFontNameCombo(hDlg, IDC_FONT, GetSheetFontNameList(ctx, hDlg));

    // Setting a range writes the up-down's position into its edit: the document's record is not the
    // controls' to change before they show it.
    s->bFilling = true;
    spin(hDlg, IDC_SIZE_SPIN, 7, 600);
    fill_rows(hDlg, IDC_STYLE, "WM_Style");
    spin(hDlg, IDC_ANGLE_SPIN, -180, 180);
    if (s->bMono) {
        spin(hDlg, IDC_DENSITY_SPIN, 0, 255);
        slider(hDlg, IDC_DENSITY_SLIDER, 0, 255, 32, 32);
    } else {
        fill_rows(hDlg, IDC_COLOR, "WM_Color");
        // Only after fill_rows has added the entries can the chooser's be found. It takes the
        // document's colour here when that carries the mark of a chosen one.
        const LRESULT c = chooser_entry(hDlg);
        if (c >= 0 && DWORD(d->WmkInfo.crColor) > 0xFFFFFF)
            SendDlgItemMessageW(hDlg, IDC_COLOR, CB_SETITEMDATA, WPARAM(c), LPARAM(DWORD(d->WmkInfo.crColor)));
    }
    fill_rows(hDlg, IDC_FRAME, "WM_Box");
    spin(hDlg, IDC_X_SPIN, -100, 100);
    spin(hDlg, IDC_Y_SPIN, -100, 100);
    slider(hDlg, IDC_XSLIDER, -100, 100, 10, 0);
    slider(hDlg, IDC_YSLIDER, -100, 100, 10, 0);
    s->bFilling = false;

    select_current(hDlg, s);
    show_all(hDlg, s);
    // The entry already holds the record it showed; its commit waits for the user's first move, so
    // that opening the dialog never warns.
    check(hDlg, s, IDC_LIST);
    UpdateHintArea(hDlg, ctx, kPageId, FALSE);
    refresh(hDlg, s);
    init_item_tips(hDlg, s);
    // Shown last, when the list and the controls behind the message are complete.
    if (unreadable) MyMessageBox(hDlg, kWarningCaption, kUnreadableText, 0, MB_OK | MB_ICONWARNING, 0, 0);
    return TRUE;
}

// A change of one field of the working record, checked for its control; a refusal puts it back. The
// record is packed, so the field is named by its offset and copied, never reached through a member pointer.
template <class T>
bool store_checked(HWND hDlg, State* s, WORD id, size_t offset, T value)
{
    // T must be exactly the type of the field at the offset, because its size is the number of
    // bytes copied: SHORT for nStyle, WORD for wFrame, LONG for crColor, BYTE for the three
    // switches.
    WMInfo w = doc(s)->WmkInfo;
    BYTE* at = reinterpret_cast<BYTE*>(&w) + offset;
    T old;
    std::memcpy(&old, at, sizeof old);
    std::memcpy(at, &value, sizeof value);
    // Stored before the check, which looks at the document and not at the value passed in.
    doc(s)->WmkInfo = w;
    const bool ok = !IsCheckRefused(check(hDlg, s, id));
    if (!ok) {
        std::memcpy(at, &old, sizeof old);
        doc(s)->WmkInfo = w;
    }
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    return ok;
}

// PSM_CHANGED tells the property sheet that the page has something to apply; the chosen preset no
// longer describes the document, so its selection goes.
void changed(HWND hDlg, State* s)
{
    SendMessageW(GetParent(hDlg), PSM_CHANGED, WPARAM(hDlg), 0);
    ClearEasySetSelectionFromDialog(hDlg, s->ctx, doc(s));
}

void on_color(HWND hDlg, State* s)
{
    const LRESULT c = SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETCURSEL, 0, 0);
    if (c < 0) return;
    DWORD data = DWORD(SendDlgItemMessageW(hDlg, IDC_COLOR, CB_GETITEMDATA, WPARAM(c), 0));
    // The entry itself is tested too, because show_color may have given it a plain document colour
    // without the mark.
    if ((data & 0xFF000000) || c == chooser_entry(hDlg)) {
        SheetWorkArea* w = GetSheetWorkArea(s->ctx);
        COLORREF cust[16];
        // White in all 16 places is used only when there is no work area to take the custom
        // colours from.
        for (COLORREF& x : cust) x = 0xFFFFFF;
        if (w) std::memcpy(cust, w->aOvlCustColors, sizeof cust);
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = hDlg;
        cc.rgbResult = COLORREF(doc(s)->WmkInfo.crColor) & 0xFFFFFF;
        cc.lpCustColors = cust;
        cc.Flags = CC_RGBINIT;
        const BOOL ok = ChooseColorW(&cc);
        // Kept also when the chooser is cancelled, so custom colours defined in it are there the
        // next time.
        if (w) std::memcpy(w->aOvlCustColors, cust, sizeof cust);
        if (!ok) {
            // The chooser's entry is selected by now, so a cancel has to select the document's
            // colour again.
            show_color(hDlg, doc(s)->WmkInfo.crColor);
            return;
        }
        // The mark in the upper byte keeps a chosen colour apart from a row of the same colour:
        // red becomes 0xFF0000FF.
        data = 0xFF000000u | (cc.rgbResult & 0xFFFFFF);
        SendDlgItemMessageW(hDlg, IDC_COLOR, CB_SETITEMDATA, WPARAM(c), LPARAM(data));
    }
    if (!store_checked(hDlg, s, IDC_COLOR, offsetof(WMInfo, crColor), LONG(data))) show_color(hDlg, doc(s)->WmkInfo.crColor);
    rebuild_draw(hDlg, s);
    enable_rules(hDlg, s);
}

void on_row_combo(HWND hDlg, State* s, int id)
{
    const OptionItem* r = selected_row(hDlg, id);
    if (!r) return;
    bool ok;
    // The two fields have different types, so each needs its own call for the right number of
    // bytes.
    if (id == IDC_STYLE) ok = store_checked(hDlg, s, WORD(id), offsetof(WMInfo, nStyle), SHORT(r->value));
    else ok = store_checked(hDlg, s, WORD(id), offsetof(WMInfo, wFrame), WORD(r->value));
    // After a refusal the record holds the old value again, and the combo is set back to it.
    if (!ok) select_row(hDlg, id, id == IDC_STYLE ? doc(s)->WmkInfo.nStyle : doc(s)->WmkInfo.wFrame);
    rebuild_draw(hDlg, s);
    enable_rules(hDlg, s);
}

void on_font(HWND hDlg, State* s)
{
    const LRESULT f = SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETCURSEL, 0, 0);
    // A name that does not fit the buffer is ignored, as in commit.
    if (f < 0 || SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXTLEN, WPARAM(f), 0) >= 300) return;
    WCHAR face[300] = {};
    SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXT, WPARAM(f), LPARAM(face));
    WMInfo w = doc(s)->WmkInfo;
    // The face is an array, which store_checked does not take, so the whole record is kept for the
    // way back.
    const WMInfo old = w;
    WCHAR kept[32];
    copy_text(kept, 32, face, 31);
    std::memcpy(w.szFontName, kept, sizeof kept);
    doc(s)->WmkInfo = w;
    if (IsCheckRefused(check(hDlg, s, IDC_FONT))) {
        doc(s)->WmkInfo = old;
        show_all(hDlg, s);
    }
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    rebuild_draw(hDlg, s);
    enable_rules(hDlg, s);
}

void on_switch_box(HWND hDlg, State* s, int id)
{
    const bool on = checked(hDlg, id);
    // Sharing is not a field of the record but the flag in front of it, so it has its own path:
    // the State and the block change together, before the check, and go back together after a
    // refusal.
    if (id == IDC_SHARING) {
        const bool old = s->bPublic;
        s->bPublic = on;
        set_flag(block_at(hDlg, doc(s)->wWmkListPos), on ? 1 : 0);
        if (IsCheckRefused(check(hDlg, s, IDC_SHARING))) {
            s->bPublic = old;
            set_flag(block_at(hDlg, doc(s)->wWmkListPos), old ? 1 : 0);
            check_box(hDlg, id, old);
        }
        UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
        // The icon in the list shows the kind, so the list is painted again.
        InvalidateRect(list(hDlg), nullptr, FALSE);
        enable_rules(hDlg, s);
        return;
    }
    const size_t field = id == IDC_TRANSPARENT ? offsetof(WMInfo, bBkGrnd)
                         : id == IDC_FIRST_PAGE   ? offsetof(WMInfo, bFstPg)
                                                  : offsetof(WMInfo, bMultiStamp);
    auto flag = [&] { return reinterpret_cast<const BYTE*>(&doc(s)->WmkInfo)[field]; };
    const BYTE before = flag();
    if (!store_checked(hDlg, s, WORD(id), field, BYTE(on ? 1 : 0))) check_box(hDlg, id, before);
    // A refused change has been put back and compares equal, so the sheet is told only of a real
    // one. The first-page switch does not rebuild the preview.
    if (flag() != before) {
        changed(hDlg, s);
        if (id != IDC_FIRST_PAGE) rebuild_draw(hDlg, s);
    }
    enable_rules(hDlg, s);
}

// The name edit's text is the current entry's list text at once.
void on_name_change(HWND hDlg, State* s)
{
    // A list box cannot rename an entry, so it is deleted and inserted again at the same place.
    // The block is fetched before the delete and attached again, and the selection, lost with the
    // entry, is restored. Only the list text changes here; the title reaches the record in commit.
    const LONG pos = doc(s)->wWmkListPos;
    BYTE* b = block_at(hDlg, pos);
    if (!b || count(hDlg) == 0) return;
    const std::u16string name = text_of(hDlg, IDC_NAME, 32);
    SendMessageW(list(hDlg), LB_DELETESTRING, WPARAM(pos), 0);
    SendMessageW(list(hDlg), LB_INSERTSTRING, WPARAM(pos), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list(hDlg), LB_SETITEMDATA, WPARAM(pos), reinterpret_cast<LPARAM>(b));
    select_entry(hDlg, pos);
}

void on_edit_change(HWND hDlg, State* s, int id)
{
    // Texts that show_all or on_init sets are not the user's changes.
    if (s->bFilling) return;
    OEMDEV* d = doc(s);
    WMInfo w = d->WmkInfo;
    LONG v = 0;
    switch (id) {
    case IDC_NAME: on_name_change(hDlg, s); return;
    case IDC_STRING: {
        CheckEditItemInput(hDlg, IDC_STRING, IsSheetContext(s->ctx) ? 128 : 256);
        WCHAR t[129];
        copy_text(t, 129, text_of(hDlg, IDC_STRING, 129), 128);
        std::memcpy(w.szWmkStr, t, sizeof t);
        break;
    }
    case IDC_SIZE:
        // Numbers are seen while they are being typed. On the way to "60" the "6" is below 7 and
        // is ignored, then 60 is stored. What is still invalid at the end is reported by commit.
        if (!int_of(hDlg, id, &v) || v < 7 || v > 600) return;
        w.wSize = WORD(v);
        break;
    case IDC_ANGLE: case IDC_X: case IDC_Y: {
        const std::u16string t = text_of(hDlg, id, 16);
        FilterNumericEdit(hDlg, id, reinterpret_cast<LPCWSTR>(t.c_str()), TRUE, FALSE);
        const LONG lim = id == IDC_ANGLE ? 180 : 100;
        if (!int_of(hDlg, id, &v) || v < -lim || v > lim) return;
        // The slider follows the edit. TBM_SETPOS sends no scroll message to the dialog, so the
        // two do not set each other in a circle.
        if (id == IDC_ANGLE) w.nAngle = SHORT(v);
        else if (id == IDC_X) w.ptWmkPos.x = v, set_slider(hDlg, IDC_XSLIDER, v);
        else w.ptWmkPos.y = v, set_slider(hDlg, IDC_YSLIDER, -v);
        break;
    }
    case IDC_DENSITY:
        if (!int_of(hDlg, id, &v) || v < 0 || v > 255) return;
        w.crColor = gray_of(v);
        // The swatch is painted from the slider's position, so the slider moves before the swatch
        // is invalidated.
        set_slider(hDlg, IDC_DENSITY_SLIDER, v);
        InvalidateRect(GetDlgItem(hDlg, IDC_DENSITY_SWATCH), nullptr, FALSE);
        break;
    default: return;
    }
    d->WmkInfo = w;
    rebuild_draw(hDlg, s);
}

// Writes the edit only; its EN_CHANGE then stores the value and rebuilds the preview. The y
// slider's sign turns back here. A scroll message from another control matches no slider and does
// nothing.
void on_scroll(HWND hDlg, HWND hCtl)
{
    const int id = GetDlgCtrlID(hCtl);
    const LONG pos = LONG(SendMessageW(hCtl, TBM_GETPOS, 0, 0));
    if (id == IDC_XSLIDER) set_int(hDlg, IDC_X, pos);
    else if (id == IDC_YSLIDER) set_int(hDlg, IDC_Y, -pos);
    else if (id == IDC_DENSITY_SLIDER) set_int(hDlg, IDC_DENSITY, pos);
}

// The sliders follow the position up-downs as they move, before the edits change.
void on_spin_delta(HWND hDlg, int id, LONG pos)
{
    // The sum of position and step can pass the end: at 100 one more step gives 101, which is held
    // at 100.
    if (pos < -100) pos = -100;
    if (pos > 100) pos = 100;
    if (id == IDC_X_SPIN) set_slider(hDlg, IDC_XSLIDER, pos);
    else if (id == IDC_Y_SPIN) set_slider(hDlg, IDC_YSLIDER, -pos);
}

void on_new(HWND hDlg, State* s)
{
    OEMDEV* d = doc(s);
    const LONG old = d->wWmkListPos;
    if (count(hDlg) > 0) {
        // The current entry must be valid before another takes its place; if not, the user stays
        // on it.
        if (!commit(hDlg, s)) {
            select_entry(hDlg, old);
            return;
        }
        if (IsCheckRefused(check(hDlg, s, IDC_LIST))) {
            d->wWmkListPos = WORD(old);
            select_entry(hDlg, old);
        }
        UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    }
    const LONG P = CountPublicWatermarks(hDlg), Q = CountPrivateWatermarks(hDlg);
    // A new watermark is public while the user may edit public ones and their list has room; after
    // that it is private, and with no private place left nothing is added.
    const bool pub = s->bMayEditPublic && P < LONG(kMaxPublicWatermarks);
    if (!pub && Q >= LONG(kMaxPrivateWatermarks)) return;
    auto* b = static_cast<BYTE*>(LocalAlloc(LPTR, kBlockSize));
    if (!b) return;
    set_flag(b, pub ? 1 : 0);
    set_info(b, g_FactoryWatermarks.DefaultSettings);
    // The list text is empty until the user types a name, which on_name_change then shows.
    const LRESULT at = SendMessageW(list(hDlg), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
    if (at < 0) {
        LocalFree(b);
        return;
    }
    SendMessageW(list(hDlg), LB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(b));
    s->bAdding = true;
    // Set before select_current, which reads the position to find the entry. bAdding lets it take
    // the record even without a title.
    d->wWmkListPos = WORD(at);
    select_current(hDlg, s);
    load_entry(hDlg, s, LONG(at));
    s->bAdding = false;
    refresh(hDlg, s);
    // commit refuses an empty name, so the user is taken straight to that edit.
    FocusDlgItem(hDlg, IDC_NAME);
    check(hDlg, s, IDC_LIST);
}

void on_delete(HWND hDlg, State* s)
{
    const LRESULT sel = SendMessageW(list(hDlg), LB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    BYTE* b = block_at(hDlg, LONG(sel));
    // A watermark just added may have no title in its record yet; the question then uses what
    // stands in the name edit.
    const std::u16string name = title_of(info_of(b)).empty() ? text_of(hDlg, IDC_NAME, 32) : title_of(info_of(b));
    if (MyMessageBoxStr(hDlg, 5, 6, 320, MB_YESNO | MB_ICONQUESTION, reinterpret_cast<LPCWSTR>(name.c_str()),
                        nullptr) != IDYES)
        return;
    // The entry goes before its block is freed, so the drawing code cannot reach freed memory
    // through the item data.
    SendMessageW(list(hDlg), LB_DELETESTRING, WPARAM(sel), 0);
    if (b) LocalFree(b);
    const LONG n = count(hDlg);
    OEMDEV* d = doc(s);
    // With nothing left, the document keeps the factory default record at position 0, as when the
    // dialog opens on an empty sheet.
    if (n == 0) {
        d->wWmkListPos = 0;
        d->WmkInfo = g_FactoryWatermarks.DefaultSettings;
        s->bPublic = false;
    } else {
        // The entry that moved up into the gap becomes the current one. After deleting the last of
        // four, index 3, three are left and the position is 2.
        const LONG pos = LONG(sel) < n ? LONG(sel) : n - 1;
        load_entry(hDlg, s, pos);
        select_entry(hDlg, pos);
    }
    refresh(hDlg, s);
    check(hDlg, s, 0);
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    enable_rules(hDlg, s);
    check(hDlg, s, IDC_LIST);
    HWND f = GetFocus();
    // The focus may have been on the Delete button, which can be grey now; the list then takes it.
    if (!f || !IsWindowEnabled(f)) FocusDlgItem(hDlg, IDC_LIST);
}

void on_move(HWND hDlg, State* s, bool up)
{
    OEMDEV* d = doc(s);
    const LONG pos = d->wWmkListPos, n = count(hDlg);
    const LONG to = up ? pos - 1 : pos + 1;
    if (n == 0 || to < 0 || to >= n) return;
    // Taken before the delete, which drops the item data but does not free the block.
    BYTE* b = block_at(hDlg, pos);
    WCHAR text[33] = {};
    if (SendMessageW(list(hDlg), LB_GETTEXTLEN, WPARAM(pos), 0) < 33)
        SendMessageW(list(hDlg), LB_GETTEXT, WPARAM(pos), LPARAM(text));
    SendMessageW(list(hDlg), LB_DELETESTRING, WPARAM(pos), 0);
    // The target index counts after the deletion, so one formula serves both directions. In a, b,
    // c, d moving c from 2 to 3 leaves a, b, d and inserts c at 3, behind d.
    SendMessageW(list(hDlg), LB_INSERTSTRING, WPARAM(to), LPARAM(text));
    SendMessageW(list(hDlg), LB_SETITEMDATA, WPARAM(to), reinterpret_cast<LPARAM>(b));
    // The position moves with the entry, so the working record still belongs to it and no commit
    // is needed. The sheet's order follows only on OK.
    d->wWmkListPos = WORD(to);
    select_entry(hDlg, to);
    enable_rules(hDlg, s);
}

void on_default(HWND hDlg, State* s)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = doc(s);
    WMInfo w = g_FactoryWatermarks.DefaultSettings;
    // The name and the text are the user's and outlive the reset; everything else comes from the
    // default record.
    set_title(&w, text_of(hDlg, IDC_NAME, 32));
    WCHAR t[129];
    copy_text(t, 129, text_of(hDlg, IDC_STRING, 129), 128);
    std::memcpy(w.szWmkStr, t, sizeof t);
    // A public factory watermark goes back to its own factory record, found by key without regard
    // to case, and so gets its original name and text too.
    if (s->bPublic && d->WmkInfo.szKey[0])
        for (int i = 0; i < g_FactoryWatermarks.nInfo && i < FACTORY_WM_MAX; ++i)
            if (lstrcmpiA(g_FactoryWatermarks.aInfo[i].szKey, d->WmkInfo.szKey) == 0) {
                w = g_FactoryWatermarks.aInfo[i];
                break;
            }
    d->WmkInfo = w;
    check(hDlg, s, 0);
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    refresh(hDlg, s);
    // show_all filled the name edit with the change handler held back, so the list text has to be
    // brought up to date here.
    if (count(hDlg) > 0) on_name_change(hDlg, s);
}

// The sheet's three lists from the dialog's list: public and private records in list order and one
// order entry per watermark. An emptied list empties them, so that the deleted watermarks stay deleted.
void write_lists(HWND hDlg, State* s)
{
    SheetWorkArea* w = GetSheetWorkArea(s->ctx);
    if (!w) return;
    void* pub = w->pPublicWM;
    void* priv = w->pPrivateWM;
    void* ord = w->pWMOrder;
    // A sheet may come without one or more of the lists. They are allocated at full size, because
    // the clearing below covers the maximum count; a list already there must have that size too.
    if (!pub) pub = GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo));
    if (!priv) priv = GlobalAlloc(GPTR, kMaxPrivateWatermarks * sizeof(WMInfo));
    if (!ord) ord = GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder));
    // Stored in the sheet before the test, so that when one allocation fails the others still have
    // an owner.
    w->pPublicWM = pub;
    w->pPrivateWM = priv;
    w->pWMOrder = ord;
    if (!pub || !priv || !ord) return;
    auto* P = static_cast<WMInfo*>(pub);
    auto* Q = static_cast<WMInfo*>(priv);
    auto* O = static_cast<WMOrder*>(ord);
    // Cleared in full, so no record of a longer earlier list stays behind the new ones.
    std::memset(P, 0, kMaxPublicWatermarks * sizeof(WMInfo));
    std::memset(Q, 0, kMaxPrivateWatermarks * sizeof(WMInfo));
    std::memset(O, 0, kMaxWatermarkOrder * sizeof(WMOrder));
    DWORD np = 0, nq = 0, no = 0;
    const LONG n = count(hDlg);
    for (LONG i = 0; i < n && no < kMaxWatermarkOrder; ++i) {
        const BYTE* b = block_at(hDlg, i);
        const WMInfo info = info_of(b);
        const BOOL isPub = flag_of(b) == 1;
        // An entry beyond its kind's limit is left out of the order as well, so every order entry
        // has its record.
        if (isPub ? np >= kMaxPublicWatermarks : nq >= kMaxPrivateWatermarks) continue;
        (isPub ? P[np++] : Q[nq++]) = info;
        WMOrder o{};
        SetWMarkOrderEntry(&o, &info, isPub);
        O[no++] = o;
    }
    w->nPublicWM = np;
    w->nPrivateWM = nq;
    w->nWMOrder = no;
}

// Whether the watermark's text can be placed, at size points for dpi, as it will be printed: tiled over the
// printable area or once about its position.
bool text_fits(HDC dc, const WMInfo& w, const OEMDEV& d, LONG dpi, int size)
{
    // Styles 2 and 4 are italic, 3 and 4 bold.
    const BOOL italic = w.nStyle == 2 || w.nStyle == 4;
    LOGFONTW lf{};
    // When the face is not found, the record's name goes into a blank LOGFONT and GDI picks the
    // nearest font.
    if (!FindFontByFaceName(dc, w.szFontName, italic, &lf)) {
        std::memcpy(lf.lfFaceName, w.szFontName, sizeof lf.lfFaceName);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        lf.lfItalic = italic ? 1 : 0;
    }
    // Points to pixels: 48 points at 600 dpi are -400. The minus sign asks for the character
    // height without the internal leading.
    lf.lfHeight = -LONG(size) * dpi / 72;
    lf.lfWidth = 0;
    // GDI counts in tenths of a degree, so 45 becomes 450.
    lf.lfEscapement = lf.lfOrientation = LONG(w.nAngle) * 10;
    lf.lfWeight = (w.nStyle == 3 || w.nStyle == 4) ? FW_BOLD : FW_NORMAL;
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return false;
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR text[129] = {};
    std::memcpy(text, w.szWmkStr, sizeof w.szWmkStr);
    text[128] = 0;
    const int len = int(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(text)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE ext{};
    GetTextExtentPoint32W(dc, text, len, &ext);
    // The printable area in pixels of this resolution (the paper is kept in tenths of a millimetre).
    const LONG areaW = (LONG(d.sizPaper.cx) - d.rcMargin.left - d.rcMargin.right) * dpi / 254;
    const LONG areaH = (LONG(d.sizPaper.cy) - d.rcMargin.top - d.rcMargin.bottom) * dpi / 254;
    BOOL ok;
    if (w.bMultiStamp) {
        ok = CheckTiledStampText(dc, tm.tmAveCharWidth, tm.tmHeight, &tm, ext.cx, FALSE, text, w.nStyle, w.nAngle,
                                 w.wFrame, 0, w.ptWmkPos.x, w.ptWmkPos.y, areaW, areaH);
    } else {
        // The position is a percentage of half the area, counted from its centre: x = 50 lands at
        // three quarters of the width and 100 on the right edge. y is subtracted because pixels
        // count downwards.
        const int x = int(areaW / 2 + areaW * w.ptWmkPos.x / 200);
        const int y = int(areaH / 2 - areaH * w.ptWmkPos.y / 200);
        ok = CheckTextAtCentre(dc, x, y, &tm, ext.cx, FALSE, text, w.nStyle);
    }
    // The old font goes back first, since a font still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    return ok != FALSE;
}

// OK's size check: at the document's resolution the size is lowered until the text can be placed; when that
// is below the chosen size the user is told the size found and the dialog stays open on the size edit.
bool size_fits(HWND hDlg, State* s)
{
    WCHAR note[MSG_ENTRY_CCH] = {};
    GetMessageStr(kSizeText, note, MSG_ENTRY_CCH);
    const OEMDEV* d = doc(s);
    if (!note[0] || !d || !pUiDeviceModel) return true;
    // OK runs this before commit, so the record is as the change handlers left it. A size typed
    // outside the limits is not in it and is reported by commit afterwards.
    const WMInfo w = d->WmkInfo;
    // The first call, without a buffer, gives the number of rows; the second fills two numbers for
    // each.
    const LONG rows = dmode::GetResolutionList(pUiDeviceModel, nullptr);
    if (rows <= 0) return true;
    std::vector<LONG> reso(size_t(rows) * 2);
    dmode::GetResolutionList(pUiDeviceModel, reso.data());
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return true;
    bool fits = true;
    LONG dpi = 0;
    int found = w.wSize;
    for (LONG i = 0; i < rows && fits; ++i) {
        dpi = reso[size_t(i) * 2 + 1];
        // Only rows whose second number is the document's vertical resolution are tried; the rest
        // are passed over.
        if (dpi != d->nResoV || dpi <= 0) continue;
        found = w.wSize;
        while (found > kMinSize && !text_fits(dc, w, *d, dpi, found)) --found;
        // With 72 chosen and 60 the first size that can be placed, found is 60 and the check
        // fails. Size 7 is the floor and is not measured itself, so a watermark of 7 points
        // passes.
        fits = found == int(w.wSize);
    }
    DeleteDC(dc);
    if (fits) return true;
    // dpi and found are those of the row that ended the loop.
    MyMessageBox(hDlg, kWarningCaption, kSizeText, 0, MB_OK | MB_ICONWARNING, int(dpi), found);
    FocusDlgItem(hDlg, IDC_SIZE);
    return false;
}

void on_ok(HWND hDlg, State* s)
{
    // The tests run from the text through the size and the commit to the constraints, and the
    // sheet's lists are written only after the last one. A failure anywhere leaves them untouched
    // and the dialog open.
    if (!CheckEditItemValue(hDlg, IDC_STRING, FALSE, 0, 0, IsSheetContext(s->ctx) ? 128 : 256)) return;
    if (!size_fits(hDlg, s)) return;
    OEMDEV* d = doc(s);
    const LONG old = d->wWmkListPos;
    if (!commit(hDlg, s)) return;
    if (IsCheckRefused(check(hDlg, s, IDC_LIST))) {
        load_entry(hDlg, s, old);
        select_current(hDlg, s);
        UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
        return;
    }
    UpdateHintArea(hDlg, s->ctx, kPageId, FALSE);
    // Reads the blocks held by the list box, which on_destroy frees, so it belongs before the
    // dialog ends.
    write_lists(hDlg, s);
    EndDialog(hDlg, IDOK);
    // The Overlay page's own size warning is answered by this OK.
    if (pUiDeviceModel) pUiDeviceModel->nResoMsgValue1 = pUiDeviceModel->nResoMsgValue2 = 0;
}

BOOL on_command(HWND hDlg, State* s, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        on_edit_change(hDlg, s, id);
        return TRUE;
    }
    // The tip of a long face name belongs to the open list, so it goes when the list closes.
    if (id == IDC_FONT && code == CBN_CLOSEUP) {
        DestroyItemTipWnd(s->ctx);
        return TRUE;
    }
    if (id == DLG_HELP_BUTTON && code == BN_CLICKED) {
        OnDriverHelpButton(hDlg, GetSheetPrinter(s->ctx), u"Edit Watermark Tab", kClip, kHelpContext);
        return TRUE;
    }
    // Sent once the user has settled on an entry, not while moving through the open list, so the
    // colour chooser does not open on the way past its entry.
    if (code == CBN_SELENDOK) {
        if (id == IDC_FONT) on_font(hDlg, s);
        else if (id == IDC_COLOR) on_color(hDlg, s);
        else if (id == IDC_STYLE || id == IDC_FRAME) on_row_combo(hDlg, s, id);
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg, s); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, s->ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, s); return TRUE;
    case IDC_NEW: on_new(hDlg, s); return TRUE;
    case IDC_DELETE: on_delete(hDlg, s); return TRUE;
    case IDC_UP: on_move(hDlg, s, true); return TRUE;
    case IDC_DOWN: on_move(hDlg, s, false); return TRUE;
    case IDC_CENTER:
        // Setting the edits is enough: their EN_CHANGE stores both zeros, moves the sliders and
        // rebuilds the preview.
        SetDlgItemTextW(hDlg, IDC_X, u"0");
        SetDlgItemTextW(hDlg, IDC_Y, u"0");
        return TRUE;
    case IDC_SHARING: case IDC_TRANSPARENT: case IDC_FIRST_PAGE: case IDC_REPEAT:
        on_switch_box(hDlg, s, id);
        return TRUE;
    default: return FALSE;
    }
}

void draw_list_item(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    // An empty list is asked to draw item -1, for the focus only.
    if (p->itemID == UINT(-1)) return;
    const LONG base = LOWORD(GetDialogBaseUnits());
    const RECT& rc = p->rcItem;
    const bool sel = (p->itemState & ODS_SELECTED) != 0;
    FillOwnerItemBack(p);
    // Between adding an entry and setting its data this is null; flag_of then gives 0 and the
    // private icon is drawn.
    const BYTE* b = reinterpret_cast<const BYTE*>(p->itemData);
    // The pair holds the public entry's icon above the private one's.
    const int half = flag_of(b) == 1 ? 0 : 1;
    DrawOwnerItemPicture(p, 482, 483, rc.left + base / 2, 16, 16 * half);
    WCHAR text[64] = {};
    if (SendMessageW(p->hwndItem, LB_GETTEXTLEN, p->itemID, 0) < 64)
        SendMessageW(p->hwndItem, LB_GETTEXT, p->itemID, LPARAM(text));
    RECT r = rc;
    // Starts the text behind the icon: half a base unit before it, its 16 pixels and another half
    // after it.
    r.left += base + 16;
    SetBkMode(p->hDC, TRANSPARENT);
    SetTextColor(p->hDC, GetSysColor(!IsWindowEnabled(p->hwndItem) ? COLOR_GRAYTEXT
                                     : sel                         ? COLOR_HIGHLIGHTTEXT
                                                                   : COLOR_WINDOWTEXT));
    DrawTextW(p->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    (void)hDlg;
}

BOOL on_draw(HWND hDlg, State* s, const DRAWITEMSTRUCT* p)
{
    if (!p) return FALSE;
    for (int id : kStopIcons)
        if (int(p->CtlID) == id) {
            ReqDrawStopInfoIcon(hDlg, id, p, g_StopIconTable);
            return TRUE;
        }
    switch (p->CtlID) {
    case IDC_LIST:
        // The switch waits for the posted message, so that the click's own handling ends first.
        if ((p->itemAction & ODA_SELECT) && (p->itemState & ODS_SELECTED) && s &&
            LONG(p->itemID) != LONG(doc(s)->wWmkListPos))
            PostMessageW(hDlg, WM_WMK_SWITCH_ENTRY, 0, 0);
        draw_list_item(hDlg, p);
        return TRUE;
    case IDC_STYLE: case IDC_FRAME: {
        const OptionItem* r = p->itemID == UINT(-1) ? nullptr : row_at(hDlg, int(p->CtlID), LRESULT(p->itemID));
        DrawOwnerItemSysIconText(p, r && r->mark ? r->iconId : 0, r ? r->name : u"");
        return TRUE;
    }
    case IDC_COLOR: {
        const DWORD data = p->itemID == UINT(-1) ? 0 : DWORD(p->itemData);
        // The entry counts as the chooser by its colour's mark or by its place, since it can hold
        // an unmarked document colour. It then takes the name and icon of the table's marked row.
        const bool chooser = data > 0xFFFFFF || (p->itemID != UINT(-1) && LRESULT(p->itemID) == chooser_entry(hDlg));
        const OptionItem* row = nullptr;
        for (const OptionItem* q = FindStaticOptionTable("WM_Color"); q && q->key[0] && q->cb >= sizeof(OptionItem);
             q = next_row(q))
            if (chooser ? DWORD(q->value) > 0xFFFFFF : DWORD(q->value) == data) {
                row = q;
                break;
            }
        DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, row && p->itemID != UINT(-1) ? row->name : u"");
        return TRUE;
    }
    case IDC_DENSITY_SWATCH: {
        const LONG v = LONG(SendDlgItemMessageW(hDlg, IDC_DENSITY_SLIDER, TBM_GETPOS, 0, 0));
        HBRUSH br = CreateSolidBrush(COLORREF(gray_of(v)));
        HGDIOBJ oldBrush = SelectObject(p->hDC, br);
        HGDIOBJ oldPen = SelectObject(p->hDC, GetStockObject(BLACK_PEN));
        Rectangle(p->hDC, p->rcItem.left, p->rcItem.top, p->rcItem.right, p->rcItem.bottom);
        // Both old objects go back before the brush is deleted; the pen is a stock object and
        // needs no deleting.
        SelectObject(p->hDC, oldPen);
        SelectObject(p->hDC, oldBrush);
        DeleteObject(br);
        return TRUE;
    }
    case IDC_INFO_Y: DrawStopIconBitmap(p, 406, 405); return TRUE;
    case IDC_INFO_X: DrawStopIconBitmap(p, 201, 200); return TRUE;
    case IDC_WATERMARK_PREVIEW:
        if (s) DrawWatermarkPreview(draw_info(s), hDlg, doc(s), s->ctx);
        return TRUE;
    default: return FALSE;
    }
}

void on_destroy(HWND hDlg)
{
    // Comes first, while the State and the controls the tips are attached to still exist.
    release_item_tips(hDlg, state_of(hDlg));
    const LONG n = count(hDlg);
    // Resetting the list only drops the pointers, so each block is freed before it.
    for (LONG i = 0; i < n; ++i)
        if (BYTE* b = block_at(hDlg, i)) LocalFree(b);
    SendMessageW(list(hDlg), LB_RESETCONTENT, 0, 0);
    SetWatermarkBlockList(list(hDlg), FALSE);
    State* s = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        const auto it = g_states.find(hDlg);
        if (it != g_states.end()) {
            s = it->second;
            // The entry leaves the map under the lock, so state_of can no longer return the State
            // that is deleted after it.
            g_states.erase(it);
        }
    }
    delete s;
}

}  // namespace

INT_PTR CALLBACK WatermarkSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    if (uMsg == WM_INITDIALOG) return on_init(hDlg, lParam);
    // Null for messages that arrive before WM_INITDIALOG and after on_init has given up, so each
    // use below tests it or can do without it.
    State* s = state_of(hDlg);
    switch (uMsg) {
    case WM_COMMAND: return s ? on_command(hDlg, s, wParam) : FALSE;
    case WM_WMK_SWITCH_ENTRY:
        if (s) on_switch(hDlg, s);
        return TRUE;
    case WM_NOTIFY:
        if (const auto* ud = reinterpret_cast<const NMUPDOWN*>(lParam); ud && ud->hdr.code == UDN_DELTAPOS) {
            // iPos is the position before the step, so the step is added to get where the up-down
            // is going.
            on_spin_delta(hDlg, int(ud->hdr.idFrom), LONG(ud->iPos) + LONG(ud->iDelta));
            return FALSE;   // the up-down moves on as usual
        }
        return FALSE;
    case WM_HSCROLL: case WM_VSCROLL:
        // A null lParam means the window's own scroll bar and not a slider.
        if (lParam) on_scroll(hDlg, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_DRAWITEM: return on_draw(hDlg, s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // The list and the three option combos are the dialog's own drawing; the font list is plain.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == UINT(IDC_LIST) || mi->CtlID == UINT(IDC_STYLE) || mi->CtlID == UINT(IDC_COLOR) ||
                   mi->CtlID == UINT(IDC_FRAME))) {
            // Windows asks for the height of such controls while creating them, before
            // WM_INITDIALOG, so this must not depend on the State. 16 is the height of the list's
            // icons.
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY: on_destroy(hDlg); return FALSE;
    default: return FALSE;
    }
}
