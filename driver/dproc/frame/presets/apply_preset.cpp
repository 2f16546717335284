/*
 * Moves a preset's settings into a sheet and works out which preset the sheet is using.
 * ApplyPreset parses into a copy of the sheet's block, commits it, replaces the per-page, overlay
 * and watermark lists that the restore flags name, and only then runs the checks, because list
 * positions are corrected against the new list lengths. IsPresetInForce makes a trial run on
 * copies, and SelectCurrentPreset uses it to decide whether a named preset may be applied again.
 * The sheet's block and work area are the shared state, and the model's overlay kind decides how
 * the form list is read.
 */
#include "dproc/frame/presets/apply_preset.h"

#include <cstring>
#include <memory>

#include "common/device_option_table.h"
#include "common/user_keys.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/stores/forms/overlay_folder.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/frame/presets/list_positions.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "dproc/stores/watermarks/wm_sync.h"
#include "plat/text.h"

namespace {

// Kind 0 means the work area's pFormList is a DevFormList; any other kind, and a missing model,
// means a FormList. The pointer itself is untyped, so every cast of it here must follow this
// answer.
LONG OverlayKind() { return pUiDeviceModel ? pUiDeviceModel->nOverlay_DlgType : 1; }

// Frees the set on every way out. Declare it after the block its pPrivate points to, so that the
// set goes first and never refers to a block already gone.
struct SetHolder {
    SettingSet* s = nullptr;
    ~SetHolder() { FreeSettingSet(s); }
};

// The record comes from PresetRecordBytes and is released with LocalFree; it only needs to live
// until the body is parsed.
struct RecordHolder {
    BYTE* p = nullptr;
    ~RecordHolder()
    {
        if (p) LocalFree(p);
    }
};

// Copies at most capacity records into the work-area array (made when the sheet has none yet), each
// face checked; the new count, or the old one when no array can be had.
DWORD CopyWatermarks(void** pSlot, DWORD oldCount, DWORD capacity, const WMInfo* src, DWORD n)
{
    if (!*pSlot) *pSlot = GlobalAlloc(GPTR, capacity * sizeof(WMInfo));
    auto* dst = static_cast<WMInfo*>(*pSlot);
    if (!dst) return oldCount;
    if (!src) n = 0;
    // The whole array is cleared first, so slots past the new count are empty and a null source
    // empties the list. An array that already exists must hold capacity records.
    std::memset(dst, 0, capacity * sizeof(WMInfo));
    DWORD kept = 0;
    // The limit is on records kept, not records read, so a refused one takes no slot: of three
    // records with the second out of range, the third lands in slot 1 and the count is 2.
    for (DWORD i = 0; i < n && kept < capacity; ++i) {
        // A record the Watermark Setting dialog would refuse prints nothing: it is left out.
        if (settingsfile::FindWatermarkOutOfRange(src[i], nullptr)) continue;
        dst[kept] = src[i];
        ValidateWatermarkFace(&dst[kept++]);
    }
    return kept;
}

// The name stays empty for a null or invalid printer handle; callers test its first character
// before asking anything about the printer.
void PrinterNameOf(PageContext ctx, WCHAR (&name)[kUserKeyNameCch])
{
    name[0] = 0;
    const HANDLE h = GetSheetPrinter(ctx);
    if (h && h != INVALID_HANDLE_VALUE) GetPrinterNameByHandle(h, name, kUserKeyNameCch);
}

// Values of a preset that no page would let through keep what the sheet held.
void KeepPresetValuesInRange(PageContext ctx, OEMDEV* pBlk, const OEMDEV& sheet)
{
    const HANDLE h = GetSheetPrinter(ctx);
    settingsfile::KeepInRange(pBlk, sheet, {h == INVALID_HANDLE_VALUE ? nullptr : h, GetSheetDevOption(ctx), nullptr});
}

// The three checks that bring a block in line with the sheet it belongs to.
void ValidateChain(PageContext ctx, OEMDEV* pBlk)
{
    dmode::ValidateDocDMode(dmode::ProcessPaperCatalog(), pBlk, GetSheetPrinter(ctx));
    SyncDModeWatermark(ctx, pBlk);
    // Positions are checked against the lists now in the work area, so a caller that replaces
    // lists must do so before running this chain.
    FixListPositions(ctx, pBlk);
}

// Indexes 0 to 2 name the first three selections and any other value gives the fourth, so loops
// over them must stop at 4.
TrayEntryName* EntrySelection(OEMDEV* pBlk, int i)
{
    TrayEntryNameSet& s = pBlk->TrayEntryNameSetInfo;
    switch (i) {
    case 0: return &s.InTaryEntryName;
    case 1: return &s.PBTaryEntryName;
    case 2: return &s.FCTaryEntryName;
    default: return &s.BCTaryEntryName;
    }
}

}  // namespace

DWORD CountSheetOverlayForms(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pFormList) return 0;
    DWORD n = 0;
    if (OverlayKind() == 0) {
        for (DevFormEntry* e = static_cast<DevFormList*>(w->pFormList)->pHead; e; e = e->pNext) ++n;
        return n;
    }
    auto* fl = static_cast<FormList*>(w->pFormList);
    for (FormListEntry* e = fl->pOwnHead; e; e = e->pNext) ++n;
    // Shared forms count only when the model shares the folder, so a position into the shared part
    // is in range only then: two own and three shared forms give 5 with sharing and 2 without.
    if (pUiDeviceModel && pUiDeviceModel->bOverlay_Shared == 1)
        for (FormListEntry* e = fl->pSharedHead; e; e = e->pNext) ++n;
    return n;
}

BOOL FixListPositions(PageContext ctx, OEMDEV* pBlk)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!pBlk) return FALSE;
    // A count without its array is taken as 0, so a position cannot point into a list that was
    // never allocated.
    const DWORD nPublic = w && w->pPublicWM ? w->nPublicWM : 0;
    const DWORD nPrivate = w && w->pPrivateWM ? w->nPrivateWM : 0;
    return FixFormAndWmkListPos(CountSheetOverlayForms(ctx), nPublic, nPrivate, pBlk);
}

BYTE DefaultPresetOutputMethod(PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const DevOption* dev = GetSheetDevOption(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Value 3 needs three things together: a model with nFixSecurePrint 1 or 2, a device that has
    // it switched on by its option or its own field, and no fixed "OutputMethod" setting for the
    // sheet. If one fails, the default block decides, and without such a block the result is 0.
    if (m && (m->nFixSecurePrint == 1 || m->nFixSecurePrint == 2) && dev &&
        (IsDevOptionValue(dev->dwDeviceOptionIndex, "OpFixSecurePrint", "EnaOpFixSecurePrint") ||
         dev->nFixSecurePrint != 0) &&
        !(w && devmodel::HasFixSetting(w->abFixSetting, "OutputMethod")))
        return 3;
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    return def ? def->nOutputMethod : BYTE(0);
}

// The old entries go before the new ones are added, so null or zero rows simply empty the list. In
// the host form case only the sheet's own list is touched; shared forms stay.
void ReplaceOverlayList(PageContext ctx, const OverlayFormEntry* pRows, DWORD nRows)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pFormList) return;
    if (!pRows) nRows = 0;
    if (OverlayKind() == 0) {
        auto* list = static_cast<DevFormList*>(w->pFormList);
        while (list->pHead) RemoveDevFormEntry(list, list->pHead);
        for (DWORD i = 0; i < nRows; ++i) {
            const OverlayFormEntry& r = pRows[i];
            // The buffer is one byte longer than the copy and starts zeroed, so a name that fills
            // all 41 bytes still ends properly.
            CHAR name[42] = {};
            std::memcpy(name, r.dev.szFname, 41);
            if (!IsValidDevFormName(name)) continue;   // as the form management dialog refuses it
            DevFormEntry* e = AddDevFormEntry(list, name, LONG(r.dev.dwSrcType));
            if (!e) continue;
            std::memset(e->szFormName, 0, sizeof e->szFormName);
            std::memcpy(e->szFormName, r.dev.szFormName, 63);
            e->bRegistered = 1;
        }
        return;
    }
    auto* list = static_cast<FormList*>(w->pFormList);
    while (list->pOwnHead) {
        FormListEntry* e = list->pOwnHead;
        // A failed removal leaves the same head in place, and without the break the loop would
        // never end. The entries still there are kept and the new ones are added to them.
        if (!RemoveFormFile(list, e)) break;
    }
    for (DWORD i = 0; i < nRows; ++i) {
        WCHAR path[521] = {};
        std::memcpy(path, pRows[i].szPath, sizeof pRows[i].szPath);
        if (path[0]) AddFormFile(list, path);
    }
}

// Builds the order in two passes: the given rows that still name a watermark in the sheet's lists,
// in their order, then the watermarks no row named, public before private. With rows A, X, B and
// lists holding A, B and C, the result is A, B, C. The lists must already hold their new records.
void RebuildWatermarkOrder(PageContext ctx, const WMOrder* pRows, DWORD nRows)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pWMOrder) return;
    if (!pRows) nRows = 0;
    const auto* pub = static_cast<const WMInfo*>(w->pPublicWM);
    const DWORD nPub = pub ? w->nPublicWM : 0;
    const auto* priv = static_cast<const WMInfo*>(w->pPrivateWM);
    const DWORD nPriv = priv ? w->nPrivateWM : 0;
    auto names = [](const WMOrder& e, const WMInfo* list, DWORD n) {
        for (DWORD i = 0; i < n; ++i)
            if (IsSameWMarkEntry(&e, &list[i])) return true;
        return false;
    };
    // The new order is built aside and starts zeroed, so the copy at the end also clears the slots
    // after the last entry. The sheet's array must hold kMaxWatermarkOrder entries.
    auto order = std::make_unique<WMOrder[]>(kMaxWatermarkOrder);
    DWORD count = 0;
    for (DWORD i = 0; i < nRows && count < kMaxWatermarkOrder; ++i) {
        const WMOrder& e = pRows[i];
        if (e.bPublic ? names(e, pub, nPub) : names(e, priv, nPriv)) order[count++] = e;
    }
    auto named = [&](const WMInfo& info, BOOL bPublic) {
        // The public flag is brought to 0 or 1 before comparing, and it must match too: a private
        // entry does not stand in for a public watermark that otherwise looks the same.
        for (DWORD i = 0; i < count; ++i)
            if (BOOL(order[i].bPublic != 0) == bPublic && IsSameWMarkEntry(&order[i], &info)) return true;
        return false;
    };
    if (count < nPub + nPriv) {
        for (DWORD i = 0; i < nPub && count < kMaxWatermarkOrder; ++i)
            if (!named(pub[i], TRUE)) SetWMarkOrderEntry(&order[count++], &pub[i], TRUE);
        for (DWORD i = 0; i < nPriv && count < kMaxWatermarkOrder; ++i)
            if (!named(priv[i], FALSE)) SetWMarkOrderEntry(&order[count++], &priv[i], FALSE);
    }
    std::memcpy(w->pWMOrder, order.get(), kMaxWatermarkOrder * sizeof(WMOrder));
    w->nWMOrder = count;
}

void ValidateEntryPaperSelections(PageContext ctx, OEMDEV* pBlk)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!pBlk) return;
    for (int i = 0; i < 4; ++i) {
        TrayEntryName* sel = EntrySelection(pBlk, i);
        // Index 0 is cleared without asking the validity check, so whatever else such a selection
        // still holds goes as well.
        if (sel->nEntryNameIndex == 0 || !paperdlg::IsEntryPaperSelValid(w, sel)) paperdlg::ClearEntryPaperSel(sel);
    }
}

// Lays the preset's text over the block the caller passes in, so settings the text does not bring
// keep the caller's values. When reading fails after parsing, the block is not put back; pass a
// copy, as IsPresetInForce does.
BOOL ReadPresetOEMDev(PageContext ctx, const EasySetPreset* pPreset, OEMDEV* pBlk)
{
    // Whole characters only, as the body parser takes them.
    if (!pPreset || !pBlk || pPreset->header.textLength % 2) return FALSE;
    // The stored length is in bytes and the parser takes characters: 10 bytes are 5 characters,
    // and an odd length was refused above.
    SettingDoc* doc = ParseSettingDoc(pPreset->pText, pPreset->header.textLength / 2);
    if (!doc) return FALSE;
    BYTE restore[PRESET_RESTORE_FLAGS];
    std::memcpy(restore, pPreset->header.restore, sizeof restore);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Taken before the text is read, as the range check needs the former values to fall back on.
    const auto before = std::make_unique<OEMDEV>(*pBlk);
    const BOOL ok = SerializeOEMDev(FALSE, doc, 0, pBlk, restore, w ? w->abFixSetting : nullptr);
    FreeSettingDoc(doc);
    if (!ok) return FALSE;
    KeepPresetValuesInRange(ctx, pBlk, *before);
    WCHAR name[kUserKeyNameCch];
    PrinterNameOf(ctx, name);
    if (name[0] && dmode::IsMonoDriver(GetSheetPrinter(ctx), name)) dmode::ApplyMonoDModeDefaults(pBlk);
    ValidateChain(ctx, pBlk);
    return TRUE;
}

BOOL IsPresetInRange(PageContext ctx, const EasySetPreset* pPreset)
{
    const OEMDEV* sheet = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!pPreset || !sheet || pPreset->header.textLength % 2) return FALSE;
    SettingDoc* doc = ParseSettingDoc(pPreset->pText, pPreset->header.textLength / 2);
    if (!doc) return FALSE;
    // The values are read into a scratch copy of the sheet's block, so the test changes nothing in
    // the sheet.
    auto blk = std::make_unique<OEMDEV>(*sheet);
    SetHolder set;
    set.s = static_cast<SettingSet*>(GlobalAlloc(GPTR, sizeof(SettingSet)));
    BOOL ok = FALSE;
    if (set.s) {
        set.s->pPrivate = blk.get();
        // Every restore flag is switched on before the body is read, so that sections the preset
        // would leave out are looked at too.
        std::memset(set.s->header.restore, 1, sizeof set.s->header.restore);
        const HANDLE h = GetSheetPrinter(ctx);
        ok = SerializePresetBody(FALSE, doc, set.s) &&
             !settingsfile::FindSetOutOfRange(*set.s, {h == INVALID_HANDLE_VALUE ? nullptr : h, GetSheetDevOption(ctx),
                                                       nullptr},
                                              true, nullptr);
    }
    FreeSettingDoc(doc);
    return ok;
}

// Compares the sheet as it is with the sheet as the preset would make it. Both copies start from
// the same block, so only settings the preset brings, or the checks derive from them, can differ.
BOOL IsPresetInForce(PageContext ctx, const EasySetPreset* pPreset)
{
    const OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!blk || !pPreset) return FALSE;
    auto ref = std::make_unique<OEMDEV>(*blk);
    auto cand = std::make_unique<OEMDEV>(*blk);
    if (pPreset->bBuiltIn) cand->nOutputMethod = DefaultPresetOutputMethod(ctx);
    if (!ReadPresetOEMDev(ctx, pPreset, cand.get())) return FALSE;
    // Both copies go through the same corrections; otherwise a value that the checks adjust on one
    // side alone would count as a change by the user.
    for (OEMDEV* b : {ref.get(), cand.get()}) {
        ValidateChain(ctx, b);
        dmode::AdjustPunchSetting(dmode::ProcessPaperCatalog(), b);
    }
    // The whole block is compared byte for byte, so a single differing field is enough for FALSE.
    return std::memcmp(ref.get(), cand.get(), sizeof(OEMDEV)) == 0;
}

void ApplyPreset(const EasySetPreset* pPreset, PageContext ctx)
{
    OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!pPreset || !blk) return;
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    WCHAR printer[kUserKeyNameCch];
    PrinterNameOf(ctx, printer);

    // Read into a copy first: a text that does not parse leaves the sheet exactly as it was.
    auto work = std::make_unique<OEMDEV>(*blk);
    SetHolder set;
    {
        RecordHolder rec;
        DWORD cb = 0;
        rec.p = PresetRecordBytes(pPreset, &cb);
        if (!rec.p) return;
        // The set reads into the work copy, and the record can be freed as soon as this returns.
        set.s = ParsePresetBody(hPrinter == INVALID_HANDLE_VALUE ? nullptr : hPrinter, rec.p, cb, work.get());
    }
    if (!set.s) return;
    KeepPresetValuesInRange(ctx, work.get(), *blk);
    *blk = *work;
    // From here the set refers to the sheet's own block instead of the work copy.
    set.s->pPrivate = blk;

    const BYTE* restore = set.s->header.restore;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w && restore[PRESET_RESTORE_PERPAGE]) {
        for (int n = 0; n < INTERSHEET_LISTS; ++n) {
            // A list the preset does not carry leaves the sheet's list alone. The copy is made
            // before the old list is freed, so running out of memory also keeps the old one; a
            // copy is needed because the set frees its own lists on return.
            if (!set.s->apInterSheet[n]) continue;
            InterSheetList* copy = CloneInterSheetList(set.s->apInterSheet[n]);
            if (!copy) continue;
            FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[n]));
            w->apInterSheetList[n] = copy;
        }
    }
    if (restore[PRESET_RESTORE_OVERLAY]) ReplaceOverlayList(ctx, set.s->pForms, set.s->nForms);
    if (w && restore[PRESET_RESTORE_WATERMARKS]) {
        // The work area is packed: its fields go by value, never bound to references.
        if (restore[PRESET_RESTORE_PUBLIC_WM] && printer[0] && HasPrinterAdminAccess(printer)) {
            void* slot = w->pPublicWM;
            w->nPublicWM = CopyWatermarks(&slot, w->nPublicWM, kMaxPublicWatermarks, set.s->pPublicWM, set.s->nPublicWM);
            w->pPublicWM = slot;
        }
        void* slot = w->pPrivateWM;
        w->nPrivateWM = CopyWatermarks(&slot, w->nPrivateWM, kMaxPrivateWatermarks, set.s->pPrivateWM, set.s->nPrivateWM);
        w->pPrivateWM = slot;
        // Runs after both copies, since it drops entries whose watermark is not in the lists. When
        // the public list was not replaced, the order is matched against the public watermarks the
        // sheet already had.
        RebuildWatermarkOrder(ctx, set.s->pOrder, set.s->nOrder);
    }

    // The built-in preset is recorded by its state alone, and its name stays empty;
    // SelectCurrentPreset then looks it up by DefaultPresetName.
    std::memset(blk->szEasySetName, 0, sizeof blk->szEasySetName);
    if (pPreset->bBuiltIn) {
        blk->byEasySetState = EASYSET_STATE_DEFAULT;
        blk->nOutputMethod = DefaultPresetOutputMethod(ctx);
    } else {
        blk->byEasySetState = pPreset->nKind == PRESET_USER ? EASYSET_STATE_USER : EASYSET_STATE_SHARED;
        WCHAR name[kPresetNameCch] = {};
        // One character less than the buffer is copied, so the zeroed last one always ends the
        // name.
        std::memcpy(name, pPreset->header.kind, sizeof name - sizeof(WCHAR));
        std::memcpy(blk->szEasySetName, name, sizeof name);
    }

    CheckOverlayFolderLocation(ctx, blk);
    if (pUiDeviceModel && pUiDeviceModel->bEntryPaperName) ValidateEntryPaperSelections(ctx, blk);
    // The chain comes after the lists, the overlay folder and the entry papers are settled, and
    // the public part of the DEVMODE is updated last so that it reflects the corrected block.
    ValidateChain(ctx, blk);
    if (DEVMODEW* dm = GetSheetDMode(ctx)) Prc_UpdateCmnDModeArea(dm, blk, nullptr, 0, printer);
}

void SelectCurrentPreset(PageContext ctx, EasySetList* pList, BOOL bReapply)
{
    const OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!pList) return;
    // The selection is dropped first, so every early return below leaves the list with no current
    // preset.
    pList->pCurrent = nullptr;
    if (!blk) return;
    // Zeroed and one character longer than a preset name, so a stored name that fills its field
    // still ends.
    WCHAR name[kPresetNameCch + 1] = {};
    LONG kind = PRESET_SHARED;
    switch (blk->byEasySetState) {
    case EASYSET_STATE_DEFAULT:
        lstrcpynW(name, DefaultPresetName(), int(kPresetNameCch));
        break;
    case EASYSET_STATE_SHARED:
    case EASYSET_STATE_USER:
        std::memcpy(name, blk->szEasySetName, sizeof blk->szEasySetName);
        kind = blk->byEasySetState == EASYSET_STATE_USER ? PRESET_USER : PRESET_SHARED;
        break;
    default:
        return;
    }
    if (!name[0]) return;
    EasySetPreset* p = FindPreset(pList, name, kind);
    if (!p) return;
    // With bReapply the preset is selected only if the sheet still matches it; settings changed
    // since then are neither overwritten nor shown under its name. Without it, finding the name
    // and kind is enough.
    if (bReapply) {
        if (!IsPresetInForce(ctx, p)) return;
        ApplyPreset(p, ctx);
    }
    pList->pCurrent = p;
}
