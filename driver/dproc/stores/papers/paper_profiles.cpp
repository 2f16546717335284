// The paper profile catalogue and the size comparisons of profile selections.
#include "dproc/stores/papers/paper_profiles.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "common/locale_numbers.h"
#include "common/user_keys.h"
#include "dproc/services/device/device_acquire.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/ui_objects.h"
#include "plat/text.h"

namespace paperdlg {

namespace {

// Keeps the sheet's paper profile list filled, either from the per-printer cache or from the
// device, and compares profiles with the document's paper size. On activation the cache is read
// first, and the device is asked only when that leaves the count at 0; the result is then written
// back. The list and its count live in the sheet work area, which the fetch empties before it
// contacts the device. The size checks and text builders work on single profile values and treat
// index 0 as no profile. Most of the checks also depend on the global device model.
typedef BOOL (*PFN_PaperProFileStatus)(const char* pszAddress, int* pCount, DevPaperProfileRec* pRecs,
                                       const char* pszCommunity);

constexpr size_t kNameCch = sizeof(PPFValue::szPPFName) / sizeof(WCHAR);
constexpr size_t kColorNameCch = sizeof(PPFValue::szPPFColorName) / sizeof(WCHAR);

// A profile size in 0.001 mm to the document's 0.1 mm; wide arithmetic, as a damaged block may
// hold any value.
int64_t to_tenths(LONG v) { return (int64_t(v) + 50) / 100; }

// Both fields are first copied into buffers one character longer than the field, because lstrcmpiW
// needs terminated strings and a name may fill its field completely.
bool text_equal_nocase(const WCHAR* a, const WCHAR* b, size_t cch)
{
    auto buf_a = std::make_unique<WCHAR[]>(cch + 1);
    auto buf_b = std::make_unique<WCHAR[]>(cch + 1);
    CopyBoundedW(buf_a.get(), cch + 1, a, cch);
    CopyBoundedW(buf_b.get(), cch + 1, b, cch);
    return lstrcmpiW(buf_a.get(), buf_b.get()) == 0;
}

// The list emptied as an acquisition starts: slot 0 with the icon and the "no profile" text.
void empty_list(SheetWorkArea* w)
{
    w->nPaperProfiles = 0;
    std::memset(w->aPaperProfiles, 0, sizeof w->aPaperProfiles);
    PaperProfile& s0 = w->aPaperProfiles[0];
    s0.wIconId = CATALOGUE_WARN_ICON;
    StaticOptionText("PaperProFileNoSet", "PaperProfileNoSet", s0.ppf.szPPFName, kNameCch);
}

// The post-inserter and perfect-binding trays take their paper from the device: no colour, not punched.
void reset_device_fed_trays(DevOption* pDev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pDev || !m) return;
    // The records vary in length, so the walk advances by each record's own cb. An empty key ends
    // the table, and a cb smaller than OptionItem stops the walk too, since a cb of 0 would
    // otherwise loop forever.
    const OptionItem* off = nullptr;
    for (const OptionItem* it = m->pMediaPrePunched; it && it->key[0] && it->cb >= sizeof(OptionItem);
         it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb))
        if (strnlen(it->key, sizeof it->key) == 9 && std::memcmp(it->key, "Punch_OFF", 9) == 0) {
            off = it;
            break;
        }
    const BYTE punchOff = off ? BYTE(off->value) : 0;
    for (TraySettingRecord& t : pDev->TraySetting) {
        const char* key = t.szTrayKey;
        // Only the first six characters are compared, so numbered keys such as PITray1 match as
        // well.
        if (std::strncmp(key, "PITray", 6) != 0 && std::strncmp(key, "PBTray", 6) != 0) continue;
        t.nPaperColor = -1;
        t.nPaperPrePunched = punchOff;
        std::memset(t.szMediaColorName, 0, sizeof t.szMediaColorName);
    }
}

// "%d.%03d"-style text of a scaled value, the fraction left out when 0.
void scaled_text(int64_t v, int64_t scale, int digits, LPWSTR out, size_t cch)
{
    // The sign is split off so that the remainder is taken from a non-negative number. With scale
    // 1000, 8500 gives 8 and 500, printed as 8.500; with scale 10, 2100 gives 210 and 0, printed
    // as 210.
    const bool neg = v < 0;
    const int64_t a = neg ? -v : v;
    const PlatFmtArg args[] = {PlatFmtInt64(neg ? -(a / scale) : a / scale), PlatFmtInt64(a % scale)};
    const WCHAR* fmt = a % scale == 0 ? u"%I64d" : digits == 3 ? u"%I64d.%03I64d" : u"%I64d.%I64d";
    // The argument count follows the chosen format: one for the whole-number form, two when there
    // is a fraction.
    if (FAILED(PlatFormatMessageText(out, cch, fmt, args, a % scale == 0 ? 1 : 2))) out[0] = 0;
}

}  // namespace

BOOL IsPaperProfileModel(const UiDeviceModel* m)
{
    return m && m->bEntryPaperName && m->nEntryPaperType == 2;
}

// FALSE also covers a null argument, another kind of model and an empty selection, so it means "no
// difference found" and not "sizes confirmed equal".
BOOL IsProfileSizeDifferent(const OEMDEV* pDoc, const PPFValue* pProfile)
{
    if (!pDoc || !pProfile || !IsPaperProfileModel(pUiDeviceModel)) return FALSE;
    const PPFValue p = *pProfile;
    if (p.nPPFIndex == 0) return FALSE;
    const LONG out = pDoc->nOutPaperSize;
    switch (out) {
    // A user-defined document size is compared by its dimensions, whatever paper code the profile
    // carries. Both sides must be in 0.1 mm: a profile width of 210049 rounds to 2100 and 210050
    // to 2101.
    case 256: {
        const SIZE16 doc = pDoc->sizOutUserDefPaperMM;
        return doc.cx != to_tenths(p.szPPFPaperSize.cx) || doc.cy != to_tenths(p.szPPFPaperSize.cy);
    }
    // These sizes never count as different here; IsPaperProfileSizeMismatch makes its own
    // exception for 357.
    case 357:
    case 358:
    case 359: return FALSE;
    default: return out != p.nPPFPaper;
    }
}

BOOL IsPaperProfileSizeMismatch(const OEMDEV* pDoc)
{
    if (!pDoc || !IsPaperProfileModel(pUiDeviceModel) || pDoc->InTrayPPFValue.nPPFIndex == 0) return FALSE;
    // 357 is tested first because IsProfileSizeDifferent returns FALSE for it, yet with a profile
    // selected it has to be reported as a mismatch.
    return pDoc->nOutPaperSize == 357 || IsProfileSizeDifferent(pDoc, &pDoc->InTrayPPFValue);
}

// Walks all PAPER_PROFILE_SLOTS slots, not just the filled ones, so the array must have that full
// length. The mismatch bit is set or cleared each time while the other flags survive, which makes
// repeated calls after a size change harmless.
void MarkProfileSizeMismatch(const OEMDEV* pDoc, PaperProfile* pList)
{
    if (!pList) return;
    for (DWORD i = 0; i < PAPER_PROFILE_SLOTS; ++i) {
        PaperProfile& s = pList[i];
        const PPFValue ppf = s.ppf;
        s.dwFlags = IsProfileSizeDifferent(pDoc, &ppf) ? s.dwFlags | kProfileSizeMismatch
                                                       : s.dwFlags & ~kProfileSizeMismatch;
    }
}

BOOL AcquirePaperProfiles(HWND hWnd, PageContext ctx, BOOL bShowUI)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    // Emptying comes before anything that can fail, so a failed fetch leaves count 0 and the "no
    // profile" slot instead of the previous list.
    empty_list(w);
    WaitCursor hourglass{};
    InitWaitCursor(&hourglass);
    WaitDialog wait{};
    InitWaitDialog(&wait, GetSheetPrinter(ctx));
    bool started = false;
    // The steps run in a lambda that returns 0 or a message number, so every early exit still
    // reaches the shared clean-up of the dialog and cursor below.
    const int failure = [&]() -> int {
        char address[DEV_ADDRESS_CB] = {};
        // The address is resolved before the wait dialog starts, so a failure here shows the
        // warning without the dialog appearing first.
        if (ResolveSheetDeviceAddress(ctx, address) != 0) return kMsgNoAnswerEntry;
        if (bShowUI) {
            StartWaitDialog(&wait, hWnd);
            started = true;
        }
        char community[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
        if (const int rc = QueryDeviceReady(address, community, &wait)) return rc;
        std::unique_ptr<DevPaperProfileRec[]> recs(new (std::nothrow) DevPaperProfileRec[PAPER_PROFILE_MAX]());
        if (!recs) return kMsgNoAnswerEntry;
        auto f = reinterpret_cast<PFN_PaperProFileStatus>(g_DDProc.apfn[DDP_DDProc_PaperProFileStatus]);
        int count = 0;
        BeginWaitCursor(&hourglass);
        const BOOL fetched = f && f(address, &count, recs.get(), community);
        EndWaitCursor(&hourglass);
        if (!fetched) return kMsgNoAnswerEntry;
        // The trays are changed only after a successful fetch, so a printer that does not answer
        // leaves the document's tray settings alone.
        if (pUiDeviceModel && pUiDeviceModel->bUsePITrayDeviceInfo) reset_device_fed_trays(GetSheetDevOption(ctx));
        // The reported count is clamped to 0..PAPER_PROFILE_MAX before it bounds the conversion
        // and is stored; -1, for example, becomes 0. A count of 0 still returns success.
        const LONG n = count < 0 ? 0 : count > LONG(PAPER_PROFILE_MAX) ? LONG(PAPER_PROFILE_MAX) : count;
        ConvertDevPaperProfiles(recs.get(), w->aPaperProfiles, n);
        w->nPaperProfiles = DWORD(n);
        return 0;
    }();
    // The wait dialog is taken down before the message box opens, and only if it was started.
    if (started) StopWaitDialog(&wait);
    if (bShowUI && failure) MyMessageBox(hWnd, kMsgCaptionWarnEntry, failure, 0, MB_OK | MB_ICONWARNING, 0, 0);
    TermWaitDialog(&wait);
    TermWaitCursor(&hourglass);
    return failure == 0;
}

BOOL ReadPaperProfileReg(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    DWORD n = 0;
    const BOOL ok = ReadCatalogueBlob(GetSheetPrinter(ctx), kPaperProfileBlob, w->aPaperProfiles, &n);
    // The count is stored whether or not the read succeeded, since CheckPaperProfileCatalogue
    // decides by the count and ignores the return value.
    w->nPaperProfiles = n;
    if (ok) TerminatePaperProfileTexts(w->aPaperProfiles);
    return ok;
}

BOOL WritePaperProfileReg(PageContext ctx)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    return WriteCatalogueBlob(GetSheetPrinter(ctx), kPaperProfileBlob, w->aPaperProfiles, w->nPaperProfiles);
}

// The index takes part in the comparison, so the same paper moved to another position counts as a
// different profile. Names and colour names ignore case; two null pointers are not equal.
BOOL IsSamePaperProfile(const PPFValue* pA, const PPFValue* pB)
{
    if (!pA || !pB) return FALSE;
    const PPFValue a = *pA, b = *pB;
    return text_equal_nocase(a.szPPFName, b.szPPFName, kNameCch) && a.nPPFIndex == b.nPPFIndex &&
           a.nPPFPaper == b.nPPFPaper && a.szPPFPaperSize.cx == b.szPPFPaperSize.cx &&
           a.szPPFPaperSize.cy == b.szPPFPaperSize.cy && a.nPPFFeedDirection == b.nPPFFeedDirection &&
           a.nPPFType == b.nPPFType && a.nPPFWeightUnit == b.nPPFWeightUnit && a.nPPFWeight == b.nPPFWeight &&
           a.nPPFColor == b.nPPFColor && text_equal_nocase(a.szPPFColorName, b.szPPFColorName, kColorNameCch) &&
           a.nPPFHole == b.nPPFHole;
}

// The return value tells the caller whether a selection was removed. With index 0 nothing is
// touched, even if other fields are not zero.
BOOL ClearPaperProfileSel(PPFValue* pSel)
{
    if (!pSel || pSel->nPPFIndex == 0) return FALSE;
    std::memset(pSel, 0, sizeof *pSel);
    return TRUE;
}

void FormatProfileSizeText(const PPFValue* pProfile, LPWSTR pszText, size_t cchText)
{
    if (!pszText || cchText == 0) return;
    pszText[0] = 0;
    if (!pProfile) return;
    const int64_t cx = pProfile->szPPFPaperSize.cx, cy = pProfile->szPPFPaperSize.cy;
    WCHAR w[32], l[32], fmt[CATALOGUE_TEXT_CCH];
    // Rounds halves away from zero, handling negative values by their magnitude; the 64-bit
    // operands keep the multiplication by 10 from overflowing.
    const auto round_div = [](int64_t v, int64_t mul, int64_t add, int64_t div) {
        return v < 0 ? -((-v * mul + add) / div) : (v * mul + add) / div;
    };
    if (IsUSMeasureLocale()) {
        // Converts 0.001 mm to 0.001 inch, as 25400 units make one inch. A width of 215900 becomes
        // 8500 and prints as 8.500; 279400 becomes 11000 and prints as 11.
        scaled_text(round_div(cx, 10, 127, 254), 1000, 3, w, 32);
        scaled_text(round_div(cy, 10, 127, 254), 1000, 3, l, 32);
        StaticOptionText("PaperProFile_UserPaper", "PaperProfile_UserPaper_Inch", fmt, CATALOGUE_TEXT_CCH);
    } else {
        // Converts to 0.1 mm, so 210000 becomes 2100 and prints as 210, while 210500 prints as
        // 210.5.
        scaled_text(round_div(cx, 1, 50, 100), 10, 1, w, 32);
        scaled_text(round_div(cy, 1, 50, 100), 10, 1, l, 32);
        StaticOptionText("PaperProFile_UserPaper", "PaperProfile_UserPaper_MM", fmt, CATALOGUE_TEXT_CCH);
    }
    // The format is the model's text: it reaches the formatter only as a format, never as an argument list.
    const PlatFmtArg args[] = {PlatFmtWStr(w), PlatFmtWStr(l)};
    if (FAILED(PlatFormatMessageText(pszText, cchText, fmt, args, 2))) pszText[0] = 0;
}

void GetPaperProfileTexts(PageContext ctx, const PaperProfile* pSlot, PaperProfileTexts* pTexts)
{
    (void)ctx;
    if (!pTexts) return;
    // All texts start empty, so a value with no row in its option table simply yields an empty
    // string.
    std::memset(pTexts, 0, sizeof *pTexts);
    if (!pSlot) return;
    const PPFValue p = pSlot->ppf;
    const UiDeviceModel* m = pUiDeviceModel;
    const PlatFmtArg num = PlatFmtInt(p.nPPFIndex);
    if (FAILED(PlatFormatMessageText(pTexts->szNumber, CATALOGUE_TEXT_CCH, u"%d", &num, 1))) pTexts->szNumber[0] = 0;
    CopyBoundedW(pTexts->szName, CATALOGUE_TEXT_CCH, p.szPPFName, kNameCch);
    CopyBoundedW(pTexts->szColorName, CATALOGUE_TEXT_CCH, p.szPPFColorName, kColorNameCch);
    const auto name_of = [](const OptionItem* it, LPWSTR out) {
        if (it) CopyBoundedW(out, CATALOGUE_TEXT_CCH, it->name, sizeof it->name / sizeof(WCHAR));
    };
    if (p.nPPFPaper == kProfileUserSize)
        FormatProfileSizeText(&p, pTexts->szSize, CATALOGUE_TEXT_CCH);
    else if (p.nPPFPaper == 0)
        StaticOptionText("PaperSize_NoSetting", "OutPaperNone", pTexts->szSize, CATALOGUE_TEXT_CCH);
    else if (m)
        name_of(FindOptionByValue(m->pOutPaperSize, p.nPPFPaper), pTexts->szSize);
    if (const OptionItem* dir = FindOptionByValue(FindStaticOptionRows("PaperProfile_Dir"), p.nPPFFeedDirection))
        name_of(dir, pTexts->szFeedDirection);
    // The number, names, feed direction and user-defined or unset size are already filled at this
    // point; the remaining texts need the model's tables.
    if (!m) return;
    name_of(FindOptionByValue(m->pMediaType, p.nPPFType), pTexts->szMediaType);
    // The weight's wording depends on the unit, so the row found by weight is passed on together
    // with the profile's unit.
    if (const OptionItem* wr = FindOptionByValue(m->pMediaWeight, p.nPPFWeight))
        CopyBoundedW(pTexts->szWeight, CATALOGUE_TEXT_CCH, GetMediaWeightName(wr, p.nPPFWeightUnit), CATALOGUE_TEXT_CCH);
    name_of(FindOptionByValue(m->pWeightUnitDoc, p.nPPFWeightUnit), pTexts->szWeightUnit);
    name_of(FindOptionByValue(m->pMediaColor, p.nPPFColor), pTexts->szColor);
    name_of(FindOptionByValue(m->pMediaPrePunched, p.nPPFHole), pTexts->szPunch);
}

void CheckPaperProfileCatalogue(HWND hWnd, PageContext ctx)
{
    if (!ctx || !GetSheetWorkArea(ctx) || !IsPaperProfileModel(pUiDeviceModel)) return;
    ReadPaperProfileReg(ctx);
    // The count alone decides: a cached list with at least one profile is used without contacting
    // the printer, while an empty one leads to a silent fetch.
    if (GetSheetWorkArea(ctx)->nPaperProfiles != 0) return;
    AcquirePaperProfiles(hWnd, ctx, FALSE);
    WritePaperProfileReg(ctx);
}

}  // namespace paperdlg
