// The process-wide state of VARNEL_U, filled by the start-up and read everywhere.
#include "dproc/model/module/framework_state.h"

FrameworkState g_Framework;
WCHAR VersionCst[32] = u"5";
