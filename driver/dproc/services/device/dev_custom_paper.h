// The device's custom papers with the trays that hold them, kept in printer data for the paper
// lists, and the operations of the per-page setting lists that the dialogs edit.
#pragma once
#include "dproc/model/devmode/paper_custom.h"
#include "common/registry_lists.h"
#include "plat/types.h"

#define DEV_CUSTOM_ITEMS     20
#define DEV_CUSTOM_FIRST_ID  521
#define DEV_CUSTOM_TRAYS     10

#pragma pack(push, 1)
struct DevCustomPaperItem {      // as the device query delivers it, 20 in a 2,800-byte buffer
    char szName[128];            // +0   used when not empty
    LONG nLength;                // +128
    LONG nWidth;                 // +132
    LONG nOrderKey;              // +136
};
#pragma pack(pop)
static_assert(sizeof(DevCustomPaperItem) == 140);

extern dmode::DevCustomPaperList g_DevCustomPaperList;

// pItems: DEV_CUSTOM_ITEMS items, or null for an empty list.
void BuildDevCustomPaperList(const DevCustomPaperItem* pItems);
BOOL AssignDevCustomPaperTray(int nTray, LPCSTR pszName);
BOOL SaveDevCustomPaperList(HANDLE hPrinter);
// 0 when the printer's stored list was read into pList, -1 for a null argument or a failed read.
// The first two words are cleared first; a shorter stored value fills only the front of pList.
LONG LoadDevCustomPaperList(HANDLE hPrinter, dmode::DevCustomPaperList* pList);

InterSheetList* CloneInterSheetList(const InterSheetList* pList);
void DeleteInterSheetRow(InterSheetList* pList, DWORD n);
BOOL InterSheetListUsesTabPaper(const InterSheetList* pList);
