// Operations that keep the public and private halves of a DEVMODE consistent, over the caller's
// buffers; nothing outlives a call.
#pragma once
#include "dproc/model/devmode/device_caps.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"

namespace dmode {

inline constexpr WORD kDriverVersion = 0x0100;

// With a null handle the printer is opened by name; false with neither.
bool IsMonoDriver(HANDLE hPrinter, LPCWSTR pszPrinter);
void ApplyMonoDModeDefaults(OEMDEV* pBlk);
// The calling process is the spreadsheet host.
bool IsExcelHost();

int SetPublicDuplex(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk);
int UpdateDModeDuplex(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk, bool excel);
int AdjustBindingForPublicDuplex(OEMDEV* pBlk, const DEVMODEW& src);
int AdjustBindingForOrientation(OEMDEV* pBlk);
int AdjustAutoBindingForDuplex(const PaperCatalog& cat, OEMDEV* pBlk, const DEVMODEW& src);
int AdjustEdgeBindingForDuplex(OEMDEV* pBlk, SHORT request);

// The public fields from the private block. paperIndex is the block's paper in the printer's
// enumeration (−1 when absent); pFormName, when given, is the name that position carries.
void UpdateCmnDModeFields(const PaperCatalog& cat, DEVMODEW* pdm, const OEMDEV& blk, LONG paperIndex, bool excel,
                          LPCWSTR pszPrinter, LPCWSTR pFormName);

// The source's flagged public fields into the block. pe is the printer's paper enumeration and
// hPrinter the printer the automatic scale is worked out for (may be null).
void MergeDModeFields(const PaperCatalog& cat, DEVMODEW* pDst, OEMDEV* pBlk, const DEVMODEW& src, const PaperEnum& pe,
                      bool excelMerge);

}  // namespace dmode

PLAT_EXPORT WORD Prc_GetDriverVersion();
PLAT_EXPORT LONG Prc_ResetDocDMode(DEVMODEW* pdm, OEMDEV* pBlk, LONG_PTR context, LPCWSTR pszPrinter);
PLAT_EXPORT LONG Prc_ResetDevDMode(DevDMode* pdd);
PLAT_EXPORT void Prc_ResetDevOption(DevOption* pdo);
PLAT_EXPORT void Prc_UpdateCmnDModeArea(DEVMODEW* pdm, OEMDEV* pBlk, DevDMode* pdd, LONG_PTR context,
                                        LPCWSTR pszPrinter);
PLAT_EXPORT void Prc_MergeDMode(DEVMODEW* pDst, OEMDEV* pBlk, LONG_PTR context, const DEVMODEW* pSrc,
                                LPCWSTR pszPrinter, const DevOption* pdo);
