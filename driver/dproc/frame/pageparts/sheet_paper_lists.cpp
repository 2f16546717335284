// The sheet's document and output paper lists that its pages and the per-page dialog choose from.
#include "dproc/frame/pageparts/sheet_paper_lists.h"

#include <new>

#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_lists.h"

void BindSheetPaperLists(PageContext ctx)
{
    SheetWorkArea* w = ctx && IsSheetContext(ctx) ? GetSheetWorkArea(ctx) : nullptr;
    if (!w)
        return;
    if (!w->pPaperLists) {
        auto* lists = new (std::nothrow) dmode::SheetPaperLists;
        if (!lists)
            return;
        w->pPaperLists = lists;
    }
    auto* lists = static_cast<dmode::SheetPaperLists*>(w->pPaperLists);
    dmode::InitDocPaperLists(dmode::ProcessPaperCatalog(), lists, GetSheetPrinter(ctx), true, false);
    w->bPaperListsBound = 1;
}

void FreeSheetPaperLists(PageContext ctx)
{
    SheetWorkArea* w = ctx && IsSheetContext(ctx) ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pPaperLists)
        return;
    auto* lists = static_cast<dmode::SheetPaperLists*>(w->pPaperLists);
    dmode::FreeDocPaperLists(lists);
    delete lists;
    w->pPaperLists = nullptr;
    w->bPaperListsBound = 0;
}

const dmode::SheetPaperLists* GetSheetPaperLists(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w && w->bPaperListsBound ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
}
