// Everything a settings file or a preset body carries, gathered in one record and moved to and
// from a settings document section by section; and the check that decides whether a file read from
// disk may be applied to a printer.
#pragma once
#include "common/stored_count.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "common/registry_lists.h"
#include "common/wm_order.h"
#include "dproc/stores/settingsfiles/setting_doc.h"
#include "dproc/stores/settingsfiles/setting_header.h"

#pragma pack(push, 1)
// One overlay of the set's form list: a form file's path on models that keep forms on the
// computer, else the device overlay's file name, name and number in the device's list.
struct OverlayFormEntry {
    union {
        WCHAR szPath[520];
        struct {
            CHAR szFname[41];
            CHAR szFormName[64];
            DWORD dwSrcType;
        } dev;
    };
};
#pragma pack(pop)
static_assert(sizeof(OverlayFormEntry) == 1040 && offsetof(OverlayFormEntry, dev.dwSrcType) == 105);

inline constexpr DWORD kMaxOverlayForms = kFormListCapacity;   // FormListNum a file may give
inline constexpr DWORD kTrellisPassBytes = 76;        // printer data "TrellisDrvUserPass"
inline constexpr DWORD kCommunityNameBytes = 82;      // printer data "SNMPReadCommunityName"

struct SettingSet {
    SettingHeader header;
    OEMDEV* pPrivate;                                  // the caller's; never freed here
    InterSheetList* apInterSheet[INTERSHEET_LISTS];
    OverlayFormEntry* pForms;
    DWORD nForms;
    WMInfo* pPublicWM;
    DWORD nPublicWM;
    WMInfo* pPrivateWM;
    DWORD nPrivateWM;
    WMOrder* pOrder;
    DWORD nOrder;
    DevOption devOption;
    dmode::CustomPaperData customPaper;
    DWORD dwExcelJobCtrl;
    // The two printer-data values a file's AcquistionSetting section carries. Reading only keeps
    // them here; StoreAcquisitionValues writes them once the file's header has been accepted.
    BOOL bHasUserPass;
    BYTE abUserPass[kTrellisPassBytes];
    BOOL bHasCommunity;
    DWORD cbCommunity;
    BYTE abCommunity[kCommunityNameBytes];
    // The printer's fixed-setting list ("DD-FixSetting"), or null: a settings file read onto a printer leaves
    // what its administrator fixed as it is.
    const BYTE* pFixSetting;
};

// Status answers of CheckSettingHeader.
enum : DWORD {
    kSettingHeaderOk = 0,
    kSettingHeaderOtherModel = 10,
    kSettingHeaderOtherLanguage = 11,
    kSettingHeaderBadVersion = 13,
};

// bWrite 1 puts the set into the document, 0 reads the document into it. Every section is tried;
// the result is 0 when one failed, with the last failing section's error.
BOOL SerializeSettingFile(BOOL bWrite, SettingDoc* doc, HANDLE hPrinter, SettingSet* set);
BOOL SerializePresetBody(BOOL bWrite, SettingDoc* doc, SettingSet* set);

// A new set read from a stored preset (the 792-byte header, then cbRecord − 792 bytes holding the
// header's text length of UTF-16 text) into pTarget. Null with the last error on failure; a mono
// driver's block gets the mono values whether or not reading succeeded.
SettingSet* ParsePresetBody(HANDLE hPrinter, const void* pRecord, DWORD cbRecord, OEMDEV* pTarget);
// A set from ParsePresetBody: its lists, then itself.
void FreeSettingSet(SettingSet* set);
// Frees every list hanging off the set and clears their pointers and counts.
void FreeSettingSetLists(SettingSet* set);

DWORD CheckSettingHeader(HANDLE hPrinter, const SettingHeader* pHeader);

// Writes the acquisition values a file brought, only when the header check answers 0. Returns
// ERROR_SUCCESS, ERROR_INVALID_DATA when the header is refused (nothing written), or the error of
// the first write that failed.
DWORD StoreAcquisitionValues(HANDLE hPrinter, const SettingSet* set);

// ---- the sections ----

// restore: eight bytes (null: all set); they gate reading only.
BOOL SerializeInterSheetLists(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore);
BOOL SerializeOverlayFormList(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore);
BOOL SerializeWatermarkList(BOOL bPublic, BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore);
BOOL SerializeWatermarkOrder(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore);

BOOL SerializeDeviceOption(BOOL bWrite, SettingDoc* doc, SettingSet* set);
BOOL SerializeSourceTraySetting(BOOL bWrite, SettingDoc* doc, SettingSet* set);
BOOL SerializeAcquisitionSetting(BOOL bWrite, SettingDoc* doc, HANDLE hPrinter, SettingSet* set);
BOOL SerializeInitialSetting(BOOL bWrite, SettingDoc* doc, SettingSet* set);
BOOL SerializeViewmark(BOOL bWrite, SettingDoc* doc, SettingSet* set);
BOOL SerializeCustomPaper(BOOL bWrite, SettingDoc* doc, SettingSet* set);
BOOL SerializeExcelJobCtrl(BOOL bWrite, SettingDoc* doc, SettingSet* set);

// Two upper-case digits a byte; fails, writing nothing, when cch cannot hold them and a zero.
BOOL BytesToHexText(const BYTE* pBytes, DWORD cb, WCHAR* pText, DWORD cch);
// Bytes of a text of hexadecimal digits (either case); 0 for a missing or short buffer, an odd
// number of digits or a character that is not a digit.
DWORD HexTextToBytes(LPCWSTR pText, BYTE* pBytes, DWORD cb);

namespace settingsfile {

// The set's block, when it has one, and every record of its private watermark list and, with bPublic, of
// its public one and its device options' choices (which only those who administer the printer store).
bool FindSetOutOfRange(const SettingSet& set, const PaperSources& papers, bool bPublic, RangeFault* pFault);

}  // namespace settingsfile
