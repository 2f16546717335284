// The printer's Japanese repertoire: every character code page 932 maps to, less the control
// codes, the user-defined rows and the odd single bytes some tables give meanings to. A bit a
// code unit, so a run of text is tested at the speed of a table read.
#include "drender/fonts/prn_sjis_char.h"

namespace {

constexpr unsigned kCovered[2048] = {
#include "drender/fonts/prn_sjis_table.inc"
};

}  // namespace

BOOL IsPrnSjisChar(WCHAR wc) {
    return (kCovered[wc >> 5] >> (wc & 31)) & 1u;
}
