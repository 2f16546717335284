// The model switches the bidirectional queries read, taken from VARNEL_D.WRX's FeatureSetting section.
// VARNEL_D's own model will carry them; until then this is the one place that reads them.
#include "ddproc/device/bidi_client.h"
#include "common/feature_switches.h"
#include "common/wrx_reader.h"

#include <cstring>
#include <memory>

BdcModel ReadBdcModel(LPCWSTR pszDir)
{
    BdcModel m;
    WCHAR path[MAX_PATH] = {};
    size_t n = 0;
    while (pszDir && pszDir[n] && n < MAX_PATH) ++n;
    static const WCHAR kName[] = u"\\VARNEL_D.WRX";
    if (!pszDir || n + 14 > MAX_PATH) return m;
    std::memcpy(path, pszDir, n * sizeof(WCHAR));
    std::memcpy(path + n, kName, sizeof kName);
    WrxFile* f = OpenWrxFile(path);
    if (!f) return m;
    // The shared reader keeps its own defaults, so a switch missing from the file reads as there.
    auto ui = std::make_unique<devmodel::UiDeviceModel>();
    devmodel::DescFile file(f);
    devmodel::ReadFeatureSettings(file, ui.get());
    devmodel::ReadFeatureSettingsExt(file, ui.get());
    m.PaperColorName = ui->PaperColorName == 1;
    m.MediaPaperProfile = ui->MediaPaperProfile == 1;
    m.UsePITrayDeviceInfo = ui->UsePITrayDeviceInfo == 1;
    m.CCD_RGBDevLink = ui->CCD_RGBDevLink == 1;
    m.EntryColorConf = ui->EntryColorConf == 1;
    CloseWrxFile(f);
    return m;
}

BOOL GetDDProcEnv(BdcEnv* env)
{
    if (!env || !GetDDProcDirectory(env->szDir)) return FALSE;
    env->model = ReadBdcModel(env->szDir);
    return TRUE;
}
