// The spooler's calls into a queue's configuration library: printer events, the upgrade after a driver is
// installed again, and its exports for the application-side calls.
#pragma once
#include <string>

#include "spooler/spooler.h"

namespace plat::spool::config {

// An export of the queue's configuration library (from the queue's own driver folder), loaded on first
// use; null when either is missing.
FARPROC driver_export(const PrinterRec& r, const char* name);
// The configuration library's default DEVMODE for the queue (CDM_DRIVER_DEFAULT); empty when the library,
// its export or its answer is missing, and for a question the library itself asks while it builds one.
std::string driver_default(const PrinterRec& r);
// DrvPrinterEvent of the queue's configuration library; false when it is missing.
bool printer_event(const std::u16string& printer, int event);
// DrvUpgradePrinter(1) for each queue of the driver.
void upgrade_printers(const std::u16string& driver);

}  // namespace plat::spool::config
