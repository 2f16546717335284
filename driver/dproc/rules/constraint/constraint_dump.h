// The feature table and the rule index as text, for the start-up dump and failing tests.
#pragma once
#include <string>

std::string DumpFeatureTable();
std::string DumpConstraintIndex();
