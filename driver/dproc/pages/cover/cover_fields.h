// The Cover Page's controls and count edits and the fields they edit, shared by the page's set-up,
// its handlers and its Default button.
#pragma once
#include <cstddef>

#include "dproc/pages/finishing/finish_fields.h"

namespace coverpage {

// A count edit with its spin and range label, the check box it belongs to and its 16-bit field.
struct CountEdit {
    int edit, spin, label, check;
    size_t off;
    BYTE cb;
};

const finishpage::Ctrl* FindCoverCtrl(int id);
// The count edit of the edit's id or of its check box's; null for other ids.
const CountEdit* FindCountEdit(int id);
const CountEdit* CountEdits(int* pn);
void GetCountRange(const CountEdit& c, LONG* pMin, LONG* pMax);
LONG GetCount(const OEMDEV& d, const CountEdit& c);
void SetCount(OEMDEV* d, const CountEdit& c, LONG v);
const OptionItem* CoverListOf(int id);
// The per-page list numbers of 1222: each item is named as the Per Page Setting dialog named its list
// (the option's own name when the list has none), the text the combo shows and a user picks it by.
void FillPerPageListCombo(HWND hPage, PageContext ctx);
// That name of the row's list, cut to fit and ended within psz.
void GetPerPageListName(PageContext ctx, const OptionItem* pRow, WCHAR (&psz)[48]);
HWND CoverTipWnd();
void ShowCoverCtrls(HWND hPage, const OEMDEV& d, std::initializer_list<int> ids);
// Which entry papers each cover tray takes; the entry-paper combos refilled with the stored entries.
void RecheckCoverEntryTrays(PageContext ctx);
void RefillCoverEntryCombos(HWND hPage, PageContext ctx);
void SetCoverActivating(PageContext ctx, BOOL bOn);

}  // namespace coverpage
