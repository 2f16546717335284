// The names that identify a job in its commands: the user (the spooler's job owner for a service), the
// document and the host.
#pragma once
#include "drender/jobticket/template_expand.h"

inline constexpr DWORD kJobNameCch = 260;
// Offset of the host name in the device block, and its most characters.
inline constexpr DWORD kDevHostNameAt = 16041;
inline constexpr int kDevHostNameChars = 17;

// The user name the spooler keeps for the job (at most 259 characters); 0 when it cannot be had.
int GetJobOwnerName(HANDLE printer, DWORD jobId, WCHAR name[kJobNameCch]);
// The calling user's name, or the job owner's for the service accounts "system" and "SYSTEM", cleaned and
// converted; 0 with out unchanged when the name is empty.
int GetUserNameUtf8(HANDLE printer, DWORD jobId, char* out, DWORD limit);
int GetUserNameAnsi(HANDLE printer, DWORD jobId, char* out, DWORD limit);
// Encoding 1 UTF-8, 2 ANSI; always 1.
int FormatUserName(HANDLE printer, char* out, DWORD limit, int encoding, DWORD jobId);
// The host name of the job settings; 0 for another encoding.
int FormatHostName(XlPDEV* pdev, DWORD limit, char* out, int encoding);

// The variables UserName, JobName and HostName.
int FormatUserNameVar(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
int FormatJobNameVar(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
int FormatHostNameVar(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
