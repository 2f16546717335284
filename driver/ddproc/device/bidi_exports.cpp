// VARNEL_D's exports over the bidirectional library, each reading its environment from VARNEL_D's own folder
// and the model VARNEL_D read at attach.
#include "ddproc/device/bidi_config.h"
#include "ddproc/device/bidi_status.h"
#include "ddproc/model/ddproc_model.h"

// Guards the bidirectional library's queries for outside callers. Apart from the plain library
// check, an export tests its required pointers, builds a BdcEnv on its own stack and hands both to
// the matching query. The environment is made anew for each call from the folder and the model, so
// the exports share no state of their own. Bad arguments are turned away before the environment is
// looked up and set ERROR_INVALID_PARAMETER; an environment that can't be had gives FALSE with no
// error set here.
BOOL GetDDProcEnv(BdcEnv* env)
{
    if (!env || !GetDDProcDirectory(env->szDir)) return FALSE;
    env->model = BdcModelOf(GetDDProcModel());
    return TRUE;
}

namespace {
// Every export below reports an unusable environment the same way as a missing library.
bool env_of(BdcEnv* env) { return GetDDProcEnv(env) != FALSE; }
// Returns FALSE itself so that an export can set the error and leave in one statement.
BOOL bad_argument()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
}  // namespace

// Needs only the folder, so the answer doesn't depend on the model. Without a folder it is FALSE
// and the library isn't looked for.
PLAT_EXPORT BOOL DDProc_IsEnableBdcLib()
{
    WCHAR dir[MAX_PATH] = {};
    return GetDDProcDirectory(dir) && IsEnableBdcLibIn(dir);
}

// Written out rather than built from the macro below because its early exits must also zero
// *pDone. pDone itself may be null here; pszAddress is the one pointer this export insists on.
PLAT_EXPORT BOOL DDProc_GetPrinterInfo_MIB2(DWORD dwFlags, BOOL bSkipModelCheck, const char* pszAddress, int* pDone,
                                            DWORD cOptions, OptionAnswer* pOptions, DWORD cTrays,
                                            DevTrayStatus* pTrays, const char* pszCommunity, DeviceWaitParams* pWait)
{
    BdcEnv env;
    if (!pszAddress) {
        if (pDone) *pDone = 0;
        return bad_argument();
    }
    if (!env_of(&env)) {
        if (pDone) *pDone = 0;
        return FALSE;
    }
    // Filled by position, so the order must follow BdcQueryArgs. Swapping pszAddress with
    // pszCommunity, or cOptions with cTrays, would still compile.
    const BdcQueryArgs a{dwFlags, bSkipModelCheck, pszAddress, pDone, cOptions, pOptions, cTrays, pTrays,
                         pszCommunity, pWait};
    return GetPrinterInfoMib2(env, a);
}

// The variadic part is the condition for rejecting the arguments. The call is expanded where the
// local env is in scope, so it must use that very name, and it runs only once env has been filled.
#define BDC_EXPORT_BODY(call, ...)                       \
    do {                                                 \
        BdcEnv env;                                      \
        if (__VA_ARGS__) return bad_argument();          \
        return env_of(&env) ? call : FALSE;              \
    } while (0)

// The community isn't part of the check, here or in the exports below, so a null one is passed on
// to the query.
PLAT_EXPORT BOOL DDProc_EntryPaperNameStatus(const char* address, int* count, DevEntryPaperRec* recs,
                                             const char* community)
{
    BDC_EXPORT_BODY(EntryPaperNameStatus(env, address, count, recs, community), !address || !count || !recs);
}
PLAT_EXPORT BOOL DDProc_PaperProFileStatus(const char* address, int* count, DevPaperProfileRec* recs,
                                           const char* community)
{
    BDC_EXPORT_BODY(PaperProFileStatus(env, address, count, recs, community), !address || !count || !recs);
}
PLAT_EXPORT BOOL DDProc_InfinitePaperStatus(const char* address, int* count, DevCustomPaperItem* items,
                                            const char* community)
{
    BDC_EXPORT_BODY(InfinitePaperStatus(env, address, count, items, community), !address || !count || !items);
}
PLAT_EXPORT BOOL DDProc_FBPostCardStatus(const char* address, const char* community)
{
    BDC_EXPORT_BODY(FBPostCardStatus(env, address, community), !address);
}
PLAT_EXPORT BOOL DDProc_ColorConfigStatus(const char* address, DevColorConfigRec* rec, const char* community)
{
    BDC_EXPORT_BODY(ColorConfigStatus(env, address, rec, community), !address || !rec);
}
PLAT_EXPORT BOOL DDProc_MonoConfigStatus(const char* address, DevMonoConfigRec* rec, const char* community)
{
    BDC_EXPORT_BODY(MonoConfigStatus(env, address, rec, community), !address || !rec);
}
PLAT_EXPORT BOOL DDProc_GetDevNetGeneralInfo(const char* address, char* text13, const char* community)
{
    BDC_EXPORT_BODY(GetDevNetGeneralInfo(env, address, text13, community), !address || !text13);
}
PLAT_EXPORT BOOL DDProc_SendWOL(const char* address, const char* target, const char* community)
{
    BDC_EXPORT_BODY(SendWOL(env, address, target, community), !address || !target);
}
