// SPRINST_SettingExport and SPRINST_SettingImport: a printer's whole configuration to a settings file
// and back onto a printer of the same model and language.
#include <algorithm>
#include <cstring>

#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "common/watermark_store.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/printer_info.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/dialogs/overlay/form_manage_dlg.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/rules/perpage/perpage_defaults.h"
#include "dproc/frame/presets/list_positions.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "dproc/stores/settingsfiles/setting_fields.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "dproc/exports/settingstool/sprinst_common.h"
#include "plat/profile.h"
#include "plat/text.h"

namespace {

using namespace sprinst;

template <size_t N>
void CopyText(WCHAR (&field)[N], LPCWSTR text) {
    std::memset(field, 0, sizeof field);
    for (size_t i = 0; i + 1 < N && text && text[i]; ++i) field[i] = text[i];
}

// Form files on this computer unless the model keeps its overlays on the device.
bool UsesFormFiles() {
    const LONG type = pUiDeviceModel ? pUiDeviceModel->nOverlay_DlgType : 1;
    return type == 1 || type == 2;
}

// Everything a run holds, released whatever step it ends at.
struct Run {
    Printer printer;
    SettingSet set{};
    DEVMODEW* pdm = nullptr;
    SettingDoc* doc = nullptr;
    WCHAR driver[kUserKeyNameCch] = {};
    ~Run() {
        FreeSettingSetLists(&set);
        if (doc) FreeSettingDoc(doc);
        if (pdm) GlobalFree(pdm);
    }
};

LONG LoadOverlayForms(LPCWSTR printer, LPCWSTR driver, SettingSet* set) {
    const LPCWSTR vendor = GetUserKeyVendorWord();
    if (UsesFormFiles()) {
        FormList* list = LoadFormList(vendor, printer, driver);
        if (!list) return SPRINST_OK;
        DWORD n = 0;
        for (FormListEntry* e = list->pOwnHead; e; e = e->pNext) ++n;
        if (n) {
            set->pForms = static_cast<OverlayFormEntry*>(GlobalAlloc(GPTR, n * sizeof(OverlayFormEntry)));
            if (!set->pForms) {
                FreeFormList(list);
                return SPRINST_NO_MEMORY;
            }
        }
        for (FormListEntry* e = list->pOwnHead; e; e = e->pNext) CopyText(set->pForms[set->nForms++].szPath, e->pszPath);
        FreeFormList(list);
        return SPRINST_OK;
    }
    DevFormList* list = LoadDevFormList(vendor, printer, driver);
    if (!list) return SPRINST_OK;
    DWORD n = 0;
    for (DevFormEntry* e = list->pHead; e; e = e->pNext) n += e->bRegistered ? 1 : 0;
    if (n) {
        set->pForms = static_cast<OverlayFormEntry*>(GlobalAlloc(GPTR, n * sizeof(OverlayFormEntry)));
        if (!set->pForms) {
            FreeDevFormList(list);
            return SPRINST_NO_MEMORY;
        }
    }
    for (DevFormEntry* e = list->pHead; e; e = e->pNext) {
        if (!e->bRegistered) continue;
        OverlayFormEntry& f = set->pForms[set->nForms++];
        std::memcpy(f.dev.szFname, e->szName, sizeof f.dev.szFname);
        std::memcpy(f.dev.szFormName, e->szFormName, sizeof f.dev.szFormName);
        f.dev.dwSrcType = DWORD(e->nNumber);
    }
    FreeDevFormList(list);
    return SPRINST_OK;
}

// The user's own forms are replaced by the set's; returns how many were added.
DWORD StoreOverlayForms(LPCWSTR printer, LPCWSTR driver, const SettingSet* set) {
    const LPCWSTR vendor = GetUserKeyVendorWord();
    DWORD added = 0;
    if (UsesFormFiles()) {
        FormList* list = LoadFormList(vendor, printer, driver);
        if (!list) return 0;
        while (list->pOwnHead) RemoveFormFile(list, list->pOwnHead);
        for (DWORD i = 0; i < set->nForms; ++i) {
            WCHAR path[520];
            std::memcpy(path, set->pForms[i].szPath, sizeof path);
            path[519] = 0;
            if (AddFormFile(list, path)) ++added;
        }
        SaveFormList(list);
        FreeFormList(list);
        return added;
    }
    DevFormList* list = LoadDevFormList(vendor, printer, driver);
    if (!list) return 0;
    while (list->pHead) RemoveDevFormEntry(list, list->pHead);
    for (DWORD i = 0; i < set->nForms; ++i) {
        const OverlayFormEntry& f = set->pForms[i];
        CHAR name[41], overlay[64];
        std::memcpy(name, f.dev.szFname, sizeof name);
        std::memcpy(overlay, f.dev.szFormName, sizeof overlay);
        name[40] = 0;
        overlay[63] = 0;
        // The name the form management dialog would refuse (empty, a comma that splits the stored value)
        // is not taken from a file either.
        if (!IsValidDevFormName(name)) continue;
        if (DevFormEntry* e = AddDevFormEntry(list, name, LONG(f.dev.dwSrcType))) {
            std::memcpy(e->szFormName, overlay, sizeof overlay);
            e->bRegistered = 1;
            ++added;
        }
    }
    SaveDevFormList(list);
    FreeDevFormList(list);
    return added;
}

// The forms in force when a file does not replace them.
DWORD StoredFormCount(LPCWSTR printer, LPCWSTR driver) {
    SettingSet held{};
    const DWORD n = LoadOverlayForms(printer, driver, &held) == SPRINST_OK ? held.nForms : 0;
    FreeSettingSetLists(&held);
    return n;
}

// The printer's public watermarks (with hPrinter), else the user's private ones.
DWORD StoredWatermarkCount(HANDLE hPrinter, LPCWSTR printer, LPCWSTR driver) {
    WMInfo* list = nullptr;
    const DWORD n = hPrinter ? LoadPublicWatermarks(hPrinter, &list)
                             : LoadPrivateWatermarks(GetUserKeyVendorWord(), printer, driver, &list);
    if (list) GlobalFree(list);
    return std::min(n, hPrinter ? kMaxPublicWatermarks : kMaxPrivateWatermarks);
}

void FillExportHeader(SettingHeader* h, LPCWSTR driver) {
    std::memcpy(h->signature, "QXES", 4);
    h->version = 1;
    CopyText(h->kind, u"DD-SETTING");
    CopyText(h->model, driver);
    CopyText(h->driverVersion, VersionDriver);
    CopyText(h->system, u"Windows NT x64");
    CopyText(h->language, GetLanguageTag());
    // Without a preset store of its own the export restores everything a file carries.
    std::memset(h->restore, 1, sizeof h->restore);
}

}  // namespace

LONG SPRINST_SettingExport(LPCSTR pszPrinter, LPCSTR pszPath) {
    ClearLevel9Cache();
    WCHAR printer[kArgCch + 1], path[kArgCch + 1];
    if (const LONG st = ConvertArgs(pszPrinter, pszPath, SPRINST_WRITE_FAILED, printer, path)) return st;
    Run r;
    if (!r.printer.Open(printer, 0)) return SPRINST_NO_PRINTER;
    const HANDLE h = r.printer.h;
    if (!GetDriverNameByHandle(h, r.driver)) return SPRINST_NO_PRINTER;
    FillExportHeader(&r.set.header, r.driver);

    OEMDEV* blk = nullptr;
    if (const LONG st = GetUserDevMode(h, printer, &r.pdm, &blk)) return st;
    BYTE method = blk->nOutputMethod;
    if (GetUserOutputMethod(h, GetUserKeyVendorWord(), &method)) blk->nOutputMethod = method;
    r.set.pPrivate = blk;

    for (int n = 1; n <= INTERSHEET_LISTS; ++n) {
        InterSheetList* list = LoadInterSheetList(printer, r.driver, n);
        if (!list) return SPRINST_NO_MEMORY;
        InitPerPageListDefault(list, n);
        r.set.apInterSheet[n - 1] = list;
    }
    if (const LONG st = LoadOverlayForms(printer, r.driver, &r.set)) return st;

    const LPCWSTR vendor = GetUserKeyVendorWord();
    WMInfo* list = nullptr;
    r.set.nPublicWM = std::min(LoadPublicWatermarks(h, &list), kMaxPublicWatermarks);
    r.set.pPublicWM = list;
    list = nullptr;
    r.set.nPrivateWM = std::min(LoadPrivateWatermarks(vendor, printer, r.driver, &list), kMaxPrivateWatermarks);
    r.set.pPrivateWM = list;
    WMOrder* order = nullptr;
    r.set.nOrder = std::min(LoadWatermarkOrder(vendor, printer, r.driver, r.set.nPublicWM, r.set.pPublicWM,
                                               r.set.nPrivateWM, r.set.pPrivateWM, &order),
                            kMaxWatermarkOrder);
    r.set.pOrder = order;

    if (const LONG st = GetStoredDevOption(h, &r.set.devOption)) return st;
    dmode::GetPrinterCustomPaperData(PrinterDataOf(h), &r.set.customPaper);
    r.set.dwExcelJobCtrl = DWORD(GetExcelJobCtrl(h, pUiDeviceModel ? pUiDeviceModel->nExcelJobCtrlDefault : 0));

    r.doc = CreateSettingDoc();
    if (!r.doc) return SPRINST_NO_MEMORY;
    if (!SerializeSettingFile(TRUE, r.doc, h, &r.set)) return SPRINST_WRITE_FAILED;
    // The My Tab sections join the document before it is saved, so that the user's file is replaced once, whole:
    // written after it through the profile functions, each section rewrote the file, and a process killed
    // between two of them left a file without its last sections. As before, their result is not used.
    ExportMyTabSettingToDoc(h, r.doc, &r.set.devOption);
    if (!SaveSettingDoc(r.doc, path)) return SPRINST_WRITE_FAILED;
    return SPRINST_OK;
}

LONG SPRINST_SettingImport(LPCSTR pszPrinter, LPCSTR pszPath) {
    WCHAR printer[kArgCch + 1], path[kArgCch + 1];
    if (const LONG st = ConvertArgs(pszPrinter, pszPath, SPRINST_READ_FAILED, printer, path)) return st;
    Run r;
    bool admin = r.printer.Open(printer, PRINTER_ALL_ACCESS);
    if (!admin && !r.printer.Open(printer, 0)) return SPRINST_NO_PRINTER;
    const HANDLE h = r.printer.h;
    if (!GetDriverNameByHandle(h, r.driver)) return SPRINST_NO_PRINTER;
    OEMDEV* blk = nullptr;
    if (const LONG st = GetUserDevMode(h, printer, &r.pdm, &blk)) return st;
    // The file is read into a copy: a file refused by its header or a section that fails to read must
    // leave the printer's settings exactly as they were.
    Global<OEMDEV> work;
    work.p = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
    if (!work.p) return SPRINST_NO_MEMORY;
    std::memcpy(work.p, blk, sizeof(OEMDEV));
    r.set.pPrivate = work.p;

    if (const LONG st = GetStoredDevOption(h, &r.set.devOption)) return st;
    dmode::GetPrinterCustomPaperData(PrinterDataOf(h), &r.set.customPaper);
    r.set.dwExcelJobCtrl = DWORD(GetExcelJobCtrl(h, pUiDeviceModel ? pUiDeviceModel->nExcelJobCtrlDefault : 0));

    // What the administrator fixed (the colour mode, the output method) stays as the printer holds it, as the
    // preset and the pages leave it.
    BYTE fixed[FIX_SETTING_SIZE];
    if (GetFixSettingData(h, fixed)) r.set.pFixSetting = fixed;

    r.doc = LoadSettingDoc(path);
    if (!r.doc) return SPRINST_READ_FAILED;
    const BOOL read = SerializeSettingFile(FALSE, r.doc, h, &r.set);
    const DWORD readErr = read ? ERROR_SUCCESS : GetLastError();
    if (const DWORD st = CheckSettingHeader(h, &r.set.header)) return LONG(st);
    if (IsCut(r.doc)) return SPRINST_READ_FAILED;
    // A number beyond its field is a value the printer does not take, as the range table's are.
    if (!read) return readErr == ERROR_ARITHMETIC_OVERFLOW ? SPRINST_NOT_USABLE : SPRINST_READ_FAILED;
    // A value no page would let through is refused with the file, before anything of it is stored.
    settingsfile::RangeFault fault{};
    if (settingsfile::FindSetOutOfRange(r.set, {h, &r.set.devOption, admin ? &r.set.customPaper : nullptr}, admin,
                                        &fault)) {
        settingsfile::TraceRangeFault(fault);
        return SPRINST_NOT_USABLE;
    }
    // The acquisition values are the printer's, like its device options: a user without administrator
    // rights cannot store them and leaves them as they are.
    if (admin && StoreAcquisitionValues(h, &r.set) != ERROR_SUCCESS) return SPRINST_DEVOPTION_NOT_STORED;
    std::memcpy(blk, work.p, sizeof(OEMDEV));
    r.set.pPrivate = blk;

    // A list whose section the file lacks stays as it is, as a field whose key it lacks does.
    const auto has = [&r](const std::u16string& section) { return FindSettingSection(r.doc, section.c_str()) != nullptr; };
    for (int n = 1; n <= INTERSHEET_LISTS; ++n)
        if (r.set.apInterSheet[n - 1] && has(settingsfile::NumberedKey(u"InterSheet", DWORD(n))))
            SaveInterSheetList(printer, r.driver, n, r.set.apInterSheet[n - 1]);
    const DWORD forms = has(u"Overlay") ? StoreOverlayForms(printer, r.driver, &r.set) : StoredFormCount(printer, r.driver);
    const LPCWSTR vendor = GetUserKeyVendorWord();
    // The selection is kept within the lists in force after the import, which are the stored ones where the
    // file's were not stored.
    DWORD nPublic = r.set.nPublicWM, nPrivate = r.set.nPrivateWM;
    if (admin && has(u"Watermark_Public")) SavePublicWatermarks(printer, r.set.pPublicWM, r.set.nPublicWM);
    else nPublic = StoredWatermarkCount(h, nullptr, nullptr);
    if (has(u"Watermark_Private")) SavePrivateWatermarks(vendor, printer, r.driver, r.set.pPrivateWM, r.set.nPrivateWM);
    else nPrivate = StoredWatermarkCount(nullptr, printer, r.driver);
    if (has(u"Watermark_Order")) SaveWatermarkOrder(vendor, printer, r.driver, r.set.pOrder, r.set.nOrder);
    FixFormAndWmkListPos(forms, nPublic, nPrivate, blk);
    Prc_UpdateCmnDModeArea(r.pdm, blk, nullptr, 0, printer);
    // The management bytes travel in the device options and are stored with them below.
    ImportMyTabSetting(h, printer, path, &r.set.devOption);
    if (admin) {
        if (const LONG st = StoreDevOption(h, &r.set.devOption)) return st;
        dmode::CustomPaperData papers;
        std::memcpy(&papers, &r.set.customPaper, sizeof papers);
        SetPrinterDataW(h, u"CustomPaperData", REG_BINARY, reinterpret_cast<BYTE*>(&papers), sizeof papers);
    }
    SetUserOutputMethod(h, vendor, blk->nOutputMethod);
    // The file's values were never checked against each other or against this printer's papers.
    dmode::ValidateDocDMode(dmode::ProcessPaperCatalog(), blk, h);
    StoreChecksum(blk);
    if (!StoreUserAndPrinterDefault(h, r.pdm, admin)) return SPRINST_NOT_STORED;
    return SPRINST_OK;
}

BOOL HasMyTabIniKey(LPVOID, LPCWSTR pszKey, LPCWSTR pszPath) {
    if (!pszKey || !pszPath) return FALSE;
    WCHAR buf[260];
    GetPrivateProfileStringW(u"MyTab_Management", pszKey, u"Default01", buf, 260, pszPath);
    if (lstrcmpW(buf, u"Default01") != 0) return TRUE;
    GetPrivateProfileStringW(u"MyTab_Management", pszKey, u"Default02", buf, 260, pszPath);
    return lstrcmpW(buf, u"Default02") != 0;
}
