/*
 * Fills, sets and reads back the combos that offer paper profiles. Each item's data is a pointer
 * to the profile itself, in the sheet's array or in a row of the device model, so selecting,
 * reading and tips all go through ProfileOfItem and need the combo filled first. The pointers are
 * not copies: they hold only while that storage stays in place. Slot 0 is shared by the combos,
 * and a fill with a section name overwrites its name. Reading a pick copies the profile into the
 * caller's record or the document, which then no longer depends on the combo.
 */
#include "dproc/dialogs/paper/profile_combos.h"

#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "common/ui_device_model.h"
#include "dproc/stores/papers/catalogue_common.h"

namespace paperdlg {
namespace {

// The kept rows of the model's cover-size list carry a profile-shaped part: its name and number sit
// where a profile slot keeps them.
constexpr size_t kPBRowProfileAt = 142;
// As 190 - 142 = 48, the profile value has to start 48 bytes into a slot. A changed slot layout
// stops the build here instead of making add_item read names from the wrong bytes.
static_assert(kPBRowProfileAt + offsetof(PaperProfile, ppf) == 190);
// The part has to end inside the 600 bytes FillPBCoverSizeCombo asks of a row, which leaves a slot
// at most 600 - 142 = 458 bytes.
static_assert(kPBRowProfileAt + sizeof(PaperProfile) <= 600);

// Caps the stored count so that the loops stay inside the array. Slot 0 is not counted, hence the
// loops run to i <= n.
LONG profile_count(const SheetWorkArea* pWork)
{
    return pWork->nPaperProfiles > PAPER_PROFILE_MAX ? LONG(PAPER_PROFILE_MAX) : LONG(pWork->nPaperProfiles);
}

void add_item(HWND hCombo, const PaperProfile* slot)
{
    WCHAR name[65];
    CopyBoundedW(name, 65, slot->ppf.szPPFName, 64);
    // The data goes to the index the combo returns, which in a sorted combo need not be the last
    // one. CB_ERR and CB_ERRSPACE are both negative, and then no data is set.
    const LRESULT at = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0)
        SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(slot));
}

// Slots 0..n after naming slot 0 (unless pszSection is null); the number of items, or 0 without the combo.
int fill(HWND hDlg, PageContext ctx, int nComboId, const char* pszSection, const char* pszKey)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    if (!hCombo)
        return 0;
    // Emptied before the sheet is looked up, so a missing work area leaves an empty combo rather
    // than items pointing at old slots.
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    if (!pWork)
        return 0;
    PaperProfile* list = pWork->aPaperProfiles;
    if (pszSection) {
        WCHAR name[64];
        StaticOptionText(pszSection, pszKey, name, 64);
        // This writes into the sheet's own slot 0, not a copy, so the text stays there for
        // whatever reads the slot next, such as the Basics combo, which sets no name.
        std::memcpy(list[0].ppf.szPPFName, name, sizeof name);
    }
    const LONG n = profile_count(pWork);
    // Slot 0 comes on top of the n profiles: with 3 profiles the combo gets 4 items.
    for (LONG i = 0; i <= n; ++i)
        add_item(hCombo, &list[i]);
    return int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
}

// Compares up to the first null or cch characters, whichever comes first. What follows the null is
// ignored, and a name that fills its field without a null still compares correctly.
bool same_text(const WCHAR* a, const WCHAR* b, size_t cch)
{
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i])
            return false;
        if (!a[i])
            return true;
    }
    return true;
}

// Every field equal, names exactly; a selection fed long edge first matches with its sizes swapped.
bool basics_equal(const PPFValue& sel, const PPFValue& slot)
{
    LONG cx = sel.szPPFPaperSize.cx, cy = sel.szPPFPaperSize.cy;
    // The feed directions must be equal too, so this matches long-edge slots that keep their size
    // unswapped: a selection of 420 by 297 is compared as 297 by 420 and finds the slot of 297 by
    // 420.
    if (sel.nPPFFeedDirection == PPF_FEED_LEF)
        std::swap(cx, cy);
    return same_text(sel.szPPFName, slot.szPPFName, 64) && sel.nPPFIndex == slot.nPPFIndex &&
           sel.nPPFPaper == slot.nPPFPaper && cx == slot.szPPFPaperSize.cx && cy == slot.szPPFPaperSize.cy &&
           sel.nPPFFeedDirection == slot.nPPFFeedDirection && sel.nPPFType == slot.nPPFType &&
           sel.nPPFWeightUnit == slot.nPPFWeightUnit && sel.nPPFWeight == slot.nPPFWeight &&
           sel.nPPFColor == slot.nPPFColor && same_text(sel.szPPFColorName, slot.szPPFColorName, 128) &&
           sel.nPPFHole == slot.nPPFHole;
}

// Adds text at *pn and moves it on, cutting off silently when full. One place is kept for the
// null: with cch 8 at most 7 characters fit. A null psz adds nothing, but the text is still ended.
// *pn must be below cch on entry.
void append(LPWSTR pszOut, size_t cch, size_t* pn, LPCWSTR psz)
{
    for (; psz && *psz && *pn + 1 < cch; ++psz)
        pszOut[(*pn)++] = *psz;
    pszOut[*pn] = 0;
}

// The tip lines of a profile: label and value, the colour-name line only with colour names.
BOOL profile_tip(HWND hDlg, const PaperProfile* slot, LPWSTR pszOut, size_t cch)
{
    PaperProfileTexts t{};
    GetPaperProfileTexts(GetPageContext(hDlg), slot, &t);
    struct Line {
        const char* key;
        LPCWSTR value;
    };
    const Line lines[] = {
        {"PaperProfile_No", t.szNumber},       {"PaperProfile_Name", t.szName},
        {"PaperProfile_Size", t.szSize},       {"PaperProfile_Dir", t.szFeedDirection},
        {"PaperProfile_Type", t.szMediaType},  {"PaperProfile_Weight", t.szWeight},
        {"PaperProfile_Color", t.szColor},     {"PaperProfile_ColorName", t.szColorName},
        {"PaperProfile_Hole", t.szPunch},
    };
    const bool colourNames = pUiDeviceModel && pUiDeviceModel->bPaperColorName;
    size_t n = 0;
    pszOut[0] = 0;
    bool first = true;
    for (const Line& l : lines) {
        // The line is recognised by its key text, so the key here and the one in the table have to
        // change together.
        if (!colourNames && std::strcmp(l.key, "PaperProfile_ColorName") == 0)
            continue;
        WCHAR label[64];
        StaticOptionText("PaperProFileViewName", l.key, label, 64);
        // The break goes before each line but the first, so a line left out makes no gap and the
        // tip has no trailing break.
        if (!first)
            append(pszOut, cch, &n, u"\n");
        first = false;
        append(pszOut, cch, &n, label);
        append(pszOut, cch, &n, u": ");
        append(pszOut, cch, &n, l.value);
    }
    return TRUE;
}

}  // namespace

// Callers may pass the result of CB_GETCURSEL straight in: -1 for no selection gives null, as does
// an index past the end, for which the combo answers CB_ERR.
const PaperProfile* ProfileOfItem(HWND hCombo, int nItem)
{
    if (!hCombo || nItem < 0)
        return nullptr;
    const LRESULT d = SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(nItem), 0);
    return d == CB_ERR ? nullptr : reinterpret_cast<const PaperProfile*>(d);
}

void FillBasicsProfileCombo(HWND hDlg, PageContext ctx) { fill(hDlg, ctx, IDC_PROFILE_BASICS, nullptr, nullptr); }
int FillFrontCoverProfileCombo(HWND hDlg, PageContext ctx)
{
    return fill(hDlg, ctx, IDC_PROFILE_FRONT_COVER, "FCover_PaperProfile", "FCover_PaperProfileNoSet");
}
int FillBackCoverProfileCombo(HWND hDlg, PageContext ctx)
{
    return fill(hDlg, ctx, IDC_PROFILE_BACK_COVER, "BCover_PaperProfile", "BCover_PaperProfileNoSet");
}
void FillPIFrontProfileCombo(HWND hDlg, PageContext ctx)
{
    fill(hDlg, ctx, IDC_PROFILE_PI_FRONT, "PIFCover_PaperProfile", "PIFCover_PaperProfileNoSet");
}
void FillPIBackProfileCombo(HWND hDlg, PageContext ctx)
{
    fill(hDlg, ctx, IDC_PROFILE_PI_BACK, "PIBCover_PaperProfile", "PIBCover_PaperProfileNoSet");
}
int FillPerPageProfileCombo(HWND hDlg, PageContext ctx)
{
    return fill(hDlg, ctx, IDC_PROFILE_PER_PAGE, "PerPageListPaperProFile", "PPSPaperProfileNoSet");
}

void FillPBCoverSizeCombo(HWND hDlg, PageContext ctx)
{
    const HWND hCombo = GetDlgItem(hDlg, IDC_PB_COVER_SIZE);
    if (!hCombo)
        return;
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    const UiDeviceModel* m = pUiDeviceModel;
    if (const OptionItem* rows = m ? m->pPBCoverSize : nullptr) {
        // The first row's size serves as the step for all rows, so they must be equally long and
        // end with a row whose key is empty. Rows shorter than 600 bytes end the loop before it
        // starts.
        const DWORD cb = rows->cb;
        // Only a row of the full cover-size shape carries the profile part.
        for (const BYTE* p = reinterpret_cast<const BYTE*>(rows); cb >= 600; p += cb) {
            const auto* row = reinterpret_cast<const OptionItem*>(p);
            if (!row->key[0])
                break;
            add_item(hCombo, reinterpret_cast<const PaperProfile*>(p + kPBRowProfileAt));
        }
    }
    // Without a work area the model's rows stay in the combo and no profiles follow.
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    if (!pWork)
        return;
    const LONG n = profile_count(pWork);
    // Starts at 1, as slot 0 is not offered here.
    for (LONG i = 1; i <= n; ++i)
        add_item(hCombo, &pWork->aPaperProfiles[i]);
}

// The first item with the number decides, even if a later one would fit better. Number 0 is taken
// without comparing; any other must also pass IsSamePaperProfile, so a stored number 5 whose
// profile has since changed ends at item 0. CB_SETCURSEL sends no notification to the dialog, so
// no change handler runs.
void SelectPaperProfileCombo(HWND hDlg, int nComboId, const PPFValue* pSel)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    if (!hCombo || !pSel)
        return;
    const SHORT want = pSel->nPPFIndex;
    const int n = int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const PaperProfile* slot = ProfileOfItem(hCombo, i);
        if (!slot)
            return;
        if (slot->ppf.nPPFIndex != want)
            continue;
        const bool same = want == 0 || IsSamePaperProfile(pSel, &slot->ppf);
        SendMessageW(hCombo, CB_SETCURSEL, WPARAM(same ? i : 0), 0);
        return;
    }
    SendMessageW(hCombo, CB_SETCURSEL, 0, 0);
}

void SelectPIFrontProfileCombo(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (pDoc && GetDlgItem(hDlg, IDC_PROFILE_PI_FRONT))
        SelectPaperProfileCombo(hDlg, IDC_PROFILE_PI_FRONT, &pDoc->CoverMFP.PIFCoverPPFValue);
}

void SelectPIBackProfileCombo(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (pDoc && GetDlgItem(hDlg, IDC_PROFILE_PI_BACK))
        SelectPaperProfileCombo(hDlg, IDC_PROFILE_PI_BACK, &pDoc->CoverMFP.PIBCoverPPFValue);
}

void SelectBasicsProfileCombo(HWND hDlg, PageContext, const PPFValue* pSel)
{
    const HWND hCombo = GetDlgItem(hDlg, IDC_PROFILE_BASICS);
    if (!hCombo || !pSel)
        return;
    const PPFValue sel = *pSel;
    const int n = int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    // An item without data is passed over here, whereas SelectPaperProfileCombo gives up at one.
    for (int i = 0; i < n; ++i) {
        const PaperProfile* slot = ProfileOfItem(hCombo, i);
        if (slot && basics_equal(sel, slot->ppf)) {
            SendMessageW(hCombo, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
    SendMessageW(hCombo, CB_SETCURSEL, 0, 0);
}

BOOL GetPaperProfileSel(HWND hDlg, int nComboId, PPFValue* pSel)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    const int i = hCombo ? int(SendMessageW(hCombo, CB_GETCURSEL, 0, 0)) : -1;
    const PaperProfile* slot = ProfileOfItem(hCombo, i);
    if (!slot || !pSel)
        return FALSE;
    // Position decides here, not the profile number. The record is cleared before the name is
    // written, so no size or weight of an earlier pick survives and its number is 0. The name is
    // the per-page list's text whichever combo was asked.
    if (i == 0) {
        std::memset(pSel, 0, sizeof *pSel);
        WCHAR name[64];
        StaticOptionText("PerPageListPaperProFile", "PPSPaperProfileNoSet", name, 64);
        std::memcpy(pSel->szPPFName, name, sizeof name);
        return TRUE;
    }
    std::memcpy(pSel, &slot->ppf, sizeof *pSel);
    return TRUE;
}

void SelectPBCoverSizeCombo(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const HWND hCombo = GetDlgItem(hDlg, IDC_PB_COVER_SIZE);
    if (!pDoc || !hCombo)
        return;
    // A size in either unit counts, in millimetres or inches, and one nonzero side is enough.
    const bool userSize = pDoc->sizPB_UserPaperMM.cx || pDoc->sizPB_UserPaperMM.cy || pDoc->sizPB_UserPaperIN.cx ||
                          pDoc->sizPB_UserPaperIN.cy;
    // The custom row needs its own search. GetPBCoverSizeSel stores nothing but its number, so the
    // comparison in SelectPaperProfileCombo would set a nearly empty record against the model's
    // filled row. If no item has the number, item 0 is picked.
    if (pDoc->PBCoverPPFValue.nPPFIndex == kPBCoverUserPaper && userSize) {
        int pick = 0;
        const int n = int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (const PaperProfile* slot = ProfileOfItem(hCombo, i); slot && slot->ppf.nPPFIndex == kPBCoverUserPaper) {
                pick = i;
                break;
            }
        SendMessageW(hCombo, CB_SETCURSEL, WPARAM(pick), 0);
        return;
    }
    SelectPaperProfileCombo(hDlg, IDC_PB_COVER_SIZE, &pDoc->PBCoverPPFValue);
}

// Writes the pick into the document; on FALSE the document is left as it was.
BOOL GetPBCoverSizeSel(HWND hDlg, PageContext ctx)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const HWND hCombo = GetDlgItem(hDlg, IDC_PB_COVER_SIZE);
    const int i = hCombo ? int(SendMessageW(hCombo, CB_GETCURSEL, 0, 0)) : -1;
    const PaperProfile* slot = ProfileOfItem(hCombo, i);
    if (!pDoc || !slot)
        return FALSE;
    const SHORT code = slot->ppf.nPPFIndex;
    if (code == kPBCoverNoSet || code == kPBCoverUserPaper) {
        // Clears what an earlier profile left: after profile 7, picking the custom size leaves
        // number 510 and zeros elsewhere. The user's own measures sit in other fields and are not
        // touched.
        std::memset(&pDoc->PBCoverPPFValue, 0, sizeof pDoc->PBCoverPPFValue);
        pDoc->PBCoverPPFValue.nPPFIndex = code;
        return TRUE;
    }
    std::memcpy(&pDoc->PBCoverPPFValue, &slot->ppf, sizeof pDoc->PBCoverPPFValue);
    return TRUE;
}

}  // namespace paperdlg

// pszOut carries no length, so the caller's buffer must hold kItemTipCch characters. The custom
// size row gets no tip.
BOOL GetPaperProfileItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut)
{
    using namespace paperdlg;
    const PaperProfile* slot = ProfileOfItem(GetDlgItem(hDlg, nComboId), nItem);
    if (!pszOut || !slot || slot->ppf.nPPFIndex == kPBCoverUserPaper)
        return FALSE;
    return profile_tip(hDlg, slot, pszOut, kItemTipCch);
}

BOOL GetBasicsProfileItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut, PageContext)
{
    using namespace paperdlg;
    const PaperProfile* slot = ProfileOfItem(GetDlgItem(hDlg, nComboId), nItem);
    if (!pszOut || !slot)
        return FALSE;
    return profile_tip(hDlg, slot, pszOut, kItemTipCch);
}
