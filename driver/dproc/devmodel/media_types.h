// Lists with which the device reports the paper in each tray, weight-unit texts, and the
// administrator's fixed settings of a printer queue.
#pragma once
#include "common/weight_unit_texts.h"
#include "dproc/devmodel/section_readers.h"

enum MediaTypeListSlot { MTL_SIZE, MTL_ORIENT, MTL_TYPE, MTL_WEIGHT, MTL_COLOR, MTL_UNUSED, MTL_HOLE, MTL_COUNT };
struct MediaTypeLists {
    OptionItem* apList[MTL_COUNT];   // 144-byte rows; slot MTL_UNUSED stays null
};
extern MediaTypeLists* g_pMediaTypeLists;

MediaTypeLists* BuildMediaTypeLists(WrxFile* pFile, const UiDeviceModel* pModel);
void FreeMediaTypeLists(MediaTypeLists* pLists);
BOOL FindSectionEntryText(WrxFile* pFile, LPCSTR pszSection, LPCSTR pszKey, WCHAR name[48]);
BOOL IsMediaColorNameAvail();

extern WeightUnitRow WeightUnitTable[12];   // eleven units and the empty end row
void ResetWeightUnitTexts();
BOOL LoadWeightUnitTexts(WrxFile* pFile, LPCSTR pszSection);
BOOL LoadMediaWeightUnitTexts(WrxFile* pFile, LPCSTR pszSection, OptionItem* pMediaWeight);
const WCHAR* GetMediaWeightName(const OptionItem* pWeightRow, int nUnit);

#define FIX_SETTING_SIZE 452u
#define FIX_SETTING_ENTRIES 7u
BOOL GetFixSettingData(HANDLE hPrinter, BYTE block[FIX_SETTING_SIZE]);
BOOL IsInFixSettingList(const BYTE block[FIX_SETTING_SIZE], LPCSTR pszName);
