// An edit item's rule applied to a text: the character classes and the lengths. No window is
// touched here, so every library that keeps an edit-item table filters its fields the same way.
#pragma once
#include "common/edit_item_rule.h"

enum : LONG {
    EDIT_LEN_CHARS = 101, EDIT_LEN_ANSI = 102, EDIT_LEN_UTF8 = 103, EDIT_LEN_NONE = 104,
    EDIT_TAG_ALLOWED = 107, EDIT_TAG_FORBIDDEN = 108,
    EDIT_CHECK_FILTER = 112, EDIT_CHECK_MESSAGE = 113, EDIT_CHECK_LENGTH = 114, EDIT_CHECK_NONE = 115,
};

// The rule's class blocks refuse the character: an allowed list that lacks it, or a forbidden list
// that holds it. A class without either list refuses nothing.
bool IsItemCharRefused(const EditItemRule& rule, WCHAR ch);
// Takes the refused characters out of the wide text and, when given, rewrites the ANSI text as the
// filtered wide one; TRUE when something was removed.
BOOL FilterItemChars(const EditItemRule* pRule, LPSTR pszAnsi, int* pcchAnsi, LPWSTR pszWide, int* pcchWide, int* pnRemoved);
// The length of a text in the unit of the rule's length kind (characters for any other kind).
LONG ItemTextLength(LONG nLenKind, LPCWSTR pszText);
LONG Utf8Length(LPCWSTR pszText);
// ANSI bytes of a text, a character with a lead byte counting 2.
LONG AnsiLength(LPCWSTR pszText);
// Cuts the text at the last whole character that keeps it within the limit in the kind's unit;
// returns the number of characters kept.
LONG CutItemText(LONG nLenKind, LPWSTR pszText, LONG nLimit);
