// The custom paper profile picker: the printer's paper profiles with a user size, of which the
// chosen ones become custom papers of the Custom Paper Setting dialog's working record.
#include <string>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/paper/custom_paper_dlg.h"
#include "dproc/dialogs/paper/custom_paper_list.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "plat/commctrl.h"

using dmode::CustomPaperData;
using dmode::CustomPaperEntry;
using namespace custompaper;
using namespace profilelist;

namespace {

constexpr DWORD kPickerHelp = 8350;
const DWORD kHelpIds[] = {IDC_PPS_LIST, kPickerHelp, IDC_PPS_LABEL, kPickerHelp, 0};
const DlgCommonDesc kDesc = {DLG_PAPER_PROFILE_SELECT, FALSE, nullptr, nullptr, kHelpIds, kPickerHelp, 0, nullptr, 0};

// Stands in for the model's four margins when no device model is loaded.
const LONG kNoMargins[4] = {};

// Turns a profile into a custom paper entry. already_held and on_ok both go through here, so the
// comparison sees the same name and size that would be added. The buffer has 65 zeroed places, so
// a name of 64 characters without a null still ends properly.
CustomPaperEntry entry_of(const PPFValue& p)
{
    const LONG* m = pUiDeviceModel ? pUiDeviceModel->UserPaperMargins : kNoMargins;
    WCHAR name[65] = {};
    for (int i = 0; i < 64 && p.szPPFName[i]; ++i) name[i] = p.szPPFName[i];
    return MakeProfileEntry(p.nPPFIndex, name, p.szPPFPaperSize.cx, p.szPPFPaperSize.cy, m);
}

// The filter FitAndFillProfileList gets. It indexes the array unchecked, so the slot must be a
// valid one.
bool user_size(const SheetWorkArea* w, LONG slot) { return w->aPaperProfiles[slot].ppf.nPPFPaper == paperdlg::kProfileUserSize; }

// A profile the record already holds under its name with its size is not chosen again by itself.
bool already_held(PageContext ctx, const PPFValue& p)
{
    const CustomPaperData* rec = CustomPaperWorkRecord(ctx);
    if (!rec) return false;
    const CustomPaperEntry want = entry_of(p);
    UINT n = 0;
    // Name, with its case, width and length must all agree; margins are not compared. A held paper
    // of the same name but another width therefore doesn't count, and its profile is still
    // preselected.
    for (const CustomPaperEntry& e : EntriesOf(*rec, &n))
        if (lstrcmpW(e.szName, want.szName) == 0 && e.nWidth == want.nWidth && e.nLength == want.nLength) return true;
    return false;
}

HWND list(HWND hDlg) { return GetDlgItem(hDlg, IDC_PPS_LIST); }

// Selects the rows whose profile is not yet in the record. The list holds only some of the slots,
// so the row number can't serve as the slot number; the slot comes from the row's item data and is
// checked against 1 to PAPER_PROFILE_MAX before it indexes the array.
void preselect(HWND hDlg, PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const int rows = int(SendMessageW(list(hDlg), LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; w && r < rows; ++r) {
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        it.iItem = r;
        SendMessageW(list(hDlg), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        const LONG slot = LONG(it.lParam);
        if (slot < 1 || slot > LONG(PAPER_PROFILE_MAX) || already_held(ctx, w->aPaperProfiles[slot].ppf)) continue;
        LVITEMW st{};
        // Only the bits in stateMask change, so the row's focus stays as it is.
        st.stateMask = LVIS_SELECTED;
        st.state = LVIS_SELECTED;
        SendMessageW(list(hDlg), LVM_SETITEMSTATE, WPARAM(r), reinterpret_cast<LPARAM>(&st));
    }
}

// OK needs at least one selected row. The size and feed controls are of no use in this dialog and
// are hidden on the same path.
void update_ok(HWND hDlg)
{
    EnableWindow(GetDlgItem(hDlg, IDOK), SendMessageW(list(hDlg), LVM_GETSELECTEDCOUNT, 0, 0) > 0 ? TRUE : FALSE);
    for (int id : {IDC_PPS_SIZE_LABEL, IDC_PPS_SIZE, IDC_PPS_FEED_LABEL, IDC_PPS_FEED})
        ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Stored first, since GetPageContext is given nothing but the window to find its context by.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    // Paired with ReleaseProfileList in WM_DESTROY.
    PrepareProfileList(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispDeviceCustomPaper);
    ShowWindow(GetDlgItem(hDlg, IDC_PPS_REFRESH), SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, 1015), SW_SHOW);
    ShowWindow(GetDlgItem(hDlg, 1016), SW_SHOW);
    UpdateHintArea(hDlg, ctx, DLG_PAPER_PROFILE_SELECT, FALSE);
    // The order counts: the rows must exist before preselect walks them, and update_ok counts what
    // preselect selected.
    FitAndFillProfileList(hDlg, ctx, user_size);
    preselect(hDlg, ctx);
    update_ok(hDlg);
    return TRUE;
}

bool form_exists(PageContext ctx, LPCWSTR name)
{
    std::vector<BYTE> buf;
    std::vector<FORM_INFO_1W> forms;
    // If the forms can't be listed, the name is taken as free. The comparison below ignores case,
    // unlike the one in already_held.
    if (!dmode::EnumPrinterForms(GetSheetPrinter(ctx), &buf, &forms)) return false;
    for (const FORM_INFO_1W& f : forms)
        if (f.pName && lstrcmpiW(f.pName, name) == 0) return true;
    return false;
}

void on_ok(HWND hDlg, PageContext ctx)
{
    CustomPaperData* rec = CustomPaperWorkRecord(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Without a record or a work area there is nothing to add to, so the dialog ends as if
    // cancelled.
    if (!rec || !w) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    std::vector<ProfilePick> picks;
    // Starting from -1 makes the list search from its first row, and -1 comes back when no
    // selected row is left: with rows 1 and 4 selected, r runs -1, 1, 4, -1.
    for (int r = -1; (r = int(SendMessageW(list(hDlg), LVM_GETNEXTITEM, WPARAM(r), LVNI_SELECTED))) >= 0;) {
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        it.iItem = r;
        SendMessageW(list(hDlg), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        const LONG slot = LONG(it.lParam);
        if (slot >= 1 && slot <= LONG(PAPER_PROFILE_MAX)) picks.push_back({entry_of(w->aPaperProfiles[slot].ppf)});
    }
    // AddProfiles works on a copy, so the working record stays unchanged while questions are on
    // screen and is then replaced in one step.
    CustomPaperData scratch = *rec;
    // The first callback puts a yes or no question to the user, the second tells whether the
    // printer already has a form of that name.
    const AddResult res = AddProfiles(
        &scratch, picks,
        [&](int text, LPCWSTR name) {
            return MyMessageBoxStr(hDlg, CPM_PICK_CAPTION, text, 0, MB_YESNO | MB_ICONQUESTION, name, nullptr) == IDYES;
        },
        [&](LPCWSTR name) { return form_exists(ctx, name); });
    if (!res.notAdded.empty()) {
        std::u16string names;
        // The break goes before each name but the first, so two names give one message of two
        // lines.
        for (const std::u16string& n : res.notAdded) names += (names.empty() ? u"" : u"\n") + n;
        MyMessageBoxStr(hDlg, CPM_PICK_CAPTION, CPM_PROFILES_LEFT_OUT, 0, MB_OK | MB_ICONWARNING, names.c_str(), nullptr);
    }
    *rec = scratch;
    paperdlg::WritePaperProfileReg(ctx);
    EndDialog(hDlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK CustomPaperProfileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // BN_CLICKED is 0, so this catches the notifications with other codes. Those of the size
        // and feed controls are reported as handled and do nothing.
        if (code != BN_CLICKED) return (id == IDC_PPS_SIZE || id == IDC_PPS_FEED) ? TRUE : FALSE;
        if (id == IDOK) { on_ok(hDlg, GetPageContext(hDlg)); return TRUE; }
        if (id == IDCANCEL) {
            // The custom paper record needs no undoing, as only on_ok writes to it.
            paperdlg::ReadPaperProfileReg(GetPageContext(hDlg));
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Any change of an item leads here, focus included; update_ok counts the selection afresh,
        // so the states need no check.
        if (hdr && hdr->idFrom == UINT_PTR(IDC_PPS_LIST) && hdr->code == UINT(LVN_ITEMCHANGED)) update_ok(hDlg);
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        // The size and feed controls are reported as drawn though nothing is painted, since
        // update_ok keeps them hidden.
        if (d->CtlID == 1015) DrawConstraintIcon(d);
        else if (d->CtlID == UINT(IDC_PPS_LIST)) DrawProfileRow(hDlg, GetPageContext(hDlg), d);
        else if (d->CtlID != UINT(IDC_PPS_SIZE) && d->CtlID != UINT(IDC_PPS_FEED)) return FALSE;
        return TRUE;
    }
    case WM_MEASUREITEM:
        // For combos of fixed item height this message arrives before WM_INITDIALOG, so it must
        // not rely on anything on_init sets up.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && (wParam == IDC_PPS_SIZE || wParam == IDC_PPS_FEED)) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        ReleaseProfileList(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
