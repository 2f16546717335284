// The settings UI's model and constraint tables printed for people: golden files and failing tests.
#pragma once
#include <string>

#include "dproc/model/devicemodel/constraint_file.h"
#include "common/ui_device_model.h"

// UTF-16 text as printable ASCII: other characters as \u{XXXX}.
std::string DumpText(LPCWSTR psz, size_t cchMax);
std::string DumpOptionList(const OptionItem* pList);
std::string DumpUiDeviceModel(const UiDeviceModel* pModel);
std::string DumpConstraintTables(const ConstraintFileHeader& h);
