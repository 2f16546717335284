// Fuzz target: any bytes as a cached catalogue blob (with any count) and as VARNEL_D's entry-paper
// and profile buffers (with any reported count), through the blob check and the converters over a
// small model. The slots must stay within their 257 and 501, every text must end inside its field,
// and a blob that passes the check must be the slots and their check value exactly.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/registry_lists.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"

// The first input byte picks a path, the next four give the count and the rest is the body. Paths
// 0 and 1 put the body through IsCatalogueBlobIntact, then terminate the texts in a typed copy of
// the slots. Paths 2 and 3 lay the body over device records and convert them into slots. A broken
// rule ends in __builtin_trap. The global defined here is pointed at one static Model before any
// path runs.
UiDeviceModel* pUiDeviceModel = nullptr;

namespace {

// Value-initialisation zeroes what is not set here. The strcpy is unbounded, so keys must be short
// literals.
PlainOptionItem row(const char* key, LONG value)
{
    PlainOptionItem it{};
    it.head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(it.head.key, key);
    it.head.value = value;
    return it;
}

// The tables are handed over as bare pointers without lengths, so each array closes with a zeroed
// item. The constructor stores addresses of its own members; a copied Model would still point into
// its source.
struct Model {
    PlainOptionItem types[3] = {row("Plain", 1), row("Envelope", 270), {}};
    PlainOptionItem weights[2] = {row("W80", 80), {}};
    PlainOptionItem sizes[3] = {row("A4", 9), row("UserPaper", 256), {}};
    PlainOptionItem punches[2] = {row("Punch_OFF", 0), {}};
    UiDeviceModel m{};
    Model()
    {
        m.pMediaType = &types[0].head;
        m.pMediaWeight = m.pMediaColor = m.pWeightUnitDoc = &weights[0].head;
        m.pOutPaperSize = &sizes[0].head;
        m.pMediaPrePunched = &punches[0].head;
    }
};

bool ends_inside_w(const WCHAR* p, size_t cch)
{
    for (size_t i = 0; i < cch; ++i)
        if (!p[i]) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Model model;
    pUiDeviceModel = &model.m;
    if (size < 5) return 0;
    int32_t count;
    // Copied bytewise because data + 1 need not be aligned. The count may be negative and need not
    // match the body's length.
    std::memcpy(&count, data + 1, 4);
    const uint8_t* body = data + 5;
    const size_t cb = size - 5;
    using namespace paperdlg;
    switch (data[0] % 4) {
    case 0:
    case 1: {
        const CatalogueBlob& blob = data[0] % 4 == 0 ? kEntryPaperBlob : kPaperProfileBlob;
        // The body as the blob, or as the blob's slots under their own correct check value.
        std::vector<BYTE> buf(body, body + cb);
        // Bit 7 is independent of the path: 0x81 takes the profile blob (0x81 % 4 is 1) and gives
        // it a matching check value. The resize cuts or zero-fills the body to the slots plus four
        // bytes, so the code behind the check is reached.
        if (data[0] & 0x80) {
            buf.resize(blob.cbSlots + 4);
            const DWORD check = CalcRegListChecksum(buf.data(), blob.cbSlots);
            std::memcpy(buf.data() + blob.cbSlots, &check, 4);
        }
        // The cast turns a count of -1 into 4294967295, which the nMax test below must never see
        // pass.
        if (!IsCatalogueBlobIntact(buf.data(), DWORD(buf.size()), DWORD(count), blob)) return 0;
        if (buf.size() != blob.cbSlots + 4 || DWORD(count) > blob.nMax) __builtin_trap();
        if (blob.cbSlots == kEntryListBytes) {
            auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
            std::memcpy(list.get(), buf.data(), kEntryListBytes);
            // A correct check value says nothing about the texts, so unterminated names get this
            // far and must be closed here.
            TerminateEntryPaperTexts(list.get());
            for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i)
                if (!ends_inside_w(list[i].szName, 128) || !ends_inside_w(list[i].szNumberText, 16)) __builtin_trap();
        } else {
            auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
            std::memcpy(list.get(), buf.data(), kProfileListBytes);
            TerminatePaperProfileTexts(list.get());
            for (DWORD i = 0; i < PAPER_PROFILE_SLOTS; ++i)
                if (!ends_inside_w(list[i].ppf.szPPFName, 64) || !ends_inside_w(list[i].ppf.szPPFColorName, 128))
                    __builtin_trap();
        }
        break;
    }
    case 2: {
        auto recs = std::make_unique<DevEntryPaperRec[]>(ENTRY_PAPER_MAX);
        // Records beyond the body stay zero, while count may still claim more of them than the
        // body filled.
        std::memcpy(recs.get(), body, cb < kEntryDeviceBufferBytes ? cb : kEntryDeviceBufferBytes);
        auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
        auto stored = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
        ConvertDevEntryPapers(recs.get(), list.get(), count);
        for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i) {
            if (!ends_inside_w(list[i].szName, 128) || !ends_inside_w(list[i].szNumberText, 16)) __builtin_trap();
            // A slot is either empty or holds the paper of its own number: number 5 may stand only
            // in slot 5. Slot 0 is exempt.
            if (i > 0 && list[i].nNumber != 0 && list[i].nNumber != SHORT(i)) __builtin_trap();
        }
        // The result is unused; the call only exercises the comparison against an all-zero stored
        // list.
        IsEntryPaperListChanged(list.get(), stored.get(), count, count);
        break;
    }
    default: {
        auto recs = std::make_unique<DevPaperProfileRec[]>(PAPER_PROFILE_MAX);
        std::memcpy(recs.get(), body, cb < kProfileDeviceBufferBytes ? cb : kProfileDeviceBufferBytes);
        auto list = std::make_unique<PaperProfile[]>(PAPER_PROFILE_SLOTS);
        ConvertDevPaperProfiles(recs.get(), list.get(), count);
        for (DWORD i = 0; i < PAPER_PROFILE_SLOTS; ++i) {
            const PPFValue p = list[i].ppf;
            if (!ends_inside_w(p.szPPFName, 64) || !ends_inside_w(p.szPPFColorName, 128)) __builtin_trap();
            // Whatever the device reports, the converted feed direction must lie in 0 to 3.
            if (p.nPPFFeedDirection < 0 || p.nPPFFeedDirection > 3) __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
