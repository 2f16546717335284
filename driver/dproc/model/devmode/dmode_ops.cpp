// DEVMODE operations: defaults for both halves, the private values shown in the public fields,
// and an application's public fields carried into the private block.
#include "dproc/model/devmode/dmode_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "common/driver_dmode.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_output.h"
#include "common/registry_lists.h"
#include "dproc/model/units/sheet_geometry.h"
#include "plat/win.h"

namespace dmode {

namespace {

// A printer opened by name for the length of one call.
struct OpenedPrinter {
    HANDLE h = nullptr;
    // An empty or null name, or an open that fails, leaves h null, so callers test h and the
    // destructor closes nothing.
    explicit OpenedPrinter(LPCWSTR name) { if (name && name[0] && !OpenPrinterW(name, &h, nullptr)) h = nullptr; }
    ~OpenedPrinter() { if (h) ClosePrinter(h); }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
};

// −1: the N-up state gives no rule; 0 the sheet is not rotated; 1 it is (2-up and 6-up).
int NupRotation(const OEMDEV& b)
{
    if (!b.bNup) return 0;
    int n = b.nNup;
    // 7 to 9 become 0, which neither test below matches, so with N-up on they give −1, as do 0 and
    // 6.
    if (n >= 7 && n <= 9) n = 0;
    if (n == 1 || n == 3) return 1;
    if (n == 2 || n == 4 || n == 5) return 0;
    return -1;
}

// Swaps a fixed binding edge between top and the sides so that it suits the orientation, and
// returns 1 if it changed. An automatic edge is left alone. Right is not restored: unrotated
// landscape turns Right into Top, and a later portrait call turns Top into Left.
int OrientationBindingRule(OEMDEV* pBlk, int orientation)
{
    const BYTE b = pBlk->nBinding;
    if (b == pages::kBindingAuto) return 0;
    const int rot = NupRotation(*pBlk);
    if (rot < 0) return 0;
    const bool portrait = orientation == 1;
    BYTE nb = b;
    if (!rot) {
        if (portrait && b == pages::kBindingTop) nb = pages::kBindingLeft;
        else if (!portrait && (b == pages::kBindingLeft || b == pages::kBindingRight)) nb = pages::kBindingTop;
    } else {
        if (portrait && (b == pages::kBindingLeft || b == pages::kBindingRight)) nb = pages::kBindingTop;
        else if (!portrait && b == pages::kBindingTop) nb = pages::kBindingLeft;
    }
    if (nb == b) return 0;
    pBlk->nBinding = nb;
    return 1;
}

// With no model, nDuplex 3 or 4 still counts as this state, but bMusenToji does not, since it also
// needs the model's bAdhesiveBind.
bool BookletState(const UiDeviceModel* m, const OEMDEV& b)
{
    return ((b.nDuplex == 3 || b.nDuplex == 4) && !(m && m->bBookletPrint)) || (b.bMusenToji && m && m->bAdhesiveBind);
}

// The part every list row starts with; rows are of several sizes, some shorter than OptionItem.
struct RowHead {
    // Length of the whole row in bytes, which is also the step to the next row.
    DWORD cb;
    char key[32];
    LONG value;
};

// Walks rows of unequal size until match returns true. Each row is at least cbMin bytes by its own
// count before match sees it, so match may copy that many from p. The closing row needs a full
// RowHead of readable bytes, because the head is copied before its empty key is seen.
template <class F>
bool AnyRow(const OptionItem* list, DWORD cbMin, F match)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    for (int guard = 0; p && guard < 4096; ++guard) {
        RowHead head;
        std::memcpy(&head, p, sizeof head);
        // The size test also keeps the walk moving: a cb of 0 would otherwise test the same row
        // until the guard ran out.
        if (!head.key[0] || head.cb < cbMin || head.cb < sizeof head) return false;
        if (match(p, head)) return true;
        p += head.cb;
    }
    return false;
}

bool ListHasValue(const OptionItem* list, LONG v)
{
    return AnyRow(list, sizeof(RowHead), [&](const BYTE*, const RowHead& h) { return h.value == v; });
}

// Returns 1 only when the value changes, and leaves dmFields to the caller.
int SetDuplex(DEVMODEW* pdm, SHORT v)
{
    if (pdm->dmDuplex == v) return 0;
    pdm->dmDuplex = v;
    return 1;
}

}  // namespace

bool IsMonoDriver(HANDLE hPrinter, LPCWSTR pszPrinter)
{
    // A handle passed in is used as it is and stays open; the name is opened only when there is
    // none.
    OpenedPrinter opened(hPrinter ? nullptr : pszPrinter);
    const HANDLE h = hPrinter ? hPrinter : opened.h;
    if (!h) return false;
    DWORD need = 0;
    // This call has no buffer and serves only to learn the size needed.
    GetPrinterDriverW(h, nullptr, 1, nullptr, 0, &need);
    if (need < sizeof(DRIVER_INFO_1W) || need > 64 * 1024) return false;
    std::vector<BYTE> buf(need, 0);
    if (!GetPrinterDriverW(h, nullptr, 1, buf.data(), need, &need)) return false;
    DRIVER_INFO_1W info;
    // pName points into buf, so buf has to live until the name has been compared.
    std::memcpy(&info, buf.data(), sizeof info);
    if (!info.pName) return false;
    size_t n = 0;
    while (info.pName[n]) ++n;
    // Only the last four characters count, and case matters: a name ending in "Mono" passes, one
    // ending in "MONO" does not.
    return n >= 4 && std::memcmp(info.pName + n - 4, u"Mono", 4 * sizeof(WCHAR)) == 0;
}

// Changes these colour choices and nothing else, so it has to follow whatever fills the whole
// block; a later full copy would overwrite it.
void ApplyMonoDModeDefaults(OEMDEV* pBlk)
{
    pBlk->nColorMode = 1;
    pBlk->DevOvlInfo.DevOvlSurface.nDevOvlColor = 2;
    pBlk->DevOvlInfo.DevOvlBack.nDevOvlColor = 2;
    pBlk->nCPE_CP_Color = 1;
    pBlk->nCPE_SS_Color = 1;
    pBlk->DateTimePageNo.nDT_Color = 1;
    pBlk->DateTimePageNo.nPN_PrintNumColor = 1;
    pBlk->nHFE_TextColor = 1;
}

bool IsExcelHost()
{
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to the buffer size means the path was cut, and its last part could then be
    // the wrong name.
    if (!n || n >= MAX_PATH) return false;
    const WCHAR* base = path;
    for (const WCHAR* p = path; *p; ++p)
        if (*p == u'/' || *p == u'\\') base = p + 1;
    // The whole file name must match, in upper or lower case; the folder plays no part.
    return lstrcmpiW(base, u"EXCEL.EXE") == 0;
}

// Translates the private duplex state into dmDuplex: 1 is one-sided, 2 long edge, 3 short edge.
// One-sided is tested first, so it wins over bMusenToji. An nDuplex outside 1 to 4 without
// bMusenToji leaves dmDuplex as it was.
int SetPublicDuplex(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk)
{
    const BYTE d = blk.nDuplex;
    if (d == 1) return SetDuplex(pdm, 1);
    if (d == 3 || d == 4 || blk.bMusenToji) return SetDuplex(pdm, 2);
    if (d == 2) return SetDuplex(pdm, pages::IsLongEdgeBinding(cat, blk.nOrientation, blk) ? 2 : 3);
    return 0;
}

int UpdateDModeDuplex(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk, bool excel)
{
    // Under spreadsheet job control the block's own duplex is not published: dwAppVersion 12
    // leaves dmDuplex untouched, while 14 sets it to one-sided.
    if (excel) {
        if (blk.dwAppVersion < 14) return 0;
        return SetDuplex(pdm, 1);
    }
    // Models with bBindingEdge4Bind take the branch below, where bMusenToji is not consulted and
    // an unknown nDuplex becomes one-sided instead of being left alone.
    if (!(cat.pModel && cat.pModel->bBindingEdge4Bind)) return SetPublicDuplex(cat, pdm, blk);
    if (blk.nDuplex == 3 || blk.nDuplex == 4) return SetDuplex(pdm, 2);
    if (blk.nDuplex == 2) return SetDuplex(pdm, pages::IsLongEdgeBinding(cat, blk.nOrientation, blk) ? 2 : 3);
    return SetDuplex(pdm, 1);
}

// Takes the orientation from the source's public fields; the next function takes it from the
// block.
int AdjustBindingForPublicDuplex(OEMDEV* pBlk, const DEVMODEW& src) { return OrientationBindingRule(pBlk, src.dmOrientation); }
int AdjustBindingForOrientation(OEMDEV* pBlk) { return OrientationBindingRule(pBlk, pBlk->nOrientation); }

// Makes the block two-sided, then replaces an automatic binding with a fixed edge if the automatic
// one would not give the turn the source asks for. Returns 1 if either was changed. A binding that
// is already fixed is kept.
int AdjustAutoBindingForDuplex(const PaperCatalog& cat, OEMDEV* pBlk, const DEVMODEW& src)
{
    int r = 0;
    if (pBlk->nDuplex != 2) {
        pBlk->nDuplex = 2;
        r = 1;
    }
    if (pBlk->nBinding != pages::kBindingAuto) return r;
    const int rot = NupRotation(*pBlk);
    if (rot < 0) return r;
    const SHORT paper = ResolvePaperSelection(cat, pBlk->nPaperSize, pBlk->nOutPaperSize, pBlk->InTrayPPFValue.nPPFIndex,
                                              pBlk->InTrayPPFValue.nPPFPaper);
    const BYTE e = pages::GetAutoBindingEdge(cat, paper, pages::GetSheetOrientation(cat, pBlk->nOrientation, *pBlk), *pBlk);
    const SHORT d = src.dmDuplex, o = src.dmOrientation;
    if (d != 2 && d != 3) return r;
    // Rule A for long-edge requests where the layout keeps the sheet, rule B otherwise.
    const bool ruleA = (pBlk->bLayout != 0) == (rot == 0) ? d == 2 : d == 3;
    // Without bLayout or N-up, rule A applies to dmDuplex 3: portrait with an automatic edge of
    // Left becomes Top. With dmDuplex 2 rule B applies, Left needs no change, and the binding
    // stays automatic.
    BYTE nb = pBlk->nBinding;
    if (ruleA) {
        if (o == 1 && e == pages::kBindingLeft) nb = pages::kBindingTop;
        else if (o == 2 && e == pages::kBindingTop) nb = pages::kBindingLeft;
    } else {
        if (o == 1 && e == pages::kBindingTop) nb = pages::kBindingLeft;
        else if (o == 2 && e == pages::kBindingLeft) nb = pages::kBindingTop;
    }
    if (nb != pBlk->nBinding) {
        pBlk->nBinding = nb;
        r = 1;
    }
    return r;
}

// Here nBinding holds four pairs of values, 0/1, 2/3, 4/5 and 6/7, and the request and the sheet's
// direction choose the pair. Example: portrait with nNup 3 is rotated, so the sheet is landscape;
// request 3 then gives the pair 4/5, a binding of 5 is kept, and a binding of 0 becomes 4.
int AdjustEdgeBindingForDuplex(OEMDEV* pBlk, SHORT request)
{
    int n = pBlk->bNup ? int(int8_t(pBlk->nNup)) : 0;
    // Unlike in NupRotation, 7 to 9 count here as not rotated and go on; 6, 10 and above, and
    // bytes that are negative as int8_t leave the binding alone.
    if (n >= 7 && n <= 9) n = 0;
    if (n >= 6 || n < 0) return 0;
    const bool rotated = n == 1 || n == 3;
    const bool portrait = pBlk->nOrientation == 1;
    const bool sheetLandscape = rotated == portrait;   // rotated portrait or unrotated landscape
    BYTE lo, hi;
    if (request == 2) {
        lo = sheetLandscape ? 2 : 0;
    } else if (request == 3) {
        lo = sheetLandscape ? 4 : 6;
    } else {
        return 0;
    }
    hi = BYTE(lo + 1);
    if (pBlk->nBinding == lo || pBlk->nBinding == hi) return 0;
    pBlk->nBinding = lo;
    return 1;
}

// Overwrites the public values from the block, but of dmFields it touches only DM_COLLATE and
// DM_FORMNAME; the caller's other flags stand. With a valid paperIndex and no pFormName, the old
// form name is kept.
void UpdateCmnDModeFields(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk, LONG paperIndex, bool excel,
                          LPCWSTR pszPrinter, LPCWSTR pFormName)
{
    if (pszPrinter) {
        std::memset(pdm->dmDeviceName, 0, sizeof pdm->dmDeviceName);
        // The field was cleared first and the last element is never written, so a longer name is
        // cut and still ends in a null.
        for (UINT i = 0; i < CCHDEVICENAME - 1 && pszPrinter[i]; ++i) pdm->dmDeviceName[i] = pszPrinter[i];
    }
    pdm->dmOrientation = blk.nOrientation;
    pdm->dmPaperSize = blk.nPaperSize;
    pdm->dmPaperLength = blk.sizPaper.cy;
    pdm->dmPaperWidth = blk.sizPaper.cx;
    pdm->dmCopies = SHORT(blk.nCopies);
    pdm->dmDefaultSource = blk.nDefaultSource;
    pdm->dmPrintQuality = blk.nResoH;
    // Colour comes from the model, not from the block's nColorMode; without a model it is reported
    // as colour (2).
    pdm->dmColor = (cat.pModel && cat.pModel->nDevColorMode == 2) ? 1 : 2;
    UpdateDModeDuplex(cat, pdm, blk, excel);
    pdm->dmYResolution = blk.nResoV;
    // Values of nTTFont other than 0 and 1 leave dmTTOption unchanged.
    if (blk.nTTFont == 0) pdm->dmTTOption = 3;
    else if (blk.nTTFont == 1) pdm->dmTTOption = 2;
    pdm->dmMediaType = DWORD(LONG(blk.nMediaType));
    pdm->dmICMMethod = blk.ColorICM.nMethod;
    pdm->dmICMIntent = blk.ColorICM.nIntent;
    pdm->dmFields |= DM_COLLATE;
    // The paper is not in the enumeration, so an old form name would describe some other paper;
    // flag and text go together.
    if (paperIndex < 0) {
        pdm->dmFields &= ~DWORD(DM_FORMNAME);
        std::memset(pdm->dmFormName, 0, sizeof pdm->dmFormName);
    } else if (pFormName) {
        std::memset(pdm->dmFormName, 0, sizeof pdm->dmFormName);
        for (UINT i = 0; i < CCHFORMNAME - 1 && pFormName[i]; ++i) pdm->dmFormName[i] = pFormName[i];
    }
}

// Carries over each flagged field the model or printer accepts and leaves the block's value where
// it does not. Orientation goes first because the binding rules further down read it from the
// block. Of pDst, only dmCollate is written.
void MergeDModeFields(const PaperCatalog& cat, DEVMODEW* pDst, OEMDEV* pBlk, const DEVMODEW& src, const PaperEnum& pe,
                      bool excelMerge)
{
    const UiDeviceModel* m = cat.pModel;
    const DWORD f = src.dmFields;
    if ((f & DM_ORIENTATION) && (src.dmOrientation == 1 || src.dmOrientation == 2))
        pBlk->nOrientation = BYTE(src.dmOrientation);

    // The loop runs once; a break abandons the paper alone, and the fields after it are still
    // merged.
    if (f & DM_PAPERSIZE) do {
        LONG pos = -1, matchId = 0;
        // With no paper number the paper is found by its dimensions, the first row within 3 units
        // on both sides winning: a 2970 by 2100 row accepts 2972 by 2098 but not 2974 by 2100. If
        // none fits, it is treated as a custom size.
        if (src.dmPaperSize == 0) {
            for (size_t i = 0; i < cat.papers.size(); ++i) {
                const PaperRow& r = cat.papers[i];
                if (std::abs(r.nLength - src.dmPaperLength) <= 3 && std::abs(r.nWidth - src.dmPaperWidth) <= 3) {
                    pos = LONG(i);
                    matchId = r.nId;
                    break;
                }
            }
            if (pos < 0) pos = GetPaperIndexOfId(pe, kPaperCustomSize);
        } else {
            pos = GetPaperIndexOfId(pe, src.dmPaperSize);
        }
        if (pos < 0) break;
        // The same paper again needs no work, except a custom one, whose dimensions may differ
        // this time.
        if (src.dmPaperSize == pBlk->nPaperSize && src.dmPaperSize != kPaperCustomSize) break;
        pBlk->nPaperSize = src.dmPaperSize ? src.dmPaperSize : SHORT(matchId ? matchId : kPaperCustomSize);
        SIZE32 size{};
        GetPaperSizeAtIndex(pe, pos, &size);
        if (pBlk->nPaperSize == kPaperCustomSize) {
            SIZE32 lo{}, hi{};
            GetCustomPaperLimitsAll(cat, &lo, &hi);
            // Out-of-range sizes are brought to the nearest limit, not refused: with a lower limit
            // of 900, a width of 800 becomes 900.
            const LONG w = std::max(lo.cx, std::min(hi.cx, LONG(src.dmPaperWidth)));
            const LONG l = std::max(lo.cy, std::min(hi.cy, LONG(src.dmPaperLength)));
            if (w != pBlk->sizInUserDefPaperMM.cx || l != pBlk->sizInUserDefPaperMM.cy) {
                pBlk->sizInUserDefPaperMM = {SHORT(w), SHORT(l)};
                const bool mfp = m && m->bPaperFigureMFP;
                // The inch size is derived from the clamped millimetre size, so the two agree;
                // bPaperFigureMFP selects thousandths instead of hundredths.
                pBlk->sizInUserDefPaperIN = {mfp ? pages::MmToThousandthInch(w) : pages::MmToHundredthInch(w),
                                             mfp ? pages::MmToThousandthInch(l) : pages::MmToHundredthInch(l)};
            }
            // The paper is the size just stored, not the one the enumeration read before it.
            size = {w, l};
        }
        LONG margins[4];
        if (size_t(pos) < pe.M) std::memcpy(margins, pe.entries[size_t(pos)].anMargin, sizeof margins);
        else for (int i = 0; i < 4; ++i) margins[i] = m ? m->UserPaperMargins[i] : 0;
        pBlk->sizPaper = {SHORT(size.cx), SHORT(size.cy)};
        pBlk->rcMargin = {SHORT(margins[0]), SHORT(margins[1]), SHORT(margins[2]), SHORT(margins[3])};
        if (pBlk->nPaperSize & kPaperFormBit) pBlk->sizServerPaper = pBlk->sizPaper;
        if (pBlk->bScaleAuto) pBlk->nScale = SHORT(GetAutoFitScale(cat, pBlk));
        // An output paper defined as the same as the input has to follow the new size; any other
        // choice keeps its own.
        if (pBlk->nOutPaperSize == kOutSameAsInputA || pBlk->nOutPaperSize == kOutSameAsInput)
            pBlk->sizOutPaper = pBlk->sizPaper;
    } while (false);

    if ((f & DM_MEDIATYPE) && m && ListHasValue(m->pMediaType, LONG(src.dmMediaType)))
        pBlk->nMediaType = SHORT(src.dmMediaType);
    if (f & DM_COPIES) {
        // The upper limit comes first and the floor of 1 last, so 0, a negative count or a zero
        // maximum all give 1. Without a model there is no upper limit.
        LONG c = src.dmCopies;
        if (m && c > m->nCopiesMax) c = m->nCopiesMax;
        pBlk->nCopies = WORD(c < 1 ? 1 : c);
    }
    if ((f & DM_DEFAULTSOURCE) && m && ListHasValue(m->pInTray, src.dmDefaultSource))
        pBlk->nDefaultSource = src.dmDefaultSource;
    if ((f & (DM_PRINTQUALITY | DM_YRESOLUTION)) && m &&
        (src.dmPrintQuality != pBlk->nResoH || src.dmYResolution != pBlk->nResoV)) {
        // Both resolutions must match one row exactly, and the four fields are then set together
        // from it; otherwise the block keeps its old set. The minimum row size passed here makes
        // the copy of a full ResolutionEntry stay inside the row.
        AnyRow(m->pResolution, sizeof(ResolutionEntry), [&](const BYTE* p, const RowHead&) {
            ResolutionEntry r;
            std::memcpy(&r, p, sizeof r);
            if (r.nResoH != src.dmPrintQuality || r.nResoV != src.dmYResolution) return false;
            pBlk->nResoH = r.nResoH;
            pBlk->nResoV = r.nResoV;
            pBlk->nResoHV = r.nResoHV;
            pBlk->byResolution = BYTE(r.value);
            return true;
        });
    }
    if ((f & DM_DUPLEX) || excelMerge) {
        // Read before nDuplex is changed below, since the state depends on it.
        const bool booklet = BookletState(m, *pBlk);
        // The source's duplex is ignored in this case; only the binding is fitted to the block's
        // orientation.
        if (excelMerge) {
            if (booklet) AdjustBindingForOrientation(pBlk);
        } else {
            const bool two = src.dmDuplex == 2 || src.dmDuplex == 3;
            if (booklet) {
                // A one-sided request ends the booklet; a two-sided one keeps nDuplex and may only
                // move the binding edge.
                if (!two) pBlk->nDuplex = 1;
                else AdjustBindingForPublicDuplex(pBlk, src);
            } else if (pBlk->nDuplex != 3 && pBlk->nDuplex != 4) {
                // nDuplex 3 or 4 on a model with bBookletPrint does not get here, so it survives
                // whatever the source asks.
                pBlk->nDuplex = two ? 2 : 1;
                if (two) {
                    if (m && m->bBindingEdge4Bind) AdjustEdgeBindingForDuplex(pBlk, src.dmDuplex);
                    else AdjustAutoBindingForDuplex(cat, pBlk, src);
                }
            }
        }
    }
    if ((f & DM_COLLATE) && (src.dmCollate == 0 || src.dmCollate == 1)) pDst->dmCollate = src.dmCollate;
    // These run whatever was flagged, and last, because they work on the merged block.
    AdjustBindingPosition(cat, pBlk);
    AdjustPageLayout(pBlk);
    AdjustBookletOrder(pBlk);
    AdjustLayoutMode(cat, pBlk);
}

}  // namespace dmode

using namespace dmode;

PLAT_EXPORT WORD Prc_GetDriverVersion() { return kDriverVersion; }

PLAT_EXPORT LONG Prc_ResetDocDMode(DEVMODEW* pdm, OEMDEV* pBlk, LONG_PTR context, LPCWSTR pszPrinter)
{
    if (pBlk) {
        // A copy with the user's country paper: the process-wide default is never written here.
        GetCountryDefaultDMode(pBlk);
        // Comes after the country default, which fills the block, and before the stored block,
        // which replaces all of it if one loads.
        if (IsMonoDriver(nullptr, pszPrinter)) ApplyMonoDModeDefaults(pBlk);
        OpenedPrinter p(pszPrinter);
        if (p.h) {
            OEMDEV stored;
            if (LoadStoredOEMDev(PrinterDataOf(p.h), u"EasySetFirstOEMDev", &stored)) *pBlk = stored;
        }
    }
    // No DevDMode is passed, so no form name is looked up.
    if (pdm && pBlk) Prc_UpdateCmnDModeArea(pdm, pBlk, nullptr, context, pszPrinter);
    return 1;
}

PLAT_EXPORT LONG Prc_ResetDevDMode(DevDMode* pdd)
{
    if (pdd) ResetDevDModeImage(pdd);
    return 1;
}

PLAT_EXPORT void Prc_ResetDevOption(DevOption* pdo)
{
    if (pdo) ResetDevOptionImage(pdo);
}

PLAT_EXPORT void Prc_UpdateCmnDModeArea(DEVMODEW* pdm, OEMDEV* pBlk, DevDMode* pdd, LONG_PTR context,
                                        LPCWSTR pszPrinter)
{
    if (!pdm || !pBlk) return;
    const PaperCatalog& cat = ProcessPaperCatalog();
    OpenedPrinter p(pszPrinter);
    // If the name cannot be opened, the block's own handle is used instead; it is not closed here.
    const PaperEnum pe = ReadPaperEnum(cat, *pBlk, pdd ? &pdd->Option : nullptr, p.h ? p.h : pBlk->hPrinter);
    const LONG index = GetPaperIndexOfId(pe, pBlk->nPaperSize);
    const LONG modelDefault = pUiDeviceModel ? pUiDeviceModel->nExcelJobCtrlDefault : 0;
    // Job control has to be switched on and the running process has to be the spreadsheet; without
    // an open printer the model's default decides the first.
    const bool excel = (p.h ? GetExcelJobCtrl(p.h, modelDefault) : modelDefault) != 0 && IsExcelHost();
    WCHAR name[CCHFORMNAME] = {};
    const bool haveName = pdd && context && index >= 0 && GetPaperNameAtIndex(pe, index, name, CCHFORMNAME);
    UpdateCmnDModeFields(cat, pdm, *pBlk, index, excel, pszPrinter, haveName ? name : nullptr);
}

PLAT_EXPORT void Prc_MergeDMode(DEVMODEW* pDst, OEMDEV* pBlk, LONG_PTR context, const DEVMODEW* pSrc,
                                LPCWSTR pszPrinter, const DevOption* pdo)
{
    if (!pDst || !pBlk || !pSrc) return;
    // Done before the merge changes any field, because it renews the checksum only if the block
    // still matches its old one.
    ScrubOEMDevSecrets(pBlk);
    const PaperCatalog& cat = ProcessPaperCatalog();
    // Zeroed because only Option is filled in, and only when pdo is given.
    std::vector<BYTE> local(sizeof(DevDMode), 0);
    DevDMode* pdd = reinterpret_cast<DevDMode*>(local.data());
    if (pdo) std::memcpy(&pdd->Option, pdo, sizeof *pdo);
    bool excelMerge = false;
    {
        OpenedPrinter p(pszPrinter);
        const PaperEnum pe = ReadPaperEnum(cat, *pBlk, pdo ? &pdd->Option : nullptr, p.h ? p.h : pBlk->hPrinter);
        if (p.h && GetExcelJobCtrl(p.h, pUiDeviceModel ? pUiDeviceModel->nExcelJobCtrlDefault : 0)) {
            char16_t app[16] = {};
            std::memcpy(app, pBlk->szAppName, sizeof app);
            // Ends the local copy even if szAppName fills all 16 characters without a null.
            app[15] = 0;
            excelMerge = lstrcmpiW(app, u"EXCEL.EXE") == 0;
        }
        MergeDModeFields(cat, pDst, pBlk, *pSrc, pe, excelMerge);
    }
    // Writes the accepted values back: if 500 copies were cut to a model maximum of 99, dmCopies
    // comes back as 99.
    Prc_UpdateCmnDModeArea(pDst, pBlk, pdd, context, pszPrinter);
}
