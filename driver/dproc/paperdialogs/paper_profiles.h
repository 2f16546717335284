// The printer's paper profiles as the document's selections use them: whether the model works
// with profiles, and whether a selected profile's paper agrees with the document's output paper.
#pragma once
#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dmode/oemdev.h"

namespace paperdlg {

// Models whose registered papers are paper profiles (EntryPaperName on, EntryPaperType TYPE2).
BOOL IsPaperProfileModel(const UiDeviceModel* pModel);
// 1 when the selected profile's paper is not the document's output paper: user sizes are compared
// in 0.1 mm after rounding the profile's 0.001 mm; the sizes taken from the input paper or the
// profile (357 to 359) never differ. 0 without a selection or on other models.
BOOL IsProfileSizeDifferent(const OEMDEV* pDoc, const PPFValue* pProfile);
// 1 when the main tray's profile cannot give the output paper: an output size taken from the
// input paper (357), or a profile whose size differs.
BOOL IsPaperProfileSizeMismatch(const OEMDEV* pDoc);

}  // namespace paperdlg
