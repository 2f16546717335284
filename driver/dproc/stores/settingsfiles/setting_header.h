// The 792-byte header that names what a set of settings belongs to. Stored presets keep it in
// binary in front of their text; a settings file carries its fields as text.
#pragma once
#include <cstddef>

#include "plat/win.h"

#pragma pack(push, 1)
struct SettingHeader {
    char  signature[4];       // "QXES"
    DWORD version;            // 1
    WCHAR kind[32];           // "DD-SETTING" in an export, else the preset's name
    WCHAR comment[256];
    WCHAR model[37];
    WCHAR driverVersion[16];
    WCHAR system[32];
    WCHAR language[8];
    BYTE  restore[8];         // bytes 0..2 gate paper size, copies and paper types when reading
    WORD  defaultMarker;
    WORD  iconShown;
    WORD  iconNumber;
    DWORD reserved;
    DWORD textLength;         // bytes of UTF-16 text behind a stored preset's header
};
#pragma pack(pop)
static_assert(sizeof(SettingHeader) == 792);
static_assert(offsetof(SettingHeader, comment) == 72);
static_assert(offsetof(SettingHeader, model) == 584);
static_assert(offsetof(SettingHeader, driverVersion) == 658);
static_assert(offsetof(SettingHeader, system) == 690);
static_assert(offsetof(SettingHeader, language) == 754);
static_assert(offsetof(SettingHeader, restore) == 770);
static_assert(offsetof(SettingHeader, textLength) == 788);
