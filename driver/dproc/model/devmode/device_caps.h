// DeviceCapabilities for the whole driver, and the one numbering of the printer's papers that
// the capability lists, dmPaperSize and dmFormName share.
#pragma once
#include <vector>

#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/devmode/paper_custom.h"

struct DeviceOptionDef;

namespace dmode {

// Capability indexes as applications pass them.
enum DeviceCapIndex : WORD {
    kDcFields = 1, kDcPapers = 2, kDcPaperSize = 3, kDcMinExtent = 4, kDcMaxExtent = 5, kDcBins = 6,
    kDcDuplex = 7, kDcSize = 8, kDcExtra = 9, kDcVersion = 10, kDcDriver = 11, kDcBinNames = 12,
    kDcEnumResolutions = 13, kDcFileDependencies = 14, kDcTrueType = 15, kDcPaperNames = 16,
    kDcOrientation = 17, kDcCopies = 18, kDcBinAdjust = 19, kDcEmfCompliant = 20, kDcDatatypeProduced = 21,
    kDcCollate = 22, kDcManufacturer = 23, kDcModel = 24, kDcPersonality = 25, kDcPrintRate = 26,
    kDcPrintRateUnit = 27, kDcPrinterMem = 28, kDcMediaReady = 29, kDcStaple = 30, kDcPrintRatePPM = 31,
    kDcColorDevice = 32, kDcNup = 33, kDcMediaTypeNames = 34, kDcMediaTypes = 35,
};

inline constexpr UINT kCapNameChars = 64;   // one paper or media name in a list answer
inline constexpr UINT kBinNameChars = 24;

enum PaperGroup : BYTE { kGroupModel = 1, kGroupCustom = 2, kGroupUserOrDevice = 3, kGroupForm = 4 };

struct PaperEnumEntry {
    LONG id;
    PaperGroup group;
    WCHAR szName[kCapNameChars];   // cut to 63 characters
    LONG width, length;            // 0.1 mm
    LONG anMargin[4];              // printable margins, 0.1 mm
};

// One reading of every source of papers; every query of one call is answered from it, so a
// count and the entries written for it always agree.
struct PaperEnum {
    std::vector<PaperEnumEntry> entries;
    UINT M = 0, C = 0, D = 0;       // model rows, custom entries, group 3
};

// pRec, pDev and pForms are what could be read (null: nothing); pForms only when the device
// block uses spooler forms. The model comes from the catalogue.
PaperEnum BuildPaperEnum(const PaperCatalog& cat, const OEMDEV& blk, const CustomPaperData* pRec,
                         const DevCustomPaperList* pDev, const std::vector<FORM_INFO_1W>* pForms);
// Reads the printer's papers afresh through hPrinter (null: the block's hPrinter); pRec, when given, stands for
// the printer's custom papers (a record about to be stored in their place).
PaperEnum ReadPaperEnum(const PaperCatalog& cat, const OEMDEV& blk, const DevOption* pdo, HANDLE hPrinter,
                        const CustomPaperData* pRec = nullptr);

LONG GetPaperIdAtIndex(const PaperEnum& pe, const OEMDEV& blk, LONG index);
// Copies at most cch − 1 characters and a terminator; false (buffer unchanged) when no paper is there.
bool GetPaperNameAtIndex(const PaperEnum& pe, LONG index, LPWSTR pBuf, UINT cch);
bool GetPaperSizeAtIndex(const PaperEnum& pe, LONG index, SIZE32* pSize);
LONG GetPaperIndexOfId(const PaperEnum& pe, LONG id);

// Distinct {horizontal, vertical} pairs of the model's resolutions in table order; pOut (may be
// null) receives two LONGs per pair.
LONG GetResolutionList(const UiDeviceModel* pModel, LONG* pOut);
// The model's print rate, overridden by the machine information of the selected machine option
// when the device-option list and the device options are given (either may be null).
bool GetPrintRate(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const DevOption* pdo, LONG* pRate,
                  LONG* pUnit);
// The model's printable width for the machine selected by the device option "OpMachine", when a
// MachineInfo row names one; called when the machine type may have changed. Nothing without the list,
// the options or such a row.
void ApplyOpMachineWidth(const DevOption* pdo, const DeviceOptionDef* pDefs, UiDeviceModel* pModel);
bool GetPrintRatePPM(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const DevOption* pdo, LONG* pPpm);

// The answer with the device-dependent library left out; pOut may be null for the count.
LONG AnswerDeviceCapability(const PaperCatalog& cat, const DEVMODEW& dm, const OEMDEV& blk, const PaperEnum* pPapers,
                            WORD index, void* pOut, const DeviceOptionDef* pDefs = nullptr,
                            const DevOption* pdo = nullptr);

// The device-dependent library's answer: (model, device-option list, private block, device
// options, index, output, result). Non-zero when it answered.
typedef LONG (*PFN_DDProcDeviceCapabilities)(const UiDeviceModel*, const void*, const OEMDEV*, const DevOption*, WORD,
                                              void*, LONG*);

}  // namespace dmode

PLAT_EXPORT LONG Prc_DeviceCapabilities(DEVMODEW* pdm, OEMDEV* pBlk, DevDMode* pdd, void* pUnused, WORD index,
                                        void* pOut, HANDLE hPrinter);
