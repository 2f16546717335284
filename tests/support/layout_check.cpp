// The layout check: measured with the window system's own text drawing in the font the controls
// paint with, against the room the control painters leave for text.
#include "support/layout_check.h"

#include "plat/commctrl.h"
#include "plat/uiscript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// Room the painters take from a control's width before its text: a push button's edges and focus
// frame, a check box's or radio button's box and gap, a group box's indents either side of its title.
constexpr LONG kButtonMargin = 10, kBoxMargin = 18, kGroupMargin = 18;
// A label names the field after it when it ends at most this far to its left, or this far above it.
constexpr LONG kBesideGap = 90, kAboveGap = 12;
// Room the painters take from an item's width before its text: a list box row's indent, a list view
// cell's margins either side, a tab's margins either side and the gap after its picture.
constexpr LONG kListIndent = 2, kCellMargin = 4, kTabMargin = 12, kPictureGap = 2, kTabPictureGap = 4, kHeaderMargin = 13;

std::string utf8(const std::u16string& s) {
    std::string o;
    for (char16_t c : s) {
        if (c < 0x80) {
            o += char(c);
        } else if (c < 0x800) {
            o += char(0xC0 | (c >> 6));
            o += char(0x80 | (c & 0x3F));
        } else {
            o += char(0xE0 | (c >> 12));
            o += char(0x80 | ((c >> 6) & 0x3F));
            o += char(0x80 | (c & 0x3F));
        }
    }
    return o;
}

bool same(const std::u16string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = char16_t(b[i]);
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}

// A text the dialog meant to replace: a resource key such as "CPE_String" or "Dlg_CopyProtectEdit" shown
// as it stands. Words of a language have no underscore; keys run letters, digits and underscores.
bool raw_id(const std::u16string& t) {
    bool underscore = false, letter = false;
    for (char16_t c : t) {
        if (c == u'_') underscore = true;
        else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) letter = true;
        else if (!(c >= u'0' && c <= u'9')) return false;
    }
    return underscore && letter;
}

// The text a message fills in, cut to what it says its length is.
std::u16string text_of(HWND h, UINT lenMsg, UINT getMsg, WPARAM i) {
    const LRESULT len = SendMessageW(h, lenMsg, i, 0);
    if (len <= 0 || len > 1000) return {};
    std::u16string s(size_t(len) + 1, u'\0');
    SendMessageW(h, getMsg, i, reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::char_traits<char16_t>::length(s.c_str()));
    return s;
}

struct Control {
    HWND h = nullptr;
    int id = 0;
    std::u16string cls, text;
    DWORD style = 0;
    RECT rc{};            // in the dialog's client coordinates
    std::string name() const {
        std::string n = "control " + std::to_string(id);
        if (!text.empty()) n += " \"" + utf8(text) + "\"";
        else n += " (" + utf8(cls) + ")";
        return n;
    }
    LONG width() const { return rc.right - rc.left; }
    LONG height() const { return rc.bottom - rc.top; }
    bool empty() const { return rc.right <= rc.left || rc.bottom <= rc.top; }
    bool button() const { return same(cls, "Button"); }
    bool text_static() const {
        const DWORD t = style & SS_TYPEMASK;
        return same(cls, "Static") && (t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE ||
                                        t == SS_LEFTNOWORDWRAP);
    }
    bool icon() const { return (button() && (style & BS_TYPEMASK) == BS_OWNERDRAW) || same(cls, "msctls_updown32"); }
    // A control whose own frame may hold others.
    bool frame() const {
        const DWORD t = style & SS_TYPEMASK;
        return (button() && (style & BS_TYPEMASK) == BS_GROUPBOX) || same(cls, "SysTabControl32") ||
               (same(cls, "Static") && (t == SS_BLACKFRAME || t == SS_GRAYFRAME || t == SS_WHITEFRAME || t == SS_ETCHEDFRAME));
    }
    // A field a label names: a drop list or a one-line edit.
    bool field() const { return same(cls, "ComboBox") || (same(cls, "Edit") && !(style & ES_MULTILINE)); }
};

bool inside(const RECT& outer, const RECT& in) {
    return outer.left <= in.left && outer.top <= in.top && outer.right >= in.right && outer.bottom >= in.bottom;
}

bool meet(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class Measure {
public:
    explicit Measure(const LOGFONTW& lf) : dc_(CreateCompatibleDC(nullptr)), font_(CreateFontIndirectW(&lf)) {}
    ~Measure() {
        DeleteDC(dc_);
        DeleteObject(font_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    // The control's own font when it has a font the graphics engine knows, else the dialog's.
    void use(HWND h) {
        const HFONT own = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
        SelectObject(dc_, own && GetObjectType(own) == OBJ_FONT ? own : font_);
    }
    SIZE text(const std::u16string& s, UINT format, LONG width = 0x7FFF) {
        RECT r{0, 0, width, 0};
        DrawTextW(dc_, s.c_str(), int(s.size()), &r, format | DT_CALCRECT);
        return SIZE{r.right, r.bottom};
    }
    LONG line_height() {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        return tm.tmHeight;
    }

private:
    HDC dc_;
    HFONT font_;
};

constexpr char kRawId[] = ": shows the raw id \"";

void raw_id_fault(const std::string& who, const std::u16string& t, std::vector<std::string>* faults) {
    if (raw_id(t)) faults->push_back(who + kRawId + utf8(t) + "\"");
}

// How far a row with tabs reaches as the list draws it: each tab moves on to the next of the list's own
// stops, so that a column set too far right shows as the row it pushes past the edge.
LONG tabbed_width(HWND list, Measure& m, const std::u16string& item) {
    int stops[64] = {};
    const int n = std::min(PlatGetListTabStops(list, stops, 64), 64);
    LONG x = 0;
    for (size_t p = 0;;) {
        const size_t tab = std::min(item.find(u'\t', p), item.size());
        x += m.text(item.substr(p, tab - p), DT_SINGLELINE | DT_NOPREFIX).cx;
        if (tab == item.size()) return x;
        const int* next = std::upper_bound(stops, stops + n, int(x));
        x = next != stops + n ? *next : x + m.text(u"x", DT_SINGLELINE).cx;
        p = tab + 1;
    }
}

// A list box's rows: each text whole left of the list's right edge (the client area, which the scroll
// bar's room has already left), a tab only where the list expands tabs.
void check_list_items(const Control& c, Measure& m, std::vector<std::string>* faults) {
    const bool owner = (c.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    if (owner && !(c.style & LBS_HASSTRINGS)) return;
    RECT client{};
    GetClientRect(c.h, &client);
    const LONG room = client.right - kListIndent;
    m.use(c.h);
    char line[640];
    const LRESULT n = SendMessageW(c.h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n && i < 500; ++i) {
        const std::u16string item = text_of(c.h, LB_GETTEXTLEN, LB_GETTEXT, WPARAM(i));
        if (item.empty()) continue;
        raw_id_fault(c.name() + " item " + std::to_string(i), item, faults);
        const bool tabs = item.find(u'\t') != std::u16string::npos;
        if (tabs && !(c.style & LBS_USETABSTOPS)) {
            std::snprintf(line, sizeof line, "%s: item %ld \"%s\" holds a tab the list shows as a box", c.name().c_str(),
                          long(i), utf8(item).c_str());
            faults->push_back(line);
            continue;
        }
        const LONG w = tabs ? tabbed_width(c.h, m, item) : m.text(item, DT_SINGLELINE | DT_NOPREFIX).cx;
        if (!owner && w > room) {
            std::snprintf(line, sizeof line, "%s: item %ld \"%s\" cut, %ld px in %ld px", c.name().c_str(), long(i),
                          utf8(item).c_str(), long(w), long(room));
            faults->push_back(line);
        }
    }
}

int icon_width(HIMAGELIST il) {
    int cx = 0, cy = 0;
    return il && ImageList_GetIconSize(il, &cx, &cy) ? cx : 0;
}

// A report view's cells: each text whole in its column, the first column's after the row's indent, state
// picture and small picture.
void check_list_view(const Control& c, Measure& m, std::vector<std::string>* faults) {
    if ((c.style & LVS_TYPEMASK) != LVS_REPORT) return;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(c.h, LVM_GETHEADER, 0, 0));
    const int columns = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int small = icon_width(reinterpret_cast<HIMAGELIST>(SendMessageW(c.h, LVM_GETIMAGELIST, LVSIL_SMALL, 0)));
    int state = icon_width(reinterpret_cast<HIMAGELIST>(SendMessageW(c.h, LVM_GETIMAGELIST, LVSIL_STATE, 0)));
    if (!state && (SendMessageW(c.h, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES)) state = 16;
    m.use(c.h);
    char line[640];
    const int items = int(SendMessageW(c.h, LVM_GETITEMCOUNT, 0, 0));
    for (int col = 0; col < columns; ++col) {
        // The title, whole in its header item.
        WCHAR title[256] = {};
        LVCOLUMNW tc{};
        tc.mask = LVCF_TEXT | LVCF_WIDTH;
        tc.pszText = title;
        tc.cchTextMax = 256;
        if (SendMessageW(c.h, LVM_GETCOLUMNW, WPARAM(col), reinterpret_cast<LPARAM>(&tc)) && tc.cx > 0 && title[0]) {
            // The header keeps a margin either side of its titles and a line at each item's right edge.
        const LONG w = m.text(title, DT_SINGLELINE | DT_NOPREFIX).cx, room = tc.cx - kHeaderMargin;
            if (w > room) {
                std::snprintf(line, sizeof line, "%s: column %d title \"%s\" cut, %ld px in %ld px", c.name().c_str(), col,
                              utf8(title).c_str(), long(w), long(room));
                faults->push_back(line);
            }
        }
        LVCOLUMNW lc{};
        lc.mask = LVCF_SUBITEM | LVCF_WIDTH;
        if (!SendMessageW(c.h, LVM_GETCOLUMNW, WPARAM(col), reinterpret_cast<LPARAM>(&lc)) || lc.cx <= 0) continue;
        for (int i = 0; i < items && i < 500; ++i) {
            WCHAR buf[512] = {};
            LVITEMW it{};
            it.iSubItem = lc.iSubItem;
            it.pszText = buf;
            it.cchTextMax = 512;
            SendMessageW(c.h, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
            const std::u16string t = buf;
            if (t.empty()) continue;
            raw_id_fault(c.name() + " row " + std::to_string(i), t, faults);
            LONG lead = 0;
            if (lc.iSubItem == 0) {
                LVITEMW ind{};
                ind.mask = LVIF_INDENT;
                ind.iItem = i;
                SendMessageW(c.h, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&ind));
                lead = ind.iIndent * std::max(small, 1) + state + (small ? small + kPictureGap : 0);
            }
            const LONG room = lc.cx - lead - kCellMargin;
            const LONG w = m.text(t, DT_SINGLELINE | DT_NOPREFIX).cx;
            if (w > room) {
                std::snprintf(line, sizeof line, "%s: row %d column %d \"%s\" cut, %ld px in %ld px", c.name().c_str(), i,
                              col, utf8(t).c_str(), long(w), long(room));
                faults->push_back(line);
            }
        }
    }
}

// A tab control's tabs: each label whole inside its tab, after the tab's picture, and each tab inside the
// control. A row that scrolls shows its arrows at its right end: there a tab may lie out of view, all but the
// chosen one, which must lie whole in the part of the row the arrows leave.
void check_tabs(const Control& c, Measure& m, std::vector<std::string>* faults) {
    const HIMAGELIST il = reinterpret_cast<HIMAGELIST>(SendMessageW(c.h, TCM_GETIMAGELIST, 0, 0));
    m.use(c.h);
    char line[640];
    RECT client{};
    GetClientRect(c.h, &client);
    LONG strip = client.right;
    const HWND arrows = FindWindowExW(c.h, nullptr, UPDOWN_CLASSW, nullptr);
    const bool scrolls = arrows && (GetWindowLongPtrW(arrows, GWL_STYLE) & WS_VISIBLE);
    if (scrolls) {
        RECT a{};
        GetWindowRect(arrows, &a);
        MapWindowPoints(nullptr, c.h, reinterpret_cast<POINT*>(&a), 2);
        strip = std::min(strip, a.left);
    }
    const int chosen = int(SendMessageW(c.h, TCM_GETCURSEL, 0, 0));
    const int n = int(SendMessageW(c.h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n && i < 100; ++i) {
        WCHAR buf[256] = {};
        TCITEMW it{};
        it.mask = TCIF_TEXT | TCIF_IMAGE;
        it.pszText = buf;
        it.cchTextMax = 256;
        it.iImage = -1;
        RECT r{};
        if (!SendMessageW(c.h, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it)) ||
            !SendMessageW(c.h, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)))
            continue;
        const std::u16string t = buf;
        raw_id_fault(c.name() + " tab " + std::to_string(i), t, faults);
        const int picture = it.iImage >= 0 ? icon_width(il) : 0;
        const LONG room = r.right - r.left - kTabMargin - (picture ? picture + kTabPictureGap : 0);
        const LONG w = m.text(t, DT_SINGLELINE).cx;
        if (w > room) {
            std::snprintf(line, sizeof line, "%s: tab %d \"%s\" cut, %ld px in %ld px", c.name().c_str(), i, utf8(t).c_str(),
                          long(w), long(room));
            faults->push_back(line);
        }
        const bool whole = r.left >= 0 && r.right <= strip;
        if (!scrolls && !whole) {
            std::snprintf(line, sizeof line, "%s: tab %d \"%s\" lies beyond the control's edge, at %ld to %ld in %ld px",
                          c.name().c_str(), i, utf8(t).c_str(), long(r.left), long(r.right), long(strip));
            faults->push_back(line);
        } else if (i == chosen && !whole) {
            std::snprintf(line, sizeof line, "%s: chosen tab %d \"%s\" out of view, at %ld to %ld in %ld px",
                          c.name().c_str(), i, utf8(t).c_str(), long(r.left), long(r.right), long(strip));
            faults->push_back(line);
        }
    }
}

void check_text(const Control& c, Measure& m, std::vector<std::string>* faults) {
    if (!same(c.cls, "Edit")) raw_id_fault(c.name(), c.text, faults);
    if (same(c.cls, "ListBox")) return check_list_items(c, m, faults);
    if (same(c.cls, "SysListView32")) return check_list_view(c, m, faults);
    if (same(c.cls, "SysTabControl32")) return check_tabs(c, m, faults);
    char line[512];
    m.use(c.h);
    const LONG lh = m.line_height();
    auto cut = [&](LONG need, LONG room, const char* what) {
        std::snprintf(line, sizeof line, "%s: text %ld px %s, room %ld px", c.name().c_str(), long(need), what, long(room));
        faults->push_back(line);
    };
    if (c.button()) {
        const DWORD t = c.style & BS_TYPEMASK;
        LONG margin;
        if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON) margin = kButtonMargin;
        else if (t == BS_GROUPBOX) margin = kGroupMargin;
        else if (t == BS_OWNERDRAW) return;
        else margin = kBoxMargin;
        if (c.text.empty()) return;
        const SIZE s = m.text(c.text, DT_SINGLELINE);
        if (s.cx + margin > c.width()) cut(s.cx, c.width() - margin, "wide");
        if (t != BS_GROUPBOX && lh > c.height()) cut(lh, c.height(), "high");
        return;
    }
    if (c.text_static() && !c.text.empty()) {
        const DWORD t = c.style & SS_TYPEMASK;
        const UINT prefix = (c.style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        if (t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP) {
            const SIZE s = m.text(c.text, DT_SINGLELINE | prefix);
            if (s.cx > c.width()) cut(s.cx, c.width(), "wide");
            if (lh > c.height()) cut(lh, c.height(), "high");
            return;
        }
        // A wrapping text breaks between words; a word wider than the control cannot break.
        const SIZE s = m.text(c.text, DT_WORDBREAK | prefix, c.width());
        if (s.cx > c.width()) cut(s.cx, c.width(), "wide (one word)");
        if (s.cy > c.height()) cut(s.cy, c.height(), "high");
        return;
    }
    if (same(c.cls, "ComboBox")) {
        const LRESULT n = SendMessageW(c.h, CB_GETCOUNT, 0, 0);
        // A drop list shows its choice; one with items and none chosen shows an empty field, which says
        // nothing of the setting it stands for. A field a user types into may hold a text of its own.
        if (n > 0 && SendMessageW(c.h, CB_GETCURSEL, 0, 0) < 0 &&
            ((c.style & 3) == CBS_DROPDOWNLIST || c.text.empty())) {
            std::snprintf(line, sizeof line, "%s: holds %ld items and shows none chosen", c.name().c_str(), long(n));
            faults->push_back(line);
        }
        LONG widest = 0;
        std::u16string longest;
        for (LRESULT i = 0; i < n; ++i) {
            const std::u16string item = text_of(c.h, CB_GETLBTEXTLEN, CB_GETLBTEXT, WPARAM(i));
            if (item.empty()) continue;
            raw_id_fault(c.name() + " item " + std::to_string(i), item, faults);
            const LONG w = m.text(item, DT_SINGLELINE | DT_NOPREFIX).cx;
            if (w > widest) {
                widest = w;
                longest = item;
            }
        }
        if (longest.empty()) return;
        // The closed field shows the choice left of its button, as wide as the field is high: the choice
        // made must show whole there; any other may need the open list.
        const LONG fieldRoom = c.width() - std::min<LONG>(c.height(), lh + 6) - 4;
        const LRESULT sel = SendMessageW(c.h, CB_GETCURSEL, 0, 0);
        const LRESULT selLen = sel >= 0 ? SendMessageW(c.h, CB_GETLBTEXTLEN, WPARAM(sel), 0) : 0;
        if (selLen > 0 && selLen <= 1000) {
            std::u16string chosen(size_t(selLen) + 1, u'\0');
            SendMessageW(c.h, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(chosen.data()));
            chosen.resize(std::char_traits<char16_t>::length(chosen.c_str()));
            const LONG w = m.text(chosen, DT_SINGLELINE | DT_NOPREFIX).cx;
            if (w > fieldRoom) {
                std::snprintf(line, sizeof line, "%s: shows its choice \"%s\" cut, %ld px in %ld px", c.name().c_str(),
                              utf8(chosen).c_str(), long(w), long(fieldRoom));
                faults->push_back(line);
            }
        }
        if (widest <= fieldRoom) return;
        // The dialog puts the choice back after a cancelled list by a posted message; the check does at once.
        SendMessageW(c.h, CB_SHOWDROPDOWN, TRUE, 0);
        const LONG dropped = LONG(SendMessageW(c.h, CB_GETDROPPEDWIDTH, 0, 0));
        SendMessageW(c.h, CB_SHOWDROPDOWN, FALSE, 0);
        if (SendMessageW(c.h, CB_GETCURSEL, 0, 0) != sel) SendMessageW(c.h, CB_SETCURSEL, WPARAM(sel), 0);
        const LONG listRoom = dropped - GetSystemMetrics(SM_CXVSCROLL) - 6;
        if (widest > listRoom) {
            std::snprintf(line, sizeof line, "%s: choice \"%s\" %ld px, room %ld px closed and %ld px dropped",
                          c.name().c_str(), utf8(longest).c_str(), long(widest), long(fieldRoom), long(listRoom));
            faults->push_back(line);
        }
    }
}

// The label and the field it names: the field is the next control in the dialog's order, past the
// owner-drawn marks and spin buttons that stand between them.
void check_label(const Control& label, const Control& f, std::vector<std::string>* faults) {
    const RECT &a = label.rc, &b = f.rc;
    const bool beside = a.right <= b.left + 1 && b.left - a.right <= kBesideGap && a.top < b.bottom && b.top < a.bottom;
    const bool above = a.bottom <= b.top + 1 && b.top - a.bottom <= kAboveGap && a.left < b.right && b.left < a.right;
    if (!beside && !above)
        faults->push_back(label.name() + ": label stands neither beside nor above " + f.name());
}

}  // namespace

LOGFONTW dialog_logfont(const char16_t* face, int points) {
    LOGFONTW lf{};
    lf.lfHeight = -LONG(std::lround(points * 96.0 / 72.0));
    lf.lfWeight = FW_NORMAL;
    for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
    return lf;
}

std::vector<std::string> check_layout(HWND dlg, const LOGFONTW& font, bool shownTexts) {
    std::vector<Control> cs;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        Control c;
        c.h = h;
        c.id = GetDlgCtrlID(h);
        c.style = DWORD(GetWindowLongPtrW(h, GWL_STYLE));
        if (!(c.style & WS_VISIBLE)) continue;
        WCHAR cls[64] = {};
        GetClassNameW(h, cls, 64);
        c.cls = cls;
        WCHAR text[1024] = {};
        GetWindowTextW(h, text, 1024);
        c.text = text;
        GetWindowRect(h, &c.rc);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&c.rc), 2);
        if (!c.empty()) cs.push_back(c);
    }
    RECT client{};
    GetClientRect(dlg, &client);
    std::vector<std::string> faults;
    WCHAR caption[256] = {};
    GetWindowTextW(dlg, caption, 256);
    raw_id_fault("caption", caption, &faults);
    Measure m(font);
    char line[512];
    for (size_t i = 0; i < cs.size(); ++i) {
        const Control& c = cs[i];
        if (!inside(client, c.rc)) {
            std::snprintf(line, sizeof line, "%s: at %ld,%ld to %ld,%ld, outside the dialog's %ld x %ld", c.name().c_str(),
                          long(c.rc.left), long(c.rc.top), long(c.rc.right), long(c.rc.bottom), long(client.right),
                          long(client.bottom));
            faults.push_back(line);
        }
        check_text(c, m, &faults);
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const Control& d = cs[j];
            if (!meet(c.rc, d.rc)) continue;
            if ((c.frame() && inside(c.rc, d.rc)) || (d.frame() && inside(d.rc, c.rc))) continue;
            // A spin button takes the right end of the field it belongs to.
            const auto buddy = [](const Control& s, const Control& f) {
                return same(s.cls, "msctls_updown32") && reinterpret_cast<HWND>(SendMessageW(s.h, UDM_GETBUDDY, 0, 0)) == f.h;
            };
            if (buddy(c, d) || buddy(d, c)) continue;
            faults.push_back(c.name() + " and " + d.name() + " overlap");
        }
        // A text right after a field on its row is the field's unit or range, not the name of the next one.
        size_t before = i;
        while (before > 0 && cs[before - 1].icon()) --before;
        const bool trailing = before > 0 && !cs[before - 1].text_static() && !cs[before - 1].button() &&
                              cs[before - 1].rc.right <= c.rc.left + 1 && cs[before - 1].rc.top < c.rc.bottom &&
                              c.rc.top < cs[before - 1].rc.bottom;
        // Texts under a slider are its scale, not names.
        bool scale = false;
        for (const Control& t : cs)
            scale = scale || (same(t.cls, "msctls_trackbar32") && c.rc.left >= t.rc.left && c.rc.right <= t.rc.right &&
                              c.rc.top >= t.rc.bottom - 1 && c.rc.top - t.rc.bottom <= kAboveGap);
        if (c.text_static() && !c.text.empty() && !trailing && !scale) {
            size_t k = i + 1;
            while (k < cs.size() && cs[k].icon()) ++k;
            if (k < cs.size() && cs[k].field()) check_label(c, cs[k], &faults);
        }
    }
    if (!shownTexts)
        faults.erase(std::remove_if(faults.begin(), faults.end(),
                                    [](const std::string& f) { return f.find(kRawId) != std::string::npos; }),
                     faults.end());
    return faults;
}

namespace {

bool names(const KnownFault& k, const std::string& line) {
    // "WHERE[:ARG][ (inner N)]: control ID ..." or "WHERE...: caption: ..."
    size_t at = line.find(": control ");
    const size_t caption = line.find(": caption:");
    if (caption != std::string::npos && (at == std::string::npos || caption < at)) at = caption;
    if (at == std::string::npos) return false;
    const std::string where = line.substr(0, at), rest = line.substr(at + 2);
    const size_t n = std::strlen(k.where);
    if (where.compare(0, n, k.where) != 0 || (where.size() > n && where[n] != ':' && where[n] != ' ')) return false;
    const int id = rest.compare(0, 8, "control ") == 0 ? std::atoi(rest.c_str() + 8) : 0;
    return (k.id < 0 || id == k.id) && rest.find(k.kind) != std::string::npos;
}

}  // namespace

std::string unexpected_faults(const std::string& found, const std::vector<KnownFault>& known) {
    std::string out;
    std::vector<bool> seen(known.size(), false);
    size_t at = 0;
    while (at < found.size()) {
        const size_t end = found.find('\n', at);
        const std::string line = found.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? found.size() : end + 1;
        bool listed = false;
        for (size_t k = 0; k < known.size(); ++k)
            if (names(known[k], line)) listed = seen[k] = true;
        if (!listed) out += line + "\n";
    }
    for (size_t k = 0; k < known.size(); ++k)
        if (!seen[k])
            out += std::string("no longer found, take it out of the known faults: ") + known[k].where + " control " +
                   std::to_string(known[k].id) + " " + known[k].kind + " (" + known[k].owner + ")\n";
    return out;
}

bool template_font(HMODULE module, int id, std::u16string* face, int* points) {
    HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const DWORD cb = r ? SizeofResource(module, r) : 0;
    const BYTE* p = r ? static_cast<const BYTE*>(LockResource(LoadResource(module, r))) : nullptr;
    if (!p || cb < 18) return false;
    auto word = [&](size_t at) {
        WORD w = 0;
        if (at + 2 <= cb) std::memcpy(&w, p + at, 2);
        return w;
    };
    const bool ex = word(2) == 0xFFFF;
    DWORD style = 0;
    std::memcpy(&style, p + (ex ? 12 : 0), 4);
    size_t at = ex ? 26 : 18;
    auto skip_sz_or_ord = [&] {
        if (word(at) == 0xFFFF) {
            at += 4;
            return;
        }
        while (at + 2 <= cb && word(at)) at += 2;
        at += 2;
    };
    skip_sz_or_ord();   // menu
    skip_sz_or_ord();   // class
    skip_sz_or_ord();   // title
    if (!(style & DS_SETFONT) || at + 2 > cb) return false;
    *points = word(at);
    at += ex ? 6 : 2;
    face->clear();
    for (; at + 2 <= cb && word(at); at += 2) *face += char16_t(word(at));
    return true;
}

}  // namespace testsupport
