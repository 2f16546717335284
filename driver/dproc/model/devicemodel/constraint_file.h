// The constraint rules of VARNEL_C.WRX: the file header and the four in-memory tables.
#pragma once
#include <cstddef>

#include "plat/types.h"

#pragma pack(push, 1)

struct ConstraintFileHeader {    // at offset 0 of VARNEL_C.WRX; no magic
    LONG  nRules;                // +0
    DWORD dwRules;               // +4
    DWORD dwReserved1;           // +8
    LONG  nConds;                // +12
    DWORD dwConds;               // +16
    DWORD dwReserved2;           // +20
    LONG  nInts;                 // +24
    DWORD dwInts;                // +28
    DWORD dwReserved3;           // +32
    LONG  nActions;              // +36
    DWORD dwActions;             // +40
    BYTE  abReserved4[4];        // +44
    char  szVersionKey[64];      // +48  "Ver_Cst" when szVersion is meant
    char  szVersion[64];         // +112
    BYTE  abReserved5[64];       // +176
};
static_assert(sizeof(ConstraintFileHeader) == 240);
static_assert(offsetof(ConstraintFileHeader, nActions) == 36 && offsetof(ConstraintFileHeader, szVersion) == 112);

struct ConstraintCond {
    WCHAR szFeature[32];         // +0
    WCHAR szOption[32];          // +64
    LONG  nCompare;              // +128
};
static_assert(sizeof(ConstraintCond) == 132);

struct ConstraintAction {
    LONG nAction;                // +0
    LONG nArg;                   // +4
};
static_assert(sizeof(ConstraintAction) == 8);

struct ConstraintRuleRecord {    // as stored: the rule with 4-byte slots where memory holds pointers
    LONG           nType;        // +0
    BYTE           byCondCount;  // +4
    BYTE           abReserved1[3];
    DWORD          dwConds;      // +8
    LONG           nIntCount;    // +12
    DWORD          dwInts;       // +16
    ConstraintCond Target;       // +20
    ConstraintCond Target2;      // +152
    BYTE           byActionCount;// +284
    BYTE           abReserved2[3];
    DWORD          dwActions;    // +288
};
static_assert(sizeof(ConstraintRuleRecord) == 292);
static_assert(offsetof(ConstraintRuleRecord, Target2) == 152 && offsetof(ConstraintRuleRecord, byActionCount) == 284);

#pragma pack(pop)

struct ConstraintRule {
    LONG              nType;
    BYTE              byCondCount;
    ConstraintCond*   pConds;
    LONG              nIntCount;
    LONG*             pInts;
    ConstraintCond    Target;
    ConstraintCond    Target2;
    BYTE              byActionCount;
    ConstraintAction* pActions;
};

// Rule types, comparison codes, program words and action kinds the engine reads.
enum : LONG {
    CST_RULE_1022 = 1022, CST_RULE_1023 = 1023, CST_RULE_1024 = 1024, CST_RULE_1025 = 1025,
    CST_AND = 1003, CST_OR = 1004, CST_END = 1017,
    CST_EQ = 1005, CST_NE = 1006, CST_LT = 1009, CST_GT = 1010, CST_LE = 1011, CST_LE2 = 1012,
    CST_GE = 1013, CST_GE2 = 1014,
    CST_ACT_RESTRICT = 1028, CST_ACT_QUESTION = 1029, CST_ACT_CHANGE = 1030, CST_ACT_STOPICON = 1031,
    CST_ACT_EVALUATE = 1032,
};

extern ConstraintFileHeader g_ConstraintHeader;
extern ConstraintRule*   pConstraintRules;
extern ConstraintCond*   pConstraintConds;
extern LONG*             pConstraintInts;
extern ConstraintAction* pConstraintActions;

// Builds the tables from VARNEL_C.WRX beside hModule. A missing, unreadable or damaged file
// (counts below zero, arrays past the file, rule slices past the tables) leaves the empty tables.
void LoadConstraintFile(HMODULE hModule, ConstraintFileHeader* pHeader);
// The same from a path, for the tools and tests that hold a file of their own.
void LoadConstraintFileFromPath(LPCWSTR pszPath, ConstraintFileHeader* pHeader);
void FreeConstraintTables(ConstraintFileHeader* pHeader);
void InstallEmptyConstraintTables(ConstraintFileHeader* pHeader);
