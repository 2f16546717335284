// The print-time check of the overlay forms a job prints, and the remembered folder of the form file dialog.
#pragma once
#include <string>

#include "common/oemdev.h"
#include "plat/win.h"

// 1 go on printing; 0 when a chosen form from the shared folder is gone, or belongs to the shared part of the
// list while the shared folder is off, or when a form the job prints is there but empty, cut or damaged: the
// user was told and the caller cancels the job. pDevOption is the job's DevOption record.
PLAT_EXPORT int CheckFormFile(HANDLE hPrinter, OEMDEV* pOem, BYTE* pDevOption);

// 1 when list position nPos (counted from 0) lies in the shared part of the printer's stored form list.
int IsSharedFormIndex(HANDLE hPrinter, LONG nPos);
// The stored path at list position nPos; 0 when there is none. The path comes back emptied when the form
// need not be looked at on disk (it does not lie in the shared folder, or the shared folder is off).
int GetStoredFormPath(const BYTE* pDevOption, HANDLE hPrinter, LONG nPos, std::u16string* pPath);
int IsStoredFormPresent(const BYTE* pDevOption, HANDLE hPrinter, LONG nPos);
// The stored path at list position nPos as the list keeps it; 0 when there is none.
int ReadStoredFormPath(HANDLE hPrinter, LONG nPos, std::u16string* pPath);
// A form file the renderer can print: a valid header of its version's size, and form data behind it.
BOOL IsWholeFormFile(LPCWSTR path);

// The directory part of a path, with its last separator, without a drive.
std::u16string FormPathFolder(const std::u16string& path);
// Two folders name the same one: each with a closing separator, either separator, case ignored.
bool SameFormFolder(std::u16string a, std::u16string b);

// "FormInitialDir" of the printer's per-user key; empty when there is none.
std::u16string GetFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver);
void SetFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, const std::u16string& folder);
