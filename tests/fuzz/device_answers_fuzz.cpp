// Fuzz target: arbitrary device answer rows (keywords without terminators, texts that fill their
// fields, any counts) mapped into a copy of the device-option block. The mapping may only write
// the 18 tray records and the choice indexes, and an index only within its option's choice list.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"

// The model's lists, which the mapping reads through these; small fixed ones stand in here.
UiDeviceModel* pUiDeviceModel;
DeviceOptionDef* g_pDeviceOptionDef;
MediaTypeLists* g_pMediaTypeLists;

namespace {

// Owns one option list: a row for each keyword, with values counting from 1, then one spare row.
struct List {
    explicit List(std::initializer_list<const char*> keys)
    {
        // The spare row keeps its value-initialised contents, so a walk over the list meets a row
        // with cb 0 after the last keyword.
        rows.resize(keys.size() + 1);
        LONG v = 0;
        for (const char* k : keys) {
            rows[size_t(v)].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strncpy(rows[size_t(v)].head.key, k, 31);
            rows[size_t(v)].head.value = v + 1;
            ++v;
        }
    }
    // Points into the vector's storage, so rows must not grow or move once this has been handed
    // out.
    OptionItem* first() { return &rows[0].head; }
    std::vector<PlainOptionItem> rows;
};

// Builds the model, option table and media lists and points the three globals at its own members,
// so it must outlive each mapping call.
struct Setup {
    Setup()
    {
        std::memset(model, 0, sizeof model);
        pUiDeviceModel = reinterpret_cast<UiDeviceModel*>(model);
        pUiDeviceModel->bPaperColorName = 1;
        pUiDeviceModel->bMediaPaperProfile = 1;
        pUiDeviceModel->nDlg_DefaultMediaType = 2;
        pUiDeviceModel->pWeightUnitDoc = units.first();
        std::memset(defs, 0, sizeof defs);
        // Fills two of the three rows; the last stays zero behind them.
        for (int i = 0; i < 2; ++i) {
            defs[i].cb = sizeof(DeviceOptionDef);
            std::strcpy(defs[i].key, i ? "OpHDD" : "OpFinisher");
            defs[i].pValues = i ? two.first() : three.first();
        }
        g_pDeviceOptionDef = defs;
        for (int i = 0; i < MTL_COUNT; ++i)
            lists.apList[i] = i == MTL_UNUSED ? nullptr : three.first();
        g_pMediaTypeLists = &lists;
    }
    alignas(8) BYTE model[sizeof(UiDeviceModel)];
    // Initialised before the constructor body runs, which already takes their first rows.
    List units{"gsm", "lb"}, three{"A", "b", "LongerKeyword"}, two{"No", "Yes"};
    DeviceOptionDef defs[3];
    MediaTypeLists lists{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 2)
        return 0;
    // Counts may exceed what the block holds: a second byte of 47 gives 23 trays against 18
    // records.
    const DWORD cOptions = data[0] % 8, cTrays = data[1] % 24;
    data += 2;
    size -= 2;
    std::vector<OptionAnswer> options(cOptions);
    std::vector<TrayAnswer> trays(cTrays);
    const size_t cbOptions = options.size() * sizeof(OptionAnswer), cbTrays = trays.size() * sizeof(TrayAnswer);
    // With short input, the rows not reached keep their value-initialised contents.
    if (cbOptions) std::memcpy(options.data(), data, size < cbOptions ? size : cbOptions);
    if (size > cbOptions && cbTrays)
        std::memcpy(trays.data(), data + cbOptions, size - cbOptions < cbTrays ? size - cbOptions : cbTrays);

    static DevOption before, work;
    // A non-zero fill makes a stray write of zeros show up in the comparison.
    std::memset(&before, 0x3C, sizeof before);
    // Left at the fill, an index that no answer touches would fail the range check at the end.
    for (DWORD& i : before.dwDeviceOptionIndex) i = 0;
    std::memcpy(&work, &before, sizeof work);
    BOOL changed = FALSE;
    ApplyOptionAnswers(options.data(), cOptions, &work, &changed);
    ApplyTrayAnswers(trays.data(), cTrays, &work, &changed);
    const size_t trayBytes = DEVDMODE_TRAYS * sizeof(TraySetting);
    // Only the first two indexes may change, as the table has two options; later ones are compared
    // like other bytes.
    const size_t indexAt = offsetof(DevOption, dwDeviceOptionIndex), indexEnd = indexAt + 2 * sizeof(DWORD);
    const BYTE* a = reinterpret_cast<const BYTE*>(&before);
    const BYTE* b = reinterpret_cast<const BYTE*>(&work);
    // Starting at trayBytes relies on the tray records lying at the front of DevOption.
    for (size_t i = trayBytes; i < sizeof(DevOption); ++i)
        if ((i < indexAt || i >= indexEnd) && a[i] != b[i])
            __builtin_trap();
    // Three choices allow 0 to 2, two allow 0 to 1; DWORD is unsigned, so a stored -1 traps too.
    if (work.dwDeviceOptionIndex[0] > 2 || work.dwDeviceOptionIndex[1] > 1)
        __builtin_trap();
    return 0;
}
