// The configuration query: preliminary requests, the model check, option answer rules, tray papers, the wait.
#include "ddproc/device/bidi_config.h"
#include "ddproc/device/bidi_codes.h"

#include <strings.h>

namespace {

// Option rules.
struct OptionComponentRule {
    // An option entry must agree in number, kind and name before it counts as this component.
    DWORD number, kind;
    const char* name;
    // Has a meaning only together with the pass: 0x100 is the stapler in pass 1 and the relay unit
    // in pass 2. The two sets of bits must never be merged.
    DWORD bit;
    int pass;
};
constexpr OptionComponentRule kComponentRules[] = {
    {1, 3, "Large Capacity Tray1", 0x1, 1},          {2, 3, "Large Capacity Tray2", 0x2, 1},
    {3, 3, "3 Tray PFU", 0x4, 1},                    {4, 3, "BypassTray", 0x8, 1},
    {5, 5, "Stapler", 0x100, 1},                     {6, 5, "Ring Binder", 0x200, 1},
    {7, 6, "Saddle Unit", 0x10000, 1},               {8, 6, "Punch Kit", 0x20000, 1},
    {9, 6, "Cover Sheet Feeder", 0x40000, 1},        {10, 6, "Z Folding Unit", 0x80000, 1},
    {12, 6, "Multi Hole Punch Unit 1", 0x8000000, 1}, {18, 5, "Open Stacker", 0x10000, 2},
    {19, 5, "Multi Hole Punch Unit 2", 0x200000, 1},
    {20, 5, "External Finisher(middle of configuration)", 0x400000, 1},
    {21, 5, "Relay Unit", 0x100, 2},
};
static_assert(sizeof kComponentRules / sizeof kComponentRules[0] == 15);

// One possible answer with its conditions. A mask of 0 sets no condition, so a row of zeros always
// holds and must stand last in its list. More specific rows must come before more general ones,
// because the first that holds is taken.
struct OptionAnswerCandidate {
    DWORD model, option, finisher, memory, path;
    const char* answer;
};
// Ties an option keyword to its candidates. Pass 0 means that the rule applies in every pass.
struct OptionAnswerRule {
    const char* option;
    int pass;
    const OptionAnswerCandidate* candidates;
    size_t count;
};
#define CANDS(name, ...) constexpr OptionAnswerCandidate name[] = {__VA_ARGS__};
CANDS(kMachine, {0x1, 0, 0, 0, 0, "OpMachine1"}, {0, 0, 0, 0, 0, "OpMachine1"})
CANDS(kInTray, {0, 0x9, 0, 0, 0, "OpInTrayUnit4"}, {0, 0xA, 0, 0, 0, "OpInTrayUnit5"},
      {0, 0x4, 0, 0, 0, "OpInTrayUnit1"}, {0, 0x2, 0, 0, 0, "OpInTrayUnit3"}, {0, 0x1, 0, 0, 0, "OpInTrayUnit2"},
      {0, 0, 0, 0, 0, "DisOpInTrayUnit"})
CANDS(kPunch, {0, 0x20000, 0x10, 0, 0, "OpPunchKit3"}, {0, 0x20000, 0x8, 0, 0, "OpPunchKit2"},
      {0, 0x20000, 0x4, 0, 0, "OpPunchKit4"}, {0, 0x20000, 0x1, 0, 0, "OpPunchKit1"},
      {0, 0, 0, 0, 0, "DisOpPunchKit"})
CANDS(kSaddle, {0, 0x10000, 0, 0, 0, "SaddleKit1"}, {0, 0, 0, 0, 0, "DisSaddleKit"})
CANDS(kStapler, {0, 0x100, 0, 0, 0, "OpStaplerUnit1"}, {0, 0, 0, 0, 0, "DisOpStaplerUnit"})
CANDS(kCover, {0, 0x40000, 0, 0, 0, "OpCoverSheetUnit1"}, {0, 0, 0, 0, 0, "DisOpCoverSheetUnit"})
CANDS(kStream, {0, 0x8000000, 0, 0, 0, "OpStreamPunch1"}, {0, 0x200000, 0, 0, 0, "EnaOpStreamPunch"},
      {0, 0, 0, 0, 0, "DisOpStreamPunch"})
CANDS(kZFold, {0, 0x80000, 0x10, 0, 0, "OpZFoldUnit3"}, {0, 0x80000, 0x8, 0, 0, "OpZFoldUnit2"},
      {0, 0x80000, 0x4, 0, 0, "OpZFoldUnit4"}, {0, 0x80000, 0x1, 0, 0, "OpZFoldUnit1"},
      {0, 0, 0, 0, 0, "DisOpZFoldUnit"})
CANDS(kRing, {0, 0x200, 0, 0, 0, "OpRingBinder1"}, {0, 0, 0, 0, 0, "DisOpRingBinder"})
CANDS(kRelay, {0, 0x100, 0, 0, 0, "OpRelayUnit1"}, {0, 0, 0, 0, 0, "DisOpRelayUnit"})
CANDS(kExtFns, {0, 0x400000, 0, 0, 0, "OpExtFNSUnit1_Middle"}, {0, 0, 0, 0, 0, "DisOpExtFNSUnit_Middle"})
CANDS(kStacker, {0, 0x10000, 0, 0, 0, "OpOpenStacker1"}, {0, 0, 0, 0, 0, "DisOpOpenStacker"})
#undef CANDS
#define RULE(opt, pass, c) {opt, pass, c, sizeof c / sizeof c[0]}
constexpr OptionAnswerRule kAnswerRules[] = {
    RULE("OpMachine", 0, kMachine),        RULE("OpInTrayUnit", 1, kInTray),
    RULE("OpPunchKit", 1, kPunch),         RULE("OpSaddleKit", 1, kSaddle),
    RULE("OpStaplerUnit", 1, kStapler),    RULE("OpCoverSheetUnit", 1, kCover),
    RULE("OpStreamPunch", 1, kStream),     RULE("OpZFoldUnit", 1, kZFold),
    RULE("OpRingBinder", 1, kRing),        RULE("OpRelayUnit", 2, kRelay),
    RULE("OpExtFNSUnit_Middle", 1, kExtFns), RULE("OpOpenStacker", 2, kStacker),
};
#undef RULE
static_assert(sizeof kAnswerRules / sizeof kAnswerRules[0] == 12);

// Compared arc by arc in IsSupportedModelOid, which also requires the device's identifier to end
// right after the last of these 14 arcs.
constexpr WORD kSupportedOid[] = {1, 3, 6, 1, 4, 1, 40729, 1, 1, 1, 2, 1, 126, 2};

// Answer field offsets.
enum : DWORD {
    kOptNumber = 4, kOptKind = 8, kOptName = 12, kOptNameSize = 64,
    kFinisherCaps = 136, kMemoryKind = 8, kMediaPathCode = 4,
};

// Collects the bits of the components found in the option answer, for one pass only. Without an
// option answer the inner loop ends at once and the result is 0.
DWORD component_bits(const BdcContext* ctx, int pass)
{
    DWORD bits = 0;
    for (const OptionComponentRule& r : kComponentRules) {
        if (r.pass != pass) continue;
        DWORD matches = 0;
        for (DWORD i = 0; const BYTE* e = BdcEntry(ctx, Res_Option, i); ++i) {
            // One byte longer than the field, so a name that fills all 64 bytes without a zero is
            // still compared whole.
            char name[kOptNameSize + 1];
            BdcCopyTextA(name, sizeof name, e, 76, kOptName, kOptNameSize, kOptNameSize);
            if (BdcU32(e, 76, kOptNumber) == r.number && BdcU32(e, 76, kOptKind) == r.kind &&
                strcasecmp(name, r.name) == 0)
                ++matches;
        }
        // Exactly one matching entry is required. If the device lists the same component twice,
        // its bit stays clear, just as if it were absent.
        if (matches == 1) bits |= r.bit;
    }
    return bits;
}

// Each pair gives a bit when a single finisher entry has all the capability bits of its mask;
// capabilities of different entries are not added up. Masks overlap: 0x50 contains 0x10, so such
// an entry yields 1 and 16, together 0x11. The candidate lists therefore test 0x10 before 0x1,
// which makes this entry OpPunchKit3 rather than OpPunchKit1.
DWORD finisher_bits(const BdcContext* ctx)
{
    static const DWORD kPairs[][2] = {{0x10, 1}, {0x20, 2}, {0x100000, 4}, {0x30, 8}, {0x50, 16}};
    DWORD bits = 0;
    for (const auto& p : kPairs)
        for (DWORD i = 0; const BYTE* e = BdcEntry(ctx, Res_Finisher, i); ++i)
            if ((BdcU32(e, 140, kFinisherCaps) & p[0]) == p[0]) {
                bits |= p[1];
                break;
            }
    return bits;
}

// As with the components, exactly one entry of kind 3 sets the flag; none or several give 0.
DWORD memory_flag(const BdcContext* ctx)
{
    DWORD n = 0;
    for (DWORD i = 0; const BYTE* e = BdcEntry(ctx, Res_Memory, i); ++i)
        if (BdcU32(e, 12, kMemoryKind) == 3) ++n;
    return n == 1 ? 1 : 0;
}

// Code 0 becomes bit 1 and code 1 becomes bit 2, so a genuine code 0 can be told apart from a
// missing answer, which gives 0.
DWORD media_path_bits(const BdcContext* ctx)
{
    const BYTE* e = BdcEntry(ctx, Res_MediaPath, 0);
    if (!e) return 0;
    const DWORD code = BdcU32(e, 8, kMediaPathCode);
    return code == 0 ? 1 : code == 1 ? 2 : 0;
}

bool candidate_holds(const OptionAnswerCandidate& c, DWORD M, DWORD B, DWORD F, DWORD S, DWORD T)
{
    // The low five bits are compared as a whole, the higher ones singly. Low bits 0x9 pick the
    // candidate 0x9, but 0x5 fits neither 0x1 nor 0x4, so the tray option ends at its default. For
    // 0x20000 it is enough that this bit is set, whatever else is installed.
    const DWORD o = c.option;
    const bool opt = o == 0 || o == (B & 0x1F) || o == (o & B & 0x00600300) || o == (o & B & 0x082F0000) ||
                     o == (B & 0x10);
    return (c.model == 0 || (c.model & M)) && opt && (c.finisher == 0 || (c.finisher & F)) &&
           (c.memory == 0 || (c.memory & S)) && (c.path == 0 || (c.path & T));
}

// The keyword of a code into a 32-byte field; unknown codes and rows without one leave it empty.
void set_code(char* field, BdcCodeTable t, LONG code)
{
    // The field is always rewritten. A code without a keyword thus replaces an Unknown text from
    // ResetTrayStatus with an empty one.
    const BdcCodeRow* r = FindBdcCode(t, code);
    BdcSetKeyword(field, r && r->keyword ? r->keyword : "");
}

const char* tray_media(LONG type, LONG color)
{
    // The type is compared in every rule, the colour only when flag 2 is set. No match gives an
    // empty text, not null, so the result can go straight to BdcSetKeyword.
    for (const BdcMediaRule& r : kTrayMediaRules)
        if (r.type == type && (!(r.flags & 2) || r.color == color)) return r.keyword;
    return "";
}

// Numbers 3 and 6 both stand for InTray3. Number 0, anything from 8 up and unknown expansion
// numbers give null, and find_tray skips such entries.
const char* tray_keyword(DWORD number, bool expansion)
{
    if (expansion) return number == 1 ? "PITray1" : number == 2 ? "PITray2" : nullptr;
    static const char* const kTrays[] = {nullptr, "InTray1", "InTray2", "InTray3", "InTray4",
                                         "InTray5", "InTray3", "InTrayManual"};
    return number < 8 ? kTrays[number] : nullptr;
}

// Returns the first entry whose number maps to the keyword; if both 3 and 6 are present, their
// order in the answer decides. The compare stops at 32 characters because the keyword comes from a
// 32-byte field. The pointer lies inside the context's buffer and lives no longer than that.
const BYTE* find_tray(const BdcContext* ctx, BdcResult r, const char* keyword, bool expansion)
{
    for (DWORD i = 0; const BYTE* e = BdcEntry(ctx, r, i); ++i) {
        const char* k = tray_keyword(BdcU32(e, ctx->results[r].cbEntry, 4), expansion);
        if (k && strncasecmp(k, keyword, 32) == 0) return e;
    }
    return nullptr;
}

}  // namespace

// PaperColorName takes precedence over MediaPaperProfile when both are on. The request and
// FillTrayRows both take the level from here, so the entry size and the offsets read from it
// agree.
DWORD BdcInputTrayLevel(const BdcModel& m) { return m.PaperColorName ? 4 : m.MediaPaperProfile ? 3 : 2; }

BOOL IsSupportedModelOid(const BdcContext* ctx)
{
    const BYTE* oid = ctx->devName + kBdcOidOffset;
    const size_t n = sizeof kSupportedOid / sizeof kSupportedOid[0];
    // Runs one step past the last arc: the arc behind it must be 0, otherwise a longer identifier
    // with the same beginning would match. A device name that was never requested is all zero and
    // fails at the first arc.
    for (size_t i = 0; i <= n; ++i) {
        const WORD arc = BdcU16(oid, kBdcDevNameSize - kBdcOidOffset, DWORD(2 * i));
        if (i == n) return arc == 0;
        if (arc != kSupportedOid[i]) return FALSE;
    }
    return FALSE;
}

// Writes an answer into each row whose option has a rule for this pass and leaves the other rows
// as they are. It does not clear old answers; QueryDeviceConfig does that once before pass 1, so
// that pass 2 adds to the results of pass 1.
void ApplyOptionAnswerRules(const BdcContext* ctx, BOOL bModelMatch, int pass, OptionAnswer* rows, DWORD count)
{
    if (!rows) return;
    const DWORD M = bModelMatch ? 0x10000 : 0;
    const DWORD B = component_bits(ctx, pass);
    const DWORD F = finisher_bits(ctx);
    const DWORD S = memory_flag(ctx);
    const DWORD T = media_path_bits(ctx);
    for (DWORD i = 0; i < count; ++i) {
        // The extra byte guarantees a terminator for strcasecmp when the option fills all 32
        // bytes.
        char option[33] = {};
        std::memcpy(option, rows[i].option, 32);
        for (const OptionAnswerRule& r : kAnswerRules) {
            if (strcasecmp(option, r.option) != 0 || (r.pass != pass && r.pass != 0)) continue;
            for (size_t c = 0; c < r.count; ++c)
                if (candidate_holds(r.candidates[c], M, B, F, S, T)) {
                    BdcSetKeyword(rows[i].answer, r.candidates[c].answer);
                    break;
                }
            break;
        }
    }
}

void ResetTrayStatus(DevTrayStatus& row)
{
    // The first 32 bytes survive the reset, since FillTrayRows looks up row.szTray after calling
    // this.
    std::memset(reinterpret_cast<BYTE*>(&row) + 32, 0, sizeof row - 32);
    BdcSetKeyword(row.szSize, "MediaTypeList_Size_Unknown");
    BdcSetKeyword(row.szFeed, "MediaTypeList_Orient_Unknown");
    BdcSetKeyword(row.szMediaType, "MediaTypeList_Type_Unknown");
    BdcSetKeyword(row.szWeight, "MediaTypeList_Weight_Unknown");
    BdcSetKeyword(row.szColor, "MediaTypeList_Color_Unknown");
    BdcSetKeyword(row.szHole, "MediaTypeList_Hole_Unknown");
}

// Fills the rows in two rounds: first from the input-tray answer, then, if the model has the
// switch, from the expansion-tray answer. The first round resets every row, so the second must
// come after it. A tray that neither answer contains keeps the Unknown texts.
void FillTrayRows(const BdcContext* ctx, const BdcModel& m, DevTrayStatus* rows, DWORD count)
{
    if (!rows) return;
    const DWORD level = BdcInputTrayLevel(m);
    const DWORD cb = ctx->results[Res_InputTray].cbEntry;
    for (DWORD i = 0; i < count; ++i) {
        DevTrayStatus& row = rows[i];
        ResetTrayStatus(row);
        const BYTE* e = find_tray(ctx, Res_InputTray, row.szTray, false);
        if (!e) continue;
        set_code(row.szSize, BDC_TABLE(kPaperSizeCodes), BdcU16(e, cb, 12));
        set_code(row.szFeed, BDC_TABLE(kFeedCodes), LONG(BdcU32(e, cb, 88)));
        BdcSetKeyword(row.szMediaType, tray_media(LONG(BdcU32(e, cb, 16)), LONG(BdcU32(e, cb, 96))));
        set_code(row.szWeight, BDC_TABLE(kWeightCodes), LONG(BdcU32(e, cb, 92)));
        set_code(row.szColor, BDC_TABLE(kColorCodes), LONG(BdcU32(e, cb, 96)));
        set_code(row.szHole, BDC_TABLE(kHoleCodes), LONG(BdcU32(e, cb, 100)));
        row.dwValue = BdcU16(e, cb, 20);
        // At level 2 the two texts fill the rest of the 556-byte entry: 128 wide characters from
        // 172 to 428, then 128 bytes up to 556. The other levels use these offsets differently.
        if (level == 2) {
            BdcCopyTextW(row.szText, 128, e, cb, 172, 128, 127);
            BdcCopyTextA(row.szTextA, 128, e, cb, 428, 128, 127);
        } else {
            set_code(row.szWeightUnit, BDC_TABLE(kWeightUnitCodes), LONG(BdcU32(e, cb, 180)));
            // The text runs up to the second value, which sits at the entry's end at level 3.
            const DWORD valueAt = level == 4 ? 440 : 312;
            row.dwValue2 = BdcU32(e, cb, valueAt);
            // At level 3 the text has (312 - 184) / 2 = 64 characters, at level 4 (440 - 184) / 2
            // = 128. A fixed 128 would read the value behind the text as characters at level 3.
            BdcCopyTextW(row.szText2, 128, e, cb, 184, (valueAt - 184) / 2, 127);
            if (level == 4) BdcCopyTextW(row.szColorName, 128, e, cb, 444, 128, 127);
        }
    }
    if (!m.UsePITrayDeviceInfo) return;
    const DWORD cbx = ctx->results[Res_ExpandTray].cbEntry;
    for (DWORD i = 0; i < count; ++i) {
        DevTrayStatus& row = rows[i];
        const BYTE* e = find_tray(ctx, Res_ExpandTray, row.szTray, true);
        if (!e) continue;
        set_code(row.szSize, BDC_TABLE(kPaperSizeCodes), BdcU16(e, cbx, 12));
        set_code(row.szFeed, BDC_TABLE(kFeedCodes), LONG(BdcU32(e, cbx, 16)));
        // The colour is passed as 0, which no colour rule uses, so only the type can give a media
        // keyword here. The row's szColor and szHole keep their Unknown texts.
        BdcSetKeyword(row.szMediaType, tray_media(LONG(BdcU32(e, cbx, 20)), 0));
        set_code(row.szWeight, BDC_TABLE(kWeightCodes), LONG(BdcU32(e, cbx, 24)));
        set_code(row.szWeightUnit, BDC_TABLE(kWeightUnitCodes), LONG(BdcU32(e, cbx, 40)));
        row.dwValue2 = BdcU32(e, cbx, 300);
        BdcCopyTextW(row.szText2, 128, e, cbx, 44, 128, 127);
    }
}

// Runs a whole query on a context of its own, which is freed on every way out. TRUE alone does not
// mean that rows were filled: a resend query or an unsupported model also returns TRUE, with
// *pDone 0. Only *pDone 1 says that the answers were evaluated.
BOOL QueryDeviceConfig(const BdcEnv& env, const BdcQueryArgs& a)
{
    auto done = [&](int v) {
        if (a.pDone) *a.pDone = v;
    };
    if (!a.pszAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        done(0);
        return FALSE;
    }
    BdcContext* ctx = CreateBdcContext(a.pszAddress, a.pszCommunity, env.szDir);
    if (!ctx) {
        done(0);
        return FALSE;
    }
    // The preliminary requests run in this order and stop at the first failure, which fails the
    // whole query. Requests whose flag is not set are skipped.
    if (((a.dwFlags & kBdcFlagLibVersion) && !BdcRequestLibVersion(ctx)) ||
        ((a.dwFlags & kBdcFlagCommInfo) && !BdcRequestCommInfoEx(ctx, a.pszAddress, a.pszCommunity)) ||
        ((a.dwFlags & kBdcFlagDevName) && !BdcRequestDevNameEx2(ctx))) {
        FreeBdcContext(ctx);
        done(0);
        return FALSE;
    }
    // With bResend set the query ends here, after the preliminary requests, and the option and
    // tray rows stay untouched.
    if (a.pWait && a.pWait->bResend) {
        FreeBdcContext(ctx);
        done(0);
        return TRUE;
    }
    const BOOL match = IsSupportedModelOid(ctx);
    if (!a.bSkipModelCheck && !match) {
        FreeBdcContext(ctx);
        done(0);
        return TRUE;
    }
    // The return values of these requests are ignored on purpose of the design below: a failed one
    // leaves an empty slot, which the rules read as not installed and the tray rows as unknown.
    if (a.dwFlags & kBdcFlagFirmware) BdcRequest(ctx, Res_Firmware);
    if (a.dwFlags & kBdcFlagMemory) BdcRequest(ctx, Res_Memory);
    if (a.dwFlags & kBdcFlagOption) BdcRequest(ctx, Res_Option);
    if (a.dwFlags & kBdcFlagInputTray) {
        BdcRequest(ctx, Res_InputTray, 0, BdcInputTrayLevel(env.model));
        BdcRequest(ctx, Res_ExpandTray);
    }
    if (a.dwFlags & kBdcFlagOutputTray) BdcRequest(ctx, Res_OutputTray);
    if (a.dwFlags & kBdcFlagMediaPath) BdcRequest(ctx, Res_MediaPath);
    if (a.dwFlags & kBdcFlagFinisher) BdcRequest(ctx, Res_Finisher);
    // Only the success of this request matters here: it decides whether pass 2 runs. Its content
    // is not read.
    const BOOL optionalComp = BdcRequest(ctx, Res_OptionalComp);
    if (a.pOptions) {
        for (DWORD i = 0; i < a.cOptions; ++i) std::memset(a.pOptions[i].answer, 0, 32);
        ApplyOptionAnswerRules(ctx, match, 1, a.pOptions, a.cOptions);
    }
    if (a.pTrays) FillTrayRows(ctx, env.model, a.pTrays, a.cTrays);
    // Must follow pass 1 and must not clear the answers again. A null pOptions is handled inside
    // the function.
    if (optionalComp) ApplyOptionAnswerRules(ctx, match, 2, a.pOptions, a.cOptions);
    done(1);
    FreeBdcContext(ctx);
    return TRUE;
}

namespace {
typedef DWORD (*PFN_OperateWaitDialog)(void*, DWORD, DWORD_PTR);
}

// Queries once and, only if that fails and the caller asked for a resend, waits with an optional
// dialog and queries a second time. Without pWait or bResend the first result is final.
BOOL GetPrinterInfoMib2(const BdcEnv& env, const BdcQueryArgs& a)
{
    BOOL result = QueryDeviceConfig(env, a);
    DeviceWaitParams* w = a.pWait;
    if (!w || !w->bResend || result) return result;

    WCHAR path[MAX_PATH] = {};
    // The dialog is optional. If the library or its entry point is missing, operate returns 0, so
    // the wait still runs but cannot be cancelled.
    HMODULE ui = GetUIProcDllPath(env, path) ? LoadLibraryW(path) : nullptr;
    auto op = ui ? reinterpret_cast<PFN_OperateWaitDialog>(GetProcAddress(ui, "OperateWaitDialog")) : nullptr;
    auto operate = [&](DWORD code, DWORD_PTR arg) -> DWORD { return op ? op(w->pWaitDialog, code, arg) : 0; };
    operate(1, w->dwMessage);
    operate(3, 1);
    // A 64-bit tick count cannot wrap within a wait, so the deadline is always reached.
    const ULONGLONG start = GetTickCount64();
    // Widened before the multiplication, because in 32 bits the product would overflow from
    // 4294968 seconds on.
    const ULONGLONG deadline = start + ULONGLONG(w->dwSeconds) * 1000;
    if (w->dwSeconds != 0) {
        for (;;) {
            if (GetTickCount64() > deadline) {
                // A timeout only ends the waiting. The second query still runs, and dwResult keeps
                // this value even if that query succeeds.
                w->dwResult = kWaitTimedOut;
                break;
            }
            if (operate(5, 0) == 1) {
                w->dwResult = kWaitCancelled;
                break;
            }
            Sleep(w->dwPollMs);
        }
    }
    // After a cancel the first query's FALSE is returned without a retry. dwResult is written only
    // inside the loop, so with dwSeconds 0 the value the caller brought along is tested here.
    if (w->dwResult != kWaitCancelled) {
        operate(3, 0);
        operate(2, 0);
        result = QueryDeviceConfig(env, a);
    }
    // Has to come after the last use of operate, which calls into this library.
    if (ui) FreeLibrary(ui);
    return result;
}
