// The number a command line's KEY=VALUE gives an integer field of the private block (`print --set oem.NAME`,
// `properties --set`, `check --set`), held to what a settings file may give the same field: wholly a number of
// the field's kind, within the range or list the model has for it.
#pragma once
#include <string>

#include "common/oemdev.h"
#include "dproc/model/devmode/oemdev_fields.h"

namespace drvhost {

// The value for field `f` of the job's block `blk` (which gives the fields the check reads beside it, such as
// the automatic zoom beside the zoom); false with *why saying what the printer takes instead.
bool oem_integer_value(const std::string& printer, const dmode::OemField& f, const std::string& text,
                       const OEMDEV& blk, LONG* value, std::string* why);
// The same where the queue's settings library has already been started in this process (drvhost check), with
// the queue open as hPrinter.
bool oem_integer_value_started(HANDLE hPrinter, const dmode::OemField& f, const std::string& text, const OEMDEV& blk,
                               LONG* value, std::string* why);

}  // namespace drvhost
