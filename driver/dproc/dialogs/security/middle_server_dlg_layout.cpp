// Placing the generated login dialog's controls in pixels: items down a column of 480 pixels, further
// columns when the screen height would be passed, the buttons under the widest column.
#include <algorithm>

#include "dproc/dialogs/security/middle_server_dlg.h"
#include "plat/gdi_draw.h"

namespace {

constexpr int kTop = 57, kLeft = 18, kWidth = 480, kScreenLimit = 600;

// A control the template did not create is skipped. A hidden one is disabled too, so that it
// cannot take the keyboard focus.
void place(HWND hDlg, int id, int x, int y, int cx, int cy, bool show = true)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return;
    MoveWindow(h, x, y, cx, cy, FALSE);
    ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    EnableWindow(h, show ? TRUE : FALSE);
}

void hide(HWND hDlg, int id)
{
    if (HWND h = GetDlgItem(hDlg, id)) {
        ShowWindow(h, SW_HIDE);
        EnableWindow(h, FALSE);
    }
}

// Taken from screen coordinates, where only the difference matters; 0 for a missing control.
int height_of(HWND hDlg, int id)
{
    RECT r{};
    HWND h = GetDlgItem(hDlg, id);
    if (!h || !GetWindowRect(h, &r))
        return 0;
    return int(r.bottom - r.top);
}

// The text a date-time caption shows: its display string, else the template's own text.
void caption_text(HWND hDlg, int id, int nKind, WCHAR* out, int cch)
{
    out[0] = 0;
    if (LPCWSTR s = GetDateTimeCaptionText(nKind)) {
        CopyDispText(out, DWORD(cch), s);
        return;
    }
    GetDlgItemTextW(hDlg, id, out, cch);
}

// An empty text or a failed measurement gives 0, which the callers' std::max turns into their
// minimum width.
int text_width(HDC dc, const WCHAR* s)
{
    int n = 0;
    while (s[n])
        ++n;
    SIZE sz{};
    return n && GetTextExtentPoint32W(dc, s, n, &sz) ? int(sz.cx) : 0;
}

// Moves one item to (x, y); the next item's y and the item's right edge.
int place_item(HWND hDlg, const MiddleServerItemNode* n, int x, int y, int* pRight)
{
    *pRight = x + kWidth;
    switch (n->nType) {
    // The label takes 15 pixels and the edit 19 from y + 16, so the item ends at y + 35 and 5
    // pixels separate it from the next.
    case 1: case 2: case 9: case 10:
        place(hDlg, int(n->idLabel), x, y, kWidth, 15);
        place(hDlg, int(n->idValue), x, y + 16, kWidth, 19);
        return y + 40;
    case 3:
        place(hDlg, int(n->idGroup), x, y, kWidth, 65);
        place(hDlg, int(n->idValue), x + 8, y + 18, kWidth - 24, 17);
        // The second radio button has no id field of its own: the template gives it idValue + 1.
        place(hDlg, int(n->idValue) + 1, x + 8, y + 37, kWidth - 24, 17);
        return y + 70;
    case 4: {
        RECT g{};
        // The group can be wider than 480 pixels, so its real right edge is reported and the next
        // column starts clear of it.
        LayoutDateTimeGroup(hDlg, n, x, y, &g);
        *pRight = std::max(*pRight, int(g.right));
        return int(g.bottom) + 5;
    }
    case 5:
        // The label stays hidden and the value takes its place on the same line.
        place(hDlg, int(n->idLabel), x, y, kWidth, 15, false);
        place(hDlg, int(n->idValue), x, y, kWidth, 15);
        return y + 20;
    case 6: {
        place(hDlg, int(n->idLabel), x, y, kWidth, 15);
        // The list's present height is kept and also sets the step: a height of 21 puts the next
        // item at y + 42.
        const int h = height_of(hDlg, int(n->idValue));
        place(hDlg, int(n->idValue), x, y + 16, kWidth, h);
        return y + 16 + h + 5;
    }
    // An unknown type takes no room, and an edge of 0 cannot widen the column.
    default:
        *pRight = 0;
        return y;
    }
}

}  // namespace

DateTimeFields DateTimeFieldsOfKind(BYTE nKind)
{
    switch (nKind) {
    case 1: return {true, true, true, true, true, false};
    case 2: return {true, true, true, false, false, false};
    case 3: return {false, false, false, true, true, false};
    default: return {true, true, true, true, true, true};
    }
}

// Without a display string the control keeps the text it got from the template.
BOOL SetDateTimeCaption(HWND hCtrl, int nKind)
{
    LPCWSTR s = GetDateTimeCaptionText(nKind);
    return hCtrl && s ? SetWindowTextW(hCtrl, s) : FALSE;
}

// Relies on the ids add_item gives out: from idLabel six captions, two slashes, the colon and the
// group box; from idValue five edits and the zone list. Change both together.
void LayoutDateTimeGroup(HWND hDlg, const MiddleServerItemNode* n, int x, int y, RECT* pGroup)
{
    const DateTimeFields f = DateTimeFieldsOfKind(n->pItem[kItDateKind]);
    const int cap = int(n->idLabel), fld = int(n->idValue);

    int wc = 48, wz = 96;
    if (HDC dc = GetDC(hDlg)) {
        // The text must be measured in the dialog's font, as a fresh DC has the system font
        // selected.
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hDlg, WM_GETFONT, 0, 0)));
        WCHAR t[DISPSTR_TEXT_CCH];
        // The five captions share the widest width, so their fields come out equal.
        for (int k = 1; k <= 5; ++k) {
            caption_text(hDlg, cap + k - 1, k, t, DISPSTR_TEXT_CCH);
            wc = std::max(wc, text_width(dc, t));
        }
        const int extra = SetTextCharacterExtra(dc, 0);
        caption_text(hDlg, cap + 5, 6, t, DISPSTR_TEXT_CCH);
        wz = std::max(wz, text_width(dc, t));
        if (extra != int(0x80000000))
            SetTextCharacterExtra(dc, extra);
        SelectObject(dc, old);
        ReleaseDC(hDlg, dc);
    }
    // The limit holds for the fallback itself: 109 + 5 * 109 + 144 is 798. The minimum widths give
    // 96 + 240 + 144, exactly the 480 of a normal item.
    if (wz + 5 * wc + 144 > 800)
        wc = wz = 109;

    const int capY = y + 20, fldY = y + 40, h = 19;
    // A caption and its field share their left edge and width, and are shown or hidden together.
    const auto field = [&](int i, int at, int width, bool shown) {
        if (shown) {
            place(hDlg, cap + i, at, capY, width, h);
            place(hDlg, fld + i, at, fldY, width, h);
        } else {
            hide(hDlg, cap + i);
            hide(hDlg, fld + i);
        }
    };
    // X runs along the row. With x = 18 and wc = 48 the year is at 24, the month at 90, the day at
    // 156, the hour at 228, the minute at 294 and the zone at 366. Without a date the hour starts
    // at x + 5.
    int X = x + 5;
    field(0, x + 6, wc, f.year);
    if (f.year)
        X = x + 6 + wc;
    if (f.month) {
        place(hDlg, cap + 6, X + 1, fldY, 16, h);
        X += 17;
        field(1, X + 1, wc, true);
        X += wc + 1;
    } else {
        hide(hDlg, cap + 6);
        field(1, 0, 0, false);
    }
    if (f.day) {
        place(hDlg, cap + 7, X + 1, fldY, 16, h);
        X += 17;
        field(2, X + 1, wc, true);
        X += wc + 25;
    } else {
        hide(hDlg, cap + 7);
        field(2, 0, 0, false);
    }
    field(3, X, wc, f.hour);
    if (f.minute)
        place(hDlg, cap + 8, X + wc + 1, fldY, 16, h);
    else
        hide(hDlg, cap + 8);
    field(4, X + wc + 18, wc, f.minute);
    // The zone list keeps its own height: it is the drop-down's.
    if (f.zone) {
        place(hDlg, cap + 5, X + 2 * wc + 42, capY, wz, h);
        place(hDlg, fld + 5, X + 2 * wc + 42, fldY, wz, std::max(h, height_of(hDlg, fld + 5)));
    } else {
        field(5, 0, 0, false);
    }
    // The dialog is still hidden here, so the fields' own flags say which captions show.
    const bool showsCaption[9] = {f.year, f.month, f.day, f.hour, f.minute, f.zone, f.month, f.day, f.minute};
    // Indexed by the caption's id offset: both slashes share kind 7 and the colon is kind 8.
    static const int kKindOfCaption[9] = {1, 2, 3, 4, 5, 6, 7, 7, 8};
    for (int i = 0; i < 9; ++i)
        if (showsCaption[i])
            SetDateTimeCaption(GetDlgItem(hDlg, cap + i), kKindOfCaption[i]);

    const int right = std::max(x + kWidth, X + 2 * wc + wz + 48);
    place(hDlg, cap + 9, x, y, right - x, 72);
    *pGroup = RECT{x, y, right, y + 72};
}

void LayoutMiddleServerAuthDlg(HWND hDlg, const MiddleServerItemNode* pList)
{
    RECT rcDlg{}, rcPublic{};
    // Placed first because the distance below is measured from it: d is the title bar and frame
    // above the client area plus these 17 pixels.
    place(hDlg, IDC_MSA_PUBLIC_USER, 10, 17, 480, 15);
    GetWindowRect(hDlg, &rcDlg);
    GetWindowRect(GetDlgItem(hDlg, IDC_MSA_PUBLIC_USER), &rcPublic);
    const int d = int(rcPublic.top - rcDlg.top);

    int x = kLeft, y = kTop, right = 0, lowest = kTop;
    for (const MiddleServerItemNode* n = pList; n; n = n->pNext) {
        int edge = 0;
        int next = place_item(hDlg, n, x, y, &edge);
        right = std::max(right, edge);
        // Past the screen's height the item starts the next column, once.
        if (next + d + 19 > kScreenLimit && y != kTop) {
            lowest = std::max(lowest, y);
            // With d = 43 an item may end at 538 at most. One of 40 pixels starting at 517 would
            // reach 557, so it moves to x = 498 + 20 = 518. An item already at the top stays,
            // however tall.
            x = right + 20;
            y = kTop;
            // Placing the item again simply overrides its first position; nothing has been
            // repainted in between.
            next = place_item(hDlg, n, x, y, &edge);
            right = std::max(right, edge);
        }
        y = next;
        lowest = std::max(lowest, y);
    }

    const int b = lowest + 5;
    int w = 498;
    if (pList) {
        // The box starts 8 pixels left of the items and ends 8 right of them. One column ending at
        // 498 gives the minimum of 500, and the window becomes 525 wide.
        w = std::max(500, right - 2);
        // The height makes the box end at lowest + 5, which is b, the line the buttons are
        // measured from.
        place(hDlg, IDC_MSA_ITEMS_GROUP, 10, 37, w, lowest - kTop + 25);
        w += 25;
    } else {
        hide(hDlg, IDC_MSA_ITEMS_GROUP);
    }
    place(hDlg, IDC_MSA_VERIFY, w - 195, b + 10, 170, 19);
    // The seventh date-time item's group box takes the separator's id as well, and comes first: the
    // separator is the control after "Verify".
    HWND verify = GetDlgItem(hDlg, IDC_MSA_VERIFY);
    // Child windows follow the template's order, so this finds the separator only while the
    // template adds it directly after the Verify button; the id check leaves another control
    // alone.
    if (HWND sep = verify ? GetWindow(verify, GW_HWNDNEXT) : nullptr; sep && GetDlgCtrlID(sep) == IDC_MSA_SEPARATOR) {
        MoveWindow(sep, 10, b + 39, w - 35, 1, FALSE);
        ShowWindow(sep, SW_SHOW);
        EnableWindow(sep, TRUE);
    }
    place(hDlg, IDOK, w - 195, b + 45, 80, 19);
    place(hDlg, IDCANCEL, w - 105, b + 45, 80, 19);

    // OK and Cancel end at b + 64; d - 5 adds the title bar and frame plus 12 pixels for the lower
    // edge.
    const int height = (d - 5) + b + 64;
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    MoveWindow(hDlg, int(desk.left) + (int(desk.right - desk.left) - w) / 2,
               int(desk.top) + (int(desk.bottom - desk.top) - height) / 2, w, height, FALSE);
}
