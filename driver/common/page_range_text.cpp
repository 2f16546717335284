#include "common/page_range_text.h"

#include <algorithm>

namespace {

// A decimal as the list's texts carry it: spaces, a sign, digits; no digits read as 0.
LONG ReadNumber(const WCHAR* p, const WCHAR* end) {
    while (p < end && *p == u' ') ++p;
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
    long long v = 0;
    for (; p < end && *p >= u'0' && *p <= u'9'; ++p) v = std::min<long long>(v * 10 + (*p - u'0'), 0x7FFFFFFF);
    return LONG(negative ? -v : v);
}

}  // namespace

PageRangeMatch MatchPageRangeText(const WCHAR* text, size_t cch, LONG page) {
    const WCHAR* end = text;
    const WCHAR* limit = text + cch;
    while (end < limit && *end) ++end;
    for (const WCHAR* item = text; item <= end;) {
        const WCHAR* comma = std::find(item, end, u',');
        // The numbers of the item: a hyphen after its first character (a sign may lead) separates them.
        const WCHAR* numbers[2] = {item, nullptr};
        const WCHAR* stops[2] = {comma, comma};
        const WCHAR* lead = item;
        while (lead < comma && *lead == u' ') ++lead;
        int n = 1;
        for (const WCHAR* c = lead + 1; c < comma; ++c) {
            if (*c != u'-') continue;
            if (n == 2) {
                n = 3;
                break;
            }
            stops[0] = c;
            numbers[n++] = c + 1;
        }
        if (n == 3) return PageRangeMatch::Stop;   // three numbers: the list is not to be trusted further
        const LONG first = ReadNumber(numbers[0], stops[0]);
        const LONG last = n == 2 ? ReadNumber(numbers[1], stops[1]) : first;
        if (page >= first && page <= last) return PageRangeMatch::Holds;
        item = comma + 1;
    }
    return PageRangeMatch::Misses;
}
