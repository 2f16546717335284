// The keys of the OEMDEV section in file order, each naming the private-block field it carries.
#pragma once
#include <string>
#include <vector>

#include "plat/win.h"

namespace settingsfile {

enum class OemKeyKind : BYTE { I8, U8, I16, U16, I32, Text, Ansi, Record };

// When a key takes part (bits; 0 = always).
enum : WORD {
    kForm0 = 0x001,        // preset bodies only
    kFormNonzero = 0x002,  // settings files only
    kRestore0 = 0x004,     // read only with restore byte 0 (paper size and orientation)
    kRestore1 = 0x008,     // read only with restore byte 1 (copies)
    kRestore2 = 0x010,     // read only with restore byte 2 (paper types)
    kMediaRule = 0x020,    // with restore byte 2 clear, may come from the default tray's record
    kGroupA = 0x040,       // image shift of types other than 2 and 3
    kGroupB = 0x080,       // image shift of types 2 and 3
    kType3 = 0x100,        // with kGroupB: type 3 only
    kColorType2 = 0x200,   // colour adjustment dialog of type 2
    kFixedColor = 0x400,   // not read when the fixed settings name "SelectColor"
    kFixedOutput = 0x800,  // not read when the fixed settings name "OutputMethod"
};

struct OemKey {
    std::string key;
    OemKeyKind kind;  // never Record
    WORD cch;         // Text: characters, Ansi: bytes, both with the terminator; 0 for integers
    WORD when;
};

// Every key with records and arrays expanded, in the order in which they are written and read.
const std::vector<OemKey>& OemKeyList();

// Bytes of the field a key of this kind fills.
inline UINT OemKeyWidth(const OemKey& k)
{
    switch (k.kind) {
    case OemKeyKind::I8: case OemKeyKind::U8: return 1;
    case OemKeyKind::I16: case OemKeyKind::U16: return 2;
    case OemKeyKind::I32: return 4;
    case OemKeyKind::Text: return k.cch * 2u;
    case OemKeyKind::Ansi: return k.cch;
    case OemKeyKind::Record: break;
    }
    return 0;
}

}  // namespace settingsfile
