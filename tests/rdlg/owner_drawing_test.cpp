// Owner drawing as the pages and dialogs open on the sample model: every control a page or dialog draws
// itself is owner-drawn in the template it opens, with items as high as the page answers, and no
// owner-drawn control is left without anything that draws it. The platform sends WM_DRAWITEM only for an
// owner-drawn control, so a drawing path for a plain one never runs, and an owner-drawn one nobody draws
// stays blank.
#include "named_dialogs.h"
#include "plat/commctrl.h"
#include "plat/picture.h"
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "plat/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* kQueue = u"OwnerDrawn";

enum class Kind { Other, Button, Static, Combo, List, ListView };

struct Ctl {
    Kind kind = Kind::Other;
    bool owner = false;      // the template makes it owner-drawn
    bool fixed = false;      // its items all have one height
};

Ctl look_at(HWND c) {
    WCHAR cls[32] = {};
    GetClassNameW(c, cls, 32);
    const std::u16string k = cls;
    const DWORD s = DWORD(GetWindowLongPtrW(c, GWL_STYLE));
    Ctl r;
    if (k == u"Button") {
        r.kind = Kind::Button;
        r.owner = (s & BS_TYPEMASK) == BS_OWNERDRAW;
    } else if (k == u"Static") {
        r.kind = Kind::Static;
        r.owner = (s & SS_TYPEMASK) == SS_OWNERDRAW;
    } else if (k == u"ComboBox") {
        r.kind = Kind::Combo;
        r.owner = s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
        r.fixed = s & CBS_OWNERDRAWFIXED;
    } else if (k == u"ListBox") {
        r.kind = Kind::List;
        r.owner = s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
        r.fixed = s & LBS_OWNERDRAWFIXED;
    } else if (k == u"SysListView32") {
        r.kind = Kind::ListView;
        r.owner = s & LVS_OWNERDRAWFIXED;
        r.fixed = r.owner;
    }
    return r;
}

UINT ctl_type(Kind k) {
    switch (k) {
    case Kind::Button: return ODT_BUTTON;
    case Kind::Static: return ODT_STATIC;
    case Kind::Combo: return ODT_COMBOBOX;
    case Kind::List: return ODT_LISTBOX;
    case Kind::ListView: return ODT_LISTVIEW;
    default: return 0;
    }
}

// The item a list would draw first: its choice or its first row, with the row's data; -1 when it is empty.
int first_item(HWND c, Kind k, ULONG_PTR* data) {
    *data = 0;
    if (k == Kind::Combo || k == Kind::List) {
        const bool combo = k == Kind::Combo;
        const LRESULT n = SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        if (n <= 0) return -1;
        LRESULT i = SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        if (i < 0 || i >= n) i = 0;
        *data = ULONG_PTR(SendMessageW(c, combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(i), 0));
        return int(i);
    }
    if (k == Kind::ListView) {
        if (SendMessageW(c, LVM_GETITEMCOUNT, 0, 0) <= 0) return -1;
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        SendMessageW(c, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        *data = ULONG_PTR(it.lParam);
        return 0;
    }
    return 0;
}

// The drawing calls made on a context while f runs.
template <typename F>
std::string recorded(HDC dc, F f) {
    PlatRecordDcCalls(dc, TRUE);
    f();
    std::string calls(1 + PlatGetDcCalls(dc, nullptr, 0), '\0');
    PlatGetDcCalls(dc, calls.data(), DWORD(calls.size()));
    calls.resize(calls.size() - 1);
    PlatRecordDcCalls(dc, FALSE);
    return calls;
}

// A context on a bitmap of the control's size.
struct ItemDc {
    explicit ItemDc(HWND c) {
        RECT w{};
        GetWindowRect(c, &w);
        rc = RECT{0, 0, w.right - w.left, w.bottom - w.top};
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bmp = CreateCompatibleBitmap(screen, std::max<LONG>(rc.right, 16), std::max<LONG>(rc.bottom, 16));
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bmp);
    }
    ~ItemDc() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    ItemDc(const ItemDc&) = delete;
    ItemDc& operator=(const ItemDc&) = delete;
    RECT rc{};
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
};

// What the dialog draws for a control the platform never asks it to draw: the item's drawing asked for
// all the same.
std::string drawn_unasked(HWND parent, HWND c, UINT type, int item, ULONG_PTR data) {
    ItemDc d(c);
    DRAWITEMSTRUCT dis{type, UINT(GetDlgCtrlID(c)), UINT(item),
                       UINT(item < 0 ? ODA_FOCUS : ODA_DRAWENTIRE), UINT(item < 0 ? ODS_FOCUS : 0),
                       c, d.dc, d.rc, data};
    return recorded(d.dc, [&] { SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis)); });
}

// What the dialog draws of an owner-drawn control as the control is painted: through the item's context
// or through the control's own, which is the same while it paints.
struct Caught {
    HWND parent = nullptr;
    WNDPROC proc = nullptr;
    UINT id = 0;
    std::string calls;
    bool answered = false;   // the dialog procedure took the message as its own
};
Caught g_caught;

LRESULT CALLBACK catching_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (msg != WM_DRAWITEM || h != g_caught.parent || !p || p->CtlID != g_caught.id || !p->hDC)
        return CallWindowProcW(g_caught.proc, h, msg, wp, lp);
    // The dialog procedure itself, whose answer says whether it draws the control, even when what it
    // draws is nothing at the moment (an icon of a rule that does not hold).
    const auto dlgProc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(h, DWLP_DLGPROC));
    LRESULT r = 0;
    g_caught.calls += recorded(p->hDC, [&] {
        if (dlgProc)
            g_caught.answered = dlgProc(h, msg, wp, lp) != 0 || g_caught.answered;
        else
            r = CallWindowProcW(g_caught.proc, h, msg, wp, lp);
    });
    return r;
}

bool drawn_when_painted(HWND parent, HWND c) {
    ItemDc d(c);
    g_caught = Caught{parent, nullptr, UINT(GetDlgCtrlID(c)), {}};
    g_caught.proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&catching_proc)));
    PlatPaintWindowPicture(c, d.dc);
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_caught.proc));
    return !g_caught.calls.empty() || g_caught.answered;
}

// The height the control's dialog answers for its items, 0 when it answers none.
UINT measured_by_parent(HWND parent, HWND c, UINT type, ULONG_PTR data) {
    MEASUREITEMSTRUCT mis{type, UINT(GetDlgCtrlID(c)), 0, 0, 0, data};
    SendMessageW(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight;
}

UINT live_item_height(HWND c, Kind k) {
    switch (k) {
    case Kind::Combo: return UINT(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
    case Kind::List: return UINT(SendMessageW(c, LB_GETITEMHEIGHT, 0, 0));
    case Kind::ListView: {
        if (SendMessageW(c, LVM_GETITEMCOUNT, 0, 0) <= 0) return 0;
        RECT r{};
        SendMessageW(c, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return UINT(r.bottom - r.top);
    }
    default: return 0;
    }
}

// Owner-drawn controls that no drawing path serves on the sample model, or drawn ones that are not
// owner-drawn here, each for a reason of its own.
struct Allowed {
    int templateId;         // of the page or dialog looked at (My Tab: its groups too)
    int id;
    const char* why;
};
const Allowed kAllowed[] = {
    {200, 3823, "its icon shows only on a model that lets a paper profile go without a size"},
    {800, 3823, "its icon shows only on a model that lets a paper profile go without a size"},
    {800, 3340, "its icon shows only on a model whose entry papers are named by profile"},
    {203, 3824, "its icon shows only on a model that lets a paper profile go without a size"},
    {203, 3825, "its icon shows only on a model that lets a paper profile go without a size"},
    {203, 3826, "its icon shows only on a model that lets a paper profile go without a size"},
    {203, 3827, "its icon shows only on a model that lets a paper profile go without a size"},
    {134, 1608, "the place of a constraint icon that this dialog keeps empty"},
    {800, 811, "owner-drawn on systems before XP, drawn by the system after"},
    {820, 827, "owner-drawn on systems before XP, drawn by the system after"},
    {820, 828, "owner-drawn on systems before XP, drawn by the system after"},
    {820, 830, "owner-drawn on systems before XP, drawn by the system after"},
    {820, 831, "owner-drawn on systems before XP, drawn by the system after"},
    {820, 838, "owner-drawn on systems before XP, drawn by the system after"},
};

bool allowed(int templateId, int id) {
    for (const Allowed& a : kAllowed)
        if (a.templateId == templateId && a.id == id) return true;
    return false;
}

struct Look {
    int templateId;
    std::string where;
    std::string* faults;
    size_t* lists;          // owner-drawn lists looked at
    std::set<int>* cloned = nullptr;   // the controls of My Tab's groups
};

void look_at_controls(HWND dlg, const Look& l) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(c, cls, 16);
        // A page's area of its own (My Tab's groups) is the parent its clones draw through.
        if (std::u16string(cls) == u"#32770") {
            look_at_controls(c, Look{l.templateId, l.where + " groups", l.faults, l.lists, l.cloned});
            continue;
        }
        if (l.cloned) l.cloned->insert(GetDlgCtrlID(c));
        const Ctl k = look_at(c);
        if (k.kind == Kind::Other || allowed(l.templateId, GetDlgCtrlID(c))) continue;
        const std::string name = l.where + ": " + std::to_string(GetDlgCtrlID(c));
        const bool shown = IsWindowVisible(c) != FALSE;
        ULONG_PTR data = 0;
        const int item = first_item(c, k.kind, &data);
        bool drawn = false;
        if (!k.owner) {
            drawn = !drawn_unasked(dlg, c, ctl_type(k.kind), item, data).empty();
        } else if (k.kind == Kind::Button) {
            // A constraint icon is drawn only while it shows; hidden, its drawing moves it out of sight.
            RECT before{}, after{};
            MoveWindow(c, 1, 1, 3, 3, FALSE);
            GetWindowRect(c, &before);
            drawn = drawn_when_painted(dlg, c);
            GetWindowRect(c, &after);
            drawn = drawn || before.left != after.left || before.top != after.top || before.right != after.right ||
                    before.bottom != after.bottom;
        } else {
            drawn = drawn_when_painted(dlg, c);
        }
        const bool list = k.kind == Kind::Combo || k.kind == Kind::List || k.kind == Kind::ListView;
        const UINT height = list ? measured_by_parent(dlg, c, ctl_type(k.kind), data) : 0;
        if (!k.owner) {
            if (drawn) *l.faults += name + " is drawn by its dialog but not owner-drawn\n";
            if (height) *l.faults += name + " has items measured by its dialog but is not owner-drawn\n";
            continue;
        }
        // An empty list draws no item, and a control the model hides may be drawn only on the models that
        // show it: their dialog may well draw nothing for them here.
        if (!drawn && !(list && item < 0) && shown) *l.faults += name + " is owner-drawn and nothing draws it\n";
        if (!list) continue;
        ++*l.lists;
        if (height && k.fixed && item >= 0 && live_item_height(c, k.kind) != height) {
            *l.faults += name + " has items " + std::to_string(live_item_height(c, k.kind)) + " high where its dialog answers " +
                         std::to_string(height) + "\n";
        }
    }
}

void look_at_dialog(HWND dlg, void* pv) { look_at_controls(dlg, *static_cast<const Look*>(pv)); }

HWND show_page(HWND sheet, int templateId) {
    SendMessageW(sheet, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(templateId)));
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void look_at_page(HWND sheet, void* pv) {
    const Look& look = *static_cast<const Look*>(pv);
    if (HWND page = show_page(sheet, look.templateId))
        look_at_controls(page, look);
    else
        *look.faults += look.where + ": not shown\n";
}

// A control of a page whose group My Tab gets, as the page's context menu adds it.
struct Group {
    int templateId;
    int id;
};

void add_to_my_tab(HWND sheet, void* pv) {
    const Group& g = *static_cast<const Group*>(pv);
    HWND page = show_page(sheet, g.templateId);
    HWND ctrl = page ? GetDlgItem(page, g.id) : nullptr;
    if (!ctrl) return;
    RECT rc{};
    GetWindowRect(ctrl, &rc);
    SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ctrl),
                 MAKELPARAM(WORD((rc.left + rc.right) / 2), WORD((rc.top + rc.bottom) / 2)));
}

class OwnerDrawing : public testsupport::NamedDialogs {
protected:
    OwnerDrawing() : NamedDialogs(kQueue) {}
    // Gives My Tab the groups, looks at each page of the sheet in turn, then cancels it.
    void look_at_pages(const char16_t* caption, const std::vector<int>& ids, std::vector<Group>& groups,
                       std::string* faults, size_t* lists, std::set<int>* cloned, std::vector<Look>* looks) {
        PlatResetScript();
        PlatScriptOnDialog(0, caption);
        for (Group& g : groups) {
            PlatScriptCall(add_to_my_tab, &g);
            PlatScriptAnswerMenu(902);
        }
        looks->clear();
        for (int id : ids) looks->push_back(Look{id, "page " + std::to_string(id), faults, lists, id == 800 ? cloned : nullptr});
        for (Look& l : *looks) PlatScriptCall(look_at_page, &l);
        PlatScriptClose(IDCANCEL);
    }
};

TEST_F(OwnerDrawing, PagesDrawTheirOwnerDrawnControlsAndNoOthers) {
    std::string faults;
    size_t lists = 0;
    std::set<int> cloned;
    std::vector<Look> looks;
    // My Tab copies the controls of the groups it is given, owner drawing and all.
    std::vector<Group> groups = {{200, 3353}, {202, 1047}, {202, 1179}, {203, 1222}, {205, 1013}, {206, 2598}};
    look_at_pages(u"Properties", {200, 201, 202, 203, 204, 205, 206, 800}, groups, &faults, &lists, &cloned, &looks);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h_, const_cast<LPWSTR>(kQueue), nullptr, nullptr, DM_PROMPT), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    for (const Group& g : groups) EXPECT_TRUE(cloned.count(g.id)) << "My Tab lacks the group of " << g.id;
    std::vector<Group> none;
    look_at_pages(u"Printer Properties", {207, 208}, none, &faults, &lists, nullptr, &looks);
    PrinterPropertiesW(nullptr, h_);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_GT(lists, 0u);
    EXPECT_EQ(faults, "");
}

TEST_F(OwnerDrawing, DialogsDrawTheirOwnerDrawnControlsAndNoOthers) {
    std::string faults;
    size_t lists = 0, opened = 0;
    std::map<std::string, int> uses;
    const auto entries = dialogs();
    for (const auto& e : entries) ++uses[e.first];
    for (const auto& [proc, templateId] : entries) {
        Look look{int(templateId), proc + " (template " + std::to_string(templateId) + ")", &faults, &lists};
        if (open(proc, uses[proc] > 1 ? std::to_string(templateId) : "", look_at_dialog, &look) == -1) continue;
        ++opened;
    }
    EXPECT_GT(opened, 80u);
    EXPECT_EQ(faults, "");
}

}  // namespace
