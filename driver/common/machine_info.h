// The MachineInfo rows of the device description matched to the machine installed on the printer: one
// rule for both libraries, which keep the rows in their own models but in the same shape.
#pragma once
#include <cstddef>

#include "plat/types.h"

inline constexpr size_t kMachineNameChars = 32, kMachineKeyChars = 32, kMachineTextChars = 128;
inline constexpr size_t kMachineItemBytes = kMachineKeyChars + kMachineTextChars;

// One row as both models hold it: its name (32 characters, not always terminated) and its items of a
// 32-character key and a 128-character text each, cItems counting the all-zero item that ends them.
struct MachineRowRef {
    const char* name;
    const BYTE* items;
    DWORD cItems;
};

// Whether a row named rowName stands for the machine: the two names are equal over the shorter of their
// lengths, without regard to case.
bool MachineRowMatches(const char* rowName, const char* machine);

// The printable width of the machine: rows are tried in order, and a row that matches answers with its
// first item whose key begins with "PrintableWidth" (without regard to case), its text read as a decimal
// number; a matching row without such an item lets the search go on. False when no row answers.
bool FindMachinePrintableWidth(const MachineRowRef* rows, size_t cRows, const char* machine, LONG* width);
