// drvhost device usb and device address: a USB printer's status job, and a printer's network address, through
// VARNEL_D's exports as the settings library calls them.
#pragma once
#include "command.h"

namespace drvhost {
extern const char kDeviceUsbUsage[];
extern const char kDeviceAddressUsage[];
int device_usb(Args args);
int device_address(Args args);
// A printer named in place of an address: its address as VARNEL_D finds it. An argument that names no
// installed printer stays as it is. FALSE (with a message) when the printer has no address.
bool address_of_printer_or_self(const std::string& dir, std::string& target);
}  // namespace drvhost
