// Fuzz target: any bytes as the device's answers to a Configure page request (option rows, tray rows,
// the key record and the request's flags) mapped onto a copy of the device block, and any text through
// the Start Up address check. Answers are read within their fields; tray entries beyond the requested
// trays, and every field the answers do not name, must stay as they were; a web address, when one is
// built, is an http URL of host characters only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/pages/configure/configure_answers.h"

namespace {

// The key is copied without a bound, so it must fit the row's key field with its terminator.
PlainOptionItem row(const char* key, LONG value)
{
    PlainOptionItem it{};
    it.head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(it.head.key, key);
    it.head.value = value;
    return it;
}

// The lists the mapping looks answers up in, each closed by an all-zero row. The pointers in defs,
// lists and m lead into the object's own arrays, so a copy would still point at the original; keep
// it in one place.
struct Model {
    PlainOptionItem trays[4] = {row("AutoSelect", 7), row("Tray1", 1), row("PITray", 30), {}};
    PlainOptionItem machine[3] = {row("C4500", 0), row("C4500P", 1), {}};
    PlainOptionItem intray[3] = {row("DisOpInTray1", 0), row("EnaOpInTray1", 1), {}};
    PlainOptionItem sizes[3] = {row("A4", 9), row("MediaTypeList_Size_Unknown", -1), {}};
    PlainOptionItem types[2] = {row("Plain", 256), {}};
    PlainOptionItem holes[3] = {row("Punch_OFF", 4), row("MediaTypeList_Hole_Unknown", 255), {}};
    PlainOptionItem units[2] = {row("WeightUnit_g_m2", 0), {}};
    DeviceOptionDef defs[3] = {};
    MediaTypeLists lists{};
    UiDeviceModel m{};
    Model()
    {
        defs[0].cb = defs[1].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs[0].key, "OpMachine");
        defs[0].pValues = &machine[0].head;
        std::strcpy(defs[1].key, "OpInTray1");
        defs[1].pValues = &intray[0].head;
        lists.apList[MTL_SIZE] = &sizes[0].head;
        lists.apList[MTL_TYPE] = &types[0].head;
        lists.apList[MTL_HOLE] = &holes[0].head;
        m.pInTray = &trays[0].head;
        m.pMediaPrePunched = &holes[0].head;
        m.pWeightUnitDoc = &units[0].head;
        m.bEncryptionKey = m.bUsePITrayDeviceInfo = 1;
        m.nDlg_DefaultMediaType = 2;
    }
};

// Accepts the http prefix followed only by letters, digits and the marks of a host, port,
// bracketed IPv6 address or path. A space, '%', '@' or '?' fails.
bool host_url(const WCHAR* w)
{
    const char16_t* p = w;
    if (std::char_traits<char16_t>::compare(p, u"http://", 7) != 0) return false;
    for (p += 7; *p; ++p) {
        const char16_t c = *p;
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
                        c == u'-' || c == u':' || c == u'[' || c == u']' || c == u'/';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// The input is spent in a fixed order: model switches, option answers, tray answers, key record,
// flags, address. Moving a take() changes what every saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Model* model = new Model;
    pUiDeviceModel = &model->m;
    g_pDeviceOptionDef = model->defs;
    g_pMediaTypeLists = &model->lists;
    if (size < 1) return 0;
    // Both settings share one byte: 13 gives media type 3 and, from bit 3, a paper profile flag of
    // 1.
    model->m.nDlg_MediaType = data[0] % 5;
    model->m.bMediaPaperProfile = (data[0] >> 3) & 1;
    ++data;
    --size;

    auto dev = std::make_unique<DevOption>();
    // Every option index starts as 0x33333333, which no mapped 0 or 1 can be mistaken for.
    std::memset(dev.get(), 0x33, sizeof(DevOption));
    DevOptionRequest req{};
    if (!BuildDevOptionRequest(&req, dev.get())) return 0;
    // Copied after the request is built and before any mapping, so the comparisons below see only
    // what the mapping changed.
    auto before = std::make_unique<DevOption>(*dev);
    // Copies what is left when the input is shorter than n and leaves the rest of dst alone: with
    // 10 bytes left, a take of 16 fills 10.
    auto take = [&](void* dst, size_t n) {
        const size_t k = n < size ? n : size;
        std::memcpy(dst, data, k);
        data += k;
        size -= k;
    };
    take(req.pOptions, req.cOptions * sizeof(OptionAnswer));
    take(req.pTrays, req.cTrays * sizeof(TrayAnswer));
    take(req.abKeyRecord, sizeof req.abKeyRecord);
    BYTE flags = 0;
    take(&flags, 1);
    req.bKeyFetched = flags & 1;
    req.bAuthMapped = (flags >> 1) & 1;
    // Raw storage, zeroed instead of constructed, so it is released by operator delete with no
    // destructor. The zeros also make the acquired key an empty string until a mapping writes it.
    SheetWorkArea* work = static_cast<SheetWorkArea*>(::operator new(sizeof(SheetWorkArea)));
    std::memset(work, 0, sizeof(SheetWorkArea));

    MapDevOptionAnswers(&req, dev.get());
    BOOL useChanged = FALSE;
    MapDevEncryptionKeyAnswer(nullptr, &req, dev.get(), work, &useChanged);
    MapDevTrayValues(&req, dev.get());
    ResetInserterTrayEntries(dev.get());
    // An option may end as 0, 1 or its old value; a 2 traps.
    for (DWORD i = 0; i < req.cOptions; ++i)
        if (dev->dwDeviceOptionIndex[i] > 1 && dev->dwDeviceOptionIndex[i] != before->dwDeviceOptionIndex[i])
            __builtin_trap();
    for (DWORD t = req.cTrays; t < DEVDMODE_TRAYS; ++t)
        if (std::memcmp(&dev->TraySetting[t], &before->TraySetting[t], sizeof(TraySetting)) != 0) __builtin_trap();
    // Compares the slots after the requested options, 4 bytes each; if all were requested the
    // length is 0 and the test passes.
    if (std::memcmp(&dev->dwDeviceOptionIndex[req.cOptions], &before->dwDeviceOptionIndex[req.cOptions],
                    (DEVDMODE_DEVICE_OPTIONS - req.cOptions) * 4) != 0)
        __builtin_trap();
    if (strnlen(work->szAcquiredKey, sizeof work->szAcquiredKey) > 20) __builtin_trap();
    ::operator delete(work);
    // Stays after the checks, which still read the request's counts.
    FreeDevOptionRequest(&req);

    char address[80] = {};
    // Taking 79 of the 80 zeroed bytes leaves the last one as terminator.
    take(address, 79);
    WCHAR url[96];
    // The URL is looked at only when the builder reports success, since the buffer is not
    // initialised here.
    if (BuildDevWebPageUrl(0, address, url, 96) && !host_url(url)) __builtin_trap();
    return 0;
}
