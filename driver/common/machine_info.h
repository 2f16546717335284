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

// Whether the row's name is the machine's whole name, without regard to case.
bool MachineRowIsExact(const char* rowName, const char* machine);

// Calls visit(r) for the rows that stand for the machine, in the one order every reader of the rows
// uses, until visit returns true: the rows named exactly like it first, then the other rows that match
// over the shorter length, each group in file order. A near row ("C45" for "C4500") must never win over
// the machine's own row.
template <class NameAt, class Visit>
void VisitMachineRows(size_t cRows, NameAt nameAt, const char* machine, Visit visit) {
    for (int pass = 0; pass < 2; ++pass)
        for (size_t r = 0; r < cRows; ++r) {
            const char* name = nameAt(r);
            if (!MachineRowMatches(name, machine) || MachineRowIsExact(name, machine) != (pass == 0)) continue;
            if (visit(r)) return;
        }
}

// The text of the first item whose key begins with the keyPrefixChars characters of keyPrefix (without
// regard to case), from the rows in the order of VisitMachineRows: a row without such an item lets the
// search go on. False, and text empty, when no row answers.
bool FindMachineItem(const MachineRowRef* rows, size_t cRows, const char* machine, const char* keyPrefix,
                     size_t keyPrefixChars, char (&text)[kMachineTextChars + 1]);

// The printable width of the machine: the "PrintableWidth" item (14 characters) of FindMachineItem, its
// text read as a decimal number. False when no row answers.
bool FindMachinePrintableWidth(const MachineRowRef* rows, size_t cRows, const char* machine, LONG* width);
