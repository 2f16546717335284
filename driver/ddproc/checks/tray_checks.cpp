/*
 * Decides when an entry paper or a perfect-binding cover tray must be stopped, picks the message
 * number for it, and reports the installed trays to capability queries. For covers,
 * DdGetCoverCauses judges one tray, DdCheckStopPBCover combines the trays and turns their causes
 * into messages, and the export only gathers the output pointers. Message outputs are written only
 * when there is a number to give, so callers must set them beforehand.
 */
#include "ddproc/checks/tray_checks.h"

#include <cstring>

#include "common/feature_model.h"

namespace {

bool entry_tray(WORD tray) { return tray >= 1001 && tray <= 1005; }

void put(LONG* p, LONG message)
{
    // A message of 0 leaves the caller's value as it was, so a check can return 1 without having
    // written a message.
    if (p && message > 0) *p = message;
}

// Message of a stopped entry paper, by kind and item.
LONG stop_message(LONG item, WORD tray, LONG kind, LONG unit)
{
    switch (kind) {
    case 1:
        if (item == 1610) return entry_tray(tray) ? 699 : 628;
        // Unit 2 turns 698 into 705.
        if (item == 3017) return MapWeightUnitMessage(698, unit);
        return 628;
    case 3: return item == 1610 ? 643 : 0;
    case 2: return 640;
    default: return 0;
    }
}

// The message of the first usable tray when the user should move the cover there.
LONG tray_change_message(LONG f)
{
    // The numbers are not one run: tray 1 gives 608, tray 2 gives 654 and tray 8 gives 660. A
    // value outside 1 to 8 gives 661.
    static const LONG kMessages[8] = {608, 654, 655, 656, 657, 658, 659, 660};
    return f >= 1 && f <= 8 ? kMessages[f - 1] : 661;
}

LONG cause_message(int cause, LONG kind, LONG unit)
{
    if (kind != 1) return 0;
    // Entry 0 only keeps the indexes aligned, because the weight message depends on the unit and
    // is mapped below.
    static const LONG kFixed[4] = {0, 737, 791, 816};
    return cause == 0 ? MapWeightUnitMessage(698, unit) : kFixed[cause];
}

// The order weight, punched, perPage, type must match cause_message and the pointer order in
// DdCoverMessages, or a cause would write its message to another cause's output.
bool cause_of(const DdCoverCauses& c, int i)
{
    return i == 0 ? c.weight : i == 1 ? c.punched : i == 2 ? c.perPage : c.type;
}

}  // namespace

// Units 1 to 10 select from three separate runs: 698 becomes 704 to 713, 714 becomes 715 to 724,
// and 702 becomes 725 to 734. Other units keep the base message.
LONG MapWeightUnitMessage(LONG message, LONG unit)
{
    if (unit <= 0 || unit > 10) return message;
    switch (message) {
    case 698: return 703 + unit;
    case 714: return 714 + unit;
    case 702: return 724 + unit;
    default: return message;
    }
}

PLAT_EXPORT LONG DDProc_CheckStopEntryPaper(WORD media, WORD tray, LONG item, LONG kind, LONG* pMessage, BYTE flag,
                                            LONG unit)
{
    const bool trayItem = item == 1610 || item == 3014 || item == 3020 || item == 3023;
    if ((!trayItem && item != 3017) || media == 0) return 0;
    bool stop = false;
    // Tested before flag, so an entry tray stops whatever the medium and takes its message from
    // stop_message.
    if (trayItem && entry_tray(tray)) {
        stop = true;
    } else if (flag && (item == 3014 || item == 1610)) {
        // With flag set, only these two media pass. For the rest kind 1 and unit 3 give 727, while
        // kind 2 stops without a message.
        if (media == 260 || media == 261) return 0;
        put(pMessage, kind == 1 ? MapWeightUnitMessage(702, unit) : kind == 3 ? 643 : kind == 4 ? 640 : 0);
        return 1;
    } else if (trayItem) {
        stop = !(tray == 260 || tray == 263) && media == 267;
    } else {
        // Item 3017 passes if either the tray or the medium is accepted: tray 22 with medium 257
        // passes, tray 1 with 262 passes, and tray 1 with 257 stops.
        stop = !((tray >= 21 && tray <= 25) || tray == 31) && !(media >= 261 && media <= 264);
    }
    if (!stop) return 0;
    put(pMessage, stop_message(item, tray, kind, unit));
    return 1;
}

PLAT_EXPORT LONG DDProc_CheckPPSSettingChangeCBTray(WORD tray) { return entry_tray(tray) ? 1 : 0; }

DdCoverCauses DdGetCoverCauses(const OEMDEV& dm, const InterSheetList* pList, int tray)
{
    DdCoverCauses c = {};
    // Only the per-tray records exist; a tray beyond them cannot feed the cover.
    if (tray < 1 || tray > int(sizeof dm.PTInfoEach / sizeof dm.PTInfoEach[0])) {
        // Setting every cause makes any() true, so the callers treat such a tray as unusable.
        c.weight = c.punched = c.perPage = c.type = true;
        return c;
    }
    const PTInfo& r = dm.PTInfoEach[tray - 1];
    const SHORT w = r.nPaperWeight, t = r.nPaperType2;
    c.weight = !(w == 257 || (w >= 261 && w <= 264));
    c.punched = r.nPaperPrePunched != 0;
    c.type = !((t >= 256 && t <= 262) || t == 264 || t == 324);
    if (dm.CoverMFP.bUsePerPageSet && pList && pList->pRows) {
        // The cap of 4096 rows bounds the loop whatever count the list states.
        for (DWORD i = 0; i < pList->ISPageListNum && i < 4096; ++i) {
            LONG src = pList->pRows[i].nPaperSource;
            // 0x7FFF stands for the document's default source and must be replaced before
            // comparing. Sources are tray numbers plus 256, so tray 2 matches 258.
            if (src == 0x7FFF) src = dm.nDefaultSource;
            if (src == tray + 256) {
                c.perPage = true;
                break;
            }
        }
    }
    return c;
}

LONG DdCheckStopPBCover(const OEMDEV& dm, const InterSheetList* pList, LONG trayIndex, LONG kind, WORD ctrl,
                        const DdCoverMessages& out, LONG trayCount, LONG* pFirstUsable)
{
    if (!dm.bPerfectBinding) return 0;
    DdCoverCauses own = {};
    // These two controls judge the chosen tray and stop only if it has a cause. Control 2311 has
    // no single tray to judge, so all four causes are taken as present.
    if (ctrl == 1086 || ctrl == 1094) {
        if (trayIndex < 1 || trayIndex > 8) return 0;
        own = DdGetCoverCauses(dm, pList, int(trayIndex));
        if (!own.any()) return 0;
    } else if (ctrl == 2311) {
        own = {true, true, true, true};
    } else {
        return 0;
    }
    LONG f = DD_NO_USABLE_TRAY;
    DdCoverCauses seen = {};
    // trayCount is exclusive: 5 scans trays 1 to 4. The scan ends at the first usable tray, so
    // seen is complete only when none was found, which is the only case that reads it.
    for (LONG n = 1; n < trayCount; ++n) {
        const DdCoverCauses c = DdGetCoverCauses(dm, pList, int(n));
        if (!c.any()) {
            f = n;
            break;
        }
        seen.weight |= c.weight;
        seen.punched |= c.punched;
        seen.perPage |= c.perPage;
        seen.type |= c.type;
    }
    // Kinds 1 and 6 stop here only if no tray is usable. Other kinds stop only if trayIndex is
    // outside 1 to 8 and the cover mode is not 1.
    if (ctrl == 2311) {
        if (kind == 6 || kind == 1) {
            if (f != DD_NO_USABLE_TRAY) return 0;
        } else if ((trayIndex >= 1 && trayIndex <= 8) || dm.nCoverMode == 1) {
            return 0;
        }
    }
    // Written only when the check stops; the earlier returns leave the caller's value alone.
    if (pFirstUsable) *pFirstUsable = f;
    const LONG unit = dm.nWeightUnitDoc;
    for (int i = 0; i < 4; ++i) {
        if (!cause_of(own, i)) continue;
        // With no usable tray, kind 2 has no tray to suggest: the tray's own outputs say so with
        // the no-usable-tray message too.
        put(out.tray[i], kind == 2 ? tray_change_message(f) : cause_message(i, kind, unit));
    }
    // With a trayCount of 1 or less nothing was scanned, so seen is empty and these outputs stay
    // untouched.
    if (f == DD_NO_USABLE_TRAY) {
        for (int i = 0; i < 4; ++i) {
            if (!cause_of(seen, i)) continue;
            put(out.scanned[i], kind == 2 ? (dm.nCoverMode == 1 ? 0 : 661) : cause_message(i, kind, unit));
        }
    }
    return 1;
}

PLAT_EXPORT LONG DDProc_CheckStopPBCoverTray(DdPageContext ctx, const InterSheetList* pList, LONG trayIndex, LONG kind,
                                             WORD ctrl, LONG* pW, LONG* pH, LONG* pS, LONG* pT, LONG* pScanW,
                                             LONG* pScanH, LONG* pScanS, LONG* pScanT, LONG trayCount,
                                             LONG* pFirstUsable)
{
    const OEMDEV* dm = DdGetDocDMode(ctx);
    if (!dm) return 0;
    const DdCoverMessages out = {{pW, pH, pS, pT}, {pScanW, pScanH, pScanS, pScanT}};
    return DdCheckStopPBCover(*dm, pList, trayIndex, kind, ctrl, out, trayCount, pFirstUsable);
}

PLAT_EXPORT LONG DDProc_lGetMaxCheckValue(const DeviceOptionDef* pDefs, const DWORD* pSelection)
{
    char key[33];
    // 0 stands both for a selection that cannot be resolved and for an item not listed below.
    if (!DdSelectedOptionItem(pDefs, pSelection, "OpInTrayUnit", true, key)) return 0;
    if (devmodel::EqualNoCase(key, "DisOpInTrayUnit")) return 3;
    if (devmodel::EqualNoCase(key, "OpInTrayUnit1") || devmodel::EqualNoCase(key, "OpInTrayUnit2")) return 6;
    if (devmodel::EqualNoCase(key, "OpInTrayUnit3") || devmodel::EqualNoCase(key, "OpInTrayUnit4")) return 21;
    return 0;
}

namespace {

bool tray_installed(const DeviceOptionDef* pDefs, const DevOption* pdo, const OptionItem& tray)
{
    char option[40] = "Op";
    std::memcpy(option + 2, tray.key, 32);
    // The key may fill all 32 bytes, which end at index 33, so the terminator goes at 34.
    option[34] = 0;
    char selected[33];
    // A tray without a resolvable option counts as installed.
    if (!pdo || !DdSelectedOptionItem(pDefs, pdo->dwDeviceOptionIndex, option, true, selected)) return true;
    char head[12] = {};
    // Only the first 11 characters, the length of "EnaOpInTray", are compared, so a tray-specific
    // ending does not matter.
    std::memcpy(head, selected, 11);
    return devmodel::EqualNoCase(head, "EnaOpInTray");
}

}  // namespace

PLAT_EXPORT LONG DDProc_DeviceCapabilities(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const void*,
                                           const DevOption* pdo, WORD index, void* pOut, LONG* pResult)
{
    if (!pResult) return 0;
    switch (index) {
    case 6:     // DC_BINS
    case 12: {  // DC_BINNAMES
        // Both queries skip the same trays, so bin n and name n belong together. A null pOut only
        // counts; since no buffer size is passed, the caller must provide room for that count.
        LONG n = 0;
        const BYTE* p = pModel ? reinterpret_cast<const BYTE*>(pModel->pInTray) : nullptr;
        for (int guard = 0; p && guard < 4096; ++guard) {
            OptionItem tray;
            std::memcpy(&tray, p, sizeof tray);
            // Records vary in length and are stepped by their own cb. An empty key ends the list,
            // and so does a cb below the structure size, which could otherwise keep the walk in
            // place.
            if (!tray.key[0] || tray.cb < sizeof(OptionItem)) break;
            p += tray.cb;
            if (!tray_installed(pDefs, pdo, tray)) continue;
            if (pOut && index == 6) {
                const WORD v = WORD(tray.value);
                std::memcpy(static_cast<BYTE*>(pOut) + size_t(n) * sizeof v, &v, sizeof v);
            } else if (pOut) {
                WCHAR name[24] = {};
                // Copies at most 23 characters, so each 24-character slot keeps a terminator.
                for (int i = 0; i < 23 && tray.name[i]; ++i) name[i] = tray.name[i];
                std::memcpy(static_cast<BYTE*>(pOut) + size_t(n) * sizeof name, name, sizeof name);
            }
            ++n;
        }
        *pResult = n;
        return 1;
    }
    case 7:  // DC_DUPLEX
        *pResult = 1;
        return 1;
    case 30: {  // DC_STAPLE
        // Stapling is reported only if the option resolves to an item other than the Dis one; a
        // missing option record gives 0.
        char key[33];
        *pResult = pdo && DdSelectedOptionItem(pDefs, pdo->dwDeviceOptionIndex, "OpStaplerUnit", true, key) &&
                           !devmodel::EqualNoCase(key, "DisOpStaplerUnit")
                       ? 1 : 0;
        return 1;
    }
    default:
        return 0;
    }
}
