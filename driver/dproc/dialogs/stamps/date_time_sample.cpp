/*
 * Builds the sample text of a date/time stamp by stripping the enclosing characters from two
 * option names. The record form looks both rows up by value and passes them to the formatter,
 * which also accepts null rows.
 */
#include "dproc/dialogs/stamps/date_time_sample.h"

#include "dproc/model/options/static_option_names.h"

namespace {

size_t name_len(const OptionItem* p)
{
    size_t n = 0;
    // The bound is tested before the character, so a name that fills the array without a
    // terminator still stops in time.
    while (p && n < sizeof p->name / sizeof p->name[0] && p->name[n])
        ++n;
    return n;
}

}  // namespace

const OptionItem* NextOptionRow(const OptionItem* p)
{
    // A cb of 0 would keep the walk on the same row for good, and a small one would step into its
    // middle.
    if (!p || !p->key[0] || p->cb < sizeof(OptionItem))
        return nullptr;
    const auto* next = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
    return next->key[0] ? next : nullptr;
}

const OptionItem* FindOptionRowByValue(const OptionItem* pTable, LONG v)
{
    for (const OptionItem* p = pTable && pTable->key[0] ? pTable : nullptr; p; p = NextOptionRow(p))
        if (p->value == v)
            return p;
    return nullptr;
}

void FormatDateTimeSample(const OptionItem* pDate, const OptionItem* pTime, BOOL bTime, LPWSTR pszOut)
{
    if (!pszOut)
        return;
    WCHAR sz[2 * 48 + 2] = {};
    size_t n = 0;
    const size_t dateLen = name_len(pDate);
    if (dateLen >= 3)
        for (size_t i = 1; i + 1 < dateLen; ++i)
            sz[n++] = pDate->name[i];
    sz[n++] = u' ';
    // Names "[D]" and "[T]" give "D T]" here and "D T" once the last character goes; a date name
    // under three characters adds nothing.
    if (bTime)
        for (size_t i = 1, len = name_len(pTime); i < len; ++i)
            sz[n++] = pTime->name[i];
    // The last character goes: the space when the time is off, the time's closing character when on.
    sz[--n] = 0;
    if (n >= DATE_TIME_SAMPLE_CCH)
        sz[DATE_TIME_SAMPLE_CCH - 1] = 0;
    for (size_t i = 0; i < DATE_TIME_SAMPLE_CCH; ++i)
        if (!(pszOut[i] = sz[i]))
            break;
}

BOOL FormatDateTimeRecordSample(const DateTimeFormat& rec, LPWSTR pszOut)
{
    const OptionItem* d = FindOptionRowByValue(FindStaticOptionTable("DateFormat"), LONG(rec.wDateFormat));
    const OptionItem* t = FindOptionRowByValue(FindStaticOptionTable("TimeFormat"), LONG(rec.wTimeFormat));
    if (!d || !t)
        return FALSE;
    FormatDateTimeSample(d, t, rec.bTimeFormat != 0, pszOut);
    return TRUE;
}
