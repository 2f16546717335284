// What VARNEL_U's start-up makes of the default block and the paper tables, and the copies of
// the default that fresh documents and the pages' Default buttons start from.
#pragma once
#include "common/default_dmode.h"
#include "common/wrx_reader.h"
#include "common/ui_device_model.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"

namespace dmode {

// The default builder's view of VARNEL_U's model.
DefaultModelView DefaultModelViewOf(UiDeviceModel* pModel);

// The attach step's call: builds BuiltInDefaultOEMDev and BuiltInDefaultPerPageRow in place.
// Only the attaching thread runs it, before any other code can read the two records. The hook,
// when given, points the constraint engine's cover choices as the model prints its covers.
void BuildDefaultDocDMode(WrxFile* pFile, UiDeviceModel* pModel, LPCSTR pszCountryKey, HMODULE hSelf, LPCWSTR pszFontLib,
                          CoverListsHook pfnCoverLists = nullptr);

// Run once by the attach sequence on the open description, after the model is loaded: reads
// the paper tables for the process, picks the user's country paper and builds the default
// block and per-page row, the device-font list from VARNEL_F.DLL beside hSelf.
void BuildProcessDefaults(WrxFile* pFile, UiDeviceModel* pModel, HMODULE hSelf, CoverListsHook pfnCoverLists = nullptr);
// At detach.
void ReleaseProcessDefaults();

// The paper tables read at attach; empty before and after.
const PaperCatalog& ProcessPaperCatalog();

// A copy of the default block with the calling user's country paper. The process-wide block
// itself is not written after start-up, so threads of different users never see each other's paper.
void GetCountryDefaultDMode(OEMDEV* pOut);

}  // namespace dmode
