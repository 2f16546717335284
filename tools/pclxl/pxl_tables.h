// Wire codes of the PCL XL format as the checker knows them: operators with their context,
// data and attribute rules, attributes with their accepted types, and enumeration names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

// Where an operator may stand.
enum class Ctx : uint8_t {
    NoSession,      // only outside a session
    Session,        // in a session, outside a page
    Any,            // in a session, inside or outside a page
    Page,           // inside a page
    Reading,        // inside the reading state its Begin operator opened
};

// What follows an operator as embedded data.
enum class Data : uint8_t {
    None, VendorUnique, FontHeader, CharData, StreamData, Dither, Points, Image, Pattern, ScanLine, PassThrough,
};

// Reading states, entered by a Begin operator and left by its End operator.
enum class ReadState : uint8_t { None, FontHeader, Char, Stream, Image, Pattern, Scan };

struct OpRow {
    uint8_t tag;
    const char* name;
    uint8_t major, minor;   // protocol class that introduced it
    Ctx ctx;
    ReadState state;        // the reading state it needs (Ctx::Reading), enters or leaves
    int stateChange;        // +1 enters `state`, -1 leaves it, 0 neither
    Data data;
    // Attribute rule: names separated by spaces; [X] optional; A|B|{C D} exactly one of;
    // [A|{B C}] at most one of; {..} a group whose members all come together.
    const char* rule;
};

// Element types of data values: the low three bits of a data tag.
enum Elem : uint8_t { UB = 0, US = 1, UL = 2, SS = 3, SL = 4, R32 = 5 };
enum Form : uint8_t { Scalar = 0xC0, Array = 0xC8, XY = 0xD0, Box = 0xE0 };

struct AttrRow {
    uint8_t id;
    const char* name;
    uint8_t major, minor;
    const char* types;      // accepted forms: "ub us r", "ub_xy us_xy ss_xy", "ub_array us_array"...
    const char* const* enumNames;   // value names, or null
    int enumCount;          // values 0 .. enumCount-1 are defined (with gaps named "")
};

const OpRow* find_op(uint8_t tag);
const AttrRow* find_attr(unsigned id);
const AttrRow* find_attr(const std::string& name);
const char* type_name(uint8_t tag);          // "ubyte", "uint16_xy"...; null for a non-type tag
int elem_size(uint8_t elem);                 // bytes per element, 0 for an unknown element
// Names of values that the attribute table leaves open because higher values are device-specific.
const char* extra_enum_name(const std::string& attr, unsigned v);
const std::vector<OpRow>& all_ops();
const std::vector<AttrRow>& all_attrs();

}  // namespace pclxl
