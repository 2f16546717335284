// The My Tab page and its scrolling child dialog, which holds the clones and hands every message from
// them to the owning pages' own procedures.
#pragma once
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define MYTAB_PAGE_ID        100
#define MYTAB_TEMPLATE       800
#define MYTAB_CHILD_TEMPLATE 802
#define MYTAB_WAIT_TEMPLATE  840
#define MYTAB_PAGE_HELP      200
#define MYTAB_SCROLL_BAR     836
#define MYTAB_VISIBLE_UNITS  256   // the child shows this many dialog units without scrolling

PLAT_EXPORT INT_PTR Prc_DocMyTabProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT INT_PTR Prc_DocMyTabChildProc(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR Prc_DocMyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Hands a message of the child to each owning page in turn, with the clones' own procedures in place.
// A command other than Default and a PSN_KILLACTIVE stop at the first page that handles them. The
// result of the last page called; the context's change flag holds what the pages reported.
INT_PTR ForwardMyTabMessage(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, PageContext ctx);

// The seven pages' refresh routines against the child, in their fixed order.
void RunMyTabRefreshRoutines(HWND hChild, PageContext ctx);

// Destroys and builds the clones again from the layout, keeping what the pages' own destroy and init
// handlers would reset (per-page lists, watermark lists).
void RebuildMyTabClones(HWND hChild, PageContext ctx);

// Scroll bar 836 of the page: a new position (pixels), clamped; the child's contents move with it.
void ScrollMyTabTo(HWND hChild, PageContext ctx, LONG nPos);
// Shows the page's scroll bar, with range, page and step, when the content is taller than the child shows.
void SetupMyTabScrollBar(HWND hChild, MyTabContext* pMt);
// The position a scroll-bar code asks for; the current one for codes that do nothing.
LONG MyTabScrollTarget(const MyTabContext* pMt, int nCode, LONG nThumb);
