// Dump of the display-string tables: each loaded table's records with their ids, then the hand-on texts.
#include "dproc/model/texts/disp_string_dump.h"
#include "dproc/model/texts/disp_string_tables.h"
#include <cstring>

#include "dproc/model/devicemodel/model_dump.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/model/watermarks/wm_fonts.h"

// Writes the loaded texts as readable lines: the display-string tables in load order, the hand-on
// texts, then the N-up names, watermark fonts and factory watermarks. It reads the global tables
// as they stand and changes none of them, so it shows the result of a load only when called after
// it.
std::string DumpDispStringTables()
{
    std::string s;
    for (int i = 0; i < kDispStringLoadCount; ++i) {
        // Rows without a table have no records to print; the texts they load appear among the
        // hand-on texts. A table named in two rows is printed twice with the same records, as the
        // tone-curve table is under Dlg_ColorAdjust and Dlg_ColorAdjust_T1.
        if (!kDispStringLoads[i].table)
            continue;
        s += std::string("display strings ") + kDispStringLoads[i].section + ":\n";
        for (const DispString* r = kDispStringLoads[i].table; r->ctrlIds[0] != 0; ++r) {
            std::string ids;
            // The ids stop at the first 0, so a record with {140, 209} prints [140,209] and a text
            // without a control prints [-1].
            for (int k = 0; k < DISPSTR_MAX_IDS && r->ctrlIds[k] != 0; ++k)
                ids += (k ? "," : "") + std::to_string(r->ctrlIds[k]);
            // A key can fill its field without a terminator, so the field size bounds its length.
            s += "  " + std::string(r->key, strnlen(r->key, DISPSTR_KEY_CB)) + " [" + ids + "] \"" +
                 DumpText(r->text, DISPSTR_TEXT_CCH) + "\"\n";
        }
    }
    s += "hand-on texts:\n";
    HandOnInfo h;
    // GetHandOnInfo answers FALSE past its last row, which ends the loop without a count.
    for (int i = 0; GetHandOnInfo(i, &h); ++i)
        s += std::string("  ") + h.section + "/" + h.key + " \"" + DumpText(h.text, h.cch) + "\"\n";
    s += "N-up names:\n";
    for (const NupOptionItem* r = g_NupNameTable; r->head.key[0]; ++r)
        s += "  " + std::string(r->head.key) + " " + std::to_string(r->head.value) + " id " +
             std::to_string(r->dwStringId) + " \"" + DumpText(r->head.name, 48) + "\"\n";
    s += "watermark fonts " + std::to_string(g_WMFonts.nNames) + ", default \"" +
         DumpText(g_WMFonts.szDefault, WM_FONT_CCH) + "\":\n";
    for (int i = 0; i < g_WMFonts.nNames; ++i)
        s += "  \"" + DumpText(g_WMFonts.aszName[i], WM_FONT_CCH) + "\"\n";
    const FactoryWatermarks& w = g_FactoryWatermarks;
    s += "factory watermarks " + std::to_string(w.nInfo) + ", none label \"" + DumpText(w.szNoneLabel, 32) + "\":\n";
    {
        WCHAR font[32];
        std::memcpy(font, w.DefaultSettings.szFontName, sizeof font);
        s += "  default settings: colour " + std::to_string(w.DefaultSettings.crColor) + " font \"" +
             DumpText(font, 32) + "\"\n";
    }
    for (int i = 0; i < w.nInfo; ++i) {
        const WMInfo& m = w.aInfo[i];
        // The packed record's texts may sit at odd addresses.
        WCHAR title[32], str[129], font[32];
        std::memcpy(title, m.szWmkTitle, sizeof title);
        std::memcpy(str, m.szWmkStr, sizeof str);
        std::memcpy(font, m.szFontName, sizeof font);
        s += "  " + std::string(m.szKey, strnlen(m.szKey, sizeof m.szKey)) + " \"" + DumpText(title, 32) +
             "\" \"" + DumpText(str, 129) + "\" font \"" + DumpText(font, 32) + "\" style " +
             std::to_string(m.nStyle) + " size " + std::to_string(m.wSize) + " colour " + std::to_string(m.crColor) +
             " angle " + std::to_string(m.nAngle) + " pos " + std::to_string(m.ptWmkPos.x) + "," +
             std::to_string(m.ptWmkPos.y) + " frame " + std::to_string(m.wFrame) + " flags " +
             std::to_string(m.bBkGrnd) + std::to_string(m.bFstPg) + std::to_string(m.bMultiStamp) + "\n";
    }
    return s;
}
