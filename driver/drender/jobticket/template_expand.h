// Turning a stored command template into the bytes of one command: unquoting, placeholders and the
// text writers that produce the values of job variables.
#pragma once
#include "drender/core/pdev.h"

// Capacity of a placeholder's value and of the unquoted template; the command built from them.
inline constexpr DWORD kValueCapacity = 1024;
inline constexpr DWORD kCommandCapacity = 2048;

// Cipher kinds a placeholder can ask for.
enum : int { kCipherNone = 0, kCipherDes = 1, kCipherAes = 2 };

// The bytes of the stored template without its quoting, escapes translated; not terminated.
DWORD UnquoteCommand(const char* templ, char* out, DWORD capacity);

// Produces the value of the placeholder at `text` into `value` (capacity bytes, cleared by the caller):
// 0 when it cannot be produced, else the variable's result. *pcbValue is the value's byte count,
// *pCipher the placeholder's cipher kind.
int ExpandPlaceholder(XlPDEV* pdev, const char* text, char* value, DWORD capacity, ULONGLONG* pcbValue,
                      int* pCipher);

// The common last step of a variable: an 8-bit text of the ANSI code page, or a UTF-16 text, written
// as UTF-8 or in the ANSI code page, cut to `limit` bytes.
int PutText(const char* text, int utf8, char* out, DWORD limit);
int PutWideText(const WCHAR* text, int utf8, char* out, DWORD limit);

// Converters under PutWideText: `cch` UTF-16 units into at most `limit` bytes, terminated when shorter.
int WideToUtf8Text(const WCHAR* text, int cch, char* out, DWORD limit);
int WideToAnsiText(const WCHAR* text, int cch, char* out, DWORD limit, UINT codePage);

// A job variable's formatter: writes at most `limit` bytes of the value and returns its result
// (0: the value cannot be produced and the command is dropped).
using VariableFormatter = int (*)(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
