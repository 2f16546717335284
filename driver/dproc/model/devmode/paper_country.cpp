// Country paper and measurement system of the user's locale.
#include "dproc/model/devmode/paper_country.h"

#include <cstring>

#include "dproc/model/units/sheet_geometry.h"

namespace dmode {

// Picks the paper that suits the user's country, then writes it into a block or copies out its
// keyword. The other two functions both start from the key chosen here: country lists are tried in
// catalog order, then the description's default value, and a country code of 0 goes straight to
// that default. An empty key makes the block function return before it writes.
LPCSTR GetCountryPaperKey(const PaperCatalog& cat)
{
    const LONG country = UserCountryCode();
    if (country)
        for (const PaperRow& r : cat.papers)
            for (LONG c : r.anCountry) {
                if (!c) break;
                if (c == country) return r.szKey;
            }
    if (cat.nDefaultPaperValue > 0)
        if (const PaperRow* r = cat.FindById(cat.nDefaultPaperValue)) return r->szKey;
    return "";
}

void ApplyCountryPaper(const PaperCatalog& cat, OEMDEV* pBlk)
{
    const LPCSTR key = GetCountryPaperKey(cat);
    const PaperRow* r = key[0] ? cat.FindByKey(key) : nullptr;
    if (!r) return;
    OEMDEV& b = *pBlk;
    b.nPaperSize = SHORT(r->nId);
    b.sizPaper = {SHORT(r->nWidth), SHORT(r->nLength)};
    b.rcMargin = {SHORT(r->anMargin[0]), SHORT(r->anMargin[1]), SHORT(r->anMargin[2]), SHORT(r->anMargin[3])};
    b.sizInUserDefPaperMM = b.sizPaper;
    b.sizOutUserDefPaperMM = b.sizPaper;
    const bool thousandths = cat.pModel && cat.pModel->bPaperFigureMFP;
    const auto inch = [thousandths](LONG v) { return thousandths ? pages::MmToThousandthInch(v) : pages::MmToHundredthInch(v); };
    b.sizInUserDefPaperIN = {inch(b.sizPaper.cx), inch(b.sizPaper.cy)};
    b.sizOutUserDefPaperIN = b.sizInUserDefPaperIN;
    // The output size changes only under the two same-as-input choices; a fixed output paper keeps
    // its own.
    if (b.nOutPaperSize == kOutSameAsInputA || b.nOutPaperSize == kOutSameAsInput) b.sizOutPaper = b.sizPaper;
}

DWORD GetDefaultInPaperKey(const PaperCatalog& cat, LPSTR pBuf, DWORD cbBuf)
{
    const LPCSTR key = GetCountryPaperKey(cat);
    const DWORD len = DWORD(std::strlen(key));
    if (pBuf && cbBuf) {
        std::strncpy(pBuf, key, cbBuf);
        // strncpy adds no terminator when the key fills the buffer.
        pBuf[cbBuf - 1] = 0;
    }
    return len + 1;
}

}  // namespace dmode
