// Dialog templates built in memory, and a dialog that records the notifications its controls send.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/win.h"

namespace uitest {

// Class ordinals of the standard controls in a template.
enum : WORD { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84, kComboBox = 0x85 };

// Writes a DLGTEMPLATEEX (or the standard form) field by field, with the DWORD alignment of items.
class DlgBuilder {
public:
    DlgBuilder(DWORD style, const std::u16string& caption, short cx, short cy, bool extended = true)
        : extended_(extended)
    {
        style |= DS_SETFONT;
        if (extended_) {
            word(1);
            word(0xFFFF);
            dword(0);      // help id
            dword(0);      // extended style
            dword(style);
        } else {
            dword(style);
            dword(0);
        }
        countAt_ = bytes_.size();
        word(0);
        word(10);
        word(10);
        word(WORD(cx));
        word(WORD(cy));
        word(0);  // no menu
        word(0);  // the dialog class
        str(caption);
        word(8);  // point size
        if (extended_) {
            word(400);
            bytes_.push_back(0);  // italic
            bytes_.push_back(1);  // charset
        }
        str(u"MS Shell Dlg");
    }

    DlgBuilder& item(WORD cls, DWORD id, DWORD style, const std::u16string& text, short x, short y, short cx,
                     short cy, DWORD exstyle = 0, DWORD helpId = 0)
    {
        return item(cls, u"", id, style, text, x, y, cx, cy, exstyle, helpId);
    }
    // An item of a class named in the template (the common controls).
    DlgBuilder& item(const std::u16string& clsName, DWORD id, DWORD style, const std::u16string& text, short x,
                     short y, short cx, short cy, DWORD exstyle = 0, DWORD helpId = 0)
    {
        return item(0, clsName, id, style, text, x, y, cx, cy, exstyle, helpId);
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
    std::vector<BYTE>& bytes() { return bytes_; }

private:
    DlgBuilder& item(WORD cls, const std::u16string& clsName, DWORD id, DWORD style, const std::u16string& text,
                     short x, short y, short cx, short cy, DWORD exstyle, DWORD helpId)
    {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        if (extended_) {
            dword(helpId);
            dword(exstyle);
            dword(style | WS_CHILD | WS_VISIBLE);
        } else {
            dword(style | WS_CHILD | WS_VISIBLE);
            dword(exstyle);
        }
        word(WORD(x));
        word(WORD(y));
        word(WORD(cx));
        word(WORD(cy));
        if (extended_)
            dword(id);
        else
            word(WORD(id));
        if (clsName.empty()) {
            word(0xFFFF);
            word(cls);
        } else {
            str(clsName);
        }
        str(text);
        word(0);  // no creation data
        ++count_;
        std::memcpy(bytes_.data() + countAt_, &count_, 2);
        return *this;
    }

    // Byte by byte: g++ 12 at -O2 reports a braced list inserted into the constructor's empty vector as an
    // overflow (a known false alarm of its inlined range insert).
    void word(WORD v) { bytes_.push_back(BYTE(v)); bytes_.push_back(BYTE(v >> 8)); }
    void dword(DWORD v)
    {
        word(WORD(v));
        word(WORD(v >> 16));
    }
    void str(const std::u16string& s)
    {
        for (char16_t c : s)
            word(WORD(c));
        word(0);
    }

    bool extended_;
    std::vector<BYTE> bytes_;
    size_t countAt_ = 0;
    WORD count_ = 0;
};

// One WM_COMMAND notification as the parent saw it.
struct Note {
    int id;
    int code;
    bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};
inline std::ostream& operator<<(std::ostream& os, const Note& n) { return os << "{" << n.id << ", " << n.code << "}"; }

inline std::vector<Note>& notes()
{
    static std::vector<Note> n;
    return n;
}

// Keeps every WM_COMMAND from a control; WM_DRAWITEM and WM_MEASUREITEM are kept as the
// pseudo-codes -WM_DRAWITEM and -WM_MEASUREITEM with the control's id.
inline INT_PTR recording_proc(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        return FALSE;  // no focus moves while a test sets up
    case WM_COMMAND:
        if (lp)
            notes().push_back(Note{LOWORD(wp), HIWORD(wp)});
        return TRUE;
    case WM_DRAWITEM:
        notes().push_back(Note{int(wp), -WM_DRAWITEM});
        return TRUE;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->itemHeight = 20 + mi->itemID;
        notes().push_back(Note{int(wp), -WM_MEASUREITEM});
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A modeless dialog holding the given controls, destroyed with the fixture.
class ControlDialog {
public:
    explicit ControlDialog(DlgBuilder& b)
    {
        dlg_ = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
        notes().clear();
    }
    ~ControlDialog()
    {
        if (IsWindow(dlg_))
            DestroyWindow(dlg_);
    }
    HWND dlg() const { return dlg_; }
    HWND item(int id) const { return GetDlgItem(dlg_, id); }
    // Runs whatever was posted.
    void pump() const
    {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dlg_, &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
    }

private:
    HWND dlg_ = nullptr;
};

inline std::u16string text(HWND h)
{
    WCHAR buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

}  // namespace uitest
