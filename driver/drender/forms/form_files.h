// Overlay form files: a form-creation job leaves its first page behind the form file's header, and a job
// printed with a form reads the data behind the header of the file its per-user list names.
#pragma once
#include "drender/core/pdev.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/page_store.h"

inline constexpr DWORD kFormMagic = 0x31564657;   // "WFV1" read as a little-endian 32-bit value
inline constexpr WORD kFormHeaderV1 = 96, kFormHeaderV2 = 224;
inline constexpr DWORD kFormPathBytes = 520;

// The first page of a form-creation job into the handed-over form file, which is closed and given up. 0
// when the job was cancelled, no file was handed over or the page could not be written whole.
BOOL WriteFormFile(XlPDEV* pdev, const PageSegment* first);
// Whether a form file was handed over and not yet written.
bool HasFormFile(const XlPDEV* pdev);
// The form at `position` of the user's list into `store` (emptied first); 0 when it is not listed, cannot be
// read or its header is not a form's.
BOOL LoadFormForReplay(XlPDEV* pdev, PageStore* store, LONG position);

// The path of form `number` (list position + 1) of the printer's per-user list; 0 when it cannot be read.
BOOL GetFormFilePath(LPCWSTR printer, LONG number, WCHAR path[kFormPathBytes / sizeof(WCHAR)]);
// 1 when the file opens and starts with a whole, valid header (kept in `header`, 224 bytes).
BOOL ValidateFormHeader(LPCWSTR path, BYTE header[kFormHeaderV2]);
// The file's bytes from `offset` to its end into the store from its start.
BOOL LoadFormData(LPCWSTR path, DWORD offset, PageStore* store);
// The segment's bytes to the file, which is closed in every case; a form file begun as a replacement becomes the
// file only when all of them are written.
BOOL WriteSegmentToFile(const PageSegment* seg, HANDLE file);
// The segment's bytes to the file, left open.
BOOL WriteSegmentBytes(const PageSegment* seg, HANDLE file);
// Reads until `count` bytes are in or the file ends; 0 on a read error.
BOOL ReadFileFully(HANDLE file, BYTE* buffer, DWORD count, DWORD* read);
BOOL GetPrinterDriverName(LPCWSTR printer, WCHAR out[260]);
// "Software\<vendor>\<driver>\<printer>" into 520 characters; the driver part is empty when unknown.
BOOL BuildUserPrinterKeyPath(LPCWSTR printer, WCHAR out[520]);
