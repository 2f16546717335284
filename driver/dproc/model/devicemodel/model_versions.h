// Version strings of the data files, shown together on the version page; the driver version is
// what stored settings files are compared with.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

extern WCHAR VersionBasic[32], VersionUISetup[32], VersionLocalize[32];
extern WCHAR VersionCommand[32];
extern WCHAR VersionDriver[32];   // "1.2.6" until the driver file says otherwise

void LoadVersionStrings(WrxFile* pFile);
void LoadCommandVersion(HMODULE hModule);
void LoadDriverVersion(HMODULE hModule);
// Back to the built-in values, as before the first load.
void ResetVersionStrings();
// The same loads from files named directly, for tools and tests.
void LoadCommandVersionFromPath(LPCWSTR pszPath);
void LoadDriverVersionFromPath(LPCWSTR pszPath);
