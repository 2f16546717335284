// The private block as a table of named fields: lookup by settings key, text values with the
// width rules of the settings file, and a key=value dump for people and failing tests.
#pragma once
#include <string>

#include "common/oemdev.h"

namespace dmode {

enum class OemKind : BYTE {
    U8, I8, U16, I16, U32, I32,  // integers of that width and signedness
    Ansi,                        // 8-bit text, NUL-terminated inside its bytes
    Text,                        // UTF-16 text, NUL-terminated inside its units
    Bytes,                       // a bit set or other raw run, shown in hex
    Handle,                      // pointer-sized, meaningless once stored
    Reserved,                    // written as 0, never read
};

// The field has no key in the settings file (header, handle, checksum, per-job values).
inline constexpr BYTE kOemNoKey = 0x01;
// The field once carried a password in the clear. It is kept for the layout only: every writer
// leaves it zero, readers of settings text drop its value, and dumps never show its content.
// The passwords themselves travel as cipher text in szAuthUserPass and szAccountPass.
inline constexpr BYTE kOemSecret = 0x02;
// The field holds a password as cipher text: raw bytes with their count in a length field
// beside them, not text. The installation's key turns it back, so it is never shown.
inline constexpr BYTE kOemCipher = 0x04;

struct OemField {
    const char* key;  // settings key; nullptr for a reserved run
    WORD off;         // from the start of the block
    WORD cb;          // width in bytes (text: units × 2)
    OemKind kind;
    BYTE flags;
};

// All rows in offset order, reserved runs included; they tile the block without gap or overlap.
const OemField* OemFields(UINT* pcRows);
// The row of a key (exact, case-sensitive as the settings file writes it), or nullptr.
const OemField* FindOemField(const char* key);

// The value of an integer field, sign- or zero-extended by its kind.
LONG GetOemFieldInt(const OEMDEV& blk, const OemField& f);
// Stores v truncated to the field's width: -1 in a uint8 is 255, 70000 in an int16 is 4464.
void SetOemFieldInt(OEMDEV& blk, const OemField& f, LONG v);

// A settings value read into a field: integers as a decimal number (leading digits, else 0)
// truncated to the width; Ansi as raw bytes and Text as UTF-8, cut to width − 1 units and
// terminated. Returns false (and changes nothing) for reserved rows, the handle, raw runs,
// secret fields and cipher text.
bool SetOemFieldFromText(OEMDEV& blk, const OemField& f, const char* text);

// One line per named field in offset order ("key=value\n"); reserved runs appear as
// "reserved@<offset>=<hex>" only when they are not zero. Ansi bytes outside printable ASCII
// appear as \xNN, UTF-16 text as UTF-8; secret and cipher fields show only whether they are empty.
std::string DumpOEMDev(const OEMDEV& blk);

}  // namespace dmode
