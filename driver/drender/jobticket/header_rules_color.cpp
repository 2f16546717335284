// Colour and quality entries of the job header whose choice needs more than one value.
#include "drender/jobticket/header_rules_color.h"

#include <cstdio>
#include <cstring>

#include "drender/core/spool.h"
#include "drender/jobticket/tray_media.h"
#include "plat/win.h"

DWORD FindColorSettingPair(const devmodel::ColorCommand* list, const char* key) {
    if (!list) return 0;
    DWORD i = 0;
    for (; list[i].szKey[0]; ++i)
        if (key && std::strncmp(list[i].szKey, key, sizeof list[i].szKey) == 0) break;
    return i;
}

void WriteColorPair(const HeaderWalk& w, const char* entry) {
    if (!w.colors) return;
    const devmodel::ColorCommand& pair = w.colors[FindColorSettingPair(w.colors, entry)];
    // The end pair's empty value names no option.
    if (pair.szValue[0]) WriteKey(w, pair.szValue);
}

namespace header_rules {

bool DriverCopyProtect(const HeaderWalk& w) {
    return w.Switch(&devmodel::UiDeviceModel::CopyProtect) == 256 &&
           w.Switch(&devmodel::UiDeviceModel::CopyProtectDriverType) == 1 &&
           w.Switch(&devmodel::UiDeviceModel::CopyProtect_DlgType) == 1 && w.oem.bCopyProtect != 0;
}

// A copy-protected page printed by the driver keeps its pattern legible: vivid colour unless the pattern is
// printed in black and white, which then takes the image's grey.
void RuleImgRGBColorMatch(const HeaderWalk& w) {
    if (DriverCopyProtect(w) && w.oem.nCPE_CP_Color != 1) return w.Write("Img_Vivid");
    ApplyPerObjectRule(w, kImgRGBColorMatch);
}

void RuleImgRGBGray(const HeaderWalk& w) {
    if (DriverCopyProtect(w) && w.oem.nCPE_CP_Color == 1) return w.Write("Img_BandG");
    ApplyPerObjectRule(w, kImgRGBGray);
}

void RuleResolution(const HeaderWalk& w) {
    WORD index = 0;
    if (GetResolutionIndex(w.model, w.oem, &index)) WriteRowKey(w, w.model->pResolution, index);
}

namespace {
// Custom matching takes the object's own switch; a pair list decides otherwise; without one, `fallback`.
void EdgeRule(const HeaderWalk& w, const char* entry, BYTE own, BYTE fallback, const char* on, const char* off) {
    if (CustomColor(w)) return w.Write(own ? on : off);
    if (w.colors) return WriteColorPair(w, entry);
    w.Write(fallback ? on : off);
}
}  // namespace

void RuleImgEdge(const HeaderWalk& w) { EdgeRule(w, "Img_Edge", w.oem.bImageEdgeEnhance, 0, "Img_EdgeON", "Img_EdgeOFF"); }
void RuleTextEdge(const HeaderWalk& w) {
    EdgeRule(w, "Text_Edge", w.oem.bCharEdgeEnhance, w.oem.bTonerSave, "Text_EdgeON", "Text_EdgeOFF");
}
void RuleGraphEdge(const HeaderWalk& w) {
    EdgeRule(w, "Graph_Edge", w.oem.bGraphEdgeEnhance, w.oem.bTonerSave, "Graph_EdgeON", "Graph_EdgeOFF");
}

void RuleColorPatchPosAdjust(const HeaderWalk& w) {
    constexpr DWORD kLineBytes = 2048;
    char* text = static_cast<char*>(GlobalAlloc(GPTR, kLineBytes));
    if (!text) return;
    const SHORT position = w.oem.nColorPatchPosAdjust;
    const int n = std::snprintf(text, kLineBytes, "@PJL SET ICCUCOLORPATCHPOSITION = %d\r\n", int(position));
    if (n > 0) XlWriteBytes(w.pdev, text, DWORD(n));
    GlobalFree(text);
}

}  // namespace header_rules
