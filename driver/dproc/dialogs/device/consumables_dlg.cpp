/*
 * Shows the supply levels a printer reports and opens a page for ordering more. Opening the dialog
 * and Refresh both run ReadConsumableLevels, which asks functions reached through the g_DDProc
 * table for twelve status records and hands record k to show_row for row k. Labels come by another
 * path: SetConsumableLabels takes the display strings and looks each key up in the supply table
 * for its indent. Ordering is separate again and passes its address through IsWebAddress before
 * the shell gets it. The page context in DWLP_USER links these steps to the sheet.
 */
#include "dproc/dialogs/device/consumables_dlg.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/sheet_state.h"
#include "common/user_keys.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace consum {

namespace {

// These signatures have to agree with the functions in the g_DDProc table: ddproc casts the entry
// to them and nothing checks the match.
typedef const ConsumSupplyRow* (*PFN_GET_MrkSupItemList)();
typedef BOOL (*PFN_MIB_IsModelOK)(const char* pszHost, const char* pszIgnored);
typedef BOOL (*PFN_MIB_MrkSupRequest)(const char* pszHost, DWORD count, ConsumStatus* pRecords, const char* pszCommunity);

constexpr int kHintIcon = 1015, kHintText = 1016, kSeparator = 1069;
constexpr DWORD kNoHelp = DWORD(-1);
constexpr int kCommunityCb = 65;
constexpr int kPrinterNameCch = 260;
// Used when the model names no ordering page: a placeholder address of the documentation range.
constexpr char16_t kBuiltInOrderUrl[] = u"https://consumables.example/order";

const DWORD kSupplyHelp[kSupplyCount] = {7150, 7160, 7170, 7180, 7190, 7191, 7192, 7193, 7194, 7195, 7200, 7196};

// Every control of the twelve rows with its help, then the rest; built once.
struct HelpTable {
    // Twelve rows of four controls and five others make 53 pairs, or 106 values; the closing zero
    // pair brings the array to 108. Another control needs the 5 raised as well.
    DWORD ids[(kSupplyCount * 4 + 5) * 2 + 2];
    HelpTable()
    {
        DWORD* p = ids;
        // The ids run on from row to row. For k = 2 and c = 3 the id is 1784 + 8 + 3 = 1795, the
        // third supply's percentage, paired with kSupplyHelp[2] = 7170.
        for (int k = 0; k < kSupplyCount; ++k)
            for (int c = 0; c < 4; ++c) {
                *p++ = DWORD(IDC_CONSUM_LABEL + 4 * k + c);
                *p++ = kSupplyHelp[k];
            }
        for (DWORD pair : {DWORD(kHintIcon), kNoHelp, DWORD(kHintText), kNoHelp, DWORD(kSeparator), kNoHelp,
                           DWORD(IDC_CONSUM_ORDER), DWORD(7240), DWORD(IDC_CONSUM_REFRESH), DWORD(7250)})
            *p++ = pair;
        *p++ = 0;
        *p = 0;
    }
};
const HelpTable kHelp;
const DlgCommonDesc kDesc{DLG_CONSUMABLES, FALSE, g_DispConsumables, nullptr, kHelp.ids, 0, 0, nullptr, 0};

// The result may be null, so callers test it before the call.
template <typename F>
F ddproc(DDProcEntry e)
{
    return reinterpret_cast<F>(g_DDProc.apfn[e]);
}

// Walks the supply table up to the first row whose kind is above 3; the table must have such a
// row, as no count limits the loop. The compare stops at the field's 32 bytes, so a name that
// fills them without a terminator still works. Null means no table or no match.
const ConsumSupplyRow* find_supply(const char* key)
{
    const auto list = ddproc<PFN_GET_MrkSupItemList>(DDP_GET_MrkSupItemList);
    const ConsumSupplyRow* row = list ? list() : nullptr;
    for (; row && row->kind <= 3; ++row)
        if (strncmp(row->name, key, sizeof row->name) == 0)
            return row;
    return nullptr;
}

const DispString* find_record(const char* key)
{
    // The list ends at an empty key. Case is ignored here, while find_supply compares exactly.
    for (const DispString* r = g_DispConsumables; r->key[0]; ++r)
        if (lstrcmpiA(r->key, key) == 0)
            return r;
    return nullptr;
}

void show(HWND hDlg, int id, BOOL on)
{
    const HWND h = GetDlgItem(hDlg, id);
    ShowWindow(h, on ? SW_SHOW : SW_HIDE);
    EnableWindow(h, on);
}

// Row k counts from 0 and its four controls lie at the base ids plus 4 k: k = 1 gives 1788 to
// 1791. The kind decides whether the row shows a bar with a percentage, a state text or neither.
void show_row(HWND hDlg, const ConsumStatus& s, int k)
{
    const int label = IDC_CONSUM_LABEL + 4 * k, state = IDC_CONSUM_STATE + 4 * k;
    const int bar = IDC_CONSUM_BAR + 4 * k, percent = IDC_CONSUM_PERCENT + 4 * k;
    switch (s.kind) {
    case 1: {
        show(hDlg, state, FALSE);
        show(hDlg, bar, TRUE);
        show(hDlg, percent, TRUE);
        // PBM_SETRANGE takes the minimum in the low word and the maximum in the high word:
        // 0x640000 is 0 to 100, so the position is the percentage itself.
        SendDlgItemMessageW(hDlg, bar, PBM_SETRANGE, 0, 0x640000);
        SendDlgItemMessageW(hDlg, bar, PBM_SETBARCOLOR, 0, LPARAM(s.colour));
        SendDlgItemMessageW(hDlg, bar, PBM_SETPOS, WPARAM(s.value), 0);
        char narrow[16];
        std::snprintf(narrow, sizeof narrow, "%ld%%", long(s.value));
        WCHAR text[16] = {};
        // Digits, sign and percent sign are ASCII, so widening them one by one is enough. The loop
        // stops at 15 characters, which leaves the terminator of the zeroed buffer in place.
        for (size_t i = 0; i + 1 < 16 && narrow[i]; ++i)
            text[i] = WCHAR(narrow[i]);
        SetDlgItemTextW(hDlg, percent, text);
        break;
    }
    case 2: {
        show(hDlg, state, TRUE);
        show(hDlg, bar, FALSE);
        show(hDlg, percent, FALSE);
        static const char* const kStateKeys[] = {"ConsumEmpty", "ConsumNearEmpty", "ConsumNearFull", "ConsumFull",
                                                 "ConsumReady"};
        // States count from 1 and the keys from 0: value 2 picks "ConsumNearEmpty". A value
        // outside 1..5, or a key without a display string, gives an empty text.
        const DispString* rec = s.value >= 1 && s.value <= 5 ? find_record(kStateKeys[s.value - 1]) : nullptr;
        SetDlgItemTextW(hDlg, state, rec ? rec->text : u"");
        break;
    }
    case 3:
        for (int id : {label, state, bar, percent})
            show(hDlg, id, FALSE);
        break;
    case 0:
        for (int id : {state, bar, percent})
            show(hDlg, id, FALSE);
        break;
    default:
        break;   // a kind this dialog does not know leaves the row as it was
    }
}

void order_online(HWND hDlg)
{
    WCHAR url[260] = {};
    GetConsumablesOrderUrl(url, 260);
    // An empty result means there is no address to open, and the click does nothing.
    if (url[0])
        ShellOpenFile(hDlg, url);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    SetConsumableLabels(hDlg);
    ReadConsumableLevels(hDlg, ctx);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_CONSUMABLES, TRUE);
    // Without ordering the button is shrunk to nothing and also disabled, so that the keyboard
    // cannot press it either.
    if (!g_DescriptionSettings.bConsumablesOrdering) {
        const HWND h = GetDlgItem(hDlg, IDC_CONSUM_ORDER);
        MoveWindow(h, 0, 0, 0, 0, FALSE);
        EnableWindow(h, FALSE);
    }
    return FALSE;
}

}  // namespace

bool IsWebAddress(LPCWSTR psz)
{
    auto starts = [psz](const char* prefix) {
        size_t i = 0;
        for (; prefix[i]; ++i) {
            WCHAR c = psz[i];
            if (c >= u'A' && c <= u'Z') c = WCHAR(c + 32);
            if (c != WCHAR(prefix[i])) return false;
        }
        return psz[i] != 0;
    };
    return psz && (starts("http://") || starts("https://"));
}

INT_PTR OpenConsumablesOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    // ReadConsumableLevels takes the address from the work area as the dialog opens, and an empty
    // one would leave the rows unread.
    UpdateSheetDevAddress(ctx);
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_CONSUMABLES, pfnProc, reinterpret_cast<LPARAM>(ctx));
}

// The buffer is emptied first, so a refusal leaves an empty string. An address that does not fit
// is refused whole rather than cut: with cch 260 the longest accepted one has 259 characters.
void GetConsumablesOrderUrl(LPWSTR pszUrl, DWORD cch)
{
    if (!pszUrl || !cch)
        return;
    pszUrl[0] = 0;
    // One byte longer than the field and zeroed, so an address that fills all 256 bytes still ends
    // in a terminator.
    char narrow[257] = {};
    std::memcpy(narrow, g_DescriptionSettings.szConsumablesUrl, 256);
    WCHAR wide[260] = {};
    if (narrow[0] && MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 260) <= 0)
        wide[0] = 0;
    // The built-in address steps in only when the model's is missing or cannot be converted. A
    // model address that converts but is no web address is kept here and then refused below,
    // leaving the result empty.
    const WCHAR* pick = wide[0] ? wide : kBuiltInOrderUrl;
    // Only a web page is opened: the shell would run a program or open a file just as readily.
    if (!IsWebAddress(pick) || DWORD(lstrlenW(pick)) >= cch)
        return;
    lstrcpynW(pszUrl, pick, int(cch));
}

// Goes through the display strings and writes each non-empty text to the controls its record
// lists. Records with an empty text leave their controls as they are.
void SetConsumableLabels(HWND hDlg)
{
    for (const DispString* r = g_DispConsumables; r->key[0]; ++r) {
        if (!r->text[0])
            continue;
        const ConsumSupplyRow* row = find_supply(r->key);
        // Three characters longer than a display text, to make room for the spaces that indent a
        // row.
        WCHAR text[DISPSTR_TEXT_CCH + 3] = {};
        if (row && row->indent) {
            text[0] = text[1] = text[2] = u' ';
            CopyDispText(text + 3, DISPSTR_TEXT_CCH, r->text);
        } else {
            CopyDispText(text, DISPSTR_TEXT_CCH, r->text);
        }
        // The ids end at a zero or at DISPSTR_MAX_IDS, whichever comes first; -1 marks a slot to
        // pass over.
        for (int i = 0; i < DISPSTR_MAX_IDS && r->ctrlIds[i]; ++i) {
            if (r->ctrlIds[i] == -1)
                continue;
            // The first record names the dialog: its text becomes the window title, and its ids
            // serve only to get the loop here.
            const HWND target = r == g_DispConsumables ? hDlg : GetDlgItem(hDlg, r->ctrlIds[i]);
            if (target)
                SetWindowTextW(target, text);
        }
    }
}

BOOL ReadConsumableLevels(HWND hDlg, PageContext ctx)
{
    char community[kCommunityCb] = {};
    GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w || !w->szDeviceAddress[0])
        return FALSE;
    // The extra zero byte ends an address that fills the whole field.
    char address[sizeof w->szDeviceAddress + 1] = {};
    std::memcpy(address, w->szDeviceAddress, sizeof w->szDeviceAddress);
    const auto modelOk = ddproc<PFN_MIB_IsModelOK>(DDP_MIB_IsModelOK);
    // A missing test function counts as an unsupported printer. The answer is TRUE all the same,
    // because the message box was shown.
    if (!modelOk || !modelOk(address, nullptr)) {
        WCHAR name[kPrinterNameCch] = {};
        if (!GetPrinterNameByHandle(GetSheetPrinter(ctx), name, kPrinterNameCch))
            name[0] = 0;
        MessageBoxW(hDlg, u"Printer is not support.", name, MB_ICONWARNING);
        return TRUE;
    }
    const auto request = ddproc<PFN_MIB_MrkSupRequest>(DDP_MIB_MrkSupRequest);
    auto records = std::make_unique<ConsumStatus[]>(kSupplyCount);
    // Zeroed records have kind 0, "nothing read", so a supply the request leaves alone shows its
    // label only. The names Consumable1 to Consumable12 are set before the call and go out with
    // the records.
    std::memset(records.get(), 0, sizeof(ConsumStatus) * kSupplyCount);
    for (int k = 0; k < kSupplyCount; ++k)
        std::snprintf(records[k].name, sizeof records[k].name, "Consumable%d", k + 1);
    // Leaves before the rows are touched, so a failed Refresh keeps the levels shown earlier.
    if (!request || !request(address, kSupplyCount, records.get(), community))
        return FALSE;
    for (int k = 0; k < kSupplyCount; ++k)
        show_row(hDlg, records[k], k);
    return TRUE;
}

INT_PTR CALLBACK ConsumablesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_DRAWITEM: {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (p && p->CtlID == UINT(kHintIcon)) {
            DrawConstraintIcon(p);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        // Controls can send WM_COMMAND before on_init has stored the context; such messages are
        // left alone.
        if (!GetWindowLongPtrW(hDlg, DWLP_USER))
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case IDC_CONSUM_REFRESH:
            return ReadConsumableLevels(hDlg, GetPageContext(hDlg));
        case IDC_CONSUM_ORDER:
            order_online(hDlg);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

}  // namespace consum
