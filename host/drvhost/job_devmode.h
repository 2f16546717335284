// The job's DEVMODE as `drvhost print` builds it from the queue, the document and --set values,
// shared with the commands that must see the same job.
#pragma once
#include "print_document.h"

#include <string>
#include <vector>

namespace drvhost {

std::vector<BYTE> queue_devmode(const std::string& printer);
// The queue can be opened; false with "no printer 'NAME': why" in *err. A missing printer is a failure
// (exit 1) for every command, whatever else was given.
bool printer_exists(const std::string& printer, std::string* err);
bool apply_setting(DEVMODEW& d, const std::string& kv, std::string* err);
// The queue's DEVMODE with the document's paper and orientation, then each KEY=VALUE applied.
bool document_devmode(const std::string& printer, const Document& doc, const std::vector<std::string>& sets,
                      std::vector<BYTE>& dm, std::string* err);
// A page's own paper and orientation, before the DC is reset for it.
void page_devmode(const Page& page, std::vector<BYTE>& dm);
// Reads and parses a document file; pictures are found beside it.
bool read_document(const std::string& path, Document& doc, std::string* err);

}  // namespace drvhost
