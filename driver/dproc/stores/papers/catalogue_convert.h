// The pure half of the paper catalogue: option lookups by a device keyword, bounded text copies,
// the conversions of VARNEL_D's records into slots and the check of a cached blob. Nothing here
// touches the registry, the device or a window.
#pragma once
#include <cstddef>

#include "common/ui_device_model.h"
#include "dproc/stores/papers/catalogue_records.h"

namespace paperdlg {

// The first row of a model list whose key equals the keyword (case ignored; the keyword may fill
// its cchKeyword bytes); null for an empty keyword or none found.
const OptionItem* FindOptionByKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword);
// Its value, or 0.
LONG OptionValueOfKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword);
// The first row with that value, or null.
const OptionItem* FindOptionByValue(const OptionItem* pList, LONG nValue);
// Copies at most cchSrc units of a text that may fill its field, always terminated within cchDst.
void CopyBoundedW(LPWSTR pszDst, size_t cchDst, const WCHAR* pszSrc, size_t cchSrc);

// A cached list under the per-user printer key: a count value and a blob of the slots followed by
// their check value.
struct CatalogueBlob {
    LPCWSTR pszNum;
    LPCWSTR pszList;
    DWORD   cbSlots;
    DWORD   nMax;          // a count above it is damage
};
inline constexpr CatalogueBlob kEntryPaperBlob{u"EntryPaperNameNum", u"EntryPaperNameList", kEntryListBytes,
                                               ENTRY_PAPER_MAX};
inline constexpr CatalogueBlob kPaperProfileBlob{u"PaperProfileNum", u"PaperProfileList", kProfileListBytes,
                                                 PAPER_PROFILE_MAX};
// 1 when cbBlob bytes hold the slots and their check value exactly, and count fits the slots.
BOOL IsCatalogueBlobIntact(const BYTE* pBlob, DWORD cbBlob, DWORD count, const CatalogueBlob& blob);
// Texts of loaded slots end inside their fields.
void TerminateEntryPaperTexts(EntryPaperName* pList);
void TerminatePaperProfileTexts(PaperProfile* pList);

}  // namespace paperdlg
