// Which paper the printer receives, its size, margins and scale, its binding edge and sheet orientation.
#include "drender/devmodel/paper_queries.h"

#include <algorithm>
#include <cstdlib>

#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"

namespace devmodel {
namespace {

// The two same-as-document values are tested by name, while the range test below also takes in
// kOutSheetOfDoc, so it depends on these constants staying in numeric order. Out paper 359, the
// profile's, lies just past that range.
bool IsSameAsDoc(LONG out) { return out == kOutSameAsDoc1 || out == kOutSameAsDoc2; }
bool IsDocRelated(LONG out) { return out >= kOutSameAsDoc1 && out <= kOutSheetOfDoc; }
// Duplex 3 and 4 both mean booklet. A model with BookletPrint set is excluded, but a null model is
// not, so without a model such a job still counts.
bool IsPrinterBooklet(const UiDeviceModel* m, const JobPaper& dm) {
    return (dm.nDuplex == 3 || dm.nDuplex == 4) && !(m && m->BookletPrint);
}

// A null destination is skipped, which lets the queries below take nullptr for a result the caller
// does not want. A destination that is passed must hold 32 characters for a key and 128 for a
// name.
void SetKey(char* out, const char* key) { if (out) CopyCut(out, 32, key); }
void SetName(char* out, const char* name) { if (out) CopyCut(out, 128, name); }

// Width and length are left alone on purpose: callers set them first, often to a folded or custom
// size that differs from the entry's own.
void FillFromEntry(PaperSizeInfo* info, const PaperEntry& e) {
    std::memcpy(info->nMargin, e.nMargin, sizeof info->nMargin);
    std::memcpy(info->keyed, e.keyed, sizeof info->keyed);
    std::memcpy(info->nExtra, e.nExtra, sizeof info->nExtra);
    info->bMargins = e.bMargins;
    info->bKeyed = e.bKeyed;
    info->bExtra = e.bExtra;
}

// Run before the early returns of the queries, so that a failed lookup leaves empty strings, id 0
// and a blank info instead of a previous call's values.
void ClearOut(char* key, LONG* id, PaperSizeInfo* info, char* name) {
    if (key) key[0] = 0;
    if (id) *id = 0;
    if (info) *info = PaperSizeInfo{};
    if (name) name[0] = 0;
}

// The output paper that out paper 359 stands for, and its size.
LONG ProfilePaper(const JobPaper& dm) { return dm.nPPFOutPaperSize; }

// Out paper 358 prints on the paper of which the document paper is the folded sheet: that paper with its
// own size and margins; a custom document paper opened out (its length across, twice its width down) on
// the custom size; the document paper itself when no paper folds to it.
struct OpenedOutPaper {
    LONG id;
    Size32 size;
    const PaperEntry* entry;         // the size's margins; none for the document's own paper
};
// Inverse of the halving in GetSheetPaperInfo. A custom 2100 x 2970 document opens to 2970 x 4200,
// and folding that gives 2970 wide halves of 4200, which is 2100 x 2970 again. The null entry in
// the fallback tells callers that the document's own margins apply.
OpenedOutPaper OpenOut(const UiDeviceModel* model, LONG paper, Size32 paperSize) {
    const OpenedOutPaper own{paper, paperSize, nullptr};
    if (IsCustomPaperId(paper)) {
        const PaperEntry* c = FindPaperEntry(model, kCustomPaper);
        return c ? OpenedOutPaper{kCustomPaper, {paperSize.cy, paperSize.cx * 2}, c} : own;
    }
    const LONG id = FindDocumentPaperForSheet(model, paper);
    // Id 0 means no paper folds to this one, and a paper that names itself as its sheet is not an
    // opened form either; both end in the document's own paper.
    const PaperEntry* e = id && id != paper ? FindPaperEntry(model, id) : nullptr;
    return e ? OpenedOutPaper{id, {e->nWidth, e->nLength}, e} : own;
}

// An output paper of 358 that no fold of booklet, layout or perfect binding turns back into sheets.
bool PrintsOpenedOut(const UiDeviceModel* model, const JobPaper& dm) {
    return dm.nOutPaperSize == kOutSheetOfDoc && !GetOutputSheetPaper(model, dm, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// Three kinds of id count as custom: the plain custom paper, the numbered entries 512 to 541, and
// any id with bit 0x1000 set. The table describes them through the single kCustomPaper row, so
// lookups map such an id to that row first.
bool IsCustomPaperId(LONG id) {
    return id == kCustomPaper || (id >= 512 && id <= 541) || (id & 0x1000) != 0;
}

// The callback returns true to go on and false to stop, so the first row with the id wins. The
// result points into the model's own table and is valid only as long as the model is.
const PaperEntry* FindPaperEntry(const UiDeviceModel* model, LONG id) {
    const PaperEntry* found = nullptr;
    if (model) ForEachRow(model->pPaperSize, [&](const PaperEntry& e) {
        if (e.nId != id) return true;
        found = &e;
        return false;
    });
    return found;
}

const char* GetOutPaperSizeKey(const UiDeviceModel* model, LONG id) {
    const char* key = nullptr;
    if (model) ForEachRow(model->pOutPaperSize, [&](const OutPaperItem& o) {
        if (o.nValue != id) return true;
        key = o.szKey;
        return false;
    });
    return key;
}

// size is both input and output: on a match it is replaced by the table's exact size, otherwise it
// stays and outId falls back to the given id. The starting tolerance is one percent of the
// reference, rounded up, so 2100 x 2970 allows 21 and 30 units.
BOOL FindPaperBySize(const UiDeviceModel* model, LONG id, Size32 reference, Size32* size, LONG* outId, char* outKey) {
    LONG tolW = (reference.cx + 99) / 100;
    LONG tolL = (reference.cy + 99) / 100;
    const PaperEntry* taken = nullptr;
    if (model) ForEachRow(model->pPaperSize, [&](const PaperEntry& e) {
        const LONG dw = std::labs(e.nWidth - size->cx);
        const LONG dl = std::labs(e.nLength - size->cy);
        // An exact match ends the search at once and overrides a near match taken from an earlier
        // row.
        if (dw == 0 && dl == 0) {
            taken = &e;
            return false;
        }
        // Both differences must be within the current bounds, which then shrink to those of the
        // row taken. After a row that is off by 5 and 5, one off by 1 and 6 is passed over, and
        // one off by 5 and 5 replaces it.
        if (dw <= tolW && dl <= tolL) {     // a later entry must be at least as close
            taken = &e;
            tolW = dw;
            tolL = dl;
        }
        return true;
    });
    if (!taken) {
        *outId = id;
        const PaperEntry* own = FindPaperEntry(model, id);
        SetKey(outKey, own ? own->szKey : "");
        return FALSE;
    }
    *outId = taken->nId;
    SetKey(outKey, taken->szKey);
    size->cx = taken->nWidth;
    size->cy = taken->nLength;
    return TRUE;
}

// Searches backwards through the fold relation: the result is the first paper whose sheet key
// equals this paper's key, ignoring case. A custom paper returns itself, since it has no fixed
// partner in the table, and 0 means that the paper is unknown or nothing folds to it.
LONG FindDocumentPaperForSheet(const UiDeviceModel* model, LONG paper) {
    if (IsCustomPaperId(paper)) return paper;
    const PaperEntry* own = FindPaperEntry(model, paper);
    if (!own || !model) return 0;
    LONG id = 0;
    ForEachRow(model->pPaperSize, [&](const PaperEntry& e) {
        if (!e.sheet.bValid || !EqualNoCase(e.sheet.szKey, own->szKey)) return true;
        id = e.nId;
        return false;
    });
    return id;
}

// Reduces the special output values to a real paper id. Out paper 358 falls back to the document
// paper when nothing folds to it, and 359 does so when no profile is set.
LONG ComputeEffectivePaperId(const UiDeviceModel* model, LONG paper, LONG outPaper, LONG profileFlag, LONG profilePaper) {
    if (outPaper == kOutSheetOfDoc) {
        const LONG doc = FindDocumentPaperForSheet(model, paper);
        return doc ? doc : paper;
    }
    if (outPaper == kOutProfile) {
        if (!profileFlag) return paper;
        // A plain custom paper from the profile is reported as 512, which IsCustomPaperId still
        // accepts as custom.
        return profilePaper == kCustomPaper ? 512 : profilePaper;
    }
    if (IsSameAsDoc(outPaper)) return paper;
    return outPaper;
}

LONG GetEffectivePaperId(const UiDeviceModel* model, const JobPaper& dm) {
    return ComputeEffectivePaperId(model, dm.nPaperSize, dm.nOutPaperSize, dm.nPPFIndex, dm.nPPFPaper);
}

// Only a known paper whose entry lacks bTraySelect is refused; custom papers and ids absent from
// the table count as selectable.
BOOL IsPaperTraySelectable(const UiDeviceModel* model, LONG paper, LONG outPaper, LONG profileFlag, LONG profilePaper) {
    const LONG id = ComputeEffectivePaperId(model, paper, outPaper, profileFlag, profilePaper);
    if (IsCustomPaperId(id)) return TRUE;
    const PaperEntry* e = FindPaperEntry(model, id);
    return e ? (e->bTraySelect ? TRUE : FALSE) : TRUE;
}

// Performs one fold. A listed paper takes key, id and size from its sheet record, but margins and
// extras from the unfolded paper's row. It fails when the paper has no valid sheet record.
BOOL GetSheetPaperInfo(const UiDeviceModel* model, LONG id, BOOL useOutputSize, const JobPaper& dm, char* outKey,
                       LONG* outId, PaperSizeInfo* info, char* outName) {
    ClearOut(outKey, outId, info, outName);
    if (IsCustomPaperId(id)) {
        const PaperEntry* c = FindPaperEntry(model, kCustomPaper);
        if (!c) return FALSE;
        // A custom id carries no size of its own, so the caller says which job field holds it: the
        // output size or the document size.
        const Size32 s = useOutputSize ? dm.sizOutPaper : dm.sizPaper;
        SetKey(outKey, c->szKey);
        if (outId) *outId = id;
        if (info) {
            // Folding halves the length and turns the sheet: 2970 x 4200 becomes 2100 x 2970. An
            // odd length loses its half unit in the integer division.
            info->nWidth = s.cy / 2;
            info->nLength = s.cx;
            FillFromEntry(info, *c);
        }
        SetName(outName, c->szShortName);
        return TRUE;
    }
    const PaperEntry* e = FindPaperEntry(model, id);
    if (!e || !e->sheet.bValid) return FALSE;
    SetKey(outKey, e->sheet.szKey);
    if (outId) *outId = e->sheet.nId;
    if (info) {
        info->nWidth = e->sheet.nWidth;
        info->nLength = e->sheet.nLength;
        FillFromEntry(info, *e);
    }
    if (outName) {
        // A comma in the sheet name means it comes in two forms, and the job's full-bleed setting
        // picks between the After and Before strings. A name without a comma is used whole.
        if (!std::strchr(e->szSheetName, ',')) SetName(outName, e->szSheetName);
        else if (model->FullBleed && dm.nFullBleed) SetName(outName, e->szSheetNameAfter);
        else SetName(outName, e->szSheetNameBefore);
    }
    return TRUE;
}

// Stands in where the table has no paper for a size: the given measurements with the custom row's
// key, name and margins. It fails if the model has no custom row.
BOOL MakeCustomPaperInfo(const UiDeviceModel* model, LONG width, LONG length, char* outKey, LONG* outId,
                         PaperSizeInfo* info, char* outName) {
    ClearOut(outKey, outId, info, outName);
    const PaperEntry* c = FindPaperEntry(model, kCustomPaper);
    if (!c) return FALSE;
    SetKey(outKey, c->szKey);
    SetName(outName, c->szShortName);
    if (outId) *outId = kCustomPaper;
    if (info) {
        info->nWidth = width;
        info->nLength = length;
        FillFromEntry(info, *c);
    }
    return TRUE;
}

// Finds the sheet left after folding the output paper as often as booklet, layout or perfect
// binding requires. FALSE also means that the job does not fold, and several callers pass four
// null pointers just to ask that question.
BOOL GetOutputSheetPaper(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId,
                         PaperSizeInfo* info, char* outName) {
    ClearOut(outKey, outId, info, outName);
    if (!model) return FALSE;
    int steps;
    // Counts the folds. Booklet, layout modes outside 7 to 10 and bMusenToji fold once, modes 7 to
    // 9 twice and mode 10 three times. The second test precedes the layout modes, so bMusenToji
    // gives one fold whatever the mode.
    if (IsPrinterBooklet(model, dm)) steps = 1;
    else if ((dm.bLayout && (dm.nLayoutMode < 7 || dm.nLayoutMode > 10)) || dm.bMusenToji) steps = 1;
    else if (!dm.bLayout) return FALSE;
    else if (dm.nLayoutMode == 10) steps = 3;
    else steps = 2;

    LONG id = GetEffectivePaperId(model, dm);
    Size32 size;
    BOOL useOut;
    if (dm.nOutPaperSize == kOutProfile) {
        size = dm.sizPPFOutPaper;
        id = ProfilePaper(dm);
        useOut = TRUE;
    } else if (!IsDocRelated(dm.nOutPaperSize)) {
        size = dm.sizOutPaper;
        useOut = TRUE;
    } else {
        size = dm.sizPaper;
        useOut = FALSE;
    }
    PaperKey key;
    PaperName name;
    PaperSizeInfo step{};
    // Each pass folds the result of the one before. With two steps a custom 4200 x 5940 goes to
    // 2970 x 4200 and then to 2100 x 2970.
    for (int i = 0; i < steps; ++i) {
        JobPaper tried = dm;           // the job's own settings stay as they are
        // GetSheetPaperInfo reads a custom size from the job, so the size reached so far has to be
        // put into the copy before each step.
        tried.sizOutPaper = size;
        LONG next = 0;
        // When the table knows no sheet for this paper, the current size is halved directly and
        // the result becomes a custom paper. If that fails too, the caller's outputs are still in
        // their cleared state, because they are written only after the loop.
        if (!GetSheetPaperInfo(model, id, useOut, tried, key, &next, &step, name) &&
            !MakeCustomPaperInfo(model, size.cy / 2, size.cx, key, &next, &step, name))
            return FALSE;
        id = next;
        size = {step.nWidth, step.nLength};
        useOut = TRUE;
    }
    SetKey(outKey, key);
    if (outId) *outId = id;
    if (info) *info = step;
    SetName(outName, name);
    return TRUE;
}

// Same-as-document output is original only while nothing folds it; out paper 358 counts as
// original even with a fold.
BOOL IsOutputSizeOriginal(const UiDeviceModel* model, const JobPaper& dm) {
    if (IsSameAsDoc(dm.nOutPaperSize)) return GetOutputSheetPaper(model, dm, nullptr, nullptr, nullptr, nullptr) ? FALSE : TRUE;
    return dm.nOutPaperSize == kOutSheetOfDoc ? TRUE : FALSE;
}

// The tests run from most to least specific: folded sheet, opened-out paper, document paper,
// custom paper, table row, profile. Margins start at zero and stay so for a full-bleed job on a
// model that supports it.
BOOL GetOutputPaperSize(const UiDeviceModel* model, const JobPaper& dm, Size32* size, LONG* margins) {
    *size = {0, 0};
    if (margins) std::fill(margins, margins + 4, 0);
    if (!model) return FALSE;
    const bool noMargins = model->FullBleed && dm.nFullBleed;
    // The margins of a paper entry lie unaligned in its packed row: they are copied as bytes.
    auto putMargins = [&](const void* m) {
        if (margins && !noMargins) std::memcpy(margins, m, 4 * sizeof(LONG));
    };
    const LONG out = dm.nOutPaperSize;
    // Out paper 358 skips the fold branch. If the job folds, PrintsOpenedOut is false as well, and
    // the size ends up as the document's own in the IsDocRelated branch.
    if (out != kOutSheetOfDoc) {
        PaperSizeInfo sheet;
        if (GetOutputSheetPaper(model, dm, nullptr, nullptr, &sheet, nullptr)) {
            *size = {sheet.nWidth, sheet.nLength};
            putMargins(sheet.nMargin);
            return TRUE;
        }
    }
    if (PrintsOpenedOut(model, dm)) {
        const OpenedOutPaper opened = OpenOut(model, dm.nPaperSize, dm.sizPaper);
        if (opened.entry) {
            *size = opened.size;
            putMargins(opened.entry->nMargin);
            return TRUE;
        }
    }
    if (IsDocRelated(out)) {
        *size = dm.sizPaper;
        putMargins(dm.rcMargin);
        return TRUE;
    }
    if (IsCustomPaperId(out)) {
        const PaperEntry* c = FindPaperEntry(model, kCustomPaper);
        if (!c) return FALSE;
        *size = out == kCustomPaper ? dm.sizOutUserDefPaperMM : dm.sizOutPaper;
        putMargins(c->nMargin);
        return TRUE;
    }
    if (const PaperEntry* e = FindPaperEntry(model, out)) {
        *size = {e->nWidth, e->nLength};
        putMargins(e->nMargin);
        return TRUE;
    }
    if (out != kOutProfile) return FALSE;
    *size = dm.sizPPFOutPaper;
    // The size comes from the job, so a profile paper without a table row still succeeds, with
    // zero margins.
    if (const PaperEntry* p = FindPaperEntry(model, ProfilePaper(dm))) putMargins(p->nMargin);
    return TRUE;
}

BOOL GetOutputPaperInfo(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId,
                        PaperSizeInfo* info, char* outName) {
    ClearOut(outKey, outId, info, outName);
    if (!model) return FALSE;
    const LONG out = dm.nOutPaperSize;
    // A folding job is answered entirely by the sheet query; only the name can differ, since
    // FullBleed 3 shows the output paper's short name in place of the sheet's.
    if (out != kOutSheetOfDoc && GetOutputSheetPaper(model, dm, outKey, outId, info, outName)) {
        if (model->FullBleed == 3 && outName) {
            const PaperEntry* e = FindPaperEntry(model, out);
            if (!e) return FALSE;
            SetName(outName, e->szShortName);
        }
        return TRUE;
    }
    LONG paper = IsDocRelated(out) ? dm.nPaperSize : out;
    if (PrintsOpenedOut(model, dm)) paper = OpenOut(model, dm.nPaperSize, dm.sizPaper).id;
    // Only the lookup uses the substituted id. The id reported stays as it was, 359 or 512 for
    // instance, and GetCustomMediaSize relies on this to tell the kinds of custom paper apart.
    const LONG looked = paper == kOutProfile ? ProfilePaper(dm) : paper;
    const PaperEntry* e = FindPaperEntry(model, IsCustomPaperId(looked) ? kCustomPaper : looked);
    if (!e) return FALSE;
    SetKey(outKey, e->szKey);
    if (outId) *outId = paper;
    if (info) {
        Size32 s;
        // The key and id are already set here, so a failed size lookup clears them again.
        if (!GetOutputPaperSize(model, dm, &s, info->nMargin)) {
            ClearOut(outKey, outId, info, outName);
            return FALSE;
        }
        info->nWidth = s.cx;
        info->nLength = s.cy;
        // These fields are copied singly because FillFromEntry would also overwrite the margins
        // that GetOutputPaperSize has just chosen, including the zeros of a full-bleed job.
        std::memcpy(info->keyed, e->keyed, sizeof info->keyed);
        std::memcpy(info->nExtra, e->nExtra, sizeof info->nExtra);
        info->bMargins = e->bMargins;
        info->bKeyed = e->bKeyed;
        info->bExtra = e->bExtra;
    }
    if (outName) {
        const BYTE m = dm.nOutputMethod;
        // The listed output methods select the alternative name even when nFullBleed is 0,
        // provided the entry has one and the model's FullBleed is 1 or 2.
        const bool fullBleedName = e->szCommaName[0] && (model->FullBleed == 1 || model->FullBleed == 2) &&
            (dm.nFullBleed || m == 15 || m == 16 || m == 22 || m == 23 || m == 24);
        SetName(outName, fullBleedName ? e->szCommaName : e->szShortName);
    }
    return TRUE;
}

// A unit of 0 means that size is the plain output size; otherwise size is an inch measure and unit
// carries the stored unit code. Papers that are not custom return FALSE.
BOOL GetCustomMediaSize(const UiDeviceModel* model, const JobPaper& dm, CustomPaperList list, LONG* userIndex,
                        LONG* unit, Size32* size) {
    *userIndex = 0;
    *unit = 0;
    *size = {0, 0};
    LONG id;
    PaperSizeInfo info;
    if (!GetOutputPaperInfo(model, dm, nullptr, &id, &info, nullptr)) return FALSE;
    const Size32 infoSize = {info.nWidth, info.nLength};
    const bool sheet = dm.nOutPaperSize != kOutSheetOfDoc &&
                       GetOutputSheetPaper(model, dm, nullptr, nullptr, nullptr, nullptr);
    if (id & 0x1000) {
        *size = infoSize;
        return TRUE;
    }
    if (id >= 512 && id <= 541) {
        *userIndex = id - 511;
        // The entry number comes from counts in printer data: it is held to the entries the block has.
        SHORT userCount = 0;
        if (list.pb && list.cb >= 2) std::memcpy(&userCount, list.pb, 2);
        // On a model with SetCustomPaper_Device, ids from 521 on are stored right behind the
        // user's entries. With 3 user entries, id 521 is entry 3, while id 512 is entry 0.
        LONG n = (model->SetCustomPaper_Device && id >= 521) ? LONG(userCount) + id - 521 : id - 512;
        const DWORD cb = std::min(list.cb, kCustomPaperMaxBytes);
        // The list is a 4-byte head followed by 100-byte entries, so entry 2 needs 304 bytes. The
        // range of n is tested before the byte sum, which keeps the unsigned arithmetic from
        // wrapping.
        if (!list.pb || userCount < 0 || n < 0 || n >= LONG(kCustomPaperEntries) || 4 + 100 * DWORD(n) + 100 > cb)
            return FALSE;
        const BYTE* entry = list.pb + 4 + 100 * n;
        LONG w, l;
        SHORT flag;
        // The list is a plain byte block without guaranteed alignment, hence the copies instead of
        // casts.
        std::memcpy(&w, entry + 72, 4);
        std::memcpy(&l, entry + 76, 4);
        std::memcpy(&flag, entry + 98, 2);
        // The inch measure describes the whole paper, so a folded sheet keeps the computed size,
        // as does an entry without a unit code.
        if (sheet || flag == 0) {
            *size = infoSize;
            return TRUE;
        }
        *unit = flag;
        Size32 lo, hi;
        GetModelCustomPaperLimits(model, &lo, &hi);
        // The stored value is 100 times finer than the limits; 25400 becomes 1000. The lower limit
        // rounds up and the upper one down, so the result cannot leave the range: a limit of 1000
        // gives 3938 as minimum and 3937 as maximum.
        auto inch = [](long long v, long long min, long long max) {
            if (v <= min * 100) return LONG((min * 1000 + 253) / 254);
            if (v >= max * 100) return LONG(max * 1000 / 254);
            return LONG((v * 10 + 127) / 254);
        };
        *size = {inch(w, lo.cx, hi.cx), inch(l, lo.cy, hi.cy)};
        return TRUE;
    }
    if (id == kCustomPaper) {
        if (sheet) {
            *size = infoSize;
            return TRUE;
        }
        const bool in = IsDocRelated(dm.nOutPaperSize);
        const Size32 mm = in ? dm.sizInUserDefPaperMM : dm.sizOutUserDefPaperMM;
        const BYTE u = in ? dm.byUnitInUserDefPaper : dm.byUnitOutUserDefPaper;
        // The stored inch size is used only if its metric twin equals the size actually computed
        // and a unit is set. Otherwise it belongs to another size, and the metric one is returned
        // with unit 0.
        if (mm.cx == infoSize.cx && mm.cy == infoSize.cy && u) {
            *size = in ? dm.sizInUserDefPaperIN : dm.sizOutUserDefPaperIN;
            *unit = u;
        } else {
            *size = infoSize;
        }
        return TRUE;
    }
    return FALSE;
}

// Holds only if the document paper folds to a listed, non-custom sheet with a key; custom
// documents are ruled out first.
BOOL IsBookletAutoScale(const UiDeviceModel* model, const JobPaper& dm) {
    if (!(dm.nDuplex == 3 || dm.nDuplex == 4) || !dm.bScaleAuto || IsCustomPaperId(dm.nPaperSize)) return FALSE;
    PaperKey key;
    LONG id;
    if (!GetSheetPaperInfo(model, dm.nPaperSize, !IsDocRelated(dm.nOutPaperSize), dm, key, &id, nullptr, nullptr))
        return FALSE;
    return key[0] && !IsCustomPaperId(id) ? TRUE : FALSE;
}

// The scale is in units where 1000000 is 100 percent. The return value does not report success:
// TRUE means only that the scaled document size matched a listed paper, and the scale is set
// either way.
BOOL GetOutputScale(const UiDeviceModel* model, const JobPaper& dm, char* outKey, LONG* outId, PaperSizeInfo* info,
                    LONG* scale) {
    PaperSizeInfo local;
    if (!info) info = &local;
    Size32 used;
    // Out paper 359 without a profile index means the document's size. The choice goes into a copy
    // of the job, and also serves as the size if the paper query fails.
    if (dm.nOutPaperSize == kOutProfile) used = dm.nPPFIndex ? dm.sizPPFOutPaper : dm.sizPaper;
    else used = dm.sizOutPaper;
    JobPaper tried = dm;
    tried.sizOutPaper = used;
    if (!GetOutputPaperInfo(model, tried, outKey, outId, info, nullptr)) {
        info->nWidth = used.cx;
        info->nLength = used.cy;
    }
    LONG s;
    if (dm.bScaleAuto) {
        // A document size of 0 would divide by zero; such a job is printed at full size.
        if (dm.sizPaper.cx <= 0 || dm.sizPaper.cy <= 0) {
            s = 1000000;
        } else {
            // The smaller ratio wins so that the page fits both ways. Output 2970 over document
            // 2100 gives 14142, then 1414200, or 141.42 percent; dividing before the last factor
            // cuts the scale to hundredths of a percent.
            const long long sw = (info->nWidth * 10000LL / dm.sizPaper.cx) * 100;
            const long long sl = (info->nLength * 10000LL / dm.sizPaper.cy) * 100;
            // A tiny document size can push the ratio beyond 32 bits, so it is clamped before the
            // cast.
            s = LONG(std::clamp<long long>(std::min(sw, sl), INT32_MIN, INT32_MAX));
        }
    } else {
        s = dm.nScale * 10000;
    }
    *scale = s;
    if (model && model->POD_OriginalSizeToCustomPDL && !IsBookletAutoScale(model, dm) && s != 1000000) {
        // Scales the document with rounding: 2100 at 1414200 is 2100 * 14142 + 5000, divided by
        // 10000, which is 2970. The match tolerance is taken from the unscaled document, and an
        // unmatched size is reported as kCustomPaper.
        Size32 scaled = {LONG((dm.sizPaper.cx * (long long)(s / 100) + 5000) / 10000),
                         LONG((dm.sizPaper.cy * (long long)(s / 100) + 5000) / 10000)};
        LONG id;
        PaperKey key;
        const BOOL matched = FindPaperBySize(model, kCustomPaper, dm.sizPaper, &scaled, &id, key);
        if (outId) *outId = id;
        SetKey(outKey, key);
        info->nWidth = scaled.cx;
        info->nLength = scaled.cy;
        return matched;
    }
    return FALSE;
}

// Needs a listed document paper at a scale of exactly 100, and an output paper of its own or a
// profile index. The custom variant below does not look at the output paper.
BOOL IsOriginalSizeToPDL(const UiDeviceModel* model, const JobPaper& dm) {
    return model && model->POD_OriginalSizeToPDL && !IsBookletAutoScale(model, dm) && !IsCustomPaperId(dm.nPaperSize) &&
           (!IsDocRelated(dm.nOutPaperSize) || dm.nPPFIndex) && dm.nScale == 100;
}

BOOL IsOriginalSizeToCustomPDL(const UiDeviceModel* model, const JobPaper& dm) {
    return model && model->POD_OriginalSizeToCustomPDL && !IsBookletAutoScale(model, dm) &&
           IsCustomPaperId(dm.nPaperSize) && dm.nScale == 100;
}

// Works on loose values instead of a job and reports every kind of custom id as kCustomPaper. It
// returns TRUE in all cases, so an unknown paper shows only in the values.
BOOL ResolveOutputPaper(const UiDeviceModel* model, const ProfileDefaults& user, LONG profileFlag, LONG profilePaper,
                        Size32 profileSize, LONG paper, Size32 paperSize, LONG outPaper, Size32 outSize,
                        LONG fallbackPaper, LONG* outId, LONG* outWidth, LONG* outLength) {
    LONG o = ComputeEffectivePaperId(model, paper, outPaper, profileFlag, profilePaper);
    const Size32 vw = IsDocRelated(outPaper) ? paperSize : outSize;
    Size32 ut;
    if (outPaper == kOutProfile) {
        if (IsCustomPaperId(o)) o = kCustomPaper;
        ut = paperSize;
        if (profileFlag) {
            ut = profileSize;
            // Profile paper 0 on such a model means that the profile names none; the fallback
            // paper is used, with size 0 x 0 if the table does not list it.
            if (model && model->PaperProfileDontCare && profilePaper == 0) {
                o = fallbackPaper;
                const PaperEntry* e = FindPaperEntry(model, o);
                ut = e ? Size32{e->nWidth, e->nLength} : Size32{0, 0};
            }
        }
        // The user's defaults override the profile, and a user paper takes precedence over a user
        // width and height. A custom user paper keeps the size found so far.
        if (user.hasOutPaper) {
            o = user.outPaper;
            if (o != kCustomPaper) {
                const PaperEntry* e = FindPaperEntry(model, o);
                if (e && e->nWidth && e->nLength) ut = {e->nWidth, e->nLength};
            }
        } else if (user.hasWidth && user.hasHeight) {
            ut = {user.width, user.height};
        }
    } else if (outPaper == kOutSheetOfDoc) {
        const OpenedOutPaper opened = OpenOut(model, paper, paperSize);
        o = IsCustomPaperId(opened.id) ? kCustomPaper : opened.id;
        ut = opened.size;
    } else {
        if (IsCustomPaperId(o)) o = kCustomPaper;
        ut = vw;
    }
    if (outId) *outId = o;
    if (outWidth) *outWidth = ut.cx;
    if (outLength) *outLength = ut.cy;
    return TRUE;
}

// Orientation 1 is portrait and anything else is treated as the other way. Each setting that turns
// the page flips the value, so two of them cancel: N-up 1 with layout mode 0 takes 1 to 2 and back
// to 1.
LONG GetPrintSheetOrientation(const UiDeviceModel* model, LONG orientation, const JobPaper& dm) {
    auto swap = [](LONG x) { return x == 1 ? 2 : 1; };
    auto keep = [](LONG x) { return x == 1 ? 1 : 2; };
    if ((dm.nDuplex == 3 || dm.nDuplex == 4) && model && model->BookletPrint) return swap(orientation);
    LONG r;
    if (dm.bNup && (dm.nNup < 7 || dm.nNup > 9)) {
        if (dm.nNup == 1 || dm.nNup == 3) r = swap(orientation);
        else if (dm.nNup >= 6) return orientation;
        else r = keep(orientation);
    } else if (dm.bNup) {
        return keep(orientation);       // poster
    } else {
        r = keep(orientation);
    }
    // Each fold turns the sheet. Modes 7 to 9 fold twice and end up unturned, while the others
    // fold an odd number of times.
    if (dm.bLayout && (dm.nLayoutMode < 7 || dm.nLayoutMode > 9)) return swap(r);
    return r;
}

// Returns edge code 15 or 17. Feed directions 0 and 2 agree and 1 swaps the two codes; any other
// direction gives 0, which IsBindingOnLongEdge takes as not the long edge.
LONG GetBindingEdgeByFeed(const UiDeviceModel* model, LONG feedFlag2, LONG sheetOrientation, const JobPaper& dm) {
    const bool portrait = sheetOrientation == 1;
    if (!model || !model->FeedDirection) return feedFlag2 ? (portrait ? 17 : 15) : (portrait ? 15 : 17);
    if (feedFlag2) return portrait ? 17 : 15;
    const LONG f = (dm.nOutPaperSize == kOutProfile && dm.nPPFIndex) ? dm.nPPFFeedDirection : dm.nFeedDirection;
    if (portrait) return (f == 0 || f == 2) ? 15 : f == 1 ? 17 : 0;
    if (sheetOrientation == 2) return (f == 0 || f == 2) ? 17 : f == 1 ? 15 : 0;
    return 0;
}

namespace {
// The booklet and perfect-binding test reads the process's model; the paper entry the given one.
LONG BindingEdge(const UiDeviceModel* model, LONG paper, LONG orientation, const JobPaper& dm) {
    if (IsCustomPaperId(paper)) paper = kCustomPaper;
    const UiDeviceModel* process = DeviceModel();
    // These two cases are settled by orientation alone, before the paper's feed flag is looked at.
    // A paper without an entry gets 15.
    if (IsPrinterBooklet(process, dm) || (dm.bMusenToji && process && process->AdhesiveBind))
        return orientation == 1 ? 15 : 17;
    const PaperEntry* e = FindPaperEntry(model, paper);
    return e ? GetBindingEdgeByFeed(model, e->bFeed2, orientation, dm) : 15;
}
}  // namespace

LONG GetLayoutBindingEdge(LONG paper, LONG orientation, const JobPaper& dm) {
    // Layout turns the sheet, so the orientation is flipped before the edge is looked up; callers
    // pass the unturned one.
    if (dm.bLayout) orientation = orientation == 1 ? 2 : 1;
    return BindingEdge(DeviceModel(), paper, orientation, dm);
}

LONG GetPaperBindingEdge(const UiDeviceModel* model, LONG paper, LONG orientation, const JobPaper& dm) {
    return BindingEdge(model, paper, orientation, dm);
}

BOOL IsBindingOnLongEdge(LONG orientation, const JobPaper& dm) {
    const UiDeviceModel* model = DeviceModel();
    const LONG s = GetPrintSheetOrientation(model, orientation, dm);
    LONG code = dm.nBinding;
    // Code 14 leaves the edge to the paper and is resolved to a concrete code first, using the
    // sheet's orientation and not the document's.
    if (code == 14) code = GetPaperBindingEdge(model, GetEffectivePaperId(model, dm), s, dm);
    switch (code) {
    case 0: case 1: case 2: case 3: case 10: case 12: return TRUE;
    // Code 15 is the long edge only on a portrait sheet and 17 only on a turned one, so both
    // depend on s, unlike the fixed codes above.
    case 15: case 16: return s == 1 ? TRUE : FALSE;
    case 17: return s != 1 ? TRUE : FALSE;
    default: return FALSE;
    }
}

}  // namespace devmodel
