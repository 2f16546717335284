// The display-string tables of the per-page sub-dialogs (defined beside the other tables).
#pragma once
#include "common/disp_string_table.h"

extern DispString g_DispPerPageEditListName[];
extern DispString g_DispPerPagePunch[];
extern DispString g_DispPerPageStaple[];
extern DispString g_DispTabPaperSettings[];
extern DispString g_DispTabTextDetails[];
