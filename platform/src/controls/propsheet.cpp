// Property sheets: a modal dialog holding a tab control and OK, Cancel, Apply (and Help) buttons.
// Each page's dialog is made the first time its tab is shown. The sheet asks the page it leaves
// (PSN_KILLACTIVE, which may refuse), tells the page it shows (PSN_SETACTIVE), and on Apply or OK
// asks every page made so far to keep its values (PSN_APPLY); Cancel offers PSN_QUERYCANCEL to the
// current page and then PSN_RESET to every page made.
#include <algorithm>
#include <cstring>
#include <new>

#include "comctl_internal.h"
#include "resources/resources.h"
#include "user/user_dlgtemplate.h"

struct PSP_ {
    PROPSHEETPAGEW psp{};              // the caller's record, cut or padded to the full size
    std::vector<BYTE> extra;           // bytes the caller put after the record (its dwSize > 96)
    std::vector<BYTE> templ;           // in-memory template, made a child dialog
};

namespace user {

namespace {

struct Page {
    HPROPSHEETPAGE hp = nullptr;
    HWND hwnd = nullptr;
};

struct Sheet {
    DWORD flags = 0;
    std::u16string caption;
    std::vector<Page> pages;
    int cur = -1;
    int start = 0;
    std::vector<HWND> changed;
    bool applied = false;
    PFNPROPSHEETCALLBACK callback = nullptr;
    HWND tab = nullptr;
    bool modeless = false;   // the sheet's window owns this record and its pages
    bool closed = false;     // modeless: OK or Cancel ended it; the caller destroys the window
    INT_PTR result = -1;     // modeless: what a modal sheet would have answered
    DWORD wizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    HIMAGELIST icons = nullptr;   // the pages' tab icons, made when the first page brings one
};

constexpr short kButtonCx = 50, kButtonCy = 14, kGap = 4;


// The size in dialog units a page's template asks for; a page from a resource gets the usual size.
void page_size(const PSP_& p, short* cx, short* cy)
{
    *cx = 212;
    *cy = 188;
    const std::vector<BYTE>& t = p.templ;
    const bool ex = t.size() >= 4 && t[0] == 1 && t[1] == 0 && t[2] == 0xFF && t[3] == 0xFF;
    // The extended form puts version, signature and help id ahead of the fields: its width is at 22.
    const size_t at = ex ? 22 : 14;
    if (t.size() < at + 4)
        return;
    std::memcpy(cx, t.data() + at, 2);
    std::memcpy(cy, t.data() + at + 2, 2);
    *cx = std::max<short>(*cx, 40);
    *cy = std::max<short>(*cy, 20);
}

// The template of a page's dialog made a control of the sheet: a child without a frame.
std::vector<BYTE> as_child(const BYTE* t, size_t cb)
{
    std::vector<BYTE> out(t, t + cb);
    if (out.size() < 18)
        return out;
    const bool ex = out[0] == 1 && out[1] == 0 && out[2] == 0xFF && out[3] == 0xFF;
    const size_t at = ex ? 12 : 0;
    DWORD style;
    std::memcpy(&style, out.data() + at, 4);
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD |
            DS_CONTROL;
    std::memcpy(out.data() + at, &style, 4);
    return out;
}

Sheet* sheet_of(HWND h) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(h, DWLP_USER)); }

INT_PTR reply(HWND h, LRESULT v)
{
    SetWindowLongPtrW(h, DWLP_MSGRESULT, v);
    return TRUE;
}

LRESULT tell_page(HWND sheet, HWND page, UINT code, LPARAM lp)
{
    if (!IsWindow(page))
        return 0;
    PSHNOTIFY nm{};
    nm.hdr.hwndFrom = sheet;
    nm.hdr.idFrom = 0;
    nm.hdr.code = code;
    nm.lParam = lp;
    return SendMessageW(page, WM_NOTIFY, 0, LPARAM(&nm));
}

void place_page(HWND sheet, const Sheet& s, HWND page)
{
    RECT r;
    GetWindowRect(s.tab, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(sheet, &tl);
    ScreenToClient(sheet, &br);
    RECT area{tl.x, tl.y, br.x, br.y};
    SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, LPARAM(&area));
    // Above the tab control, as a sheet stacks its pages, so that the page lies over the tab's body.
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE | SWP_NOREDRAW);
}

// Makes page i's dialog the first time it is needed; false when it cannot be made.
bool make_page(HWND sheet, Sheet& s, int i)
{
    Page& pg = s.pages[i];
    if (pg.hwnd)
        return true;
    PSP_* p = pg.hp;
    if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback && !p->psp.pfnCallback(nullptr, PSPCB_CREATE, &p->psp))
        return false;
    HWND page;
    if (!p->templ.empty())
        page = CreateDialogIndirectParamW(p->psp.hInstance, reinterpret_cast<const DLGTEMPLATE*>(p->templ.data()), sheet,
                                          p->psp.pfnDlgProc, LPARAM(&p->psp));
    else
        page = CreateDialogParamW(p->psp.hInstance, p->psp.pszTemplate, sheet, p->psp.pfnDlgProc, LPARAM(&p->psp));
    Sheet* again = sheet_of(sheet);
    if (!page || !again)
        return false;
    again->pages[i].hwnd = page;
    SetWindowLongPtrW(page, GWL_STYLE, (GetWindowLongPtrW(page, GWL_STYLE) & ~WS_VISIBLE) | WS_CHILD);
    place_page(sheet, *again, page);
    return true;
}

// Shows page i without asking the page being left.
bool show_page(HWND sheet, int i)
{
    Sheet* s = sheet_of(sheet);
    if (!s || i < 0 || i >= int(s->pages.size()) || !make_page(sheet, *s, i))
        return false;
    if (!(s = sheet_of(sheet)))
        return false;
    const HWND old = s->cur >= 0 ? s->pages[s->cur].hwnd : nullptr;
    const HWND page = s->pages[i].hwnd;
    s->cur = i;
    SendMessageW(s->tab, TCM_SETCURSEL, i, 0);
    tell_page(sheet, page, PSN_SETACTIVE, 0);
    if (old && old != page)
        ShowWindow(old, SW_HIDE);
    ShowWindow(page, SW_SHOW);
    return true;
}

// Asks the current page whether it may be left; true when it may.
bool leave_current(HWND sheet)
{
    Sheet* s = sheet_of(sheet);
    if (!s || s->cur < 0)
        return true;
    return !tell_page(sheet, s->pages[s->cur].hwnd, PSN_KILLACTIVE, 0);
}

bool switch_to(HWND sheet, int i)
{
    Sheet* s = sheet_of(sheet);
    if (!s || i < 0 || i >= int(s->pages.size()))
        return false;
    if (i == s->cur)
        return true;
    return leave_current(sheet) && show_page(sheet, i);
}

bool wizard(const Sheet& s) { return s.flags & PSH_WIZARD; }

// A page's name among its sheet's: its template's resource id, or the in-memory template's address.
LPARAM page_id(const PROPSHEETPAGEW& psp)
{
    return (psp.dwFlags & PSP_DLGINDIRECT) ? LPARAM(psp.pResource) : LPARAM(psp.pszTemplate);
}

int index_of_id(const Sheet& s, LPARAM id)
{
    for (int i = 0; i < int(s.pages.size()); ++i)
        if (page_id(s.pages[i].hp->psp) == id)
            return i;
    return -1;
}

int index_of_page(const Sheet& s, HPROPSHEETPAGE hp)
{
    for (int i = 0; i < int(s.pages.size()); ++i)
        if (s.pages[i].hp == hp)
            return i;
    return -1;
}

// A page's tab text: its title, given as text or as a string of its module, else its template's
// caption.
std::u16string page_title(const PSP_& p)
{
    const PROPSHEETPAGEW& psp = p.psp;
    if ((psp.dwFlags & PSP_USETITLE) && psp.pszTitle) {
        if (!IS_INTRESOURCE(psp.pszTitle))
            return text_of(psp.pszTitle);
        WCHAR buf[256] = {};
        if (LoadStringW(psp.hInstance, UINT(reinterpret_cast<ULONG_PTR>(psp.pszTitle)), buf, 256) > 0)
            return text_of(buf);
    }
    DlgTemplate t;
    if (!p.templ.empty() && parse_dialog_template(p.templ.data(), p.templ.size(), t))
        return t.caption;
    return {};
}

// The small icon a page asks to show on its tab (a handle, or an icon of its module), or none.
HICON page_icon(const PROPSHEETPAGEW& psp, bool* owned)
{
    *owned = false;
    if ((psp.dwFlags & PSP_USEHICON) && psp.hIcon)
        return psp.hIcon;
    if ((psp.dwFlags & PSP_USEICONID) && psp.pszIcon) {
        *owned = true;
        return HICON(LoadImageW(psp.hInstance, psp.pszIcon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                GetSystemMetrics(SM_CYSMICON), 0));
    }
    return nullptr;
}

void insert_tab(Sheet& s, int i)
{
    const std::u16string title = page_title(*s.pages[i].hp);
    TCITEMW ti{};
    ti.mask = TCIF_TEXT | TCIF_IMAGE;
    ti.iImage = -1;
    ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(title.c_str()));
    bool owned = false;
    if (const HICON icon = page_icon(s.pages[i].hp->psp, &owned)) {
        if (!s.icons && (s.icons = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     ILC_COLOR32 | ILC_MASK, 1, 1)))
            SendMessageW(s.tab, TCM_SETIMAGELIST, 0, LPARAM(s.icons));
        if (s.icons)
            ti.iImage = ImageList_ReplaceIcon(s.icons, -1, icon);
        if (owned)
            DestroyIcon(icon);
    }
    SendMessageW(s.tab, TCM_INSERTITEMW, i, LPARAM(&ti));
}

// Ends the sheet: a modal one returns from PropertySheetW; a modeless one stays until its owner,
// seeing no current page, destroys it.
void finish(HWND sheet, INT_PTR result)
{
    Sheet* s = sheet_of(sheet);
    if (!s)
        return;
    if (!s->modeless) {
        EndDialog(sheet, result);
        return;
    }
    s->closed = true;
    s->result = result;
    ShowWindow(sheet, SW_HIDE);
}

void show_wizard_buttons(HWND sheet, const Sheet& s)
{
    const DWORD b = s.wizButtons;
    const bool finishShown = (s.flags & PSH_WIZARDHASFINISH) || (b & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH));
    EnableWindow(GetDlgItem(sheet, IDD_PROPSHEET_BACK), (b & PSWIZB_BACK) != 0);
    EnableWindow(GetDlgItem(sheet, IDD_PROPSHEET_NEXT), (b & PSWIZB_NEXT) != 0);
    // Without PSH_WIZARDHASFINISH, Finish takes Next's place.
    ShowWindow(GetDlgItem(sheet, IDD_PROPSHEET_NEXT),
               (s.flags & PSH_WIZARDHASFINISH) || !(b & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(sheet, IDD_PROPSHEET_FINISH), finishShown ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(sheet, IDD_PROPSHEET_FINISH), !(b & PSWIZB_DISABLEDFINISH));
}

// Back or Next: the page answers 0 for the page beside it, -1 to stay, or the template id of the
// page to go to.
void wizard_step(HWND sheet, int dir)
{
    Sheet* s = sheet_of(sheet);
    if (!s || s->cur < 0)
        return;
    const LRESULT r =
        tell_page(sheet, s->pages[s->cur].hwnd, dir < 0 ? PSN_WIZBACK : PSN_WIZNEXT, 0);
    if (!(s = sheet_of(sheet)) || r == -1)
        return;
    int to = s->cur + dir;
    if (r) {
        to = index_of_id(*s, LPARAM(r));
    }
    switch_to(sheet, to);
}

void wizard_finish(HWND sheet)
{
    Sheet* s = sheet_of(sheet);
    if (!s || s->cur < 0 || tell_page(sheet, s->pages[s->cur].hwnd, PSN_WIZFINISH, 0))
        return;
    finish(sheet, 1);
}

bool apply(HWND sheet, bool closing)
{
    if (!leave_current(sheet))
        return false;
    Sheet* s = sheet_of(sheet);
    for (int i = 0; s && i < int(s->pages.size()); ++i, s = sheet_of(sheet)) {
        const LRESULT r = tell_page(sheet, s->pages[i].hwnd, PSN_APPLY, closing);
        if (r == PSNRET_INVALID_NOCHANGEPAGE)
            return false;
        if (r == PSNRET_INVALID) {
            show_page(sheet, i);
            return false;
        }
    }
    if (!(s = sheet_of(sheet)))
        return false;
    s->changed.clear();
    s->applied = true;
    EnableWindow(GetDlgItem(sheet, IDD_PROPSHEET_APPLY), FALSE);
    return true;
}

void cancel(HWND sheet)
{
    Sheet* s = sheet_of(sheet);
    if (!s)
        return;
    if (s->cur >= 0 && tell_page(sheet, s->pages[s->cur].hwnd, PSN_QUERYCANCEL, 0))
        return;
    for (int i = 0; (s = sheet_of(sheet)) && i < int(s->pages.size()); ++i)
        tell_page(sheet, s->pages[i].hwnd, PSN_RESET, 0);
    if ((s = sheet_of(sheet)))
        finish(sheet, s->applied ? 1 : 0);
}

void release_page(HPROPSHEETPAGE hp);

// A modeless sheet frees its pages with its window, the pages' dialogs first.
void destroy_modeless(HWND sheet)
{
    Sheet* s = sheet_of(sheet);
    if (!s || !s->modeless)
        return;
    SetWindowLongPtrW(sheet, DWLP_USER, 0);
    for (const Page& pg : s->pages)
        if (IsWindow(pg.hwnd))
            DestroyWindow(pg.hwnd);
    for (const Page& pg : s->pages)
        release_page(pg.hp);
    delete s;
}

// Takes page i out of the sheet and frees it; the current page gives way to the one after it (or
// before it) without being asked, as it is going in any case.
bool remove_page(HWND sheet, int i)
{
    Sheet* s = sheet_of(sheet);
    if (!s || i < 0 || i >= int(s->pages.size()))
        return false;
    if (s->cur == i) {
        const int other = i + 1 < int(s->pages.size()) ? i + 1 : i - 1;
        if (other < 0 || !show_page(sheet, other)) {
            if ((s = sheet_of(sheet)))
                s->cur = -1;
        }
        if (!(s = sheet_of(sheet)) || i >= int(s->pages.size()))
            return false;
    }
    const Page pg = s->pages[i];
    s->pages.erase(s->pages.begin() + i);
    s->changed.erase(std::remove(s->changed.begin(), s->changed.end(), pg.hwnd), s->changed.end());
    if (s->cur > i)
        --s->cur;
    SendMessageW(s->tab, TCM_DELETEITEM, i, 0);
    if (s->cur >= 0)
        SendMessageW(s->tab, TCM_SETCURSEL, s->cur, 0);
    EnableWindow(GetDlgItem(sheet, IDD_PROPSHEET_APPLY), !s->changed.empty());
    if (IsWindow(pg.hwnd))
        DestroyWindow(pg.hwnd);
    release_page(pg.hp);
    return true;
}

INT_PTR sheet_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Sheet* s = sheet_of(h);
    switch (msg) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<Sheet*>(lp);
        SetWindowLongPtrW(h, DWLP_USER, LONG_PTR(s));
        SetWindowTextW(h, reinterpret_cast<LPCWSTR>(s->caption.c_str()));
        s->tab = GetDlgItem(h, IDD_PROPSHEET_TAB);
        for (int i = 0; i < int(s->pages.size()); ++i)
            insert_tab(*s, i);
        EnableWindow(GetDlgItem(h, IDD_PROPSHEET_APPLY), FALSE);
        if (s->flags & PSH_NOAPPLYNOW)
            ShowWindow(GetDlgItem(h, IDD_PROPSHEET_APPLY), SW_HIDE);
        if (wizard(*s)) {
            ShowWindow(s->tab, SW_HIDE);
            show_wizard_buttons(h, *s);
        }
        if (s->callback)
            s->callback(h, PSCB_INITIALIZED, 0);
        if (!show_page(h, s->start) && !show_page(h, 0) && !s->modeless)
            EndDialog(h, -1);
        return FALSE;
    }
    case WM_DESTROY:
        if (s && s->icons) {
            SendMessageW(s->tab, TCM_SETIMAGELIST, 0, 0);
            ImageList_Destroy(s->icons);
            s->icons = nullptr;
        }
        destroy_modeless(h);
        return FALSE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (!s || hdr->hwndFrom != s->tab)
            return FALSE;
        if (hdr->code == TCN_SELCHANGING)
            return reply(h, leave_current(h) ? FALSE : TRUE);
        if (hdr->code == TCN_SELCHANGE)
            show_page(h, int(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_COMMAND:
        if (!s || (lp && HIWORD(wp) != BN_CLICKED))
            return FALSE;
        switch (LOWORD(wp)) {
        case IDOK:
            if (apply(h, true))
                finish(h, 1);
            return TRUE;
        case IDD_PROPSHEET_BACK:
        case IDD_PROPSHEET_NEXT:
            if (wizard(*s))
                wizard_step(h, LOWORD(wp) == IDD_PROPSHEET_BACK ? -1 : 1);
            return TRUE;
        case IDD_PROPSHEET_FINISH:
            if (wizard(*s))
                wizard_finish(h);
            return TRUE;
        case IDCANCEL:
            cancel(h);
            return TRUE;
        case IDD_PROPSHEET_APPLY:
            apply(h, false);
            return TRUE;
        case IDD_PROPSHEET_HELP:
            if (s->cur >= 0)
                tell_page(h, s->pages[s->cur].hwnd, PSN_HELP, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        if (!s)
            return FALSE;
        const HWND page = HWND(wp);
        auto it = std::find(s->changed.begin(), s->changed.end(), page);
        if (msg == PSM_CHANGED && it == s->changed.end())
            s->changed.push_back(page);
        else if (msg == PSM_UNCHANGED && it != s->changed.end())
            s->changed.erase(it);
        EnableWindow(GetDlgItem(h, IDD_PROPSHEET_APPLY), !s->changed.empty());
        return reply(h, 0);
    }
    case PSM_SETCURSEL: {
        if (!s)
            return FALSE;
        const int i = lp ? index_of_page(*s, HPROPSHEETPAGE(lp)) : int(wp);
        return reply(h, switch_to(h, i));
    }
    case PSM_SETCURSELID:
        return reply(h, s && switch_to(h, index_of_id(*s, lp)));
    case PSM_HWNDTOINDEX: {
        int i = -1;
        for (int k = 0; s && wp && k < int(s->pages.size()); ++k)
            if (s->pages[k].hwnd == HWND(wp))
                i = k;
        return reply(h, i);
    }
    case PSM_INDEXTOHWND:
        return reply(h, s && int(wp) >= 0 && int(wp) < int(s->pages.size()) ? LRESULT(s->pages[wp].hwnd) : 0);
    case PSM_PAGETOINDEX:
        return reply(h, s ? index_of_page(*s, HPROPSHEETPAGE(lp)) : -1);
    case PSM_INDEXTOPAGE:
        return reply(h, s && int(wp) >= 0 && int(wp) < int(s->pages.size()) ? LRESULT(s->pages[wp].hp) : 0);
    case PSM_IDTOINDEX:
        return reply(h, s ? index_of_id(*s, lp) : -1);
    case PSM_INDEXTOID:
        return reply(h, s && int(wp) >= 0 && int(wp) < int(s->pages.size()) ? page_id(s->pages[wp].hp->psp) : 0);
    case PSM_ADDPAGE:
        // The sheet owns the page from here on, as it owns those it started with.
        if (!s || !lp || s->closed || index_of_page(*s, HPROPSHEETPAGE(lp)) >= 0)
            return reply(h, FALSE);
        s->pages.push_back(Page{HPROPSHEETPAGE(lp), nullptr});
        insert_tab(*s, int(s->pages.size()) - 1);
        return reply(h, TRUE);
    case PSM_REMOVEPAGE:
        return reply(h, remove_page(h, lp ? (s ? index_of_page(*s, HPROPSHEETPAGE(lp)) : -1) : int(wp)));
    case PSM_APPLY:
        return reply(h, apply(h, false));
    case PSM_PRESSBUTTON: {
        const WORD id = wp == PSBTN_BACK     ? IDD_PROPSHEET_BACK
                        : wp == PSBTN_NEXT   ? IDD_PROPSHEET_NEXT
                        : wp == PSBTN_FINISH ? IDD_PROPSHEET_FINISH
                        : wp == PSBTN_OK     ? IDOK
                        : wp == PSBTN_CANCEL ? IDCANCEL
                        : wp == PSBTN_APPLYNOW ? IDD_PROPSHEET_APPLY
                        : wp == PSBTN_HELP ? IDD_PROPSHEET_HELP
                                           : 0;
        if (id)
            PostMessageW(h, WM_COMMAND, id, 0);
        return reply(h, 0);
    }
    case PSM_GETTABCONTROL:
        return reply(h, s ? LRESULT(s->tab) : 0);
    case PSM_GETCURRENTPAGEHWND:
        return reply(h, s && !s->closed && s->cur >= 0 ? LRESULT(s->pages[s->cur].hwnd) : 0);
    case PSM_GETRESULT:
        return reply(h, s && s->modeless && s->closed ? s->result : -1);
    case PSM_SETWIZBUTTONS:
        if (s && wizard(*s)) {
            s->wizButtons = DWORD(lp);
            show_wizard_buttons(h, *s);
        }
        return reply(h, 0);
    case PSM_QUERYSIBLINGS: {
        LRESULT r = 0;
        for (int i = 0; (s = sheet_of(h)) && i < int(s->pages.size()) && !r; ++i)
            if (IsWindow(s->pages[i].hwnd))
                r = SendMessageW(s->pages[i].hwnd, PSM_QUERYSIBLINGS, wp, lp);
        return reply(h, r);
    }
    case PSM_CANCELTOCLOSE:
        EnableWindow(GetDlgItem(h, IDCANCEL), FALSE);
        SetWindowTextW(GetDlgItem(h, IDOK), u"Close");
        return reply(h, 0);
    default:
        return FALSE;
    }
}

std::vector<BYTE> sheet_template(const Sheet& s, short pageCx, short pageCy)
{
    const bool help = s.flags & PSH_HASHELP;
    const short tabCx = short(pageCx + 8), tabCy = short(pageCy + 20);
    const short cx = short(tabCx + 2 * kGap), y = short(kGap + tabCy + kGap);
    const short cy = short(y + kButtonCy + kGap);
    TemplateWriter t;
    t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK);
    t.dword(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    t.word(WORD((help ? 5 : 4) + ((s.flags & PSH_WIZARD) ? 1 : 0)));
    for (short v : {short(0), short(0), cx, cy})
        t.word(WORD(v));
    t.word(0);  // menu
    t.word(0);  // class
    t.str(s.caption);
    t.word(8);
    t.str(u"MS Shell Dlg");
    t.item(WS_TABSTOP | WS_CLIPSIBLINGS, kGap, kGap, tabCx, tabCy, IDD_PROPSHEET_TAB, WC_TABCONTROLW, 0, u"");
    short x = short(cx - kGap - kButtonCx);
    const auto button = [&](WORD id, const std::u16string& text, DWORD style) {
        t.item(style | WS_TABSTOP, x, y, kButtonCx, kButtonCy, id, u"", 0x0080, text);
        x = short(x - kButtonCx - kGap);
    };
    if (help)
        button(IDD_PROPSHEET_HELP, u"Help", BS_PUSHBUTTON);
    if (s.flags & PSH_WIZARD) {
        button(IDCANCEL, u"Cancel", BS_PUSHBUTTON);
        button(IDD_PROPSHEET_FINISH, u"Finish", BS_PUSHBUTTON);
        button(IDD_PROPSHEET_NEXT, u"&Next >", BS_DEFPUSHBUTTON);
        button(IDD_PROPSHEET_BACK, u"< &Back", BS_PUSHBUTTON);
        return t.b;
    }
    button(IDD_PROPSHEET_APPLY, u"&Apply", BS_PUSHBUTTON);
    button(IDCANCEL, u"Cancel", BS_PUSHBUTTON);
    button(IDOK, u"OK", BS_DEFPUSHBUTTON);
    return t.b;
}

void release_page(HPROPSHEETPAGE hp)
{
    if ((hp->psp.dwFlags & PSP_USECALLBACK) && hp->psp.pfnCallback)
        hp->psp.pfnCallback(nullptr, PSPCB_RELEASE, &hp->psp);
    if ((hp->psp.dwFlags & PSP_USEREFPARENT) && hp->psp.pcRefParent && *hp->psp.pcRefParent)
        --*hp->psp.pcRefParent;
    delete hp;
}

// How many bytes an in-memory template takes; 0 for one that cannot be read.
size_t template_bytes(const DLGTEMPLATE* t)
{
    DlgTemplate parsed;
    return parse_dialog_template(reinterpret_cast<const BYTE*>(t), 0x10000, parsed) ? parsed.size : 0;
}

}  // namespace

}  // namespace user

using namespace user;

PLAT_EXPORT HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW ppsp)
{
    if (!ppsp || ppsp->dwSize < PROPSHEETPAGEW_V1_SIZE ||
        ((ppsp->dwFlags & PSP_DLGINDIRECT) ? !ppsp->pResource : !ppsp->pszTemplate)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* p = new (std::nothrow) PSP_;
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(&p->psp, ppsp, std::min<size_t>(ppsp->dwSize, sizeof(PROPSHEETPAGEW)));
    p->psp.dwSize = sizeof(PROPSHEETPAGEW);
    if (ppsp->dwSize > sizeof(PROPSHEETPAGEW)) {
        // The caller's own data after the record travels with the copy WM_INITDIALOG receives.
        const BYTE* extra = reinterpret_cast<const BYTE*>(ppsp) + sizeof(PROPSHEETPAGEW);
        p->extra.assign(extra, extra + (ppsp->dwSize - sizeof(PROPSHEETPAGEW)));
    }
    if (ppsp->dwFlags & PSP_DLGINDIRECT) {
        const size_t cb = template_bytes(ppsp->pResource);
        if (!cb) {
            delete p;
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        p->templ = as_child(reinterpret_cast<const BYTE*>(ppsp->pResource), cb);
    } else {
        // A template of the module's resources is taken now, as the sheet sizes itself by its pages.
        DWORD cb = 0;
        if (const BYTE* t = plat::res::find_bytes(ppsp->hInstance, ppsp->pszTemplate, RT_DIALOG, &cb))
            p->templ = as_child(t, cb);
    }
    if ((p->psp.dwFlags & PSP_USEREFPARENT) && p->psp.pcRefParent)
        ++*p->psp.pcRefParent;
    if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback)
        p->psp.pfnCallback(nullptr, PSPCB_ADDREF, &p->psp);
    return p;
}

PLAT_EXPORT BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hpage)
{
    if (!hpage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    release_page(hpage);
    return TRUE;
}

PLAT_EXPORT INT_PTR PropertySheetW(LPCPROPSHEETHEADERW ppsh)
{
    if (!ppsh || ppsh->dwSize < PROPSHEETHEADERW_V1_SIZE || !ppsh->nPages ||
        (ppsh->dwFlags & PSH_PROPSHEETPAGE ? !ppsh->ppsp : !ppsh->phpage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // A modeless sheet lives as long as its window, which frees it.
    Sheet* heap = (ppsh->dwFlags & PSH_MODELESS) ? new (std::nothrow) Sheet : nullptr;
    if ((ppsh->dwFlags & PSH_MODELESS) && !heap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    Sheet local;
    Sheet& s = heap ? *heap : local;
    s.modeless = heap != nullptr;
    s.flags = ppsh->dwFlags;
    if (ppsh->pszCaption && !IS_INTRESOURCE(ppsh->pszCaption))
        s.caption = text_of(ppsh->pszCaption);
    if (s.flags & PSH_PROPTITLE)
        s.caption += u" Properties";
    if (s.flags & PSH_USECALLBACK)
        s.callback = ppsh->pfnCallback;
    // The sheet owns every page from here on, made by it or handed to it.
    bool ok = true;
    const BYTE* rec = reinterpret_cast<const BYTE*>(ppsh->ppsp);
    for (UINT i = 0; i < ppsh->nPages; ++i) {
        HPROPSHEETPAGE hp;
        if (s.flags & PSH_PROPSHEETPAGE) {
            const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(rec);
            hp = CreatePropertySheetPageW(psp);
            rec += std::max<DWORD>(psp->dwSize, PROPSHEETPAGEW_V1_SIZE);
        } else {
            hp = ppsh->phpage[i];
        }
        if (!hp) {
            ok = false;
            continue;
        }
        s.pages.push_back(Page{hp, nullptr});
    }
    INT_PTR r = -1;
    if (ok) {
        s.start = 0;
        if (s.flags & PSH_USEPSTARTPAGE) {
            for (int i = 0; i < int(s.pages.size()); ++i) {
                const PROPSHEETPAGEW& psp = s.pages[i].hp->psp;
                if (ppsh->pStartPage && psp.pszTitle && !IS_INTRESOURCE(psp.pszTitle) && !IS_INTRESOURCE(ppsh->pStartPage) &&
                    text_of(psp.pszTitle) == text_of(ppsh->pStartPage))
                    s.start = i;
            }
        } else if (ppsh->nStartPage < s.pages.size()) {
            s.start = int(ppsh->nStartPage);
        }
        short cx = 0, cy = 0;
        for (const Page& pg : s.pages) {
            short pcx, pcy;
            page_size(*pg.hp, &pcx, &pcy);
            cx = std::max(cx, pcx);
            cy = std::max(cy, pcy);
        }
        std::vector<BYTE> t = sheet_template(s, cx, cy);
        if (s.callback)
            s.callback(nullptr, PSCB_PRECREATE, LPARAM(t.data()));
        if (s.modeless) {
            const HWND h = CreateDialogIndirectParamW(ppsh->hInstance, reinterpret_cast<const DLGTEMPLATE*>(t.data()),
                                                      ppsh->hwndParent, sheet_proc, LPARAM(&s));
            if (h && s.cur >= 0) {
                ShowWindow(h, SW_SHOW);
                return INT_PTR(h);
            }
            // No page could be shown: the window, when made, takes the pages and the record.
            if (h) {
                DestroyWindow(h);
                SetLastError(ERROR_INVALID_PARAMETER);
                return -1;
            }
        } else {
            r = DialogBoxIndirectParamW(ppsh->hInstance, reinterpret_cast<const DLGTEMPLATE*>(t.data()),
                                        ppsh->hwndParent, sheet_proc, LPARAM(&s));
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    for (const Page& pg : s.pages)
        release_page(pg.hp);
    delete heap;
    return r;
}
