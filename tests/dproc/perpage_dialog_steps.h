// Steps of the Per Page Setting dialog's tests taken as the user's clicks would: a kind of the kind
// list and a choice of the choice combo made current, with the notification each click sends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace perpagetest {

// The kind list's row of a kind (its item data).
inline void choose_kind(HWND d, LONG kind)
{
    HWND lb = GetDlgItem(d, IDC_PPS_KINDS);
    const int n = int(SendMessageW(lb, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessageW(lb, LB_GETITEMDATA, WPARAM(i), 0) == kind) {
            SendMessageW(lb, LB_SETCURSEL, WPARAM(i), 0);
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PPS_KINDS, LBN_SELCHANGE), LPARAM(lb));
            return;
        }
    ADD_FAILURE() << "no kind " << kind;
}

// The choice of that value in 1610 (an option row's choice).
inline void choose_value(HWND d, LONG value)
{
    HWND cb = GetDlgItem(d, IDC_PPS_CHOICE);
    const int n = int(SendMessageW(cb, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const auto* o = reinterpret_cast<const OptionItem*>(SendMessageW(cb, CB_GETITEMDATA, WPARAM(i), 0));
        if (o && o->value == value) {
            SendMessageW(cb, CB_SETCURSEL, WPARAM(i), 0);
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PPS_CHOICE, CBN_SELENDOK), LPARAM(cb));
            return;
        }
    }
    ADD_FAILURE() << "no choice " << value;
}

// The texts of a row of the entry list, the columns after the page text, in ASCII.
inline std::vector<std::string> row_texts(HWND d, int row)
{
    HWND h = GetDlgItem(d, IDC_PPS_ENTRIES);
    const int cols = int(SendMessageW(HWND(SendMessageW(h, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    std::vector<std::string> texts;
    for (int c = 1; c < cols; ++c) {
        WCHAR t[64] = {};
        LVITEMW it{};
        it.iSubItem = c;
        it.pszText = t;
        it.cchTextMax = 64;
        SendMessageW(h, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
        std::string s;
        for (const WCHAR* p = t; *p; ++p) s += char(*p);
        texts.push_back(s);
    }
    return texts;
}

}  // namespace perpagetest
