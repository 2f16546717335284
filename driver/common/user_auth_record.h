// The per-user authentication record both the settings library and the renderer receive, and its copy into
// the private settings block.
#pragma once
#include <cstddef>

#include "common/oemdev.h"

#pragma pack(push, 1)
struct UserAuthSetting {
    BYTE  nUserAuthKind;             // +0    Authentication\UserType
    BYTE  reserved_1;                // +1
    WCHAR szUserName[81];            // +2    Authentication\UserName
    BYTE  abUserPass[81];            // +164  Authentication\UserPass (cipher text)
    BYTE  reserved_245;              // +245
    SHORT nUserPassLen;              // +246
    WCHAR szAccountName[13];         // +248  AccountTrack\DepartmentName
    BYTE  abAccountPass[73];         // +274  AccountTrack\DepartmentPass (cipher text)
    BYTE  reserved_347;              // +347
    SHORT nAccountPassLen;           // +348
    SHORT nServerSetting;            // +350  Authentication\UserServerSetting
    WCHAR szSecurePrintID[17];       // +352  SecurePrint\ID
    BYTE  abSecurePrintPass[73];     // +386  SecurePrint\Pass (cipher text)
    BYTE  reserved_459;              // +459
    SHORT nSecurePrintPassLen;       // +460
    BYTE  abCopyGuardPass[73];       // +462  PassCopy\Pass (cipher text)
    BYTE  reserved_535;              // +535
    SHORT nCopyGuardPassLen;         // +536
    BYTE  nOutputMethod;             // +538  OutputMethod\OutputMethodValue
    BYTE  reserved_539;              // +539
    WCHAR szBoxFileName[31];         // +540  BoxFileName\BoxFileNameValue
    WCHAR szBoxNumber[17];           // +602  BoxNumber\BoxNumberValue
    BYTE  bAuthOption;               // +636  not stored
    BYTE  bHDDSave;                  // +637  HDDSave\HDDSave
    BYTE  bPopupDocNameDlg;          // +638  PopupDocNameDlg\PopupDocNameDlg
    BYTE  reserved_639;              // +639
    WCHAR szFolderName[257];         // +640  BoxName\BoxNameValue
    WCHAR szFolderUserName[257];     // +1154 BoxFolderName\BoxFolderNameValue
    BYTE  abFolderPass[273];         // +1668 BoxFolderPassword\BoxFolderPasswordValue (cipher text)
    BYTE  reserved_1941;             // +1941
    SHORT nFolderPassLen;            // +1942
    BYTE  reserved_1944[304];        // +1944
};
#pragma pack(pop)
static_assert(sizeof(UserAuthSetting) == 2248);
static_assert(offsetof(UserAuthSetting, nServerSetting) == 350 && offsetof(UserAuthSetting, nOutputMethod) == 538);
static_assert(offsetof(UserAuthSetting, bAuthOption) == 636 && offsetof(UserAuthSetting, szFolderName) == 640);
static_assert(offsetof(UserAuthSetting, abFolderPass) == 1668 && offsetof(UserAuthSetting, nFolderPassLen) == 1942);

// The record's authentication, secure-print, copy-guard and box values into the private block; the output
// method and the two box texts are left to the caller.
void ApplyUserAuthSetting(OEMDEV* pBlk, const UserAuthSetting* pRec);
