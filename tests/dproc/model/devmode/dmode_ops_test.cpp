// Merging an application's public fields into the private block, the public fields written from
// it, and the binding rules of a duplex request. Packed fields are read by value (unary +).
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/model/devmode/dmode_ops.h"
#include "common/driver_dmode.h"

namespace {

using namespace dmode;

// Builds a paper row with sizes in tenths of a millimetre, so 2100 by 2970 is A4. The margin of 40
// differs from the model's 50, which lets a test tell where a margin came from.
PaperRow Row(LONG id, LONG w, LONG l)
{
    PaperRow r{};
    r.nId = id;
    r.nWidth = w;
    r.nLength = l;
    for (LONG& m : r.anMargin) m = 40;
    return r;
}

// Stands in for OptionItem through a cast, so the order and widths of its fields must match that
// type; a change there has to be repeated here.
struct ListRow {
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId; WCHAR name[48]; BYTE abPad[2];
};

// Holds a model, its catalogue, a block and two public DEVMODEs for one merge. The catalogue
// points at the model member and the model at the vectors' storage, so the tests build a Merge in
// place and do not copy it.
struct Merge {
    UiDeviceModel model{};
    PaperCatalog cat;
    std::vector<ListRow> media, trays;
    OEMDEV blk{};
    DEVMODEW dst{}, src{};

    Merge()
    {
        // These limits drive the clamping cases: copies up to 999, custom width 900 to 3000 and
        // length 1480 to 4570.
        model.nCopiesMax = 999;
        model.nUserPaperWidthMin = 900, model.nUserPaperWidthMax = 3000;
        model.nUserPaperLengthMin = 1480, model.nUserPaperLengthMax = 4570;
        for (LONG& m : model.UserPaperMargins) m = 50;
        cat.pModel = &model;
        cat.papers = {Row(8, 2970, 4200), Row(9, 2100, 2970), Row(256, 900, 1480)};
        add(&media, 1);
        add(&media, 7);
        add(&trays, 1);
        add(&trays, 258);
        // The lists are handed over after the last add, because push_back may move the rows and
        // leave an earlier pointer dangling.
        model.pMediaType = list(&media);
        model.pInTray = list(&trays);
        // The start state is A3, three copies, portrait, simplex and automatic binding, so a merge
        // that changes something is visible against it.
        blk.nPaperSize = 8;
        blk.sizPaper = {2970, 4200};
        blk.nCopies = 3;
        blk.nOrientation = 1;
        blk.nMediaType = 1;
        blk.nDefaultSource = 1;
        blk.nDuplex = 1;
        blk.nBinding = 14;
        // The destination starts with collate on, so both an ignored request and an accepted 0 can
        // be told apart.
        dst.dmCollate = 1;
    }
    static void add(std::vector<ListRow>* v, LONG value)
    {
        ListRow r{};
        r.cb = sizeof r;
        std::snprintf(r.key, sizeof r.key, "K%d", int(value));
        r.value = value;
        v->push_back(r);
    }
    static OptionItem* list(std::vector<ListRow>* v)
    {
        // The list carries no count; a zeroed row marks its end and must be the last one.
        v->push_back(ListRow{});
        return reinterpret_cast<OptionItem*>(v->data());
    }
    void run(DWORD fields)
    {
        src.dmFields = fields;
        // The enumeration is built from the block as it stands before the merge, without spooler
        // forms or stored custom papers, so the three catalogue rows are the papers on offer.
        const PaperEnum pe = BuildPaperEnum(cat, blk, nullptr, nullptr, nullptr);
        MergeDModeFields(cat, &dst, &blk, src, pe, false);
    }
};

// A size is matched to a model paper with a tolerance of 3 units per side. 2102 by 2968 is 2 off
// on both sides and becomes A4, while 2104 is 4 off in width and becomes custom paper 256.
TEST(DModeMerge, PaperBySizeWithinThreeTenthsElseCustomClamped)
{
    struct Case { SHORT w, l; SHORT paper; SHORT cx, cy; LONG inCx; };
    // The last column is the width in hundredths of an inch: 2104 tenths of a millimetre are 8.28
    // inches, or 828. For 5000 by 1000 the width drops to 3000 and the length rises to 1480, and
    // 3000 gives 1181.
    const Case cases[] = {
        {2102, 2968, 9, 2100, 2970, 0},        // within ±3 of A4: the model paper
        {2104, 2970, 256, 2104, 2970, 828},    // just outside: custom with its own size
        {5000, 1000, 256, 3000, 1480, 1181},   // custom clamped to the limits
    };
    for (const Case& c : cases) {
        Merge m;
        // A paper id of 0 with DM_PAPERSIZE set asks for a search by size. The width and length
        // flags are not needed for those two fields to be read.
        m.src.dmPaperSize = 0;
        m.src.dmPaperWidth = c.w;
        m.src.dmPaperLength = c.l;
        m.run(DM_PAPERSIZE);
        EXPECT_EQ(+m.blk.nPaperSize, c.paper) << c.w << "x" << c.l;
        EXPECT_EQ(+m.blk.sizPaper.cx, c.cx);
        EXPECT_EQ(+m.blk.sizPaper.cy, c.cy);
        if (c.paper == 256) {
            EXPECT_EQ(+m.blk.sizInUserDefPaperMM.cx, c.cx);
            EXPECT_EQ(+m.blk.sizInUserDefPaperIN.cx, c.inCx);
        }
        EXPECT_EQ(+m.blk.rcMargin.left, 40) << "a paper of the model's table takes that row's margins";
    }
}

TEST(DModeMerge, SamePaperAgainChangesNothingButCustomIsReapplied)
{
    Merge m;
    // The block already has paper 8, so asking for 8 must not copy the row's 2970 by 4200 over
    // this marker.
    m.blk.sizPaper = {1, 2};   // a marker the merge must leave alone
    m.src.dmPaperSize = 8;
    m.run(DM_PAPERSIZE);
    EXPECT_EQ(+m.blk.sizPaper.cx, 1);

    // For the custom paper an equal id says nothing about an equal size, so 256 over 256 must
    // still take the new width and length.
    m.blk.nPaperSize = 256;
    m.src.dmPaperSize = 256;
    m.src.dmPaperWidth = 1000;
    m.src.dmPaperLength = 2000;
    m.run(DM_PAPERSIZE);
    EXPECT_EQ(+m.blk.sizPaper.cx, 1000);
    EXPECT_EQ(+m.blk.sizInUserDefPaperMM.cy, 2000);

    m.src.dmPaperSize = 77;   // a paper the printer does not have
    m.run(DM_PAPERSIZE);
    EXPECT_EQ(+m.blk.nPaperSize, 256);
}

TEST(DModeMerge, CopiesOrientationCollateMediaAndTray)
{
    struct Case { SHORT copies; WORD want; };
    // The request is a signed SHORT, so zero and negative values both end at 1, and 1000 is cut to
    // the model's maximum of 999.
    for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{5, 5}, Case{999, 999}, Case{1000, 999}}) {
        Merge m;
        m.src.dmCopies = c.copies;
        m.run(DM_COPIES);
        EXPECT_EQ(+m.blk.nCopies, c.want) << c.copies;
    }
    struct Flagged { DWORD field; SHORT value; };
    // One object serves both runs: the first shows that bad values leave the start state alone,
    // the second that acceptable ones replace it.
    Merge m;
    m.src.dmOrientation = 3;
    m.src.dmCollate = 2;
    m.src.dmMediaType = 5;
    m.src.dmDefaultSource = 9;
    m.run(DM_ORIENTATION | DM_COLLATE | DM_MEDIATYPE | DM_DEFAULTSOURCE);
    EXPECT_EQ(+m.blk.nOrientation, 1) << "orientation 3 is ignored";
    EXPECT_EQ(m.dst.dmCollate, 1) << "collate 2 is ignored";
    EXPECT_EQ(+m.blk.nMediaType, 1) << "a media type the model does not list";
    EXPECT_EQ(+m.blk.nDefaultSource, 1) << "a tray the model does not list";

    m.src.dmOrientation = 2;
    m.src.dmCollate = 0;
    m.src.dmMediaType = 7;
    m.src.dmDefaultSource = 258;
    m.run(DM_ORIENTATION | DM_COLLATE | DM_MEDIATYPE | DM_DEFAULTSOURCE);
    EXPECT_EQ(+m.blk.nOrientation, 2);
    EXPECT_EQ(m.dst.dmCollate, 0);
    EXPECT_EQ(+m.blk.bCollate, 0) << "the private collate is not the merge's";
    EXPECT_EQ(+m.blk.nMediaType, 7);
    EXPECT_EQ(+m.blk.nDefaultSource, 258);
}

// Requests 2 and 3 both store duplex 2, because the edge is kept in the binding and not in
// nDuplex. The unknown request 7 ends as simplex. State 3 is given up when simplex is asked for,
// while state 4 survives a duplex request.
TEST(DModeMerge, DuplexRequestAndBookletState)
{
    struct Case { BYTE before; SHORT request; BYTE after; };
    const Case cases[] = {{1, 2, 2}, {2, 1, 1}, {1, 3, 2}, {2, 7, 1}, {3, 1, 1}, {4, 2, 4}};
    for (const Case& c : cases) {
        Merge m;
        m.blk.nDuplex = c.before;
        m.src.dmDuplex = c.request;
        m.run(DM_DUPLEX);
        EXPECT_EQ(+m.blk.nDuplex, c.after) << int(c.before) << " <- " << c.request;
    }
}

// All three conditions matter: the host flag set, a version of 14 but not 12, and a duplex block.
// The block itself keeps duplex 2; just the public field is turned to 1.
TEST(DModeUpdate, SpreadsheetHostTurnsNewerDocumentsToSimplex)
{
    struct Case { bool excel; DWORD version; SHORT before; SHORT after; };
    const Case cases[] = {{true, 14, 2, 1}, {true, 12, 2, 2}, {false, 14, 2, 2}};
    for (const Case& c : cases) {
        Merge m;
        m.blk.nDuplex = 2;
        m.blk.nBinding = 15;
        m.blk.dwAppVersion = c.version;
        m.dst.dmDuplex = c.before;
        UpdateCmnDModeFields(m.cat, &m.dst, m.blk, 0, c.excel, nullptr, nullptr);
        EXPECT_EQ(m.dst.dmDuplex, c.after) << c.excel << "/" << c.version;
    }
}

TEST(DModeUpdate, PublicFieldsFromThePrivateBlock)
{
    Merge m;
    m.blk.nTTFont = 1;
    m.blk.nMediaType = -2;
    m.blk.nResoH = 600;
    // An id of -2 must be sign-extended to 0xFFFFFFFE in the unsigned public field, not cut to its
    // low bits.
    m.blk.nResoV = 1200;
    m.model.nDevColorMode = 2;
    // Fills the form name and sets its flag beforehand, so the test sees both removed. The
    // position -1 passed below stands for a paper that is not in the list.
    for (WCHAR& c : m.dst.dmFormName) c = u'Z';
    m.dst.dmFields = DM_FORMNAME;
    // Forty characters do not fit dmDeviceName's 32 units; 31 are kept, with room for the
    // terminator.
    const std::u16string name(40, u'p');
    UpdateCmnDModeFields(m.cat, &m.dst, m.blk, -1, false, name.c_str(), nullptr);
    EXPECT_EQ(std::u16string(m.dst.dmDeviceName), std::u16string(31, u'p'));
    EXPECT_EQ(m.dst.dmFields, DWORD(DM_COLLATE)) << "a paper without position has no form name";
    EXPECT_EQ(m.dst.dmFormName[0], 0);
    EXPECT_EQ(m.dst.dmTTOption, 2);
    EXPECT_EQ(m.dst.dmMediaType, DWORD(-2));
    EXPECT_EQ(m.dst.dmColor, 1);
    EXPECT_EQ(m.dst.dmPrintQuality, 600);
    EXPECT_EQ(m.dst.dmYResolution, 1200);
}

// The sheet's direction picks a pair of codes and the request picks the edge: 2 or 3 for a
// landscape sheet on the long edge, 0 or 1 for portrait, 4 or 5 and 6 or 7 for the short edge. A
// binding already in the right pair stays, as 3 does; another becomes the pair's first code, as 5
// becomes 2.
TEST(DModeBinding, EdgeBindingForADuplexRequest)
{
    struct Case { BYTE orientation, nup, before; SHORT request; BYTE after; };
    const Case cases[] = {
        {2, 0, 3, 2, 3}, {2, 0, 5, 2, 2}, {1, 1, 9, 2, 2},   // landscape sheet, long edge
        {1, 0, 1, 2, 1}, {1, 0, 4, 2, 0}, {2, 3, 2, 2, 0},   // portrait sheet, long edge
        {1, 0, 7, 3, 7}, {1, 0, 0, 3, 6}, {2, 0, 5, 3, 5}, {2, 0, 0, 3, 4},
        {1, 0, 9, 1, 9}, {1, 6, 9, 2, 9},                     // other request; N-up 6 and above
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nOrientation = c.orientation;
        b.bNup = c.nup != 0;
        // N-up codes 1 and 3 turn the sheet against the page: portrait pages with code 1 take the
        // landscape pair, landscape pages with code 3 the portrait pair.
        b.nNup = c.nup;
        b.nBinding = c.before;
        AdjustEdgeBindingForDuplex(&b, c.request);
        EXPECT_EQ(+b.nBinding, c.after) << int(c.orientation) << "/" << int(c.nup) << "/" << int(c.before) << "/" << c.request;
    }
}

// Codes 15 and 17 are swapped to suit the sheet: 17 on a portrait sheet becomes 15, while 15 or 16
// on a landscape sheet becomes 17. N-up codes 1 and 3 turn the sheet first and code 2 does not, so
// portrait with code 1 moves 15 to 17. The automatic code 14 is left alone.
TEST(DModeBinding, OrientationRuleForEdgeBindings)
{
    struct Case { BYTE orientation, nup, before, after; };
    const Case cases[] = {
        {1, 0, 17, 15}, {2, 0, 15, 17}, {2, 0, 16, 17}, {1, 0, 15, 15},
        {1, 1, 15, 17}, {1, 3, 16, 17}, {2, 1, 17, 15}, {1, 2, 17, 15},
        {1, 0, 14, 14}, {1, 6, 17, 17} /* an N-up code without rule */,
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nOrientation = c.orientation;
        b.bNup = c.nup != 0;
        b.nNup = c.nup;
        b.nBinding = c.before;
        AdjustBindingForOrientation(&b);
        EXPECT_EQ(+b.nBinding, c.after) << int(c.orientation) << "/" << int(c.nup) << "/" << int(c.before);
    }
}

TEST(DModeBinding, AutomaticBindingForADuplexRequest)
{
    // Without a paper row the automatic edge is the left one.
    PaperCatalog cat;
    struct Case { BYTE layout, nup, binding; SHORT d, o; BYTE after; };
    // Automatic 14 stays where the request already suits the left edge: long edge in portrait,
    // short edge in landscape. The opposite pairings become 17. Layout 1 or N-up code 1 reverses
    // this, so portrait with the long edge gives 17 there.
    const Case cases[] = {
        {0, 0, 14, 2, 1, 14}, {0, 0, 14, 2, 2, 17}, {0, 0, 14, 3, 1, 17}, {0, 0, 14, 3, 2, 14},
        {1, 0, 14, 2, 1, 17}, {1, 0, 14, 3, 2, 17}, {0, 1, 14, 2, 1, 17}, {0, 1, 14, 3, 2, 17},
        {0, 0, 16, 3, 1, 16} /* an edge chosen by the user stays */, {0, 6, 14, 3, 1, 14} /* N-up without rule */,
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nPaperSize = 9;
        b.nOrientation = BYTE(c.o);
        b.bLayout = c.layout;
        b.bNup = c.nup != 0;
        b.nNup = c.nup;
        b.nBinding = c.binding;
        // Starts as simplex, so the 2 expected afterwards shows that the call itself turns duplex
        // on, even where it leaves the binding alone.
        b.nDuplex = 1;
        DEVMODEW src{};
        src.dmDuplex = c.d;
        src.dmOrientation = c.o;
        EXPECT_EQ(AdjustAutoBindingForDuplex(cat, &b, src), 1);
        EXPECT_EQ(+b.nDuplex, 2);
        EXPECT_EQ(+b.nBinding, c.after) << int(c.layout) << "/" << int(c.nup) << "/" << c.d << "/" << c.o;
    }
}

TEST(DModeOps, ResetsAndVersion)
{
    EXPECT_EQ(Prc_GetDriverVersion(), 0x0100);
    Prc_ResetDevOption(nullptr);
    EXPECT_FALSE(IsMonoDriver(nullptr, nullptr));
    // The 0xAB fill makes a leftover byte visible; the last byte must read 0 although no default
    // is written there.
    std::vector<BYTE> dd(sizeof(DevDMode), 0xAB);
    EXPECT_EQ(Prc_ResetDevDMode(reinterpret_cast<DevDMode*>(dd.data())), 1);
    EXPECT_EQ(dd[0], 2);
    EXPECT_EQ(dd[4], 7);
    EXPECT_EQ(dd[sizeof(DevDMode) - 1], 0) << "the whole block is cleared first";
    // Both outputs may be null: the reset still reports success and has nothing to write.
    EXPECT_EQ(Prc_ResetDocDMode(nullptr, nullptr, 0, nullptr), 1);
}

}  // namespace

namespace {

// The block merged into never keeps the keys in the clear, whichever fields the source names.
TEST(DModeOps, MergeScrubsThePlainTextKeys)
{
    // The empty mask matters because a merge with nothing to copy might return early and leave the
    // keys in place.
    for (DWORD fields : {DWORD(0), DWORD(DM_ORIENTATION | DM_COPIES)}) {
        SCOPED_TRACE(fields);
        // A byte vector holds the block so that it can be searched as one string.
        std::vector<BYTE> b(sizeof(OEMDEV), 0);
        OEMDEV* blk = reinterpret_cast<OEMDEV*>(b.data());
        InitOEMDevHeader(blk, kOemModelTag);
        blk->nOrientation = 1;
        blk->nCopies = 1;
        std::strcpy(blk->szQXUserKey, "plainpw");
        std::strcpy(blk->szQXSectionKey, "plainpw");
        DEVMODEW dst{}, src{};
        src.dmSize = sizeof src;
        src.dmFields = fields;
        src.dmOrientation = DMORIENT_LANDSCAPE;
        src.dmCopies = 2;
        Prc_MergeDMode(&dst, blk, 0, &src, nullptr, nullptr);
        // Searches the complete block and not just the two key fields, so a copy of the text left
        // in another field would be found too.
        EXPECT_EQ(std::string(b.begin(), b.end()).find("plainpw"), std::string::npos);
    }
}

}  // namespace
