// The start-up load of VARNEL_D.WRX, and its release at detach.
#pragma once
#include "plat/types.h"

void LoadDeviceDescription(HINSTANCE hInstance);
// The same on a description file of the caller's choice.
void LoadDeviceDescriptionFromPath(LPCWSTR pszPath);
void ReleaseDeviceModel();
