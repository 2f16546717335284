// VARNEL_D's device queries, answered from the test's script.
#include <cstring>

#include "../../../tests/stubs/varnel_d/varnel_d_script.h"
#include "plat/win.h"

namespace {
// The test owns this script. The entry points read their answers from it and write their counters
// and captured arguments back into it, so a test reads the results in its own struct.
StubDScript* g_script = nullptr;
// Only the address matters: it serves as a non-null list handle when the script supplies no list
// of its own.
int g_usbToken = 0;

// Rows are matched by key, not by position. A row without a match keeps what the caller put there,
// and if a key is scripted twice the later answer wins.
void fill_options(DWORD cRows, OptionAnswer* pRows)
{
    for (DWORD i = 0; i < cRows; ++i)
        for (DWORD a = 0; a < g_script->cOptionAnswers; ++a)
            if (std::strncmp(pRows[i].szOption, g_script->aOptionAnswers[a].szOption, 32) == 0)
                std::memcpy(pRows[i].szAnswer, g_script->aOptionAnswers[a].szAnswer, 32);
}

void fill_trays(DWORD cRows, TrayAnswer* pRows)
{
    // This is the full count asked for, while at most STUB_D_MAX_ROWS requests are kept: 40 rows
    // give 40 here and 32 stored.
    g_script->nLastTrayRows = cRows;
    for (DWORD i = 0; i < cRows; ++i) {
        // The copy is taken before the answer overwrites the row, so the test sees the request as
        // it was sent.
        if (i < STUB_D_MAX_ROWS)
            g_script->aLastTrayRequest[i] = pRows[i];
        for (DWORD a = 0; a < g_script->cTrayAnswers; ++a)
            if (std::strncmp(pRows[i].szTray, g_script->aTrayAnswers[a].szTray, 32) == 0) {
                // The whole answer row replaces the request, so the caller's key field is saved
                // and put back byte for byte, including whatever follows its terminator.
                char key[32];
                std::memcpy(key, pRows[i].szTray, 32);
                pRows[i] = g_script->aTrayAnswers[a];
                std::memcpy(pRows[i].szTray, key, 32);
            }
    }
}

BOOL query(int* pDone, DWORD cOptions, OptionAnswer* pOptions, DWORD cTrays, TrayAnswer* pTrays)
{
    ++g_script->nMib2Calls;
    // Scripted failures are used up first, one per query, whatever bMib2Ok says. The row counts
    // and the rows stay untouched on failure.
    if (g_script->nMib2Failures > 0) {
        --g_script->nMib2Failures;
        if (pDone) *pDone = 0;
        return FALSE;
    }
    if (!g_script->bMib2Ok || (cTrays && g_script->bMib2TraysFail)) {
        if (pDone) *pDone = 0;
        return FALSE;
    }
    g_script->nLastOptionRows = cOptions;
    if (pOptions) fill_options(cOptions, pOptions);
    if (pTrays) fill_trays(cTrays, pTrays);
    // The done flag is scripted apart from the result, so a query can succeed and still report
    // that it is not done.
    if (pDone) *pDone = g_script->bMib2Done ? 1 : 0;
    return TRUE;
}
}  // namespace

// Only the pointer is kept: the struct must outlive its use here, and changes the test makes to it
// take effect at the next call.
PLAT_EXPORT void StubVarnelD_SetScript(StubDScript* pScript) { g_script = pScript; }

PLAT_EXPORT BOOL DDProc_GetPrinterIPAddress(LPCWSTR, const void*, char* pszAddress, DWORD cbAddress, DWORD* pcbNeeded)
{
    if (!g_script || !g_script->szAddress[0]) return FALSE;
    const DWORD cb = DWORD(std::strlen(g_script->szAddress) + 1);
    // The size, terminator included, is reported before the buffer is checked, so a call with a
    // null or short buffer returns FALSE but learns what to allocate: 9 characters need 10.
    if (pcbNeeded) *pcbNeeded = cb;
    if (!pszAddress || cbAddress < cb) return FALSE;
    std::memcpy(pszAddress, g_script->szAddress, cb);
    return TRUE;
}

PLAT_EXPORT BOOL MIB_IsAccessOK(const char*, const char*)
{
    if (!g_script) return FALSE;
    ++g_script->nAccessCalls;
    return g_script->bAccessOk;
}
PLAT_EXPORT BOOL DDProc_IsEnableBdcLib() { return g_script && g_script->bBdcLib; }

// The wait protocol of a sleeping printer: message, Cancel on, polls until cancelled or timed out;
// after a time-out Cancel off, the waiting message back, and one more question.
PLAT_EXPORT BOOL DDProc_GetPrinterInfo_MIB2(DWORD dwGroups, BOOL bQuery, const char*, int* pDone, DWORD cOptions,
                                            OptionAnswer* pOptions, DWORD cTrays, TrayAnswer* pTrays, const char*,
                                            DeviceWaitParams* pWait)
{
    if (!g_script) return FALSE;
    g_script->dwLastGroups = dwGroups;
    g_script->bLastQuery = bQuery;
    // Each wait can use up two scripted failures, here and in the final query: with nMib2Failures
    // at 1 the second try can succeed, with 2 both fail.
    BOOL ok = query(pDone, cOptions, pOptions, cTrays, pTrays);
    if (ok || !pWait || !pWait->bEnabled) return ok;
    // Without a callback each operation yields 0, so the wait is never cancelled and runs its full
    // time.
    auto op = [&](DWORD code, DWORD_PTR arg) {
        return g_script->pfnOperateWait ? g_script->pfnOperateWait(pWait->pWaitDialog, code, arg) : 0;
    };
    op(1, pWait->dwMessage);
    op(3, 1);
    // Ten seconds at 500 ms gives 20 polls. An interval of 0 gives none, which counts as an
    // immediate time-out.
    const DWORD polls = pWait->dwPollMs ? pWait->dwSeconds * 1000 / pWait->dwPollMs : 0;
    // The time-out result is set beforehand and only a cancel replaces it, so it remains 48 even
    // when the last query succeeds.
    pWait->dwResult = 48;
    for (DWORD i = 0; i < polls; ++i) {
        if (op(5, 0) == 1) {
            pWait->dwResult = 16;
            break;
        }
        Sleep(pWait->dwPollMs);
    }
    if (pWait->dwResult == 16) return ok;
    op(3, 0);
    op(2, 0);
    return query(pDone, cOptions, pOptions, cTrays, pTrays);
}

PLAT_EXPORT void* DDProc_GetPrinterStatus_USB(HANDLE)
{
    // A scripted list takes precedence over bUsbStatus, even when that is FALSE.
    if (g_script && g_script->pUsbList)
        return const_cast<void*>(g_script->pUsbList);
    return g_script && g_script->bUsbStatus ? &g_usbToken : nullptr;
}
PLAT_EXPORT void DDProc_DeletePrinterStatus_USB(void* pList)
{
    // Nothing is freed, since the list is either the static token or the test's own memory; the
    // count lets a test check that lists are given back.
    if (g_script && pList) ++g_script->nUsbDeletes;
}
PLAT_EXPORT BOOL DDProc_IsSupportModel_USB(HANDLE, void* pList) { return pList && g_script->bUsbSupported; }
PLAT_EXPORT BOOL DDProc_OptionRequest_USB(HANDLE, void* pList, DWORD cRows, OptionAnswer* pRows)
{
    if (!pList || !g_script->bUsbOptionsOk) return FALSE;
    g_script->nLastOptionRows = cRows;
    fill_options(cRows, pRows);
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_InputTrayStatus_USB(HANDLE, void* pList, DWORD cRows, TrayAnswer* pRows)
{
    if (!pList || !g_script->bUsbTraysOk) return FALSE;
    fill_trays(cRows, pRows);
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_InfinitePaperStatus(const char*, int* pCount, DevCustomPaperItem* pItems, const char*)
{
    if (!g_script || !g_script->bPapersOk || !pCount || !pItems) return FALSE;
    // Here the count is input, the room in the caller's array, and it is not written back.
    const int n = *pCount < DEV_CUSTOM_ITEMS ? *pCount : DEV_CUSTOM_ITEMS;
    std::memcpy(pItems, g_script->aPapers, sizeof(DevCustomPaperItem) * size_t(n));
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_EntryPaperNameStatus(const char*, int* pCount, void* pRecs, const char*)
{
    if (!g_script) return FALSE;
    ++g_script->nEntryPaperCalls;
    if (!g_script->bEntryPapersOk || !pCount || !pRecs) return FALSE;
    // The copy stops at 256 records but the count is reported as scripted: 300 entries copy 256
    // and report 300.
    const int n = g_script->nEntryPapers < 256 ? g_script->nEntryPapers : 256;
    if (n > 0 && g_script->pEntryPaperRecs) std::memcpy(pRecs, g_script->pEntryPaperRecs, size_t(n) * 400);
    *pCount = g_script->nEntryPapers;
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_PaperProFileStatus(const char*, int* pCount, void* pRecs, const char*)
{
    if (!g_script) return FALSE;
    ++g_script->nProfileCalls;
    if (!g_script->bProfilesOk || !pCount || !pRecs) return FALSE;
    const int n = g_script->nProfiles < 500 ? g_script->nProfiles : 500;
    if (n > 0 && g_script->pProfileRecs) std::memcpy(pRecs, g_script->pProfileRecs, size_t(n) * 588);
    *pCount = g_script->nProfiles;
    return TRUE;
}
PLAT_EXPORT LONG DDProc_CheckStopEntryPaper(WORD weight, WORD, LONG, LONG, LONG* pMessage, BYTE, LONG)
{
    if (!g_script) return 0;
    ++g_script->nStopChecks;
    if (pMessage) *pMessage = 0;
    // A scripted weight of 0 switches the stop off, so even paper of weight 0 passes.
    return g_script->nStopWeight != 0 && SHORT(weight) == g_script->nStopWeight;
}
PLAT_EXPORT BOOL DDProc_FBPostCardStatus(const char*, const char*)
{
    if (!g_script) return FALSE;
    ++g_script->nPostcardCalls;
    return g_script->bPostcardUnit;
}
PLAT_EXPORT void DrawPrinterView(HDC hdc, const RECT* prc, const void* pRequest)
{
    if (!g_script) return;
    ++g_script->nViewDraws;
    if (prc) g_script->rcLastView = *prc;
    if (pRequest) std::memcpy(g_script->abLastViewRequest, pRequest, sizeof g_script->abLastViewRequest);
    // The origin is read during the call, so it shows where the caller had moved the output when
    // it asked for the drawing.
    GetViewportOrgEx(hdc, &g_script->ptLastViewportOrg);
}
PLAT_EXPORT BOOL DDProc_GetDevNetGeneralInfo(const char*, char* pszMac, const char*)
{
    if (!g_script || !pszMac) return FALSE;
    ++g_script->nMacCalls;
    if (!g_script->bMacOk) return FALSE;
    // Exactly 12 characters are handed out, so the caller needs room for 13 bytes with the
    // terminator.
    std::memcpy(pszMac, g_script->szMac, 12);
    pszMac[12] = 0;
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_SendWOL(const char*, const char* pszMac, const char*)
{
    if (!g_script || !pszMac) return FALSE;
    ++g_script->nWolCalls;
    // At most 15 of the 16 bytes are written and no terminator is copied, so the last byte stays
    // as the test set it.
    std::memcpy(g_script->szLastWolMac, pszMac, std::strlen(pszMac) < 15 ? std::strlen(pszMac) : 15);
    return TRUE;
}

PLAT_EXPORT BOOL DDProc_ColorConfigStatus(const char* pszAddress, void* pRec, const char*)
{
    if (!g_script || !pszAddress || !pRec) return FALSE;
    ++g_script->nColorConfigCalls;
    if (!g_script->pColorConfigRec) return FALSE;
    // The size is fixed, so both the scripted record and the caller's buffer must hold all 75,316
    // bytes.
    std::memcpy(pRec, g_script->pColorConfigRec, 75316);
    return TRUE;
}
PLAT_EXPORT BOOL DDProc_MonoConfigStatus(const char* pszAddress, void* pRec, const char*)
{
    if (!g_script || !pszAddress || !pRec) return FALSE;
    // A call counts once its pointers are valid, even if no record is scripted and it then fails.
    ++g_script->nMonoConfigCalls;
    if (!g_script->pMonoConfigRec) return FALSE;
    std::memcpy(pRec, g_script->pMonoConfigRec, 104852);
    return TRUE;
}
