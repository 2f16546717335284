// Checks a print job of PJL lines around PCL XL streams against the format, and keeps what it
// read: the PJL lines, every operator with its attributes and data, and a canonical text trace.
#pragma once
#include "pxl_tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

struct Value {
    uint8_t tag = 0;               // data type tag (C0 ubyte ... E5 real32_box)
    std::vector<double> nums;      // every element, as numbers
    std::string bytes;             // ubyte arrays: the elements as bytes
    std::string text() const;      // as the trace prints it (without enumeration names)
};

struct Attribute {
    const AttrRow* row = nullptr;
    size_t offset = 0;             // of the value's data tag
    Value value;
};

struct Operator {
    size_t offset = 0;             // of the operator byte
    const OpRow* row = nullptr;
    std::vector<Attribute> attrs;
    bool hasData = false;
    size_t dataOffset = 0, dataLength = 0;   // the embedded block's bytes (after FA/FB and length)
    std::vector<uint8_t> rows;     // ReadImage, ReadRastPattern: the decoded rows, unpadded (up to 16 MB)
    const Attribute* find(const char* name) const;   // the last value given, or null
    double num(const char* name, double dflt = 0) const;
};

struct Finding {
    size_t offset = 0;
    std::string name;              // the format's error or warning name (IllegalTag, MissingData...)
    std::string detail;
};

struct Report {
    bool ok = true;
    Finding error;                 // when !ok: the first fault, which ended the check
    std::vector<Finding> warnings;
    std::vector<std::string> pjl;  // PJL lines without their line ends
    std::vector<Operator> ops;
    std::vector<std::string> trace;  // one line per UEL, PJL line, stream header and operator
    std::string text() const;      // the trace, then warnings and the error, one per line
};

Report check_job(const uint8_t* data, size_t size);
inline Report check_job(const std::vector<uint8_t>& job) { return check_job(job.data(), job.size()); }
// The bytes of a user stream (its own header, then operators) as they run at ExecStream: inside a
// session with the data source open, on a page or not. Fonts and patterns are the caller's to know.
Report check_stream(const uint8_t* data, size_t size, bool inPage);

}  // namespace pclxl
