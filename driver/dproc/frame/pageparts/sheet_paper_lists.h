// The sheet's document and output paper lists, built by the first page that opens and freed by the
// first page that goes (the others then find them gone). Null before the build or without memory.
#pragma once
#include "dproc/model/sheet/page_context.h"

void BindSheetPaperLists(PageContext ctx);
void FreeSheetPaperLists(PageContext ctx);
namespace dmode { struct SheetPaperLists; }
const dmode::SheetPaperLists* GetSheetPaperLists(PageContext ctx);
