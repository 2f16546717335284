// Random sequences of the writer's calls, as the drawing entries would make them within a page: the
// checker must accept every stream, and no cached state operator may repeat the value it last sent.
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

#include "drender/core/page_reset.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_text.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// A bitmap font of one byte-wide glyph, downloaded before the first character.
const Bytes kBitmapFont = Hex(R"(
    C8 C1 02 00 42 4D F8 A8  C0 00 F8 A9  4F        // FontName "BM", FontFormat 0, BeginFontHeader
    C1 18 00 F8 A7  50  FB 18                       // FontHeaderLength 24, ReadFontHeader
    00 00 00 00 FE 00 00 10                         // format 0, bitmap technology, 16 characters
    42 52 00 00 00 04 02 58 02 58                   // BR segment: 600 x 600 dpi
    FF FF 00 00 00 00                               // NULL segment
    51)");

// Draws one writer call per step from a seeded generator. Choices come from short lists, so equal
// values often follow each other and exercise the caches. colour has to agree with the job's
// nColorMode: it picks the colour space and image row size here, while the PDEV's mode picks the
// pen's attribute. depth counts the PushGS still open, which the caller must close.
struct Writer {
    XlPDEV* p;
    std::mt19937 rng;
    bool colour;
    int depth = 0;
    // Gives 0 to n - 1, so n must be above 0. The C++ standard fixes the generator's number
    // sequence for a given seed.
    int pick(int n) { return int(rng() % unsigned(n)); }

    void step() {
        switch (pick(12)) {
        case 0: {
            // Targets on both sides of the 16-bit range take one operator or several: 300 goes out
            // directly, 70000 as 32767 + 32767 + 4466.
            const LONG far[] = {-70000, -40000, -32769, -5, 0, 300, 32767, 32768, 70000};
            XlSetCursor(p, far[pick(9)], far[pick(9)]);
            break;
        }
        case 1: {
            const BYTE shades[3][3] = {{0, 0, 0}, {255, 255, 255}, {10, 200, 30}};
            XlSetColorSpace(p, colour ? 2 : 1, nullptr, 0);
            XlSetPenSource(p, shades[pick(3)], pick(4) == 0);
            break;
        }
        case 2: XlSetPenWidth(p, WORD(pick(3) == 0 ? 300 : 1 + pick(2))); break;
        case 3: {
            const WORD dashes[2][3] = {{10, 20, 30}, {10, 20, 31}};
            const int k = pick(4);
            // The two arrays differ only in their last element; the other draws give a solid line
            // or a pen style. The replay compares them all as SetLineDash, whichever call wrote
            // them.
            if (k < 2)
                XlSetLineDash(p, dashes[k], 3);
            else if (k == 2)
                XlSetLineDash(p, nullptr, -1);
            else
                XlSetPenStyle(p, pick(6), nullptr, 0);
            break;
        }
        case 4: {
            const BYTE rops[] = {0xCC, 0xF0, 0x88};
            XlSelectROP(p, rops[pick(3)]);
            break;
        }
        case 5: XlSetFillMode(p, BYTE(pick(2))); break;
        case 6:
            // At depth 4 this pops, and at depth 0 a losing toss does nothing. PushGS leaves the
            // current state as it was, so a bare operator is enough; XlPopGS must also forget
            // cached values.
            if (depth < 4 && pick(2)) {
                XlPutOperator(p, xl::Op::PushGS);
                ++depth;
            } else if (depth > 0) {
                XlPopGS(p);
                --depth;
            }
            break;
        case 7: {
            const float v[] = {0.0f, 0.5f, 1.0f};
            switch (pick(4)) {
            case 0: XlSetCharScale(p, v[1 + pick(2)], v[1 + pick(2)]); break;
            case 1: XlSetCharShear(p, v[pick(3)], v[pick(3)]); break;
            case 2: XlSetCharBoldValue(p, v[pick(2)]); break;
            default: XlSetCharAngle(p, SHORT(pick(3) * 90)); break;
            }
            break;
        }
        case 8: {
            const BYTE text[4] = {'a', ' ', 'b', '\r'};
            const SHORT moves[4] = {0, 40, 0, -40}, none[4] = {};
            const WORD n = WORD(1 + pick(4));
            XlText(p, FALSE, FALSE, FALSE, text, pick(2) ? moves : none, pick(2) ? moves : nullptr, n);
            break;
        }
        case 9:
            switch (pick(3)) {
            case 0: XlSetPageRotation(p, SHORT(pick(4) * 90)); break;
            // Scales are given in millionths: 0.5, 0.75 or 1.0 for the first, 1.0 for the second.
            case 1: XlSetPageScale(p, 500000 + pick(3) * 250000, 1000000); break;
            // The first call writes only the attribute and the second the operator that takes it,
            // so nothing may come between them.
            default: XlPutPageOrigin(p, SHORT(pick(100)), SHORT(pick(100))); XlSetPageOrigin(p); break;
            }
            break;
        case 10: {
            XlSetColorSpace(p, colour ? 2 : 1, nullptr, 0);
            const WORD rows = WORD(1 + pick(100));
            // Four pixels take 12 bytes in RGB and 4 in grey, both multiples of 4, so rows need no
            // padding. Up to 21 colour or 63 grey rows, 252 bytes, fit the short block form.
            const DWORD stride = colour ? 12 : 4;
            std::string data(stride * rows, '\x5A');
            XlBeginImage(p, 4, rows, 3, 0, RECTL{0, 0, 40, LONG(rows) * 10});
            XlReadImage(p, reinterpret_cast<const BYTE*>(data.data()), 0, rows, DWORD(data.size()), 0);
            XlEndImage(p);
            break;
        }
        default: {
            const BYTE glyph[12] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF, 1, 2, 3, 4};
            const XlBitmapGlyph g{0, 8, 8, WORD(pick(2) ? 8 : 12), 8};
            // Rows are 8 pixels wide, one byte each, so the height doubles as the byte count.
            // Codes stay below the 16 characters the font header declares.
            XlDownloadChar(p, "BM", glyph, g.wHeight, WORD(pick(16)), nullptr, &g, TRUE);
            if (pick(2)) XlDownloadChar(p, "BM", glyph, 8, 3, nullptr, &g, TRUE);
            XlEndChar(p);
            break;
        }
        }
    }
};

// The value of a state operator as the trace gives it.
std::string ValueOf(const pclxl::Operator& o) {
    std::string v;
    // Each attribute ends in a space, so fill mode 0 reads "FillMode=0 "; the starting entry of
    // the test's map has to be spelled the same way.
    for (const pclxl::Attribute& a : o.attrs) v += std::string(a.row ? a.row->name : "?") + "=" + a.value.text() + " ";
    return v;
}

TEST_F(XlTest, RandomCallSequencesGiveValidStreamsWithoutRepeatedState) {
    const std::set<std::string> cached = {"SetColorSpace", "SetPenSource",  "SetPenWidth",     "SetLineDash",
                                          "SetFillMode",   "SetROP",        "SetPatternTxMode", "SetSourceTxMode",
                                          "SetCharScale",  "SetCharShear",  "SetCharBoldValue", "SetCharAngle"};
    const std::set<std::string> charState = {"SetCharScale", "SetCharShear", "SetCharBoldValue", "SetCharAngle"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Writer w{P(), std::mt19937(seed), seed % 2 == 0};
        P()->pdmState->dm.oem.nColorMode = w.colour ? 0 : 1;
        // The seeds share one PDEV, so the cache left by the previous job must give way to that of
        // a fresh page.
        ResetStateCache(P());
        Raw(kBitmapFont);
        XlFontSelect f{};
        std::strcpy(f.szName, "Courier         ");
        f.wCharSize = 50;
        f.wSymbolSet = 629;
        // Font and cursor are set up front, since the first step drawn may already be text.
        XlSetFont(P(), f);
        XlSetCursor(P(), 100, 100);
        for (int i = 0; i < 300; ++i) w.step();
        // Closes the levels still open, so pushes and pops balance before the page ends.
        for (; w.depth > 0; --w.depth) XlPopGS(P());
        const Bytes body = Take();
        const pclxl::Report r = pclxl::check_job(Job(body));
        ASSERT_TRUE(r.ok) << "seed " << seed << "\n" << r.text();
        // A nearly empty trace would pass the replay below without testing anything.
        ASSERT_GT(r.ops.size(), 300u) << "seed " << seed;

        // The page starts with the state of a fresh page, which the reset already knows.
        std::map<std::string, std::string> last = {{"SetFillMode", "FillMode=0 "}};
        for (const pclxl::Operator& o : r.ops) {
            const std::string name = o.row ? o.row->name : "";
            if (name == "PopGS") {
                // PopGS makes older values current, so the replay forgets what the writer forgets
                // and lets the next value through even if it is the same. Character state stays
                // known on both sides.
                for (auto it = last.begin(); it != last.end();) it = charState.count(it->first) ? std::next(it) : last.erase(it);
                continue;
            }
            if (!cached.count(name)) continue;
            const std::string v = ValueOf(o);
            auto it = last.find(name);
            EXPECT_FALSE(it != last.end() && it->second == v) << "seed " << seed << ": " << name << " " << v << " at " << o.offset;
            last[name] = v;
            // A new scale or shear makes the writer forget the angle, so the same angle may
            // rightly follow again.
            if (name == "SetCharScale" || name == "SetCharShear") last.erase("SetCharAngle");
        }
    }
}

}  // namespace
