// Creating and destroying a dialog of 100 standard controls from a template in memory.
#include <benchmark/benchmark.h>

#include "platform/ui_fixture.h"
#include "plat/gdi_draw.h"
#include "plat/picture.h"

namespace {

using namespace uitest;

// Gives the combo boxes (1100 to 1114) five names each and the edit fields (1020 to 1039) their
// own ids as text, so a creation includes 75 added strings and 20 numbers. These ranges must agree
// with the ids that hundred_controls gives out.
INT_PTR bench_proc(HWND h, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // What a settings page does on opening: fill its lists and set its fields.
        for (int id = 1100; id < 1115; ++id)
            for (const char16_t* s : {u"Letter", u"Legal", u"A4", u"A5", u"B5"})
                SendDlgItemMessageW(h, id, CB_ADDSTRING, 0, LPARAM(s));
        for (int id = 1020; id < 1040; ++id)
            SetDlgItemInt(h, id, UINT(id), FALSE);
        return TRUE;
    }
    return FALSE;
}

DlgBuilder hundred_controls()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, u"Hundred", 400, 300);
    short y = 0;
    // One counter runs on through all the loops and gives 30 rows 9 units apart: the 30th control
    // gets y = 29 * 9 = 261, the 31st starts again at 0, so none begins below the dialog's height
    // of 300.
    auto next = [&y] { return short(y++ % 30 * 9); };
    for (int i = 0; i < 20; ++i)
        b.item(kStatic, DWORD(1000 + i), SS_LEFT, u"Label", 5, next(), 40, 8);
    for (int i = 0; i < 20; ++i)
        b.item(kEdit, DWORD(1020 + i), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, u"", 50, next(), 60, 12);
    for (int i = 0; i < 10; ++i)
        b.item(kButton, DWORD(1040 + i), BS_AUTOCHECKBOX | WS_TABSTOP, u"Check", 120, next(), 60, 10);
    // WS_GROUP at i = 0 and i = 5 makes two groups of five, within which the automatic radio
    // buttons exclude one another.
    for (int i = 0; i < 10; ++i)
        b.item(kButton, DWORD(1050 + i), BS_AUTORADIOBUTTON | (i % 5 ? 0 : WS_GROUP), u"Radio", 190, next(), 60, 10);
    for (int i = 0; i < 10; ++i)
        b.item(kButton, DWORD(1060 + i), BS_PUSHBUTTON | WS_TABSTOP, u"Push", 260, next(), 50, 14);
    for (int i = 0; i < 5; ++i)
        b.item(kListBox, DWORD(1070 + i), LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, u"", 320, next(), 60, 40);
    for (int i = 0; i < 15; ++i)
        b.item(kComboBox, DWORD(1100 + i), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, u"", 320, next(), 60, 60);
    for (int i = 0; i < 10; ++i)
        b.item(kScrollBar, DWORD(1120 + i), SBS_HORZ, u"", 5, next(), 100, 10);
    return b;
}

// The template is built once, before the loop; a round times the creation, the filling in
// bench_proc and the destruction.
void BM_HundredControlDialog(benchmark::State& state)
{
    DlgBuilder b = hundred_controls();
    for (auto _ : state) {
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, bench_proc, 0);
        if (!dlg) {
            state.SkipWithError("the dialog was not created");
            break;
        }
        DestroyWindow(dlg);
    }
}
BENCHMARK(BM_HundredControlDialog)->Unit(benchmark::kMillisecond);

// Painting the same dialog into a picture, as a person asking to see it waits for.
void BM_HundredControlPicture(benchmark::State& state)
{
    DlgBuilder b = hundred_controls();
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, bench_proc, 0);
    RECT r{};
    GetWindowRect(dlg, &r);
    HDC dc = CreateCompatibleDC(nullptr);
    // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would pass
    // that format on.
    HBITMAP bm = CreateCompatibleBitmap(GetDC(nullptr), r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(dc, bm);
    for (auto _ : state)
        if (!PlatPaintWindowPicture(dlg, dc)) {
            state.SkipWithError("the dialog was not painted");
            break;
        }
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DestroyWindow(dlg);
}
BENCHMARK(BM_HundredControlPicture)->Unit(benchmark::kMillisecond);

}  // namespace
