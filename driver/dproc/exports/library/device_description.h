// The start-up load of VARNEL_D.WRX, and its release at detach.
#pragma once
#include "plat/types.h"

void LoadDeviceDescription(HINSTANCE hInstance);
// The same on a description file of the caller's choice; hSelf finds the font library beside it.
void LoadDeviceDescriptionFromPath(LPCWSTR pszPath, HMODULE hSelf);
void ReleaseDeviceModel();
