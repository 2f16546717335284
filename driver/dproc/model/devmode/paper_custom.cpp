// Custom papers, device papers, spooler forms and the paper lists of the document pages.
#include "dproc/model/devmode/paper_custom.h"
#include "common/paper_limits.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "plat/win.h"

namespace dmode {

namespace {

// Gathers papers from the model's table, the printer's stored record, the device's list and the
// spooler's forms, filters them and builds the input and output lists. Stored data comes through
// the caller's PrinterDataStore, and its counts are clamped before they index anything. The input
// list is built first, because the output list takes its forms from it. Two units meet here: the
// model and the device list use 0.1 mm, stored entries and forms a unit a hundred times finer,
// hence the factors of 100.
const WCHAR kCustomPaperData[] = u"CustomPaperData";
const WCHAR kDevCustomPaperData[] = u"M-CustomPaperData";

bool on(const PaperCatalog& cat, LONG UiDeviceModel::*field) { return cat.pModel && cat.pModel->*field; }
bool device_papers_in_record(const PaperCatalog& cat)
{
    // on() has to come first: it proves the model pointer is not null before the second test reads
    // through it.
    return on(cat, &UiDeviceModel::bSetCustomPaper_Device) && cat.pModel->nDeviceCustomPaperDlgOpen == 2;
}

template <size_t N>
void copy_name(WCHAR (&dst)[N], const WCHAR* src, size_t maxChars)
{
    // Stops at the terminator, at maxChars or at N - 1, whichever comes first. The rest is zeroed,
    // so the result is terminated and holds no old characters.
    size_t i = 0;
    for (; i < maxChars && i < N - 1 && src[i]; ++i) dst[i] = src[i];
    for (; i < N; ++i) dst[i] = 0;
}

bool same_text(const WCHAR* a, const WCHAR* b, size_t cap)
{
    for (size_t i = 0; i < cap; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    // Reaching cap without a difference counts as equal, so a field that fills its whole width
    // without a terminator can still match.
    return true;
}

// Inclusive bounds, width before length. The brace-initialised returns below depend on this order
// of members.
struct Ranges {
    LONG wMin, wMax, lMin, lMax;
};

bool inside(LONG w, LONG l, const Ranges& r) { return w >= r.wMin && w <= r.wMax && l >= r.lMin && l <= r.lMax; }

Ranges user_ranges(const UiDeviceModel& m)
{
    return {m.nUserPaperWidthMin, m.nUserPaperWidthMax, m.nUserPaperLengthMin, m.nUserPaperLengthMax};
}
Ranges long_ranges(const UiDeviceModel& m)
{
    return {m.nLongPaperWidthMin, m.nLongPaperWidthMax, m.nLongPaperLengthMin, m.nLongPaperLengthMax};
}
Ranges large_ranges(const UiDeviceModel& m)
{
    return {m.nLargePaperWidthMin, m.nLargePaperWidthMax, m.nLargePaperLengthMin, m.nLargePaperLengthMax};
}

// The "UserPaper" row's overall bounds; none without the row.
bool user_bounds(const PaperCatalog& cat, Ranges* pB)
{
    const PaperRow* u = cat.UserPaper();
    if (!u) return false;
    *pB = {u->nWidth, u->nMaxWidth, u->nLength, u->nMaxLength};
    return true;
}

// Bounds from the model scaled to form units, in 64 bits: a damaged model's maximum times 100
// must not wrap into a negative bound.
struct WideRanges {
    LONGLONG wMin, wMax, lMin, lMax;
};
WideRanges scaled(Ranges r, LONG k)
{
    // Each value is widened before the multiplication; as a LONG product, anything above 21474836
    // would already have wrapped.
    return {LONGLONG(r.wMin) * k, LONGLONG(r.wMax) * k, LONGLONG(r.lMin) * k, LONGLONG(r.lMax) * k};
}
bool inside(LONG w, LONG l, const WideRanges& r) { return w >= r.wMin && w <= r.wMax && l >= r.lMin && l <= r.lMax; }

// Margins of a stored custom paper in 0.1 mm: a printable area outside the sheet (damaged or
// hand-made printer data) gives a margin of 0 rather than a negative one.
// The differences are taken in 64 bits: stored coordinates of any value cannot overflow them.
void custom_margins(const CustomPaperEntry& e, LONG m[4])
{
    // On a sheet 210000 wide, a printable right edge at 205000 leaves 5000 and so a margin of 50.
    // An edge at 215000 would give -50 and is raised to 0.
    const auto tenths = [](LONGLONG um) { return LONG(std::clamp<LONGLONG>(um / 100, 0, 0x7FFFFFFF)); };
    m[0] = tenths(e.nPrintLeft);
    m[1] = tenths(e.nPrintTop);
    m[2] = tenths(LONGLONG(e.nWidth) - e.nPrintRight);
    m[3] = tenths(LONGLONG(e.nLength) - e.nPrintBottom);
}

// A stored size below zero reads as no size.
LONG size_um(LONG v) { return v < 0 ? 0 : v; }

void fill_custom_row(PaperListEntry* r, const CustomPaperEntry& e, LPCSTR keyword)
{
    // The row must arrive zeroed: the copy below leaves the key's last byte alone, and fields not
    // set here keep what they held.
    r->cb = sizeof *r;
    std::strncpy(r->szKey, keyword, sizeof r->szKey - 1);
    r->nValue = r->nPaperId = e.nId;
    r->wIcon = OPTION_ICON_WARNING;
    copy_name(r->szName, e.szName, 35);
    r->nWidthUm = size_um(e.nWidth);
    r->nLengthUm = size_um(e.nLength);
    // Rounds down to 0.1 mm, while rows made from forms round up; the exact size stays in the Um
    // fields.
    r->nWidth = r->nWidthUm / 100;
    r->nLength = r->nLengthUm / 100;
    LONG margins[4];
    custom_margins(e, margins);
    std::memcpy(r->anMargin, margins, sizeof margins);   // the row is packed: no LONG* into it
    r->nUnit = e.nUnit;
}

// A device paper's ANSI name in UTF-16, whole (the callers cut it to their field).
std::array<WCHAR, 53> ansi_name(const char* name)
{
    std::array<WCHAR, 53> wide{};
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), int(wide.size())) <= 0) wide[0] = 0;
    wide[52] = 0;
    return wide;
}

}  // namespace

UINT CustomCount(const CustomPaperData& rec)
{
    // A negative count reads as none and an oversized one as a full array, so loops on the result
    // stay inside the entries.
    return rec.nCustom <= 0 ? 0 : std::min<UINT>(UINT(rec.nCustom), kCustomPaperEntries);
}

UINT UserCount(const CustomPaperData& rec)
{
    // The user papers follow the custom ones in the same array, so they get the room those leave.
    // This keeps entries[nc + i] inside the array for each i below this count.
    const UINT room = kCustomPaperEntries - CustomCount(rec);
    return rec.nUser <= 0 ? 0 : std::min<UINT>(UINT(rec.nUser), room);
}

DWORD ReadPrinterCustomPaperData(const PrinterDataStore& store, CustomPaperData* pRec)
{
    if (!pRec) return ERROR_INVALID_PARAMETER;
    // From here on, a failing return leaves the caller an empty record instead of an earlier one.
    std::memset(pRec, 0, sizeof *pRec);
    if (!store.get) return ERROR_INVALID_PARAMETER;
    DWORD type = 0, needed = 0;
    // Read into a local first, so data from a failed or refused read does not reach the caller.
    CustomPaperData rec{};
    const DWORD rc = store.get(store.ctx, kCustomPaperData, &type, reinterpret_cast<BYTE*>(&rec), sizeof rec, &needed);
    if (rc != ERROR_SUCCESS) return rc;
    if (needed > sizeof rec) return ERROR_INVALID_DATA;
    // A shorter value (a record with fewer entries stored) is read as far as it goes; the zero-filled rest
    // holds no further papers.
    rec.nCustom = SHORT(CustomCount(rec));
    // Both counts are stored back clamped, so a caller that loops on the fields directly also
    // stays inside the entries.
    rec.nUser = SHORT(UserCount(rec));
    *pRec = rec;
    return ERROR_SUCCESS;
}

bool GetPrinterCustomPaperData(const PrinterDataStore& store, CustomPaperData* pRec)
{
    return ReadPrinterCustomPaperData(store, pRec) == ERROR_SUCCESS;
}

bool SetPrinterCustomPaperData(const PrinterDataStore& store, const CustomPaperData& rec)
{
    return store.set(store.ctx, kCustomPaperData, REG_BINARY, reinterpret_cast<const BYTE*>(&rec), sizeof rec) == ERROR_SUCCESS;
}

bool LoadDevCustomPaperList(const PrinterDataStore& store, DevCustomPaperList* pList)
{
    if (!pList) return false;
    std::memset(pList, 0, sizeof *pList);
    DWORD type = 0, needed = 0;
    DevCustomPaperList list{};
    // The size must match exactly here: a shorter value is refused, unlike the custom paper
    // record, which is read as far as it goes.
    if (store.get(store.ctx, kDevCustomPaperData, &type, reinterpret_cast<BYTE*>(&list), sizeof list, &needed) != ERROR_SUCCESS ||
        needed != sizeof list)
        return false;
    list.dwCount = std::min<DWORD>(DWORD(list.dwCount), kDevPapers);   // a copy: the record is packed
    *pList = list;
    return true;
}

bool SizeWithinLimits(LONG size, LONG minTenths, LONG maxTenths)
{
    // The limits are in 0.1 mm and the size is a hundred times finer: a minimum of 900 asks for at
    // least 90000. A limit of 0 or less does not apply, but the size itself must be positive.
    return size > 0 && (minTenths <= 0 || LONGLONG(size) >= LONGLONG(minTenths) * 100) &&
           (maxTenths <= 0 || LONGLONG(size) <= LONGLONG(maxTenths) * 100);
}

std::vector<bool> OfferedRecordEntries(const PaperCatalog& cat, const CustomPaperData& rec, UINT count)
{
    // The result is indexed like rec.entries, rejected entries included, so callers can walk both
    // side by side.
    count = std::min<UINT>(count, kCustomPaperEntries);
    const UINT nc = CustomCount(rec);
    SIZE32 lo{}, hi{};
    GetCustomPaperLimits(cat, &lo, &hi);
    std::vector<bool> offered(count, false);
    for (UINT i = 0; i < count; ++i) {
        const CustomPaperEntry& e = rec.entries[i];
        // The device's and the profiles' papers are named and sized by the printer: only their size and id
        // are checked, as the dialog checks them.
        const bool custom = i < nc;
        const bool sized = custom ? SizeWithinLimits(e.nWidth, lo.cx, hi.cx) && SizeWithinLimits(e.nLength, lo.cy, hi.cy)
                                  : e.nWidth > 0 && e.nLength > 0;
        WCHAR name[36];
        copy_name(name, e.szName, 35);
        // Entries past the custom ones count as named from the start. A custom paper needs at
        // least one character that is not a blank.
        bool named = !custom;
        for (const WCHAR* c = name; *c && !named; ++c) named = *c != u' ';
        if (!sized || e.nId < kPaperCustomFirst || !named) continue;
        bool repeated = false;
        for (UINT k = 0; k < i && !repeated; ++k) {
            // Comparing with accepted entries alone means a rejected one does not block a later
            // paper with the same id or name. Among true repeats the first wins.
            if (!offered[k]) continue;
            WCHAR other[36];
            copy_name(other, rec.entries[k].szName, 35);
            // An equal id is a repeat for either sort of paper. An equal name, with case ignored,
            // counts only when the later entry is a custom paper.
            repeated = rec.entries[k].nId == e.nId || (custom && lstrcmpiW(other, name) == 0);
        }
        offered[i] = !repeated;
    }
    return offered;
}

void GetCustomPaperLimits(const PaperCatalog& cat, SIZE32* pMin, SIZE32* pMax)
{
    Ranges user{}, l{}, b{};
    const bool longPaper = cat.pModel && cat.pModel->bUseLongLengthPaper;
    if (cat.pModel) user = user_ranges(*cat.pModel);
    if (longPaper) l = long_ranges(*cat.pModel);
    const bool row = user_bounds(cat, &b);
    const auto lim = [](const Ranges& x) { return CustomPaperLimits{x.wMin, x.wMax, x.lMin, x.lMax}; };
    const CustomPaperLimits cl = lim(l), cb = lim(b);
    // A null pointer says that the range does not exist, which an all-zero range could not express
    // clearly: the long range without its switch, the overall bounds without the "UserPaper" row.
    const CustomPaperLimits r = CombineCustomPaperLimits(lim(user), longPaper ? &cl : nullptr, row ? &cb : nullptr);
    if (pMin) *pMin = {r.wMin, r.lMin};
    if (pMax) *pMax = {r.wMax, r.lMax};
}

void GetCustomPaperLimitsAll(const PaperCatalog& cat, SIZE32* pMin, SIZE32* pMax)
{
    Ranges r{};
    if (cat.pModel) {
        r = user_ranges(*cat.pModel);
        // Widens to the smallest box around both ranges: widths 900 to 3000 and 1000 to 3200 give
        // 900 to 3200. The box can hold sizes that neither range accepts, so this answers for
        // outer limits, not for a single size.
        const auto widen = [&r](const Ranges& l) {
            r = {std::min(r.wMin, l.wMin), std::max(r.wMax, l.wMax), std::min(r.lMin, l.lMin), std::max(r.lMax, l.lMax)};
        };
        if (cat.pModel->bUseLongLengthPaper) widen(long_ranges(*cat.pModel));
        if (cat.pModel->bUseLargeCustomPaper) widen(large_ranges(*cat.pModel));
    }
    Ranges b{};
    // The "UserPaper" row can only narrow the result: 900 to 3200 against a row of 920 to 3100
    // becomes 920 to 3100.
    if (user_bounds(cat, &b))
        r = {std::max(r.wMin, b.wMin), std::min(r.wMax, b.wMax), std::max(r.lMin, b.lMin), std::min(r.lMax, b.lMax)};
    if (pMin) *pMin = {r.wMin, r.lMin};
    if (pMax) *pMax = {r.wMax, r.lMax};
}

int ClassifyCustomPaperSize(const PaperCatalog& cat, LONG w, LONG l)
{
    Ranges b{};
    if (!user_bounds(cat, &b) || !inside(w, l, b) || !cat.pModel) return 0;
    const UiDeviceModel& m = *cat.pModel;
    // Tested before the user range, so a size that lies in both is classed as 2. The large range
    // comes last and catches only what the other two leave.
    if (m.bUseLongLengthPaper && inside(w, l, long_ranges(m))) return 2;
    if (inside(w, l, user_ranges(m))) return 1;
    if (m.bUseLargeCustomPaper && inside(w, l, large_ranges(m))) return 3;
    return 0;
}

bool IsServerFormUsable(const PaperCatalog& cat, const CustomPaperData* pRec, const FORM_INFO_1W& form, DWORD* pInRange)
{
    const LONG cx = form.Size.cx, cy = form.Size.cy;
    bool inUser = false, inLong = false, inLarge = false;
    Ranges b{};
    // The bounds are scaled up to the form's unit; dividing the form's size instead would drop a
    // remainder and let in sizes just over a limit.
    if (cat.pModel && user_bounds(cat, &b) && inside(cx, cy, scaled(b, 100))) {
        const UiDeviceModel& m = *cat.pModel;
        inUser = inside(cx, cy, scaled(user_ranges(m), 100));
        inLong = m.bUseLongLengthPaper && inside(cx, cy, scaled(long_ranges(m), 100));
        inLarge = m.bUseLargeCustomPaper && inside(cx, cy, scaled(large_ranges(m), 100));
    }
    bool exactMatch = false;
    // A form outside the user range can still qualify by matching a table paper exactly: a row of
    // 2100 by 2970 needs a form of 210000 by 297000.
    if (!inUser)
        for (const PaperRow& r : cat.papers)
            if (LONGLONG(r.nWidth) * 100 == cx && LONGLONG(r.nLength) * 100 == cy) {
                exactMatch = true;
                break;
            }
    // Under this switch a form wider than it is long is refused even when its size is in range.
    if (on(cat, &UiDeviceModel::bPaper_L_LargerThan_W) && cx > cy) return false;
    if (!inUser && !exactMatch && !inLong && !inLarge) return false;

    const WCHAR* name = form.pName ? form.pName : u"";
    // A name already used by a model paper or a record entry rules the form out. This comparison
    // is exact, case included.
    for (const PaperRow& r : cat.papers)
        if (same_text(name, r.szName, 48)) return false;
    if (pRec) {
        const UINT nc = CustomCount(*pRec);
        for (UINT i = 0; i < nc; ++i)
            if (same_text(name, pRec->entries[i].szName, 36)) return false;
        if (device_papers_in_record(cat)) {
            const UINT nu = UserCount(*pRec);
            for (UINT i = 0; i < nu; ++i)
                if (same_text(name, pRec->entries[nc + i].szName, 36)) return false;
        }
    }
    // Written only for a usable form. One that got in by the large range or by an exact match gets
    // 0, which keeps it out of the output list.
    if (pInRange) *pInRange = (inUser || inLong) ? 1 : 0;
    return true;
}

void MakeServerPaperEntry(const PaperCatalog& cat, PaperListEntry* r, const FORM_INFO_1W& form, UINT formIndex,
                          LPCSTR keyword, DWORD inRange)
{
    std::memset(r, 0, sizeof *r);
    r->cb = sizeof *r;
    std::strncpy(r->szKey, keyword, sizeof r->szKey - 1);
    // Form 0 becomes 1 | 0x1000 = 4097. The index is the place in the full enumeration, so leaving
    // out unusable forms does not shift the ids of the others.
    r->nValue = r->nPaperId = LONG(formIndex + 1) | kPaperFormBit;
    r->wIcon = OPTION_ICON_WARNING;
    copy_name(r->szName, form.pName ? form.pName : u"", 35);
    // Rounds up to 0.1 mm: 215900 gives 2159 and 215901 gives 2160.
    r->nWidth = (form.Size.cx + 99) / 100;
    r->nLength = (form.Size.cy + 99) / 100;
    r->nWidthUm = form.Size.cx;
    r->nLengthUm = form.Size.cy;
    // Forms bring no margins used here, so the "UserPaper" row lends its own; without that row
    // they stay 0.
    if (const PaperRow* u = cat.UserPaper()) std::memcpy(r->anMargin, u->anMargin, sizeof r->anMargin);
    r->bInRange = inRange;
}

int AppendDevPaperEntries(const DevCustomPaperList& dev, UINT* pCount, PaperListEntry* pList, LPCSTR keyword)
{
    if (!pList) return -1;
    // The caller must have room for up to kDevPapers rows after *pCount, because the writes below
    // are not checked against the list's size.
    const UINT n = std::min<UINT>(UINT(dev.dwCount), kDevPapers);
    for (UINT k = 0; k < n; ++k) {
        const DevCustomPaper& d = dev.papers[k];
        PaperListEntry& r = pList[*pCount];
        std::memset(&r, 0, sizeof r);
        r.cb = sizeof r;
        std::strncpy(r.szKey, keyword, sizeof r.szKey - 1);
        r.nValue = r.nPaperId = d.wId;
        r.wIcon = OPTION_ICON_WARNING;
        char name[53];
        // The stored name may fill its 52 bytes without a terminator, so it is closed in a local
        // copy before the conversion reads it as a string.
        std::memcpy(name, d.szName, 52);
        name[52] = 0;
        copy_name(r.szName, ansi_name(name).data(), 23);
        r.nWidth = d.nWidth;
        r.nLength = d.nLength;
        ++*pCount;
    }
    return 0;
}

void AppendModelUserPapers(const PaperCatalog& cat, CustomPaperData* pRec, const DevCustomPaperList& dev)
{
    // With the setting at 2 the record is left as it stands, its user papers included.
    if (!pRec || (cat.pModel && cat.pModel->nDeviceCustomPaperDlgOpen == 2)) return;
    const UINT nc = CustomCount(*pRec);
    // The smallest of three limits: what the device reports, what its list can hold and what the
    // custom papers leave free.
    const UINT n = std::min<UINT>({UINT(dev.dwCount), kDevPapers, kCustomPaperEntries - nc});
    pRec->nCustom = SHORT(nc);
    // Replaces the record's earlier user papers rather than adding to them; the custom papers
    // before them are kept.
    pRec->nUser = SHORT(n);
    for (UINT k = 0; k < n; ++k) {
        const DevCustomPaper& d = dev.papers[k];
        CustomPaperEntry& e = pRec->entries[nc + k];
        std::memset(&e, 0, sizeof e);
        char name[53];
        std::memcpy(name, d.szName, 52);
        name[52] = 0;
        copy_name(e.szName, ansi_name(name).data(), 17);
        // The device list is in 0.1 mm; a size too large for the record's unit is cut to its largest.
        e.nWidth = LONG(std::clamp<LONGLONG>(LONGLONG(d.nWidth) * 100, 0, 0x7FFFFFFF));
        // A length of 2970 becomes 297000.
        e.nLength = LONG(std::clamp<LONGLONG>(LONGLONG(d.nLength) * 100, 0, 0x7FFFFFFF));
        // The printable area is the whole sheet: left and top are 0 from the memset, so
        // custom_margins later gives four margins of 0.
        e.nPrintRight = e.nWidth;
        e.nPrintBottom = e.nLength;
        e.nId = SHORT(d.wId);
        e.nUnit = 0;
    }
}

std::vector<PaperListEntry> BuildInPaperList(const PaperCatalog& cat, const CustomPaperData* pRec,
                                             const std::vector<FORM_INFO_1W>* pForms, const DevCustomPaperList* pDev)
{
    const UINT nc = pRec ? CustomCount(*pRec) : 0;
    const UINT nu = pRec && device_papers_in_record(cat) ? UserCount(*pRec) : 0;
    const size_t count = cat.papers.size() + nc + nu + (pForms ? pForms->size() : 0);
    // Sized for the case where nothing is filtered out, plus the device papers and one closing
    // row. Rows are added through n++ without a check, so a new source must be counted here too.
    std::vector<PaperListEntry> list(count + kDevPapers + 1);
    std::memset(list.data(), 0, list.size() * sizeof(PaperListEntry));
    UINT n = 0;
    for (const PaperRow& p : cat.papers) {
        PaperListEntry& r = list[n++];
        r.cb = sizeof r;
        std::memcpy(r.szKey, p.szKey, sizeof r.szKey);
        r.nValue = r.nPaperId = p.nId;
        r.wIcon = OPTION_ICON_WARNING;
        copy_name(r.szName, p.szName, 35);
        r.nWidth = p.nWidth;
        r.nLength = p.nLength;
        std::memcpy(r.anMargin, p.anMargin, sizeof r.anMargin);
    }
    // Without a record both counts are 0, so the loop below does not touch the empty vector.
    const std::vector<bool> offered = pRec ? OfferedRecordEntries(cat, *pRec, nc + nu) : std::vector<bool>();
    for (UINT i = 0; i < nc + nu; ++i)
        if (offered[i]) fill_custom_row(&list[n++], pRec->entries[i], "CustomPaper");
    if (pRec && pDev && on(cat, &UiDeviceModel::bSetCustomPaper_Device))
        AppendDevPaperEntries(*pDev, &n, list.data(), "CustomPaper");
    if (pForms)
        for (size_t i = 0; i < pForms->size(); ++i) {
            // The form's original index goes on to the entry even when earlier forms were refused,
            // since its id is made from it.
            DWORD inRange = 0;
            if (IsServerFormUsable(cat, pRec, (*pForms)[i], &inRange))
                MakeServerPaperEntry(cat, &list[n++], (*pForms)[i], UINT(i), "OutServerPaper", inRange);
        }
    // Keeps one zeroed row after the last paper; its empty key ends the list.
    list.resize(n + 1);
    return list;
}

std::vector<PaperListEntry> BuildOutPaperList(const PaperCatalog& cat, const CustomPaperData* pRec,
                                              const std::vector<PaperListEntry>& inList, const DevCustomPaperList* pDev)
{
    const UINT nc = pRec ? CustomCount(*pRec) : 0;
    // Counted with the same id and range tests as the copy at the end, so the list has room for
    // each form taken over.
    size_t forms = 0;
    for (const PaperListEntry& r : inList)
        if ((r.nPaperId & kPaperFormBit) && r.bInRange == 1) ++forms;
    std::vector<PaperListEntry> list(cat.outPapers.size() + nc + forms + kDevPapers + 1);
    std::memset(list.data(), 0, list.size() * sizeof(PaperListEntry));
    UINT n = 0;
    for (const OutPaperRow& p : cat.outPapers) {
        PaperListEntry& r = list[n++];
        r.cb = sizeof r;
        std::memcpy(r.szKey, p.szKey, sizeof r.szKey);
        r.nValue = r.nPaperId = p.nId;
        r.wIcon = OPTION_ICON_WARNING;
        copy_name(r.szName, p.szName, 35);
    }
    const std::vector<bool> offered = pRec ? OfferedRecordEntries(cat, *pRec, nc) : std::vector<bool>();
    for (UINT i = 0; i < nc; ++i)
        if (offered[i]) fill_custom_row(&list[n++], pRec->entries[i], "OutCustomPaper");
    // Unlike the input list, this one leaves the device's list out when the dialog setting is 2.
    if (pRec && pDev && on(cat, &UiDeviceModel::bSetCustomPaper_Device) && cat.pModel->nDeviceCustomPaperDlgOpen != 2)
        AppendDevPaperEntries(*pDev, &n, list.data(), "OutCustomPaper");
    // Form rows are copied whole, so they keep the id and keyword that the input list gave them.
    for (const PaperListEntry& r : inList)
        if (r.szKey[0] && (r.nPaperId & kPaperFormBit) && r.bInRange == 1) list[n++] = r;
    list.resize(n + 1);
    return list;
}

bool EnumPrinterForms(HANDLE hPrinter, std::vector<BYTE>* pBuffer, std::vector<FORM_INFO_1W>* pForms)
{
    pForms->clear();
    DWORD needed = 0, returned = 0;
    // Clears an error left by an earlier call, so the test below sees only what this one sets.
    SetLastError(0);
    if (!EnumFormsW(hPrinter, 1, nullptr, 0, &needed, &returned)) {
        // The probe passes no buffer and is expected to fail for lack of space; other nonzero
        // errors are real failures.
        const DWORD e = GetLastError();
        if (e != 0 && e != ERROR_INSUFFICIENT_BUFFER) return false;
    }
    // No bytes needed means no forms, which is success with an empty list.
    if (!needed) return true;
    pBuffer->assign(needed, 0);
    // If forms were added between the two calls, the buffer can be too small; the function then
    // fails with pForms still empty.
    if (!EnumFormsW(hPrinter, 1, pBuffer->data(), needed, &needed, &returned)) return false;
    const FORM_INFO_1W* f = reinterpret_cast<const FORM_INFO_1W*>(pBuffer->data());
    // The copied structures still point to names inside pBuffer, so the caller must keep that
    // buffer unchanged while it uses pForms. The count is capped by the whole structures that fit
    // in the needed bytes.
    pForms->assign(f, f + std::min<DWORD>(returned, needed / sizeof(FORM_INFO_1W)));
    return true;
}

}  // namespace dmode
