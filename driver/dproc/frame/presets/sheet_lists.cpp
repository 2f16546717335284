/*
 * Loads, saves and frees the lists a property sheet keeps in its work area: forms, watermarks and
 * their order, inter-sheets, colour profiles and presets. Loading fills only empty slots, so each
 * page can ask for it, and saving writes back the slots that are filled. Releasing frees each list
 * in the way that fits its allocation and clears the slot. The preset list is built on top of
 * these by LoadSheetPresetList, which runs LoadSheetLists first.
 */
#include "dproc/frame/presets/sheet_lists.h"

#include <cstring>
#include <vector>

#include "common/builtin_defaults.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "common/watermark_store.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/rules/perpage/perpage_defaults.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/stores/watermarks/wm_sync.h"
#include "plat/spooler.h"

namespace {

// Decides which type stands behind the untyped pFormList: 0 means DevFormList, anything else
// FormList. Loading, saving and freeing each ask again, so the answer must not change while a list
// is held.
LONG OverlayKind() { return pUiDeviceModel ? pUiDeviceModel->nOverlay_DlgType : 1; }

struct SheetNames {
    HANDLE h = nullptr;
    WCHAR printer[kUserKeyNameCch] = {};
    WCHAR driver[kUserKeyNameCch] = {};
};

// An invalid handle becomes null here, so callers need to test only h. Both names are then empty
// strings.
SheetNames NamesOf(PageContext ctx)
{
    SheetNames n;
    n.h = GetSheetPrinter(ctx);
    if (n.h && n.h != INVALID_HANDLE_VALUE) {
        GetPrinterNameByHandle(n.h, n.printer, kUserKeyNameCch);
        GetDriverNameByHandle(n.h, n.driver);
    } else {
        n.h = nullptr;
    }
    return n;
}

// At most capacity records of a loaded list, each face checked, in a new array of that capacity; null
// when it cannot be made. The loaded buffer is freed.
WMInfo* KeepWatermarks(DWORD capacity, WMInfo* loaded, DWORD n, DWORD* pKept)
{
    // The array always has the full capacity, even for an empty or failed load, and its unused
    // records are zero. Entries can thus be added later without moving it.
    auto* arr = static_cast<WMInfo*>(GlobalAlloc(GPTR, capacity * sizeof(WMInfo)));
    *pKept = 0;
    if (arr) {
        if (!loaded) n = 0;
        if (n > capacity) n = capacity;
        for (DWORD i = 0; i < n; ++i) {
            arr[i] = loaded[i];
            ValidateWatermarkFace(&arr[i]);
        }
        *pKept = n;
    }
    if (loaded) GlobalFree(loaded);
    return arr;
}

using GetProfiles = BOOL (*)(HANDLE, ProfileEntry**, DWORD*);
using SetProfiles = BOOL (*)(HANDLE, const ProfileEntry*, DWORD);
// Position k means the same list here, in the setter table below and in apProfileList, so all
// three must keep one order.
constexpr GetProfiles kGetProfiles[SHEET_PROFILE_LISTS] = {GetRGBSourceProfileList, GetSimulationProfileList,
                                                           GetDestinationProfileList};
constexpr SetProfiles kSetProfiles[SHEET_PROFILE_LISTS] = {SetRGBSourceProfileList, SetSimulationProfileList,
                                                           SetDestinationProfileList};

// Whatever is missing, be it the device model, the options or the block, leaves its field at 0.
UserAuthModel AuthModelOf(PageContext ctx, const OEMDEV* pBlk)
{
    UserAuthModel m = {};
    const DevOption* dev = GetSheetDevOption(ctx);
    m.nBoxSave = pUiDeviceModel ? pUiDeviceModel->nBoxSave : 0;
    m.bOutputMethodPreserve = dev && dev->nOutputMethodPreserve != 0;
    m.nDefaultOutputMethod = pBlk ? pBlk->nOutputMethod : 0;
    return m;
}

}  // namespace

// Needs both the work area and the private block. A list that could not be loaded leaves its slot
// null and is tried again at the next call.
void LoadSheetLists(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!w || !blk) return;
    const SheetNames n = NamesOf(ctx);
    const LPCWSTR vendor = GetUserKeyVendorWord();

    if (!w->pFormList) {
        if (OverlayKind() == 0) {
            DevFormList* list = LoadDevFormList(vendor, n.printer, n.driver);
            // A list that loaded but holds no form cannot serve an overlay, so the block's overlay
            // is turned off. A null list, from a failed load, leaves the block alone.
            if (list && !list->pHead && blk->bOverlay) {
                blk->bOverlay = 0;
                std::memset(blk->szOvlFname_PS, 0, sizeof blk->szOvlFname_PS);
            }
            w->pFormList = list;
        } else {
            FormList* list = LoadFormList(vendor, n.printer, n.driver);
            if (list && !list->pOwnHead && blk->bOverlay) {
                blk->bOverlay = 0;
                if (blk->nOverlay_Switch_op == 2) blk->nOverlay_Switch_op = 0;
            }
            w->pFormList = list;
        }
    }
    // The work area is packed: its fields are read and written by value, never bound to references.
    if (!w->pPublicWM) {
        WMInfo* loaded = nullptr;
        BOOL unreadable = FALSE;
        const DWORD count = n.h ? LoadPublicWatermarks(n.h, &loaded, &unreadable) : 0;
        // Bit 0 stands for the public store and bit 1 for the private one, each changed without
        // touching the other. With both unreadable the value is 3, and SaveSheetLists then writes
        // neither list nor the order.
        w->dwUnreadableWM = (w->dwUnreadableWM & ~1u) | (unreadable ? 1u : 0u);
        DWORD kept = 0;
        w->pPublicWM = KeepWatermarks(kMaxPublicWatermarks, loaded, count, &kept);
        w->nPublicWM = kept;
    }
    if (!w->pPrivateWM) {
        WMInfo* loaded = nullptr;
        BOOL unreadable = FALSE;
        const DWORD count = LoadPrivateWatermarks(vendor, n.printer, n.driver, &loaded, &unreadable);
        w->dwUnreadableWM = (w->dwUnreadableWM & ~2u) | (unreadable ? 2u : 0u);
        DWORD kept = 0;
        w->pPrivateWM = KeepWatermarks(kMaxPrivateWatermarks, loaded, count, &kept);
        w->nPrivateWM = kept;
    }
    if (!w->pWMOrder) {
        WMOrder* loaded = nullptr;
        // Both watermark lists must be in place by now, because the order is loaded against their
        // records and counts.
        DWORD count = LoadWatermarkOrder(vendor, n.printer, n.driver, w->pPublicWM ? w->nPublicWM : 0,
                                         static_cast<const WMInfo*>(w->pPublicWM), w->pPrivateWM ? w->nPrivateWM : 0,
                                         static_cast<const WMInfo*>(w->pPrivateWM), &loaded);
        // The order moves into an array of full capacity, as the watermarks do, and any surplus is
        // cut off. The loaded buffer is freed whether or not this allocation succeeds.
        if (auto* arr = static_cast<WMOrder*>(GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder)))) {
            if (!loaded) count = 0;
            if (count > kMaxWatermarkOrder) count = kMaxWatermarkOrder;
            if (count) std::memcpy(arr, loaded, count * sizeof(WMOrder));
            w->pWMOrder = arr;
            w->nWMOrder = count;
        }
        if (loaded) GlobalFree(loaded);
    }
    for (int k = 0; k < INTERSHEET_LISTS; ++k) {
        if (w->apInterSheetList[k]) continue;
        // Inter-sheet lists are numbered from 1 and the slots from 0; SaveSheetLists uses the same
        // shift.
        InterSheetList* list = LoadInterSheetList(n.printer, n.driver, k + 1);
        if (list) InitPerPageListDefault(list, k + 1);
        w->apInterSheetList[k] = list;
    }
    for (int k = 0; k < SHEET_PROFILE_LISTS; ++k) {
        if (w->apProfileList[k] || !n.h) continue;
        ProfileEntry* list = nullptr;
        DWORD count = 0;
        if (kGetProfiles[k](n.h, &list, &count)) {
            w->apProfileList[k] = list;
            // The count is kept beside the pointer because saving has to pass both.
            w->anProfileCount[k] = count;
        } else if (list) {
            LocalFree(list);
        }
    }
    CopyUserSettingsOnce(n.h, w, blk, GetSheetDevOption(ctx));
    CopyInterimOnce(n.h, w);
    DWORD updates = 0;
    GetMiddleServerUpdateCount(n.h, vendor, &updates);
    w->dwLastUpdateCount = updates;

    const DevOption* dev = GetSheetDevOption(ctx);
    // Applies only when all of these hold, among them a system before Vista and a remote queue.
    // Copy protection then goes off, and its option returns to the default block's value if there
    // is one.
    if (pUiDeviceModel && pUiDeviceModel->bEMFSpool && !IsVistaOrLater() && n.h && IsRemotePrinter(n.h) && dev &&
        dev->nEMFSpool && pUiDeviceModel->nCopyProtect == 2 && blk->bCopyProtect && blk->nCSE_CopyProtectOp == 2) {
        blk->bCopyProtect = 0;
        if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) blk->nCSE_CopyProtectOp = def->nCSE_CopyProtectOp;
    }
    if (n.h) GetFixSettingData(n.h, w->abFixSetting);
}

// Empty slots are passed over, so a list that failed to load does not overwrite what is stored.
// on_apply calls this for one page per sheet.
void SaveSheetLists(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!w || !blk) return;
    const SheetNames n = NamesOf(ctx);
    const LPCWSTR vendor = GetUserKeyVendorWord();

    if (w->pFormList) {
        if (OverlayKind() == 0) SaveDevFormList(static_cast<DevFormList*>(w->pFormList));
        else SaveFormList(static_cast<FormList*>(w->pFormList));
    }
    // A job's sheet of a queue on a print server leaves the server's public list alone, and no sheet writes
    // its empty list over a store it could not read.
    if (w->pPublicWM && !(w->dwUnreadableWM & 1u) && !(IsAppDocSheet(ctx) && n.h && IsRemotePrinter(n.h)))
        SavePublicWatermarks(n.printer, static_cast<const WMInfo*>(w->pPublicWM), w->nPublicWM);
    if (w->pPrivateWM && !(w->dwUnreadableWM & 2u))
        SavePrivateWatermarks(vendor, n.printer, n.driver, static_cast<const WMInfo*>(w->pPrivateWM), w->nPrivateWM);
    // The order names the watermarks of both stores: made from a list that lacks an unreadable store's, it
    // would lose their places for good.
    if (w->pWMOrder && !(w->dwUnreadableWM & 3u))
        SaveWatermarkOrder(vendor, n.printer, n.driver, static_cast<const WMOrder*>(w->pWMOrder), w->nWMOrder);
    for (int k = 0; k < INTERSHEET_LISTS; ++k)
        if (w->apInterSheetList[k])
            SaveInterSheetList(n.printer, n.driver, k + 1, static_cast<const InterSheetList*>(w->apInterSheetList[k]));
    for (int k = 0; k < SHEET_PROFILE_LISTS; ++k)
        if (w->apProfileList[k] && n.h)
            kSetProfiles[k](n.h, static_cast<const ProfileEntry*>(w->apProfileList[k]), w->anProfileCount[k]);
    const UserAuthModel model = AuthModelOf(ctx, blk);
    SaveUserAuthSetting(n.h, vendor, blk, &model);

    const DevOption* dev = GetSheetDevOption(ctx);
    if (pUiDeviceModel && pUiDeviceModel->bInterimAuthenticSetting && dev &&
        IsDevAuthInterServer(dev->dwDeviceOptionIndex, nullptr)) {
        // The count starts at 0, and 0 blocks the writes. If the sheet loaded at count 7 and
        // another process has raised it to 8, nothing is written either.
        DWORD updates = 0;
        GetMiddleServerUpdateCount(n.h, vendor, &updates);
        // Another process that changed the middle-server data since this sheet loaded it wins.
        if (updates != 0 && updates == w->dwLastUpdateCount) {
            SetInterimUI(n.h, vendor, w->abInterimCopy);
            SetInterimUITmp(n.h, vendor, w->abInterimCopy);
        }
    }
    if (pUiDeviceModel && pUiDeviceModel->bEntryPaperName) paperdlg::WriteEntryPaperNameReg(ctx);
}

// Stores only the user authentication part, built from the same model as in SaveSheetLists, for
// callers that do not want to write the lists.
void SaveSheetUserAuth(PageContext ctx)
{
    const OEMDEV* blk = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!blk) return;
    const UserAuthModel model = AuthModelOf(ctx, blk);
    SaveUserAuthSetting(NamesOf(ctx).h, GetUserKeyVendorWord(), blk, &model);
}

// Each slot is cleared once its list is freed. Pages reach this on WM_DESTROY, so a later call for
// the same sheet finds nothing left to free.
void ReleaseSheetListsOf(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    if (w->pEasySetList) {
        FreeEasySetList(static_cast<EasySetList*>(w->pEasySetList));
        w->pEasySetList = nullptr;
    }
    if (w->pFormList) {
        if (OverlayKind() == 0) FreeDevFormList(static_cast<DevFormList*>(w->pFormList));
        else FreeFormList(static_cast<FormList*>(w->pFormList));
        w->pFormList = nullptr;
    }
    // These three arrays came from GlobalAlloc, while the profile lists below belong to LocalFree.
    for (void* block : {w->pPublicWM, w->pPrivateWM, w->pWMOrder})
        if (block) GlobalFree(block);
    w->pPublicWM = w->pPrivateWM = w->pWMOrder = nullptr;
    w->nPublicWM = w->nPrivateWM = w->nWMOrder = 0;
    for (int k = 0; k < INTERSHEET_LISTS; ++k) {
        FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[k]));
        w->apInterSheetList[k] = nullptr;
    }
    for (int k = 0; k < SHEET_PROFILE_LISTS; ++k) {
        if (w->apProfileList[k]) LocalFree(w->apProfileList[k]);
        w->apProfileList[k] = nullptr;
        w->anProfileCount[k] = 0;
    }
    FreeSheetFontNameList(ctx);
}

void ReleaseSheetLists(HWND hPage) { ReleaseSheetListsOf(GetPageContext(hPage)); }

// Tries the settings stored with the printer first. If a step of that fails, p is still null and
// the preset is built from the printer's default block, or from the built-in one without a printer
// or when that cannot be read.
EasySetPreset* MakeDefaultPreset(HANDLE hPrinter, LPCWSTR pszPrinter)
{
    if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
    WCHAR driver[kUserKeyNameCch] = {};
    if (hPrinter) GetDriverNameByHandle(hPrinter, driver);

    EasySetPreset* p = nullptr;
    DWORD type = 0, need = 0;
    // The first call passes no buffer and only asks for the size, so ERROR_MORE_DATA is the
    // expected answer. Fewer than 2 bytes cannot hold even one character.
    if (hPrinter && GetPrinterDataW(hPrinter, u"DefaultEasySet", &type, nullptr, 0, &need) == ERROR_MORE_DATA &&
        need >= 2) {
        // One zeroed element more than the data keeps the text terminated: 10 bytes give 6
        // elements, 5 for the text and one for the zero.
        std::vector<WCHAR> text(need / 2 + 1);
        DWORD got = 0;
        if (GetPrinterDataW(hPrinter, u"DefaultEasySet", &type, reinterpret_cast<BYTE*>(text.data()), need, &got) ==
                ERROR_SUCCESS &&
            got <= need) {
            if (SettingDoc* doc = ParseSettingDoc(text.data(), got / 2)) {
                SettingHeader h;
                // The stored document gets a fresh header, so the preset carries the Default's
                // name whatever name was stored.
                InitPresetHeader(&h, DefaultPresetName(), u"", driver);
                h.defaultMarker = 1;
                if (SerializeDriverInfo(TRUE, doc, nullptr, &h, nullptr)) {
                    DWORD cb = 0;
                    if (WCHAR* rendered = SettingDocToText(doc, &cb)) {
                        p = AllocPreset(&h, rendered, cb);
                        GlobalFree(rendered);
                    }
                }
                FreeSettingDoc(doc);
            }
        }
    }
    if (!p) {
        auto* blk = static_cast<OEMDEV*>(LocalAlloc(LMEM_FIXED, sizeof(OEMDEV)));
        if (!blk) return nullptr;
        if (!hPrinter || !GetDefaultOEMDev(hPrinter, blk)) *blk = BuiltInDefaultOEMDev;
        const BYTE restore[PRESET_RESTORE_FLAGS] = {};
        p = BuildPresetFromSettings(DefaultPresetName(), u"", restore, 1, 0, 0, hPrinter, pszPrinter, blk, nullptr);
        LocalFree(blk);
    }
    // Set for both sources. Counting, drawing and the marker all recognise the Default by this
    // flag.
    if (p) p->bBuiltIn = 1;
    return p;
}

// Appends the Default first, then the shared and the user presets. The saved order can be applied
// only when all of them are in the list, and the current preset is chosen last, from the finished
// list.
EasySetList* CreateEasySetList(PageContext ctx, LPCWSTR pszVendor)
{
    if (!ctx) return nullptr;
    const SheetNames n = NamesOf(ctx);
    auto* list = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    if (!list) return nullptr;
    list->tip.nLastSel = -1;
    EasySetPreset* def = MakeDefaultPreset(n.h, n.printer);
    // A list without the Default is not handed out. If appending fails, the list does not hold the
    // preset, so it is freed separately.
    if (!def || !AppendPreset(list, def, PRESET_SHARED)) {
        FreePreset(def);
        FreeEasySetList(list);
        return nullptr;
    }
    LoadSharedPresets(n.h, list);
    LoadUserPresets(pszVendor, n.printer, n.driver, list);
    PresetOrderList order;
    LoadPresetOrder(pszVendor, n.printer, n.driver, &order);
    ApplyPresetOrder(&order, list);
    SelectCurrentPreset(ctx, list, TRUE);
    return list;
}

// Builds the preset list once per work area and returns the same one afterwards. After a failed
// build the slot is still null, so the next call tries again.
EasySetList* LoadSheetPresetList(PageContext ctx)
{
    LoadSheetLists(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w && !w->pEasySetList)
        w->pEasySetList = CreateEasySetList(ctx, GetUserKeyVendorWord());
    return w ? static_cast<EasySetList*>(w->pEasySetList) : nullptr;
}
