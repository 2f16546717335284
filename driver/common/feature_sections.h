// Readers of the device description's sections other than the switch table.
#pragma once
#include "common/feature_file.h"

namespace devmodel {

// Builds the whole model: the switch readers first, then every section in its fixed order.
// Null when the record cannot be allocated.
UiDeviceModel* ParseDeviceModel(const DescFile& file);
// Frees every list of the model and the record.
void FreeDeviceModel(UiDeviceModel* model);

// The generic option reader, exposed for the device-option lists that share its rows.
// Entry rows (key and text) of a section, in order; null when missing or out of memory.
OptionItemA* ReadEntryListA(const DescFile& file, const char* section);

}  // namespace devmodel
