// Fuzz target: any 2,904 bytes as the stored "CustomPaperData" record and any device answer (20 papers
// in 2,800 bytes) through the list the Custom Paper Setting dialog builds, its one-line texts, the
// record written back and the profile sort. Nothing is read past a name's field, the counts stay
// within the 29 entries, and every name written back is terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/dialogs/paper/custom_paper_list.h"
#include "dproc/services/device/dev_custom_paper.h"

namespace {

void check_record(const dmode::CustomPaperData& rec)
{
    if (rec.nCustom < 0 || rec.nUser < 0 || UINT(rec.nCustom + rec.nUser) > dmode::kCustomPaperEntries)
        std::abort();
    for (const dmode::CustomPaperEntry& e : rec.entries)
        if (std::memchr(e.szName, 0, sizeof e.szName) == nullptr && e.nId != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dmode::CustomPaperData rec{};
    std::memcpy(&rec, data, size < sizeof rec ? size : sizeof rec);
    data += size < sizeof rec ? size : sizeof rec;
    size -= size < sizeof rec ? size : sizeof rec;

    UINT nCustom = 0;
    std::vector<dmode::CustomPaperEntry> list = custompaper::EntriesOf(rec, &nCustom);
    if (nCustom > list.size() || list.size() > dmode::kCustomPaperEntries) std::abort();
    const UserPaperLimits limits{{1000, 1480}, {3200, 4570}};
    for (const dmode::CustomPaperEntry& e : list) {
        WCHAR line[custompaper::kLineCch + 8];
        std::memset(line, 0xA5, sizeof line);
        custompaper::FormatCustomPaperLine(e, (e.nUnit & 1) != 0, limits, line);
        if (std::memchr(line, 0, sizeof(WCHAR) * custompaper::kLineCch) == nullptr) std::abort();
        custompaper::BracketNumber(e.szName);
        custompaper::IsBlankName(e.szName);
    }
    custompaper::NextCustomId(list);

    dmode::CustomPaperData out{};
    custompaper::WriteCustomPaperList(list, nCustom, &out);
    check_record(out);
    custompaper::StoreCustomPaperList(&rec);
    check_record(rec);

    // The device's answer: its papers become the device list with their ids.
    DevCustomPaperItem items[DEV_CUSTOM_ITEMS] = {};
    std::memcpy(items, data, size < sizeof items ? size : sizeof items);
    BuildDevCustomPaperList(items);
    if (g_DevCustomPaperList.dwCount > dmode::kDevPapers) std::abort();
    for (const dmode::DevCustomPaper& p : g_DevCustomPaperList.papers)
        if (std::memchr(p.szName, 0, sizeof p.szName) == nullptr) std::abort();
    return 0;
}
