// The job settings that the model's paper, binding and option questions read, taken from the private DEVMODE.
#pragma once
#include "plat/types.h"

struct OEMDEV;

namespace devmodel {

// Output paper ids with a meaning of their own.
inline constexpr LONG kOutSameAsDoc1 = 356;
inline constexpr LONG kOutSameAsDoc2 = 357;
inline constexpr LONG kOutSheetOfDoc = 358;
inline constexpr LONG kOutProfile = 359;
inline constexpr LONG kCustomPaper = 256;

struct Size32 { LONG cx; LONG cy; };

// A copy, so that a question that tries another output size changes nothing of the job's own settings.
struct JobPaper {
    BYTE  nOrientation;
    SHORT nPaperSize;
    Size32 sizPaper;                 // 0.1 mm
    LONG  rcMargin[4];               // left, top, right, bottom
    BYTE  byUnitInUserDefPaper;
    Size32 sizInUserDefPaperMM;
    Size32 sizInUserDefPaperIN;      // 1/1000 inch
    SHORT nOutPaperSize;
    Size32 sizOutPaper;
    BYTE  byUnitOutUserDefPaper;
    Size32 sizOutUserDefPaperMM;
    Size32 sizOutUserDefPaperIN;
    BYTE  bScaleAuto;
    SHORT nScale;
    SHORT nFeedDirection;
    SHORT nPPFIndex;                 // paper profile chosen
    SHORT nPPFPaper;
    SHORT nPPFFeedDirection;
    SHORT nPPFOutPaperSize;          // the profile's output paper and its size
    Size32 sizPPFOutPaper;
    BYTE  nOutputMethod;
    SHORT nFullBleed;
    BYTE  bNup, nNup;
    BYTE  nDuplex;                   // 3 and 4 are booklets
    BYTE  bMusenToji;                // perfect binding
    BYTE  bLayout, nLayoutMode;
    BYTE  nBinding;
    BYTE  bFrontCover, bBackCover;
};

// Fills the view from the job's private block.
JobPaper JobPaperFromOemdev(const OEMDEV& dm);

}  // namespace devmodel
