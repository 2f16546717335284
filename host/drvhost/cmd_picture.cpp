// drvhost picture: opens a dialog without showing it and saves what it looks like as a PNG, so a
// person can check a dialog's layout, texts and states. "demo" is a dialog built here from an
// in-memory template, with one of each standard control and an owner-drawn button.
#include "command.h"
#include "error_text.h"
#include "window_picture.h"

#include "plat/win.h"
#include "plat/dialog.h"
#include "plat/controls.h"
#include "plat/gdi_draw.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Builds a dialog template in memory, creates the dialog from it without making it visible, has
// its picture saved to the given file and destroys the window. The template is a run of raw bytes
// appended in the order the system reads them. demo_proc fills and sets the controls while the
// dialog is being created, so they are ready before the picture is taken. An unknown dialog name
// gives status 2, a failed creation or save gives 1.
const char kUsage[] = "picture DIALOG OUT.png   (DIALOG: demo)";

// A dialog template in the standard form: header, then items each on a DWORD boundary.
class Template {
public:
    Template(DWORD style, const char16_t* title, short cx, short cy) {
        // The item count starts at 0 and item() raises it. DS_SETFONT tells the system to expect
        // the point size and face name after the title; without it those words would be read as
        // something else.
        put(DLGTEMPLATE{DWORD(style | DS_SETFONT), 0, 0, 0, 0, cx, cy});
        words({0, 0});           // no menu, the dialog class
        text(title);
        words({8});              // point size of the face that follows
        text(u"MS Shell Dlg");
    }
    Template& item(WORD cls, WORD id, DWORD style, const char16_t* title, short x, short y, short cx, short cy) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        put(DLGITEMTEMPLATE{DWORD(style | WS_CHILD | WS_VISIBLE), 0, x, y, cx, cy, id});
        // 0xFFFF announces a predefined class number in place of a class name string.
        words({0xFFFF, cls});
        text(title);
        words({0});              // no creation data
        // The count lies in the header at the front of the buffer. An item that is not counted
        // there would be ignored by the system.
        WORD n;
        std::memcpy(&n, bytes_.data() + offsetof(DLGTEMPLATE, cdit), 2);
        ++n;
        std::memcpy(bytes_.data() + offsetof(DLGTEMPLATE, cdit), &n, 2);
        return *this;
    }
    // Points into the vector, so take it after the last item(), which may move the bytes, and keep
    // the template alive while it is in use.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    template <class T> void put(const T& v) {
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        bytes_.insert(bytes_.end(), p, p + sizeof v);
    }
    void words(std::initializer_list<WORD> ws) { for (WORD w : ws) put(w); }
    // Writes before it tests, so the terminator goes in too and an empty title becomes a single
    // zero word.
    void text(const char16_t* s) { do put(WORD(*s)); while (*s++); }
    std::vector<BYTE> bytes_;
};

enum : WORD { kButtonClass = 0x80, kEditClass = 0x81, kStaticClass = 0x82, kListClass = 0x83, kComboClass = 0x85 };
enum : WORD { kName = 100, kGroup, kDuplex, kColour, kMono, kSizes, kTray, kSwatch };

INT_PTR demo_proc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dlg, kDuplex, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageW(dlg, kColour, BM_SETCHECK, BST_CHECKED, 0);
        for (const char16_t* s : {u"A4", u"Letter", u"Legal", u"A3"}) SendDlgItemMessageW(dlg, kSizes, LB_ADDSTRING, 0, LPARAM(s));
        for (const char16_t* s : {u"Automatic", u"Tray 1", u"Tray 2"}) SendDlgItemMessageW(dlg, kTray, CB_ADDSTRING, 0, LPARAM(s));
        // Selection is by index, so the entries must be in first: 0 picks A4 here, and 1 picks
        // Tray 1 below.
        SendDlgItemMessageW(dlg, kSizes, LB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(dlg, kTray, CB_SETCURSEL, 1, 0);
        EnableWindow(GetDlgItem(dlg, kMono), FALSE);
        return TRUE;
    case WM_DRAWITEM: {
        // The owner-drawn swatch: a band of colours with a frame.
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        const COLORREF band[] = {RGB(0, 160, 220), RGB(220, 0, 140), RGB(250, 220, 0), RGB(0, 0, 0)};
        const LONG w = dis->rcItem.right - dis->rcItem.left;
        for (int i = 0; i < 4; ++i) {
            // Both edges are worked out from the full width, so rounding leaves no gaps: a width
            // of 90 gives edges at 0, 22, 45, 67 and 90.
            RECT r{dis->rcItem.left + w * i / 4, dis->rcItem.top, dis->rcItem.left + w * (i + 1) / 4, dis->rcItem.bottom};
            HBRUSH b = CreateSolidBrush(band[i]);
            FillRect(dis->hDC, &r, b);
            DeleteObject(b);
        }
        FrameRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

HWND open_demo() {
    Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, u"Demo settings", 220, 130);
    // The order of the items is the tab order, and a label must come just before its edit field
    // for the & key to reach it. 0xFFFF is the id of controls that nobody addresses.
    t.item(kStaticClass, 0xFFFF, SS_LEFT, u"&Job name:", 7, 9, 40, 8)
        .item(kEditClass, kName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, u"Quarterly report", 50, 7, 90, 12)
        .item(kButtonClass, kGroup, BS_GROUPBOX, u"Printing", 7, 24, 133, 52)
        .item(kButtonClass, kDuplex, BS_AUTOCHECKBOX | WS_TABSTOP, u"Print on both sides", 14, 36, 110, 10)
        .item(kButtonClass, kColour, BS_AUTORADIOBUTTON | WS_GROUP, u"Colour", 14, 49, 60, 10)
        .item(kButtonClass, kMono, BS_AUTORADIOBUTTON, u"Black and white", 14, 61, 90, 10)
        .item(kListClass, kSizes, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, u"", 147, 7, 66, 44)
        .item(kComboClass, kTray, CBS_DROPDOWNLIST | WS_TABSTOP, u"", 147, 56, 66, 60)
        .item(kStaticClass, 0xFFFF, SS_LEFT, u"Colours:", 7, 84, 40, 8)
        .item(kButtonClass, kSwatch, BS_OWNERDRAW, u"", 50, 82, 90, 12)
        .item(kButtonClass, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 110, 110, 50, 14)
        .item(kButtonClass, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 163, 110, 50, 14);
    // The template is read and WM_INITDIALOG handled within this call, so a local template is
    // enough.
    return CreateDialogIndirectParamW(nullptr, t.get(), nullptr, demo_proc, 0);
}

int picture(const Args& args) {
    if (args.size() != 2) return usage_error(kUsage);
    if (args[0] != "demo") {
        std::fprintf(stderr, "drvhost picture: no dialog called '%s'; the dialogs are: demo\n", args[0].c_str());
        return 2;
    }
    HWND dlg = open_demo();
    if (!dlg) {
        std::fprintf(stderr, "drvhost picture: the dialog could not be made: %s\n", error_text(GetLastError()).c_str());
        return 1;
    }
    std::string err;
    const bool ok = save_window_picture(dlg, args[1], &err);
    DestroyWindow(dlg);
    if (!ok) {
        std::fprintf(stderr, "drvhost picture: cannot write %s\n", err.c_str());
        return 1;
    }
    std::printf("%s\n", args[1].c_str());
    return 0;
}

const Registrar kRegistrar({"picture", kUsage, picture});

}  // namespace
}  // namespace drvhost
