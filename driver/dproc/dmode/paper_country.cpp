// Country paper and measurement system of the user's locale.
#include "dproc/dmode/paper_country.h"

#include <cstring>

#include "dproc/pages/sheet_geometry.h"
#include "plat/win.h"

namespace dmode {

namespace {

// A locale number read as the C runtime's wide atoi does: blanks, a sign, digits; bounded so a
// long run of digits cannot overflow.
LONG locale_number(LCTYPE type)
{
    WCHAR buf[32] = {};
    if (!GetLocaleInfoW(GetUserDefaultLCID(), type, buf, 32)) return -1;
    buf[31] = 0;
    const WCHAR* p = buf;
    while (*p == u' ' || *p == u'\t') ++p;
    const bool neg = *p == u'-';
    if (*p == u'-' || *p == u'+') ++p;
    LONG v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (v < 100000000) v = v * 10 + (*p - u'0');
    return neg ? -v : v;
}

LONG user_country() { const LONG c = locale_number(LOCALE_ICOUNTRY); return c > 0 ? c : 0; }

}  // namespace

BYTE IsUSMeasureLocale()
{
    return locale_number(LOCALE_IMEASURE) == 1 ? 1 : 0;
}

LPCSTR GetCountryPaperKey(const PaperCatalog& cat)
{
    const LONG country = user_country();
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
    if (b.nOutPaperSize == kOutSameAsInputA || b.nOutPaperSize == kOutSameAsInput) b.sizOutPaper = b.sizPaper;
}

DWORD GetDefaultInPaperKey(const PaperCatalog& cat, LPSTR pBuf, DWORD cbBuf)
{
    const LPCSTR key = GetCountryPaperKey(cat);
    const DWORD len = DWORD(std::strlen(key));
    if (pBuf && cbBuf) {
        std::strncpy(pBuf, key, cbBuf);
        pBuf[cbBuf - 1] = 0;
    }
    return len + 1;
}

}  // namespace dmode
