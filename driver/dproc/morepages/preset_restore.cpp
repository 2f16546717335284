/*
 * Reports FALSE for every page context it is asked about.
 */
#include "dproc/morepages/preset_restore.h"

BOOL SelectedPresetRestoresPaper(PageContext) { return FALSE; }
