// Which staple and punch positions fit the binding edge: the position tables, the marks they put on
// the model's staple and punch choices, and the copy of their numbers into those choices at start-up.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Per binding edge left (15), right (16), top (17): mark flag, first hint, replacement value, second hint.
struct PosTableRow {
    char key[32];
    LONG params[12];
};
static_assert(sizeof(PosTableRow) == 80);

// Each ends with a row whose key is empty.
extern const PosTableRow StaplePosTable[];
extern const PosTableRow PunchPosTable[];

// Copies each table row's twelve numbers into the model's staple or punch choice of the same key
// (case counts); a model whose binding edges are the four-edge kind gets none. Returns 1.
LONG MergeStaticOptionParams(UiDeviceModel* pModel);

// Clears the constraint marks of every staple and punch choice of the model.
void ClearStaplePunchMarks(UiDeviceModel* pModel);

// Adds the marks of the positions that do not fit the block's binding edge, orientation and feed
// direction (never clears one). FALSE when the model's binding edges are the four-edge kind: then
// nothing is marked.
BOOL MarkStaplePunchPositions(UiDeviceModel* pModel, const dmode::PaperCatalog& cat, const OEMDEV& blk);

// The same for the sheet of the page context, then the window's preview is redrawn. Returns 1.
LONG SetStaplePunchPosAvail(HWND hWnd, PageContext ctx, LPARAM lUnused);

// Queries of the layout choices' constraint marks, for the Layout page's pictures: 0 when the
// booklet choice, or any poster choice, is marked; 1 otherwise.
BOOL IsBookletUnavailable();
BOOL IsPosterUnavailable();
