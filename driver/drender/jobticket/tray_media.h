// The paper an input tray holds, as the job settings record it per tray, and the job's media type and
// resolution among the rows of the model's lists.
#pragma once
#include "common/feature_model.h"
#include "common/oemdev.h"

inline constexpr SHORT kSameAsJobTray = 0x7FFF;

// The paper-type record of a tray (0x7FFF: the job's tray), or null when no record belongs to it.
const PTInfo* FindTrayPaperRecord(SHORT tray, const OEMDEV& oem);
// The tray code of the Auto tray: the first row of the input-tray table.
SHORT AutoTrayCode();

SHORT GetTrayMediaType(const devmodel::UiDeviceModel* model, SHORT tray, const OEMDEV& oem);
SHORT GetTrayMediaWeight(const devmodel::UiDeviceModel* model, SHORT tray, const OEMDEV& oem);
SHORT GetTrayMediaColor(const devmodel::UiDeviceModel* model, SHORT tray, const OEMDEV& oem);
BYTE GetTrayPrePunched(const devmodel::UiDeviceModel* model, SHORT tray, const OEMDEV& oem);
int GetMediaTypeIndex(const devmodel::UiDeviceModel* model, const OEMDEV& oem, WORD* index);
int GetResolutionIndex(const devmodel::UiDeviceModel* model, const OEMDEV& oem, WORD* index);
