// The description's list of printer-font families the user sees or not ("XLUserDeviceFont").
#pragma once
#include "common/wrx_reader.h"
#include "rindfnt/font_records.h"

enum class UserFontRead {
    Loaded,      // the section's rows were read
    NoSection,   // no such section (or its header is unreadable): every family passes
    Failed,      // damaged section or no memory; nothing is kept
};

// Reads the rows of the section into a new array (free with std::free). The count of rows is
// held to the record offsets that the file holds before anything is allocated.
UserFontRead ReadUserDeviceFontRows(WrxFile* pFile, XlUserDeviceFontRow** ppRows, DWORD* pcRows);

// The first row whose name equals pszName (case ignored) decides; no equal row: the family passes.
bool UserDeviceFontPasses(const XlUserDeviceFontRow* pRows, DWORD cRows, LPCSTR pszName);
