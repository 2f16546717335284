// The common property sheet UI. A caller's sheet function adds its pages through the
// pfnComPropSheet service while it initialises, describes the sheet's frame when asked for the
// info header, hears the result whenever one of its pages reports one (SET_RESULT, normally at each
// apply) and cleans up when the sheet is gone. The sheet itself is the modal property sheet.
#include "plat/compstui.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "user_internal.h"

namespace user {
namespace {

// What the service returns for an added page; the sheet function keeps it and names it again
// when it reports a result.
struct CpsPage {
    HPROPSHEETPAGE hp = nullptr;
};

struct Group {
    PFNPROPSHEETUI fn = nullptr;
    PROPSHEETUI_INFO info{};
    std::vector<std::unique_ptr<CpsPage>> pages;
    bool running = false;  // the sheet has taken its pages
};

// Groups alive, so that a stale or foreign handle given to the service is refused.
std::mutex g_lock;
std::vector<Group*> g_groups;

Group* live_group(HANDLE h)
{
    std::lock_guard<std::mutex> g(g_lock);
    auto it = std::find(g_groups.begin(), g_groups.end(), static_cast<Group*>(h));
    return it == g_groups.end() ? nullptr : *it;
}

bool owns(const Group& g, HANDLE h)
{
    if (h == &g)
        return true;
    return std::any_of(g.pages.begin(), g.pages.end(), [h](const auto& p) { return p.get() == h; });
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
        // Ids of other modules wait for the string loader; until then such a title is empty.
        if (const char16_t* s = own_string(reinterpret_cast<ULONG_PTR>(h.pTitle)))
            title = s;
    }
    if (h.Flags & PSUIHDRF_PROPTITLE)
        title = title.empty() ? std::u16string(u"Properties") : title + u" Properties";
    return title;
}

LONG_PTR com_prop_sheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    Group* g = live_group(hComPropSheet);
    if (!g) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
        const auto hp = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        // The modal sheet takes its pages when it starts; one added later could never be shown.
        if (!hp || g->running || g->pages.size() >= MAXPROPPAGES) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        g->pages.push_back(std::make_unique<CpsPage>(CpsPage{hp}));
        return LONG_PTR(g->pages.back().get());
    }
    case CPSFUNC_SET_RESULT: {
        const auto h = reinterpret_cast<HANDLE>(lParam1);
        if (!owns(*g, h)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        SETRESULT_INFO sr{};
        sr.cbSize = sizeof sr;
        sr.hSetResult = h;
        sr.Result = lParam2;
        g->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
        g->fn(&g->info, LPARAM(&sr));
        return 1;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
}

struct Registered {
    Group& g;
    explicit Registered(Group& grp) : g(grp)
    {
        std::lock_guard<std::mutex> l(g_lock);
        g_groups.push_back(&g);
    }
    ~Registered()
    {
        std::lock_guard<std::mutex> l(g_lock);
        g_groups.erase(std::remove(g_groups.begin(), g_groups.end(), &g), g_groups.end());
    }
};

LONG call(Group& g, WORD reason, LPARAM lp)
{
    g.info.Reason = reason;
    return g.fn(&g.info, lp);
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
    Group g;
    g.fn = pfnPropSheetUI;
    g.info.cbSize = sizeof g.info;
    g.info.Version = PROPSHEETUI_INFO_VERSION;
    g.info.hComPropSheet = &g;
    g.info.pfnComPropSheet = com_prop_sheet;
    g.info.lParamInit = lParam;
    Registered reg(g);

    if (call(g, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
        // The function undid its own work; the pages it added are still ours to free.
        for (const auto& p : g.pages)
            DestroyPropertySheetPage(p->hp);
        return ERR_CPSUI_GETLASTERROR;
    }
    if (g.pages.empty()) {
        call(g, PROPSHEETUI_REASON_DESTROY, FALSE);
        return ERR_CPSUI_NO_PROPSHEETPAGE;
    }

    PROPSHEETUI_INFO_HEADER hdr{};
    hdr.cbSize = sizeof hdr;
    hdr.hWndParent = hWndOwner;
    if (call(g, PROPSHEETUI_REASON_GET_INFO_HEADER, LPARAM(&hdr)) <= 0)
        hdr = PROPSHEETUI_INFO_HEADER{sizeof hdr, 0, nullptr, hWndOwner, nullptr, {}};
    const std::u16string caption = sheet_caption(hdr);

    std::vector<HPROPSHEETPAGE> hps;
    for (const auto& p : g.pages)
        hps.push_back(p->hp);
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = (hdr.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0;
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
    g.running = true;
    // The sheet frees every page it was given, whatever its end.
    const INT_PTR shown = PropertySheetW(&psh);
    const DWORD err = GetLastError();

    call(g, PROPSHEETUI_REASON_DESTROY, shown > 0);
    if (pResult)
        *pResult = DWORD(g.info.Result);
    if (shown < 0) {
        SetLastError(err);
        return ERR_CPSUI_GETLASTERROR;
    }
    return shown ? CPSUI_OK : CPSUI_CANCEL;
}
