// `drvhost print --set oem.NAME=VALUE`: a field of the driver's private settings block, by the name the
// settings file gives it.
#pragma once
#include <string>
#include <vector>

#include "plat/types.h"

struct DriverDMode;

namespace drvhost {

// The folder of the queue's driver, with its trailing separator; empty with *why when the queue
// cannot be opened or names no driver file.
std::u16string queue_driver_folder(const std::string& printer, std::string* why);
// The queue's settings library (VARNEL_U), loaded from its driver folder; null, with *why when the queue
// names no driver folder. The caller frees it.
HMODULE settings_library(const std::string& printer, std::string* why);
// True when the DEVMODE carries the driver's whole private block.
bool has_private_block(const std::vector<BYTE>& devmode);
// True when the private colour mode is grey output.
bool prints_grey(const DriverDMode& dm);
// Gives a DEVMODE without the driver's private block the printer driver's default one; true when it
// has the block (already or now), false with *err when the driver gives none.
bool ensure_private_block(std::vector<BYTE>& devmode, const std::string& printer, std::string* err);
// Sets the named field of the private block from a command line's text, held to what a settings file may give
// it (oem_value_check.h), its public twin with it, and stamps the checksum again. False with *err for an unknown
// name, a field the settings file does not carry, or a value the field or the model does not take.
bool set_private_field(DriverDMode& dm, const std::string& printer, const std::string& name, const std::string& value,
                       std::string* err);
// True when the setting names the private block ("oem." in front).
bool is_oem_setting(const std::string& kv);
// Sets the named field of the DEVMODE's private block and stamps its checksum again; a DEVMODE without the
// block first gets the printer driver's default one. False with *err for an unknown name, a field the settings file does not carry, or a
// value the field cannot hold.
bool apply_oem_setting(std::vector<BYTE>& devmode, const std::string& printer, const std::string& kv,
                       std::string* err);
// After private fields were set one by one, and before the DEVMODE goes on: the fields that follow from them
// (paper sizes, output paper, fitting zoom, finishing and layout modes), worked out by the queue's settings
// library as its pages and its DEVMODE merge work them out, the public fields after them. False with *err
// when the driver cannot.
bool adjust_private_block(DriverDMode& dm, const std::string& printer, std::string* err);
// `--set color`: the driver prints in its private colour mode (what the Quality page sets), not in dmColor,
// which it fills from what the model can print. Monochrome sets grey output; colour turns grey output back
// to full colour and keeps any other colour mode (two colours, forced colour) as it is.
void set_colour_mode(DriverDMode& dm, SHORT dmColor);
// `--set collate`: the user's choice is the Basics page's Collate box (the private collate flag), which the
// driver's merge only ever turns on from dmCollate; both are set, so that "off" reaches the job as well.
void set_collation(DriverDMode& dm, bool collate);
// Whether a job printed with these settings collates: the application's dmCollate or the driver's own flag.
bool collates(const DriverDMode& dm);
// `--set paper=256`: the custom size is the user's stored size (the size the driver lists for paper 256),
// not the width and length the public part kept from the paper before; the merge takes them as the size.
void take_user_paper_size(DriverDMode& dm);
// A private field that the public DEVMODE mirrors as a plain copy (tray, orientation, media type, copies,
// resolution) writes its public twin as well, as the driver's own pages do: the driver takes an
// application's public fields over its private ones, and a stale twin would undo the setting.
void mirror_public_twin(DriverDMode& dm, const char* name);

}  // namespace drvhost
