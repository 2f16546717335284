// The fourteen colour setting dialogs of VARNEL_D, one member per template (template 123 has two),
// as the engine runs them.
#pragma once
#include <cstddef>

#include "ddproc/dialogs/color_member.h"

// The members in template order; built on the first call and kept for the process.
const ColorMemberDesc* const* StandardColorMembers(size_t* pnCount);

// What a member's template holds beside the settings: its labels and group boxes, for tests and
// the template table (0-ended), and the icon button beside each setting.
WORD ColorSettingLabel(WORD wSettingId);
WORD ColorSettingIcon(WORD wSettingId);
