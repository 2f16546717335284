// The stop icons beside limited controls: the reasons the rules give for them, and the fixed
// conditions under which each icon shows, with the lines of its tooltip.
#pragma once
#include "dproc/rules/constraint/check_hooks.h"

// Header entries of ToolChipStr and the bit each sets in a row's header flags.
enum : DWORD {
    ICON_HDR_1 = 0x1, ICON_HDR_2 = 0x2, ICON_HDR_3 = 0x4, ICON_HDR_6 = 0x20, ICON_HDR_7 = 0x40, ICON_HDR_8 = 0x80,
    ICON_HDR_9 = 0x100,
};
inline constexpr int kIconRuleMessages = 20;   // rule messages remembered per icon in one call
inline constexpr DWORD kIconFormatCch = 290;   // a formatted entry before it is appended

// Appends the header entry once per row: entry 1, 2, 3, 6, 7, 8 or 9.
void AddStopIconHeader(StopIconRow* pRow, int nEntry);
// Appends ToolChipStr entry n (an empty entry adds nothing) and shows the icon.
void AddStopIconEntry(StopIconRow* pRow, int n);
