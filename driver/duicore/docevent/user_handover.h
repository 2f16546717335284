// The user's remembered settings at print time: the record sent at STARTDOC, the box-folder and secure-print
// pop-ups, and the hand-over values saved in the user's printer key at STARTDOC and sent again at the first
// STARTPAGE, so that a rendering instance that saw no pop-up still gets them.
#pragma once
#include "common/user_auth_record.h"
#include "plat/win.h"

class JobRecord;

// The 903-byte block of escape 0x20015, built from the job's private block; every other byte zero.
void BuildUserAuth(const OEMDEV* pBlk, BYTE* pOut);

// The user's printer key at print time, named by the printer alone so that every event of a job, local or sent
// by another computer, reaches the same key. Created when missing.
BOOL OpenJobUserRegKey(HANDLE hPrinter, HKEY* phKey);

int SendUserSettingRecord(HANDLE hPrinter, HDC hdc);
int RunUserSettingPopup(HANDLE hPrinter, HDC hdc);
int RunSecureSettingPopup(HANDLE hPrinter, HDC hdc);
// A set of secrets that an earlier job left because its process died goes first, when the spooler no longer has
// that job. The set written is marked as this DC's.
LSTATUS SaveJobHandOver(HANDLE hPrinter, HDC hdc);
// Ties the secrets this DC saved to the spooler's job, once there is one.
void ClaimJobHandOver(HANDLE hPrinter, HDC hdc, DWORD nJobId);
// Each value that carries the user's secrets or settings is deleted from the key once the renderer took it.
int RestoreJobHandOver(HANDLE hPrinter, HDC hdc);
// The values that carry the user's secrets or settings, deleted from the key whether or not a page took them
// and whatever became of the job, when this DC saved them; a set another DC saved is left to its own DC.
void ForgetJobHandOver(HANDLE hPrinter, HDC hdc);

// Whether the job must ask for its secure-print data: the model pops up user settings, the device does not,
// secure print is the job's output, and the ID or the password it needs is empty.
BOOL IsSecurePrintDataMissing(HANDLE hPrinter, const BYTE* pDevOption, const OEMDEV* pBlk);

// Value index of DevUserAuthentication in the device options; -1 when the list has no such option.
LONG DevOptAuthTypeOf(const BYTE* pDevOption);
