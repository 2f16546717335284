// The printer queries VARNEL_D exports over SNMP and the static tables that describe them.
#pragma once
#include "plat/win.h"

#pragma pack(push, 4)
struct MibAnswerRow {
    char answer[32];
    char oid[256];
    char suffix[32];
    DWORD kind;  // 0 present, 1 integer, 2 text, 3 object identifier
    char expected[256];
};
struct MibOptionRow {
    char option[32];
    DWORD count;
    const MibAnswerRow* candidates;
};
struct MibReqInfo {
    DWORD count;
    const MibOptionRow* rows;
};
struct OptionAnswer {
    char option[32];
    char answer[32];
};
struct MibSupplyRow {
    char name[32];
    DWORD kind;  // 0 not reported, 1 percent, 2 state, 3 not available over SNMP
    DWORD prefix;
    DWORD inverted;
    char suffix[32];
    COLORREF colour;
};
struct SupplyStatus {
    char name[32];
    DWORD kind;
    LONG value;
    COLORREF colour;
};
struct MibSupplyReqInfo {
    char capacityOid[256];
    char levelOid[256];
    DWORD count;
    const MibSupplyRow* rows;
};
struct MibValueList {
    char oid[256];
    DWORD count;
    const LONG* values;
};
struct MibKeywordCode {
    char keyword[32];
    DWORD code;
};
struct MibOverlayReqInfo {
    char nameOid[256];
    char descriptionOid[256];
    char storageOid[256];
    DWORD storageCount;
    const MibKeywordCode* storage;
};
struct MibProfileReqInfo {
    char descriptionOid[256];
    char nameOid[256];
    char typeOid[256];
    char locationOid[256];
    DWORD locationCount;
    const MibKeywordCode* locations;
    char colourSpaceOid[256];
    DWORD colourSpaceCount;
    const MibKeywordCode* colourSpaces;
    MibValueList groups[3];
};
struct MibOverlayEntry {
    char description[128];
    char name[128];
    char storage[32];
};
struct MibOverlayList {
    DWORD count;
    MibOverlayEntry* entries;
};
struct MibProfileEntry {
    char description[128];
    char name[128];
    char location[32];
    DWORD colourSpace;  // 6 RGB, 10 CMYK
};
struct MibProfileList {
    struct {
        DWORD count;
        MibProfileEntry* entries;
    } groups[3];
};
#pragma pack(pop)

PLAT_EXPORT BOOL MIB_IsAccessOK(const char* host, const char* community);
PLAT_EXPORT BOOL MIB_IsModelOK(const char* host, const char* ignored);
PLAT_EXPORT BOOL MIB_OptionRequest(const char* host, DWORD count, OptionAnswer* records, const char* community);
PLAT_EXPORT BOOL MIB_MrkSupRequest(const char* host, DWORD count, SupplyStatus* records, const char* community);
// The two table walks list at most 100 overlays or profiles and end within one deadline for the whole walk;
// past it the walk fails (null, ERROR_TIMEOUT) like a failed request.
PLAT_EXPORT MibOverlayList* MIB_OverlayRequest(const char* host, DWORD kind, const char* community);
PLAT_EXPORT MibProfileList* MIB_ProfileRequest(const char* host, const char* community);
PLAT_EXPORT void MIB_FreeOverlayInfo(void* list);
PLAT_EXPORT void MIB_FreeProfileInfo(void* list);
PLAT_EXPORT const MibSupplyRow* GET_MrkSupItemList();
PLAT_EXPORT const MibReqInfo* MIB_ModelCheckInfo();
PLAT_EXPORT const MibReqInfo* MIB_OptionReqInfo();
PLAT_EXPORT const MibSupplyReqInfo* MIB_MrkSupReqInfo();
PLAT_EXPORT const MibOverlayReqInfo* MIB_OvlReqInfo();
PLAT_EXPORT const MibProfileReqInfo* MIB_CMProfReqInfo();
