// Identities: the Linux user as the process's SID, tokens, and a thread's
// impersonation of another user (the spooler serving a client).
#pragma once
#include "plat/types.h"
#include "plat/error.h"

typedef void* PSID;
typedef UCHAR* PUCHAR;
struct SID_IDENTIFIER_AUTHORITY { BYTE Value[6]; };
typedef SID_IDENTIFIER_AUTHORITY* PSID_IDENTIFIER_AUTHORITY;
static_assert(sizeof(SID_IDENTIFIER_AUTHORITY) == 6);

// The stored form of a SID; SubAuthority runs on for SubAuthorityCount entries.
struct SID {
    BYTE Revision;                                  // +0  always 1
    BYTE SubAuthorityCount;                         // +1
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;   // +2  big-endian 48-bit value
    DWORD SubAuthority[1];                          // +8
};
static_assert(sizeof(SID) == 12 && offsetof(SID, SubAuthority) == 8);
#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE (8 + SID_MAX_SUB_AUTHORITIES * 4)

struct SID_AND_ATTRIBUTES {
    PSID Sid;            // +0
    DWORD Attributes;    // +8
};
static_assert(sizeof(SID_AND_ATTRIBUTES) == 16);
struct TOKEN_USER { SID_AND_ATTRIBUTES User; };
typedef TOKEN_USER* PTOKEN_USER;
static_assert(sizeof(TOKEN_USER) == 16);

enum TOKEN_INFORMATION_CLASS {
    TokenUser = 1,
    TokenGroups,
    TokenPrivileges,
    TokenOwner,
    TokenPrimaryGroup,
    TokenDefaultDacl,
    TokenSource,
    TokenType,
    TokenImpersonationLevel,
    TokenStatistics,
};

#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define TOKEN_ADJUST_SESSIONID 0x0100
#define TOKEN_READ (0x00020000 | TOKEN_QUERY)
#define TOKEN_ALL_ACCESS (0x000F0000 | 0x01FF)

PLAT_EXPORT BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
PLAT_EXPORT BOOL OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf, PHANDLE TokenHandle);
PLAT_EXPORT BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                     LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength);
PLAT_EXPORT BOOL IsValidSid(PSID pSid);
PLAT_EXPORT BOOL ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid);   // free with LocalFree
PLAT_EXPORT PSID_IDENTIFIER_AUTHORITY GetSidIdentifierAuthority(PSID pSid);
PLAT_EXPORT PUCHAR GetSidSubAuthorityCount(PSID pSid);
PLAT_EXPORT PDWORD GetSidSubAuthority(PSID pSid, DWORD nSubAuthority);

// ---- Security descriptors of files -----------------------------------------------
typedef void* PSECURITY_DESCRIPTOR;
typedef DWORD SECURITY_INFORMATION;
enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };
#define OWNER_SECURITY_INFORMATION 0x00000001
#define SDDL_REVISION_1 1

PLAT_EXPORT BOOL EqualSid(PSID pSid1, PSID pSid2);
// The owner of an open file: the user whose files the process makes is the process's own user; a file of
// another Linux user is that user's. *ppsidOwner points into *ppSecurityDescriptor (free with LocalFree).
// Only SE_FILE_OBJECT and OWNER_SECURITY_INFORMATION are known; the result is a Win32 error code.
PLAT_EXPORT DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                  PSID* ppsidOwner, PSID* ppsidGroup, void** ppDacl, void** ppSacl,
                                  PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
// Only DACL strings are read ("D:", "P" at most, then "(A;...;trustee)" entries). A protected DACL whose
// entries all grant the owner ("OW" or "CO") is the owner-only descriptor that CreateDirectoryW honours.
PLAT_EXPORT BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR StringSecurityDescriptor,
                                                                      DWORD StringSDRevision,
                                                                      PSECURITY_DESCRIPTOR* SecurityDescriptor,
                                                                      PULONG SecurityDescriptorSize);

// Host and test hook: a token for the named user, for ImpersonatePrinterClient.
// The Linux user running the process (or root) administers the state directory;
// any other name is an ordinary user. Closed with CloseHandle.
PLAT_EXPORT HANDLE PlatCreateUserToken(LPCWSTR pUserName);
