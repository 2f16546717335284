// The sheet's document and output paper lists that its pages and the per-page dialog choose from.
#include "dproc/frame/pageparts/sheet_paper_lists.h"

#include <new>

#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/rules/constraint/feature_table.h"

namespace {

OptionItem* rows_of(std::vector<dmode::PaperListEntry>& list)
{
    return list.empty() ? nullptr : reinterpret_cast<OptionItem*>(list.data());
}

}  // namespace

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
    // The printer's spooler forms join the papers when its "use server forms" switch is on, as they join
    // the papers applications are told of; a host that shows its own form items keeps them to itself.
    const DevOption* dev = GetSheetDevOption(ctx);
    const bool forms = !IsSheetStdItemsShown(ctx) && dev && dev->nUseServerForm != 0;
    dmode::InitDocPaperLists(dmode::ProcessPaperCatalog(), lists, GetSheetPrinter(ctx), true, forms);
    w->bPaperListsBound = 1;
    // While the sheet is open the rules see its papers, custom papers with their sizes among them.
    SetPaperFeatureOptions(rows_of(lists->in), rows_of(lists->out));
}

void FreeSheetPaperLists(PageContext ctx)
{
    SheetWorkArea* w = ctx && IsSheetContext(ctx) ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pPaperLists)
        return;
    SetPaperFeatureOptions(nullptr, nullptr);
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
