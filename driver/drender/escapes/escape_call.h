// What every private escape handler receives, and the rows that route a code to its handler. The sizes in a
// row are minima: the dispatcher refuses a call whose buffers are missing or shorter before the handler runs,
// so a handler may read cjIn and write cjOut bytes of what its row names and no more.
#pragma once
#include <cstring>
#include <span>

#include "drender/core/pdev.h"

struct EscapeCall {
    XlPDEV* pdev;
    ULONG cjIn;
    const BYTE* in;
    ULONG cjOut;
    BYTE* out;
};

using EscapeHandler = ULONG (*)(const EscapeCall&);

struct EscapeRow {
    ULONG code;
    ULONG cjIn;     // 0: the input is not read
    ULONG cjOut;    // 0: the output is not written (or is optional and the handler checks it)
    EscapeHandler run;
};

// Reads of packed little-endian input, whatever its alignment.
template <typename T> T EscapeValue(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void EscapePut(BYTE* p, T v) { std::memcpy(p, &v, sizeof v); }

// The rows of each concern; the dispatcher looks a code up in all of them.
std::span<const EscapeRow> StateEscapes();      // reads of the renderer's state and the status queries
std::span<const EscapeRow> JobValueEscapes();   // job identifier, date, document name, cancels, flags
std::span<const EscapeRow> AuthEscapes();       // authentication, box and device-option values
std::span<const EscapeRow> PageEscapes();       // per-page list, recorded pages and the drawing brackets
std::span<const EscapeRow> TabEscapes();        // tab groups, tab sheets and the page resets around them
