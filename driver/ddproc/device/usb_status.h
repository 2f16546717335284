// A USB printer's installed options and tray papers: a PJL INFO job whose COMMENT names a file, the port
// monitor's answer in that file's "PrinterStatus" section, and the tables that turn the answer into keywords.
#pragma once
#include <string>

#include "ddproc/device/bidi_config.h"   // DevTrayStatus, OptionAnswer
#include "plat/win.h"

#define USB_STATUS_TEXT 256   // a key or a value: at most 255 characters and the terminator

#pragma pack(push, 1)
struct UsbStatusEntry {
    char szKey[USB_STATUS_TEXT];     // +0
    char szValue[USB_STATUS_TEXT];   // +256
};
// One GlobalAlloc block: this header, then the entries in the order the file lists its keys.
struct UsbStatusList {
    UsbStatusEntry* pEntries;   // +0  the entries right behind the header
    ULONGLONG cEntries;         // +8
};
#pragma pack(pop)
static_assert(sizeof(UsbStatusEntry) == 512);
static_assert(sizeof(UsbStatusList) == 16 && offsetof(UsbStatusList, cEntries) == 8);

struct UsbCondition {
    const char* key;     // empty: no condition
    const char* value;
};
struct UsbOptionCandidate {
    DWORD cConditions;   // 0 to 4
    UsbCondition conditions[4];
    const char* answer;
};
struct UsbOptionRow {
    const char* option;
    DWORD cCandidates;
    const UsbOptionCandidate* candidates;
};
// A pair with an empty value is its table's default and matches without a lookup.
struct UsbValueMap {
    const char* value;
    const char* keyword;
};
struct UsbTrayRow {
    const char* tray;
    const char *size, *direction, *type, *weight, *colour, *hole, *secondSide;   // status keys
};

// The status file: the keys of "PrinterStatus" in file order with their values. A file or section that is
// missing gives a list of 0 entries; null only when memory runs out.
UsbStatusList* ReadUsbStatusFile(const char* pszFile);
void FreeUsbStatusList(UsbStatusList* pList);
// The first entry with exactly this key; null when none.
const char* FindUsbStatusValue(const UsbStatusList* pList, const char* pszKey);
BOOL IsUsbSupportedModel(const UsbStatusList* pList);
// Both map after the model check and leave the records alone when it fails.
BOOL MapUsbOptions(const UsbStatusList* pList, DWORD cRecords, OptionAnswer* pRecords);
BOOL MapUsbTrayStatus(const UsbStatusList* pList, DWORD cRecords, DevTrayStatus* pRecords);

// The job's text for a status file at pszPath; empty when the path could not stand in the quoted COMMENT
// (a double quote or a control character in it).
std::string BuildUsbStatusJob(const char* pszPath);

// The user's own folder of status files under the temporary folder, created owner-only; FALSE when it
// cannot be made or what stands at its name is not a folder of this user's (a link included).
BOOL GetUsbStatusFolder(char* pszFolder, DWORD cchFolder);

// The five tries of the wait for the port monitor's answer, one second apart.
enum : DWORD { kUsbStatusTries = 5, kUsbStatusRetryMs = 1000 };

PLAT_EXPORT UsbStatusList* DDProc_GetPrinterStatus_USB(HANDLE hPrinter);
PLAT_EXPORT void DDProc_DeletePrinterStatus_USB(UsbStatusList* pList);
PLAT_EXPORT BOOL DDProc_IsSupportModel_USB(HANDLE hPrinter, const UsbStatusList* pList);
PLAT_EXPORT BOOL DDProc_OptionRequest_USB(HANDLE hPrinter, const UsbStatusList* pList, DWORD cRecords,
                                          OptionAnswer* pRecords);
PLAT_EXPORT BOOL DDProc_InputTrayStatus_USB(HANDLE hPrinter, const UsbStatusList* pList, DWORD cRecords,
                                            DevTrayStatus* pRecords);
