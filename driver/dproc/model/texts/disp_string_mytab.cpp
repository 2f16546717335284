// Display strings of the My Tab page, its child dialog and the waiting dialog.
#include "dproc/model/texts/disp_string_tables.h"

DispString g_DispPropertyMT1[] = {
    {{800}, {}, "Prop_MyTab1"},
    {},
};

DispString g_DispPgBarMyTabWaiting[] = {
    {{840}, {}, "PgBar_MyTab_Waiting"},
    {},
};
