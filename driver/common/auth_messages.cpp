/*
 * Turns the outcome of a device authentication, a code and an optional detail key, into a text to
 * show. One writable table holds both the matching rules and the loaded texts. Loading first drops
 * the old texts, then walks the section and stores a copy in each row with the entry's number.
 * Lookups scan the same table from the top and return pointers into it without copying, so a
 * returned text is valid only until the next load or free. Nothing here takes a lock, so callers
 * must keep loading and freeing apart from lookups.
 */
#include "common/auth_messages.h"

#include "common/entry_walk.h"
#include "common/feature_model.h"
#include "plat/win.h"

#define CODE 1
#define KEY 2
// Order matters, because GetAuthErrorMsg takes the first row that fits. The code rows win over the
// key rows, and the row for 422 has no condition and catches everything else. The rows after it
// (8, 442, 350) are therefore reached by number only.
AuthMessageRow AuthMessageTable[AUTH_MESSAGE_ROWS] = {
    {CODE, 0, nullptr, 420, nullptr},
    {CODE, 1, nullptr, 424, nullptr},
    {CODE, 6, nullptr, 424, nullptr},
    {KEY, 0, "AuthIllegalAccount", 425, nullptr},
    {KEY, 0, "AuthAccessDenied", 426, nullptr},
    {KEY, 0, "AuthIllegalPassword", 427, nullptr},
    {KEY, 0, "AuthServerSettingError", 428, nullptr},
    {KEY, 0, "AuthDnsServerError", 429, nullptr},
    {KEY, 0, "AuthServerNotFound", 430, nullptr},
    {KEY, 0, "AuthServerAuthFailure", 431, nullptr},
    {KEY, 0, "AuthServerBusy", 433, nullptr},
    {KEY, 0, "AuthServerError", 431, nullptr},
    {KEY, 0, "AuthNotAllowedAuthSetting", 434, nullptr},
    {KEY, 0, "AuthNotFoundTrack", 435, nullptr},
    {KEY, 0, "AuthAccessDeniedTrack", 436, nullptr},
    {KEY, 0, "AuthIllegalPasswordTrack", 437, nullptr},
    {KEY, 0, "AuthNotAllowedFunctionTrack", 424, nullptr},
    {KEY, 0, "AuthServerErrorTrack", 424, nullptr},
    {0, 0, nullptr, 422, nullptr},
    {0, 0, nullptr, 8, nullptr},
    {0, 0, nullptr, 442, nullptr},
    {0, 0, nullptr, 350, nullptr},
};
#undef CODE
#undef KEY

void FreeAuthMessageStr()
{
    // Clearing each pointer after the free makes a second call harmless, and lets a load start
    // from an empty table.
    for (AuthMessageRow& r : AuthMessageTable)
        if (r.pszText) {
            GlobalFree(r.pszText);
            r.pszText = nullptr;
        }
}

BOOL LoadAuthMessageStr(WrxFile* f)
{
    FreeAuthMessageStr();
    bool failed = false;
    if (!WalkSectionEntries(f, "MessageStr", [&](const char* key, DWORD textAt) {
            // The number starts at the first digit of the key, so a key such as "Msg424" would
            // give 424. A key without digits gives 0, which no row uses.
            const char* digit = key;
            while (*digit && !(*digit >= '0' && *digit <= '9'))
                ++digit;
            const LONG number = *digit ? ParseDecimalA(digit) : 0;
            // The scan goes on after a match because numbers repeat: 424 stands in four rows and
            // 431 in two. Each row gets its own allocation, so freeing row by row never frees a
            // block twice.
            for (AuthMessageRow& r : AuthMessageTable) {
                if (r.nMsgNo != number)
                    continue;
                auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, AUTH_MESSAGE_CCH * sizeof(WCHAR)));
                if (!text) {
                    failed = true;
                    return false;
                }
                ReadWrxStringW(f, textAt, text, AUTH_MESSAGE_CCH);
                // The escape \n becomes a blank and a line feed, so the text keeps its length.
                for (WCHAR* p = text; p[0] && p[1]; ++p)
                    if (p[0] == u'\\' && p[1] == u'n')
                        p[0] = u' ', p[1] = u'\n';
                // If the section lists a number twice, the later text replaces the earlier one,
                // which is released here.
                if (r.pszText)
                    GlobalFree(r.pszText);
                r.pszText = text;
            }
            return true;
        }))
        return FALSE;
    // An allocation failure is recorded apart from the walk's own result; the texts stored before
    // it are released, so that path leaves no half-filled table.
    if (failed) {
        FreeAuthMessageStr();
        return FALSE;
    }
    return TRUE;
}

const WCHAR* GetAuthMsgById(LONG nMsgNo)
{
    // The first row with the number is enough, since loading gives every row of that number the
    // same text. The result is null for an unknown number or a text that was not loaded.
    for (const AuthMessageRow& r : AuthMessageTable)
        if (r.nMsgNo == nMsgNo)
            return r.pszText;
    return nullptr;
}

const WCHAR* GetAuthErrorMsg(LONG nCode, LPCSTR pszDetail)
{
    for (const AuthMessageRow& r : AuthMessageTable) {
        // A row is skipped when a condition it asks for fails. Code 9 with detail "authserverbusy"
        // passes over the code rows and stops at message 433, as the key comparison ignores case;
        // code 9 without a detail falls through to 422.
        if ((r.byMatch & 1) && r.nCode != nCode)
            continue;
        if ((r.byMatch & 2) && !(pszDetail && r.pszDetail && devmodel::EqualNoCase(pszDetail, r.pszDetail)))
            continue;
        // A matching row without a text borrows message 424, which can itself be null, so callers
        // must still check the result.
        return r.pszText ? r.pszText : GetAuthMsgById(424);
    }
    return nullptr;
}
