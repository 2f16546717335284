// The model's paper rows as the paper code reads them: the input papers of "PaperSize" with
// their margins, half-paper links and country lists, and the output papers of "OutPaperSize".
#pragma once
#include <vector>

#include "common/oemdev.h"
#include "common/wrx_reader.h"
#include "common/ui_device_model.h"

namespace dmode {

// The ids that stand for a size held elsewhere than in the model's table.
inline constexpr LONG kPaperCustomSize = 256;       // the private block's own size
inline constexpr LONG kPaperCustomFirst = 512;      // the printer's custom papers 512..520
inline constexpr LONG kPaperCustomLast = 520;
inline constexpr LONG kPaperDeviceFirst = 521;      // papers fetched from the device 521..541
inline constexpr LONG kPaperDeviceLast = 541;
inline constexpr LONG kPaperFormBit = 0x1000;       // (position in EnumForms + 1) | bit
inline constexpr LONG kOutDoubleSize = 358;
inline constexpr LONG kOutProfilePaper = 359;

// 256, 512..541 and every id with the form bit.
inline bool IsCustomTypePaper(LONG id)
{
    return id == kPaperCustomSize || (id >= kPaperCustomFirst && id <= kPaperDeviceLast) || (id & kPaperFormBit);
}

struct PaperRow {
    char  szKey[32];
    LONG  nId;
    WCHAR szName[48];
    LONG  nWidth, nLength;       // 0.1 mm; for "UserPaper" the smallest custom size
    LONG  nMaxWidth, nMaxLength; // "UserPaper" only: the largest custom size
    LONG  anMargin[4];           // left, top, right, bottom; zero unless the record's flag says valid
    BYTE  abResMargins[120];     // six per-resolution margin sets, carried as they stand
    LONG  anMoreMargins[4];
    LONG  bMargins, bResMargins, bMoreMargins;
    LONG  nHalfId, nHalfWidth, nHalfLength;
    LONG  bHalfValid;            // key and text set, id, width and length nonzero
    char  szHalfKey[32];
    LONG  anCountry[47];         // ended by 0
    LONG  bFeed;                 // the paper's feed flag; the description has no place for it yet
};

struct OutPaperRow {
    char  szKey[32];
    LONG  nId;
    WCHAR szName[48];
    LONG  nWidth, nLength;
};

// What the paper code needs of the model: the two paper tables and the switches and ranges of
// the UiDeviceModel (a null model reads as all switches off and all ranges zero).
struct PaperCatalog {
    std::vector<PaperRow> papers;
    std::vector<OutPaperRow> outPapers;
    const UiDeviceModel* pModel = nullptr;
    LONG nDefaultPaperValue = 0;   // value of the "PaperSize" default record; 0 when none

    const PaperRow* FindById(LONG id) const;
    const PaperRow* FindByKey(LPCSTR key) const;   // ASCII case ignored
    const PaperRow* UserPaper() const;              // the row keyed "UserPaper"
    const PaperRow* CustomSizeRow() const { return FindById(kPaperCustomSize); }
    const OutPaperRow* FindOutById(LONG id) const;
};

// The keyword of a paper id in the input or output table; null when the table has no such id.
LPCSTR GetPaperSizeKeyword(const PaperCatalog& cat, LONG id);
LPCSTR GetOutPaperSizeKeyword(const PaperCatalog& cat, LONG id);

// Reads the two paper tables of an open description. A missing section leaves its table empty;
// a record table that runs past the end of the file ends the table there.
void LoadPaperCatalog(WrxFile* pFile, const UiDeviceModel* pModel, PaperCatalog* pCat);

}  // namespace dmode
