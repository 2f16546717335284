// Dump of the attached state: the model, the constraint tables, the message tables, the section
// lists, the single settings and which VARNEL_D entry points are bound.
#include "dproc/model/devicemodel/lists_dump.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dproc/rules/constraint/constraint_dump.h"
#include "dproc/model/devicemodel/model_dump.h"
#include "dproc/model/texts/disp_string_dump.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/exports/library/framework_dump.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "common/device_options.h"
#include "common/perpage_rows.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/module/framework_state.h"

namespace {

// Writes one heading and then the rows as DumpOptionList formats them from the head of the first
// row. The heading comes first, so a list that yields no text still shows up by name.
void list(std::string& s, const char* name, const PlainOptionItem* rows)
{
    s += std::string("section list ") + name + ":\n";
    s += DumpOptionList(&rows->head);
}

}  // namespace

namespace {

// Tells whether a table carries at least one display name. Tables differ in row size, so the walk
// advances by cb bytes instead of by OptionItem and reads only the leading fields. It stops at the
// row with an empty key. Rows with a key but no name are passed over, and a null table or a zero
// row size gives false.
bool any_name(const OptionItem* t, DWORD cb)
{
    // The null and zero tests stand before the key test: a null table is not read, and a zero step
    // cannot keep the loop on the same row for ever.
    for (const BYTE* p = reinterpret_cast<const BYTE*>(t); t && cb && reinterpret_cast<const OptionItem*>(p)->key[0]; p += cb)
        if (reinterpret_cast<const OptionItem*>(p)->name[0])
            return true;
    return false;
}

// The option-name tables that the description named, the N-up orders, destinations and limits.
void option_names(std::string& s)
{
    // Table number i selects the rows, their byte size and the kVocabTables entry alike, so the
    // three must keep the same order.
    for (size_t i = 0; i < cVocabTables; ++i) {
        const OptionItem* t = GetStaticOptionTable(i);
        const DWORD cb = StaticOptionRowSize(i);
        // A table without names is left out whole. Passing this test also proves that t is not
        // null and cb is not zero, which the row loop below relies on without testing again.
        if (!any_name(t, cb))
            continue;
        // The heading is the table's first section name; a table that lists no section goes by the
        // key of its first row.
        const char* sec = kVocabTables[i].sections[0] ? kVocabTables[i].sections[0] : kVocabTables[i].rows[0].key;
        s += std::string("option names ") + sec + " (" + std::to_string(cb) + "-byte rows):\n";
        for (const BYTE* p = reinterpret_cast<const BYTE*>(t); reinterpret_cast<const OptionItem*>(p)->key[0]; p += cb) {
            const auto* r = reinterpret_cast<const OptionItem*>(p);
            WCHAR name[48];
            // The copy takes the size of the local array, 48 characters, so the name field of a
            // row must be at least that long. The same 48 is DumpText's limit.
            std::memcpy(name, r->name, sizeof name);
            s += "  " + std::string(r->key) + " " + std::to_string(r->value) + " \"" + DumpText(name, 48) + "\"\n";
        }
    }
    s += "per-page items:\n";
    // An item with an empty key ends this table. Of an item's choices only the first key is
    // printed, enough to recognise the list, and "-" stands for an item without choices.
    for (const DeviceOptionDef* d = GetPerPageItemTable(); d->key[0]; ++d) {
        WCHAR n[48];
        std::memcpy(n, d->name, sizeof n);
        s += std::string("  ") + d->key + " " + std::to_string(d->value) + " \"" + DumpText(n, 48) + "\" choices " +
             (d->pValues ? d->pValues->key : "-") + "\n";
    }
    for (int k : {1, 2, 4}) {
        s += "destination names " + std::to_string(k) + ":\n";
        s += DumpOptionList(&GetDestinationNames(k)->head);
    }
    const TabPaper& tp = g_DefaultTabPaper;
    s += "default tab paper " + std::to_string(tp.nPaperSize) + " " + std::to_string(tp.sizPaper.cx) + "x" +
         std::to_string(tp.sizPaper.cy) + " offset " + std::to_string(tp.ofsHorzTab) + " tabs " +
         std::to_string(tp.nNumberOfTab) + " spaces " + std::to_string(tp.nSpaceAbove) + "," +
         std::to_string(tp.nSpaceBelow) + "," + std::to_string(tp.nGap) + "," + std::to_string(tp.nTextPosition) +
         " short edge " + std::to_string(tp.lTabEdge) + "\n";
    s += "copy-protect font \"" + DumpText(g_szCopyProtectFontName, CP_FONT_CCH) + "\"\n";
    s += "overlay none label \"" + DumpText(g_szOverlayNoneLabel, OVL_NONE_LABEL_CCH) + "\"\n";
    s += "range limits:\n";
    // This table has no end row; cRangeLimits alone bounds it.
    for (size_t i = 0; i < cRangeLimits; ++i)
        s += std::string("  ") + g_RangeLimits[i].section + " " + std::to_string(g_RangeLimits[i].nMin) + " " +
             std::to_string(g_RangeLimits[i].nMax) + "\n";
}

}  // namespace

// Joins the dumps of the single parts and then the settings that have no dump of their own, in a
// fixed order. It reads the module's globals directly, so it belongs between FrameworkAttach and
// FrameworkDetach: the latter frees the message tables, the constraint tables and the device model
// that are printed here.
std::string DumpFrameworkState()
{
    std::string s = DumpUiDeviceModel(pUiDeviceModel);
    s += DumpModelLists();
    s += DumpConstraintTables(g_ConstraintHeader);
    s += DumpFeatureTable();
    s += DumpConstraintIndex();
    s += DumpDispStringTables();
    option_names(s);
    s += "VersionCst \"" + DumpText(VersionCst, 32) + "\"\n";
    for (int t = 0; t < MSGTBL_COUNT; ++t) {
        s += std::string("messages ") + kMsgTableSections[t] + ":\n";
        for (int n = 0; n < MSG_TABLE_ENTRIES; ++n) {
            // The buffer is cleared anew for each entry, so an entry for which nothing is copied
            // reads as empty and not as the text before it. The constant counts bytes, hence the
            // halving to 16-bit characters.
            WCHAR text[MSG_LONG_TEXT_BYTES / 2] = {};
            CopyMsgTableEntry(MsgTableId(t), n, text, MSG_LONG_TEXT_BYTES / 2);
            // Empty entries are skipped but the printed number stays the table index: with only
            // entries 0 and 2 filled, the lines read 0 and 2.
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
    // The prefixes stand in the order of the object index used by the Obj arrays of SectionLists.
    // With o = 1 the five headings run from "Img_RGBProf" to "Img_Halftone"; a changed order would
    // print lists under the wrong object.
    static const char* const kObj[OBJ_COUNT] = {"Text_", "Img_", "Graph_"};
    for (int o = 0; o < OBJ_COUNT; ++o) {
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
    // The word "bound" speaks of the library handle only. The names after it are the entry points
    // whose pointer is set, so a name absent from a bound library's line is one that has no
    // pointer. kDDProcNames and apfn share the index.
    s += std::string("VARNEL_D ") + (g_DDProc.hLib ? "bound" : "not bound") + ":";
    for (int i = 0; i < DDP_COUNT; ++i)
        if (g_DDProc.apfn[i])
            s += std::string(" ") + kDDProcNames[i];
    s += "\n";
    return s;
}
