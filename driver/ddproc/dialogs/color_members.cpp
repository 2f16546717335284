/*
 * Turns a compact table, one row per colour dialog member, into the descriptions that the dialog
 * engine takes. The first call of StandardColorMembers has member_traits lay out the rows, and
 * build expands each row into a Built, which owns the arrays its description points to. A second
 * static table then lists the addresses of those descriptions in row order. kParts ties a setting
 * to its label, icon and help, and serves both the expansion and the two lookups at the end.
 */
#include "ddproc/dialogs/color_members.h"

#include <cstddef>
#include <vector>

#include "ddproc/dialogs/color_controls.h"
#include "ddproc/model/dd_defaults.h"

namespace {

enum : WORD {
    G_IMAGE = 1501, G_TEXT = 1506, G_GRAPHICS = 1473, G_SIMULATION = 1523, G_DESTINATION = 1630,
    B_MANAGE = CM_MANAGE_PROFILES, B_MANAGE_ICON = CM_MANAGE_PROFILES_ICON, B_DLMANAGER = CM_DLMANAGER_BUTTON,
    SEPARATOR = 1069, HELP_BUTTON = 9,
};

// Each setting's label (0: the control carries its own text) and the stop-icon button beside it.
struct SettingParts {
    WORD id, label, icon;
    DWORD help;
};
// Searched from the top by id. A setting without a row here would still become a control, but with
// no label, icon or help entry, so a new setting needs its row.
const SettingParts kParts[] = {
    {CS_IMG_RGB, 1502, 1503, 6650},      {CS_IMG_MATCH, 1468, 1355, 6660},    {CS_IMG_GRAY, 1469, 1336, 6670},
    {CS_IMG_DEST, 1597, 1598, 6860},     {CS_IMG_HALFTONE, 1471, 1333, 6675}, {CS_IMG_EDGE, 0, 2512, 6677},
    {CS_TEXT_RGB, 1507, 1508, 6690},     {CS_TEXT_MATCH, 1465, 1356, 6700},   {CS_TEXT_GRAY, 1466, 1337, 6710},
    {CS_TEXT_DEST, 1589, 1590, 6865},    {CS_TEXT_HALFTONE, 1467, 1331, 6720}, {CS_TEXT_EDGE, 0, 2513, 6721},
    {CS_GRAPH_RGB, 1511, 1512, 6740},    {CS_GRAPH_MATCH, 1514, 1515, 6750},  {CS_GRAPH_GRAY, 1517, 1518, 6760},
    {CS_GRAPH_DEST, 1582, 1583, 6870},   {CS_GRAPH_HALFTONE, 1520, 1521, 6770}, {CS_GRAPH_EDGE, 0, 2514, 6771},
    {CS_SIMULATION, 1398, 1399, 6810},   {CS_MATCH_PAPER, 0, 1527, 6830},     {CS_CMYK_GRAY, 1625, 1626, 6855},
    {CS_COMMON_RGB, 1632, 1636, 6634},   {CS_DESTINATION, 1408, 1409, 6820},
    {CS_SAME_AS_IMAGE, 0, 0, 6780},      {CS_SAME_AS_TEXT, 0, 0, 6790},
};
// Help of the controls that are not settings; -1: none.
const DWORD kOtherHelp[][2] = {
    {G_IMAGE, 6640}, {G_TEXT, 6680}, {G_GRAPHICS, 6730}, {B_DLMANAGER, 6840}, {B_MANAGE, 6850}, {DD_DEFAULT_BUTTON, 9510},
    {SEPARATOR, DWORD(-1)}, {G_SIMULATION, DWORD(-1)}, {G_DESTINATION, DWORD(-1)},
};

// Null for group boxes, labels and buttons; build uses that to tell a setting from the other
// controls when it lays out the help pairs.
const SettingParts* parts_of(WORD id)
{
    for (const SettingParts& p : kParts)
        if (p.id == id) return &p;
    return nullptr;
}

// RGB_PROFILES swaps the fill, select and read callbacks of the three per-object RGB combos
// together; RGB_PLAIN also drops their record span.
enum RgbVariant { RGB_PLAIN, RGB_PROFILES };
// OD_COMMON marks just the CS_COMMON_RGB combo as owner-drawn. OD_NONE also leaves the member
// without a draw callback.
enum OwnerDraw { OD_NONE, OD_ALL, OD_COMMON };
// Chooses what build puts in the lock list: LOCK_TYPE3 admits ids from a fixed list, while
// LOCK_ALL_BUT_1507 leaves out one label.
enum LockRule { LOCK_ALL, LOCK_TYPE3, LOCK_ALL_BUT_1507 };

struct Field {
    DWORD off, cb;
};
// Offset and size come from the same member name, so a span follows OEMDEV when its layout
// changes.
#define F(f) Field{DWORD(offsetof(OEMDEV, f)), DWORD(sizeof(OEMDEV::f))}
// A source choice and its profile record stay paired, so that resetting one resets the other.
const Field kImgRgb[] = {F(nImageRGBColor), F(ImageRGBSc)}, kTextRgb[] = {F(nCharRGBColor), F(CharRGBSc)},
            kGraphRgb[] = {F(nGraphicsRGBColor), F(GraphRGBSc)};
const Field kSimulation[] = {F(nSimProfileMode), F(SimProfile), F(bMatchPaperColor), F(nSimCMYKGray)};

// The rows are initialised by position: a member added or moved here shifts the values of each row
// in member_traits.
struct MemberTraits {
    int tmpl;
    DWORD flags;
    WORD hint;
    DWORD help;
    std::vector<WORD> settings;   // in the order OK reads them
    RgbVariant rgb;
    // Selects the reader of the two CS_SAME_AS radios. With 0 build would fall through to the C
    // reader, so a row that lists those radios needs its letter.
    char radio;                   // 'A', 'B', 'C' or 0
    OwnerDraw owner;
    LockRule lock;
    std::vector<Field> defaults;
    bool buttons;                 // 1528, 1529 and 1393
};

// Takes arrays and vectors alike and keeps their order. At least one list is needed, as an empty +
// fold does not compile.
template <typename... L> std::vector<Field> join(const L&... lists)
{
    std::vector<Field> out;
    // Room for all of them first: one allocation, where g++ 12 at -O2 takes the inserts that grow an empty
    // vector for overflows (a known false alarm).
    out.reserve((std::size(lists) + ...));
    (out.insert(out.end(), std::begin(lists), std::end(lists)), ...);
    return out;
}

// The control lists and the default lists are separate: a row may reset fields for which it shows
// no control, so a new setting has to be entered in both.
std::vector<MemberTraits> member_traits()
{
    const Field img = F(ColorImage), text = F(ColorChar), graph = F(ColorGraphics), follow = F(nColorGraphics);
    const std::vector<Field> base123 = join(kImgRgb, std::vector<Field>{img}, kTextRgb, std::vector<Field>{text, follow});
    // Every destination field is reset with its record, so that no printer-resident choice is left
    // with an empty profile.
    const auto object128 = [&](const Field (&rgb)[2], Field obj, Field dest, Field destRec, const Field* edge) {
        // Five fields for an object: the RGB choice, its record, the object's own field, the
        // destination and the destination's record. An edge field makes six.
        std::vector<Field> v = join(rgb, std::vector<Field>{obj, dest, destRec});
        if (edge) v.push_back(*edge);
        return v;
    };
    const Field ie = F(bImageEdgeEnhance), te = F(bCharEdgeEnhance), ge = F(bGraphEdgeEnhance);
    // Three objects of five fields and the four simulation fields: 19 spans. The 2505 list below
    // has the edge fields too, so 3 * 6 + 4 = 22.
    const std::vector<Field> d128 = join(object128(kImgRgb, img, F(nImageDestColor), F(ImageDestSc), nullptr),
                                         object128(kTextRgb, text, F(nCharDestColor), F(CharDestSc), nullptr),
                                         object128(kGraphRgb, graph, F(nGraphDestColor), F(GraphDestSc), nullptr),
                                         kSimulation);
    const std::vector<Field> d2505 = join(object128(kImgRgb, img, F(nImageDestColor), F(ImageDestSc), &ie),
                                          object128(kTextRgb, text, F(nCharDestColor), F(CharDestSc), &te),
                                          object128(kGraphRgb, graph, F(nGraphDestColor), F(GraphDestSc), &ge),
                                          kSimulation);
    const std::vector<Field> d2506 = join(kImgRgb, std::vector<Field>{img, ie}, kTextRgb, std::vector<Field>{text, te},
                                          kGraphRgb, std::vector<Field>{graph, F(nGraphDestColor), F(GraphDestSc), ge});
    const std::vector<Field> common = {F(nCommonRGBColor), img, text, follow};
    const std::vector<Field> d2590 = {F(nCommonRGBColor), F(ImageRGBSc), img, F(CharRGBSc), text, F(GraphRGBSc), graph};

    const std::vector<WORD> img4 = {CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_HALFTONE};
    const std::vector<WORD> text4 = {CS_TEXT_RGB, CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_HALFTONE};
    const std::vector<WORD> radios = {CS_SAME_AS_IMAGE, CS_SAME_AS_TEXT};
    const std::vector<WORD> sim = {CS_SIMULATION, CS_MATCH_PAPER, CS_CMYK_GRAY};
    // Joins in the order given and keeps duplicates. A setting named twice would get two control
    // entries, so the parts must not overlap.
    const auto cat = [](std::initializer_list<std::vector<WORD>> parts) {
        std::vector<WORD> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const std::vector<WORD> s123 = cat({img4, text4, radios});
    // Written out because the destination stands between the gray and halftone settings, where the
    // four-setting lists cannot be joined around it.
    const std::vector<WORD> s128 = {CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_DEST, CS_IMG_HALFTONE,
                                    CS_TEXT_RGB, CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_DEST, CS_TEXT_HALFTONE,
                                    CS_GRAPH_RGB, CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_DEST, CS_GRAPH_HALFTONE,
                                    CS_SIMULATION, CS_MATCH_PAPER, CS_CMYK_GRAY};
    const std::vector<WORD> s2505 = {CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_DEST, CS_IMG_HALFTONE, CS_IMG_EDGE,
                                     CS_TEXT_RGB, CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_DEST, CS_TEXT_HALFTONE, CS_TEXT_EDGE,
                                     CS_GRAPH_RGB, CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_DEST, CS_GRAPH_HALFTONE,
                                     CS_GRAPH_EDGE, CS_SIMULATION, CS_MATCH_PAPER, CS_CMYK_GRAY};
    const std::vector<WORD> s2506 = {CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_HALFTONE, CS_IMG_EDGE,
                                     CS_TEXT_RGB, CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_HALFTONE, CS_TEXT_EDGE,
                                     CS_GRAPH_RGB, CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_HALFTONE, CS_GRAPH_EDGE};
    const std::vector<WORD> halftones = {CS_IMG_HALFTONE, CS_TEXT_HALFTONE, CS_GRAPH_HALFTONE};
    const std::vector<WORD> graph4 = {CS_GRAPH_RGB, CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_HALFTONE};
    const std::vector<WORD> imgCommon = {CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_HALFTONE};
    const std::vector<WORD> textCommon = {CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_HALFTONE};

    const DWORD act = CMF_ACTIVATE, refill = CMF_ACTIVATE | CMF_ACTIVATE_REFILL, dl = CMF_DLMANAGER, ref = CMF_REFRESH;
    // Row 122, traced: 10 settings of s123, 3 of sim and the destination give 14 controls; 7
    // fields of base123, 4 of simulation and 2 of the destination give 13 defaults. The two rows
    // of template 123 differ in CMF_TYPE3 and the lock rule alone.
    return {
        {122, dl | refill | ref, 122, 6633, cat({s123, sim, {CS_DESTINATION}}), RGB_PROFILES, 'B', OD_ALL,
         LOCK_ALL_BUT_1507, join(base123, kSimulation, std::vector<Field>{F(nDestProfileMode), F(DestProfile)}), true},
        {123, act, 123, 6632, s123, RGB_PLAIN, 'A', OD_ALL, LOCK_ALL, base123, false},
        {123, CMF_TYPE3 | act, 123, 6632, s123, RGB_PLAIN, 'A', OD_ALL, LOCK_TYPE3, base123, false},
        {124, dl | refill | ref, 124, 6633,
         cat({{CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_HALFTONE}, text4, radios, sim}), RGB_PROFILES, 'B', OD_ALL, LOCK_ALL,
         join(base123, kSimulation), true},
        {125, act, 125, 6632, cat({{CS_COMMON_RGB, CS_IMG_MATCH, CS_IMG_HALFTONE}, textCommon, radios}), RGB_PLAIN, 'C',
         OD_ALL, LOCK_ALL, common, false},
        {128, dl | refill | ref, 128, 6633, s128, RGB_PROFILES, 0, OD_ALL, LOCK_ALL, d128, true},
        {2505, dl | CMF_MANAGE_PROFILES | ref, 128, 6633, s2505, RGB_PROFILES, 0, OD_NONE, LOCK_ALL, d2505, true},
        {2506, 0, 123, 6632, s2506, RGB_PLAIN, 0, OD_NONE, LOCK_ALL, d2506, false},
        {2507, dl | refill | ref, 124, 6633, cat({s123, sim}), RGB_PROFILES, 'B', OD_NONE, LOCK_ALL,
         join(base123, kSimulation), true},
        {2508, act, 125, 6632, cat({{CS_COMMON_RGB}, imgCommon, textCommon, radios}), RGB_PLAIN, 'C', OD_NONE, LOCK_ALL,
         common, false},
        {2529, act, 125, 6633, halftones, RGB_PLAIN, 0, OD_NONE, LOCK_ALL, {img, text, graph}, false},
        {2530, act, 125, 6632, halftones, RGB_PLAIN, 0, OD_NONE, LOCK_ALL, {img, text, graph}, false},
        {2589, dl | ref, 128, 6633, cat({img4, text4, graph4, sim}), RGB_PROFILES, 0, OD_NONE, LOCK_ALL,
         d128, true},
        {2590, 0, 123, 6632, cat({{CS_COMMON_RGB}, imgCommon, textCommon, {CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_HALFTONE}}),
         RGB_PLAIN, 0, OD_COMMON, LOCK_ALL, d2590, false},
    };
}
#undef F

// CS_COMMON_RGB is left out on purpose of the tests in build: it takes the plain callbacks and
// keeps the record span reported for it.
bool is_rgb(WORD id) { return id == CS_IMG_RGB || id == CS_TEXT_RGB || id == CS_GRAPH_RGB; }
// These become CC_BUTTON, which gets no fill callback and is not owner-drawn; any other setting
// counts as a combo.
bool is_button(WORD id)
{
    return id == CS_IMG_EDGE || id == CS_TEXT_EDGE || id == CS_GRAPH_EDGE || id == CS_MATCH_PAPER ||
           id == CS_SAME_AS_IMAGE || id == CS_SAME_AS_TEXT;
}
bool has(const std::vector<WORD>& v, WORD id)
{
    for (WORD x : v)
        if (x == id) return true;
    return false;
}

// Fits the radio reader to the refresh hook, which passes no control id; CS_SAME_AS_IMAGE stands
// in for the pair.
void after_refresh_b(HWND hDlg, OEMDEV* pDoc) { ReadGraphicsRadiosB(hDlg, CS_SAME_AS_IMAGE, pDoc); }

// One built member and the arrays its description points into.
struct Built {
    // Its pointers lead into the vectors below. A copied Built would still point into the arrays
    // of its source, so elements are built in place and stay there.
    ColorMemberDesc desc = {};
    std::vector<ColorMemberControl> controls;
    std::vector<ColorFieldSpan> defaults;
    // Both lists end with 0, which build appends.
    std::vector<int> locks, icons;
    std::vector<DWORD> help;
};

// Expects an empty Built, since it just appends. The list of controls comes first because the
// locks and the help are derived from it, and the pointers are taken last.
void build(const MemberTraits& m, Built& b)
{
    // The template's controls: each object's group, each setting's label, then the setting itself.
    std::vector<WORD> all;
    // Drops 0, which stands for no label or no group, and repeats. CS_IMG_RGB thus adds 1501, 1502
    // and itself; CS_IMG_MATCH after it adds 1468 and itself, as group 1501 is already there.
    const auto add = [&](WORD id) {
        if (id && !has(all, id)) all.push_back(id);
    };
    for (WORD id : m.settings) {
        const bool image = has({CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_DEST, CS_IMG_HALFTONE, CS_IMG_EDGE}, id);
        const bool text = has({CS_TEXT_RGB, CS_TEXT_MATCH, CS_TEXT_GRAY, CS_TEXT_DEST, CS_TEXT_HALFTONE, CS_TEXT_EDGE}, id);
        const bool graph = has({CS_GRAPH_RGB, CS_GRAPH_MATCH, CS_GRAPH_GRAY, CS_GRAPH_DEST, CS_GRAPH_HALFTONE, CS_GRAPH_EDGE,
                                CS_SAME_AS_IMAGE, CS_SAME_AS_TEXT}, id);
        const bool simulation = has({CS_SIMULATION, CS_MATCH_PAPER, CS_CMYK_GRAY}, id);
        // CS_COMMON_RGB belongs to no group and yields 0, which add ignores.
        add(image ? G_IMAGE : text ? G_TEXT : graph ? G_GRAPHICS : simulation ? G_SIMULATION : id == CS_DESTINATION ? G_DESTINATION : 0);
        const SettingParts* p = parts_of(id);
        if (p) add(p->label);
        add(id);
        // Icons go to their own list and not to the controls, which keeps them out of the locks.
        if (p && p->icon) b.icons.push_back(p->icon);
    }
    if (m.buttons) {
        add(B_MANAGE);
        add(B_DLMANAGER);
        b.icons.push_back(B_MANAGE_ICON);
    }
    add(DD_DEFAULT_BUTTON);
    // This ends the icon list, so no icon may be appended after it.
    b.icons.push_back(0);

    // Without permission: everything but the separator, OK, Cancel, Help and the icons.
    const std::vector<WORD> type3 = {CS_IMG_RGB, CS_IMG_MATCH, CS_IMG_GRAY, CS_IMG_HALFTONE, CS_TEXT_RGB, CS_TEXT_MATCH,
                                     CS_TEXT_GRAY, CS_TEXT_HALFTONE, CS_SAME_AS_IMAGE, CS_SAME_AS_TEXT, DD_DEFAULT_BUTTON};
    for (WORD id : all) {
        if (m.lock == LOCK_TYPE3 && !has(type3, id)) continue;
        // Label 1507 belongs to CS_TEXT_RGB; the combo itself is still locked.
        if (m.lock == LOCK_ALL_BUT_1507 && id == 1507) continue;
        b.locks.push_back(id);
    }
    b.locks.push_back(0);

    // Appended after the locks are complete: the separator gets a help entry but is not locked.
    all.push_back(SEPARATOR);
    for (WORD id : all) {
        // Help is a flat run of id and topic pairs. A setting is found here; groups, buttons and
        // labels fall through to the two searches below.
        if (const SettingParts* p = parts_of(id)) {
            b.help.insert(b.help.end(), {id, p->help});
            if (id == CS_COMMON_RGB) b.help.insert(b.help.end(), {p->icon, p->help});   // its icon shares it
            continue;
        }
        for (const auto& o : kOtherHelp)
            if (o[0] == id) b.help.insert(b.help.end(), {id, o[1]});
        // A label shares the help of its setting, so 1502 gets 6650 from CS_IMG_RGB. The test
        // against the member's settings keeps out labels of settings it does not have.
        for (const SettingParts& p : kParts)
            if (p.label == id && has(m.settings, p.id)) b.help.insert(b.help.end(), {id, p.help});
    }
    // A single 0 in the place of an id ends the pairs.
    b.help.push_back(0);

    // The same order as the settings list, which is the order in which OK reads them.
    for (WORD id : m.settings) {
        ColorMemberControl c = {};
        c.wId = id;
        c.wKind = is_button(id) ? CC_BUTTON : CC_COMBO;
        GetColorControlSpans(id, &c.dwFieldOffset, &c.cbField, &c.dwRecordOffset, &c.cbRecord);
        // Buttons stay out even under OD_ALL, since the draw callback is for combos.
        c.bOwnerDrawn = c.wKind == CC_COMBO && (m.owner == OD_ALL || (m.owner == OD_COMMON && id == CS_COMMON_RGB));
        // One flag decides the fill, select and read callbacks, so that a combo filled with
        // profiles is also selected and read as one.
        const bool profiles = is_rgb(id) && m.rgb == RGB_PROFILES;
        if (c.wKind == CC_COMBO) c.pfnFill = profiles ? FillRgbSourceWithProfiles : FillColorCombo;
        c.pfnSelect = profiles ? SelectRgbSourceWithProfiles : SelectColorControl;
        c.pfnRead = profiles ? ReadRgbSourceWithProfiles : ReadColorControl;
        // Overrides the reader chosen above: both radios share one reader, picked by the row's
        // letter.
        if (id == CS_SAME_AS_IMAGE || id == CS_SAME_AS_TEXT)
            c.pfnRead = m.radio == 'A' ? ReadGraphicsRadiosA : m.radio == 'B' ? ReadGraphicsRadiosB : ReadGraphicsRadiosC;
        // Without its record the plain readers leave the record alone: nothing else to put back.
        if (is_rgb(id) && !profiles) c.cbRecord = 0;
        b.controls.push_back(c);
    }
    for (const Field& f : m.defaults) b.defaults.push_back({f.off, f.cb});

    // The vectors are complete here, so the pointers from data() stay valid; appending to one of
    // them later could move its array.
    ColorMemberDesc& d = b.desc;
    d.nTemplateId = m.tmpl;
    d.dwFlags = m.flags;
    d.wHintId = m.hint;
    d.dwHelpContext = m.help;
    d.pHelpTable = b.help.data();
    d.pControls = b.controls.data();
    d.nControls = b.controls.size();
    d.pLockIds = b.locks.data();
    d.pIconIds = b.icons.data();
    d.pDefaultFields = b.defaults.data();
    d.nDefaultFields = b.defaults.size();
    d.pfnDrawItem = m.owner == OD_NONE ? nullptr : DrawColorComboItem;
    // Set for the B rows that refresh, which are 122, 124 and 2507.
    d.pfnAfterRefresh = m.radio == 'B' && (m.flags & CMF_REFRESH) ? after_refresh_b : nullptr;
}

}  // namespace

const ColorMemberDesc* const* StandardColorMembers(size_t* pnCount)
{
    // Runs once, on the first call, and the language guards this against concurrent first calls.
    static const std::vector<Built> built = [] {
        const std::vector<MemberTraits> traits = member_traits();
        // Sized before building, so that no later growth moves an element. Returning the vector
        // hands over its storage, and the element addresses stay the same.
        std::vector<Built> v(traits.size());
        for (size_t i = 0; i < traits.size(); ++i) build(traits[i], v[i]);
        return v;
    }();
    // Takes addresses inside built, so it must be initialised after it and must not outlive it.
    static const std::vector<const ColorMemberDesc*> table = [] {
        std::vector<const ColorMemberDesc*> t;
        for (const Built& b : built) t.push_back(&b.desc);
        return t;
    }();
    *pnCount = table.size();
    return table.data();
}

// 0 means either an unknown setting or one that carries its own text.
WORD ColorSettingLabel(WORD wSettingId)
{
    const SettingParts* p = parts_of(wSettingId);
    return p ? p->label : 0;
}

// 0 means either an unknown setting or one with no icon, such as CS_SAME_AS_IMAGE.
WORD ColorSettingIcon(WORD wSettingId)
{
    const SettingParts* p = parts_of(wSettingId);
    return p ? p->icon : 0;
}
