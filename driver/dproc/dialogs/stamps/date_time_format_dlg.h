// The Date/Time dialog: the date and time format of the copy-protect stamp or of the date stamp (the
// sheet's DateTimeEditTarget says which), with the date stamp's font and size.
#pragma once
#include "plat/win.h"

#define DLG_DATE_TIME_FORMAT 2083
#define DATE_TIME_TARGET_COPY_PROTECT 1
#define DATE_TIME_TARGET_DATE_STAMP 2

INT_PTR CALLBACK DateTimeFormatDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
