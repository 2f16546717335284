// Lists with which the device reports the paper in each tray, weight-unit texts, and the
// administrator's fixed settings of a printer queue.
#pragma once
#include "common/media_type_lists.h"
#include "common/weight_unit_texts.h"
#include "common/section_readers.h"

extern MediaTypeLists* g_pMediaTypeLists;

// The tray-report lists of VARNEL_U's model (null without a model).
MediaTypeLists* BuildMediaTypeLists(WrxFile* pFile, const UiDeviceModel* pModel);
BOOL IsMediaColorNameAvail();

extern WeightUnitRow WeightUnitTable[12];   // eleven units and the empty end row
void ResetWeightUnitTexts();
BOOL LoadWeightUnitTexts(WrxFile* pFile, LPCSTR pszSection);
BOOL LoadMediaWeightUnitTexts(WrxFile* pFile, LPCSTR pszSection, OptionItem* pMediaWeight);
const WCHAR* GetMediaWeightName(const OptionItem* pWeightRow, int nUnit);
// Control 3254 of the dialog takes the meaning text of the unit choice (of pUnitList) whose value is
// nUnit; nothing without weight units or without a list.
#define IDC_WEIGHT_UNIT_MEANING 3254
void SetWeightUnitLabel(HWND hDlg, int nUnit, const OptionItem* pUnitList);

#define FIX_SETTING_SIZE 452u
#define FIX_SETTING_ENTRIES 7u
BOOL GetFixSettingData(HANDLE hPrinter, BYTE block[FIX_SETTING_SIZE]);
BOOL IsInFixSettingList(const BYTE block[FIX_SETTING_SIZE], LPCSTR pszName);
