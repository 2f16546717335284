// Dump of the start-up data beside the model record: row details the plain list dump leaves out.
#include "dproc/model/devicemodel/lists_dump.h"

#include <cstdio>

#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_dump.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "common/devdmode.h"

namespace {

// Turns the state left by start-up into one text: version strings, tray and weight-unit tables,
// the lists of the current model, the built-in device option defaults and the tray report lists.
// DumpModelLists appends section after section to a single string, and a source pointer that is
// null yields no rows. Narrow text passes through text8, which stops at a zero byte or at the
// field width and puts ? for quotes and unprintable bytes. Wide text goes through DumpText, and
// plain option rows through DumpOptionList. The code only reads globals, so the result reflects
// whatever has been loaded by the time of the call.
std::string text8(const char* p, size_t cb)
{
    std::string s;
    for (size_t i = 0; i < cb && p[i]; ++i)
        s += (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"') ? p[i] : '?';
    return s;
}

std::string num(long v) { return std::to_string(v); }

}  // namespace

std::string DumpModelLists()
{
    std::string s;
    s += "versions: basic \"" + DumpText(VersionBasic, 32) + "\" uisetup \"" + DumpText(VersionUISetup, 32) +
         "\" localize \"" + DumpText(VersionLocalize, 32) + "\" command \"" + DumpText(VersionCommand, 32) +
         "\" driver \"" + DumpText(VersionDriver, 32) + "\"\n";
    s += "input trays:\n";
    // An empty key skips the row but does not end the loop, so filled rows after a gap are still
    // printed.
    for (const InTrayTableRow& r : InTrayTable)
        if (r.key[0])
            s += "  \"" + text8(r.key, 32) + "\" code=" + num(r.nTrayCode) + " number=" + num(r.wTrayNumber) +
                 " extra=\"" + text8(r.extra, 128) + "\"\n";
    // Without a model the sections up to the media weight names drop out, while the tables and
    // defaults after them are still printed.
    const UiDeviceModel* m = pUiDeviceModel;
    if (m) {
        s += "paper details:\n";
        // The generic list pointer is read as the full row type, and ++p steps by the size of that
        // type. An empty key ends the list.
        for (const auto* p = reinterpret_cast<const PaperEntry*>(m->pPaperSize); p && p->key[0]; ++p)
            s += "  \"" + text8(p->key, 32) + "\" " + num(p->nWidth) + "x" + num(p->nLength) + " text=\"" +
                 text8(p->textA, 128) + "\",\"" + text8(p->textB, 32) + "\" half=" +
                 (p->bHalfValid ? "\"" + text8(p->halfKey, 32) + "\" " + num(p->halfId) : std::string("none")) +
                 " country=" + num(p->countries[0]) + "\n";
        // The row types keep their extra text at different places, so the caller passes the byte
        // offset of that field and one loop serves six lists. A null list prints nothing, not even
        // its heading.
        auto extras = [&](const char* name, const OptionItem* list, size_t extraAt) {
            if (!list)
                return;
            s += std::string("extra texts ") + name + ":\n";
            for (const OptionItem* it = list; it->key[0]; it = NextOptionItem(it))
                s += "  \"" + text8(it->key, 32) + "\" \"" +
                     text8(reinterpret_cast<const char*>(it) + extraAt, 128) + "\"\n";
        };
        extras("InTray", m->pInTray, offsetof(TrayOptionItem, extra));
        extras("MediaType", m->pMediaType, offsetof(ExtraOptionItem, extra));
        extras("OutputTray", m->pOutputTray, offsetof(ExtraLongOptionItem, extra));
        extras("Staple", m->pStaple, offsetof(ParamOptionItem, extra));
        extras("HolePunch", m->pHolePunch, offsetof(ParamOptionItem, extra));
        extras("PBCoverTray", m->pPBCoverTray, offsetof(ExtraLongOptionItem, extra));
        if (m->pTabPaperPaperSize) {
            s += "tab papers:\n";
            for (const auto* t = reinterpret_cast<const TabPaperEntry*>(m->pTabPaperPaperSize); t->key[0]; ++t)
                s += "  \"" + text8(t->key, 32) + "\" paper=\"" + text8(t->paperKey, 32) + "\" short=" +
                     num(t->bShortTab) + "\n";
        }
        if (m->pResolution) {
            s += "resolutions:\n";
            for (const auto* r = reinterpret_cast<const ResolutionEntry*>(m->pResolution); r->key[0]; ++r)
                s += "  \"" + text8(r->key, 32) + "\" " + num(r->nResoH) + "x" + num(r->nResoV) + " combined=" +
                     num(r->nResoHV) + " bits=" + num(r->nBitDepth) + "\n";
        }
        if (m->pMediaWeight) {
            s += "media weight unit names:\n";
            // Each weight row carries a name per unit. Columns with an empty name are skipped, so
            // a row may print several lines or none.
            for (const auto* w = reinterpret_cast<const MediaWeightEntry*>(m->pMediaWeight); w->key[0]; ++w)
                for (const WeightUnitColumn& c : w->units)
                    if (c.name[0])
                        s += "  \"" + text8(c.key, 32) + "\" \"" + DumpText(c.name, 48) + "\"\n";
        }
    }
    s += "weight units:\n";
    for (const WeightUnitRow& r : WeightUnitTable)
        if (r.text[0])
            s += "  \"" + text8(r.unitKey, 32) + "\" \"" + DumpText(r.text, 48) + "\"\n";
    const DevOption& d = BuiltInDefaultDevOption;
    s += "device options (count " + num(d.dwDeviceOptionCount) + "):\n";
    DWORD i = 0;
    // The counter i moves in step with o because the default of an option is found by its
    // position. Positions from DEVDMODE_DEVICE_OPTIONS on have no slot in the index array and
    // print "-" instead of reading past it.
    for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0]; ++o, ++i) {
        s += "  \"" + text8(o->key, 32) + "\" value=" + num(o->value) + " name=\"" + DumpText(o->name, 48) +
             "\" default=" + (i < DEVDMODE_DEVICE_OPTIONS ? num(d.dwDeviceOptionIndex[i]) : std::string("-")) + "\n";
        std::string rows = DumpOptionList(o->pValues);
        // Indents each line of the nested list by two more spaces. For "ab\ncd\n" the first
        // newline is at 2, so three characters are copied and the next line starts at 3. The
        // search cannot miss, because DumpOptionList ends its text with a newline on each of its
        // return paths.
        for (size_t at = 0; at < rows.size();) {
            const size_t nl = rows.find('\n', at);
            s += "  " + rows.substr(at, nl - at + 1);
            at = nl + 1;
        }
    }
    const TraySetting& t = d.TraySetting[0];
    s += "tray defaults: paper=" + num(t.nPaperSize) + " type=" + num(t.nPaperType) + " weight=" +
         num(t.nPaperWeight) + " colour=" + num(t.nPaperColor) + " punched=" + num(t.nPaperPrePunched) +
         " weight unit=" + num(d.nDevWeightUnit) + " autoacquisition=" + num(d.nAutoAcquisition) + " emfspool=" +
         num(d.nEMFSpool) + " faxconfirm=" + num(d.nConfirmFaxNumber) + " overlayshared=" + num(d.nOverlayShared) +
         "\n";
    // The labels follow the slot order of apList, so a change in that order must be made here too.
    static const char* const kSlot[MTL_COUNT] = {"size", "orientation", "type", "weight", "colour", "-", "pre-punched"};
    for (int l = 0; g_pMediaTypeLists && l < MTL_COUNT; ++l)
        if (g_pMediaTypeLists->apList[l])
            s += std::string("tray report ") + kSlot[l] + ":\n" + DumpOptionList(g_pMediaTypeLists->apList[l]);
    return s;
}
