// Conversions and checks of the paper catalogue that need neither registry nor device.
#include "dproc/stores/papers/catalogue_convert.h"

#include <cstring>

#include "common/section_readers.h"
#include "common/registry_lists.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"

namespace paperdlg {

namespace {

// Turns device records into catalogue slots, looks up rows of the model's option lists and checks
// cached blobs. A conversion copies the texts bounded and maps each device keyword to the value of
// the matching row in a model list, with 0 where nothing matches. Record i lands in slot i + 1,
// because slot 0 stands for no paper. The lists come from the global pUiDeviceModel; without it
// the converted slots get their texts and numbers but no option values.
constexpr size_t kNameCch = sizeof(EntryPaperName::szName) / sizeof(WCHAR);
constexpr size_t kNumberCch = sizeof(EntryPaperName::szNumberText) / sizeof(WCHAR);
constexpr size_t kProfileNameCch = sizeof(PPFValue::szPPFName) / sizeof(WCHAR);
constexpr size_t kColorNameCch = sizeof(PPFValue::szPPFColorName) / sizeof(WCHAR);

// An empty key ends a list. A cb below the struct size ends it too, so a row of size 0 cannot hold
// a walk that steps by cb in place.
bool is_row(const OptionItem* it) { return it->key[0] && it->cb >= sizeof(OptionItem); }

LONG bounded(LONG n, LONG max) { return n < 0 ? 0 : n > max ? max : n; }

void set_number_text(EntryPaperName& slot, const char* psz, size_t cb)
{
    // The device text may fill its 16 bytes without a terminator; the 17th byte supplies one for
    // the conversion, which reads up to it.
    char text[17] = {};
    std::memcpy(text, psz, strnlen(psz, cb < 16 ? cb : 16));
    WCHAR wide[sizeof text] = {};
    if (text[0] && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, int(sizeof text)) == 0) wide[0] = 0;
    CopyBoundedW(slot.szNumberText, kNumberCch, wide, sizeof text);
}

// lstrcmpiW needs terminated texts and a stored name may fill its field, so both are compared as
// terminated copies.
bool names_equal_nocase(const WCHAR* a, const WCHAR* b)
{
    WCHAR x[kNameCch], y[kNameCch];
    CopyBoundedW(x, kNameCch, a, kNameCch);
    CopyBoundedW(y, kNameCch, b, kNameCch);
    return lstrcmpiW(x, y) == 0;
}

}  // namespace

const OptionItem* FindOptionByKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword)
{
    if (!pList || !pszKeyword) return nullptr;
    const size_t n = strnlen(pszKeyword, cchKeyword);
    if (n == 0) return nullptr;
    for (const OptionItem* it = pList; is_row(it); it = NextOptionItem(it)) {
        // Equal lengths are required so that a keyword does not match a longer key it begins:
        // "Tray1" (5) is not taken for "Tray10" (6).
        const size_t k = strnlen(it->key, sizeof it->key);
        if (k == n && _strnicmp(it->key, pszKeyword, n) == 0) return it;
    }
    return nullptr;
}

// 0 can mean no match as well as a row whose value is 0.
LONG OptionValueOfKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword)
{
    const OptionItem* it = FindOptionByKeyword(pList, pszKeyword, cchKeyword);
    return it ? it->value : 0;
}

const OptionItem* FindOptionByValue(const OptionItem* pList, LONG nValue)
{
    for (const OptionItem* it = pList; it && is_row(it); it = NextOptionItem(it))
        if (it->value == nValue) return it;
    return nullptr;
}

void CopyBoundedW(LPWSTR pszDst, size_t cchDst, const WCHAR* pszSrc, size_t cchSrc)
{
    if (!pszDst || cchDst == 0) return;
    // One unit is kept for the terminator: with cchDst 4, "ABCDE" becomes "ABC". The cchSrc test
    // comes before the read, so a source that fills its field is not overrun; a null source gives
    // an empty text.
    size_t n = 0;
    if (pszSrc)
        while (n < cchSrc && n + 1 < cchDst && pszSrc[n]) {
            pszDst[n] = pszSrc[n];
            ++n;
        }
    pszDst[n] = 0;
}

BOOL IsCatalogueBlobIntact(const BYTE* pBlob, DWORD cbBlob, DWORD count, const CatalogueBlob& blob)
{
    // The size test comes first, as the check value is read at offset cbSlots. For entry papers
    // 98,692 bytes and a count of up to 256 pass.
    if (!pBlob || cbBlob != blob.cbSlots + 4 || count > blob.nMax) return FALSE;
    DWORD stored = 0;
    std::memcpy(&stored, pBlob + blob.cbSlots, 4);
    return stored == CalcRegListChecksum(pBlob, blob.cbSlots);
}

void TerminateEntryPaperTexts(EntryPaperName* pList)
{
    for (DWORD i = 0; pList && i < ENTRY_PAPER_SLOTS; ++i) {
        pList[i].szName[kNameCch - 1] = 0;
        pList[i].szNumberText[kNumberCch - 1] = 0;
    }
}

void TerminatePaperProfileTexts(PaperProfile* pList)
{
    for (DWORD i = 0; pList && i < PAPER_PROFILE_SLOTS; ++i) {
        pList[i].ppf.szPPFName[kProfileNameCch - 1] = 0;
        pList[i].ppf.szPPFColorName[kColorNameCch - 1] = 0;
    }
}

// pList needs room for n + 1 slots. Slots behind the last record are not touched, so the caller
// passes a zeroed list. Slot 0 is reset even when there are no records.
void ConvertDevEntryPapers(const DevEntryPaperRec* pRecs, EntryPaperName* pList, LONG n)
{
    if (!pList) return;
    EntryPaperName& s0 = pList[0];
    s0.nNumber = 0;
    std::memset(s0.szName, 0, sizeof s0.szName);
    std::memset(s0.szNumberText, 0, sizeof s0.szNumberText);
    s0.nMediaType = s0.nMediaWeight = s0.nMediaColor = 0;
    s0.bPrePunched = 0;
    if (!pRecs) return;
    const UiDeviceModel* m = pUiDeviceModel;
    n = bounded(n, ENTRY_PAPER_MAX);
    for (LONG i = 0; i < n; ++i) {
        const DevEntryPaperRec& r = pRecs[i];
        EntryPaperName& s = pList[i + 1];
        // The slot's number is its position, record 0 giving 1; the device's own number is kept
        // only as text.
        s.nNumber = SHORT(i + 1);
        CopyBoundedW(s.szName, kNameCch, r.szName, sizeof r.szName / sizeof(WCHAR));
        set_number_text(s, r.szNumber, sizeof r.szNumber);
        if (!m) continue;
        s.nMediaType = SHORT(OptionValueOfKeyword(m->pMediaType, r.szMediaType, sizeof r.szMediaType));
        s.nMediaWeight = SHORT(OptionValueOfKeyword(m->pMediaWeight, r.szWeight, sizeof r.szWeight));
        s.nMediaColor = SHORT(OptionValueOfKeyword(m->pMediaColor, r.szColor, sizeof r.szColor));
        s.bPrePunched = BYTE(OptionValueOfKeyword(m->pMediaPrePunched, r.szPunch, sizeof r.szPunch));
    }
}

BOOL IsEntryPaperListChanged(const EntryPaperName* pNew, const EntryPaperName* pStored, LONG nNew, LONG nStored)
{
    if (nNew != nStored) return TRUE;
    if (!pNew || !pStored) return FALSE;
    // Slot 0 is left out. Number texts and tray lists are not compared, so a difference in those
    // alone counts as unchanged.
    for (LONG i = 1; i <= bounded(nNew, ENTRY_PAPER_MAX); ++i) {
        const EntryPaperName& a = pNew[i];
        const EntryPaperName& b = pStored[i];
        if (!names_equal_nocase(a.szName, b.szName) || a.nMediaType != b.nMediaType ||
            a.nMediaWeight != b.nMediaWeight || a.nMediaColor != b.nMediaColor || a.bPrePunched != b.bPrePunched)
            return TRUE;
    }
    return FALSE;
}

// Unlike the entry paper conversion this leaves slot 0 alone and keeps the device's own number as
// the index.
void ConvertDevPaperProfiles(const DevPaperProfileRec* pRecs, PaperProfile* pList, LONG n)
{
    if (!pRecs || !pList) return;
    const UiDeviceModel* m = pUiDeviceModel;
    n = n < 0 ? 0 : n > LONG(PAPER_PROFILE_MAX) ? LONG(PAPER_PROFILE_MAX) : n;
    for (LONG i = 0; i < n; ++i) {
        const DevPaperProfileRec& r = pRecs[i];
        PaperProfile& s = pList[i + 1];
        PPFValue p{};
        s.wIconId = CATALOGUE_WARN_ICON;
        p.nPPFIndex = r.nNumber;
        CopyBoundedW(p.szPPFName, kProfileNameCch, r.szName, sizeof r.szName / sizeof(WCHAR));
        CopyBoundedW(p.szPPFColorName, kColorNameCch, r.szColorName, sizeof r.szColorName / sizeof(WCHAR));
        p.szPPFPaperSize.cx = r.nWidth;
        p.szPPFPaperSize.cy = r.nLength;
        if (m) {
            p.nPPFPaper = SHORT(OptionValueOfKeyword(m->pOutPaperSize, r.szSize, sizeof r.szSize));
            p.nPPFType = SHORT(OptionValueOfKeyword(m->pMediaType, r.szMediaType, sizeof r.szMediaType));
            p.nPPFWeight = SHORT(OptionValueOfKeyword(m->pMediaWeight, r.szWeight, sizeof r.szWeight));
            p.nPPFWeightUnit = SHORT(OptionValueOfKeyword(m->pWeightUnitDoc, r.szWeightUnit, sizeof r.szWeightUnit));
            p.nPPFColor = SHORT(OptionValueOfKeyword(m->pMediaColor, r.szColor, sizeof r.szColor));
            p.nPPFHole = BYTE(OptionValueOfKeyword(m->pMediaPrePunched, r.szPunch, sizeof r.szPunch));
        }
        // Needs nPPFPaper from the lookups above; without a model it is 0 and gives NOSET.
        // Otherwise the sides decide: 210000 by 297000 is SEF, 297000 by 210000 is LEF, and equal
        // sides are LEF.
        p.nPPFFeedDirection = p.nPPFPaper == 0                 ? PPF_FEED_NOSET
                              : p.nPPFPaper == kProfileUserSize ? PPF_FEED_AUTO
                              : r.nWidth < r.nLength           ? PPF_FEED_SEF
                                                               : PPF_FEED_LEF;
        s.ppf = p;
    }
}

}  // namespace paperdlg
