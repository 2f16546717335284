// The hint panel, the stop and information icons with their tooltips, and the 8.3 and list-entry
// name checks of the management dialogs' hints.
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "common/devdmode.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/sheet/page_services.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace {

// UpdateHintArea reaches a row through the id from MapHintDialogId and HintTableIdFor, so a hint
// for dialog 101 is looked up under 201. The array must hold exactly kHintTableRows nonzero ids,
// since a zero would end the table walks early.
constexpr LONG kHintDialogIds[kHintTableRows] = {
    200, 201, 202, 203, 204, 205, 206, 207, 208, 100, 101, 110, 2288, 104, 196, 161,
    156, 157, 199, 132, 2171, 163, 137, 2297, 139, 153, 143, 127, 158, 160, 159, 210,
    168, 187, 3154, 3155, 3303, 3304, 151, 226, 3312, 3002, 3376, 3377, 3749, 3750, 3490, 3467,
};

// Null counts as length 0, and p must otherwise be terminated.
DWORD wlen(LPCWSTR p)
{
    DWORD n = 0;
    if (p)
        while (p[n]) ++n;
    return n;
}

// A hint entry read into buf (cut to cch); empty for a missing table or entry.
void hint_entry(int n, LPWSTR buf, DWORD cch) { CopyMsgTableEntry(MSGTBL_HINT, n, buf, cch); }

// Writes straight to one control and bypasses the composed hint. An empty entry or a missing
// control leaves the old text standing.
void set_ctrl_hint(HWND hDlg, int id, int entry)
{
    WCHAR t[MSG_ENTRY_CCH] = {};
    hint_entry(entry, t, MSG_ENTRY_CCH);
    if (!t[0] || !GetDlgItem(hDlg, id))
        return;
    WCHAR work[kHintTextCch];
    SetHintText(hDlg, id, t, work);
}

// Finds a row by id alone, whatever its bActive says; UpdateHintArea tests that flag itself. The
// walk relies on the zero id in the extra last row.
HintTableRow* active_row(LONG id)
{
    for (HintTableRow* r = g_HintTable; r->nDialogId; ++r)
        if (r->nDialogId == id)
            return r;
    return nullptr;
}

// Wide text of a list-view item's column, cut to cch.
void lv_text(HWND hLv, int item, int col, LPWSTR buf, int cch)
{
    LVITEMW it = {};
    it.iSubItem = col;
    it.pszText = buf;
    it.cchTextMax = cch;
    // The buffer is emptied first so that a request that fails reads as an empty column, not as
    // stack contents.
    buf[0] = 0;
    SendMessageW(hLv, LVM_GETITEMTEXTW, WPARAM(item), LPARAM(&it));
}

// The edited name with the selected entry's location must not name another entry of either list.
BOOL entry_unique(HWND hDlg, int listSel, int listOther, int nameEdit)
{
    HWND hSel = GetDlgItem(hDlg, listSel);
    const LRESULT sel = hSel ? SendMessageW(hSel, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) : -1;
    // Without a selected entry there is no location to compare, so the name passes as unique.
    if (sel < 0)
        return TRUE;
    WCHAR name[MAX_PATH] = {}, loc[MAX_PATH] = {};
    GetDlgItemTextW(hDlg, nameEdit, name, MAX_PATH);
    lv_text(hSel, int(sel), 2, loc, MAX_PATH);
    for (int l : {listSel, listOther}) {
        HWND h = GetDlgItem(hDlg, l);
        if (!h)
            continue;
        const int n = int(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // Only the selected entry itself is skipped. The entry with the same index in the
            // other list is still compared, hence the window test beside the index test.
            if (h == hSel && i == sel)
                continue;
            WCHAR n0[MAX_PATH], l2[MAX_PATH];
            lv_text(h, i, 0, n0, MAX_PATH);
            lv_text(h, i, 2, l2, MAX_PATH);
            // Both columns must match, ignoring case: the same name at another location is
            // allowed.
            if (lstrcmpiW(n0, name) == 0 && lstrcmpiW(l2, loc) == 0)
                return FALSE;
        }
    }
    return TRUE;
}

// Draws a masked bitmap without scaling, so cx and cy crop and do not stretch. If either bitmap
// fails to load, nothing is drawn.
void draw_pair(HDC hdc, HMODULE hRes, WORD image, WORD mask, int x, int y, int cx, int cy)
{
    if (!hdc || !hRes)
        return;
    HBITMAP hImage = LoadBitmapW(hRes, MAKEINTRESOURCEW(image));
    HBITMAP hMask = LoadBitmapW(hRes, MAKEINTRESOURCEW(mask));
    if (hImage && hMask) {
        HDC mem = CreateCompatibleDC(hdc);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, hMask);
            // The order matters: AND with the mask first blackens the icon's shape and keeps the
            // background where the mask is white, then XOR puts the image into the blackened part.
            BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCAND);
            SelectObject(mem, hImage);
            BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCINVERT);
            // The original bitmap goes back before the DC is deleted, because a bitmap still
            // selected into a DC cannot be deleted below.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    if (hImage) DeleteObject(hImage);
    if (hMask) DeleteObject(hMask);
}

// Returns 0 by 0 when there is no image module or the bitmap does not load; place_hint_area then
// leaves the frame size as it is.
SIZE bitmap_size(WORD id)
{
    SIZE s = {0, 0};
    if (!g_Framework.hImgRes)
        return s;
    if (HBITMAP h = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(id))) {
        BITMAP bm = {};
        if (GetObjectW(h, sizeof bm, &bm)) {
            s.cx = bm.bmWidth;
            s.cy = bm.bmHeight;
        }
        DeleteObject(h);
    }
    return s;
}

// Shows (moved to rc, enabled when visible, drawn) or hides an icon control. An item with a DC is
// the control being painted: the icon goes onto that DC over the item, since the control's own DC
// may be another one than the painter's. Without one the control's own DC takes it.
void show_icon(HWND hIcon, const RECT& rc, bool show, WORD image, WORD mask, const DRAWITEMSTRUCT* pItem)
{
    // Hiding means zero size plus disabled; the visible style is not touched, so showing the icon
    // again only needs the move and the enable.
    if (!show) {
        MoveWindow(hIcon, 0, 0, 0, 0, TRUE);
        EnableWindow(hIcon, FALSE);
        return;
    }
    MoveWindow(hIcon, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    EnableWndIfVisible(hIcon, TRUE);
    if (pItem && pItem->hDC) {
        // On the painter's DC the icon starts at the item's corner, while on the control's own DC
        // further down it starts at 0, 0.
        const RECT& r = pItem->rcItem;
        draw_pair(pItem->hDC, g_Framework.hImgRes, image, mask, r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    RECT client;
    GetClientRect(hIcon, &client);
    if (HDC hdc = GetDC(hIcon)) {
        draw_pair(hdc, g_Framework.hImgRes, image, mask, 0, 0, client.right, client.bottom);
        ReleaseDC(hIcon, hdc);
    }
}

// The My Tab host's place for the control when hDlg is the host's child, moved up by the child's scroll.
bool my_tab_place(HWND hDlg, LONG id, RECT* rc)
{
    // Writes rc only on success, so a caller can preload it with a fallback. With a clone at top
    // 120 and a scroll position of 50 the result is top 70; left and right do not scroll.
    const SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hDlg));
    const auto* mt = w ? static_cast<const MyTabContext*>(w->pMyTabContext) : nullptr;
    RECT at;
    if (!mt || !hDlg || mt->hChild != hDlg || !g_pfnMyTabClonePlace || !g_pfnMyTabClonePlace(mt, id, &at))
        return false;
    *rc = RECT{at.left, at.top - mt->nScrollPos, at.right, at.bottom - mt->nScrollPos};
    return true;
}

}  // namespace

// The extra row stays all zero and ends the walks that stop at nDialogId 0.
HintTableRow g_HintTable[kHintTableRows + 1];
// While this hook is null, my_tab_place fails and icons use their stored rectangles.
BOOL (*g_pfnMyTabClonePlace)(const MyTabContext* pMt, LONG nCtrlId, RECT* pRect) = nullptr;

// Frees first, so a repeated call does not leak the blocks of the previous one. It also drops the
// layouts already computed.
void AllocHintTable()
{
    FreeHintTable();
    for (size_t i = 0; i < kHintTableRows; ++i) {
        g_HintTable[i].nDialogId = kHintDialogIds[i];
        // GHND zeroes the block, which makes an unused message list end at its first number and a
        // new layout read as not computed. A failed allocation leaves a null handle, which the
        // readers test for.
        g_HintTable[i].hMessages = GlobalAlloc(GHND, kHintMessagesMax * sizeof(LONG));
        g_HintTable[i].hLayout = GlobalAlloc(GHND, sizeof(HintLayout));
    }
}

namespace {

// Layout blocks of the dialogs that the hint table has no row for (the colour-profile dialogs, the overlay
// manager's of type 2, the dialogs without conflict hints), one per hint table id as a row's would be: an
// area collapsed once must find where the template put it when a hint returns.
std::vector<std::pair<LONG, HintLayout>> g_RowlessLayouts;

// Null only when memory runs out; the area is then left where it is.
HintLayout* rowless_layout(LONG id)
{
    for (auto& [key, layout] : g_RowlessLayouts)
        if (key == id)
            return &layout;
    try {
        // Growing the vector can move its blocks, so a pointer returned earlier is valid only
        // until the next new id. Callers use it at once and do not keep it.
        g_RowlessLayouts.emplace_back(id, HintLayout{});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return &g_RowlessLayouts.back().second;
}

}  // namespace

// The ids survive the release, so a lookup still finds a row afterwards, but with null handles and
// inactive. PlaceHintArea then leaves the area alone.
void FreeHintTable()
{
    for (size_t i = 0; i < kHintTableRows; ++i) {
        HintTableRow& r = g_HintTable[i];
        if (r.hMessages) GlobalFree(r.hMessages);
        if (r.hLayout) GlobalFree(r.hLayout);
        r = HintTableRow{kHintDialogIds[i], 0, nullptr, 0, nullptr};
    }
    g_HintTable[kHintTableRows] = HintTableRow{};
    // Swapping with an empty vector releases the memory too, which clear() would not have to do.
    std::vector<std::pair<LONG, HintLayout>>().swap(g_RowlessLayouts);
}

// Clears only the conflict state. The layout blocks stay, because the template positions in them
// cannot be measured again once an area is collapsed.
void ResetHintTable()
{
    for (HintTableRow* r = g_HintTable; r->nDialogId; ++r) {
        r->bActive = 0;
        r->nMessages = 0;
    }
}

// The result points into the table given, so callers can store a tooltip window or rectangle
// through it. A null table or an unknown id gives null.
StopIconRow* FindStopIconRow(StopIconRow* t, LONG id)
{
    for (StopIconRow* r = t; r && r->nCtrlId; ++r)
        if (r->nCtrlId == id)
            return r;
    return nullptr;
}

// cap is the size of the whole buffer in characters, not the room left. The buffer must already
// hold a terminated string, if only an empty one, because the text is added after it.
void AppendHintText(LPWSTR buf, DWORD cap, LPCWSTR text)
{
    if (!buf || cap == 0)
        return;
    // Forces an end for the length scan, and cuts text already longer than cap allows.
    buf[cap - 1] = 0;
    if (!text)
        text = u"";
    DWORD used = wlen(buf);
    auto put = [&](LPCWSTR s) {
        // One place is kept for the terminator. With cap 10 and "abc" in the buffer, the line
        // break brings it to 5 characters and 4 more fit.
        for (DWORD i = 0; s[i] && used + 1 < cap; ++i)
            buf[used++] = s[i];
        buf[used] = 0;
    };
    if (used)
        put(u"\r\n");
    put(text);
}

// Other ids pass unchanged. UpdateHintArea uses the result both for composing the text and, unless
// HintTableIdFor overrides it, for finding the row.
LONG MapHintDialogId(LONG id)
{
    switch (id) {
    case 100: return 200;
    case 101: return 201;
    case 110: return 202;
    case 2288: return 203;
    case 104: return 204;
    case 105: return 205;
    case 187: return 206;
    case 156: return 207;
    case 157: return 208;
    default: return id;
    }
}

// Looks at the id as given before falling back to the mapped one. Dialog 2225 thus composes its
// text under its own id but uses row 210. Ids 126 and 194 have no row and lead to rowless_layout,
// where 2286 and 2287 share one block.
LONG HintTableIdFor(LONG given, LONG mapped)
{
    if (given == 2286 || given == 2287)
        return 126;
    if (given == 2516 || given == 2517)
        return pUiDeviceModel && pUiDeviceModel->nPrinterOverlay_MgrType == 2 ? 194 : 127;
    if (given == 2225)
        return 210;
    return mapped;
}

namespace {

// What the sheet's User Setting dialog was opened for (the work area's mode bits).
constexpr DWORD kUserSettingForSecurePrint = 0x08, kUserSettingForBox = 0x10;

// Custom papers of the working record the Custom Paper Setting dialog edits; a count outside the
// record reads as full.
int custom_paper_count(const SheetWorkArea* w)
{
    if (!w) return 0;
    // Copied bytewise because the record is held as a raw byte array at a computed offset. No work
    // area counts as no papers, but a negative count reads as full.
    SHORT n;
    std::memcpy(&n, w->abCustomPaperWork + offsetof(dmode::CustomPaperData, nCustom), sizeof n);
    return n < 0 || n > SHORT(dmode::kCustomPaperEntries) ? int(dmode::kCustomPaperEntries) : n;
}

// Only spaces and tabs count as blank. A missing control also reads as blank, since the buffer
// starts empty.
bool edit_blank(HWND hDlg, int id)
{
    WCHAR t[MAX_PATH] = {};
    GetDlgItemTextW(hDlg, id, t, MAX_PATH);
    for (const WCHAR* p = t; *p; ++p)
        if (*p != u' ' && *p != u'\t') return false;
    return true;
}

// The Edit Easy Set dialog: what the selected preset of list 1907 allows its user.
template <class Add>
void add_preset_hint(HWND hDlg, PageContext ctx, const UiDeviceModel* m, Add& add)
{
    HWND list = GetDlgItem(hDlg, 1907);
    const LRESULT sel = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    const LRESULT data = sel == LB_ERR ? LB_ERR : SendMessageW(list, LB_GETITEMDATA, WPARAM(sel), 0);
    if (data == LB_ERR || !data) return;
    // The entry's item data starts with its preset.
    const EasySetPreset* p = *reinterpret_cast<EasySetPreset* const*>(data);
    if (!p) return;
    // Entries 33, 34 and 36 exclude one another, while 35 can follow any of them when no name is
    // typed.
    const bool shared = !IsUserPreset(p);
    const bool named = p->header.kind[0] != 0;
    const bool admin = HasSheetAdminAccess(ctx) != FALSE;
    const bool nameTyped = GetWindowTextLengthW(GetDlgItem(hDlg, 1901)) > 0;
    if (admin && shared) add(33, false);
    else if ((!shared && named) || (admin && !shared)) {
        // A preset the user may edit gets this hint only with dialog type 2 and a typed name; with
        // another type and a typed name the dialog has no hint at all.
        if (m && m->nDlg_EasySet == 2 && nameTyped) add(36, false);
    } else add(34, false);
    if (!nameTyped) add(35, false);
}

}  // namespace

// Appends to buf, which must start as a terminated string and hold at least 500 characters, the
// largest limit used below. Null ctx is accepted, and the cases that need its data then skip their
// hint or take a default. The return value can be TRUE with no text added, so UpdateHintArea tests
// the buffer and ignores it.
BOOL ComposeDialogHint(HWND hDlg, PageContext ctx, LONG id, LPWSTR buf)
{
    const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    const DevOption* dev = ctx ? GetSheetDevOption(ctx) : nullptr;
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const UiDeviceModel* m = pUiDeviceModel;
    BOOL result = FALSE;
    // Appends the entry (a conditional one only when it holds text); true when it held text.
    auto add = [&](int n, bool conditional, DWORD c = 290) {
        WCHAR t[MSG_LONG_TEXT_BYTES / sizeof(WCHAR)] = {};
        hint_entry(n, t, DWORD(sizeof t / sizeof t[0]));
        // An unconditional entry goes on even when empty: it then sets the result and can add a
        // bare line break after earlier text.
        if (conditional && !t[0])
            return false;
        AppendHintText(buf, c, t);
        result = TRUE;
        return t[0] != 0;
    };
    // The short templates' ids reach here mapped to the tall ones' (101 as 201, 104 as 204): the
    // Layout and Overlay hints answer to both.
    switch (id) {
    case 101: case 201:
        if (d && d->nDuplex == 3) add(75, false);
        break;
    case 102: case 156: case 177: case 207:
        add(304, true);
        break;
    case 104: case 204:
        // The negation covers the null cases as well: without a model or document the hint is
        // shown.
        if (!(m && d && IsFormCreationDocument(m, *d))) add(150, false);
        break;
    case 112:
        if (d && d->bNup && (d->bFrontCover || d->bBackCover)) add(130, false);
        break;
    case 132: case 3356: {
        // The first bit wins: mode 0x18 gives entry 56, 0x10 gives 57, and neither bit or no work
        // area gives 58.
        const DWORD mode = w ? w->dwUserSettingMode : 0;
        add((mode & kUserSettingForSecurePrint) ? 56 : (mode & kUserSettingForBox) ? 57 : 58, false);
        break;
    }
    case 151: case 226: case 3312: {
        const bool host = ctx && !IsSheetContext(ctx) && add(13, false);
        // The result is assigned anew because add(13) sets it even for an empty entry; here it
        // must mean that one of the two entries held text. Entry 13 is added first so that it
        // stands above 306.
        result = add(306, true) || host;
        break;
    }
    case 168:
        add_preset_hint(hDlg, ctx, m, add);
        break;
    case 199:
        // Both entries share the 350 characters. If the first takes 200, the line break takes 2
        // and the second is cut to 147.
        add(54, false, 350);
        add(55, false, 350);
        break;
    case 202:
        // The three tests are independent and their hints add up. Crease and slit with bFolding 1
        // and mode 13 give 320 and 319; crease with folding in mode 15 gives only 321.
        if (!d) break;
        if (d->bCrease && d->bFolding == 1 && (d->nFoldingMode == 13 || d->nFoldingMode == 14)) add(320, true);
        if (d->bCrease && (d->bCenterStapleFold || (d->bFolding && d->nFoldingMode == 15))) add(321, true);
        if (d->bSlit && d->bFolding && (d->nFoldingMode == 13 || d->nFoldingMode == 14)) add(319, true);
        break;
    case 210:
        // Needs both a stored custom paper and an empty name field.
        if (custom_paper_count(w) >= 1 && edit_blank(hDlg, 1553)) add(291, false);
        break;
    case 221:
        add(MSG_HINT_LONG_ENTRY, false, 500);
        break;
    case 228: add(317, true); break;
    // This text goes to a control of its own and leaves buf empty, so UpdateHintArea collapses the
    // common hint area for this id.
    case 230: set_ctrl_hint(hDlg, 2229, 315); break;
    case 231: set_ctrl_hint(hDlg, 3453, 316); break;
    case 2286: case 2517: {
        const int nameEdit = id == 2286 ? 1543 : 1572;
        const LONG mode = m ? (id == 2286 ? m->nColorProfile_FileName : m->nPrinterOverlay_FileName) : 0;
        WCHAR name[MAX_PATH] = {};
        GetDlgItemTextW(hDlg, nameEdit, name, MAX_PATH);
        // The checks run from cheapest to dearest and only the first failure is reported: no name,
        // then the 8.3 form if the model's mode is 2, then a duplicate. A valid name adds nothing.
        if (!name[0]) add(202, false);
        else if (mode == 2 && !IsValid83FileName(name)) add(203, false);
        else if (!(id == 2286 ? IsProfileListEntryUnique(hDlg) : IsFormListEntryUnique(hDlg))) add(204, false);
        break;
    }
    case 2225:
        if (custom_paper_count(w) < int(dmode::kMaxCustomEntries)) add(290, false);
        break;
    case 2287: {
        bool any = false;
        // Without a work area the loop does not run and the lists count as empty, which gives
        // entry 261.
        for (int i = 0; w && i < SHEET_PROFILE_LISTS; ++i) any = any || w->anProfileCount[i] != 0;
        add(any ? 262 : 261, false);
        break;
    }
    case 2516: {
        HWND h = GetDlgItem(hDlg, 1563);
        // A missing list is treated like an empty one.
        add(h && SendMessageW(h, LVM_GETITEMCOUNT, 0, 0) > 0 ? 201 : 200, false);
        break;
    }
    case 3002: add(295, true); break;
    case 3154: case 3155: add(60, true); break;
    case 3376: case 3749: add(100, true); break;
    case 3377: case 3750: add(101, true); break;
    case 3467:
        if (m && m->bFixUserNamePassword) add(308, true);
        break;
    case 3490:
        if (m && m->nFixSecurePrint == 1 && dev && dev->nFixSecurePrint == 1 && dev->nPopupUserSettingDlg == 0)
            add(285, true);
        break;
    default:
        break;
    }
    return result;
}

// work receives the converted text and must hold kHintTextCch characters. The source is not
// changed.
void SetHintText(HWND hDlg, int id, LPCWSTR text, LPWSTR work)
{
    if (!work)
        return;
    // Values below 0x10000 cannot be valid string pointers and are taken as resource numbers. A
    // null text comes this way too and is not dereferenced.
    if (reinterpret_cast<ULONG_PTR>(text) < 0x10000) {
        // A resource number: the texts it names are at most a few characters long.
        if (LoadStringW(g_Framework.hInstance, UINT(reinterpret_cast<ULONG_PTR>(text)), work, 8) <= 0)
            work[0] = 0;
    } else {
        DWORD o = 0;
        for (DWORD i = 0; text[i] && o + 1 < kHintTextCch; ++i) {
            // A backslash followed by n, two characters in the message tables, becomes a real CR
            // LF, which the control needs to break the line.
            if (text[i] == u'\\' && text[i + 1] == u'n') {
                // Stops before the pair if both characters and the terminator do not fit, so a
                // lone CR is not left at the end.
                if (o + 2 >= kHintTextCch) break;
                work[o++] = u'\r';
                work[o++] = u'\n';
                ++i;
            } else {
                work[o++] = text[i];
            }
        }
        work[o] = 0;
    }
    SetWindowTextW(GetDlgItem(hDlg, id), work);
}

void ScreenRectToClient(HWND hWnd, RECT* rc)
{
    // Passing the corners as exactly two points makes the system treat them as a rectangle and
    // keep left below right in a mirrored window.
    MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(rc), 2);
}

// A missing control returns FALSE with rc untouched, so callers keep the value they had.
BOOL GetCtrlClientRect(HWND hDlg, int id, RECT* rc)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h || !GetWindowRect(h, rc))
        return FALSE;
    ScreenRectToClient(hDlg, rc);
    return TRUE;
}

namespace {

void place_hint_area(HWND hDlg, HintLayout* lay)
{
    // Measured once only: after a collapse the controls have zero size, and measuring them again
    // would lose the template position.
    if (!lay->bComputed) {
        GetCtrlClientRect(hDlg, IDC_HINT_TEXT, &lay->rcText);
        GetCtrlClientRect(hDlg, IDC_HINT_FRAME, &lay->rcFrame);
        // The frame must hold the constraint mark that pages draw beside the hint.
        const SIZE s = bitmap_size(BMP_CONSTRAINT_IMAGE);
        RECT& f = lay->rcFrame;
        // Widens about the centre. A frame from 100 to 110 with a bitmap 32 wide has centre 105
        // and becomes 89 to 121.
        if (f.right - f.left < s.cx) {
            const LONG c = f.left + (f.right - f.left) / 2;
            f.left = c - s.cx / 2;
            f.right = f.left + s.cx;
        }
        if (f.bottom - f.top < s.cy) {
            const LONG c = f.top + (f.bottom - f.top) / 2;
            f.top = c - s.cy / 2;
            f.bottom = f.top + s.cy;
        }
        lay->bComputed = 1;
    }
    HDC hdc = GetDC(hDlg);
    const int oldMode = hdc ? SetMapMode(hdc, MM_TEXT) : 0;
    const RECT t = lay->rcText, f = lay->rcFrame;
    if (HWND h = GetDlgItem(hDlg, IDC_HINT_TEXT)) MoveWindow(h, t.left, t.top, t.right - t.left, t.bottom - t.top, TRUE);
    if (HWND h = GetDlgItem(hDlg, IDC_HINT_FRAME)) MoveWindow(h, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
    if (hdc) {
        SetMapMode(hdc, oldMode);
        ReleaseDC(hDlg, hdc);
    }
}

}  // namespace

void PlaceHintArea(HWND hDlg, HintTableRow* row)
{
    if (!row || !row->hLayout)
        return;
    auto* lay = static_cast<HintLayout*>(GlobalLock(row->hLayout));
    if (!lay)
        return;
    place_hint_area(hDlg, lay);
    GlobalUnlock(row->hLayout);
}

namespace {

// The row's layout block, or for an id without a row the block kept for that id.
void place_for(HWND hDlg, HintTableRow* row, LONG tableId)
{
    // A row whose layout handle is null does not fall back to the rowless blocks; its area stays
    // where it is.
    if (row)
        PlaceHintArea(hDlg, row);
    else if (HintLayout* lay = rowless_layout(tableId))
        place_hint_area(hDlg, lay);
}

void collapse_hint_area(HWND hDlg, HintTableRow* row, LONG tableId)
{
    // The layout is computed first so that a later hint finds the area where the template put it.
    place_for(hDlg, row, tableId);
    // Zero size hides the area without changing the visible style, so the next place_for is enough
    // to bring it back.
    for (int id : {IDC_HINT_TEXT, IDC_HINT_FRAME})
        if (HWND h = GetDlgItem(hDlg, id)) MoveWindow(h, 0, 0, 0, 0, TRUE);
}

bool shown_in_my_tab(HWND hDlg, PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w || !w->pMyTabContext)
        return false;
    // A live host record, or a context that names this very window, owns the hint area.
    if (IsMyTabHostLive(w))
        return true;
    HWND named;
    std::memcpy(&named, static_cast<const BYTE*>(w->pMyTabContext) + offsetof(MyTabContext, hChild), sizeof named);
    return named == hDlg;
}

}  // namespace

void UpdateHintArea(HWND hDlg, PageContext ctx, LONG given, BOOL bMyTabTest)
{
    // Without a page context the My Tab test is skipped and the area is updated here.
    if (bMyTabTest && ctx && shown_in_my_tab(hDlg, ctx))
        return;
    const LONG mapped = MapHintDialogId(given);
    // LPTR zeroes the buffer, which AppendHintText relies on to find the end of the text. The
    // second buffer takes the converted copy in SetHintText.
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, kHintTextCch * sizeof(WCHAR)));
    auto* work = static_cast<WCHAR*>(LocalAlloc(LPTR, kHintTextCch * sizeof(WCHAR)));
    if (!text || !work) {
        if (text) LocalFree(text);
        if (work) LocalFree(work);
        return;
    }
    ComposeDialogHint(hDlg, ctx, mapped, text);
    // Takes both ids, because some dialogs keep their row under an id different from the one their
    // text is composed under.
    const LONG tableId = HintTableIdFor(given, mapped);
    HintTableRow* row = active_row(tableId);
    if (row && row->bActive && row->hMessages) {
        if (const auto* msgs = static_cast<const LONG*>(GlobalLock(row->hMessages))) {
            // A zero number ends the list early, and the kHintMessagesMax bound keeps the read
            // inside the block whatever nMessages says. Conflict messages follow the dialog's own
            // hint, each on a new line.
            for (LONG i = 0; i < row->nMessages && i < kHintMessagesMax && msgs[i]; ++i) {
                WCHAR t[MSG_ENTRY_CCH];
                hint_entry(int(msgs[i]), t, MSG_ENTRY_CCH);
                AppendHintText(text, kHintTextCch, t);
            }
            GlobalUnlock(row->hMessages);
        }
        PlaceHintArea(hDlg, row);
        SetHintText(hDlg, IDC_HINT_TEXT, text, work);
    } else if (!text[0]) {
        // Reached only when there are neither active conflicts nor dialog text; an active row
        // keeps the area open.
        collapse_hint_area(hDlg, row, tableId);
    } else {
        // Done only while no conflict is active; with an active row, control 2229 keeps its text.
        if (mapped == 132 || mapped == 3356) set_ctrl_hint(hDlg, 2229, 55);
        place_for(hDlg, row, tableId);
        SetHintText(hDlg, IDC_HINT_TEXT, text, work);
    }
    LocalFree(text);
    LocalFree(work);
}

void DispHintControl(HWND hDlg, PageContext ctx, LONG id) { UpdateHintArea(hDlg, ctx, id, TRUE); }

// Must run while the icons still stand at their places. After show_icon has hidden one, its size
// is zero and that is what would be stored. Rows whose control is absent keep their old rectangle.
void StoreStopIconRect(HWND hDlg, StopIconRow* t)
{
    for (StopIconRow* r = t; r && r->nCtrlId; ++r)
        GetCtrlClientRect(hDlg, int(r->nCtrlId), &r->rc);
}

void StoreStopIconRectExp(HWND hDlg) { StoreStopIconRect(hDlg, g_StopIconTable); }

HWND CreateToolTipWnd(HWND hOwner)
{
    // Registers the tooltip class, without which the creation below can fail.
    InitCommonControls();
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 3, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, hOwner, nullptr, g_Framework.hInstance, nullptr);
}

// The text is changed in place, so it must be a writable buffer and not a literal. A null hTip is
// ignored, which lets callers pass on a failed creation.
void AddToolTip(HWND hOwner, HWND hTip, LPWSTR text, const RECT* rc, UINT_PTR uId)
{
    if (!hTip)
        return;
    ExpandNewlineEscapes(text);
    TOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    // The tooltip subclasses the owner and sees its mouse messages itself, so the dialogs need not
    // relay them.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hOwner;
    ti.uId = uId;
    if (rc) ti.rect = *rc;
    ti.lpszText = text;
    SendMessageW(hTip, TTM_ADDTOOLW, 0, LPARAM(&ti));
    // Setting a maximum width also switches the tip to multi-line; without it the line breaks
    // would not take effect.
    SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, LPARAM(kTipMaxWidth));
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, LPARAM(kTipAutoPopMs));
}

void CreateStopIconToolWnd(HWND hDlg, LONG id)
{
    StopIconRow* r = FindStopIconRow(g_StopIconTable, id);
    if (!r || !GetDlgItem(hDlg, int(id)))
        return;
    // A row holds one tooltip window, so an older one is destroyed before its handle is
    // overwritten and lost.
    if (r->hTip) {
        DestroyWindow(r->hTip);
        r->hTip = nullptr;
    }
    r->hTip = CreateToolTipWnd(hDlg);
}

void CreateStopIconToolWnds(HWND hDlg)
{
    for (StopIconRow* r = g_StopIconTable; r->nCtrlId; ++r)
        if (GetDlgItem(hDlg, int(r->nCtrlId)))
            CreateStopIconToolWnd(hDlg, r->nCtrlId);
}

// Returns only the general tooltip window; those of the stop icons are kept in their rows.
HWND CreateToolWnd(HWND hDlg)
{
    CreateStopIconToolWnds(hDlg);
    return CreateToolTipWnd(hDlg);
}

void ReqDrawStopInfoIcon(HWND hDlg, LONG id, const DRAWITEMSTRUCT* pItem, StopIconRow* t)
{
    HWND hIcon = GetDlgItem(hDlg, int(id));
    StopIconRow* r = FindStopIconRow(t, id);
    if (!hIcon || !r)
        return;
    // The pages keep no rectangles while My Tab lays them out: its host knows where the clone stands.
    RECT rc = r->rc;
    // The result can be ignored: on failure rc still holds the stored rectangle.
    my_tab_place(hDlg, id, &rc);
    show_icon(hIcon, rc, r->bShown != 0, r->wImage, r->wMask, pItem);
}

void ReqDrawStopInfoIconExp(HWND hDlg, LONG id, const DRAWITEMSTRUCT* pItem)
{
    ReqDrawStopInfoIcon(hDlg, id, pItem, g_StopIconTable);
}

void DrawInfoIcon(HWND hDlg, LONG id, const DRAWITEMSTRUCT* pItem, const RECT* rc, BOOL bShow)
{
    HWND hIcon = GetDlgItem(hDlg, int(id));
    if (!hIcon)
        return;
    // A null rectangle gives an empty area, which suits hiding; to show the icon the caller must
    // pass one.
    const RECT r = rc ? *rc : RECT{0, 0, 0, 0};
    show_icon(hIcon, r, bShow != FALSE, BMP_INFO_IMAGE, BMP_INFO_MASK, pItem);
}

void DrawConstraintIcon(const DRAWITEMSTRUCT* it)
{
    if (!it || !it->hDC)
        return;
    const SIZE s = bitmap_size(BMP_CONSTRAINT_IMAGE);
    const RECT& rc = it->rcItem;
    // Centres the mark: in an item from 0 to 40 a bitmap 32 wide starts at 20 - 16 = 4.
    const int x = rc.left + (rc.right - rc.left) / 2 - s.cx / 2;
    const int y = rc.top + (rc.bottom - rc.top) / 2 - s.cy / 2;
    draw_pair(it->hDC, g_Framework.hImgRes, BMP_CONSTRAINT_IMAGE, BMP_CONSTRAINT_MASK, x, y, s.cx, s.cy);
}

// Takes the mask before the image, the reverse of draw_pair's order, and draws from the item's
// corner without centring.
void DrawStopIconBitmap(const DRAWITEMSTRUCT* it, WORD wMask, WORD wImage)
{
    if (!it || !it->hDC)
        return;
    const RECT& rc = it->rcItem;
    draw_pair(it->hDC, g_Framework.hImgRes, wImage, wMask, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

BOOL IsStopIconOff(HWND, LONG id)
{
    const StopIconRow* r = FindStopIconRow(g_StopIconTable, id);
    // An id that is not in the table counts as off.
    return !r || !r->bShown;
}

void SetBalloonTip(HWND hWnd, HWND hTip, int entry)
{
    if (!hWnd || !hTip)
        return;
    WCHAR t[MSG_LONG_TEXT_BYTES / sizeof(WCHAR)] = {};
    // A negative entry skips the lookup and leaves the tip text empty.
    if (entry >= 0)
        CopyMsgTableEntry(MSGTBL_TOOLCHIP, entry, t, DWORD(sizeof t / sizeof t[0]));
    RECT rc;
    // The tool belongs to the control itself, so its own client rectangle covers all of it.
    GetClientRect(hWnd, &rc);
    AddToolTip(hWnd, hTip, t, &rc, UINT_PTR(GetDlgCtrlID(hWnd)));
}

void SetPreviewToolTip(HWND hDlg, HWND hTip, const RECT* pRect, const int* entries, int n, UINT_PTR uId)
{
    if (!hTip || !pRect || !entries || n <= 0)
        return;
    // pRect is relative to the preview control but the tool belongs to the dialog, so it is
    // shifted by the preview's corner: left 10 in a preview at 200 becomes 210. Without the
    // control it is used as given.
    RECT rc = *pRect, prev;
    if (GetCtrlClientRect(hDlg, IDC_PREVIEW, &prev)) {
        rc.left += prev.left;
        rc.right += prev.left;
        rc.top += prev.top;
        rc.bottom += prev.top;
    }
    // Room for each entry at full length, plus 32 characters for the title inserted into entries
    // 151 and 152. AppendHintText cuts whatever still does not fit.
    DWORD cap = DWORD(n) * MSG_ENTRY_CCH;
    for (int i = 0; i < n; ++i)
        if (entries[i] == 151 || entries[i] == 152) cap += 32;
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, cap * sizeof(WCHAR)));
    if (!text)
        return;
    const OEMDEV* d = GetSheetDocDMode(GetPageContext(hDlg));
    for (int i = 0; i < n; ++i) {
        WCHAR e[MSG_ENTRY_CCH] = {};
        CopyMsgTableEntry(MSGTBL_VIEWTIPS, entries[i], e, MSG_ENTRY_CCH);
        if (entries[i] == 151 || entries[i] == 152) {
            // The title goes in as an argument of a checked format: a stray conversion prints as it stands.
            WCHAR title[33] = {};
            // The zeroed extra character ends a title that fills its field completely. Without a
            // document the title is empty.
            if (d) std::memcpy(title, d->WmkInfo.szWmkTitle, sizeof d->WmkInfo.szWmkTitle);
            WCHAR f[322];
            const PlatFmtArg a[1] = {PlatFmtWStr(title)};
            PlatFormatMessageText(f, 322, e, a, 1);
            AppendHintText(text, cap, f);
        } else {
            AppendHintText(text, cap, e);
        }
    }
    AddToolTip(hDlg, hTip, text, &rc, uId);
    LocalFree(text);
}

// Argument order matters: first the list whose selected entry is being edited, then the other list
// to compare with, then the name field.
BOOL IsFormListEntryUnique(HWND hDlg) { return entry_unique(hDlg, 1568, 1563, 1572); }
BOOL IsProfileListEntryUnique(HWND hDlg) { return entry_unique(hDlg, 1538, 1533, 1543); }
