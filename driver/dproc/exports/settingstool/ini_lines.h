// A small reader of INI text lines, for the one value the profile functions would spoil: a password is
// taken from its line as written, only blanks at both ends and one pair of enclosing quotes removed.
#pragma once
#include "plat/win.h"

struct IniLine;
struct IniLineList;

struct IniLineFunctions {
    void (*destroy)(IniLine* line);
};
struct IniLineListFunctions {
    void (*destroy)(IniLineList* list);
};

struct IniLine {
    const IniLineFunctions* fn;
    WCHAR* text;          // its own global-memory block, without CR LF
    IniLine* next;
};

struct IniLineList {
    const IniLineListFunctions* fn;
    IniLine* first;
    IniLine* last;
};

inline constexpr DWORD kIniFieldCch = 260;

// A new empty list; null when memory fails.
IniLineList* CreateIniLineList();
void FreeIniLineList(IniLineList* list);
void FreeIniLine(IniLine* line);

// Appends the file's lines, decoded from code page 1252 whatever codePage says; lines end at CR LF only.
BOOL ReadIniLineFile(IniLineList* list, LPCWSTR path, UINT codePage);
BOOL AppendIniLine(IniLineList* list, const WCHAR* text, DWORD cch);
// A "[name]" line, blanks in front allowed; with a name, that one ignoring case, else any non-empty one.
BOOL IsIniSectionLine(const IniLine* line, LPCWSTR name);
// Key and value of a "key = value" line, each at most 259 characters; both buffers hold kIniFieldCch.
BOOL SplitIniKeyValue(const IniLine* line, WCHAR* key, WCHAR* value);
// The QxUserKey line of the section that begins after header; the search stops at the next section, at
// a comment or at any line without '='.
IniLine* FindIniUserKey(IniLineList* list, IniLine* header, WCHAR* buf, DWORD cch);
// The QxUserKey value of section "PersonalInfo" (cut to the buffer); its length, 0 when there is none.
DWORD GetPersonalInfoUserKey(IniLineList* list, WCHAR* buf, DWORD cch);
