// Building and freeing a sheet's input and output paper lists.
#include "dproc/model/devmode/paper_lists.h"

#include <cstring>

namespace dmode {

bool InitDocPaperLists(const PaperCatalog& cat, SheetPaperLists* p, HANDLE hPrinter, bool sheetContext, bool includeForms)
{
    if (!p || p->bBuilt) return false;
    const UiDeviceModel* m = cat.pModel;
    const bool devicePapers = m && m->bSetCustomPaper_Device;
    const PrinterDataStore store = PrinterDataOf(hPrinter);
    p->bUseRecord = sheetContext || (devicePapers && m->nDeviceCustomPaperDlgOpen == 2);
    std::memset(&p->record, 0, sizeof p->record);
    const DWORD read = p->bUseRecord ? ReadPrinterCustomPaperData(store, &p->record) : DWORD(ERROR_FILE_NOT_FOUND);
    std::memset(&p->devPapers, 0, sizeof p->devPapers);
    if (devicePapers) {
        LoadDevCustomPaperList(store, &p->devPapers);
        if (p->bUseRecord) {
            AppendModelUserPapers(cat, &p->record, p->devPapers);
            // A stored record that could not be read stays as it is: the empty one in its place would
            // erase the papers it holds. Only a record that was read, or none at all, is written.
            if (read == ERROR_SUCCESS || read == ERROR_FILE_NOT_FOUND) SetPrinterCustomPaperData(store, p->record);
        }
    }
    std::vector<BYTE> formBuffer;
    std::vector<FORM_INFO_1W> forms;
    const bool withForms = includeForms && EnumPrinterForms(hPrinter, &formBuffer, &forms);
    const CustomPaperData* rec = p->bUseRecord ? &p->record : nullptr;
    const DevCustomPaperList* dev = devicePapers ? &p->devPapers : nullptr;
    if (p->in.empty()) p->in = BuildInPaperList(cat, rec, withForms ? &forms : nullptr, dev);
    if (p->out.empty() && !p->in.empty()) p->out = BuildOutPaperList(cat, rec, p->in, dev);
    p->bBuilt = true;
    return true;
}

void FreeDocPaperLists(SheetPaperLists* p)
{
    if (!p) return;
    p->in.clear();
    p->in.shrink_to_fit();
    p->out.clear();
    p->out.shrink_to_fit();
    p->bBuilt = false;
}

}  // namespace dmode
