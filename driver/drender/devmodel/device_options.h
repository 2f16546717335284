// Installable device options, the printer's fixed settings, secure-print forcing, custom size limits, feature flags.
#pragma once
#include "common/device_option_table.h"
#include "common/feature_file.h"
#include "drender/devmodel/job_paper.h"

namespace devmodel {

BOOL SelectDeviceOption(BYTE* devOption, const char* option, const char* value);

// hasList: the printer has a fixed-settings list (list then holds it).
BOOL IsSecurePrintForcedWith(const BYTE* devOption, const BYTE* fixList);
BOOL IsSecurePrintForced(const BYTE* devOption, HANDLE printer);
// The output method the printer's administrator fixed goes to *pMethod; FALSE, *pMethod unchanged, when none is.
BOOL ApplyFixedOutputMethod(BYTE* pMethod, HANDLE printer);

void GetModelCustomPaperLimits(const UiDeviceModel* model, Size32* minimum, Size32* maximum);
// 0 outside the custom bounds; 1 main range, 2 long-length range, 3 large-paper range.
int ClassifyCustomPaperSize(const UiDeviceModel* model, LONG width, LONG length);
// The printable width of the installed machine type, from its MachineInfo row.
void ApplyOpMachineWidth(const BYTE* devOption, const DeviceOptionTable* table, UiDeviceModel* model);
// The text of the machine's first MachineInfo item whose key begins with the keyPrefixChars characters of
// keyPrefix, its rows taken in the one order of VisitMachineRows (the exact name first). False when none.
bool MachineItemText(const UiDeviceModel* model, const char* machine, const char* keyPrefix, size_t keyPrefixChars,
                     char (&text)[129]);

LONG GetModelFeatureFlag(LONG index);
BOOL IsDriverBooklet(const JobPaper& dm);
BOOL IsDriverImposition(const JobPaper& dm);
BOOL IsFrontCoverOn(const JobPaper& dm);
BOOL IsBackCoverOn(const JobPaper& dm);

}  // namespace devmodel
