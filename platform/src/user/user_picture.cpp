// Pictures of windows: each window painted into a memory DC in the classic look from the state its
// control keeps, owner-drawn items by their parent's WM_DRAWITEM, windows of other classes by their
// own WM_PAINT (BeginPaint hands them the picture's DC); and the picture written as a PNG.
#include "user_internal.h"
#include "gdi/gdi_internal.h"
#include "kernel/file_replace.h"
#include "plat/gdi_draw.h"
#include "plat/fonts.h"
#include "plat/picture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

using namespace user;

namespace {

void fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

}  // namespace

namespace user {

void draw_edge(HDC dc, RECT r, bool raised) {
    HPEN a = CreatePen(PS_SOLID, 1, GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW)),
         b = CreatePen(PS_SOLID, 1, GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, a);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, b);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(a);
    DeleteObject(b);
}

void draw_arrow(HDC dc, RECT r, UINT toward, COLORREF c) {
    // Rows of pixels from the base to the tip, each two shorter: a third of the smaller side, at most
    // 4 pixels, to either side of the centre at the base.
    const LONG half = std::clamp<LONG>(std::min(r.right - r.left, r.bottom - r.top) / 3, 1, 4);
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const bool vert = toward == VK_UP || toward == VK_DOWN;
    const int dir = toward == VK_UP || toward == VK_LEFT ? -1 : 1;
    // The arrow's middle row sits on the centre line.
    const LONG base = (vert ? cy : cx) - dir * (half / 2);
    for (LONG k = 0; k <= half; ++k) {
        const LONG at = base + dir * k, from = (vert ? cx : cy) - (half - k), to = (vert ? cx : cy) + (half - k) + 1;
        fill(dc, vert ? RECT{from, at, to, at + 1} : RECT{at, from, at + 1, to}, c);
    }
}

// A scroll bar from its values: an arrow button at each end, the track between them and the thumb
// where the position puts it, as long as the page's share of the range. A bar with nothing to scroll
// (the page covers the range) or of a disabled window shows grey arrows and no thumb.
void draw_scroll_bar(HDC dc, RECT r, bool vert, const SCROLLINFO& si, bool enabled) {
    const LONG len = vert ? r.bottom - r.top : r.right - r.left, thick = vert ? r.right - r.left : r.bottom - r.top;
    if (len <= 0 || thick <= 0) return;
    const long long span = (long long)si.nMax - si.nMin + 1;
    const bool active = enabled && span > 1 && (si.nPage == 0 || (long long)si.nPage < span);
    fill(dc, r, GetSysColor(COLOR_SCROLLBAR));
    const LONG button = std::min(thick, len / 2);
    auto along = [&](LONG a0, LONG a1) {
        return vert ? RECT{r.left, r.top + a0, r.right, r.top + a1} : RECT{r.left + a0, r.top, r.left + a1, r.bottom};
    };
    const COLORREF ink = GetSysColor(active ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    for (int end = 0; end < 2; ++end) {
        const RECT b = end ? along(len - button, len) : along(0, button);
        fill(dc, b, GetSysColor(COLOR_BTNFACE));
        draw_edge(dc, b, true);
        draw_arrow(dc, b, vert ? (end ? VK_DOWN : VK_UP) : (end ? VK_RIGHT : VK_LEFT), ink);
    }
    const LONG room = len - 2 * button;
    if (!active || room < 8) return;
    const long long page = si.nPage ? si.nPage : 1;
    const LONG thumb = LONG(std::clamp<long long>(room * page / span, std::min<LONG>(8, room), room));
    const long long steps = span - page;
    const long long at = std::clamp<long long>((long long)si.nPos - si.nMin, 0, std::max<long long>(steps, 0));
    const LONG from = button + LONG(steps > 0 ? (room - thumb) * at / steps : 0);
    const RECT t = along(from, from + thumb);
    fill(dc, t, GetSysColor(COLOR_BTNFACE));
    draw_edge(dc, t, true);
}

}  // namespace user

namespace {

thread_local std::map<HWND, HDC>* g_painting = nullptr;

const COLORREF kFace = RGB(240, 240, 240), kShadow = RGB(160, 160, 160), kDark = RGB(105, 105, 105),
               kLight = RGB(255, 255, 255), kText = RGB(0, 0, 0), kGrayText = RGB(130, 130, 130),
               kHighlight = RGB(0, 120, 215), kCaption = RGB(0, 84, 166), kWindow = RGB(255, 255, 255);

bool same_class(const WCHAR* a, const char16_t* b) {
    for (; *a && *b; ++a, ++b) {
        const auto fa = *a >= u'a' && *a <= u'z' ? *a - 32 : *a, fb = *b >= u'a' && *b <= u'z' ? *b - 32 : *b;
        if (fa != fb) return false;
    }
    return *a == *b;
}

void frame(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

void text(HDC dc, const std::u16string& t, RECT r, UINT fmt, COLORREF c) {
    SetTextColor(dc, c);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, t.c_str(), int(t.size()), &r, fmt);
}

std::u16string list_item(HWND h, int i) {
    WCHAR buf[512] = {};
    ULONG_PTR data = 0;
    BOOL sel = FALSE;
    PlatGetListItem(h, i, buf, 512, &data, &sel);
    return std::u16string(buf);
}

void check_box(HDC dc, RECT box, int check, bool radio, bool enabled) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH b = CreateSolidBrush(enabled ? kWindow : kFace);
    HGDIOBJ old = SelectObject(dc, b);
    if (radio) Ellipse(dc, box.left, box.top, box.right, box.bottom);
    else Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, old);
    DeleteObject(b);
    if (check == BST_UNCHECKED) return;
    const COLORREF mark = check == BST_INDETERMINATE ? kGrayText : kText;
    if (radio) {
        HBRUSH dot = CreateSolidBrush(mark);
        old = SelectObject(dc, dot);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
        SelectObject(dc, old);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(dot);
        return;
    }
    HPEN p = CreatePen(PS_SOLID, 2, mark);
    old = SelectObject(dc, p);
    const POINT tick[] = {{box.left + 3, box.top + 6}, {box.left + 5, box.top + 9}, {box.left + 10, box.top + 3}};
    Polyline(dc, tick, 3);
    SelectObject(dc, old);
    DeleteObject(p);
}

void paint_button_face(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c);

// The parent may paint the button itself (custom draw) or hear when it has been painted.
void paint_button(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c) {
    const LRESULT pre = user::button_custom_draw(h, dc, CDDS_PREPAINT);
    if (pre & CDRF_SKIPDEFAULT) return;
    paint_button_face(h, dc, s, t, c);
    if (pre & CDRF_NOTIFYPOSTPAINT) user::button_custom_draw(h, dc, CDDS_POSTPAINT);
}

void paint_button_face(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c) {
    const DWORD type = s.dwStyle & BS_TYPEMASK;
    const COLORREF ink = s.bEnabled ? kText : kGrayText;
    switch (type) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: {
        const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        // Opaque, as the button erases its own rectangle: a check box titling a group box covers the
        // frame behind its label.
        fill(dc, c, kFace);
        const LONG top = (c.bottom - 13) / 2;
        check_box(dc, RECT{0, top, 13, top + 13}, s.nCheck, radio, s.bEnabled);
        RECT tr{17, 0, c.right, c.bottom};
        text(dc, t, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
        if (s.bFocused) {
            RECT ext = tr;
            DrawTextW(dc, t.c_str(), int(t.size()), &ext, DT_SINGLELINE | DT_CALCRECT);
            const LONG hgt = ext.bottom - ext.top;
            RECT f{tr.left - 1, (c.bottom - hgt) / 2 - 1, std::min(ext.right + 1, c.right), (c.bottom + hgt) / 2 + 1};
            DrawFocusRect(dc, &f);
        }
        return;
    }
    case BS_GROUPBOX: {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        RECT f{0, tm.tmHeight / 2, c.right, c.bottom};
        frame(dc, f, kShadow);
        RECT ext{8, 0, c.right - 8, tm.tmHeight};
        DrawTextW(dc, t.c_str(), int(t.size()), &ext, DT_SINGLELINE | DT_CALCRECT);
        if (!t.empty()) fill(dc, RECT{6, 0, ext.right + 2, tm.tmHeight}, kFace);
        text(dc, t, RECT{8, 0, c.right - 8, tm.tmHeight}, DT_LEFT | DT_SINGLELINE, ink);
        return;
    }
    case BS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{ODT_BUTTON, UINT(s.nId), 0, ODA_DRAWENTIRE,
                           UINT((s.bEnabled ? 0 : ODS_DISABLED) | (s.bFocused ? ODS_FOCUS : 0)), h, dc, c, 0};
        if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, WPARAM(s.nId), LPARAM(&dis));
        return;
    }
    default: {
        fill(dc, c, kFace);
        const bool def = type == BS_DEFPUSHBUTTON;
        if (def) frame(dc, c, kText);
        RECT in = def ? RECT{1, 1, c.right - 1, c.bottom - 1} : c;
        draw_edge(dc, in, true);
        text(dc, t, in, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink);
        if (s.bFocused) {
            RECT f{in.left + 3, in.top + 3, in.right - 3, in.bottom - 3};
            DrawFocusRect(dc, &f);
        }
    }
    }
}

void paint_static(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c) {
    const DWORD type = s.dwStyle & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT: fill(dc, c, kText); return;
    case SS_GRAYRECT: fill(dc, c, kShadow); return;
    case SS_WHITERECT: fill(dc, c, kLight); return;
    case SS_BLACKFRAME: frame(dc, c, kText); return;
    case SS_GRAYFRAME: frame(dc, c, kShadow); return;
    case SS_WHITEFRAME: frame(dc, c, kLight); return;
    case SS_ETCHEDHORZ: fill(dc, RECT{0, 0, c.right, 1}, kShadow); fill(dc, RECT{0, 1, c.right, 2}, kLight); return;
    case SS_ETCHEDVERT: fill(dc, RECT{0, 0, 1, c.bottom}, kShadow); fill(dc, RECT{1, 0, 2, c.bottom}, kLight); return;
    case SS_ETCHEDFRAME: frame(dc, c, kShadow); return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{ODT_STATIC, UINT(s.nId), 0, ODA_DRAWENTIRE, UINT(s.bEnabled ? 0 : ODS_DISABLED), h, dc, c, 0};
        if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, WPARAM(s.nId), LPARAM(&dis));
        return;
    }
    case SS_ICON: case SS_BITMAP: case SS_ENHMETAFILE: return;
    default: {
        UINT fmt = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
        else fmt |= DT_WORDBREAK;
        if (s.dwStyle & SS_NOPREFIX) fmt |= DT_NOPREFIX;
        text(dc, t, c, fmt, s.bEnabled ? kText : kGrayText);
    }
    }
}

// Text with tabs: line by line, each tab moving on to the next of the control's stops.
void paint_tabbed_lines(const std::vector<int>& stops, HDC dc, const std::u16string& t, RECT r, COLORREF ink) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    LONG y = r.top;
    for (size_t at = 0; at <= t.size() && y < r.bottom;) {
        size_t end = t.find(u"\r\n", at);
        if (end == std::u16string::npos) end = t.size();
        int x = 0;
        for (size_t p = at; p <= end;) {
            size_t tab = t.find(u'\t', p);
            if (tab == std::u16string::npos || tab > end) tab = end;
            const std::u16string run = t.substr(p, tab - p);
            SIZE sz{};
            GetTextExtentPoint32W(dc, run.c_str(), int(run.size()), &sz);
            text(dc, run, RECT{r.left + x, y, r.right, y + tm.tmHeight}, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, ink);
            x += sz.cx;
            if (tab == end) break;
            const auto next = std::upper_bound(stops.begin(), stops.end(), x);
            x = next != stops.end() ? *next : x + tm.tmAveCharWidth;
            p = tab + 1;
        }
        y += tm.tmHeight;
        at = end + 2;
    }
}

void paint_edit(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c) {
    fill(dc, c, s.bEnabled && !(s.dwStyle & ES_READONLY) ? kWindow : kFace);
    std::u16string shown = (s.dwStyle & ES_PASSWORD) ? std::u16string(t.size(), u'*') : t;
    RECT r{c.left + 2, c.top + 1, c.right - 2, c.bottom};
    const COLORREF ink = s.bEnabled ? kText : kGrayText;
    if ((s.dwStyle & ES_MULTILINE) && shown.find(u'\t') != std::u16string::npos) {
        paint_tabbed_lines(edit_tab_stops(h, r.right - r.left), dc, shown, r, ink);
        return;
    }
    const UINT fmt = (s.dwStyle & ES_MULTILINE) ? DT_LEFT | DT_WORDBREAK | DT_NOPREFIX : DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
    // The selection shows on the focused field: the text before, the selected run highlighted, the rest.
    const DWORD a = std::min<DWORD>(s.dwSelStart, DWORD(shown.size())), b = std::min<DWORD>(s.dwSelEnd, DWORD(shown.size()));
    if (!s.bFocused || a >= b || (s.dwStyle & ES_MULTILINE)) { text(dc, shown, r, fmt, ink); return; }
    SIZE pre{}, mid{};
    GetTextExtentPoint32W(dc, shown.c_str(), int(a), &pre);
    GetTextExtentPoint32W(dc, shown.c_str() + a, int(b - a), &mid);
    text(dc, shown.substr(0, a), r, fmt, ink);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    fill(dc, RECT{r.left + pre.cx, r.top, r.left + pre.cx + mid.cx, r.top + tm.tmHeight}, kHighlight);
    text(dc, shown.substr(a, b - a), RECT{r.left + pre.cx, r.top, r.right, r.bottom}, fmt, kLight);
    text(dc, shown.substr(b), RECT{r.left + pre.cx + mid.cx, r.top, r.right, r.bottom}, fmt, ink);
}

// The rows from the list's top one down, each as high as the list makes it.
void paint_list(HWND h, HDC dc, const PlatWindowState& s, RECT c) {
    fill(dc, c, s.bEnabled ? kWindow : kFace);
    const bool owner = (s.dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    const bool variable = (s.dwStyle & LBS_OWNERDRAWVARIABLE) != 0;
    const std::vector<int> stops = list_tab_stops(h, c.right - 2);
    const int top = std::max(0, int(SendMessageW(h, LB_GETTOPINDEX, 0, 0)));
    const LONG fixed = std::max<LONG>(1, LONG(SendMessageW(h, LB_GETITEMHEIGHT, 0, 0)));
    LONG y = 0;
    for (int i = top; i < s.nItems && y < c.bottom; ++i) {
        const LONG ih = variable ? std::max<LONG>(1, LONG(SendMessageW(h, LB_GETITEMHEIGHT, WPARAM(i), 0))) : fixed;
        WCHAR buf[512] = {};
        ULONG_PTR data = 0;
        BOOL sel = FALSE;
        PlatGetListItem(h, i, buf, 512, &data, &sel);
        RECT r{0, y, c.right, y + ih};
        y += ih;
        if (owner) {
            DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(s.nId), UINT(i), ODA_DRAWENTIRE, UINT(sel ? ODS_SELECTED : 0), h, dc, r, data};
            if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, WPARAM(s.nId), LPARAM(&dis));
            continue;
        }
        if (sel) fill(dc, r, kHighlight);
        const COLORREF ink = sel ? kLight : s.bEnabled ? kText : kGrayText;
        const RECT tr{r.left + 2, r.top, r.right, r.bottom};
        const std::u16string item(buf);
        if (!stops.empty() && item.find(u'\t') != std::u16string::npos) paint_tabbed_lines(stops, dc, item, tr, ink);
        else text(dc, item, tr, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
        if (sel && s.bFocused) DrawFocusRect(dc, &r);
    }
}

void paint_combo(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t, RECT c) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // A field a page made taller than a line (CB_SETITEMHEIGHT -1, room for a picture) is drawn at the
    // height the box took for it, so that it stands where the page placed it; the button keeps a line's width.
    const LRESULT item = SendMessageW(h, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    const LONG line = tm.tmHeight + 6, tall = item > 0 ? LONG(item) + 6 : 0;
    const LONG fh = std::min<LONG>(c.bottom, tall > line + 2 ? tall : line);
    const LONG bw = std::min(fh, line);
    RECT field{0, 0, c.right, fh};
    fill(dc, field, s.bEnabled ? kWindow : kFace);
    draw_edge(dc, field, false);
    const bool simple = (s.dwStyle & 3) == CBS_SIMPLE;
    if (!simple) {
        RECT btn{c.right - bw, 1, c.right - 1, fh - 1};
        fill(dc, btn, kFace);
        draw_edge(dc, btn, true);
        HBRUSH b = CreateSolidBrush(s.bEnabled ? kText : kGrayText);
        HGDIOBJ old = SelectObject(dc, b);
        SelectObject(dc, GetStockObject(NULL_PEN));
        const LONG cx = (btn.left + btn.right) / 2, cy = fh / 2;
        const POINT arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
        Polygon(dc, arrow, 3);
        SelectObject(dc, old);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(b);
    }
    const bool list = (s.dwStyle & 3) == CBS_DROPDOWNLIST;
    if (list && (s.dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
        // The parent draws the choice of an owner-drawn list, picture and all, as the box's own painting asks it.
        const LRESULT data = s.nSelected >= 0 ? SendMessageW(h, CB_GETITEMDATA, WPARAM(s.nSelected), 0) : 0;
        // What the parent draws past the field stays off the button.
        const RECT item{2, 2, c.right - bw, fh - 2};
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(s.nId), UINT(s.nSelected), ODA_DRAWENTIRE,
                           UINT(ODS_COMBOBOXEDIT | (s.bEnabled ? 0 : ODS_DISABLED) | (s.bFocused ? ODS_FOCUS : 0)), h, dc,
                           item, ULONG_PTR(data == CB_ERR ? 0 : data)};
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
        // The colours a fresh device context starts with, as the box's own painting hands the parent one.
        SetTextColor(dc, kText);
        SetBkColor(dc, kWindow);
        SetBkMode(dc, OPAQUE);
        if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, WPARAM(s.nId), LPARAM(&dis));
        RestoreDC(dc, saved);
        return;
    }
    const std::u16string shown = list ? (s.nSelected >= 0 ? list_item(h, s.nSelected) : std::u16string()) : t;
    RECT tr{3, 0, c.right - (simple ? 3 : bw), fh};
    if (list && s.bFocused) {
        RECT hl{2, 2, tr.right - 1, fh - 2};
        fill(dc, hl, kHighlight);
        text(dc, shown, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, kLight);
        DrawFocusRect(dc, &hl);
    } else {
        text(dc, shown, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, s.bEnabled ? kText : kGrayText);
    }
}

void paint_scrollbar(HWND h, HDC dc, const PlatWindowState& s, RECT c) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_CTL, &si);
    draw_scroll_bar(dc, c, (s.dwStyle & SBS_VERT) != 0, si, s.bEnabled);
}

// A window's own scroll bars lie in its frame, beside and below the client area (o: the client
// area's origin in window coordinates). An edit field keeps no scroll values, its text never
// scrolling here, so its bars show as having nothing to scroll.
void paint_window_bars(HWND h, HDC dc, const PlatWindowState& s, POINT o) {
    const bool edit = same_class(s.szClass, u"Edit");
    for (const int bar : {SB_VERT, SB_HORZ}) {
        const bool vert = bar == SB_VERT;
        if (!(s.dwStyle & (vert ? WS_VSCROLL : WS_HSCROLL))) continue;
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        if (!edit) GetScrollInfo(h, bar, &si);
        const RECT r = vert ? RECT{o.x + s.rcClient.right, o.y, o.x + s.rcClient.right + GetSystemMetrics(SM_CXVSCROLL),
                                   o.y + s.rcClient.bottom}
                            : RECT{o.x, o.y + s.rcClient.bottom, o.x + s.rcClient.right,
                                   o.y + s.rcClient.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        draw_scroll_bar(dc, r, vert, si, s.bEnabled);
    }
}

// The caption and border of a top-level window, in window coordinates.
void paint_frame(HWND h, HDC dc, const PlatWindowState& s, const std::u16string& t) {
    const RECT w{0, 0, s.rcWindow.right - s.rcWindow.left, s.rcWindow.bottom - s.rcWindow.top};
    fill(dc, w, kFace);
    if (s.dwStyle & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) frame(dc, w, kDark);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    const LONG top = o.y - s.rcWindow.top;
    if ((s.dwStyle & WS_CAPTION) == WS_CAPTION && top > 4) {
        RECT cap{1, 1, w.right - 1, top - 1};
        fill(dc, cap, kCaption);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        text(dc, t, RECT{cap.left + 6, cap.top, cap.right, cap.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, kLight);
        SelectObject(dc, old);
    }
}

void paint_window(HWND h, HDC dc, POINT origin, bool top) {
    PlatWindowState s{};
    WCHAR buf[2048] = {};
    // The window asked for is painted even while hidden; hidden children are not.
    if (!PlatGetWindowState(h, &s, buf, 2048) || (!top && !(s.dwStyle & WS_VISIBLE))) return;
    const std::u16string t(buf);
    const int saved = SaveDC(dc);
    // Window coordinates first: the frame and border of the window.
    const POINT wo{origin.x + 0, origin.y + 0};
    SetViewportOrgEx(dc, wo.x, wo.y, nullptr);
    IntersectClipRect(dc, 0, 0, s.rcWindow.right - s.rcWindow.left, s.rcWindow.bottom - s.rcWindow.top);
    if (top) paint_frame(h, dc, s, t);
    else if (s.dwExStyle & WS_EX_CLIENTEDGE)
        draw_edge(dc, RECT{0, 0, s.rcWindow.right - s.rcWindow.left, s.rcWindow.bottom - s.rcWindow.top}, false);
    else if (s.dwStyle & WS_BORDER) frame(dc, RECT{0, 0, s.rcWindow.right - s.rcWindow.left, s.rcWindow.bottom - s.rcWindow.top}, kDark);
    // Then the client area, in client coordinates.
    POINT co{0, 0};
    ClientToScreen(h, &co);
    if (!top) paint_window_bars(h, dc, s, POINT{co.x - s.rcWindow.left, co.y - s.rcWindow.top});
    SetViewportOrgEx(dc, wo.x + co.x - s.rcWindow.left, wo.y + co.y - s.rcWindow.top, nullptr);
    IntersectClipRect(dc, 0, 0, s.rcClient.right, s.rcClient.bottom);
    HFONT font = HFONT(SendMessageW(h, WM_GETFONT, 0, 0));
    if (!font)
        if (HWND p = GetParent(h)) font = HFONT(SendMessageW(p, WM_GETFONT, 0, 0));
    const HFONT drawn = drawing_font(font);
    if (drawn) SelectObject(dc, drawn);
    const RECT c = s.rcClient;
    // While a window is painted, its DC is the picture's whichever way it is drawn: a window of the
    // program's own class through BeginPaint, an owner-drawn control's parent through GetDC of the
    // control in its WM_DRAWITEM.
    (*g_painting)[h] = dc;
    if (same_class(s.szClass, u"Button")) paint_button(h, dc, s, t, c);
    else if (same_class(s.szClass, u"Static")) paint_static(h, dc, s, t, c);
    else if (same_class(s.szClass, u"Edit")) paint_edit(h, dc, s, t, c);
    else if (same_class(s.szClass, u"ListBox") || same_class(s.szClass, u"ComboLBox")) paint_list(h, dc, s, c);
    else if (same_class(s.szClass, u"ComboBox")) paint_combo(h, dc, s, t, c);
    else if (same_class(s.szClass, u"ScrollBar")) paint_scrollbar(h, dc, s, c);
    else if (!same_class(s.szClass, u"#32770")) SendMessageW(h, WM_PAINT, 0, 0);
    g_painting->erase(h);
    // Children after their parent, the first in the list last so that it lies on top; group boxes
    // before all others, as a group box lies beneath the controls it holds (a check box over its frame
    // titles the group) wherever the template puts it.
    std::vector<HWND> kids;
    for (HWND k = GetWindow(h, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
    std::reverse(kids.begin(), kids.end());
    std::stable_partition(kids.begin(), kids.end(), [](HWND k) {
        WCHAR cls[16] = {};
        return GetClassNameW(k, cls, 16) && same_class(cls, u"Button") &&
               (DWORD(GetWindowLongW(k, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX;
    });
    const POINT clientOrigin{wo.x + co.x - s.rcWindow.left, wo.y + co.y - s.rcWindow.top};
    for (HWND k : kids) {
        RECT kr{};
        GetWindowRect(k, &kr);
        paint_window(k, dc, POINT{clientOrigin.x + kr.left - co.x, clientOrigin.y + kr.top - co.y}, false);
    }
    RestoreDC(dc, saved);
    if (drawn && drawn != font) DeleteObject(drawn);
}

void png_error_fn(png_structp p, png_const_charp) { longjmp(png_jmpbuf(p), 1); }

// Rows of 0x00RRGGBB pixels as an 8-bit RGB PNG.
bool write_png(FILE* f, const DWORD* px, int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_fn, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(size_t(w) * 3);
    const bool done = png && info && !setjmp(png_jmpbuf(png)) && [&] {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const DWORD v = px[size_t(y) * size_t(w) + size_t(x)];
                row[size_t(x) * 3] = png_byte(v >> 16);
                row[size_t(x) * 3 + 1] = png_byte(v >> 8);
                row[size_t(x) * 3 + 2] = png_byte(v);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        return true;
    }();
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return done;
}

}  // namespace

namespace user {
HDC picture_dc(HWND h) {
    if (!g_painting) return nullptr;
    auto it = g_painting->find(h);
    return it == g_painting->end() ? nullptr : it->second;
}
}  // namespace user

// While a window paints itself into a picture, its DC draws there as BeginPaint's does; at any
// other time the window is on no screen, and its DC measures without drawing.
PLAT_EXPORT HDC GetDC(HWND hWnd) {
    if (HDC pic = hWnd ? user::picture_dc(hWnd) : nullptr) return pic;
    return gdi::screen_dc();
}

PLAT_EXPORT int ReleaseDC(HWND hWnd, HDC hDC) {
    if (hWnd && hDC && user::picture_dc(hWnd) == hDC) return 1;   // the picture's DC stays
    return gdi::release_screen_dc(hDC);
}

PLAT_EXPORT BOOL PlatPaintWindowPicture(HWND hWnd, HDC hdc) {
    if (!win_checked(hWnd)) return FALSE;
    if (GetObjectType(hdc) == 0) return FALSE;
    std::map<HWND, HDC> painting;
    auto* outer = g_painting;
    g_painting = &painting;
    paint_window(hWnd, hdc, POINT{0, 0}, GetParent(hWnd) == nullptr || !(GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD));
    g_painting = outer;
    return TRUE;
}

PLAT_EXPORT BOOL PlatSaveWindowPicture(HWND hWnd, LPCWSTR pszPath) {
    RECT r{};
    if (!pszPath || !GetWindowRect(hWnd, &r)) {
        if (!pszPath) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) { DeleteDC(dc); return FALSE; }
    HGDIOBJ old = SelectObject(dc, bm);
    PlatPaintWindowPicture(hWnd, dc);

    std::string path;
    for (const WCHAR* p = pszPath; *p; ++p) {
        // The path as UTF-8.
        const char32_t c = *p;
        if (c < 0x80) path += char(c);
        else if (c < 0x800) { path += char(0xC0 | (c >> 6)); path += char(0x80 | (c & 0x3F)); }
        else { path += char(0xE0 | (c >> 12)); path += char(0x80 | ((c >> 6) & 0x3F)); path += char(0x80 | (c & 0x3F)); }
    }
    // Written whole or not at all: the picture replaces the file only once complete.
    BOOL ok = FALSE;
    DWORD err = ERROR_WRITE_FAULT;
    if (std::unique_ptr<plat::Replacement> r = plat::Replacement::begin(path, &err)) {
        const int fd = dup(r->fd());
        if (FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr) {
            errno = 0;
            ok = write_png(f, static_cast<const DWORD*>(bits), w, h);
            int e = ok ? 0 : errno;
            if (std::fclose(f) != 0) {
                ok = FALSE;
                if (!e) e = errno;
            }
            // A full disk is told as one, as the other writers of users' files tell it.
            if (!ok) err = e == ENOSPC || e == EDQUOT || e == EFBIG ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        } else if (fd >= 0) {
            close(fd);
        }
        ok = ok && r->commit(&err);
    }
    if (!ok) SetLastError(err);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return ok;
}
