/*
 * Moves a SettingSet to and from a settings document, one section after another, and guards what
 * may then reach a printer. Settings files and preset bodies share a run of document sections, and
 * a file adds the device, tray, acquisition and paper sections behind it. A stored preset is
 * unpacked in one call that checks its header, parses its text and reads it into the caller's
 * OEMDEV. Values bound for printer data stay in the set until a separate call checks the header
 * against the printer and writes them.
 */
#include "dproc/stores/settingsfiles/setting_set.h"

#include <cstring>
#include <utility>

#include "common/device_options.h"
#include "common/user_keys.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/stores/settingsfiles/setting_fields.h"
#include "plat/spooler.h"
#include "plat/text.h"

namespace {

using settingsfile::Outcome;

// The document settings a preset body shares with a settings file, from OEMDEV to the order.
void SerializeDocumentSections(BOOL bWrite, SettingDoc* doc, SettingSet* set, bool file, const BYTE* restore,
                               Outcome* out)
{
    out->Check(SerializeDriverInfo(bWrite, doc, nullptr, &set->header, nullptr));
    // A file passes no restore bytes but brings the printer's fixed-setting list; a preset passes
    // its restore bytes and no such list.
    out->Check(SerializeOEMDev(bWrite, doc, file ? 1 : 0, set->pPrivate, file ? nullptr : restore,
                               file ? set->pFixSetting : nullptr));
    if (file) {
        // A file never turns the pass-through white removal on for the printer it is applied to.
        if (!bWrite && set->pPrivate) set->pPrivate->bPPTRmvWhiteBkg = 0;
        out->Check(SerializeExcelJobCtrl(bWrite, doc, set));
    }
    out->Check(SerializeInterSheetLists(bWrite, doc, set, restore));
    out->Check(SerializeOverlayFormList(bWrite, doc, set, restore));
    out->Check(SerializeWatermarkList(FALSE, bWrite, doc, set, restore));
    out->Check(SerializeWatermarkList(TRUE, bWrite, doc, set, restore));
    out->Check(SerializeWatermarkOrder(bWrite, doc, set, restore));
}

// A header text field cut to its size, for comparing.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N])
{
    // One character longer than the field, so a field filled to its end still gets a terminator:
    // the 37 characters of model go into 38.
    WCHAR buf[N + 1] = {};
    std::memcpy(buf, field, sizeof field);
    return std::u16string(buf);
}

}  // namespace

BOOL SerializeSettingFile(BOOL bWrite, SettingDoc* doc, HANDLE hPrinter, SettingSet* set)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Outcome out;
    SerializeDocumentSections(bWrite, doc, set, true, nullptr, &out);
    out.Check(SerializeDeviceOption(bWrite, doc, set));
    out.Check(SerializeSourceTraySetting(bWrite, doc, set));
    out.Check(SerializeAcquisitionSetting(bWrite, doc, hPrinter, set));
    out.Check(SerializeInitialSetting(bWrite, doc, set));
    out.Check(SerializeViewmark(bWrite, doc, set));
    out.Check(SerializeCustomPaper(bWrite, doc, set));
    return out.Result();
}

BOOL SerializePresetBody(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Outcome out;
    // Copied before any section runs, because SerializeDriverInfo is handed the same header; the
    // gates stay those the set came with.
    BYTE restore[8];
    std::memcpy(restore, set->header.restore, sizeof restore);
    SerializeDocumentSections(bWrite, doc, set, false, restore, &out);
    return out.Result();
}

// Each pointer is cleared once freed, so a second call finds nothing to free. The set itself and
// pPrivate are left alone.
void FreeSettingSetLists(SettingSet* set)
{
    if (!set) return;
    for (InterSheetList*& list : set->apInterSheet) {
        FreeInterSheetList(list);
        list = nullptr;
    }
    if (set->pForms) GlobalFree(set->pForms);
    if (set->pPublicWM) GlobalFree(set->pPublicWM);
    if (set->pPrivateWM) GlobalFree(set->pPrivateWM);
    if (set->pOrder) GlobalFree(set->pOrder);
    set->pForms = nullptr;
    set->pPublicWM = set->pPrivateWM = nullptr;
    set->pOrder = nullptr;
    set->nForms = set->nPublicWM = set->nPrivateWM = set->nOrder = 0;
}

void FreeSettingSet(SettingSet* set)
{
    if (!set) return;
    FreeSettingSetLists(set);
    GlobalFree(set);
}

// The sections read straight into pTarget and nothing here undoes them, so after a null result the
// block may already be changed. The caller keeps ownership of pTarget either way.
SettingSet* ParsePresetBody(HANDLE hPrinter, const void* pRecord, DWORD cbRecord, OEMDEV* pTarget)
{
    if (!pRecord || !pTarget) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SettingHeader header;
    // Must come before the length check below, whose subtraction would wrap for a record under 792
    // bytes. With 1,000 bytes, 208 remain for text: a textLength of 208 passes, 207 is odd and 210
    // too long.
    if (cbRecord < sizeof header) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::memcpy(&header, pRecord, sizeof header);
    // The text must be whole characters and lie inside the record.
    if (header.textLength % 2 || header.textLength > cbRecord - sizeof header) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Zero-filled, so the lists start null with counts of 0 and FreeSettingSet can take the set
    // even when reading stopped at a failed section.
    auto* set = static_cast<SettingSet*>(GlobalAlloc(GPTR, sizeof(SettingSet)));
    if (!set) return nullptr;
    set->header = header;
    set->pPrivate = pTarget;

    // The text may sit at any alignment inside the record.
    const DWORD cch = header.textLength / 2;
    std::u16string text(cch, u'\0');
    std::memcpy(text.data(), static_cast<const BYTE*>(pRecord) + sizeof header, header.textLength);
    SettingDoc* doc = ParseSettingDoc(text.data(), cch);
    if (!doc) {
        // Saved because freeing the set may overwrite the last error.
        const DWORD err = GetLastError();
        GlobalFree(set);
        SetLastError(err);
        return nullptr;
    }
    const BOOL ok = SerializePresetBody(FALSE, doc, set);
    const DWORD err = ok ? ERROR_SUCCESS : GetLastError();

    WCHAR name[kUserKeyNameCch] = {};
    // Runs after reading, so the mono values win over those the preset's text brought.
    if (hPrinter && GetPrinterNameByHandle(hPrinter, name, kUserKeyNameCch) && dmode::IsMonoDriver(hPrinter, name))
        dmode::ApplyMonoDModeDefaults(pTarget);

    FreeSettingDoc(doc);
    if (!ok) {
        FreeSettingSet(set);
        SetLastError(err);
        return nullptr;
    }
    return set;
}

// The first mismatch decides: a header of version 1 with both another model and another language
// answers 10, not 11. Without a printer handle or driver name the model counts as different.
DWORD CheckSettingHeader(HANDLE hPrinter, const SettingHeader* pHeader)
{
    if (!pHeader) return kSettingHeaderBadVersion;
    DWORD version;
    std::memcpy(&version, &pHeader->version, sizeof version);
    if (version != 1) return kSettingHeaderBadVersion;
    WCHAR driver[kUserKeyNameCch] = {};
    if (!hPrinter || !GetDriverNameByHandle(hPrinter, driver) || FieldText(pHeader->model) != driver)
        return kSettingHeaderOtherModel;
    const LPCWSTR tag = GetLanguageTag();
    // Letter case is ignored here, unlike in the model comparison. A missing language tag matches
    // only an empty field.
    if (lstrcmpiW(FieldText(pHeader->language).c_str(), tag ? tag : u"") != 0) return kSettingHeaderOtherLanguage;
    return kSettingHeaderOk;
}

// The writes are not undone: when the community name fails, a password stored just before it
// stays.
DWORD StoreAcquisitionValues(HANDLE hPrinter, const SettingSet* set)
{
    if (!hPrinter || !set) return ERROR_INVALID_PARAMETER;
    if (CheckSettingHeader(hPrinter, &set->header) != kSettingHeaderOk) return ERROR_INVALID_DATA;
    if (set->bHasUserPass) {
        BYTE pass[kTrellisPassBytes];
        std::memcpy(pass, set->abUserPass, sizeof pass);
        const DWORD err = SetPrinterDataW(hPrinter, u"TrellisDrvUserPass", REG_BINARY, pass, sizeof pass);
        if (err != ERROR_SUCCESS) return err;
    }
    // The bound keeps SetPrinterDataW from reading past the 82-byte copy, as cbCommunity is passed
    // on as its size.
    if (set->bHasCommunity && set->cbCommunity <= kCommunityNameBytes) {
        BYTE community[kCommunityNameBytes];
        std::memcpy(community, set->abCommunity, sizeof community);
        const DWORD err = SetPrinterDataW(hPrinter, u"SNMPReadCommunityName", REG_BINARY, community, set->cbCommunity);
        if (err != ERROR_SUCCESS) return err;
    }
    return ERROR_SUCCESS;
}

// Stops at the first fault found, looking at the block, then the device options, then the private
// and public watermarks.
bool settingsfile::FindSetOutOfRange(const SettingSet& set, const PaperSources& papers, bool bPublic,
                                     RangeFault* pFault)
{
    if (set.pPrivate && FindOutOfRange(*set.pPrivate, papers, pFault)) return true;
    // The device options are the printer's, stored only by those who administer it.
    if (bPublic && FindDevOptionOutOfRange(set.devOption, g_pDeviceOptionDef, pFault)) return true;
    for (const auto& [list, n] : {std::pair{set.pPrivateWM, set.nPrivateWM},
                                  std::pair{bPublic ? set.pPublicWM : nullptr, set.nPublicWM}})
        for (DWORD i = 0; list && i < n; ++i)
            if (FindWatermarkOutOfRange(list[i], pFault)) return true;
    return false;
}
