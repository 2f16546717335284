/*
 * Judges punch and staple settings by looking up paper keywords in fixed groups. The exports take
 * the document settings from the page context and pass them to the Dd functions, which turn size
 * codes into keywords, derive the binding class and run down an ordered list of rules. The first
 * rule that matches decides, so the order of the returns is part of the logic. A result of 1 keeps
 * the setting possible and 0 refuses or releases it. Nothing is stored between calls.
 */
#include "ddproc/checks/finishing_checks.h"

#include <cstring>

#include "ddproc/model/ddproc_model.h"

namespace {

// The member list has no count and ends at a null pointer. Groups overlap: "A5" is in G3, G8, G12
// and G17, so one paper can satisfy several rules.
struct PaperGroup {
    const char* name;
    const char* const* members;
};

// Appends the nullptr that ends the walk in DdInPaperGroup. A new group also needs its row in
// kGroups, since a name without one matches no paper and its rules silently never apply.
#define GROUP(n, ...) const char* const k##n[] = {__VA_ARGS__, nullptr};
GROUP(G1, "SRA3", "JpnPostcard", "A3W", "A4W", "A5W", "B4W", "B4W_ISO", "B5W", "B5W_ISO", "11x17W", "12x18W",
      "8half11W", "5half8halfW", "UserPaper")
GROUP(G2, "A4Tab", "8half11TAB")
GROUP(G3, "5half8half", "A5", "8half11", "A4")
GROUP(G4, "12x18inch", "11x17inch", "8half14", "8x13", "8half13", "8qtr13", "8hq13qtr", "SRA4", "A3", "B4_JIS",
      "B4_ISO", "8K")
GROUP(G5, "8half11", "SRA4", "A4", "B5_JIS", "B5_ISO", "16K")
GROUP(G6, "A3", "B4_JIS", "B4_ISO", "8K", "12x18inch", "11x17inch", "8half14", "8half13", "8x13", "8qtr13",
      "8hq13qtr", "SRA4", "SRA3")
GROUP(G7, "16K", "9x11inch")
GROUP(G8, "A5", "B5_ISO", "5half8half")
GROUP(G9, "JpnPostcard")
GROUP(G10, "5half8half", "A5W", "B5W", "B5W_ISO", "5half8halfW")
GROUP(G11, "A4", "B5_JIS", "B5_ISO", "16K", "8half11", "A4W", "B5W", "B5W_ISO", "8half11W", "UserPaper")
GROUP(G12, "A5", "5half8half", "A5W", "5half8halfW")
GROUP(G13, "A3", "B4_JIS", "B4_ISO", "12x18inch", "11x17inch", "SRA3", "8K", "8half14", "A3W", "B4W", "B4W_ISO",
      "12x18W", "11x17W", "UserPaper")
GROUP(G14, "8half13", "8x13", "8qtr13", "8hq13qtr", "SRA4")
GROUP(G15, "5half8half")
GROUP(G16, "A5W", "B5W", "B5W_ISO", "5half8halfW")
GROUP(G17, "A4", "A5", "B5_JIS", "B5_ISO", "8half11", "A4W", "8half11W")
GROUP(O1, "OutA4", "OutA5", "OutB5_JIS", "OutB5_ISO", "Out8half11", "OutA4W", "Out8half11W")
GROUP(O2, "Out16K", "Out9x11inch")
GROUP(O3, "OutA3", "OutB4_JIS", "OutSRA3", "OutB4_ISO", "Out11x17inch", "Out8K", "Out8half14", "OutA3W", "OutB4W",
      "OutB4W_ISO", "Out11x17W", "Out12x18inch", "Out12x18W")
GROUP(O4, "OutA5", "Out5half8half", "OutA5W", "Out5half8halfW")
GROUP(O5, "OutA4", "OutB5_JIS", "OutB5_ISO", "Out16K", "Out8half11", "OutA4W", "OutB5W", "OutB5W_ISO", "Out8half11W",
      "OutUserPaper")
#undef GROUP

const PaperGroup kGroups[] = {
    {"G1", kG1}, {"G2", kG2}, {"G3", kG3}, {"G4", kG4}, {"G5", kG5}, {"G6", kG6}, {"G7", kG7}, {"G8", kG8},
    {"G9", kG9}, {"G10", kG10}, {"G11", kG11}, {"G12", kG12}, {"G13", kG13}, {"G14", kG14}, {"G15", kG15},
    {"G16", kG16}, {"G17", kG17}, {"O1", kO1}, {"O2", kO2}, {"O3", kO3}, {"O4", kO4}, {"O5", kO5}};

bool in(const char* group, const char* kw) { return DdInPaperGroup(group, kw); }

// The keywords every check reads: P the effective paper, I the input paper, O the output size.
struct Keywords {
    const char* P;
    const char* I;
    const char* O;
};

Keywords keywords_of(const devmodel::UiDeviceModel* m, const OEMDEV& dm)
{
    const bool original = dm.nOutPaperSize == 357 || dm.nOutPaperSize == 358;
    return {DdPaperKeyword(m, original ? dm.nPaperSize : dm.nOutPaperSize), DdPaperKeyword(m, dm.nPaperSize),
            DdOutSizeKeyword(m, dm.nOutPaperSize)};
}

// Both ends of 512 to 541 count, while 542 to 4096 do not.
bool user_size(LONG code) { return (code >= 512 && code <= 541) || code >= 4097; }

}  // namespace

bool DdInPaperGroup(const char* group, const char* kw)
{
    // This test must precede strcmp, which cannot take a null pointer; it also lets the rules pass
    // a keyword on unchecked.
    if (!kw || !kw[0]) return false;
    for (const PaperGroup& g : kGroups) {
        if (std::strcmp(g.name, group) != 0) continue;
        for (const char* const* m = g.members; *m; ++m)
            if (std::strcmp(*m, kw) == 0) return true;
        return false;
    }
    return false;
}

// Settings outside the accepted domain, such as an N-up of 6 or 10, leave all five flags false, so
// the binding rules of the callers do not apply to them.
DdBindingClass DdGetBindingClass(const OEMDEV& dm)
{
    DdBindingClass c = {};
    const int o = dm.nOrientation, bNup = dm.bNup, nNup = dm.nNup, b = dm.nBinding, lay = dm.bLayout;
    const bool domain = (o == 1 || o == 2) && (bNup == 0 || bNup == 1) && (lay == 0 || lay == 1) &&
                        (nNup >= 1 && nNup <= 9 && nNup != 6);
    if (!domain) return c;
    const bool turns = bNup == 1 && (nNup == 1 || nNup == 3);
    // Counts the settings that each swap portrait and landscape; an odd count ends up landscape.
    // Orientation 2 with 3-up and no layout counts 2, so the result is portrait and binding 15
    // sets le. Adding the layout makes it 3, which is landscape, and the same binding sets se.
    const int turned = (o == 2) + (turns ? 1 : 0) + (lay == 1);
    const bool landscape = turned == 1 || turned == 3;
    const bool b1516 = b == 15 || b == 16;
    // Within the domain, bindings 15, 16 and 17 set exactly one of se and le, and other bindings
    // set neither.
    c.se = (b == 17 && !landscape) || (b1516 && landscape);
    c.le = (b1516 && !landscape) || (b == 17 && landscape);
    c.b16 = b == 16 && lay == 0;
    // pa needs binding 14, so it never occurs together with se, le or b16; pal is the part of pa
    // that has the layout on.
    c.pa = bNup == 1 && (nNup == 7 || nNup == 8 || nNup == 9) && b == 14;
    c.pal = c.pa && lay == 1;
    return c;
}

LONG DdAvailablePunch(const devmodel::UiDeviceModel* m, const OEMDEV& dm, WORD ctrl, const DeviceOptionDef* pDefs,
                      const DWORD* pSel)
{
    // Either size alone is enough to refuse, before a keyword is looked up.
    if (user_size(dm.nPaperSize) || user_size(dm.nOutPaperSize)) return 0;
    const Keywords k = keywords_of(m, dm);
    if (in("G1", k.P)) return 0;
    const DdBindingClass c = DdGetBindingClass(dm);
    if (DdIsDeviceOptionSet(pDefs, pSel, "OpPunchKit", "DisOpPunchKit") &&
        DdIsDeviceOptionSet(pDefs, pSel, "OpStreamPunch", "OpStreamPunch1")) {
        // When both option tests hold, se is settled here: "A4" gives 0 and "A3" gives 1. Other
        // bindings can be refused for the control being changed, or go on to the rules below.
        if (c.se) return in("G3", k.P) ? 0 : 1;
        if (in("G4", k.P) && (ctrl == DD_CTRL_PAPER_SIZE || ctrl == DD_CTRL_OUTPUT_SIZE)) return 0;
        if (in("G5", k.P) && ctrl == DD_CTRL_PAPER_SIZE) return 0;
        if (in("G3", k.P) && ctrl == DD_CTRL_CONSOLIDATE) return 0;
    }
    // Must come before the le rule, because binding 16 can set both flags. "A4Tab" is not in G6,
    // so le alone would answer 1.
    if (c.b16 && in("G2", k.P)) return 0;
    if (c.le) return in("G6", k.P) ? 0 : 1;
    // Must come before the stapling rule, since "16K" is not in G8 and would be allowed there.
    if (c.se && dm.nOutPaperSize != 358 && in("G7", k.P)) return 0;
    if (c.se && dm.nOutPaperSize != 358 && dm.bStaple) return in("G8", k.P) ? 0 : 1;
    return 1;
}

// P and O describe the settings as stored, while X comes from the output size passed in, so they
// can name different sizes. The two refusals stand first and no later rule can override them.
LONG DdAvailableStaple(const devmodel::UiDeviceModel* m, const OEMDEV& dm, WORD ctrl, LONG outCode)
{
    const Keywords k = keywords_of(m, dm);
    const char* X = DdOutSizeKeyword(m, outCode);
    const DdBindingClass c = DdGetBindingClass(dm);
    const bool out = ctrl == DD_CTRL_OUTPUT_SIZE;
    if (c.pa && dm.bStaple) return 0;
    if (c.b16 && in("G2", k.P)) return 0;
    if (in("O1", X) && out && in("G10", k.P) && dm.bLayout) return 1;
    if (in("O1", X) && in("G2", k.I) && out && dm.nOutPaperSize == 358) return 1;
    if (in("O1", X) && dm.bLayout && out && in("O2", k.O)) return 1;
    return in("G9", k.P) ? 0 : 1;
}

namespace {

// The rules that staple and punch share at their start (after their own first rule).
bool shared_release(const Keywords& k, const OEMDEV& dm, WORD ctrl, const char* V, LONG outCode, bool staple)
{
    const bool byPaper = ctrl == DD_CTRL_PAPER_SIZE, byOut = ctrl == DD_CTRL_OUTPUT_SIZE;
    if (dm.bMusenToji) return true;
    // With these output codes P is the input paper, so this rule tests the document size itself.
    if ((dm.nOutPaperSize == 357 || dm.nOutPaperSize == 358) && in("G11", k.P) && ctrl == DD_CTRL_CONSOLIDATE)
        return true;
    if (dm.nOutPaperSize == 358 && in("G12", V) && byPaper && in("G13", k.P)) return true;
    // outCode is the size passed in, while nOutPaperSize above is the stored one; the two must not
    // be interchanged.
    if (outCode == 358) {
        if (in("G12", V) && byPaper && in("G14", k.P)) return true;
        if (in("G12", k.I) && byOut && in("G14", k.P)) return true;
        if (in("G11", k.I) && byOut && in("G15", k.P)) return true;
        // Only staples use this rule. DdChangeMessagePunch has its own test for G7 and none for
        // G16.
        if (staple && in("G11", k.I) && byOut && (in("G16", k.P) || in("G7", k.P))) return true;
    }
    return false;
}

// What the staple and punch messages both read: V the changed paper, X the new output size.
struct ChangeScope {
    // The order of these members matters: change_scope fills them by position and both message
    // functions unpack them by position. Swapping two of the same type, such as V and X, would
    // still compile but exchange their meaning.
    Keywords k;
    const char *V, *X;
    DdBindingClass c;
    bool byPaper, byOut, doubled;
};

ChangeScope change_scope(const devmodel::UiDeviceModel* m, const OEMDEV& dm, WORD ctrl, LONG paper, LONG outCode)
{
    return {keywords_of(m, dm), DdPaperKeyword(m, paper), DdOutSizeKeyword(m, outCode), DdGetBindingClass(dm),
            ctrl == DD_CTRL_PAPER_SIZE, ctrl == DD_CTRL_OUTPUT_SIZE, dm.nOutPaperSize == 358};
}

}  // namespace

// Returns 0 when the staple setting is to be released and 1 when it can stay.
LONG DdChangeMessageStaple(const devmodel::UiDeviceModel* m, const OEMDEV& dm, WORD ctrl, LONG paper, LONG outCode)
{
    const auto [k, V, X, c, byPaper, byOut, doubled] = change_scope(m, dm, ctrl, paper, outCode);
    if (c.pa && dm.bStaple) return 0;
    if (shared_release(k, dm, ctrl, V, outCode, true)) return 0;
    if (in("O1", X) && in("G13", k.I) && byOut && doubled) return 0;
    // If the stored output code is not 358, the effective paper must be in G14 as well as the
    // input paper.
    if (in("O1", X) && in("G14", k.I) && byOut && (doubled || in("G14", k.P))) return 0;
    if (in("O3", X) && dm.bLayout && byOut && (in("G10", k.P) || in("G7", k.P))) return 0;
    if (in("O4", X) && dm.bLayout && byOut && in("G7", k.P)) return 1;
    if (in("O1", X) && dm.bLayout && byOut && in("G14", k.P)) return 0;
    if (in("G11", V) && doubled && byPaper && in("G7", k.P)) return 0;
    // Complements shared_release, which has already handled the same change for papers in G13.
    if (in("G12", V) && doubled && byPaper && in("G14", k.P)) return 0;
    return 1;
}

// Uses the same results as the staple message. The layout and binding rules here do not look at
// ctrl, so they release punching whichever control changed.
LONG DdChangeMessagePunch(const devmodel::UiDeviceModel* m, const OEMDEV& dm, WORD ctrl, LONG paper, LONG outCode)
{
    const auto [k, V, X, c, byPaper, byOut, doubled] = change_scope(m, dm, ctrl, paper, outCode);
    if (dm.bLayout && dm.nLayoutMode != 0) return 0;
    if (shared_release(k, dm, ctrl, V, outCode, false)) return 0;
    // O is the stored output size, not the one passed in through outCode.
    if (c.le && in("G11", k.P) && !in("O5", k.O)) return 0;
    if (c.pa && in("G12", k.P)) return 0;
    if (c.pal && in("G13", k.P)) return 0;
    // "A5" is also in G17, but the pa rule above has already released it, so output code 358
    // spares only the others, such as "A4".
    if (c.pal && in("G17", k.P) && !doubled) return 0;
    if (in("O1", X) && in("G13", k.I) && byOut && doubled) return 0;
    if (in("O1", X) && in("G14", k.I) && byOut && (doubled || in("G14", k.P))) return 0;
    if (in("O1", X) && dm.bLayout && byOut && in("G14", k.P)) return 0;
    // The staple message tests G10 here instead of G12: with this rule "A5" releases punching but
    // not stapling, and "B5W" the reverse.
    if (in("O3", X) && dm.bLayout && byOut && (in("G12", k.P) || in("G7", k.P))) return 0;
    if (outCode == 358 && in("G11", k.I) && byOut && in("G7", k.P)) return 0;
    if (in("G11", V) && doubled && byPaper && in("G7", k.P)) return 0;
    if (in("G12", V) && doubled && byPaper && in("G14", k.P)) return 0;
    return 1;
}

// A context without a sheet has no settings to judge: the answer then keeps the setting possible.
PLAT_EXPORT LONG DDProc_Chk_AvailablePunch(DdPageContext ctx, LONG, LONG, LONG, WORD ctrl, const DeviceOptionDef* pDefs)
{
    const OEMDEV* dm = DdGetDocDMode(ctx);
    const DevOption* pdo = DdGetDevOption(ctx);
    // Without an option record the selection is passed on as null; only a missing sheet skips the
    // decision.
    return dm ? DdAvailablePunch(GetDDProcModel(), *dm, ctrl, pDefs, pdo ? pdo->dwDeviceOptionIndex : nullptr) : 1;
}

PLAT_EXPORT LONG DDProc_Chk_AvailableStaple(DdPageContext ctx, WORD ctrl, LONG, LONG outCode)
{
    const OEMDEV* dm = DdGetDocDMode(ctx);
    return dm ? DdAvailableStaple(GetDDProcModel(), *dm, ctrl, outCode) : 1;
}

PLAT_EXPORT LONG DDProc_Chk_ChangeMessage_Staple(DdPageContext ctx, WORD ctrl, LONG paper, LONG outCode)
{
    const OEMDEV* dm = DdGetDocDMode(ctx);
    return dm ? DdChangeMessageStaple(GetDDProcModel(), *dm, ctrl, paper, outCode) : 1;
}

PLAT_EXPORT LONG DDProc_Chk_ChangeMessage_Punch(DdPageContext ctx, WORD ctrl, LONG paper, LONG outCode)
{
    const OEMDEV* dm = DdGetDocDMode(ctx);
    return dm ? DdChangeMessagePunch(GetDDProcModel(), *dm, ctrl, paper, outCode) : 1;
}
