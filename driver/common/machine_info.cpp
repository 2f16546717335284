// MachineInfo rows matched to the installed machine, and the printable width they give it.
#include "common/machine_info.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "common/wrx_reader.h"

namespace {

// A fixed-width field as a terminated text.
template <size_t N>
void Terminated(char (&out)[N + 1], const char* field) {
    // The field may fill all N characters without a terminator, so the extra byte of out supplies
    // it; a null field gives an empty text.
    std::memset(out, 0, sizeof out);
    if (field) std::memcpy(out, field, strnlen(field, N));
}

}  // namespace

bool MachineRowMatches(const char* rowName, const char* machine) {
    if (!rowName || !machine) return false;
    char name[kMachineNameChars + 1];
    Terminated<kMachineNameChars>(name, rowName);
    // "C45" and "C4500" are compared over 3 characters and match; an empty row name compares none
    // and matches too.
    const size_t n = std::min(std::strlen(name), std::strlen(machine));
    return strncasecmp(name, machine, n) == 0;
}

bool MachineRowIsExact(const char* rowName, const char* machine) {
    if (!rowName || !machine) return false;
    char name[kMachineNameChars + 1];
    Terminated<kMachineNameChars>(name, rowName);
    return strcasecmp(name, machine) == 0;
}

bool FindMachineItem(const MachineRowRef* rows, size_t cRows, const char* machine, const char* keyPrefix,
                     size_t keyPrefixChars, char (&text)[kMachineTextChars + 1]) {
    std::memset(text, 0, sizeof text);
    if (!rows || !machine || !keyPrefix) return false;
    bool found = false;
    VisitMachineRows(cRows, [&](size_t r) { return rows[r].name; }, machine, [&](size_t r) {
        // Adding 1 to i, rather than taking 1 from the unsigned cItems, keeps a count of 0 from
        // wrapping. With cItems 3, items 0 and 1 are read and the closing one is not.
        for (DWORD i = 0; rows[r].items && i + 1 < rows[r].cItems; ++i) {
            const BYTE* item = rows[r].items + size_t(i) * kMachineItemBytes;
            char key[kMachineKeyChars + 1];
            Terminated<kMachineKeyChars>(key, reinterpret_cast<const char*>(item));
            // Only the prefix is compared, so a longer key that begins with it matches as well.
            if (strncasecmp(key, keyPrefix, keyPrefixChars) != 0) continue;
            Terminated<kMachineTextChars>(text, reinterpret_cast<const char*>(item + kMachineKeyChars));
            found = true;
            return true;
        }
        // Returning false sends VisitMachineRows on to the next matching row.
        return false;
    });
    return found;
}

bool FindMachinePrintableWidth(const MachineRowRef* rows, size_t cRows, const char* machine, LONG* width) {
    char text[kMachineTextChars + 1];
    if (!FindMachineItem(rows, cRows, machine, "PrintableWidth", 14, text)) return false;
    // A null width just asks whether the item exists; on failure the caller's value stays
    // untouched.
    if (width) *width = ParseDecimalA(text);
    return true;
}
