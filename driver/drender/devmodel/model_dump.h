// The renderer's model as text for people: switches, ranges and lists, one item a line.
#pragma once
#include <string>

#include "common/feature_model.h"
#include "drender/devmodel/device_options.h"

namespace devmodel {

std::string DumpDeviceModel(const UiDeviceModel* model, const DeviceOptionTable* options);

}  // namespace devmodel
