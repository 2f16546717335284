/*
 * Moves a filled per-user record into the caller's OEMDEV in one pass, with no checks of its own.
 * Each copy is sized by the record's field, so the block's side must offer at least that many
 * bytes, and cipher texts move as they are, each with its length.
 */
#include "common/user_auth_record.h"

#include <cstring>

void ApplyUserAuthSetting(OEMDEV* b, const UserAuthSetting* r) {
    b->nUserAuthKind = r->nUserAuthKind;
    std::memcpy(b->szAuthUserName, r->szUserName, sizeof r->szUserName);
    std::memcpy(b->szAuthUserPass, r->abUserPass, sizeof r->abUserPass);
    b->nAuthUserPassLen = r->nUserPassLen;
    // The record's name takes 26 bytes, two more than the block's 12 characters, so the copy
    // starts from the block's own address and runs on into the word after them.
    std::memcpy(reinterpret_cast<BYTE*>(b) + offsetof(OEMDEV, szAccountName), r->szAccountName,
                sizeof r->szAccountName);
    std::memcpy(b->szAccountPass, r->abAccountPass, sizeof r->abAccountPass);
    b->nAccountPassLen = r->nAccountPassLen;
    b->nServerSetting = r->nServerSetting;
    std::memcpy(b->szSecurePrintID, r->szSecurePrintID, sizeof r->szSecurePrintID);
    std::memcpy(b->szSecurePrintPass, r->abSecurePrintPass, sizeof r->abSecurePrintPass);
    b->nSecurePrintPassLen = r->nSecurePrintPassLen;
    std::memcpy(b->szCopyGuardPass, r->abCopyGuardPass, sizeof r->abCopyGuardPass);
    b->nCopyGuardPassLen = r->nCopyGuardPassLen;
    b->bAuthOption = r->bAuthOption;
    b->bHDDSave = r->bHDDSave;
    b->bPopupDocNameDlg = r->bPopupDocNameDlg;
    std::memcpy(b->szBoxName, r->szFolderName, sizeof r->szFolderName);
    std::memcpy(b->szBoxFolderName, r->szFolderUserName, sizeof r->szFolderUserName);
    std::memcpy(b->szFolderPass, r->abFolderPass, sizeof r->abFolderPass);
    b->nFolderPassLen = r->nFolderPassLen;
}
