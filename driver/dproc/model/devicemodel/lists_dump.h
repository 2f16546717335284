// What the start-up made of the trays, device options, tray report lists and version strings,
// printed for people: golden files and failing tests.
#pragma once
#include <string>

std::string DumpModelLists();
