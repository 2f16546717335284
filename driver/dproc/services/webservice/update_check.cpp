// The update check and the mapping of the device's authentication onto the device options.
#include <cstring>
#include <memory>
#include <new>

#include "common/user_store.h"
#include "common/device_options.h"
#include "common/devdmode.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/update_check.h"
#include "plat/win.h"

namespace {

// Asks the device for its authentication capability, renews the stored middle-server form where
// that applies, and translates the capability into device option indexes. RunTRLSUpdateCheck is
// the entry: it fills the session's capability, which refresh_form and MapDevAuthToDevOption then
// read, so the mapping has to come after it. What is remembered between runs (form, revision,
// update count, reset flag) is kept per printer. The mapping writes only into the caller's index
// array.
constexpr DWORD kUpdateCountWrap = 2147483647;

struct Outcome { bool current = false, refreshed = false; };

// Steps 4 to 7: fetch the form and, when it or its version changed, cache it and reset the answers.
void refresh_form(TRLSContext* pCtx, HANDLE hPrinter, Outcome* out)
{
    std::unique_ptr<BYTE[]> form(new (std::nothrow) BYTE[kMssBytes]());
    if (!form)
        return;
    const DWORD revision = pCtx->capability.dwFormRevision;
    DWORD stored = 0;
    // Current means that a stored form exists and its stored revision equals the device's. It is
    // settled before any network call, so a fetch that fails later leaves a good cache marked as
    // current.
    out->current = LoadControlInfo(hPrinter, form.get()) && GetMiddleServerRenewalFlag(hPrinter, &stored) && stored == revision;
    if (!OpenTRLSAccess(pCtx))
        return;
    char szOld[32] = {};
    // The fetch below overwrites the same buffer, so the old version text has to be saved first;
    // the 32nd byte stays zero as its end.
    std::memcpy(szOld, form.get() + kMssVersion, 31);
    if (!FetchMiddleServerSetting(pCtx, form.get()))
        return;
    // Equal version texts are not enough: without a stored form, or with another revision, the
    // fetched form is still saved.
    if (std::strncmp(reinterpret_cast<const char*>(form.get() + kMssVersion), szOld, 31) == 0 && out->current)
        return;

    // These values must be read before the saves below, which overwrite the stored revision that
    // the comparison needs.
    DWORD oldRevision = 0, reset = 0, count = 0;
    const bool hasRevision = GetMiddleServerRenewalFlag(hPrinter, &oldRevision);
    GetMiddleServerResetFlag(hPrinter, &reset);
    const bool hasCount = GetMiddleServerUpdateCount(hPrinter, nullptr, &count);
    SaveControlInfo(hPrinter, revision, form.get());
    SetMiddleServerRenewalFlag(hPrinter, revision);
    // The form is renewed from here on, even when the answers are kept: a forced check must not
    // delete the cache it has just written.
    out->refreshed = true;
    // With an unchanged revision the count stays as it is, and once the reset flag is set the
    // user's answers are kept as well. Any other case counts one update and goes on to the reset.
    if (hasCount && hasRevision && oldRevision == revision) {
        if (reset)
            return;
    } else {
        // The count never returns to 0 here: 7 becomes 8, and 2147483646 becomes 1.
        SetMiddleServerUpdateCount(hPrinter, nullptr, count >= kUpdateCountWrap - 1 ? 1 : count + 1);
    }
    DeleteMiddleServerValue(hPrinter, u"InterimUI");
    DeleteMiddleServerValue(hPrinter, u"InterimUITmp");
    ResetMiddleServerEntries(hPrinter, form.get());
    SetMiddleServerResetFlag(hPrinter, 1);
}

bool text_is(const char* field, size_t cb, const char* text)
{
    // The field may fill its whole array without a terminator, hence the bounded length. The
    // comparison is exact, case included.
    const size_t n = strnlen(field, cb);
    return n == std::strlen(text) && std::memcmp(field, text, n) == 0;
}

bool key_is(const char* key, size_t cb, const char* text)
{
    // Equal lengths are required first, so a key that merely begins with the text does not match;
    // case is ignored.
    return strnlen(key, cb) == std::strlen(text) && _strnicmp(key, text, cb) == 0;
}

// Stores the position of keyword in the row's options; true when that changed the index.
bool select_option(const DeviceOptionDef* o, DWORD* pIndex, const char* pszKeyword)
{
    for (const OptionItem* v = o->pValues; v && v->key[0]; v = NextOptionItem(v)) {
        if (!key_is(v->key, sizeof v->key, pszKeyword))
            continue;
        // The index stored is the item's own value field, not a count of the items passed. A
        // keyword the row lacks leaves the index alone and reports no change.
        if (*pIndex == DWORD(v->value))
            return false;
        *pIndex = DWORD(v->value);
        return true;
    }
    return false;
}

}  // namespace

BOOL RunTRLSUpdateCheck(TRLSContext* pCtx, TRLSCom* pCom, HANDLE hPrinter)
{
    const DWORD updateFlag = GetMiddleServerUpdateFlag(hPrinter);
    BOOL result = FALSE;
    Outcome outcome;
    if (pCtx) {
        // The result tells only whether the capability was had; a form that could not be fetched
        // does not turn it to FALSE.
        result = GetTRLSAuthCapability(pCom, pCtx);
        const UiDeviceModel* m = pUiDeviceModel;
        if (result && m && m->bInterimAuthenticSetting && updateFlag != 0 && TRLS_GetAuthType(pCtx) == 4)
            refresh_form(pCtx, hPrinter, &outcome);
    }
    // Flag 2 is the forced check: the stored form survives only if it was found current or has
    // just been saved. This also runs without a session, when nothing could be confirmed.
    if (updateFlag == 2 && !outcome.current && !outcome.refreshed)
        DeleteMiddleServerValue(hPrinter, u"ControlInfo");
    return result;
}

BOOL MapDevAuthToDevOption(const TRLSContext* pCtx, DWORD* pDevOptionIndex, BOOL* pbChanged)
{
    if (!pCtx || !pDevOptionIndex)
        return FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    const char* pszAuth = nullptr;
    switch (TRLS_GetAuthType(pCtx)) {
    case 1: pszAuth = "DevUserAuthentic_Dis"; break;
    case 2: pszAuth = "DevUserAuthentic_GeneralSV"; break;
    case 3: pszAuth = "DevUserAuthentic_Engin"; break;
    // A model without the middle-server setting has no such choice to select, so type 4 is shown
    // as no authentication.
    case 4: pszAuth = m && m->bInterimAuthenticSetting ? "DevUserAuthentic_InterSV" : "DevUserAuthentic_Dis"; break;
    default: break;
    }
    const char* pszTrack = nullptr;
    const char* track = pCtx->capability.szAccountTrack;
    const size_t cbTrack = sizeof pCtx->capability.szAccountTrack;
    if (text_is(track, cbTrack, "None"))
        pszTrack = "DevAccountTrack_Dis";
    else if (text_is(track, cbTrack, "AccountPassword") || text_is(track, cbTrack, "Password") ||
             text_is(track, cbTrack, "OnWithUserAuthentication"))
        pszTrack = "DevAccountTrack_Ena";
    // An unknown answer leaves its own row untouched; only when both are unknown does the mapping
    // fail.
    if (!pszAuth && !pszTrack)
        return FALSE;
    bool changed = false;
    DWORD i = 0;
    // The row number doubles as the position in the caller's array, which therefore needs
    // DEVDMODE_DEVICE_OPTIONS entries.
    for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0] && i < DEVDMODE_DEVICE_OPTIONS; ++o, ++i) {
        if (pszAuth && key_is(o->key, sizeof o->key, "DevUserAuthentication"))
            changed |= select_option(o, &pDevOptionIndex[i], pszAuth);
        else if (pszTrack && key_is(o->key, sizeof o->key, "DevAccountTrack"))
            changed |= select_option(o, &pDevOptionIndex[i], pszTrack);
    }
    if (pbChanged)
        *pbChanged = changed;
    return TRUE;
}
