// The position tables and their marks.
#include "dproc/frame/pageparts/staple_punch_positions.h"

#include <cstring>

#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/units/sheet_geometry.h"

// With a right edge (16) the row "TwoStaplesLeft" is read at params[4], which is 1, so it gets
// marked; with a left edge (15) params[0] is 0 and it stays free. "TwoStaplesCenter" is all zeros
// and so fits each of the three edges.
const PosTableRow StaplePosTable[] = {
    {"OneStapleLeftTop", {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
    {"OneStapleRightTop", {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoStaplesLeft", {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113}},
    {"TwoStaplesRight", {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
    {"TwoStaplesTop", {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
    {"TwoStaplesCenter", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"", {}},
};

// Every Left row is flagged for the right and top edges, every Right row for left and top, every
// Top row for left and right. A new row must go before the empty key, since the searches stop
// there.
const PosTableRow PunchPosTable[] = {
    {"TwoHolesLeft", {0, 0, 0, 0, 1, 112, 5, 121, 1, 112, 6, 124}},
    {"TwoHolesRight", {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
    {"TwoHolesTop", {1, 114, 4, 118, 1, 114, 5, 121, 0, 0, 0, 0}},
    {"ThreeHolesLeft", {0, 0, 0, 0, 1, 112, 8, 122, 1, 112, 9, 125}},
    {"ThreeHolesRight", {1, 113, 7, 119, 0, 0, 0, 0, 1, 113, 9, 125}},
    {"ThreeHolesTop", {1, 114, 7, 119, 1, 114, 8, 122, 0, 0, 0, 0}},
    {"FourHolesLeft", {0, 0, 0, 0, 1, 112, 11, 123, 1, 112, 12, 126}},
    {"FourHolesRight", {1, 113, 10, 120, 0, 0, 0, 0, 1, 113, 12, 126}},
    {"FourHolesTop", {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
    {"StreamHolesLeft", {0, 0, 0, 0, 1, 112, 14, 128, 1, 112, 15, 129}},
    {"StreamHolesRight", {1, 113, 13, 127, 0, 0, 0, 0, 1, 113, 15, 129}},
    {"StreamHolesTop", {1, 114, 13, 127, 1, 114, 14, 128, 0, 0, 0, 0}},
    {"DoubleHolesLeft", {0, 0, 0, 0, 1, 112, 18, 134, 1, 112, 19, 135}},
    {"DoubleHolesRight", {1, 113, 17, 133, 0, 0, 0, 0, 1, 113, 19, 135}},
    {"DoubleHolesTop", {1, 114, 17, 133, 1, 114, 18, 134, 0, 0, 0, 0}},
    {"", {}},
};

namespace {

// The model's staple and punch lists hold 288-byte rows; anything shorter is not walked.
template <class Fn>
void for_each_row(OptionItem* pList, Fn fn)
{
    BYTE* p = reinterpret_cast<BYTE*>(pList);
    // Rows are stepped over by their own cb, so longer rows are allowed. An empty key or a cb
    // below sizeof(ParamOptionItem) ends the walk, which also keeps a cb of 0 from repeating the
    // same row; the guard bounds a list that has no end row.
    for (int guard = 0; p && guard < 4096; ++guard) {
        OptionItem head;
        std::memcpy(&head, p, sizeof head);
        if (!head.key[0] || head.cb < sizeof(ParamOptionItem))
            return;
        // The callback gets the row's address for writing and a copy of its head for reading; what
        // it writes does not show in that copy.
        fn(p, head);
        p += head.cb;
    }
}

bool same_key(const char (&a)[32], const char* b) { return std::strncmp(a, b, 32) == 0; }

// Existing bits are kept, so a flag of 0 from the table leaves a mark set earlier in place.
void or_mark(BYTE* pRow, DWORD dwBits)
{
    DWORD mark;
    std::memcpy(&mark, pRow + offsetof(OptionItem, mark), sizeof mark);
    mark |= dwBits;
    std::memcpy(pRow + offsetof(OptionItem, mark), &mark, sizeof mark);
}

const PosTableRow* find_row(const PosTableRow* pTable, const char (&key)[32])
{
    for (const PosTableRow* r = pTable; r->key[0]; ++r)
        if (same_key(key, r->key))
            return r;
    return nullptr;
}

// Edges outside 15 to 17 have no group in the tables and mark nothing. For the top edge, 4 * (17 -
// 15) gives params[8], the first number of the third group.
void mark_by_table(OptionItem* pList, const PosTableRow* pTable, int nEdge)
{
    if (nEdge < pages::kBindingLeft || nEdge > pages::kBindingTop)
        return;
    for_each_row(pList, [&](BYTE* pRow, const OptionItem& head) {
        if (const PosTableRow* r = find_row(pTable, head.key))
            or_mark(pRow, DWORD(r->params[4 * (nEdge - pages::kBindingLeft)]));
    });
}

void mark_keys(OptionItem* pList, const char* const* ppKeys)
{
    for_each_row(pList, [&](BYTE* pRow, const OptionItem& head) {
        for (const char* const* k = ppKeys; *k; ++k)
            if (same_key(head.key, *k)) {
                const DWORD one = 1;
                std::memcpy(pRow + offsetof(OptionItem, mark), &one, sizeof one);
            }
    });
}

// The edge whose two-staple and hole positions the paper's feed direction rules out, or 0.
int fed_edge(BYTE nOrientation, SHORT nFeed, BYTE nBinding)
{
    // A rule applies only when orientation, feed and binding all match. Orientation 1 with feed 1
    // and a left binding returns 15, while the same paper with a top binding returns 0. As the
    // bindings are 15 to 17, 0 is free to mean no edge.
    struct Rule { BYTE orientation; SHORT feed; BYTE binding; };
    static const Rule kRules[] = {
        {1, 2, pages::kBindingTop}, {1, 1, pages::kBindingLeft}, {1, 1, pages::kBindingRight},
        {2, 2, pages::kBindingLeft}, {2, 2, pages::kBindingRight}, {2, 1, pages::kBindingTop},
    };
    for (const Rule& r : kRules)
        if (r.orientation == nOrientation && r.feed == nFeed && r.binding == nBinding)
            return nBinding;
    return 0;
}

void clear_marks(OptionItem* pList)
{
    for_each_row(pList, [](BYTE* pRow, const OptionItem&) {
        const DWORD zero = 0;
        std::memcpy(pRow + offsetof(OptionItem, mark), &zero, sizeof zero);
    });
}

// All twelve numbers of the first row with the same key are copied. The return leaves only the
// callback, so the walk goes on with the next choice; a choice without a table row keeps its own
// numbers.
void merge_table(OptionItem* pList, const PosTableRow* pTable)
{
    for_each_row(pList, [&](BYTE* pRow, const OptionItem& head) {
        for (const PosTableRow* r = pTable; r->key[0]; ++r)
            if (same_key(head.key, r->key)) {
                std::memcpy(pRow + offsetof(ParamOptionItem, params), r->params, sizeof r->params);
                return;
            }
    });
}

}  // namespace

LONG MergeStaticOptionParams(UiDeviceModel* pModel)
{
    if (!pModel || pModel->bBindingEdge4Bind)
        return 1;
    merge_table(pModel->pStaple, StaplePosTable);
    merge_table(pModel->pHolePunch, PunchPosTable);
    return 1;
}

// MarkStaplePunchPositions only adds to what it finds, so the marks of a former edge stay until
// this has run. Run it before marking again after the binding, orientation or feed has changed.
void ClearStaplePunchMarks(UiDeviceModel* pModel)
{
    if (!pModel)
        return;
    clear_marks(pModel->pStaple);
    clear_marks(pModel->pHolePunch);
}

// Works in two steps: the tables mark what does not fit the effective edge, then the feed
// direction may rule out more positions on the stored binding's edge. A null model returns TRUE
// although nothing was marked, so FALSE stands for the four-edge kind alone.
BOOL MarkStaplePunchPositions(UiDeviceModel* pModel, const dmode::PaperCatalog& cat, const OEMDEV& blk)
{
    if (!pModel)
        return TRUE;
    if (pModel->bBindingEdge4Bind)
        return FALSE;
    const int nEdge = pages::GetBindingEdge(cat, blk.nOrientation, blk);
    mark_by_table(pModel->pStaple, StaplePosTable, nEdge);
    mark_by_table(pModel->pHolePunch, PunchPosTable, nEdge);

    // The stored binding, not the effective edge: automatic binding never rules out a position here.
    const int nFed = fed_edge(blk.nOrientation, blk.InTrayPPFValue.nPPFFeedDirection, blk.nBinding);
    if (nFed == 0)
        return TRUE;
    static const char* const kTwoStaples[3][2] = {{"TwoStaplesLeft", nullptr}, {"TwoStaplesRight", nullptr},
                                                  {"TwoStaplesTop", nullptr}};
    static const char* const kHoles[3][6] = {
        {"TwoHolesLeft", "ThreeHolesLeft", "FourHolesLeft", "StreamHolesLeft", "DoubleHolesLeft", nullptr},
        {"TwoHolesRight", "ThreeHolesRight", "FourHolesRight", "StreamHolesRight", "DoubleHolesRight", nullptr},
        {"TwoHolesTop", "ThreeHolesTop", "FourHolesTop", "StreamHolesTop", "DoubleHolesTop", nullptr},
    };
    // The edge becomes an index into both key lists: right, 16, gives 1 and so "TwoStaplesRight"
    // and the five Right hole keys. The rows here must stay in the order left, right, top.
    const int i = nFed - pages::kBindingLeft;
    // The feed rule touches staple positions only while stapling is on, and hole positions below
    // only while punching is on. Single staple positions are not in the list, so the feed
    // direction never rules them out.
    if (blk.bStaple == 1)
        mark_keys(pModel->pStaple, kTwoStaples[i]);
    if (blk.bPunch == 1)
        mark_keys(pModel->pHolePunch, kHoles[i]);
    return TRUE;
}

// The marks go on the one process-wide model, while the settings come from this sheet's document
// block. The preview is left alone when the model has four-edge binding, as no mark can have
// changed.
LONG SetStaplePunchPosAvail(HWND hWnd, PageContext ctx, LPARAM)
{
    const OEMDEV* pDoc = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!pDoc)
        return 1;
    if (MarkStaplePunchPositions(pUiDeviceModel, dmode::ProcessPaperCatalog(), *pDoc))
        InvalidatePreview(hWnd);
    return 1;
}

// The first "Booklet" row decides alone. A table without one gives TRUE, the same answer as an
// unmarked row.
BOOL IsBookletUnavailable()
{
    for (const DoubleSidesItem* r = g_DoubleSidesTable; r->key[0]; ++r)
        if (WrxTextEqual(r->key, "Booklet"))
            return r->mark ? FALSE : TRUE;
    return TRUE;
}

// One marked row among "2x2", "3x3" and "4x4" is enough for FALSE. TRUE therefore means that none
// of them is marked, or that the table holds none of them.
BOOL IsPosterUnavailable()
{
    for (const NupOptionItem* r = g_NupNameTable; r->head.key[0]; ++r)
        for (const char* k : {"2x2", "3x3", "4x4"})
            if (WrxTextEqual(r->head.key, k) && r->head.mark)
                return FALSE;
    return TRUE;
}
