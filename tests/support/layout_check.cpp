// The layout check: measured with the window system's own text drawing in the font the controls
// paint with, against the room the control painters leave for text.
#include "support/layout_check.h"

#include "plat/commctrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// Room the painters take from a control's width before its text: a push button's edges and focus
// frame, a check box's or radio button's box and gap, a group box's indents either side of its title.
constexpr LONG kButtonMargin = 10, kBoxMargin = 18, kGroupMargin = 18;
// A label names the field after it when it ends at most this far to its left, or this far above it.
constexpr LONG kBesideGap = 90, kAboveGap = 12;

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

void check_text(const Control& c, Measure& m, std::vector<std::string>* faults) {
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
        LONG widest = 0;
        std::u16string longest;
        for (LRESULT i = 0; i < n; ++i) {
            const LRESULT len = SendMessageW(c.h, CB_GETLBTEXTLEN, WPARAM(i), 0);
            if (len <= 0 || len > 1000) continue;
            std::u16string item(size_t(len) + 1, u'\0');
            SendMessageW(c.h, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
            item.resize(std::char_traits<char16_t>::length(item.c_str()));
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

std::vector<std::string> check_layout(HWND dlg, const LOGFONTW& font) {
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
    return faults;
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
