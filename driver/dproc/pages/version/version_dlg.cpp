// The Version dialog and the Version page: one set of texts and one painting, told apart by the
// display table they read their labels from.
#include "dproc/pages/version/version_dlg.h"

#include <cstring>

#include "dproc/model/devicemodel/model_versions.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/version_init_tables.h"
#include "dproc/model/devmode/printer_info.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/windows/tab_tips.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/services/windows/window_help.h"

namespace {

typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);
typedef void (*DrawLogoVersionFn)(HDC, LONG, int, int);

enum : int {
    IDC_LOGO = 1224, IDC_DRIVER = 1225, IDC_VERSION = 1170, IDC_COPY1 = 1171, IDC_COPY2 = 1172, IDC_COPY3 = 1174,
    IDC_LINES = 2227, IDC_CLOSE = 2265,
};
const char kCoreVersion[] = "2.05.87-0.86";
const char kSubVersion[] = "1.0.0";

#define NO_HELP DWORD(-1)
// Pairs of control id and topic, ended by a pair of zeros; ShowDriverHelp gets no length, so the
// end pair must stay.
const DWORD kDlgHelpIds[] = {IDC_CLOSE, 9110, IDC_DRIVER, NO_HELP, IDC_VERSION, NO_HELP, IDC_COPY1, NO_HELP,
                             IDC_COPY2, NO_HELP, IDC_COPY3, NO_HELP, IDC_LINES, NO_HELP, IDC_LOGO, NO_HELP, 0, 0};

// The table ends at the first row whose key and text are both empty; a row with a key but no text
// is still searched. A null table or an unknown key gives null, which callers have to test.
const DispString* find(const DispString* t, const char* key)
{
    for (; t && (t->key[0] || t->text[0]); ++t)
        if (std::strcmp(t->key, key) == 0) return t;
    return nullptr;
}

// Appends src to out (cch units, terminated), cut to what is left.
void append(LPWSTR out, DWORD cch, LPCWSTR src)
{
    // The buffer must already hold a terminated string, since the writing starts at its end.
    DWORD n = DWORD(lstrlenW(out));
    // One unit is kept for the terminator: a buffer of 260 takes 259 characters, and once it is
    // full further calls add nothing. A null source adds nothing either.
    for (; src && *src && n + 1 < cch; ++src) out[n++] = *src;
    out[n] = 0;
}
void append_ascii(LPWSTR out, DWORD cch, const char* src)
{
    WCHAR w[64] = {};
    // Widens through BYTE, so that a char above 127 does not become a negative value. Text beyond
    // 63 characters is cut, and the zeroed last unit ends it.
    for (int i = 0; src[i] && i < 63; ++i) w[i] = WCHAR(BYTE(src[i]));
    append(out, cch, w);
}
// A version text of at most 32 characters.
void append_version(LPWSTR out, DWORD cch, const WCHAR* v)
{
    // The extra zeroed unit ends the copy even if the source has no terminator within its first 32
    // characters.
    WCHAR w[33] = {};
    for (int i = 0; i < 32 && v[i]; ++i) w[i] = v[i];
    append(out, cch, w);
}

void set_texts(HWND hDlg, PageContext ctx, bool page)
{
    WCHAR name[260] = {};
    // The size is in bytes and leaves out the last WCHAR, 518 of 520, so the zeroed buffer stays
    // terminated even when it is filled.
    GetPrinterInfoByCode(GetSheetPrinter(ctx), reinterpret_cast<BYTE*>(name), sizeof name - sizeof(WCHAR), PIC_DRIVER_NAME);
    SetDlgItemTextW(hDlg, IDC_DRIVER, name);
    WCHAR line[260] = {};
    // The page takes its label from the display table, and a missing row gives an empty label; the
    // dialog takes its own from g_HandOn.
    const DispString* label = page ? find(g_DispPropVersion, "Version") : nullptr;
    append(line, 260, page ? (label ? label->text : u"") : g_HandOn.szVersionLabel);
    append(line, 260, u" ");
    append_version(line, 260, VersionDriver);
    SetDlgItemTextW(hDlg, IDC_VERSION, line);
    const int ids[3] = {IDC_COPY1, IDC_COPY2, IDC_COPY3};
    for (int i = 0; i < 3; ++i) SetDlgItemTextW(hDlg, ids[i], g_DescriptionSettings.aszCopyright[i]);
    WCHAR lines[VERSION_LINES_CCH] = {};
    int tab = 0;
    // The dialog drops rows whose label text is empty, while the page keeps them.
    BuildVersionLines(page ? g_DispPropVersion : g_DispVersionInfo, page ? FALSE : TRUE, lines, VERSION_LINES_CCH, &tab);
    if (HWND e = GetDlgItem(hDlg, IDC_LINES)) {
        // A single value sets a stop at each multiple of that distance. The message does not
        // redraw the control, so it goes before the text is set.
        SendMessageW(e, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
        SetWindowTextW(e, lines);
    }
}

// The logo centred over the driver name, and the texts centred across the window.
void paint(HWND hDlg)
{
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hDlg, &ps);
    // The picture control is hidden because the logo is drawn straight onto the window.
    if (HWND pic = GetDlgItem(hDlg, IDC_LOGO)) ShowWindow(pic, SW_HIDE);
    RECT client{};
    GetClientRect(hDlg, &client);
    // Gives a control's rectangle in client coordinates, mapping its two corners as two points.
    // For a missing control it returns null and leaves the rectangle untouched.
    const auto rect_of = [&](int id, RECT* r) {
        HWND c = GetDlgItem(hDlg, id);
        if (!c) return HWND(nullptr);
        GetWindowRect(c, r);
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(r), 2);
        return c;
    };
    RECT r{};
    const LONG top = rect_of(IDC_DRIVER, &r) ? r.top : 0;
    // The logo's centre is halfway across the window and halfway down to the driver name: in a
    // window 400 wide with the name at 80, that is (200, 40). Without an entry in the hook table
    // no logo is drawn.
    if (const auto fn = reinterpret_cast<DrawLogoVersionFn>(g_DDProc.apfn[DDP_DrawLogoVersionTab]))
        fn(hdc, 0, int(client.right / 2), int(top / 2));
    for (int id : {IDC_DRIVER, IDC_VERSION, IDC_LINES, IDC_COPY1, IDC_COPY2, IDC_COPY3})
        if (HWND c = rect_of(id, &r)) {
            const LONG w = r.right - r.left;
            // Only the left edge is computed and the top is kept, so repeated paints give the same
            // place. A control 300 wide in a window of 400 starts at 50.
            SetWindowPos(c, nullptr, (client.right - w) / 2, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    EndPaint(hDlg, &ps);
}

// VARNEL_D's entry for the id; TRUE when it took the message.
bool hooked(int id, HWND h, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* r)
{
    // The result is written whether or not the hook took the message, so callers may use it only
    // when this returns true. Without a hook it stays as it was.
    const auto hook = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc]);
    if (!hook) return false;
    BOOL handled = FALSE;
    *r = hook(id, h, uMsg, wParam, lParam, &handled);
    return handled != FALSE;
}

}  // namespace

// The index of a key also picks the value printed beside it, so the order of keys and the branches
// below belong together. A null or zero-sized buffer returns at once, leaving the tab stop unset.
void BuildVersionLines(const DispString* pTable, BOOL bLoadedOnly, LPWSTR pszOut, DWORD cchOut, int* pnTabStop)
{
    if (!pszOut || !cchOut) return;
    pszOut[0] = 0;
    const char* const keys[3] = {"Version_Core", "Version_Sub", "Version_WRX"};
    const DispString* rows[3] = {};
    int longest = 0;
    for (int i = 0; i < 3; ++i) {
        rows[i] = find(pTable, keys[i]);
        // A dropped row counts neither for the tab stop nor for the line breaks.
        if (rows[i] && bLoadedOnly && !rows[i]->text[0]) rows[i] = nullptr;
        if (rows[i] && lstrlenW(rows[i]->text) > longest) longest = lstrlenW(rows[i]->text);
    }
    // Dialog units are a quarter of the average character width, so this is the longest label plus
    // one character: 10 characters give 44. With no rows it is 4.
    if (pnTabStop) *pnTabStop = 4 * longest + 4;
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (!rows[i]) continue;
        // The break goes before a row and not after it, so there is no empty line at the start or
        // end, whichever rows are missing.
        if (!first) append(pszOut, cchOut, u"\r\n");
        first = false;
        append(pszOut, cchOut, rows[i]->text);
        append(pszOut, cchOut, u"\t: ");
        if (i == 0) {
            append_ascii(pszOut, cchOut, kCoreVersion);
        } else if (i == 1) {
            append_ascii(pszOut, cchOut, kSubVersion);
        } else {
            // Joined with dots into one version of five parts, each cut to 32 characters by
            // append_version.
            const WCHAR* parts[5] = {VersionBasic, VersionUISetup, VersionLocalize, VersionCommand, VersionCst};
            for (int k = 0; k < 5; ++k) {
                if (k) append(pszOut, cchOut, u".");
                append_version(pszOut, cchOut, parts[k]);
            }
        }
    }
}

// The hook runs before the context is stored, so at WM_INITDIALOG it finds the context in lParam
// and not yet in DWLP_USER. Both OK and the close button end the dialog with IDOK; only IDCANCEL
// gives another result.
INT_PTR VersionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (hooked(VERSION_DLG_ID, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        set_texts(hDlg, GetPageContext(hDlg), false);
        return TRUE;
    case WM_PAINT:
        paint(hDlg);
        return TRUE;
    case WM_HELP:
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kDlgHelpIds));
        return TRUE;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kDlgHelpIds));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: case IDC_CLOSE: EndDialog(hDlg, IDOK); return TRUE;
        case IDCANCEL: EndDialog(hDlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    default:
        return FALSE;
    }
}

PLAT_EXPORT INT_PTR Prc_DocVersionProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Done ahead of the hook, so the context and the tab tooltips are set even if the hook takes
    // the message.
    if (uMsg == WM_INITDIALOG) {
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
        SetPropertyTabTooltips(hPage);
    }
    INT_PTR r = 0;
    if (hooked(VERSION_PAGE_ID, hPage, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        CheckOutputMethodInput(hPage, reinterpret_cast<PageContext>(lParam));
        set_texts(hPage, GetPageContext(hPage), true);
        return TRUE;
    case WM_PAINT:
        paint(hPage);
        return TRUE;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        if (n && n->code == UINT(PSN_SETACTIVE)) {
            if (HWND sheet = GetParent(hPage)) {
                const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
                // Moves the focus to the sheet's tab control; the last argument 1 says that wParam
                // is a window handle. The message is posted, not sent, so that it acts after the
                // sheet has finished activating the page and setting its own focus.
                if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
            }
        } else if (n && n->code == UINT(PSN_HELP)) {
            ShowDriverHelp(hPage, HELP_CONTEXT, VERSION_PAGE_HELP_CONTEXT);
        }
        return 0;
    }
    default:
        return FALSE;
    }
}

// VERSION_DLG_ID is both the template opened here and the id by which the hook knows the dialog.
// The context travels as the init parameter and reaches VersionDlgProc in the lParam of
// WM_INITDIALOG.
INT_PTR OpenVersionDialog(HWND hOwner, PageContext ctx)
{
    return MyDialogBox(g_Framework.hDlgRes, hOwner, VERSION_DLG_ID, VersionDlgProc, reinterpret_cast<LPARAM>(ctx));
}
