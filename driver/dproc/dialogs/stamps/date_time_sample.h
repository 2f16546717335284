// The sample text of a date/time stamp format: the names of a date and a time choice without the
// enclosing characters their display names carry.
#pragma once
#include "common/oemdev.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

#define DATE_TIME_SAMPLE_CCH 64   // the sample holds at most 63 characters

// pszOut receives DATE_TIME_SAMPLE_CCH units at most: the date name without its first and last
// character, then, when bTime is set, one space and the time name without its enclosing characters.
// A missing row counts as an empty name.
void FormatDateTimeSample(const OptionItem* pDate, const OptionItem* pTime, BOOL bTime, LPWSTR pszOut);

// The same for a stored record, from the rows of the "DateFormat" and "TimeFormat" tables whose
// values equal its codes. FALSE, pszOut untouched, when either code has no row.
BOOL FormatDateTimeRecordSample(const DateTimeFormat& rec, LPWSTR pszOut);

// The row of a table (rows cb apart, ended by an empty key) whose value is v; null when none.
const OptionItem* FindOptionRowByValue(const OptionItem* pTable, LONG v);
// The next row of a table, null past the end or at a row whose size cannot be right.
const OptionItem* NextOptionRow(const OptionItem* p);
