// Fuzz target: typed size texts of any length, both units, both model kinds and any limits through
// the storing step and the range texts. A stored size lies inside its limits, its inch value inside
// the inward-rounded inch bounds, and no text or conversion overruns or wraps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dproc/dialogs/paper/user_paper_units.h"

using namespace userpaper;

namespace {

LONG read_limit(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) return 0;
    const uint8_t flags = data[0];
    LONG lo = read_limit(data + 1), hi = read_limit(data + 3);
    const bool fine = flags & 1, inch = flags & 2, click = flags & 4, clamp = flags & 8, saved = flags & 16;
    std::vector<WCHAR> text;
    for (size_t i = 6; i < size; ++i) text.push_back(WCHAR(data[i] % 4 == 0 ? u'.' : u'0' + data[i] % 10));
    if (data[5] & 1) text.insert(text.begin(), u'-');
    text.push_back(0);

    UserPaperStoreInput in{text.data(), inch, fine, click, clamp, saved, lo, InchNearest(lo, fine), lo, hi};
    LONGLONG v = 0, u = 0;
    // Limits with room for an inch value between them: whatever was stored lies inside both ranges.
    if (ComputeUserPaperStore(in, &v, &u) && lo > 0 && InchUp(lo, fine) <= InchDown(hi, fine) && !saved) {
        if (v < lo || v > hi) __builtin_trap();
        if (inch && (u < InchUp(lo, fine) || u > InchDown(hi, fine))) __builtin_trap();
    }
    const UserPaperLimits lim{{lo, hi}, {hi, lo}};
    for (int code : {UPD_MM, UPD_MM_TENTHS, UPD_INCH_100, UPD_INCH_1000}) {
        WCHAR label[120], a[64], b[64], shown[48];
        FormatRangeLabel(lim, code & 1, code, label, 120);
        FormatRangeErrorBounds(lim, code & 1, code, a, b, 64);
        FormatDisplay(ParseTyped(text.data(), code, lim, 0), code, shown, 48);
        (void)SpinValueOfText(text.data(), code);
    }
    return 0;
}
