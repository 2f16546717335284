// A GDI path as PCL XL path operators: enumerated into sub-path records, points in device pixels, each record
// in the most compact point encoding that fits. As a clip it replaces the clip, unless it is the clip last sent.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// clipFlag 0: adds the path to the current one; 1: makes it the clip. Returns 1.
LONG XlSendPath(XlPDEV* pdev, PATHOBJ* ppo, LONG clipFlag);
// A 28.4 coordinate in device pixels, held within 16 bits.
SHORT XlFixToDevice(const XlPDEV* pdev, FIX v);
