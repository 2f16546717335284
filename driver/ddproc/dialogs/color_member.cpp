/*
 * Runs a colour dialog from its descriptor: RunColorMember takes each message and passes opening
 * to on_init and commands to on_command, which call the descriptor's fill, select and read
 * functions. The controls edit the document's OEMDEV in place, so undoing a step means copying
 * saved bytes back over it. WM_INITDIALOG has to come first, since it stores the context in
 * DWLP_USER and creates the window's state; WM_DESTROY releases that state and the library
 * reference it holds. The table of members is shared by the whole module and is searched by
 * template id.
 */
#include "ddproc/dialogs/color_member.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/sheet_state.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"

namespace {

// These types must match the exports exactly. The functions are bound by name at run time, so the
// compiler cannot notice a wrong argument list.
typedef BOOL (*PFN_ReplaceDispString)(HWND, const DispString*);
typedef HWND (*PFN_CreateToolWnd)(HWND);
typedef void (*PFN_StoreStopIconRect)(HWND);
typedef LONG (*PFN_DoConstraints)(BOOL, HWND, void*, WORD, LONG, void*);
typedef void (*PFN_DispHintControl)(HWND, DdPageContext, LONG);
typedef void (*PFN_ReqDrawStopInfoIcon)(HWND, LONG, const DRAWITEMSTRUCT*);
typedef BOOL (*PFN_IsInstalledDLManager)();

// What one open colour dialog holds from WM_INITDIALOG to WM_DESTROY.
struct ColorDlgState {
    HWND hDlg = nullptr;
    HMODULE hUiLib = nullptr;       // null: no VARNEL_U service is called
    PFN_DoConstraints pfnConstraints = nullptr;
    PFN_DispHintControl pfnHint = nullptr;
    HWND hToolWnd = nullptr;
    WORD wHintId = 0;
};

// Guards the list, not the states in it; a state is used after the lock has been released.
std::mutex g_lock;
// Held by pointer so that a state keeps its address when the list grows or another entry is
// erased. A pointer from state_of is good until drop_state runs for that window.
std::vector<std::unique_ptr<ColorDlgState>> g_states;

ColorDlgState* state_of(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (auto& s : g_states)
        if (s->hDlg == hDlg)
            return s.get();
    return nullptr;
}

ColorDlgState* new_state(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // An entry that already exists for this handle is reset and used again, so a window never has
    // two entries and state_of cannot find an old one.
    for (auto& s : g_states)
        if (s->hDlg == hDlg) {
            *s = ColorDlgState{};
            s->hDlg = hDlg;
            return s.get();
        }
    g_states.push_back(std::make_unique<ColorDlgState>());
    g_states.back()->hDlg = hDlg;
    return g_states.back().get();
}

void drop_state(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < g_states.size(); ++i)
        if (g_states[i]->hDlg == hDlg) {
            g_states.erase(g_states.begin() + std::ptrdiff_t(i));
            return;
        }
}

// One null entry behind a count of 0, so GetColorMembers returns a non-null table even when no
// member is set.
const ColorMemberDesc* const kNoMembers[] = {nullptr};
const ColorMemberDesc* const* g_ppMembers = kNoMembers;
size_t g_nMembers = 0;

// The flag is only ever raised here. A message that is not handled leaves it as it was, so the
// caller has to clear it beforehand.
void set_flag(BOOL* pHandled)
{
    if (pHandled)
        *pHandled = TRUE;
}

DdPageContext context_of(HWND hDlg) { return reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// The Cancel copy lives in the sheet's own record. For another kind of context this is null, no
// copy is made at open and Cancel has nothing to restore.
OEMDEV* backup_of(DdPageContext ctx)
{
    if (!ctx || !ctx->lParam)
        return nullptr;
    auto* s = reinterpret_cast<SheetState*>(ctx->lParam);
    return s->bContextKind == CONTEXT_KIND_SHEET ? reinterpret_cast<OEMDEV*>(s->abBackupOEMDev) : nullptr;
}

// A null module gives a null function, so callers need to test only the result.
template <typename F> F lookup(HMODULE h, const char* name)
{
    return h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
}

// The full constraint pass and the hint, each when bound and VARNEL_U is loaded.
void check_all(const ColorDlgState& st, HWND hDlg)
{
    // The answer of the constraint pass is not looked at here; only on_change acts on a refusal.
    if (!st.hUiLib)
        return;
    if (st.pfnConstraints)
        st.pfnConstraints(FALSE, hDlg, st.hToolWnd, 0, -1, nullptr);
    if (st.pfnHint)
        st.pfnHint(hDlg, context_of(hDlg), st.wHintId);
}

void fill_all(const ColorMemberDesc& d, HWND hDlg, const OEMDEV* pDoc)
{
    // Unlike select_all, this also runs without a document, so a pfnFill must accept a null pDoc.
    for (size_t i = 0; i < d.nControls; ++i)
        if (d.pControls[i].pfnFill)
            d.pControls[i].pfnFill(hDlg, d.pControls[i].wId, pDoc);
}

void select_all(const ColorMemberDesc& d, HWND hDlg, const OEMDEV* pDoc)
{
    if (!pDoc)
        return;
    for (size_t i = 0; i < d.nControls; ++i)
        if (d.pControls[i].pfnSelect)
            d.pControls[i].pfnSelect(hDlg, d.pControls[i].wId, pDoc);
}

bool in_list(const int* pIds, int id)
{
    for (const int* p = pIds; p && *p; ++p)
        if (*p == id)
            return true;
    return false;
}

const ColorMemberControl* control_of(const ColorMemberDesc& d, WORD wId)
{
    for (size_t i = 0; i < d.nControls; ++i)
        if (d.pControls[i].wId == wId)
            return &d.pControls[i];
    return nullptr;
}

INT_PTR on_init(const ColorMemberDesc& d, HWND hDlg, LPARAM lParam, BOOL* pHandled)
{
    // Must stay first: context_of reads this slot, and both the code below and the later messages
    // get the document through it.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const DdPageContext ctx = context_of(hDlg);
    ColorDlgState& st = *new_state(hDlg);
    st.wHintId = d.wHintId;

    WCHAR szPath[MAX_PATH] = {};
    // When the path or the library cannot be had, hUiLib stays null and the dialog opens without
    // texts, checks and hints from it.
    if (GetUIProcDllPath(szPath))
        st.hUiLib = LoadLibraryW(szPath);
    PFN_IsInstalledDLManager pfnDLManager = nullptr;
    if (st.hUiLib) {
        const DdColorTables& t = GetDDProcTables();
        if (auto f = lookup<PFN_ReplaceDispString>(st.hUiLib, "ReplaceDlgDispStringCmnItem"))
            f(hDlg, t.property0);
        if (auto f = lookup<PFN_ReplaceDispString>(st.hUiLib, "ReplaceDlgDispString"))
            f(hDlg, t.colorSetting);
        if (auto f = lookup<PFN_CreateToolWnd>(st.hUiLib, "CreateToolWnd"))
            st.hToolWnd = f(hDlg);
        if (auto f = lookup<PFN_StoreStopIconRect>(st.hUiLib, "StoreStopIconRectExp"))
            f(hDlg);
        st.pfnConstraints = lookup<PFN_DoConstraints>(st.hUiLib, "DoConstraints");
        if (st.pfnConstraints)
            st.pfnConstraints(FALSE, hDlg, st.hToolWnd, 0, -1, nullptr);
        st.pfnHint = lookup<PFN_DispHintControl>(st.hUiLib, "DispHintControl");
        if (st.pfnHint)
            st.pfnHint(hDlg, ctx, st.wHintId);
        pfnDLManager = lookup<PFN_IsInstalledDLManager>(st.hUiLib, "IsInstalledDLManager");
    }

    OEMDEV* pDoc = DdGetDocDMode(ctx);
    // Taken after the constraint pass and before the user can change anything. Whatever that pass
    // altered in the document is part of the copy and so remains after Cancel.
    if (OEMDEV* pBackup = backup_of(ctx); pDoc && pBackup)
        std::memcpy(pBackup, pDoc, sizeof(OEMDEV));
    // Lists are filled before the selection, because a combo can select only an item it already
    // holds.
    fill_all(d, hDlg, pDoc);
    select_all(d, hDlg, pDoc);

    // The button is disabled only on a clear no. If the library or the export is missing, it stays
    // as the template has it.
    if ((d.dwFlags & CMF_DLMANAGER) && pfnDLManager && !pfnDLManager())
        if (HWND h = GetDlgItem(hDlg, CM_DLMANAGER_BUTTON))
            EnableWindow(h, FALSE);
    if (!DdIsSheetPermitted(ctx))
        for (const int* p = d.pLockIds; p && *p; ++p)
            if (HWND h = GetDlgItem(hDlg, *p))
                EnableWindow(h, FALSE);
    if (d.dwFlags & CMF_MANAGE_PROFILES) {
        const devmodel::UiDeviceModel* m = GetDDProcModel();
        // Without a model both controls are left alone.
        if (m && m->ColorSetting_MngProf != 1)
            for (int id : {CM_MANAGE_PROFILES, CM_MANAGE_PROFILES_ICON})
                if (HWND h = GetDlgItem(hDlg, id)) {
                    // Hiding is not enough, since the keyboard mnemonic of a hidden control still
                    // works until the control is disabled.
                    ShowWindow(h, SW_HIDE);
                    EnableWindow(h, FALSE);
                }
    }
    set_flag(pHandled);
    return 0;
}

// The change of one control: a refusal (100) or a declined warning (101) puts the field's bytes back
// and shows them again; any other answer keeps the new value.
void on_change(const ColorMemberDesc& d, const ColorMemberControl& c, HWND hDlg)
{
    ColorDlgState* st = state_of(hDlg);
    OEMDEV* pDoc = DdGetDocDMode(context_of(hDlg));
    if (!pDoc)
        return;
    struct Saved {
        BYTE* at;
        std::vector<BYTE> bytes;
    } saved[2] = {};
    const DWORD spans[2][2] = {{c.dwFieldOffset, c.cbField}, {c.dwRecordOffset, c.cbRecord}};
    // Saves up to two byte ranges before the reader runs. The offset is checked first so that the
    // subtraction cannot wrap; a 32-bit sum could, as 0xFFFFFFF0 + 0x20 gives 0x10 and would pass.
    // A range of size 0 or outside OEMDEV is not saved.
    for (int i = 0; i < 2; ++i)
        if (spans[i][1] && spans[i][0] <= sizeof(OEMDEV) && spans[i][1] <= sizeof(OEMDEV) - spans[i][0]) {
            saved[i].at = reinterpret_cast<BYTE*>(pDoc) + spans[i][0];
            saved[i].bytes.assign(saved[i].at, saved[i].at + spans[i][1]);
        }
    // The new value goes into the document before the check, so the saved bytes are the only way
    // back to the old one.
    if (c.pfnRead)
        c.pfnRead(hDlg, c.wId, pDoc);
    if (st && st->hUiLib && st->pfnConstraints) {
        const LONG r = st->pfnConstraints(FALSE, hDlg, st->hToolWnd, c.wId, -1, nullptr);
        // The field's own range decides: a control without a saved field range keeps its new value
        // whatever the answer, and its record is not put back alone either.
        if ((r == 100 || r == 101) && !saved[0].bytes.empty()) {
            for (const Saved& v : saved)
                if (!v.bytes.empty())
                    std::memcpy(v.at, v.bytes.data(), v.bytes.size());
            // The control still shows the declined choice, so it is selected again from the
            // restored bytes.
            if (c.pfnSelect)
                c.pfnSelect(hDlg, c.wId, pDoc);
        }
    }
    // Last, so that the hint is requested for the value that was finally kept.
    if (st && st->hUiLib && st->pfnHint)
        st->pfnHint(hDlg, context_of(hDlg), d.wHintId);
}

INT_PTR on_command(const ColorMemberDesc& d, HWND hDlg, WPARAM wParam, BOOL* pHandled)
{
    const DdPageContext ctx = context_of(hDlg);
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    // The whole wParam is compared, which also requires a notification code of 0, the value of
    // BN_CLICKED. Another notification from the same button has a non-zero high word and does not
    // match.
    if (wParam == IDOK) {
        // Each control is read once more in table order, with no constraint pass. Where two
        // readers write the same field, the later one wins, so the order of pControls matters.
        if (OEMDEV* pDoc = DdGetDocDMode(ctx))
            for (size_t i = 0; i < d.nControls; ++i)
                if (d.pControls[i].pfnRead)
                    d.pControls[i].pfnRead(hDlg, d.pControls[i].wId, pDoc);
        set_flag(pHandled);
        EndDialog(hDlg, IDOK);
        return 1;
    }
    if (wParam == IDCANCEL) {
        OEMDEV* pDoc = DdGetDocDMode(ctx);
        // Restores the complete block, which also undoes an earlier Default and fields that no
        // control of this dialog shows.
        if (const OEMDEV* pBackup = backup_of(ctx); pDoc && pBackup)
            std::memcpy(pDoc, pBackup, sizeof(OEMDEV));
        set_flag(pHandled);
        EndDialog(hDlg, IDCANCEL);
        return 1;
    }
    if (wParam == 9) {
        ShowContextHelp(hDlg, HELP_CONTEXT, d.dwHelpContext);
        set_flag(pHandled);
        return 0;
    }
    if (wParam == DD_DEFAULT_BUTTON) {
        FocusDefaultButton(hDlg);
        OEMDEV* pDoc = DdGetDocDMode(ctx);
        const OEMDEV* pDef = pDoc ? ReloadModelDefaults(ctx) : nullptr;
        // Leaves before anything is copied and without raising the handled flag.
        if (!pDoc || !pDef)
            return 0;
        // Only the listed ranges are taken from the defaults, so settings that belong to other
        // dialogs keep their values. A range that does not fit in OEMDEV is passed over.
        for (size_t i = 0; i < d.nDefaultFields; ++i) {
            const ColorFieldSpan& f = d.pDefaultFields[i];
            if (f.dwOffset > sizeof(OEMDEV) || f.cb > sizeof(OEMDEV) - f.dwOffset)
                continue;
            std::memcpy(reinterpret_cast<BYTE*>(pDoc) + f.dwOffset, reinterpret_cast<const BYTE*>(pDef) + f.dwOffset,
                        f.cb);
        }
        // The constraint pass comes before the selection so that the controls show the document as
        // that pass leaves it.
        if (const ColorDlgState* st = state_of(hDlg))
            check_all(*st, hDlg);
        select_all(d, hDlg, pDoc);
        set_flag(pHandled);
        return 0;
    }
    // Other notifications of a known control, such as a combo opening its list, fall through and
    // are reported as not handled.
    if (const ColorMemberControl* c = control_of(d, id)) {
        const bool change = (c->wKind == CC_COMBO && code == CBN_SELENDOK) || (c->wKind == CC_BUTTON && code == BN_CLICKED);
        if (change) {
            on_change(d, *c, hDlg);
            set_flag(pHandled);
            return 0;
        }
    }
    // The hosting dialog procedure decides what these two buttons do.
    if (wParam == CM_DLMANAGER_BUTTON || wParam == CM_MANAGE_PROFILES)
        return 1;
    return 0;
}

}  // namespace

const ColorMemberDesc* const* GetColorMembers(size_t* pnCount)
{
    if (pnCount)
        *pnCount = g_nMembers;
    return g_ppMembers;
}

const ColorMemberDesc* const* SetColorMembers(const ColorMemberDesc* const* ppMembers, size_t nCount, size_t* pnPrevious)
{
    const ColorMemberDesc* const* prev = g_ppMembers;
    if (pnPrevious)
        *pnPrevious = g_nMembers;
    // The table is not copied, so it must stay valid for as long as it is set. Passing the
    // returned pointer and previous count back in restores the earlier state, including the empty
    // one.
    g_ppMembers = ppMembers && nCount ? ppMembers : kNoMembers;
    g_nMembers = ppMembers ? nCount : 0;
    return prev;
}

const ColorMemberDesc* FindColorMember(DWORD dwId)
{
    // Without a model the type is the default, 1.
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    const bool type3 = dwId == 123 && m && m->Dlg_ColorSetting == 3;
    for (size_t i = 0; i < g_nMembers; ++i) {
        const ColorMemberDesc* d = g_ppMembers[i];
        // The flag must agree in both directions. With type 3, template 123 matches only a
        // CMF_TYPE3 member; in every other case only members without the flag match.
        if (d && DWORD(d->nTemplateId) == dwId && ((d->dwFlags & CMF_TYPE3) != 0) == type3)
            return d;
    }
    return nullptr;
}

INT_PTR RunColorMember(const ColorMemberDesc& d, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(d, hDlg, lParam, pHandled);
    case WM_COMMAND:
        return on_command(d, hDlg, wParam, pHandled);
    case WM_ACTIVATE:
        if (!(d.dwFlags & CMF_ACTIVATE))
            return 0;
        // A low word of 0 means the window is being deactivated. The second test skips an
        // activation that arrives before WM_INITDIALOG has stored the context.
        if (LOWORD(wParam) != 0 && GetWindowLongPtrW(hDlg, DWLP_USER)) {
            OEMDEV* pDoc = DdGetDocDMode(context_of(hDlg));
            if (const ColorDlgState* st = state_of(hDlg))
                check_all(*st, hDlg);
            // Refilling empties the selection's basis, so it has to come before select_all.
            if (d.dwFlags & CMF_ACTIVATE_REFILL)
                fill_all(d, hDlg, pDoc);
            select_all(d, hDlg, pDoc);
        }
        set_flag(pHandled);
        return 0;
    case WM_COLOR_REFRESH:
        if (!(d.dwFlags & CMF_REFRESH))
            return 0;
        {
            OEMDEV* pDoc = DdGetDocDMode(context_of(hDlg));
            fill_all(d, hDlg, pDoc);
            select_all(d, hDlg, pDoc);
            // Runs after the reselection, so the callback finds the controls already matching the
            // document.
            if (d.pfnAfterRefresh && pDoc)
                d.pfnAfterRefresh(hDlg, pDoc);
        }
        set_flag(pHandled);
        return 1;
    // Windows sends this for fixed-height owner-drawn combos before WM_INITDIALOG, so the answer
    // may rest only on the descriptor, not on the context or the window's state.
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        const ColorMemberControl* c = mi ? control_of(d, WORD(mi->CtlID)) : nullptr;
        if (!c || c->wKind != CC_COMBO || !c->bOwnerDrawn)
            return 0;
        mi->itemHeight = 16;
        set_flag(pHandled);
        return 1;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!di)
            return 0;
        const ColorMemberControl* c = control_of(d, WORD(di->CtlID));
        if (c && c->wKind == CC_COMBO && c->bOwnerDrawn && d.pfnDrawItem) {
            d.pfnDrawItem(hDlg, di);
            set_flag(pHandled);
            return 1;
        }
        if (in_list(d.pIconIds, int(di->CtlID))) {
            const ColorDlgState* st = state_of(hDlg);
            // Looked up at each draw, not kept in the state. Without the library or the export the
            // message is reported as not handled.
            auto f = st ? lookup<PFN_ReqDrawStopInfoIcon>(st->hUiLib, "ReqDrawStopInfoIconExp") : nullptr;
            if (!f)
                return 0;
            f(hDlg, LONG(di->CtlID), di);
            set_flag(pHandled);
            return 1;
        }
        return 0;
    }
    case WM_HELP:
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowContextHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(d.pHelpTable));
        set_flag(pHandled);
        return 0;
    case WM_CONTEXTMENU:
        ShowContextHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(d.pHelpTable));
        set_flag(pHandled);
        return 0;
    case WM_DESTROY:
        // Each open dialog holds its own reference from LoadLibraryW, so this does not unload the
        // library under another dialog. It must come before drop_state, which destroys the only
        // copy of the handle.
        if (ColorDlgState* st = state_of(hDlg); st && st->hUiLib)
            FreeLibrary(st->hUiLib);
        drop_state(hDlg);
        set_flag(pHandled);
        return 0;
    default:
        return 0;
    }
}
