// The ranges the document pages' leave checks and the Watermark Setting dialog hold settings within,
// checked again where settings enter without passing a page: a settings file, a preset, a preset file
// and the administrator's defaults.
#pragma once
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_custom.h"
#include "plat/win.h"

namespace settingsfile {

// Where the papers a block may name come from besides the model: the printer's custom papers (or those
// about to be stored in their place) and, when its device options use them, its spooler forms.
struct PaperSources {
    HANDLE hPrinter;
    const DevOption* pDevOption;              // null: no forms
    const dmode::CustomPaperData* pPapers;    // null: the printer's own
};

struct RangeFault {
    const char* key;   // the field's settings-file key (for a watermark record, the part after "WMInfo%u")
    LONG value;
    LONG min, max;     // min > max: the value must be one of those the model lists
};

// The first field of the block outside its range; false when every one lies within.
bool FindOutOfRange(const OEMDEV& blk, const PaperSources& papers, RangeFault* pFault);
// Each field outside its range takes the value `fallback` holds (a paper its size and margins with it);
// the number of fields taken.
int KeepInRange(OEMDEV* pBlk, const OEMDEV& fallback, const PaperSources& papers);

// A watermark record's size and position within the dialog's ranges; the key names the field after the
// record's prefix (".wSize").
bool FindWatermarkOutOfRange(const WMInfo& w, RangeFault* pFault);

}  // namespace settingsfile
