// Attach and detach of VARNEL_U in their fixed order; no step reports a failure.
#include <cstring>

#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "dproc/model/devmode/level9_cache.h"
#include "common/ui_device_model.h"
#include "dproc/services/windows/activation.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/exports/library/device_description.h"
#include "common/module_path.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/perpage_rows.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/exports/library/startup.h"
#include "common/trls_api.h"
#include "plat/win.h"

namespace {

// Gives null both when no path can be built and when the load fails. In the first case szPath is
// not handed to LoadLibraryW at all.
HMODULE load_sibling(HINSTANCE hInstance, LPCWSTR pszName)
{
    WCHAR szPath[MAX_PATH];
    return BuildSiblingPath(hInstance, pszName, szPath, MAX_PATH) ? LoadLibraryW(szPath) : nullptr;
}

// Puts the default into VersionCst first and replaces it only when the constraint header carries
// the "Ver_Cst" key and its text converts. It therefore has to run after LoadConstraintFile.
void take_rule_version()
{
    const WCHAR kDefault[] = u"5";
    std::memcpy(VersionCst, kDefault, sizeof kDefault);
    if (!WrxTextEqual(g_ConstraintHeader.szVersionKey, "Ver_Cst"))
        return;
    char sz[32] = {};
    // At most 31 bytes go into a zeroed array of 32, so the text is terminated even when the
    // header's field is full.
    std::memcpy(sz, g_ConstraintHeader.szVersion, 31);
    WCHAR w[32] = {};
    if (MultiByteToWideChar(CP_ACP, 0, sz, -1, w, 32) > 0)
        std::memcpy(VersionCst, w, sizeof w);
}

}  // namespace

void FrameworkAttach(HINSTANCE hInstance)
{
    g_Framework.hInstance = hInstance;
    g_Framework.hImgRes = load_sibling(hInstance, u"VARNEL_R.DLL");
    g_Framework.hDlgRes = load_sibling(hInstance, u"VARNEL_S.DLL");
    // The lock is made before LoadTRLSLibrary runs, and the flag tells detach that there is a lock
    // to delete.
    InitializeCriticalSection(&g_Framework.csTrls);
    g_Framework.bLockReady = TRUE;
    LoadTRLSLibrary(hInstance);
    // Without the tables every reader finds a null handle and shows empty texts.
    AllocMsgTables();
    AllocHintTable();
    ResetVersionStrings();
    LoadDeviceDescription(hInstance);
    // Cleared first, so a load that fills nothing leaves nRules at 0 for the calls below.
    std::memset(&g_ConstraintHeader, 0, sizeof g_ConstraintHeader);
    LoadConstraintFile(hInstance, &g_ConstraintHeader);
    BindDDProcLib(hInstance);
    AllocPerPageListRows(g_ConstraintHeader.nRules);
    AttachFeatureTable();
    // The index is built from the rules, the feature table and the device model, so the three
    // steps that provide them must come earlier.
    BuildConstraintIndex(pConstraintRules, g_ConstraintHeader.nRules, g_pFeatureTable, pUiDeviceModel);
    take_rule_version();
    LoadDriverVersion(hInstance);
    LoadCommandVersion(hInstance);
}

void FrameworkDetach()
{
    FreeMsgTables();
    FreeHintTable();
    FreeMarkedOptions();
    FreePerPageListRows();
    UnloadTRLSLibrary();
    if (g_Framework.bLockReady) {
        // Entering and leaving once waits for a thread that still holds the lock before it is
        // deleted. Clearing the flag afterwards keeps a second detach away from the deleted lock.
        EnterCriticalSection(&g_Framework.csTrls);
        LeaveCriticalSection(&g_Framework.csTrls);
        DeleteCriticalSection(&g_Framework.csTrls);
        g_Framework.bLockReady = FALSE;
    }
    if (g_Framework.hImgRes) {
        FreeLibrary(g_Framework.hImgRes);
        g_Framework.hImgRes = nullptr;
    }
    // The index goes before the rules, the feature table and the model it was built from.
    FreeConstraintIndex();
    FreeConstraintTables(&g_ConstraintHeader);
    FreeFeatureTable();
    ReleaseDeviceModel();
    UnbindDDProcLib();
    ReleaseLevel9Cache();
    ReleaseModuleActCtx();
}
