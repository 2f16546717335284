// Dump of the attached state: the model, the constraint tables, the message tables, the section
// lists, the single settings and which VARNEL_D entry points are bound.
#include "dproc/devmodel/lists_dump.h"
#include <cstdio>

#include "dproc/constraint/constraint_dump.h"
#include "dproc/devmodel/model_dump.h"
#include "dproc/dispstr/disp_string_dump.h"
#include "dproc/framework/ddproc_binding.h"
#include "dproc/framework/framework_dump.h"
#include "dproc/framework/msg_tables.h"
#include "dproc/framework/option_names.h"
#include "dproc/framework/perpage_rows.h"
#include "dproc/framework/startup.h"

namespace {

// Appends a title line and then the text DumpOptionList makes of the list that starts at the first
// row's head.
void list(std::string& s, const char* name, const PlainOptionItem* rows)
{
    s += std::string("section list ") + name + ":\n";
    s += DumpOptionList(&rows->head);
}

}  // namespace

// Builds the whole report in one string. The order of the appends is the order of the output, so
// moving a block changes the dump's layout.
std::string DumpFrameworkState()
{
    std::string s = DumpUiDeviceModel(pUiDeviceModel);
    s += DumpModelLists();
    s += DumpConstraintTables(g_ConstraintHeader);
    s += DumpFeatureTable();
    s += DumpConstraintIndex();
    s += DumpDispStringTables();
    s += "VersionCst \"" + DumpText(VersionCst, 32) + "\"\n";
    // The loop index picks both the title and, through the cast, the table, so kMsgTableSections
    // has to follow the order of MsgTableId.
    for (int t = 0; t < MSGTBL_COUNT; ++t) {
        s += std::string("messages ") + kMsgTableSections[t] + ":\n";
        for (int n = 0; n < MSG_TABLE_ENTRIES; ++n) {
            // The constant counts bytes, so half of it is the number of WCHARs. The buffer is
            // cleared for each entry, and an empty one is skipped; the printed number is the
            // entry's own index, so gaps remain visible.
            WCHAR text[MSG_LONG_TEXT_BYTES / 2] = {};
            CopyMsgTableEntry(MsgTableId(t), n, text, MSG_LONG_TEXT_BYTES / 2);
            if (text[0])
                s += "  " + std::to_string(n) + " \"" + DumpText(text, MSG_LONG_TEXT_BYTES / 2) + "\"\n";
        }
    }
    const SectionLists& l = g_SectionLists;
    list(s, "Overlay_Switch", l.OverlaySwitch);
    list(s, "PrintWithBlack_op", l.PrintWithBlackOp);
    list(s, "BlackOverPrint_op", l.BlackOverPrintOp);
    list(s, "ChkBlankRatio_op", l.ChkBlankRatioOp);
    list(s, "SimulationProf", l.SimulationProf);
    list(s, "BindingEdge_PRN_Portrait", l.BindingEdgePortrait);
    list(s, "BindingEdge_PRN_Landscape", l.BindingEdgeLandscape);
    list(s, "ColAdj_PureBlack", l.PureBlack);
    list(s, "RGBProf", l.RGBProf);
    list(s, "DestinationProf", l.DestinationProf);
    list(s, "Simu_CMYKGray", l.SimuCMYKGray);
    list(s, "ColorSetting", l.ColorSetting);
    // Indexed by the same o as the per-object lists below, so the prefixes must stay in the order
    // of the OBJ_ indexes.
    static const char* const kObj[OBJ_COUNT] = {"Text_", "Img_", "Graph_"};
    for (int o = 0; o < OBJ_COUNT; ++o) {
        // The joined name is a temporary that lives until the end of the call, which is long
        // enough because list() copies it into s.
        list(s, (std::string(kObj[o]) + "RGBProf").c_str(), l.ObjRGBProf[o]);
        list(s, (std::string(kObj[o]) + "RGBProf (short)").c_str(), l.ObjRGBProfShort[o]);
        list(s, (std::string(kObj[o]) + "RGBColorMatch").c_str(), l.ObjColorMatch[o]);
        list(s, (std::string(kObj[o]) + "RGBGray").c_str(), l.ObjGray[o]);
        list(s, (std::string(kObj[o]) + "Halftone").c_str(), l.ObjHalftone[o]);
    }
    const DescriptionSettings& d = g_DescriptionSettings;
    s += "consumables URL \"" + std::string(d.szConsumablesUrl) + "\"\n";
    s += "profile tool \"" + std::string(d.szDLManagerFile) + "\"\n";
    s += "vendor \"" + DumpText(d.szVendorName, 256) + "\"\n";
    s += "consumables ordering " + std::to_string(d.bConsumablesOrdering) + "\n";
    s += "UI font \"" + DumpText(d.szFontName, 32) + "\"\n";
    for (const auto& c : d.aszCopyright)
        s += "version text \"" + DumpText(c, 91) + "\"\n";
    s += "page-number preview \"" + DumpText(d.szPageNumPreview, WRX_MAX_STRINGW + 1) + "\"\n";
    s += "language tag \"" + DumpText(GetLanguageTag(), 64) + "\"\n";
    s += "per-page row slots " + std::to_string(g_PerPageRows.cSlots) + "\n";
    // The library handle decides between bound and not bound. The names that follow are just the
    // entry points with a non-null pointer, so one that was not resolved shows by its absence.
    // kDDProcNames and apfn share the index i.
    s += std::string("VARNEL_D ") + (g_DDProc.hLib ? "bound" : "not bound") + ":";
    for (int i = 0; i < DDP_COUNT; ++i)
        if (g_DDProc.apfn[i])
            s += std::string(" ") + kDDProcNames[i];
    s += "\n";
    return s;
}
