// Resetting a sheet's default settings block from the model, the exports that only answer 0, and
// the small utilities of VARNEL_D's own dialogs.
#pragma once
#include "common/dev_option.h"
#include "ddproc/model/dd_context.h"
#include "ddproc/model/ddproc_model.h"

#define DD_DEFAULT_BUTTON 1032

// VARNEL_D's built-in default private block, or null before a model was read.
const OEMDEV* GetDDProcDefaultBlock();
// Builds it from the compiled-in block by the description's defaults and VARNEL_D's own model, with
// the user's country paper and the device fonts of VARNEL_F.DLL beside VARNEL_D (none without a
// module); a null file or model leaves VARNEL_D without one.
void DdBuildDefaultBlock(WrxFile* pFile, devmodel::UiDeviceModel* pModel);
void DdFreeDefaultBlock();

// VARNEL_D's default device-option values, or null before a model was read: the compiled-in array
// with the description's defaults, the trays' paper being the "PaperSize" section's default record
// (the user's country paper plays no part here).
const DevOption* GetDDProcDefaultDevOption();
void InitDDProcDefaultDevOption(WrxFile* pFile, const devmodel::UiDeviceModel* pModel);

// The user's country paper in a default block: the model's first paper row whose country list holds
// the user's country, else the row of the description's "PaperSize" default (none without a file),
// else the paper stays; the user-defined sizes follow the paper and the units the user's measurement
// system.
void DdApplyCountryPaper(const devmodel::UiDeviceModel* pModel, WrxFile* pFile, OEMDEV* pBlk);

// Driver names ending in "Mono" (case counts) get the monochrome values.
bool DdIsMonoDriverName(LPCWSTR pszName);
void DdApplyMonoValues(OEMDEV* pBlk);

OEMDEV* ResetToModelDefaults(const devmodel::UiDeviceModel* pModel, DdPageContext ctx, WrxFile* pFile);
PLAT_EXPORT OEMDEV* ReloadModelDefaults(DdPageContext ctx);

PLAT_EXPORT void* DDProc_FeatureNameItemTable();
PLAT_EXPORT void* DDProc_FeatureNameValuePtr();

void FocusDefaultButton(HWND hDlg);
void EnableDlgItemIfShown(HWND hDlg, int id, BOOL bFlag);
void SetDDProcDefaultsModule(HMODULE hModule);
// Help beside VARNEL_D: the old help file before Windows Vista when it exists, else the HTML help file
// for HELP_CONTEXT only.
LRESULT ShowContextHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData);
