// Loading libraries: reference counts, DllMain attach and detach, exports by name.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

typedef BOOL (*PDLLMAIN)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

PLAT_EXPORT HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
PLAT_EXPORT HMODULE LoadLibraryA(LPCSTR lpLibFileName);
PLAT_EXPORT HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
PLAT_EXPORT BOOL FreeLibrary(HMODULE hLibModule);
PLAT_EXPORT FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A freed library is detached and forgotten but stays mapped: the fuzzer keeps the coverage counters of every
// library it has seen and clears them before each input, which must not touch unmapped memory.
PLAT_EXPORT void PlatKeepLibrariesMapped();
PLAT_EXPORT HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
PLAT_EXPORT DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
PLAT_EXPORT DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
PLAT_EXPORT BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004
#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
