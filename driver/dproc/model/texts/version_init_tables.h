// The display-string tables of the Version dialog and page and of the Initialize page and its dialogs.
#pragma once
#include "dproc/model/texts/disp_string.h"

// The Version dialog's labels (Dlg_VersionInfo) and the Version page's table (Prop_Version); the Initialize
// page (Property_13) and its Attestation, Department and Email Setting dialogs, record 0 the caption.
extern DispString g_DispVersionInfo[];
extern DispString g_DispPropVersion[];
extern DispString g_DispProperty13[];
extern DispString g_DispUserAuthenticationSetting[];
extern DispString g_DispAccountTrackSetting[];
extern DispString g_DispEmailAddressSetting[];
