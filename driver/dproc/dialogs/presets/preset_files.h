// Preset files (RZP): the file dialog that names one, with its child template (169) under the standard
// controls, the checks a file passes before it is imported, and the preset made from a file.
#pragma once
#include "dproc/stores/presets/preset_store.h"
#include "plat/win.h"

#define DLG_EASYSET_FILE 169

// The Edit dialog answers this with TRUE when its list holds a personal preset named lParam (LPCWSTR).
#define EDITEASY_HAS_USER_NAME (WM_USER + 0x301)

#pragma pack(push, 4)
struct EasySetFileRequest {
    LONG bImport;                          // +0    1 import, 0 export
    LPCWSTR pszVendor;                     // +4
    LPCWSTR pszPrinter;                    // +12
    HWND hOwner;                           // +20
    WCHAR szPath[MAX_PATH];                // +28
    WCHAR szName[kPresetNameCch];          // +548  shown in the file dialog
    WCHAR szComment[kPresetCommentCch];    // +612
    HANDLE hPrinter;                       // +1124
    HWND hEditDlg;                         // +1132 asked about names already in its list
};
#pragma pack(pop)
static_assert(sizeof(EasySetFileRequest) == 1140);
static_assert(offsetof(EasySetFileRequest, szPath) == 28 && offsetof(EasySetFileRequest, hPrinter) == 1124);

// 1 when the user chose a file (its path in the request; for an import also the name and comment
// shown), 0 on cancel.
INT RunEasySetFileDlg(EasySetFileRequest* pRequest);
UINT_PTR CALLBACK EasySetFileHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// A personal preset from the file with no restore item and no icon; pszName and pszComment, when
// not null, replace the file's. Null when the file is no settings document, or one cut off or followed by
// the end of another file.
EasySetPreset* LoadPresetFile(LPCWSTR pszPath, LPCWSTR pszName, LPCWSTR pszComment);

// The answer of the header checks of an import: 0 accepted, else the MessageStr entry that refuses
// the file (89, 256, 87) or asks about it (88).
enum PresetFileCheck : int {
    PRESET_FILE_OK = 0,
    PRESET_FILE_UNREADABLE = 89,
    PRESET_FILE_OTHER_MODEL = 256,
    PRESET_FILE_OTHER_SYSTEM = 87,
    PRESET_FILE_OTHER_VERSION = 88,
};
// The checks of the file's header against this driver, in their order: format version and language,
// model (a " Mono" driver takes its colour driver's files), system, driver version.
int CheckPresetFileHeader(const SettingHeader* pHeader, LPCWSTR pszDriver, LPCWSTR pszDriverVersion,
                          LPCWSTR pszLanguage);
// The file the dialog names: the path itself when it is a file, else the path with ".RZP" appended
// when that fits 259 characters and is a file. FALSE when neither is; pszOut holds MAX_PATH.
BOOL FindPresetFile(LPCWSTR pszPath, LPWSTR pszOut);
