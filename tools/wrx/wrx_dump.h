// The WRX dumper: prints any WRX file as text through the driver's reader, and names the damage
// of a cut or looping file instead of following it.
#pragma once
#include <string>

#include "common/wrx_reader.h"

namespace wrxdump {

enum class Form { Sectioned, Command, Constraint };

// From the file name: ..._M.WRX is a command file, ..._C.WRX a constraint file.
Form FormOfPath(const std::string& path);

// Appends the text to *out; false when damage was found (each damage is a "damage:" line). `path`, when
// given, names the file as installed: a model file of that name (VARNEL_D, VARNEL__, VARNEL_M) is also
// damaged when it lacks a section the driver cannot do without (for VARNEL_D: the device information, the
// device options and the sections of their values). A constraint file whose header counts no rules is
// whole: a model without constraints.
bool Dump(WrxFile* file, Form form, std::string* out, const std::string& path = {});
// The same walk without the text: only the "damage:" lines are appended. A check before a driver
// reads the file need not format a dump nobody reads.
bool Check(WrxFile* file, Form form, std::string* damage, const std::string& path = {});

}  // namespace wrxdump
