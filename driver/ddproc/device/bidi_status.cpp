// The status exports' queries: each makes its own context, converts the answers into the caller's records.
#include "ddproc/device/bidi_status.h"
#include "ddproc/device/bidi_codes.h"

#include <cstdio>

namespace {

// A context for one step, released on every path.
class StepContext {
public:
    // Creation may yield null; the constructor doesn't report it, and request() then answers
    // false.
    StepContext(const BdcEnv& env, const char* address, const char* community)
        : ctx_(CreateBdcContext(address, community, env.szDir)) {}
    ~StepContext() { FreeBdcContext(ctx_); }
    // A copy would hold the same pointer and release it a second time.
    StepContext(const StepContext&) = delete;
    StepContext& operator=(const StepContext&) = delete;
    // Lent, not given away: the pointer, and entries read through it, must not be used after this
    // object's scope ends.
    BdcContext* get() const { return ctx_; }
    bool request(BdcResult r, DWORD limit = 0) const { return ctx_ && BdcRequest(ctx_, r, limit); }

private:
    BdcContext* ctx_;
};

// A code's keyword into a field; a code not in the table, or a row without keyword, leaves the field.
void put_code(char* field, BdcCodeTable t, LONG code)
{
    // Because an unknown code writes nothing, the field keeps what the caller put there; records
    // should be preset if a default is wanted.
    const BdcCodeRow* r = FindBdcCode(t, code);
    if (r && r->keyword) BdcSetKeyword(field, r->keyword);
}

// Equal when both end at the same place with the same characters before it, or when all n
// characters agree without a terminator. What follows the terminator is not compared.
bool same_name(const WCHAR* a, const WCHAR* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

}  // namespace

// Copies entries in the device's order, keeping the first of those that share a name. Returns the
// records written, which can be fewer than the entries read.
int FillEntryPapers(const BdcContext* ctx, DevEntryPaperRec* recs, int capacity)
{
    int written = 0;
    // i walks the device's entries and written the caller's records; they part at the first
    // duplicate. A capacity of zero or less reads nothing.
    for (DWORD i = 0; written < capacity; ++i) {
        const BYTE* e = BdcEntry(ctx, Res_EntryPaperName, i);
        if (!e) break;
        WCHAR name[128];
        // The entry is 280 bytes: the number at 4, 128 wide characters from 8 to 264, then four
        // codes of 4 bytes each.
        BdcCopyTextW(name, 128, e, 280, 8, 128, 127);
        bool seen = false;
        for (int k = 0; k < written && !seen; ++k) seen = same_name(recs[k].szName, name, 128);
        // Skipped before a record is claimed, so duplicates leave no gaps and use up no capacity.
        if (seen) continue;
        DevEntryPaperRec& r = recs[written++];
        std::snprintf(r.szNumber, sizeof r.szNumber, "%u", BdcU32(e, 280, 4));
        std::memcpy(r.szName, name, sizeof name);
        put_code(r.szMediaType, BDC_TABLE(kEntryMediaCodes), LONG(BdcU32(e, 280, 264)));
        put_code(r.szWeight, BDC_TABLE(kEntryWeightCodes), LONG(BdcU32(e, 280, 268)));
        put_code(r.szColor, BDC_TABLE(kEntryColorCodes), LONG(BdcU32(e, 280, 272)));
        put_code(r.szPunch, BDC_TABLE(kEntryPunchCodes), LONG(BdcU32(e, 280, 276)));
    }
    return written;
}

// The caller must have room for 500 records, since no capacity is passed in. The extended flag
// must match the request made on ctx, because it picks both the answer and its layout.
int FillPaperProfiles(const BdcContext* ctx, bool extended, DevPaperProfileRec* recs)
{
    const BdcResult res = extended ? Res_PaperProfileEx : Res_PaperProfile;
    // Both sizes follow from the name length: 8 + 64 * 2 = 136 plus eight 4-byte values is 168; 8
    // + 128 * 2 = 264 plus 32 is 296, and a colour name of 256 bytes brings it to 552.
    const DWORD cb = extended ? 552 : 168;
    // Field offsets of the two layouts: colour, weight unit, weight, media, hole, size, length, width.
    const DWORD basic[] = {136, 140, 144, 148, 152, 156, 160, 164};
    const DWORD ext[] = {264, 268, 272, 276, 280, 284, 288, 292};
    const DWORD* o = extended ? ext : basic;
    int n = 0;
    for (DWORD i = 0; i < 500; ++i) {
        const BYTE* e = BdcEntry(ctx, res, i);
        if (!e) break;
        DevPaperProfileRec& r = recs[n++];
        r.dwNumber = BdcU32(e, cb, 4);
        // The extended name has 128 characters in the entry but the record holds 64, so at most 63
        // are taken in either layout.
        BdcCopyTextW(r.szName, 64, e, cb, 8, extended ? 128 : 64, 63);
        put_code(r.szColor, BDC_TABLE(kColorCodes), LONG(BdcU32(e, cb, o[0])));
        put_code(r.szWeightUnit, BDC_TABLE(kWeightUnitCodes), LONG(BdcU32(e, cb, o[1])));
        put_code(r.szWeight, BDC_TABLE(kWeightCodes), LONG(BdcU32(e, cb, o[2])));
        put_code(r.szMediaType, BDC_TABLE(kProfileMediaCodes), LONG(BdcU32(e, cb, o[3])));
        put_code(r.szHole, BDC_TABLE(kHoleCodes), LONG(BdcU32(e, cb, o[4])));
        put_code(r.szSize, BDC_TABLE(kPaperSizeCodes), LONG(BdcU32(e, cb, o[5])));
        r.dwLength = BdcU32(e, cb, o[6]);
        r.dwWidth = BdcU32(e, cb, o[7]);
        if (extended) BdcCopyTextW(r.szColorName, 128, e, cb, 296, 128, 127);
    }
    return n;
}

// Unlike the entry papers, equal names are all kept. The entry is 144 bytes: order at 4, a
// 128-byte narrow name at 8, and the two sizes at 136 and 140.
int FillCustomPapers(const BdcContext* ctx, DevCustomPaperItem* items, int capacity)
{
    int n = 0;
    for (DWORD i = 0; n < capacity; ++i) {
        const BYTE* e = BdcEntry(ctx, Res_EntryCustomPaper, i);
        if (!e) break;
        DevCustomPaperItem& it = items[n++];
        BdcCopyTextA(it.szName, sizeof it.szName, e, 144, 8, 128, 127);
        it.dwSize1 = BdcU32(e, 144, 136);
        it.dwSize2 = BdcU32(e, 144, 140);
        it.dwOrder = BdcU32(e, 144, 4);
    }
    return n;
}

// Sorts one answer into three lists by its kind and type, keeping the device's order within each
// list.
void FillProfileLists(const BdcContext* ctx, DevColorConfigRec* rec)
{
    DevProfileList* lists[] = {&rec->listA, &rec->listB, &rec->listC};
    DWORD counts[3] = {};
    for (DWORD i = 0; const BYTE* e = BdcEntry(ctx, Res_CMProfile, i); ++i) {
        const DWORD kind = BdcU32(e, 140, 132), type = BdcU32(e, 140, 136);
        // Kind 4 with type 6 goes to listA, kind 1 with type 6 to listB, kind 3 with type 0 to
        // listC. Other pairs give -1 and are passed over.
        const int which = (kind == 4 && type == 6) ? 0 : (kind == 1 && type == 6) ? 1 : (kind == 3 && type == 0) ? 2 : -1;
        // A full list drops its further names, but the loop goes on because later entries may
        // belong to another list. The test for -1 must come first, as it guards the index.
        if (which < 0 || counts[which] >= 50) continue;
        BdcCopyTextW(lists[which]->szNames[counts[which]++], 64, e, 140, 4, 64, 63);
    }
    for (int k = 0; k < 3; ++k) lists[k]->cNames = counts[k];
}

// The incoming *count is not read: recs must have room for kEntryPaperRecords. On failure *count
// stays as it was.
BOOL EntryPaperNameStatus(const BdcEnv& env, const char* address, int* count, DevEntryPaperRec* recs,
                          const char* community)
{
    if (!address || !count || !recs) return FALSE;
    StepContext c(env, address, community);
    if (!c.request(Res_EntryPaperName)) return FALSE;
    *count = FillEntryPapers(c.get(), recs, kEntryPaperRecords);
    return TRUE;
}

BOOL PaperProFileStatus(const BdcEnv& env, const char* address, int* count, DevPaperProfileRec* recs,
                        const char* community)
{
    if (!address || !count || !recs) return FALSE;
    StepContext c(env, address, community);
    // One flag picks both the request and the reader, so the answer is never read with the other
    // layout's offsets.
    const bool ext = env.model.PaperColorName;
    if (!c.request(ext ? Res_PaperProfileEx : Res_PaperProfile)) return FALSE;
    *count = FillPaperProfiles(c.get(), ext, recs);
    return TRUE;
}

// Here *count works both ways: on entry it is the room in items, on return the number filled. It
// must be set before the call.
BOOL InfinitePaperStatus(const BdcEnv& env, const char* address, int* count, DevCustomPaperItem* items,
                         const char* community)
{
    if (!address || !count || !items) return FALSE;
    StepContext c(env, address, community);
    if (!c.request(Res_EntryCustomPaper)) return FALSE;
    *count = FillCustomPapers(c.get(), items, *count);
    return TRUE;
}

// FALSE means either that the request failed or that the value was something other than 2; the
// caller can't tell which.
BOOL FBPostCardStatus(const BdcEnv& env, const char* address, const char* community)
{
    if (!address) return FALSE;
    StepContext c(env, address, community);
    return c.request(Res_FullBleed) && BdcU32(BdcEntry(c.get(), Res_FullBleed, 0), 8, 4) == 2;
}

// Runs its requests in turn and stops at the first that fails. Fields filled by earlier steps stay
// filled, so after FALSE the record may be partly new.
BOOL ColorConfigStatus(const BdcEnv& env, const char* address, DevColorConfigRec* rec, const char* community)
{
    if (!address || !rec) return FALSE;
    // Each step has its own context, released before the next step begins; fill therefore has to
    // copy everything it needs out of the answer.
    auto step = [&](BdcResult r, auto&& fill, DWORD limit = 0) -> bool {
        StepContext c(env, address, community);
        if (!c.request(r, limit)) return false;
        fill(c.get());
        return true;
    };
    auto record = [](const BdcContext* ctx, BdcResult r) { return BdcEntry(ctx, r, 0); };
    if (!step(Res_ToneCurveDef, [&](const BdcContext* ctx) {
            BdcCopyTextW(rec->szDefaultToneCurve, 512, record(ctx, Res_ToneCurveDef), 1028, 4, 512, 511);
        }))
        return FALSE;
    if (!step(Res_CCDefault, [&](const BdcContext* ctx) {
            const BYTE* e = record(ctx, Res_CCDefault);
            rec->ccDefaults[0] = BdcU32(e, 12, 4);
            rec->ccDefaults[1] = BdcU32(e, 12, 8);
        }))
        return FALSE;
    // With the switch off the step is skipped without counting as a failure, and szDevLink keeps
    // the caller's contents. The EntryColorConf steps below work the same way.
    if (env.model.CCD_RGBDevLink && !step(Res_CPDevLink, [&](const BdcContext* ctx) {
            const BYTE* e = record(ctx, Res_CPDevLink);
            // Three names of 128 wide characters, 256 bytes each, after a 4-byte head: 4, 260,
            // 516, ending at 772.
            const DWORD at[] = {4, 260, 516};
            for (int k = 0; k < 3; ++k) BdcCopyTextW(rec->szDevLink[k], 128, e, 772, at[k], 128, 127);
        }))
        return FALSE;
    if (!step(Res_RGBDefProfile, [&](const BdcContext* ctx) {
            const BYTE* e = record(ctx, Res_RGBDefProfile);
            BdcCopyTextW(rec->szRgbProfile, 128, e, 276, 4, 128, 127);
            // The four values follow the name, at 260, 264, 268 and 272, and fill the entry to
            // 276.
            for (int k = 0; k < 4; ++k) rec->rgbValues[k] = BdcU32(e, 276, 260 + 4 * k);
        }))
        return FALSE;
    if (!step(Res_DestProfile, [&](const BdcContext* ctx) {
            BdcCopyTextW(rec->szDestProfile, 128, record(ctx, Res_DestProfile), 260, 4, 128, 127);
        }))
        return FALSE;
    if (env.model.EntryColorConf && !step(Res_ColorConfigDef, [&](const BdcContext* ctx) {
            BdcCopyTextW(rec->szDefaultConfig, 128, record(ctx, Res_ColorConfigDef), 260, 4, 128, 127);
        }))
        return FALSE;
    if (!step(Res_CMProfile, [&](const BdcContext* ctx) { FillProfileLists(ctx, rec); })) return FALSE;
    // The 50 near the end of this statement is the limit handed to the request. The loop stops at
    // the first missing entry, so n ends as the count of rows written.
    if (!step(Res_ToneCurve, [&](const BdcContext* ctx) {
            DWORD n = 0;
            for (; const BYTE* e = BdcEntry(ctx, Res_ToneCurve, n); ++n) {
                rec->toneCurves[n].dwValue = BdcU32(e, 264, 4);
                BdcCopyTextW(rec->toneCurves[n].szName, 512, e, 264, 8, 128, 511);
            }
            rec->cToneCurves = n;
        }, 50))
        return FALSE;
    if (env.model.EntryColorConf && !step(Res_ColorConfig, [&](const BdcContext* ctx) {
            DWORD n = 0;
            for (; const BYTE* e = BdcEntry(ctx, Res_ColorConfig, n); ++n) {
                rec->configs[n].dwValue = BdcU32(e, 264, 4);
                BdcCopyTextW(rec->configs[n].szName, 128, e, 264, 8, 128, 127);
            }
            rec->cConfigs = n;
        }, 8))
        return FALSE;
    // The last step's result is the result of the whole query. Its eight values lie at 4, 8 and so
    // on to 32 in a 36-byte entry.
    return step(Res_EngineScreen, [&](const BdcContext* ctx) {
        for (int k = 0; k < 8; ++k) rec->screens[k] = BdcU32(record(ctx, Res_EngineScreen), 36, 4 + 4 * k);
    });
}

// Two requests: the element defaults, then the tone curves. If the second fails, the defaults
// already copied remain in the record.
BOOL MonoConfigStatus(const BdcEnv& env, const char* address, DevMonoConfigRec* rec, const char* community)
{
    if (!address || !rec) return FALSE;
    {
        // The inner scope releases this context before the second one is created.
        StepContext c(env, address, community);
        // Entry 1 is tested up front because both defaults are required; with just one entry the
        // call fails before writing anything.
        if (!c.request(Res_ElementToneCurve) || !BdcEntry(c.get(), Res_ElementToneCurve, 1)) return FALSE;
        BdcCopyTextW(rec->szElementDefault1, 512, BdcEntry(c.get(), Res_ElementToneCurve, 0), 1036, 12, 512, 511);
        BdcCopyTextW(rec->szElementDefault2, 512, BdcEntry(c.get(), Res_ElementToneCurve, 1), 1036, 12, 512, 511);
    }
    StepContext c(env, address, community);
    if (!c.request(Res_ToneCurve)) return FALSE;
    DWORD n = 0;
    // The request carries no limit here, so the loop itself stops at kMonoToneCurves, and further
    // curves are left out.
    for (; n < kMonoToneCurves; ++n) {
        const BYTE* e = BdcEntry(c.get(), Res_ToneCurve, n);
        if (!e) break;
        rec->toneCurves[n].dwValue = BdcU32(e, 264, 4);
        BdcCopyTextW(rec->toneCurves[n].szName, 512, e, 264, 8, 128, 511);
    }
    rec->cToneCurves = n;
    return TRUE;
}

BOOL GetDevNetGeneralInfo(const BdcEnv& env, const char* address, char* text13, const char* community)
{
    if (!address || !text13) return FALSE;
    StepContext c(env, address, community);
    if (!c.request(Res_NetGeneral)) return FALSE;
    // At most 12 of the entry's 28 characters are taken, so text13 needs 13 bytes to leave room
    // for the terminator.
    BdcCopyTextA(text13, 13, BdcEntry(c.get(), Res_NetGeneral, 0), 32, 4, 28, 12);
    return TRUE;
}

BOOL SendWOL(const BdcEnv& env, const char* address, const char* target, const char* community)
{
    if (!address || !target) return FALSE;
    StepContext c(env, address, community);
    // The wake-up goes through its own request function rather than request(), so the null context
    // has to be tested here.
    return c.get() && BdcRequestSendWOL(c.get(), target);
}
