// The paper lists a property sheet's document pages share: built by the first page that opens,
// freed when the pages go.
#pragma once
#include <vector>

#include "dproc/model/devmode/paper_custom.h"

namespace dmode {

// The paper part of a sheet's work area.
struct SheetPaperLists {
    CustomPaperData record;          // the printer's "CustomPaperData" as the sheet read it
    bool bUseRecord = false;
    DevCustomPaperList devPapers;    // the device's papers, reloaded by each build
    bool bBuilt = false;
    std::vector<PaperListEntry> in, out;   // each ends with a zero row; empty when absent
};

// Builds the sheet's lists once; false when they are already built. A sheet context (or a
// model whose user papers live in the record) uses the printer's custom-paper record; with
// the device's papers switched on they are reloaded and, when a record is in use, written
// into it and the record stored back. Forms join the input list when includeForms is set.
bool InitDocPaperLists(const PaperCatalog& cat, SheetPaperLists* pLists, HANDLE hPrinter, bool sheetContext,
                       bool includeForms);
void FreeDocPaperLists(SheetPaperLists* pLists);

}  // namespace dmode
