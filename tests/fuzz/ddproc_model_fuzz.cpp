// Fuzz target: any bytes as VARNEL_D's description: its model, installed options and colour and
// media-type tables built from it and freed again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/edit_item_filter.h"
#include "common/wrx_reader.h"
#include "ddproc/model/ddproc_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> image(data, data + size);
    WrxFile file = {};
    file.pbImage = image.data();
    file.cbImage = DWORD(image.size());
    LoadDDProcModelFromFile(&file);
    // Every table keeps its end row, whatever the file held.
    const DdColorTables& t = GetDDProcTables();
    size_t keys = 0;
    for (const DdOptionRow& r : t.simulation) keys += strnlen(r.key, sizeof r.key);
    for (const DdColumnHeader& c : t.columns) keys += strnlen(c.key, sizeof c.key);
    if (t.simulation[DD_SIMULATION_ROWS].key[0] || t.rgbProf[DD_GRAPH][DD_RGBPROF_ROWS].key[0]) __builtin_trap();
    // The colour name's rule, whatever its class blocks and lengths hold, filters and cuts while typing.
    if (const EditItemRule* r = GetPaperColorNameRule()) {
        WCHAR name[] = u"Sea \u3042 blue*7 \u00e9";
        int n = int(sizeof name / sizeof name[0]) - 1, removed = 0;
        FilterItemChars(r, nullptr, nullptr, name, &n, &removed);
        keys += size_t(CutItemText(r->nLenKind, name, r->nMaxLen));
    }
    FreeDDProcModel();
    return keys > 0 ? 0 : 0;
}
