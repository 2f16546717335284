/*
 * Keeps the printer's list of custom papers consistent from reading to saving. A record holds
 * custom entries first and device or profile entries after them, with one count for each group;
 * functions here copy it into vectors, change those, and rebuild the record from the front. Id 0
 * marks a dead entry while profiles are being added, and such entries are dropped when the record
 * is rebuilt. Sizes are in micrometres, limits and margins in tenths of a millimetre. The commit
 * writes the record before it touches any spooler form, and undoes both when a form is refused.
 */
#include "dproc/dialogs/paper/custom_paper_list.h"

#include <algorithm>
#include <cstring>

using dmode::CustomPaperData;
using dmode::CustomPaperEntry;
using namespace userpaper;

namespace custompaper {

namespace {

// Stops at cap even when no terminator is found, so a name that fills its field is never read past
// its end.
size_t name_len(const WCHAR* p, size_t cap)
{
    size_t n = 0;
    while (n < cap && p[n]) ++n;
    return n;
}

std::u16string name_of(const CustomPaperEntry& e) { return std::u16string(e.szName, name_len(e.szName, kNameChars)); }

// The buffer must hold kLineCch characters; longer text is cut at 259 so that the terminator still
// fits.
void put(LPWSTR out, const std::u16string& s)
{
    const size_t n = std::min<size_t>(s.size(), kLineCch - 1);
    std::memcpy(out, s.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

std::u16string shown(LONGLONG v, int code)
{
    WCHAR t[48];
    FormatDisplay(v, code, t, 48);
    return std::u16string(t);
}

// One dimension of a line, in the display unit of the code, inside the shown bounds.
LONGLONG line_value(LONGLONG w, int dim, int code, const UserPaperLimits& lim)
{
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    // The limits as given, in tenths of a millimetre; 0 or less means that side has no limit.
    const LONGLONG exactLo = dim ? lim.min.cy : lim.min.cx, exactHi = dim ? lim.max.cy : lim.max.cx;
    switch (code) {
    case UPD_MM_TENTHS: {
        // Rounds half up to tenths: 210049 gives 2100 and 210050 gives 2101. The result is in the
        // unit of the limits, so it can be clamped to them directly.
        LONGLONG v = (w + 50) / 100;
        if (exactLo > 0 && v < exactLo) v = exactLo;
        if (exactHi > 0 && v > exactHi) v = exactHi;
        return v;
    }
    case UPD_MM: {
        // Rounding to whole millimetres can cross a limit, so the rounded value is compared in
        // tenths: with a minimum of 985, a size of 98400 becomes 98, and 980 lies below it, so the
        // display bound is returned instead.
        const LONGLONG v = (w + 500) / 1000;
        if (exactLo > 0 && v * 10 < exactLo) return lo;
        if (exactHi > 0 && v * 10 > exactHi) return hi;
        return v;
    }
    default: {
        // A size of zero or less has no meaningful inch value and shows as the lower bound, even
        // when no minimum is set.
        if (w <= 0) return lo;
        LONGLONG v = InchFromMicrons(w, code == UPD_INCH_1000);
        if (exactLo > 0 && v < lo) v = lo;
        if (exactHi > 0 && v > hi) v = hi;
        return v;
    }
    }
}

// A null name equals nothing, not even another null, so gaps in the name tables never count as
// clashes.
bool same_nocase(LPCWSTR a, LPCWSTR b) { return a && b && lstrcmpiW(a, b) == 0; }

bool same_exact(const std::u16string& a, const CustomPaperEntry& e) { return a == name_of(e); }

}  // namespace

// Clears everything behind the first terminator, so leftover characters from an earlier, longer
// name are not carried into the rebuilt record.
CustomPaperEntry BoundedEntry(const CustomPaperEntry& e)
{
    CustomPaperEntry b = e;
    const size_t n = name_len(e.szName, kNameChars);
    for (size_t i = n; i < sizeof b.szName / sizeof b.szName[0]; ++i) b.szName[i] = 0;
    return b;
}

std::vector<CustomPaperEntry> EntriesOf(const CustomPaperData& rec, UINT* pnCustom)
{
    const UINT nc = dmode::CustomCount(rec), nu = dmode::UserCount(rec);
    std::vector<CustomPaperEntry> list;
    for (UINT i = 0; i < nc + nu; ++i) list.push_back(BoundedEntry(rec.entries[i]));
    if (pnCustom) *pnCustom = nc;
    return list;
}

void WriteCustomPaperList(const std::vector<CustomPaperEntry>& list, UINT nCustom, CustomPaperData* pRec)
{
    std::memset(pRec, 0, sizeof *pRec);
    const UINT n = std::min<UINT>(UINT(list.size()), dmode::kCustomPaperEntries);
    // A list that is too long loses its tail, so device or profile entries go before custom ones:
    // 31 entries with 5 custom become 5 custom and 24 others.
    const UINT nc = std::min(nCustom, n);
    for (UINT i = 0; i < n; ++i) pRec->entries[i] = list[i];
    pRec->nCustom = SHORT(nc);
    pRec->nUser = SHORT(n - nc);
}

// Hands out 512 to 520 first, then continues at 542, because 521 to 541 belong to the device. All
// entries in the list count as users of an id, not only the custom ones.
SHORT NextCustomId(const std::vector<CustomPaperEntry>& list)
{
    for (LONG id = kFirstCustomId; id < 0x7FFF; ++id) {
        if (IsDeviceId(id)) continue;
        if (std::none_of(list.begin(), list.end(), [&](const CustomPaperEntry& e) { return e.nId == id; }))
            return SHORT(id);
    }
    return 0x7FFF;
}

void SanitiseCustomPaperRecord(CustomPaperData* pRec, const UserPaperLimits& lim)
{
    UINT nCustom = 0;
    const std::vector<CustomPaperEntry> stored = EntriesOf(*pRec, &nCustom);
    std::vector<CustomPaperEntry> kept;
    UINT keptCustom = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        CustomPaperEntry e = stored[i];
        // A size the dialog could never have stored would be written back and refused as a form. The
        // printer's own papers and profiles keep the sizes the printer gave them, but never one of no size.
        const bool custom = i < nCustom;
        if (custom ? !SizeWithinLimits(e.nWidth, lim.min.cx, lim.max.cx) || !SizeWithinLimits(e.nLength, lim.min.cy, lim.max.cy)
                   : e.nWidth <= 0 || e.nLength <= 0)
            continue;
        // The same paper twice (a copied entry: its id and its name again) could never be stored at OK, whose
        // name rule refuses the second; a name alone taken again is left to the user to change, as a blank one.
        const std::u16string name = name_of(e);
        // Custom entries lead the list, so at this point kept holds custom entries only and a
        // device paper can never cause the drop.
        if (custom && std::any_of(kept.begin(), kept.end(), [&](const CustomPaperEntry& k) {
                return k.nId == e.nId && same_nocase(name_of(k).c_str(), name.c_str());
            }))
            continue;
        if (e.nUnit != 1) e.nUnit = 0;
        kept.push_back(e);
        if (custom) ++keptCustom;
    }
    // Of several custom entries sharing an id the first keeps it. Ids 512, 512, 525 mark the
    // second as repeated and the third as a device id; they become 513 and 514.
    std::vector<size_t> renew;
    for (size_t k = 0; k < keptCustom; ++k) {
        const SHORT id = kept[k].nId;
        const bool repeated = std::any_of(kept.begin(), kept.begin() + long(k),
                                          [&](const CustomPaperEntry& e) { return e.nId == id; });
        if (id < kFirstCustomId || IsDeviceId(id) || repeated) renew.push_back(k);
    }
    // Cleared first, so that a new id never takes one another entry still waits to lose.
    for (size_t k : renew) kept[k].nId = 0;
    for (size_t k : renew) kept[k].nId = NextCustomId(kept);
    WriteCustomPaperList(kept, keptCustom, pRec);
}

void FormatCustomPaperLine(const CustomPaperEntry& e, bool fine, const UserPaperLimits& lim, LPWSTR pszOut)
{
    // Each line uses its own entry's unit, so millimetre and inch papers can stand in one list;
    // fine only selects the precision.
    const int code = DisplayCode(e.nUnit == 1, fine);
    std::u16string s = name_of(e);
    s += u"\t(";
    s += shown(line_value(e.nWidth, 0, code, lim), code);
    s += u" x ";
    s += shown(line_value(e.nLength, 1, code, lim), code);
    s += code == UPD_MM || code == UPD_MM_TENTHS ? u"mm)" : u"inch)";
    put(pszOut, s);
}

// Null and the empty string count as blank. Only the space character is skipped, so a name made of
// a tab is not blank.
bool IsBlankName(LPCWSTR psz)
{
    for (; psz && *psz; ++psz)
        if (*psz != u' ') return false;
    return true;
}

// Checks the model's names, then the list, then the printer's forms, and stops at the first clash.
// nSkip is the index of the entry being edited, which must not clash with itself; a negative value
// skips none.
bool IsCustomPaperNameFree(const NameContext& c, int nSkip, LPCWSTR pszName)
{
    if (c.pModelNames)
        for (LPCWSTR n : *c.pModelNames)
            if (same_nocase(n, pszName)) return false;
    if (c.pList) {
        for (size_t i = 0; i < c.pList->size(); ++i) {
            if (int(i) == nSkip || (c.bSkipDevice && i >= c.nCustom)) continue;
            if (same_nocase(name_of((*c.pList)[i]).c_str(), pszName)) return false;
        }
    }
    if (c.pFormNames) {
        // A form named like a custom paper of the working record was made for that paper, so it
        // does not block the name. Without this, a paper would clash with its own form. Profile
        // entries of the record do not get this exemption.
        bool ours = false;
        if (c.pRecord) {
            const UINT nc = dmode::CustomCount(*c.pRecord);
            for (UINT i = 0; i < nc && !ours; ++i) ours = same_nocase(name_of(c.pRecord->entries[i]).c_str(), pszName);
        }
        if (!ours)
            for (LPCWSTR n : *c.pFormNames)
                if (same_nocase(n, pszName)) return false;
    }
    return true;
}

CustomPaperEntry MakeProfileEntry(SHORT nIndex, LPCWSTR pszName, LONG width, LONG length, const LONG margins[4])
{
    CustomPaperEntry e{};
    std::u16string n = u"[" + [&] {
        std::string d = std::to_string(nIndex);
        return std::u16string(d.begin(), d.end());
    }() + u"] ";
    n += std::u16string(pszName ? pszName : u"", pszName ? name_len(pszName, 64) : 0);
    // The cut counts the bracketed number too, so "[12] " leaves 26 characters for the profile's
    // name. The entry starts zeroed, which supplies the terminator.
    n.resize(std::min<size_t>(n.size(), 31));
    std::memcpy(e.szName, n.data(), n.size() * sizeof(WCHAR));
    e.nWidth = width;
    e.nLength = length;
    // Turns tenths of a millimetre into micrometres; a negative margin counts as 0, and the 64-bit
    // product keeps a large one from overflowing.
    const auto um = [](LONG tenths) { return LONG(std::clamp<LONGLONG>(LONGLONG(tenths) * 100, 0, 0x7FFFFFFF)); };
    e.nPrintLeft = um(margins[0]);
    e.nPrintTop = um(margins[1]);
    // Right and bottom are stored as positions measured from the left and top edges, not as
    // margins: a width of 210000 with a right margin of 50 gives 205000.
    e.nPrintRight = LONG(std::clamp<LONGLONG>(LONGLONG(width) - um(margins[2]), INT32_MIN, INT32_MAX));
    e.nPrintBottom = LONG(std::clamp<LONGLONG>(LONGLONG(length) - um(margins[3]), INT32_MIN, INT32_MAX));
    e.nUnit = 0;
    return e;
}

LONGLONG BracketNumber(LPCWSTR psz)
{
    // Names without a number, or with more digits than any profile has, go after the others.
    const LONGLONG none = 0x7FFFFFFFFFFFLL;
    if (!psz || psz[0] != u'[') return none;
    LONGLONG v = 0;
    size_t i = 1;
    for (; i < kNameChars && psz[i] >= u'0' && psz[i] <= u'9'; ++i) {
        v = v * 10 + (psz[i] - u'0');
        if (v > 0xFFFFFFFFLL) return none;
    }
    // Needs at least one digit and a closing bracket right after the digits: "[12] A4" gives 12,
    // while "[] A4" and "[12a] A4" count as having no number.
    return i > 1 && psz[i] == u']' ? v : none;
}

namespace {

// The record split into its two groups, so entries can be removed from one and added to the other
// without moving indexes. Only entries with a nonzero id occupy a place.
struct Scratch {
    std::vector<CustomPaperEntry> own, prof;
    size_t used() const
    {
        const auto live = [](const CustomPaperEntry& e) { return e.nId != 0; };
        return size_t(std::count_if(own.begin(), own.end(), live) + std::count_if(prof.begin(), prof.end(), live));
    }
    // Looks for the lowest id from 521 to 4095 that no profile entry has; 0 means none is left,
    // which fits because 0 is never a valid id here.
    SHORT free_profile_id() const
    {
        for (LONG id = kFirstDeviceId; id <= kLastProfileId; ++id)
            if (std::none_of(prof.begin(), prof.end(), [&](const CustomPaperEntry& e) { return e.nId == id; }))
                return SHORT(id);
        return 0;
    }
};

Scratch scratch_of(const CustomPaperData& rec)
{
    Scratch s;
    const UINT nc = dmode::CustomCount(rec), nu = dmode::UserCount(rec);
    for (UINT i = 0; i < nc; ++i) s.own.push_back(BoundedEntry(rec.entries[i]));
    for (UINT i = nc; i < nc + nu; ++i) s.prof.push_back(BoundedEntry(rec.entries[i]));
    return s;
}

void store_scratch(Scratch& s, CustomPaperData* pRec)
{
    std::vector<CustomPaperEntry> own, prof;
    for (const CustomPaperEntry& e : s.own)
        if (e.nId != 0) own.push_back(e);
    for (const CustomPaperEntry& e : s.prof)
        if (e.nId != 0) prof.push_back(e);
    // Sorts by number, not by text, so "[2]" comes before "[10]"; the stable sort keeps entries
    // with equal or missing numbers in their previous order.
    std::stable_sort(prof.begin(), prof.end(), [](const CustomPaperEntry& a, const CustomPaperEntry& b) {
        return BracketNumber(a.szName) < BracketNumber(b.szName);
    });
    own.insert(own.end(), prof.begin(), prof.end());
    // own already contains the profile entries here, so their number is subtracted again to get
    // the custom count.
    WriteCustomPaperList(own, UINT(std::min<size_t>(own.size() - prof.size(), dmode::kCustomPaperEntries)), pRec);
}

}  // namespace

AddResult AddProfiles(CustomPaperData* pRec, const std::vector<ProfilePick>& picks,
                      const std::function<bool(int, LPCWSTR)>& ask, const std::function<bool(LPCWSTR)>& formExists)
{
    AddResult r;
    Scratch s = scratch_of(*pRec);
    for (const ProfilePick& p : picks) {
        // Names are matched exactly, case included, and own entries are searched before profile
        // entries. Entries added by earlier picks are found too, so two picks of one name raise
        // the replace question.
        const std::u16string name = name_of(p.entry);
        CustomPaperEntry* found = nullptr;
        bool foundOwn = false;
        for (CustomPaperEntry& e : s.own)
            if (!found && e.nId != 0 && same_exact(name, e)) found = &e, foundOwn = true;
        for (CustomPaperEntry& e : s.prof)
            if (!found && e.nId != 0 && same_exact(name, e)) found = &e;
        if (found && !foundOwn) {
            if (!ask(449, name.c_str())) continue;
            // The replaced profile keeps its id, and no additional place is needed, so this works
            // in a full record too.
            const SHORT id = found->nId;
            *found = p.entry;
            found->nId = id;
            continue;
        }
        // A new entry needs a free place among the 29, except where it takes an own entry's.
        if (!found && s.used() >= dmode::kCustomPaperEntries) {
            r.notAdded.push_back(name);
            continue;
        }
        // The id is fetched before any question, so the user is not asked about a paper that could
        // not be added anyway.
        const SHORT id = s.free_profile_id();
        if (id == 0) {
            r.notAdded.push_back(name);
            continue;
        }
        if (found) {
            if (!ask(449, name.c_str())) continue;
            // Zeroing sets the id to 0, which frees the own entry's place for the profile appended
            // below. The pointer is not used after this, so the later push_back cannot leave it
            // dangling.
            std::memset(found, 0, sizeof *found);
        } else if (formExists(name.c_str()) && !ask(450, name.c_str())) {
            // A paper the user declines is left out without being listed in notAdded, which names
            // only those that found no place or id.
            continue;
        }
        CustomPaperEntry e = p.entry;
        e.nId = id;
        s.prof.push_back(e);
    }
    store_scratch(s, pRec);
    return r;
}

// Splitting and storing again is enough to drop entries with id 0, sort the profiles and recompute
// both counts.
void StoreCustomPaperList(CustomPaperData* pRec)
{
    Scratch s = scratch_of(*pRec);
    store_scratch(s, pRec);
}

namespace {

void delete_form(HANDLE h, const CustomPaperEntry& e)
{
    const std::u16string name = name_of(e);
    if (name.empty()) return;
    DWORD needed = 0;
    // The call with no buffer only tests for existence: an existing form makes it fail with
    // ERROR_INSUFFICIENT_BUFFER. Forms that are not there are passed over silently.
    if (GetFormW(h, name.c_str(), 1, nullptr, 0, &needed) || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        DeleteFormW(h, name.c_str());
}

// False when the spooler refuses the form; an entry without a name has none to add.
bool add_form(HANDLE h, const CustomPaperEntry& e, LONG printableWidthUm)
{
    std::u16string name = name_of(e);
    if (name.empty()) return true;
    FORM_INFO_1W f{};
    f.Flags = 0;
    f.pName = name.data();
    f.Size = {e.nWidth, e.nLength};
    f.ImageableArea = {e.nPrintLeft, e.nPrintTop, e.nPrintRight, e.nPrintBottom};
    // Only the horizontal extent is narrowed: a form 330000 wide with 320000 printable gets 0 to
    // 320000, while top and bottom stay as the entry has them.
    if (printableWidthUm > 0 && printableWidthUm < e.nWidth) {
        f.ImageableArea.left = 0;
        f.ImageableArea.right = printableWidthUm;
    }
    return AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f)) != FALSE;
}

DWORD StoreRecord(HANDLE h, const CustomPaperData& rec)
{
    // SetPrinterDataW takes a non-const pointer, so it is given a copy.
    CustomPaperData copy = rec;
    return SetPrinterDataW(h, u"CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&copy), sizeof copy);
}

// The forms a record makes, entry by entry: its custom entries, and its profile entries when they get forms
// too. The entry the spooler refuses first, or −1; *pAdded counts the entries done before it. A record put
// back after a refusal goes on past one instead: every form it can have is better than none.
int AddRecordForms(HANDLE h, const CustomPaperData& rec, const CommitPlan& plan, bool stopAtRefusal, UINT* pAdded)
{
    const UINT nc = dmode::CustomCount(rec), n = nc + (plan.bProfileForms ? dmode::UserCount(rec) : 0);
    int refused = -1;
    for (*pAdded = 0; *pAdded < n; ++*pAdded) {
        const UINT i = *pAdded;
        // The order of the operands matters: add_form has to run for each entry, and with
        // stopAtRefusal tested first a restoring pass would add nothing. The printable width
        // applies to custom entries only.
        if (add_form(h, BoundedEntry(rec.entries[i]), i < nc ? plan.nPrintableWidthUm : 0) || !stopAtRefusal)
            continue;
        refused = int(i);
        break;
    }
    return refused;
}

// The forms of the record's first `count` entries (custom entries first, then profile entries) go.
void DeleteRecordForms(HANDLE h, const CustomPaperData& rec, UINT from, UINT count)
{
    // count is an end index, not a length: entries from up to but not including count are handled.
    for (UINT i = from; i < count; ++i) delete_form(h, rec.entries[i]);
}

}  // namespace

DWORD CommitCustomPapers(HANDLE hPrinter, const CustomPaperData& opening, const CustomPaperData& rec,
                         const CommitPlan& plan, int* pRefused)
{
    // Lets the caller tell the failures apart: an error with −1 means the record was not stored,
    // and an index means the spooler refused that entry's form.
    if (pRefused) *pRefused = -1;
    const DWORD rc = StoreRecord(hPrinter, rec);
    if (rc != ERROR_SUCCESS || !plan.bForms) return rc;
    const UINT oc = dmode::CustomCount(opening), ou = dmode::UserCount(opening);
    const UINT nc = dmode::CustomCount(rec), nu = dmode::UserCount(rec);
    // Forms of unchanged papers are deleted as well, since AddFormW fails for a name that already
    // exists; adding them anew also brings in changed sizes.
    DeleteRecordForms(hPrinter, opening, 0, plan.bProfileForms ? oc + ou : oc);
    // A newly picked profile may have the name of a form that was not in the opening record, so
    // these names are cleared too before the adding.
    if (plan.bProfileForms) DeleteRecordForms(hPrinter, rec, nc, nc + nu);
    UINT added = 0;
    const int refused = AddRecordForms(hPrinter, rec, plan, true, &added);
    if (refused < 0) return ERROR_SUCCESS;
    // Read before the restoring calls below, which can overwrite the last error. A value of 0 is
    // replaced so that a refusal never returns as success.
    DWORD err = GetLastError();
    if (err == ERROR_SUCCESS) err = ERROR_INVALID_FORM_SIZE;
    // Printer data and forms must name the same papers: what this save added goes, and the papers as they
    // were at opening come back, forms and record.
    DeleteRecordForms(hPrinter, rec, 0, added);
    // Runs after the new forms are deleted, because old and new papers often share names. The
    // error returned stays that of the first refusal, whatever happens while restoring.
    AddRecordForms(hPrinter, opening, plan, false, &added);
    StoreRecord(hPrinter, opening);
    if (pRefused) *pRefused = refused;
    return err;
}

}  // namespace custompaper
