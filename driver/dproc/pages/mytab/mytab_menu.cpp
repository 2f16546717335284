// The layout edits of the My Tab context menu.
#include "dproc/pages/mytab/mytab_menu.h"

#include <vector>

#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"

LONG FindMyTabGroupHead(const MyTabContext* mt, LONG nCtrlId)
{
    const LONG* t = mt ? mt->pGroupTable : nullptr;
    if (!t || nCtrlId <= 0) return 0;
    // The table is a run of pages: a template id, then groups whose first value is the head, with
    // -1 between groups, -2 after a page and 0 at the very end. In 100, 5, 6, -1, 7, 8, -2, 0
    // control 8 gives head 7, and control 5, a head itself, gives 5.
    LONG head = 0;
    bool pageStart = true;
    for (LONG i = 0; i < MYTAB_FILTERED_VALUES && t[i] != 0; ++i) {
        const LONG v = t[i];
        if (pageStart) {   // the page's template id
            pageStart = false;
            // A page may end without a closing -1, so the head is cleared here as well. The
            // template id is used up at this step and can never match a control id.
            head = 0;
            continue;
        }
        if (v == -2) {
            pageStart = true;
            continue;
        }
        if (v == -1) {
            head = 0;
            continue;
        }
        if (!head) head = v;
        if (v == nCtrlId) return head;
    }
    return 0;
}

BOOL EditMyTabLayout(LONG* pLayout, DWORD nRoom, LONG nHead, UINT nCmd)
{
    if (!pLayout || nRoom < 2 || nHead <= 0) return FALSE;
    // The edit works on a copy, and pLayout is written only after the last check, so a FALSE
    // return leaves the caller's list as it was. Reading stops one short of nRoom even when the
    // end mark is missing.
    std::vector<LONG> v;
    for (DWORD i = 0; i + 1 < nRoom && pLayout[i] != 0; ++i) v.push_back(pLayout[i]);
    // Where the group stands, and in which column.
    long at = -1;
    int col = 0, atCol = 0;
    // The place of the first -1, which parts the left column from the right. A value equal to the
    // list's size means that there is no mark.
    size_t split = v.size();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == -1) {
            if (split == v.size()) split = i;
            col = 1;
            continue;
        }
        if (v[i] == nHead && at < 0) at = long(i), atCol = col;
    }
    switch (nCmd) {
    case IDM_MYTAB_UP:
        // Moves stay inside a column. In 10, 20, -1, 30 moving 20 up gives 20, 10, -1, 30, while
        // 30 is refused because the mark stands before it. The first test covers both a missing
        // group and the top of the list.
        if (at <= 0 || v[at - 1] == -1) return FALSE;
        std::swap(v[at], v[at - 1]);
        break;
    case IDM_MYTAB_DOWN:
        if (at < 0 || size_t(at) + 1 >= v.size() || v[at + 1] == -1) return FALSE;
        std::swap(v[at], v[at + 1]);
        break;
    case IDM_MYTAB_DELETE:
        if (at < 0) return FALSE;
        v.erase(v.begin() + at);
        break;
    case IDM_MYTAB_ADD_LEFT:
    case IDM_MYTAB_ADD_RIGHT: {
        const int want = nCmd == IDM_MYTAB_ADD_RIGHT ? 1 : 0;
        if (at >= 0 && atCol == want) return FALSE;
        // A group already in the other column is moved, not doubled. Adding 20 to the right in 10,
        // 20, -1, 30 first leaves 10, -1, 30 with split going from 2 to 1, then gives 10, -1, 30,
        // 20. Without a mark, split shrinks along with the list, so the size test below still
        // holds.
        if (at >= 0) {
            v.erase(v.begin() + at);
            if (size_t(at) < split) --split;
        }
        if (split == v.size()) v.push_back(-1);   // a list without its column mark gets one
        if (want) v.push_back(nHead);
        else v.insert(v.begin() + long(split), nHead);
        break;
    }
    default:
        return FALSE;
    }
    // A list grown past its room is refused rather than cut: the stored layout stays whole.
    if (v.size() + 1 > nRoom) return FALSE;
    for (size_t i = 0; i < v.size(); ++i) pLayout[i] = v[i];
    pLayout[v.size()] = 0;
    return TRUE;
}

LONG ApplyMyTabMenuCommand(PageContext ctx, LONG nHead, UINT nCmd)
{
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !mt->pLayout) return 0;
    if (EditMyTabLayout(mt->pLayout, MyTabLayoutRoom(mt), nHead, nCmd)) {
        SaveMyTabLayout(ctx);
        // Only marks the work. The child rebuilds as soon as its own menu returns; a change made
        // from another page waits until My Tab is next activated.
        mt->dwFlags |= MYTAB_FLAG_REBUILD;
    }
    return 1;
}

namespace {

// Texts of menu 900 by position or command, from "MyTab_Right_Menu".
void replace_menu_texts(HMENU hPopup)
{
    const struct {
        UINT which, flags;
        const char* key;
    } kTexts[] = {
        {0, MF_BYPOSITION, "MRM_Help"},          {2, MF_BYPOSITION, "MRM_MyTab"},
        {IDM_MYTAB_ADD_LEFT, MF_BYCOMMAND, "MRM_AddLeft"}, {IDM_MYTAB_ADD_RIGHT, MF_BYCOMMAND, "MRM_AddRight"},
        {IDM_MYTAB_UP, MF_BYCOMMAND, "MRM_Up"},  {IDM_MYTAB_DOWN, MF_BYCOMMAND, "MRM_Down"},
        {IDM_MYTAB_DELETE, MF_BYCOMMAND, "MRM_Delete"},
    };
    for (const auto& t : kTexts) {
        WCHAR text[DISPSTR_OUT_CCH + 1] = {};
        // An item whose text is not found or is empty keeps the text of the menu resource.
        if (!SetDispStringSingle(g_Framework.hInstance, "MyTab_Right_Menu", t.key, text) || !text[0]) continue;
        const UINT state = GetMenuState(hPopup, t.which, t.flags);
        if (state == UINT(-1)) continue;
        if (t.flags == MF_BYPOSITION && (state & MF_POPUP)) {
            // A submenu item needs its submenu handle passed again, or it would turn into a plain
            // command.
            ModifyMenuW(hPopup, t.which, MF_BYPOSITION | MF_POPUP,
                        reinterpret_cast<UINT_PTR>(GetSubMenu(hPopup, int(t.which))), text);
        } else {
            // ModifyMenuW sets the id along with the text, so the item's present id is handed back
            // to it.
            const UINT id = t.flags == MF_BYPOSITION ? GetMenuItemID(hPopup, int(t.which)) : t.which;
            ModifyMenuW(hPopup, t.which, t.flags | MF_STRING, id, text);
        }
    }
}

}  // namespace

LONG ShowMyTabMenu(HWND hDlg, HWND hCtrl, LPARAM lPoint)
{
    PageContext ctx = GetPageContext(hDlg);
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !mt->pGroupTable || !IsMyTabEditAllowed(ctx)) return 0;
    const LONG head = FindMyTabGroupHead(mt, hCtrl ? GetDlgCtrlID(hCtrl) : 0);
    if (!head) return 0;
    HMENU hMenu = LoadMenuW(g_Framework.hDlgRes, MAKEINTRESOURCEW(900));
    HMENU hPopup = hMenu ? GetSubMenu(hMenu, 0) : nullptr;
    if (!hPopup) {
        if (hMenu) DestroyMenu(hMenu);
        return 0;
    }
    // Must come before the deletions below, since two of the texts are placed by position in the
    // full menu.
    replace_menu_texts(hPopup);
    if (IsVistaOrLater()) {
        DeleteMenu(hPopup, IDM_MYTAB_HELP, MF_BYCOMMAND);
        DeleteMenu(hPopup, 0, MF_BYPOSITION);   // the separator that followed Help
    }
    // Opened on another page than My Tab: only the two additions make sense there.
    if (mt->dwMarker == 0)
        for (UINT id : {IDM_MYTAB_UP, IDM_MYTAB_DOWN, IDM_MYTAB_DELETE}) DeleteMenu(hPopup, id, MF_BYCOMMAND);
    // The halves are read as signed, because screen coordinates are negative on a monitor left of
    // or above the primary one: 0xFF38 is -200.
    POINT pt{SHORT(LOWORD(lPoint)), SHORT(HIWORD(lPoint))};
    // From the keyboard there is no point, so the menu opens half a control height in from the
    // left edge, at mid height. hCtrl is not null here: a null control has no head and has already
    // returned.
    if (lPoint == -1) {
        RECT rc;
        GetWindowRect(hCtrl, &rc);
        pt = {rc.left + (rc.bottom - rc.top) / 2, (rc.top + rc.bottom) / 2};
    }
    // TPM_RETURNCMD hands back the chosen id, or 0 when the menu is dismissed. A dismissal still
    // returns 1 below, so the caller does not go on to show its help.
    const UINT cmd = UINT(TrackPopupMenu(hPopup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, hDlg,
                                         nullptr));
    DestroyMenu(hMenu);
    if (cmd == IDM_MYTAB_HELP) {
        HELPINFO hi{};
        hi.cbSize = sizeof hi;
        hi.iContextType = HELPINFO_WINDOW;
        hi.iCtrlId = GetDlgCtrlID(hCtrl);
        hi.hItemHandle = hCtrl;
        hi.MousePos = pt;
        SendMessageW(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        return 1;
    }
    if (cmd >= IDM_MYTAB_ADD_LEFT && cmd <= IDM_MYTAB_DELETE) return ApplyMyTabMenuCommand(ctx, head, cmd);
    return 1;
}

LONG ShowPageMyTabMenu(HWND hPage, LONG nTemplateId, HWND hUnder, POINT ptScreen)
{
    if (!IsMyTabEnabled(hPage)) return 0;
    PageContext ctx = GetPageContext(hPage);
    if (!GetMyTabContext(nullptr, ctx)) {
        // Showing My Tab once makes its context; then this page comes back.
        HWND sheet = GetParent(hPage);
        if (SendMessageW(sheet, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(800)))) {
            const LRESULT index = SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hPage), 0);
            SendMessageW(sheet, PSM_SETCURSEL, WPARAM(index), 0);
        }
    }
    if (FindMyTabPageSlot(nTemplateId) < 0) return 0;
    POINT pt = ptScreen;
    ScreenToClient(hPage, &pt);
    HWND hCtrl = hUnder;
    // The rectangles are in the page's client coordinates and end with a zero id. The first one
    // holding the point decides, even when its control has no window, and then the window under
    // the pointer stays.
    if (const MyTabCtrlRect* r = GetMyTabGroupRects(ctx, nTemplateId))
        for (; r->nCtrlId; ++r)
            if (pt.x >= r->rc.left && pt.x < r->rc.right && pt.y >= r->rc.top && pt.y < r->rc.bottom) {
                if (HWND h = GetDlgItem(hPage, r->nCtrlId)) hCtrl = h;
                break;
            }
    return ShowMyTabMenu(hPage, hCtrl, MAKELPARAM(WORD(ptScreen.x), WORD(ptScreen.y)));
}
