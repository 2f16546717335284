/*
 * Turns the installed options and the current page settings into an ordered list of picture layers
 * for the printer view; nothing is painted here. ReadPrinterViewOptions reduces each selected
 * option item to a small number, 0 meaning absent or not recognised. DrawPrinterLayers picks layer
 * ids from those numbers: the base, the tray unit, the finisher with its attachments, and then, if
 * highlighting is on, the parts in use. Several tables are indexed by these numbers, so the ranges
 * set by the reader and the table sizes must change together.
 */
#include <cstdio>
#include <cstring>

#include "common/feature_model.h"
#include "ddproc/picture/printer_view.h"

namespace {

// The number of the selected item among items named prefix1 ... prefixN; 0 otherwise.
int numbered(const DeviceOptionDef* pDefs, const DWORD* sel, const char* option, const char* prefix, int count,
             const char* suffix = "")
{
    char key[33];
    // No selected item gives 0, and so does a number above count: with count 4, "OpPunchKit3"
    // gives 3 and "OpPunchKit5" gives 0.
    if (!DdSelectedOptionItem(pDefs, sel, option, true, key)) return 0;
    for (int n = 1; n <= count; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%d%s", prefix, n, suffix);
        if (devmodel::EqualNoCase(key, name)) return n;
    }
    return 0;
}

int named(const DeviceOptionDef* pDefs, const DWORD* sel, const char* option, const char* item, int value = 1)
{
    char key[33];
    // The whole && expression is the condition, so value is returned only when an item is selected
    // and its name matches.
    return DdSelectedOptionItem(pDefs, sel, option, true, key) && devmodel::EqualNoCase(key, item) ? value : 0;
}

}  // namespace

PrinterViewOptions ReadPrinterViewOptions(const DeviceOptionDef* d, const DevOption* pdo)
{
    PrinterViewOptions o = {};
    const DWORD* s = pdo ? pdo->dwDeviceOptionIndex : nullptr;
    o.machine2 = named(d, s, "OpMachine", "OpMachine2");
    o.trayUnit = numbered(d, s, "OpInTrayUnit", "OpInTrayUnit", 6);
    o.inserter = named(d, s, "OpPIInTrayUnit", "OpPIInTrayUnit1");
    o.outputUnit = numbered(d, s, "OpOutTrayUnit", "OpOutTrayUnit", 3);
    o.punchKit = numbered(d, s, "OpPunchKit", "OpPunchKit", 4);
    o.saddleKit = named(d, s, "OpSaddleKit", "SaddleKit1");
    o.stacker = numbered(d, s, "OpStacker", "OpStacker", 4);
    o.stapler = named(d, s, "OpStaplerUnit", "OpStaplerUnit1");
    o.perfectBinder = named(d, s, "OpPerfectBinder", "OpPerfectBinder1");
    // Both calls test the same option and one item cannot match both names, so the sum is 0, 1 or
    // 2.
    o.streamPunch = named(d, s, "OpStreamPunch", "OpStreamPunch1") + named(d, s, "OpStreamPunch", "EnaOpStreamPunch", 2);
    o.coverSheet = named(d, s, "OpCoverSheetUnit", "OpCoverSheetUnit1");
    o.zFold = numbered(d, s, "OpZFoldUnit", "OpZFoldUnit", 4);
    o.ringBinder = named(d, s, "OpRingBinder", "OpRingBinder1");
    o.fax = named(d, s, "OpFAXUnit", "EnaOpFAXKit");
    o.openStacker = named(d, s, "OpOpenStacker", "OpOpenStacker1");
    o.relayUnit = named(d, s, "OpRelayUnit", "OpRelayUnit1");
    o.middleFinisher = named(d, s, "OpExtFNSUnit_Middle", "OpExtFNSUnit1_Middle");
    return o;
}

std::vector<PrinterLayer> DrawPrinterLayers(const PrinterViewOptions& o, const PrinterViewData& d)
{
    std::vector<PrinterLayer> out;
    auto mask = [&](int id) { out.push_back({id, false}); };
    auto pair = [&](int m, int i) {
        out.push_back({m, false});
        out.push_back({i, true});
    };
    mask(101);
    // Entry 0 is a filler because units count from 1; unit 4 gives layer 201. No unit adds no
    // layer.
    static const int kTrayUnit[7] = {0, 105, 103, 104, 201, 202, 210};
    if (o.trayUnit >= 1 && o.trayUnit <= 6) mask(kTrayUnit[o.trayUnit]);

    // Both branches below test these in the same order, so a Z-fold unit hides a stream punch or
    // ring binder from the choice. Stream punch 2 comes last, but also alters the middle
    // finisher's layers.
    const bool zf = o.zFold != 0, sp1 = o.streamPunch == 1, sp2 = o.streamPunch == 2, rb = o.ringBinder != 0;
    const bool mf = o.middleFinisher == 1;
    int finisher = 0;
    if (o.stapler != 1) {
        if (o.openStacker != 1) {
            finisher = 203;
        } else if (zf) {
            // Attachment layers are added at once, while the finisher's id is only noted and added
            // after the whole choice, so it follows them in the list.
            mask(223), finisher = 106;
        } else if (sp1) {
            mask(224), finisher = 107;
        } else if (rb) {
            mask(225), finisher = 108;
        } else if (mf) {
            if (sp2) mask(227), mask(212), mask(214);
            else mask(233), mask(232);
            finisher = 213;
        } else if (sp2) {
            mask(226), mask(214), finisher = 213;
        } else {
            finisher = 211;
        }
    } else {
        // Four-way choices: cover sheet unit and saddle kit / cover sheet only / saddle only / neither.
        const int way = o.coverSheet == 1 ? (o.saddleKit == 1 ? 0 : 1) : (o.saddleKit == 1 ? 2 : 3);
        // Arguments go in the order of way: both units, cover sheet only, saddle only, neither.
        // With a Z-fold unit and only the cover sheet, way is 1 and the layer 114.
        auto pick = [&](int a, int b, int c, int e) { return way == 0 ? a : way == 1 ? b : way == 2 ? c : e; };
        if (zf) {
            mask(pick(116, 114, 115, 113)), finisher = 106;
        } else if (sp1) {
            mask(pick(120, 118, 119, 117)), finisher = 107;
        } else if (rb) {
            mask(pick(124, 122, 123, 121)), finisher = 108;
        } else if (mf) {
            // The second set of ids rises from way 0 to 3, whereas in the other calls the lowest
            // id belongs to "neither", so the order of one call cannot be copied to another.
            if (sp2) mask(pick(222, 220, 221, 219)), mask(212), mask(214);
            else mask(pick(228, 229, 230, 231)), mask(232);
            finisher = 213;
        } else if (sp2) {
            mask(pick(218, 216, 217, 215)), mask(214), finisher = 213;
        } else {
            // With no attachment the finisher's own layer shows the cover sheet and saddle
            // variants.
            finisher = pick(112, 110, 111, 109);
        }
    }
    mask(finisher);
    if (!d.bHighlight) return out;

    // The extra byte keeps the name terminated even when it fills all 32.
    char tray[33] = {};
    std::memcpy(tray, d.szInTray, 32);
    auto is = [&](const char* k) { return devmodel::EqualNoCase(tray, k); };
    if (is("InTray1")) pair(130, 129);
    else if (is("InTray2")) pair(132, 131);
    else if (is("InTray3")) {
        // Entries are the first id of a pair and the second is one lower: unit 2 gives 126 and
        // 125. Unit 6 has no entry, so nothing is highlighted for it.
        static const int kMask[6] = {0, 134, 126, 128, 207, 209};
        if (o.trayUnit >= 1 && o.trayUnit <= 5) pair(kMask[o.trayUnit], kMask[o.trayUnit] - 1);
    } else if (is("InTray4") && o.trayUnit == 1) pair(136, 135);
    else if (is("InTray5") && o.trayUnit == 1) pair(138, 137);
    else if (is("InTrayManual") && o.trayUnit >= 4 && o.trayUnit <= 6) pair(205, 204);

    // Finisher kinds in the order the cover, bin and stacker tables list them.
    const int kind = zf ? 0 : sp1 ? 1 : rb ? 2 : (sp2 && mf) ? 3 : sp2 ? 4 : mf ? 5 : 6;
    if (o.coverSheet == 1) {
        static const int kE1[7] = {144, 148, 152, 194, 196, 253, 140};
        static const int kE2[7] = {146, 150, 154, 198, 200, 255, 142};
        // The two tests are independent, so both trays can be lit. With a ring binder, kind is 2
        // and the first tray gives 152 and 151.
        if (d.bCoverFromFirstTray) pair(kE1[kind], kE1[kind] - 1);
        if (d.bCoverFromSecondTray) pair(kE2[kind], kE2[kind] - 1);
    }
    const bool ringBound = o.ringBinder == 1 && d.bRingBinding;
    if (o.stapler == 1) {
        static const int kA[7] = {164, 170, 176, 190, 184, 237, 158};
        static const int kB[7] = {166, 172, 178, 192, 186, 239, 160};
        static const int kFold[7] = {162, 168, 174, 188, 182, 235, 156};
        // At most one of the two bin pairs is added, and the first test wins.
        if (d.bOutBin258or259) pair(kA[kind], kA[kind] - 1);
        else if (d.bOutBin260or271) pair(kB[kind], kB[kind] - 1);
        // Folding by itself is not enough: it needs one of the three modes, unless centre staple
        // and fold is set, and in either case the saddle kit.
        if (o.saddleKit == 1 &&
            (d.bCenterStapleFold || (d.bFolding && (d.bFoldMode15 || d.bFoldMode13 || d.bFoldMode14))))
            pair(kFold[kind], kFold[kind] - 1);
        if (ringBound) pair(180, 179);
    }
    if (o.openStacker == 1 && d.bOutBin286) {
        // This table holds the lower id of each pair, unlike those above, hence the + 1 in the
        // call: kind 0 gives 241 and 240.
        static const int kStack[7] = {240, 242, 244, 248, 246, 250, 514};
        pair(kStack[kind] + 1, kStack[kind]);
        if (ringBound) pair(180, 179);
    }
    if (o.relayUnit == 1 && d.bOutBin287) pair(517, 516);
    return out;
}
