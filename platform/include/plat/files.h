// Files and folders over the kernel-object handle table: open, read, write,
// seek, copy, move, delete, enumerate, temporary names.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define DELETE 0x00010000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u
#define FILE_READ_ATTRIBUTES 0x0080u
#define FILE_WRITE_ATTRIBUTES 0x0100u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
// A symbolic link is not followed: opening one fails (ERROR_CANT_RESOLVE_FILENAME) instead of reaching its target.
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;
static_assert(sizeof(OVERLAPPED) == 32);

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;     // +0
    FILETIME ftCreationTime;    // +4
    FILETIME ftLastAccessTime;  // +12
    FILETIME ftLastWriteTime;   // +20
    DWORD nFileSizeHigh;        // +28
    DWORD nFileSizeLow;         // +32
    DWORD dwReserved0;          // +36
    DWORD dwReserved1;          // +40
    WCHAR cFileName[MAX_PATH];  // +44
    WCHAR cAlternateFileName[14];  // +564
};
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(offsetof(WIN32_FIND_DATAW, ftLastWriteTime) == 20);
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeLow) == 32);
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) == 44);
static_assert(offsetof(WIN32_FIND_DATAW, cAlternateFileName) == 564);

// Closes any kernel-object handle: files, events, mutexes, threads, mappings.
PLAT_EXPORT BOOL CloseHandle(HANDLE hObject);

PLAT_EXPORT HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                               LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                               DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
PLAT_EXPORT HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                               LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                               DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
PLAT_EXPORT BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                          LPOVERLAPPED lpOverlapped);
PLAT_EXPORT BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                           LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
PLAT_EXPORT DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
PLAT_EXPORT BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, LARGE_INTEGER* lpNewFilePointer,
                                  DWORD dwMoveMethod);
PLAT_EXPORT BOOL SetEndOfFile(HANDLE hFile);
PLAT_EXPORT DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
PLAT_EXPORT BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize);
PLAT_EXPORT BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                             LPFILETIME lpLastWriteTime);
PLAT_EXPORT BOOL FlushFileBuffers(HANDLE hFile);
#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001u
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002u
PLAT_EXPORT BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                            DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped);
PLAT_EXPORT BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                              DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped);
PLAT_EXPORT BOOL DeleteFileW(LPCWSTR lpFileName);
PLAT_EXPORT BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
PLAT_EXPORT BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
PLAT_EXPORT BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
PLAT_EXPORT DWORD GetFileAttributesW(LPCWSTR lpFileName);
PLAT_EXPORT BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
PLAT_EXPORT BOOL RemoveDirectoryW(LPCWSTR lpPathName);
PLAT_EXPORT HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
PLAT_EXPORT BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
PLAT_EXPORT BOOL FindClose(HANDLE hFindFile);
PLAT_EXPORT DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// The narrow forms take and give names byte for byte, as CreateFileA does.
PLAT_EXPORT DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
PLAT_EXPORT UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
PLAT_EXPORT BOOL DeleteFileA(LPCSTR lpFileName);
// A security descriptor from ConvertStringSecurityDescriptorToSecurityDescriptorW that grants the owner
// alone makes a folder only its owner may enter; any other is taken as the default.
PLAT_EXPORT BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
PLAT_EXPORT UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);
PLAT_EXPORT DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
PLAT_EXPORT DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart);

// New contents for a named file, taken whole or not at all; the platform's own form of the system's temporary
// file and ReplaceFile. The bytes written through the handle that PlatBeginReplaceFileW gives (WriteFile,
// ReadFile and the file pointer work on them) are gathered apart from the file; PlatCommitReplaceFile makes them
// the file's, and closing the handle without committing drops them. A full disk, a failed write or a process
// killed on the way leaves the old file or the new one, never a mix, never an empty file. A link is followed
// and stays a link; the file keeps its mode and, where the process may, its owner. A name that takes no
// regular file, a read-only file, or a name in the device namespace is refused (ERROR_ACCESS_DENIED; a link to
// nothing gives ERROR_FILE_NOT_FOUND).
PLAT_EXPORT HANDLE PlatBeginReplaceFileW(LPCWSTR lpFileName);
// Closes the handle whether or not the bytes became the file's.
PLAT_EXPORT BOOL PlatCommitReplaceFile(HANDLE hFile);
// The whole contents at once: room for them is taken before the first byte is written.
PLAT_EXPORT BOOL PlatReplaceFileW(LPCWSTR lpFileName, LPCVOID lpData, SIZE_T cbData);
// The same for host programs, by a path as the file system spells it (UTF-8; no separator or namespace mapped).
PLAT_EXPORT HANDLE PlatBeginReplaceFileNative(LPCSTR lpPath);
PLAT_EXPORT BOOL PlatReplaceFileNative(LPCSTR lpPath, LPCVOID lpData, SIZE_T cbData);
