// DeviceCapabilities: the device-dependent library first, then the DEVMODE, the model and the
// printer's papers, all papers of one call taken from one reading.
#include "dproc/model/devmode/device_caps.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "common/machine_info.h"
#include "common/device_options.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "plat/win.h"

namespace dmode {

namespace {

// cchMax is the size of the source field, which may be full without a NUL; the copy stops there,
// at a NUL, or one short of the destination. A null source gives an empty name. Units behind the
// terminator are not cleared here.
void CopyName(WCHAR (&dst)[kCapNameChars], const WCHAR* src, size_t cchMax)
{
    size_t n = 0;
    while (n < cchMax && n < kCapNameChars - 1 && src && src[n]) ++n;
    std::memcpy(dst, src, n * sizeof(WCHAR));
    dst[n] = 0;
}

// Thousandths of a millimetre to tenths, rounded half up: 279,449 gives 2794 and 279,450 gives
// 2795. The result is narrowed to a signed 16-bit value.
LONG Rounded16(LONG um) { return LONG(SHORT((um + 50) / 100)); }

PaperEnumEntry MakeEntry(LONG id, PaperGroup g, const LONG (&margins)[4])
{
    // Value-initialised so that the rest of szName is zero: WriteNames copies the whole array to
    // the caller, padding included.
    PaperEnumEntry e{};
    e.id = id;
    e.group = g;
    std::memcpy(e.anMargin, margins, sizeof e.anMargin);
    return e;
}

void UserMargins(const PaperCatalog& cat, LONG (&m)[4])
{
    for (int i = 0; i < 4; ++i) m[i] = cat.pModel ? cat.pModel->UserPaperMargins[i] : 0;
}

void AddRecordEntry(PaperEnum* pe, const CustomPaperEntry& src, PaperGroup g, const LONG (&um)[4])
{
    PaperEnumEntry e = MakeEntry(src.nId, g, um);
    CopyName(e.szName, src.szName, 36);
    e.width = Rounded16(src.nWidth);
    e.length = Rounded16(src.nLength);
    pe->entries.push_back(e);
}

}  // namespace

// Builds the list in a fixed group order: model papers, custom papers, user or device papers,
// server forms. M, C and D are the lengths of the first three groups, and a position in the list
// is the index the other functions take. Null pointers simply leave their group empty, and nothing
// is read from the printer here.
PaperEnum BuildPaperEnum(const PaperCatalog& cat, const OEMDEV& blk, const CustomPaperData* pRec,
                         const DevCustomPaperList* pDev, const std::vector<FORM_INFO_1W>* pForms)
{
    PaperEnum pe;
    const UiDeviceModel* m = cat.pModel;
    LONG um[4];
    UserMargins(cat, um);
    for (const PaperRow& r : cat.papers) {
        PaperEnumEntry e = MakeEntry(r.nId, kGroupModel, r.anMargin);
        CopyName(e.szName, r.szName, 48);
        // The custom-size row has no size of its own to offer; the document's block supplies it,
        // so the same catalog can give different lists for two documents.
        if (r.nId == kPaperCustomSize) {
            e.width = blk.sizInUserDefPaperMM.cx;
            e.length = blk.sizInUserDefPaperMM.cy;
        } else {
            e.width = r.nWidth;
            e.length = r.nLength;
        }
        pe.entries.push_back(e);
    }
    pe.M = UINT(pe.entries.size());
    const UINT custom = pRec ? CustomCount(*pRec) : 0;
    // Decides where the third group comes from: the user entries of the record when this holds,
    // the device's own list otherwise. The two sources are not mixed.
    const bool userInRecord = m && m->bSetCustomPaper_Device && m->nDeviceCustomPaperDlgOpen == 2;
    const UINT user = pRec && userInRecord ? UserCount(*pRec) : 0;
    // Custom and user entries are judged in one call, and the user ones follow the custom ones.
    // Both the flag and the record of user entry i are therefore found at custom + i.
    const std::vector<bool> offered = pRec ? OfferedRecordEntries(cat, *pRec, custom + user) : std::vector<bool>();
    for (UINT i = 0; i < custom; ++i)
        if (offered[i]) AddRecordEntry(&pe, pRec->entries[i], kGroupCustom, um);
    // Counts the entries actually added. With 5 custom papers of which 3 are offered, C is 3, so
    // the group boundaries match the list.
    pe.C = UINT(pe.entries.size()) - pe.M;
    if (m && m->bSetCustomPaper_Device) {
        if (userInRecord) {
            for (UINT i = 0; i < user && custom + i < kCustomPaperEntries; ++i)
                if (offered[custom + i]) AddRecordEntry(&pe, pRec->entries[custom + i], kGroupUserOrDevice, um);
        } else if (pDev) {
            // The count comes with the list, so it is limited to the size of the array before it
            // is used as a bound.
            const UINT n = pDev->dwCount < kDevPapers ? UINT(pDev->dwCount) : kDevPapers;
            for (UINT i = 0; i < n; ++i) {
                const DevCustomPaper& d = pDev->papers[i];
                PaperEnumEntry e = MakeEntry(d.wId, kGroupUserOrDevice, um);
                // One byte longer than the field and zeroed, so a name that fills the field still
                // ends with a NUL for the conversion, which runs to the terminator.
                CHAR name[sizeof d.szName + 1] = {};
                std::memcpy(name, d.szName, sizeof d.szName);
                WCHAR wide[kCapNameChars] = {};
                // The bytes are read in the system's ANSI code page. Offering one character less
                // than the buffer holds leaves its zeroed last unit as terminator.
                MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, name, -1, wide, kCapNameChars - 1);
                CopyName(e.szName, wide, kCapNameChars);
                // Device papers are taken over as stored, without the rounding the record entries
                // and forms go through.
                e.width = d.nWidth;
                e.length = d.nLength;
                pe.entries.push_back(e);
            }
        }
    }
    pe.D = UINT(pe.entries.size()) - pe.M - pe.C;
    if (pForms) {
        for (size_t i = 0; i < pForms->size(); ++i) {
            const FORM_INFO_1W& f = (*pForms)[i];
            DWORD inRange = 0;
            if (!IsServerFormUsable(cat, pRec, f, &inRange)) continue;
            // The id comes from the form's place in the unfiltered list, so skipping a form does
            // not renumber the others: if the second of three is unusable, the ids carry 1 and 3.
            // The list position, by contrast, does close up.
            PaperEnumEntry e = MakeEntry(LONG(i + 1) | kPaperFormBit, kGroupForm, um);
            CopyName(e.szName, f.pName, kCapNameChars);
            e.width = Rounded16(f.Size.cx);
            e.length = Rounded16(f.Size.cy);
            pe.entries.push_back(e);
        }
    }
    return pe;
}

// Reads the printer's sources once and builds the list from that reading. A record passed by the
// caller replaces the stored one, and hPrinter goes before the handle in the block. Without any
// handle only the model's papers and a passed record are left.
PaperEnum ReadPaperEnum(const PaperCatalog& cat, const OEMDEV& blk, const DevOption* pdo, HANDLE hPrinter,
                        const CustomPaperData* pRec)
{
    HANDLE h = hPrinter ? hPrinter : blk.hPrinter;
    const PrinterDataStore store = PrinterDataOf(h);
    CustomPaperData rec;
    if (pRec) rec = *pRec;
    const bool haveRec = pRec || (h && GetPrinterCustomPaperData(store, &rec));
    DevCustomPaperList dev;
    const bool haveDev = h && LoadDevCustomPaperList(store, &dev);
    // EnumForms places the form names in the same buffer as the structures, so formBuf must live
    // until BuildPaperEnum has copied them. The finished list no longer needs it.
    std::vector<BYTE> formBuf;
    std::vector<FORM_INFO_1W> forms;
    // Forms are enumerated only when the device options switch server forms on; a null pdo counts
    // as off.
    const bool haveForms = h && pdo && pdo->nUseServerForm && EnumPrinterForms(h, &formBuf, &forms);
    return BuildPaperEnum(cat, blk, haveRec ? &rec : nullptr, haveDev ? &dev : nullptr, haveForms ? &forms : nullptr);
}

// An index outside the list gives the document's current paper, so the caller cannot tell this
// from a real hit.
LONG GetPaperIdAtIndex(const PaperEnum& pe, const OEMDEV& blk, LONG index)
{
    if (index < 0 || size_t(index) >= pe.entries.size()) return blk.nPaperSize;
    return pe.entries[size_t(index)].id;
}

bool GetPaperNameAtIndex(const PaperEnum& pe, LONG index, LPWSTR pBuf, UINT cch)
{
    if (!pBuf || !cch || index < 0 || size_t(index) >= pe.entries.size()) return false;
    const WCHAR* s = pe.entries[size_t(index)].szName;
    UINT n = 0;
    // cch includes the terminator, and a longer name is cut: "Letter" with cch 5 becomes "Lett".
    while (n + 1 < cch && s[n]) { pBuf[n] = s[n]; ++n; }
    pBuf[n] = 0;
    return true;
}

bool GetPaperSizeAtIndex(const PaperEnum& pe, LONG index, SIZE32* pSize)
{
    // On failure the output is left untouched, so the caller has to look at the result before
    // using the size.
    if (!pSize || index < 0 || size_t(index) >= pe.entries.size()) return false;
    pSize->cx = pe.entries[size_t(index)].width;
    pSize->cy = pe.entries[size_t(index)].length;
    return true;
}

LONG GetPaperIndexOfId(const PaperEnum& pe, LONG id)
{
    // Each id is placed in the group the enumeration shows it in, so the position found always
    // names the same paper as the lists do.
    for (size_t i = 0; i < pe.entries.size(); ++i) {
        const PaperEnumEntry& e = pe.entries[i];
        if (e.id != id) continue;
        if (e.group == kGroupModel || e.group == kGroupForm) return LONG(i);
        // An entry of the custom or the user/device group counts only if its id lies in the range
        // for such papers. Otherwise the search goes on, as a later entry may carry the same id.
        // The first accepted entry wins.
        if (id >= kPaperCustomFirst && id <= kPaperDeviceLast) return LONG(i);
    }
    return -1;
}

namespace {

// The part every list row starts with; rows are of several sizes, some shorter than OptionItem.
struct RowHead {
    // Distance in bytes to the next row, not the size of this head.
    DWORD cb;
    char key[32];
    LONG value;
};

// Walks packed rows of variable length. It ends at an empty key, at a row too short for Row, when
// fn returns false, or after 4096 rows; a null list has no rows. The head is copied out rather
// than read in place, so rows need no particular alignment.
template <class Row, class F>
void ForEachRow(const OptionItem* list, F fn)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    for (int guard = 0; p && guard < 4096; ++guard) {
        RowHead head;
        std::memcpy(&head, p, sizeof head);
        // The size test lets fn copy a whole Row from p, and it also rules out a step of 0, which
        // would visit the same row again and again.
        if (!head.key[0] || head.cb < sizeof(Row)) return;
        if (!fn(p, head)) return;
        p += head.cb;
    }
}

}  // namespace

// Gives each distinct pair once, in the model's order, and returns the number of pairs. A null
// pOut only counts, so a caller can size its buffer at two LONGs per pair: 600x600, 600x600,
// 1200x600 gives 2 and needs four LONGs.
LONG GetResolutionList(const UiDeviceModel* pModel, LONG* pOut)
{
    if (!pModel) return 0;
    std::vector<std::pair<LONG, LONG>> seen;
    ForEachRow<ResolutionEntry>(pModel->pResolution, [&](const BYTE* p, const RowHead&) {
        ResolutionEntry r;
        std::memcpy(&r, p, sizeof r);
        const std::pair<LONG, LONG> pr{r.nResoH, r.nResoV};
        for (const auto& s : seen)
            if (s == pr) return true;
        seen.push_back(pr);
        return true;
    });
    if (pOut)
        for (size_t i = 0; i < seen.size(); ++i) {
            pOut[2 * i] = seen[i].first;
            pOut[2 * i + 1] = seen[i].second;
        }
    return LONG(seen.size());
}

namespace {

// True when s begins with prefix, ignoring case, or when the first n characters agree. A longer s
// still matches: "printrateunit2" passes for "PrintRateUnit", while "PrintRate" fails because it
// ends too early.
bool PrefixNoCase(const char* s, const char* prefix, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (!prefix[i]) return true;
        if (!s[i] || std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The key of the value selected for the device option "OpMachine"; false without one.
bool SelectedMachine(const DeviceOptionDef* pDefs, const DevOption* pdo, char (&key)[33])
{
    if (!pDefs || !pdo) return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(pDefs);
    // The row number is also the index into dwDeviceOptionIndex, so definitions and stored
    // selections must be in the same order. The bound keeps that index inside the array.
    for (DWORD row = 0; row < DEVDMODE_DEVICE_OPTIONS; ++row, p += sizeof(DeviceOptionDef)) {
        DeviceOptionDef d;
        std::memcpy(&d, p, sizeof d);
        if (!d.key[0]) return false;
        // A key may fill all 32 bytes, so the extra zero byte terminates it for the comparison.
        // The caller's 33-byte key is filled in the same way.
        char name[33] = {};
        std::memcpy(name, d.key, 32);
        if (strcasecmp(name, "OpMachine") != 0) continue;
        bool found = false;
        ForEachRow<OptionItem>(d.pValues, [&](const BYTE*, const RowHead& v) {
            // The stored selection is matched against the row's value, not its position in the
            // list.
            if (v.value != LONG(pdo->dwDeviceOptionIndex[row])) return true;
            std::memset(key, 0, sizeof key);
            std::memcpy(key, v.key, 32);
            found = true;
            return false;
        });
        // Only the first "OpMachine" row is considered; if its selected value is not in the list,
        // the search does not go on to later options.
        return found;
    }
    return false;
}

// Calls fn(item) for the items of each machine-information row named like the selected machine
// (compared over the shorter name) until fn reports that a row took effect.
template <class F>
void ForMachineRows(const UiDeviceModel* m, const DeviceOptionDef* pDefs, const DevOption* pdo, F fn)
{
    char machine[33];
    // The order of these tests matters: machine is filled only when SelectedMachine returns true,
    // and nothing below may read it otherwise.
    if (!m || !m->pMachineInfo || !SelectedMachine(pDefs, pdo, machine)) return;
    const size_t cRows = m->nMachineInfoRows > 0 ? size_t(m->nMachineInfoRows) : 0;
    VisitMachineRows(cRows, [&](size_t r) { return m->pMachineInfo[r].name; }, machine, [&](size_t r) {
        const MachineInfoRow& row = m->pMachineInfo[r];
        bool took = false;
        // The last item of a row is not handed to fn: with cItems 5, items 0 to 3 are visited.
        // Writing the test as i + 1 also keeps an unsigned count of 0 from wrapping.
        for (DWORD i = 0; row.pItems && i + 1 < row.cItems; ++i) {
            // A copy, so that the terminators can be set without writing to the model's table.
            MachineInfoItem item = row.pItems[i];
            item.key[31] = 0;
            item.text[127] = 0;
            // fn stands before the || so that it runs for the remaining items too. With the
            // operands swapped, a rate that took effect would hide the unit that follows it.
            took = fn(item) || took;
        }
        return took;
    });
}

}  // namespace

// Starts from the model's values and lets the selected machine's items replace them, rate and unit
// independently. Within a row a later matching item overwrites an earlier one. Either output may
// be null, and the result is true in all cases.
bool GetPrintRate(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const DevOption* pdo, LONG* pRate,
                  LONG* pUnit)
{
    const LONG code = pModel ? pModel->nPrintRateUnit : 1;
    LONG rate = pModel ? pModel->nPrintRate : 0;
    LONG unit = (code >= 2 && code <= 4) ? code : 1;
    ForMachineRows(pModel, pDefs, pdo, [&](const MachineInfoItem& it) {
        // The exact comparison keeps "PrintRateUnit" and "PrintRatePPM", which begin with the same
        // letters, from being read as the rate.
        if (std::strcmp(it.key, "PrintRate") == 0) {
            rate = ParseDecimalA(it.text);
            return true;
        }
        if (!PrefixNoCase(it.key, "PrintRateUnit", 13)) return false;
        static const struct { const char* text; LONG unit; } kUnits[] = {{"CPS", 2}, {"LPM", 3}, {"IPM", 4}, {"PPM", 1}};
        for (const auto& u : kUnits)
            if (strcasecmp(it.text, u.text) == 0) {
                unit = u.unit;
                return true;
            }
        // An unknown unit text changes nothing and does not count as taking effect, so by itself
        // it does not end the search through the machine rows.
        return false;
    });
    if (pRate) *pRate = rate;
    if (pUnit) *pUnit = unit;
    return true;
}

// Writes into the model passed in. If no machine is selected or no width is found for it,
// nPrintableWidth keeps its previous value.
void ApplyOpMachineWidth(const DevOption* pdo, const DeviceOptionDef* pDefs, UiDeviceModel* pModel)
{
    char machine[33];
    if (!pModel || !pModel->pMachineInfo || !SelectedMachine(pDefs, pdo, machine)) return;
    // The lookup receives the items as raw bytes and relies on these two constants for the layout,
    // so a change to MachineInfoItem has to stop the build here.
    static_assert(sizeof(MachineInfoItem) == kMachineItemBytes && offsetof(MachineInfoItem, text) == kMachineKeyChars);
    std::vector<MachineRowRef> rows;
    for (LONG r = 0; r < pModel->nMachineInfoRows; ++r) {
        const MachineInfoRow& row = pModel->pMachineInfo[r];
        rows.push_back({row.name, reinterpret_cast<const BYTE*>(row.pItems), row.pItems ? row.cItems : 0});
    }
    LONG width = 0;
    if (FindMachinePrintableWidth(rows.data(), rows.size(), machine, &width)) pModel->nPrintableWidth = width;
}

bool GetPrintRatePPM(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const DevOption* pdo, LONG* pPpm)
{
    LONG ppm = pModel ? pModel->nPrintRatePPM : 0;
    bool done = false;
    ForMachineRows(pModel, pDefs, pdo, [&](const MachineInfoItem& it) {
        // Unlike in GetPrintRate, the first match wins: items of 30 and then 45 give 30.
        if (done || !PrefixNoCase(it.key, "PrintRatePPM", 12)) return false;
        ppm = ParseDecimalA(it.text);
        done = true;
        return true;
    });
    if (pPpm) *pPpm = ppm;
    return true;
}

namespace {

LONG WriteNames(const PaperEnum& pe, void* pOut)
{
    if (pOut) {
        WCHAR* w = static_cast<WCHAR*>(pOut);
        // Each name fills a slot of kCapNameChars units, however short it is, so the caller's
        // buffer needs that many units per entry.
        for (size_t i = 0; i < pe.entries.size(); ++i)
            std::memcpy(w + i * kCapNameChars, pe.entries[i].szName, sizeof pe.entries[i].szName);
    }
    return LONG(pe.entries.size());
}

LONG Extent(const PaperCatalog& cat, bool max, void* pOut)
{
    SIZE32 lo{}, hi{};
    GetCustomPaperLimitsAll(cat, &lo, &hi);
    const SIZE32 s = max ? hi : lo;
    if (pOut) {
        LONG v[2] = {s.cx, s.cy};
        std::memcpy(pOut, v, sizeof v);
    }
    // The return value packs both sizes, width in the low word and length in the high word: 1000
    // by 1480 gives 0x05C803E8. The buffer, when given, receives them as two full LONGs instead.
    return LONG(DWORD(WORD(s.cx)) | (DWORD(WORD(s.cy)) << 16));
}

LONG MediaTypes(const UiDeviceModel* m, bool names, void* pOut)
{
    LONG n = 0;
    if (!m) return 0;
    ForEachRow<OptionItem>(m->pMediaType, [&](const BYTE* p, const RowHead& h) {
        // A row with value 0 ends the list rather than being skipped. Names and ids come from this
        // same walk, so entry n means the same medium in both answers.
        if (h.value == 0) return false;
        OptionItem head;
        std::memcpy(&head, p, sizeof head);
        if (pOut && names) {
            WCHAR* w = static_cast<WCHAR*>(pOut) + size_t(n) * kCapNameChars;
            std::memset(w, 0, kCapNameChars * sizeof(WCHAR));
            // At most 47 characters are taken, and the slot was zeroed above, which supplies the
            // terminator and the padding.
            for (UINT i = 0; i < 47 && head.name[i]; ++i) w[i] = head.name[i];
        } else if (pOut) {
            const DWORD v = DWORD(head.value);
            std::memcpy(static_cast<BYTE*>(pOut) + size_t(n) * sizeof v, &v, sizeof v);
        }
        ++n;
        return true;
    });
    return n;
}

// The rate, stapler and colour capabilities came with Windows 2000: older systems get the answers
// they knew (-1 for a rate, 0 for the stapler and colour).
bool AnswersSinceWindows2000() { return GetWinVersionKind() >= 1; }

}  // namespace

// Answers from what is passed in, without reading the printer. List queries return the number of
// entries and fill pOut only when it is given, so a first call with null yields the size needed. A
// null pPapers makes the paper queries report 0 entries; pDefs and pdo matter only to the rate
// queries.
LONG AnswerDeviceCapability(const PaperCatalog& cat, const DEVMODEW& dm, const OEMDEV& blk, const PaperEnum* pPapers,
                            WORD index, void* pOut, const DeviceOptionDef* pDefs, const DevOption* pdo)
{
    const UiDeviceModel* m = cat.pModel;
    static const PaperEnum kNone;
    const PaperEnum& pe = pPapers ? *pPapers : kNone;
    switch (index) {
    case kDcFields: return LONG(dm.dmFields);
    case kDcPapers:
        if (pOut)
            for (size_t i = 0; i < pe.entries.size(); ++i) {
                // The caller's array has 16-bit elements, so only the low word of an id is handed
                // out.
                const WORD id = WORD(pe.entries[i].id);
                std::memcpy(static_cast<BYTE*>(pOut) + i * sizeof id, &id, sizeof id);
            }
        return LONG(pe.entries.size());
    case kDcPaperSize:
        if (pOut)
            for (size_t i = 0; i < pe.entries.size(); ++i) {
                const LONG v[2] = {pe.entries[i].width, pe.entries[i].length};
                std::memcpy(static_cast<BYTE*>(pOut) + i * sizeof v, v, sizeof v);
            }
        return LONG(pe.entries.size());
    case kDcMinExtent: return Extent(cat, false, pOut);
    case kDcMaxExtent: return Extent(cat, true, pOut);
    case kDcDuplex: return 1;
    case kDcSize: return dm.dmSize;
    case kDcExtra: return dm.dmDriverExtra;
    case kDcVersion: return dm.dmSpecVersion;
    case kDcDriver: return dm.dmDriverVersion;
    case kDcEnumResolutions: return GetResolutionList(m, static_cast<LONG*>(pOut));
    case kDcTrueType: return blk.nTTFont == 0 ? 4 : blk.nTTFont == 1 ? 2 : 0;
    case kDcPaperNames:
    // Shares the answer of the names query: all papers of the list are reported, whatever is
    // loaded in the trays.
    case kDcMediaReady: return WriteNames(pe, pOut);
    case kDcOrientation: return blk.bLandscape270 ? 270 : 90;
    case kDcCopies: return m ? m->nCopiesMax : 0;
    case kDcCollate: return 1;
    case kDcPrintRate:
    case kDcPrintRateUnit: {
        if (!AnswersSinceWindows2000()) return -1;
        LONG rate = 0, unit = 0;
        GetPrintRate(m, pDefs, pdo, &rate, &unit);
        return index == kDcPrintRate ? rate : unit;
    }
    case kDcStaple: return AnswersSinceWindows2000() && m && m->bDevStaple ? 1 : 0;
    case kDcPrintRatePPM: {
        if (!AnswersSinceWindows2000()) return -1;
        LONG ppm = 0;
        GetPrintRatePPM(m, pDefs, pdo, &ppm);
        return ppm;
    }
    case kDcColorDevice: return AnswersSinceWindows2000() && m && m->bColorDevice ? 1 : 0;
    case kDcMediaTypeNames: return MediaTypes(m, true, pOut);
    case kDcMediaTypes: return MediaTypes(m, false, pOut);
    default: return -1;
    }
}

}  // namespace dmode

PLAT_EXPORT LONG Prc_DeviceCapabilities(DEVMODEW* pdm, OEMDEV* pBlk, DevDMode* pdd, void*, WORD index, void* pOut,
                                        HANDLE hPrinter)
{
    using namespace dmode;
    if (!pdm || !pBlk) return -1;
    const DevOption* pdo = pdd ? &pdd->Option : nullptr;
    if (auto fn = reinterpret_cast<PFN_DDProcDeviceCapabilities>(g_DDProc.apfn[DDP_DDProc_DeviceCapabilities])) {
        LONG result = -1;
        // A true return makes the library's answer final, even if result is still -1. On false its
        // result is dropped and the built-in answer below is used.
        if (fn(pUiDeviceModel, g_pDeviceOptionDef, pBlk, pdo, index, pOut, &result)) return result;
    }
    const PaperCatalog& cat = ProcessPaperCatalog();
    switch (index) {
    case kDcPapers: case kDcPaperSize: case kDcPaperNames: case kDcMediaReady: {
        // Only these four queries need the printer's papers, so the others are spared the reading.
        // Each call reads afresh: ids, sizes and names fetched by separate calls line up by index
        // only while the printer's data stays the same between them.
        const PaperEnum pe = ReadPaperEnum(cat, *pBlk, pdo, hPrinter);
        return AnswerDeviceCapability(cat, *pdm, *pBlk, &pe, index, pOut);
    }
    default: return AnswerDeviceCapability(cat, *pdm, *pBlk, nullptr, index, pOut, g_pDeviceOptionDef, pdo);
    }
}
