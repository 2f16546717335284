// The settings document: sections of key=value lines, UTF-16 in memory and UTF-8 behind a
// byte-order mark on disk. Every line of a parsed text is kept as written, so a document that is
// read and written back reproduces its file. Failures answer 0 or null with the last error set.
#pragma once
#include "plat/win.h"

enum SettingLineKind : DWORD {
    SETTING_LINE_COMMENT = 0,
    SETTING_LINE_KEY = 1,
    SETTING_LINE_BLANK = 2,
};

// Each record is one zero-filled global-memory block with its texts behind it.
struct SettingLine {
    WCHAR* text;  // the line as written
    DWORD kind;   // SettingLineKind
    WCHAR* key;   // trimmed, at most 1,023 characters; null for a comment
    WCHAR* value;
    SettingLine* prev;
    SettingLine* next;
};

struct SettingSection {
    WCHAR* name;  // empty for the lines in front of the first header
    SettingLine* first;
    SettingLine* last;
    SettingSection* prev;
    SettingSection* next;
};

struct SettingDoc {
    SettingSection* first;
    SettingSection* last;
};

inline constexpr int kSettingValueMax = 1024;  // characters of a key or value, terminator included

SettingDoc* CreateSettingDoc();
SettingDoc* ParseSettingDoc(const WCHAR* text, DWORD cch);
SettingDoc* LoadSettingDoc(LPCWSTR path);

// Where a file stops being a settings text. Every file this driver writes ends each line, the last one
// included, with CR LF, so a last line without one is a file cut short, and a line that ends in LF alone is
// no line of a settings text: read by CR LF, it would run on into the next one.
enum SettingDocDamageKind : DWORD {
    SETTING_DOC_WHOLE = 0,
    SETTING_DOC_CUT = 1,        // the last line has no line end
    SETTING_DOC_ZERO_BYTE = 2,  // a zero byte inside the text
    SETTING_DOC_NOT_UTF8 = 3,   // bytes that are no UTF-8
    SETTING_DOC_LF_ALONE = 4,   // a line ends in LF without CR
};
struct SettingDocDamage {
    DWORD kind;   // SettingDocDamageKind
    DWORD line;   // from 1, counted by LF as an editor counts them; 0 when whole
};
// LoadSettingDoc, with the damage of a refused file (ERROR_INVALID_DATA) told in *pDamage when given.
SettingDoc* LoadSettingDocEx(LPCWSTR path, SettingDocDamage* pDamage);
// The rendered text without a terminating zero; *pcb gets its size in bytes. Free with GlobalFree.
WCHAR* SettingDocToText(const SettingDoc* doc, DWORD* pcb);
// Replaces the file's contents whole with the rendered text: a full disk, a failure or a kill leaves the old file
// or the new one (a link is followed and stays; owner and mode stay). A name that takes no file (a folder, a
// FIFO, a device, a link to nothing) is refused: FALSE with the last error.
BOOL SaveSettingDoc(const SettingDoc* doc, LPCWSTR path);
void FreeSettingDoc(SettingDoc* doc);

BOOL HasSettingValue(const SettingDoc* doc, LPCWSTR section, LPCWSTR key);
BOOL GetSettingInt(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, LONG* pValue);
BOOL PutSettingInt(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LONG value);
BOOL GetSettingString(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, WCHAR* buf, DWORD cch);
BOOL PutSettingString(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR text);
BOOL GetSettingAnsiString(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, char* buf, DWORD cb);
BOOL PutSettingAnsiString(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCSTR text);

BOOL GetSettingValue(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, WCHAR* buf, DWORD cch);
BOOL PutSettingValue(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR value);
SettingSection* FindSettingSection(const SettingDoc* doc, LPCWSTR name);
SettingLine* FindSettingKey(const SettingSection* section, LPCWSTR key);
