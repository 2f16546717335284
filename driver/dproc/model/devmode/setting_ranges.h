// The ranges the document pages' leave checks and the Watermark Setting dialog hold settings within,
// checked again where settings enter without passing a page: a settings file, a preset, a preset file
// and the administrator's defaults.
#pragma once
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_custom.h"
#include "plat/win.h"

struct DeviceOptionDef;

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

// The first field of the block outside its range; false when every one lies within. A field that holds the
// driver's own default for the model lies within, whether or not a list names it.
bool FindOutOfRange(const OEMDEV& blk, const PaperSources& papers, RangeFault* pFault);
// Each field outside its range takes the value `fallback` holds (a paper its size and margins with it);
// the number of fields taken.
int KeepInRange(OEMDEV* pBlk, const OEMDEV& fallback, const PaperSources& papers);

// The row of one field, named by its settings-file key, on a block that holds the value to try: true with
// *pFault when it lies outside; false when it lies within or no row checks the field.
bool FindFieldOutOfRange(const OEMDEV& blk, const char* key, const PaperSources& papers, RangeFault* pFault);

// Each device option's choice is one of the values the model lists for it or the driver's default (pDefs: the
// model's options, in the order of the block's slots; null takes any), and each initial setting (EMFSpool to
// HardSecurityMode) is 0 or 1.
bool FindDevOptionOutOfRange(const DevOption& dev, const DeviceOptionDef* pDefs, RangeFault* pFault);

// A watermark record's size and position within the dialog's ranges; the key names the field after the
// record's prefix (".wSize").
bool FindWatermarkOutOfRange(const WMInfo& w, RangeFault* pFault);

// "settings file: KEY=VALUE: why" to the debug output, for a tool that says why a file was refused.
void TraceRangeFault(const RangeFault& fault);

// A settings value as a number of a field that holds lo to hi: wholly decimal, one sign ('-' or '+') and
// digits, with nothing but spaces and tabs before or after them, and within those bounds. Read up to its first
// other character ("5abc") or cut to the field's width (2^64 + 3 as 3), a value would be stored as one its text
// never said. Values above INT_MAX (hi up to 0xFFFFFFFF) come back with their 32 bits; *pValue is set only for
// Ok.
enum class WholeNumber { Ok, NotANumber, OutOfBounds };
WholeNumber ParseWholeNumber(const char16_t* text, LONGLONG lo, LONGLONG hi, LONG* pValue);
WholeNumber ParseWholeNumber(const char* text, LONGLONG lo, LONGLONG hi, LONG* pValue);

}  // namespace settingsfile
