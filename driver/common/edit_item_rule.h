// The input rule of an edit field as the libraries load it from the model and hand it to each other;
// one definition and one reader for every library that reads it.
#pragma once
#include "plat/types.h"

struct EditCharBlock {
    LONG  nTag;      // 107 allowed list, 108 forbidden list, other: class not tested
    DWORD nCount;
    BYTE* pData;     // nCount bytes (classes 0, 1), 2 * nCount bytes (classes 2, 3); null when 0
};

struct EditItemRule {
    BYTE  abReserved1[24];
    LONG  nLenKind;          // 101 characters, 102 ANSI bytes, 103 UTF-8 bytes, other: no length rule
    LONG  nMinLen;
    LONG  nMaxLen;
    LONG  nMinValue;         // EDIT_NO_BOUND: none
    LONG  nMaxValue;
    LONG  nReserved2;
    EditCharBlock aBlocks[4];   // ASCII letters, ASCII digits, other single-byte, double-byte
    LONG  nCheckKind;        // 112 filter while typing, 113 check with a message, 115 no checks
    LONG  nCaptionMsg;
    LONG  nTextMsg;
    LONG  nRangeFmtMsg;
    LONG  nRangeFmtInchMsg;
    LONG  nLenCheckKind;     // 114 length check before applying
    LONG  nLenCaptionMsg;
    LONG  nLenTextMsg;
    LONG  nLenFmtMsg;
    LONG  nReserved3;
};

inline constexpr LONG EDIT_NO_BOUND = LONG(0x80000000u);

struct WrxFile;

// One row of an edit-item table: the item (its section's name), its edit control and its rule.
struct EditItemEntry {
    char          szItem[64];
    LONG          nCtrlId;
    EditItemRule* pRule;
};
inline constexpr size_t kEditItemRows = 45;

// The rows of every library's table in their order, then the end row (empty name, control 0):
// `EditItemEntry table[kEditItemRows + 1] = {EDIT_ITEM_TABLE_ROWS};`
#define EDIT_ITEM_TABLE_ROWS \
    {"Paper_Name", 1553, nullptr},           {"UserPaper_Width", 1555, nullptr}, \
    {"UserPaper_Length", 1559, nullptr},     {"Copies", 1011, nullptr}, \
    {"SecurePrintId", 1424, nullptr},        {"SecPassword", 2027, nullptr}, \
    {"BoxFileName", 1421, nullptr},          {"BoxNum", 1419, nullptr}, \
    {"BindShift_Front", 1362, nullptr},      {"BindShift_Back", 1365, nullptr}, \
    {"ImgShiftPrn_FrontH", 1258, nullptr},   {"ImgShiftPrn_FrontV", 1269, nullptr}, \
    {"ImgShiftPrn_BackH", 1265, nullptr},    {"ImgShiftPrn_BackV", 1363, nullptr}, \
    {"RecipientUserName", 1874, nullptr},    {"RecipientPassword", 2028, nullptr}, \
    {"DepartmentName", 1870, nullptr},       {"DepartmentPassword", 2029, nullptr}, \
    {"PerPageEditListName", 1626, nullptr},  {"PerPageNumber", 1614, nullptr}, \
    {"PerPageCaption", 1146, nullptr},       {"WM_String", 1678, nullptr}, \
    {"SaveEasy_Name", 1901, nullptr},        {"SaveEasy_Comment", 1906, nullptr}, \
    {"DestPrinterName", 1857, nullptr},      {"EncryptionKey_op", 2188, nullptr}, \
    {"Prof_FileName", 1543, nullptr},        {"Prof_ProfName", 1545, nullptr}, \
    {"OvlForm_FileName", 1572, nullptr},     {"OvlForm_FormName", 1574, nullptr}, \
    {"PBSpinWidth", 2319, nullptr},          {"TABImageShiftValue", 2325, nullptr}, \
    {"BookletSplit_Unit", 3741, nullptr},    {"CPE_CP_Density", 2095, nullptr}, \
    {"CPE_SS_Density", 2109, nullptr},       {"CSE_Password", 3174, nullptr}, \
    {"CSE_CP_Density", 3216, nullptr},       {"SnmpReadCommunityName", 3476, nullptr}, \
    {"TRLSDriverUserPassword", 3282, nullptr}, {"DocFileName", 3364, nullptr}, \
    {"BoxName", 3759, nullptr},              {"BoxFolderName", 3763, nullptr}, \
    {"BoxFolderPassword", 3767, nullptr},    {"PaperColorName", 13811, nullptr}, \
    {"PaperColorNameAuto", 13817, nullptr},  {"", 0, nullptr}

// Fills the rule of every row whose section the open description holds (rules already in the table
// are freed first); a damaged or cut section leaves its row without a rule.
void ReadEditItemRules(WrxFile* pFile, EditItemEntry* pTable);
void FreeEditItemTable(EditItemEntry* pTable);
// The value range of every row with the control id that has a rule.
void SetEditItemTableRange(EditItemEntry* pTable, LONG nCtrlId, LONG nMin, LONG nMax);
// The rule of the first row with the control id, or null.
EditItemRule* FindEditItemRule(const EditItemEntry* pTable, LONG nCtrlId);
