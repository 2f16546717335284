// Which paper the printer receives, its size, margins and scale, its binding edge and sheet orientation.
#pragma once
#include "common/feature_model.h"
#include "drender/devmodel/job_paper.h"

namespace devmodel {

// The LONG members have no initial values, unlike those of ProfileDefaults below, so a local one
// holds undefined numbers until something fills it.
struct PaperSizeInfo {
    LONG nWidth, nLength;
    LONG nMargin[4];
    KeyedMargin keyed[6];
    LONG nExtra[4];
    LONG bMargins, bKeyed, bExtra;
};

// Answers carry a key and a name of these sizes.
using PaperKey = char[32];
using PaperName = char[128];

bool IsCustomPaperId(LONG id);      // 256, 512-541 or bit 0x1000

const PaperEntry* FindPaperEntry(const UiDeviceModel* model, LONG id);
const char* GetOutPaperSizeKey(const UiDeviceModel* model, LONG id);
BOOL FindPaperBySize(const UiDeviceModel* model, LONG id, Size32 reference, Size32* size, LONG* outId, char* outKey);

// Takes the four paper values one by one rather than a JobPaper, so a caller can ask about a
// combination no job holds yet. All four are LONG, as in IsPaperTraySelectable, so the compiler
// does not notice a swapped pair.
LONG ComputeEffectivePaperId(const UiDeviceModel* model, LONG paper, LONG outPaper, LONG profileFlag, LONG profilePaper);
LONG FindDocumentPaperForSheet(const UiDeviceModel* model, LONG paper);
LONG GetEffectivePaperId(const UiDeviceModel* model, const JobPaper& dm);
BOOL IsPaperTraySelectable(const UiDeviceModel* model, LONG paper, LONG outPaper, LONG profileFlag, LONG profilePaper);

// outKey and outName are plain pointers that carry no length, so the caller provides the full
// PaperKey and PaperName sizes, 32 and 128 bytes.
BOOL GetSheetPaperInfo(const UiDeviceModel* model, LONG id, BOOL useOutputSize, const JobPaper& dm, char* outKey,
                       LONG* outId, PaperSizeInfo* info, char* outName);
BOOL MakeCustomPaperInfo(const UiDeviceModel* model, LONG width, LONG length, char* outKey, LONG* outId,
                         PaperSizeInfo* info, char* outName);
BOOL GetOutputSheetPaper(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId,
                         PaperSizeInfo* info, char* outName);
BOOL IsOutputSizeOriginal(const UiDeviceModel* model, const JobPaper& dm);

BOOL GetOutputPaperSize(const UiDeviceModel* model, const JobPaper& dm, Size32* size, LONG* margins);
BOOL GetOutputPaperInfo(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId,
                        PaperSizeInfo* info, char* outName);

// The printer's "CustomPaperData" as the PDEV holds it: counts, then 100-byte entries.
struct CustomPaperList {
    // A view, not a copy: the bytes stay with their owner and must remain valid while the list is
    // in use.
    const BYTE* pb;
    DWORD cb;
};
// 4 bytes of counts and 29 entries of 100 bytes give 4 + 2900 = 2904, so this changes together
// with kCustomPaperEntries.
inline constexpr DWORD kCustomPaperMaxBytes = 2904;
inline constexpr DWORD kCustomPaperEntries = 29;
BOOL GetCustomMediaSize(const UiDeviceModel* model, const JobPaper& dm, CustomPaperList list, LONG* userIndex,
                        LONG* unit, Size32* size);

BOOL GetOutputScale(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId, PaperSizeInfo* info,
                    LONG* scale);
BOOL IsOriginalSizeToPDL(const UiDeviceModel* model, const JobPaper& dm);
BOOL IsOriginalSizeToCustomPDL(const UiDeviceModel* model, const JobPaper& dm);
BOOL IsBookletAutoScale(const UiDeviceModel* model, const JobPaper& dm);

// The per-user paper-profile defaults of the printer, as far as they exist.
struct ProfileDefaults {
    // Outside paper, width and height each have their own flag, so a stored 0 differs from a
    // missing value and a width can exist without a height.
    bool hasOutPaper = false;
    LONG outPaper = 0;
    bool hasWidth = false, hasHeight = false;
    LONG width = 0, height = 0;
};
// The three sizes share one type, as do the LONG values, so a wrong argument order still compiles.
BOOL ResolveOutputPaper(const UiDeviceModel* model, const ProfileDefaults& user, LONG profileFlag, LONG profilePaper,
                        Size32 profileSize, LONG paper, Size32 paperSize, LONG outPaper, Size32 outSize,
                        LONG fallbackPaper, LONG* outId, LONG* outWidth, LONG* outLength);

LONG GetPrintSheetOrientation(const UiDeviceModel* model, LONG orientation, const JobPaper& dm);
LONG GetBindingEdgeByFeed(const UiDeviceModel* model, LONG feedFlag2, LONG sheetOrientation, const JobPaper& dm);
// Like IsBindingOnLongEdge, this takes no model, so the job's paper values are enough to ask it.
LONG GetLayoutBindingEdge(LONG paper, LONG orientation, const JobPaper& dm);
LONG GetPaperBindingEdge(const UiDeviceModel* model, LONG paper, LONG orientation, const JobPaper& dm);
BOOL IsBindingOnLongEdge(LONG orientation, const JobPaper& dm);

}  // namespace devmodel
