// The paper really printed on: output codes resolved to a paper id and size, and the sheet a
// folded paper presents for booklet, perfect binding and the fold layouts.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"

namespace dmode {

struct PaperArea {
    LONG nWidth, nLength;        // 0.1 mm
    LONG anMargin[4];            // left, top, right, bottom
    BYTE abResMargins[120];
    LONG anMoreMargins[4];
    LONG bMargins, bResMargins, bMoreMargins;
};

// The model paper whose half-paper link names this paper; custom-type ids unchanged; 0 when
// the paper is missing or nothing links to it.
SHORT GetDoublePaperId(const PaperCatalog& cat, LONG id);
SHORT ResolvePaperSelection(const PaperCatalog& cat, SHORT nPaperSize, SHORT nOutPaperSize, SHORT nPPFIndex, SHORT nPPFPaper);

// {width, length} of the effective output paper; false when a model id has no row.
bool GetPaperDimensions(const PaperCatalog& cat, const OEMDEV& blk, SIZE32* pSize);

bool MakePaperAreaFromEntry(const PaperCatalog& cat, LONG id, LONG width, LONG length, SHORT* pAreaId, PaperArea* pArea);
bool GetHalfPaperArea(const PaperCatalog& cat, LONG id, bool useOutSize, const OEMDEV& blk, SHORT* pHalfId, PaperArea* pArea);
// Writes the block's sizOutPaper while it folds and puts it back before returning.
bool GetFoldedSheetArea(const PaperCatalog& cat, OEMDEV* pBlk, PaperArea* pArea);

// The per-user answers the effective output paper may consult (profile paper default); a store
// that has no such values leaves both reads false.
struct ProfilePaperDefaults {
    bool (*readOutPaper)(void* ctx, LONG* pValue);
    bool (*readCustomSize)(void* ctx, LONG* pWidth, LONG* pHeight);
    void* ctx;
};

// The printer's per-user profile paper defaults (the Paper Profiles dialog's size for profiles without one),
// read through the printer handle; a null handle reads nothing.
ProfilePaperDefaults UserProfilePaperDefaults(HANDLE hPrinter);

// Always succeeds; each output is optional.
void GetEffectiveOutPaper(const PaperCatalog& cat, const OEMDEV& blk, SHORT defaultPaper,
                          const ProfilePaperDefaults* pUser, SHORT* pId, SHORT* pWidth, SHORT* pLength);

}  // namespace dmode
