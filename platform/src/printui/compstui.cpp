// The common property sheet UI. A caller's sheet function adds its pages through the
// pfnComPropSheet service while it initialises, describes the sheet's frame when asked for the
// info header, hears the result whenever one of its pages reports one (SET_RESULT, normally at each
// apply) and cleans up when the sheet is gone. The sheet itself is the modal property sheet.
#include "plat/compstui.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "plat/resources.h"
#include "user/user_internal.h"

namespace user {
namespace {

// What the service hands out: a page added to the sheet, or a group, which is a sheet function with
// the pages and groups it added in turn. The sheet itself is the first group; a function added
// through the service (CPSFUNC_ADD_PFNPROPSHEETUIW) is a group under the one that added it.
struct Node {
    Node* parent = nullptr;
    HPROPSHEETPAGE hp = nullptr;  // a page; null for a group
    PFNPROPSHEETUI fn = nullptr;
    PROPSHEETUI_INFO info{};
    bool live = false;  // a group whose INIT succeeded: it hears DESTROY
};

struct Root {
    std::vector<std::unique_ptr<Node>> nodes;  // the sheet's group first; then in the order added
    bool running = false;                      // the sheet has taken the pages
    HWND sheet = nullptr;                      // its window while it runs
    HPROPSHEETPAGE start = nullptr;
};

// Sheets alive, so that a stale or foreign handle given to the service is refused.
std::mutex g_lock;
std::vector<Root*> g_roots;
// The sheet being started on this thread, to learn its window.
thread_local Root* t_starting = nullptr;

Root* root_of(HANDLE h, Node** node)
{
    std::lock_guard<std::mutex> g(g_lock);
    for (Root* r : g_roots)
        for (const auto& n : r->nodes)
            if (n.get() == h) {
                *node = n.get();
                return r;
            }
    return nullptr;
}

bool under(const Node* n, const Node* group)
{
    for (; n; n = n->parent)
        if (n == group)
            return true;
    return false;
}

int page_count(const Root& r, const Node* group)
{
    int n = 0;
    for (const auto& x : r.nodes)
        n += x->hp && under(x.get(), group);
    return n;
}

LONG call(Node& g, WORD reason, LPARAM lp)
{
    g.info.Reason = reason;
    return g.fn(&g.info, lp);
}

// Takes a page or group and all under it out of the sheet: groups hear DESTROY (the inner ones
// first), pages are freed, or removed from the running sheet, which frees them.
void remove_tree(Root& r, Node* top, bool ok)
{
    for (size_t i = r.nodes.size(); i-- > 0;) {
        if (i >= r.nodes.size())
            continue;
        Node* n = r.nodes[i].get();
        if (!under(n, top))
            continue;
        if (!n->hp && n->live) {
            n->live = false;
            call(*n, PROPSHEETUI_REASON_DESTROY, ok);
        }
    }
    std::vector<std::unique_ptr<Node>> gone;
    for (auto it = r.nodes.begin(); it != r.nodes.end();) {
        if (under(it->get(), top)) {
            gone.push_back(std::move(*it));
            it = r.nodes.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& n : gone) {
        if (!n->hp)
            continue;
        if (r.start == n->hp)
            r.start = nullptr;
        if (r.running && r.sheet)
            SendMessageW(r.sheet, PSM_REMOVEPAGE, 0, LPARAM(n->hp));
        else if (!r.running)
            DestroyPropertySheetPage(n->hp);
    }
}

LONG_PTR com_prop_sheet(HANDLE, UINT, LPARAM, LPARAM);

Node* add_group(Root& r, Node& parent, PFNPROPSHEETUI fn, LPARAM init)
{
    r.nodes.push_back(std::make_unique<Node>());
    Node* g = r.nodes.back().get();
    g->parent = &parent;
    g->fn = fn;
    g->info.cbSize = sizeof g->info;
    g->info.Version = PROPSHEETUI_INFO_VERSION;
    g->info.hComPropSheet = g;
    g->info.pfnComPropSheet = com_prop_sheet;
    g->info.lParamInit = init;
    if (call(*g, PROPSHEETUI_REASON_INIT, init) > 0) {
        g->live = true;
        return g;
    }
    // The function undid its own work; what it added is still ours to take back.
    remove_tree(r, g, false);
    return nullptr;
}

Node* add_page(Root& r, Node& parent, HPROPSHEETPAGE hp)
{
    // A running sheet takes the page at once; the handle still names it for the service.
    if (r.running && (!r.sheet || !SendMessageW(r.sheet, PSM_ADDPAGE, 0, LPARAM(hp))))
        return nullptr;
    r.nodes.push_back(std::make_unique<Node>());
    r.nodes.back()->parent = &parent;
    r.nodes.back()->hp = hp;
    return r.nodes.back().get();
}

// The service's strings of its own, named by id in an info header.
const char16_t* own_string(ULONG_PTR id)
{
    switch (id) {
    case IDS_CPSUI_PRINTER:
        return u"Printer";
    default:
        return nullptr;
    }
}

std::u16string sheet_caption(const PROPSHEETUI_INFO_HEADER& h)
{
    std::u16string title;
    if (h.pTitle && !IS_INTRESOURCE(h.pTitle)) {
        title = text_of(h.pTitle);
    } else if (h.pTitle) {
        // The service's own strings first, then the caller's module's.
        const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(h.pTitle);
        WCHAR buf[256] = {};
        if (const char16_t* s = own_string(id))
            title = s;
        else if (LoadStringW(h.hInst, UINT(id), buf, 256) > 0)
            title = text_of(buf);
    }
    if (h.Flags & PSUIHDRF_PROPTITLE)
        title = title.empty() ? std::u16string(u"Properties") : title + u" Properties";
    return title;
}

LONG_PTR com_prop_sheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    Node* g = nullptr;
    Root* r = root_of(hComPropSheet, &g);
    if (!r || g->hp) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Handles given as the argument must be the group's own or under it.
    Node* arg = nullptr;
    const auto own = [&](LPARAM h) {
        Node* n = nullptr;
        arg = (h && root_of(HANDLE(h), &n) == r && under(n, g)) ? n : nullptr;
        return arg != nullptr;
    };
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
        if (!lParam1 || page_count(*r, r->nodes.front().get()) >= MAXPROPPAGES) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const bool made = function == CPSFUNC_ADD_PROPSHEETPAGEW;
        const HPROPSHEETPAGE hp =
            made ? CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1)) : HPROPSHEETPAGE(lParam1);
        if (!hp)
            return 0;
        Node* n = add_page(*r, *g, hp);
        if (!n) {
            if (made)
                DestroyPropertySheetPage(hp);
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return LONG_PTR(n);
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW:
        if (!lParam1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return LONG_PTR(add_group(*r, *g, reinterpret_cast<PFNPROPSHEETUI>(lParam1), lParam2));
    case CPSFUNC_DELETE_HCOMPROPSHEET:
        if (!own(lParam1) || arg == g || !arg->parent) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        remove_tree(*r, arg, false);
        return 1;
    case CPSFUNC_GET_PAGECOUNT:
        if (lParam1 && !own(lParam1)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        return page_count(*r, lParam1 ? arg : g);
    case CPSFUNC_SET_HSTARTPAGE: {
        if (!own(lParam1)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // A group names its first page.
        HPROPSHEETPAGE hp = arg->hp;
        for (size_t i = 0; !hp && i < r->nodes.size(); ++i)
            if (r->nodes[i]->hp && under(r->nodes[i].get(), arg))
                hp = r->nodes[i]->hp;
        if (!hp) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (r->running)
            return r->sheet && SendMessageW(r->sheet, PSM_SETCURSEL, 0, LPARAM(hp));
        r->start = hp;
        return 1;
    }
    case CPSFUNC_SET_RESULT: {
        if (!own(lParam1)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // The group hears the result, and each group above it hears it in turn, from the group
        // under it.
        HANDLE from = arg;
        for (Node* n = g; n; from = n, n = n->parent) {
            SETRESULT_INFO sr{};
            sr.cbSize = sizeof sr;
            sr.hSetResult = from;
            sr.Result = lParam2;
            call(*n, PROPSHEETUI_REASON_SET_RESULT, LPARAM(&sr));
        }
        return 1;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
}

struct Registered {
    Root& r;
    explicit Registered(Root& root) : r(root)
    {
        std::lock_guard<std::mutex> l(g_lock);
        g_roots.push_back(&r);
    }
    ~Registered()
    {
        std::lock_guard<std::mutex> l(g_lock);
        g_roots.erase(std::remove(g_roots.begin(), g_roots.end(), &r), g_roots.end());
    }
};

int sheet_started(HWND sheet, UINT msg, LPARAM)
{
    if (msg == PSCB_INITIALIZED && t_starting)
        t_starting->sheet = sheet;
    return 0;
}

}  // namespace
}  // namespace user

using namespace user;

PLAT_EXPORT LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult)
{
    if (!pfnPropSheetUI) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_INVALID_PDATA;
    }
    Root r;
    r.nodes.push_back(std::make_unique<Node>());
    Node& g = *r.nodes.front();
    g.fn = pfnPropSheetUI;
    g.info.cbSize = sizeof g.info;
    g.info.Version = PROPSHEETUI_INFO_VERSION;
    g.info.hComPropSheet = &g;
    g.info.pfnComPropSheet = com_prop_sheet;
    g.info.lParamInit = lParam;
    Registered reg(r);

    if (call(g, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
        // The function undid its own work; the pages and groups it added are still ours.
        remove_tree(r, &g, false);
        return ERR_CPSUI_GETLASTERROR;
    }
    g.live = true;
    std::vector<HPROPSHEETPAGE> hps;
    UINT start = 0;
    for (const auto& n : r.nodes)
        if (n->hp) {
            if (n->hp == r.start)
                start = UINT(hps.size());
            hps.push_back(n->hp);
        }
    if (hps.empty()) {
        remove_tree(r, &g, false);
        return ERR_CPSUI_NO_PROPSHEETPAGE;
    }

    PROPSHEETUI_INFO_HEADER hdr{};
    hdr.cbSize = sizeof hdr;
    hdr.hWndParent = hWndOwner;
    if (call(g, PROPSHEETUI_REASON_GET_INFO_HEADER, LPARAM(&hdr)) <= 0)
        hdr = PROPSHEETUI_INFO_HEADER{sizeof hdr, 0, nullptr, hWndOwner, nullptr, {}};
    const std::u16string caption = sheet_caption(hdr);

    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_USECALLBACK | ((hdr.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0);
    psh.pfnCallback = sheet_started;
    if (hdr.Flags & PSUIHDRF_USEHICON) {
        psh.dwFlags |= PSH_USEHICON;
        psh.hIcon = hdr.hIcon;
    } else if (hdr.IconID) {
        psh.dwFlags |= PSH_USEICONID;
        psh.pszIcon = MAKEINTRESOURCEW(hdr.IconID);
    }
    psh.hwndParent = hWndOwner;
    psh.hInstance = hdr.hInst;
    psh.pszCaption = reinterpret_cast<LPCWSTR>(caption.c_str());
    psh.nPages = UINT(hps.size());
    psh.phpage = hps.data();
    psh.nStartPage = start;
    r.running = true;
    // The sheet frees every page it was given or took later, whatever its end.
    Root* const outer = t_starting;
    t_starting = &r;
    const INT_PTR shown = PropertySheetW(&psh);
    const DWORD err = GetLastError();
    t_starting = outer;
    // The pages went with the sheet; the service now refuses to add or remove any.
    r.sheet = nullptr;

    // Inner groups first, the sheet's own function last.
    for (size_t i = r.nodes.size(); i-- > 0;) {
        Node& n = *r.nodes[i];
        if (n.fn && n.live) {
            n.live = false;
            call(n, PROPSHEETUI_REASON_DESTROY, shown > 0);
        }
    }
    if (pResult)
        *pResult = DWORD(g.info.Result);
    if (shown < 0) {
        SetLastError(err);
        return ERR_CPSUI_GETLASTERROR;
    }
    return shown ? CPSUI_OK : CPSUI_CANCEL;
}
