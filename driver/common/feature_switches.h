// The switch table FeatureSetting: defaults of every switch and the rules that set them.
#pragma once
#include "common/feature_file.h"

namespace devmodel {

// One row of the switch table as read: key and value, each at most 31 characters.
struct FeatureRow {
    char szKey[33];
    char szValue[33];
};

int ParseTypeNumber(const char* text);      // n for "TYPEn", n 1-255; else 0
int ParseSignedInt(const char* text);

// The three readers always run first and in this order; each sets its defaults first.
void ReadFeatureSettings(const DescFile& file, UiDeviceModel* model);
void ReadFeatureSettingsExt(const DescFile& file, UiDeviceModel* model);
void ReadMyTabRights(const DescFile& file, UiDeviceModel* model);

// Every 32-bit switch field by its key, for printing a model.
struct SwitchField { const char* key; size_t offset; };
const SwitchField* SwitchFields(size_t* count);

// The same three readers over rows already read.
void ApplyFeatureRows(UiDeviceModel* model, const FeatureRow* rows, size_t count);

}  // namespace devmodel
