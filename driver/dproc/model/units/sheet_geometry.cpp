// Unit conversion and sheet geometry shared by the pages, previews, dialogs and normalisers.
#include "dproc/model/units/sheet_geometry.h"

#include "dproc/model/devmode/paper_output.h"

namespace pages {

namespace {

// A catalog without a model answers as if each switch were off, so callers need no null test of
// their own.
bool model_switch(const dmode::PaperCatalog& cat, LONG UiDeviceModel::*field)
{
    return cat.pModel && cat.pModel->*field;
}

// Any value other than 1 turns into 1, so the result is 1 or 2 whatever comes in.
BYTE swapped(BYTE o) { return o == 1 ? 2 : 1; }

bool booklet(const OEMDEV& b) { return b.nDuplex == 3 || b.nDuplex == 4; }

// N-up code of the block: posters count as none.
int nup_code(const OEMDEV& b)
{
    if (!b.bNup) return 0;
    // With the posters mapped to 0 here, GetSheetOrientation keeps the document's orientation for
    // them instead of reaching its fallback for unknown codes.
    return (b.nNup == 7 || b.nNup == 8 || b.nNup == 9) ? 0 : b.nNup;
}

}  // namespace

BYTE GetSheetOrientation(const dmode::PaperCatalog& cat, BYTE o, const OEMDEV& b)
{
    // This return comes before the N-up and layout tests, so neither can turn a booklet sheet a
    // second time.
    if (booklet(b) && model_switch(cat, &UiDeviceModel::bBookletPrint)) return swapped(o);
    const int n = nup_code(b);
    BYTE s;
    if (n == 1 || n == 3)
        s = swapped(o);
    else if (n == 0 || n == 2 || n == 4 || n == 5)
        s = o == 1 ? 1 : 2;
    else
        return o;
    if (b.bNup && (b.nNup == 7 || b.nNup == 8 || b.nNup == 9)) return s;
    // A layout outside modes 7 to 9 turns the sheet once more: a portrait document with N-up code
    // 1 goes from 1 to 2 above and back to 1 here. Posters have already returned.
    if (b.bLayout && b.nLayoutMode != 7 && b.nLayoutMode != 8 && b.nLayoutMode != 9) return swapped(s);
    return s;
}

BYTE GetFeedBindingEdge(const dmode::PaperCatalog& cat, LONG f, BYTE t, const OEMDEV& b)
{
    // A non-zero f decides alone, even when the model supports feed directions; the block's
    // direction counts only when f is 0 and the switch is on.
    if (!model_switch(cat, &UiDeviceModel::bFeedDirection) || f) {
        if (f) return t == 1 ? kBindingTop : kBindingLeft;
        return t == 1 ? kBindingLeft : kBindingTop;
    }
    const LONG d = (b.nOutPaperSize == dmode::kOutProfilePaper && b.InTrayPPFValue.nPPFIndex)
                       ? b.InTrayPPFValue.nPPFFeedDirection : b.nFeedDirection;
    // A direction other than 0, 1 or 2 gives 0, which is none of the binding constants.
    if (t == 1) return (d == 0 || d == 2) ? kBindingLeft : d == 1 ? kBindingTop : 0;
    if (t == 2) return (d == 0 || d == 2) ? kBindingTop : d == 1 ? kBindingLeft : 0;
    return 0;
}

BYTE GetAutoBindingEdge(const dmode::PaperCatalog& cat, LONG p, BYTE t, const OEMDEV& b)
{
    // Forms and custom papers share the row of the custom size, so the id must be replaced before
    // the lookup below.
    if ((p & dmode::kPaperFormBit) || (p >= dmode::kPaperCustomFirst && p <= dmode::kPaperDeviceLast))
        p = dmode::kPaperCustomSize;
    if ((booklet(b) && !model_switch(cat, &UiDeviceModel::bBookletPrint)) ||
        (b.bMusenToji && model_switch(cat, &UiDeviceModel::bAdhesiveBind)))
        return t == 1 ? kBindingLeft : kBindingTop;
    const dmode::PaperRow* row = cat.FindById(p);
    return row ? GetFeedBindingEdge(cat, row->bFeed, t, b) : kBindingLeft;
}

BYTE GetBindingEdge(const dmode::PaperCatalog& cat, BYTE o, const OEMDEV& b)
{
    // Only the automatic setting is worked out, from the resolved paper and the orientation of the
    // printed sheet rather than that of the document.
    if (b.nBinding != kBindingAuto) return b.nBinding;
    const SHORT p = dmode::ResolvePaperSelection(cat, b.nPaperSize, b.nOutPaperSize, b.InTrayPPFValue.nPPFIndex,
                                                 b.InTrayPPFValue.nPPFPaper);
    return GetAutoBindingEdge(cat, p, GetSheetOrientation(cat, o, b), b);
}

BYTE IsLongEdgeBinding(const dmode::PaperCatalog& cat, BYTE o, const OEMDEV& b)
{
    const BYTE s = GetSheetOrientation(cat, o, b);
    const BYTE e = GetBindingEdge(cat, o, b);
    // These codes count as long edge for either orientation, and so does the 0 that
    // GetFeedBindingEdge can give.
    if (e <= 3 || e == 10 || e == 12) return 1;
    if (e == kBindingLeft || e == kBindingRight) return s == 1;
    if (e == kBindingTop) return s != 1;
    return 0;
}

SHORT GetTrayMediaType(const dmode::PaperCatalog& cat, SHORT k, const OEMDEV& b)
{
    // This must come first: the default source may itself be the automatic tray, which the next
    // test handles.
    if (k == kSelectedTray) k = b.nDefaultSource;
    if (k == kAutoTray)
        return model_switch(cat, &UiDeviceModel::bMediaTypeDetail) ? b.PTInfoAuto.nPaperType2 : b.nMediaType;
    const int i = FindTrayPTInfo(k, b);
    return i < 17 ? b.PTInfoEach[i].nPaperType2 : SHORT(0);
}

int FindTrayPTInfo(SHORT k, const OEMDEV& b)
{
    // 17 is one past the last entry and stands for both the automatic tray and a tray that is not
    // listed, so test the result before using it as an index.
    if (k == kAutoTray) return 17;
    for (int i = 0; i < 17; ++i)
        if (b.PTInfoEach[i].nValue == k) return i;
    return 17;
}

int GetNupSheetLandscape(const OEMDEV& b)
{
    const int n = nup_code(b);
    // 2-up and 6-up turn the sheet, as GetSheetOrientation does: a portrait document prints
    // on a landscape sheet.
    if (n == 1 || n == 3) return b.nOrientation == 1 ? 1 : 0;
    if (n >= 6 || n < 0) return -1;
    return b.nOrientation != 1 ? 1 : 0;
}

}  // namespace pages
