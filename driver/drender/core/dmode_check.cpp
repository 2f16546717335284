// DEVMODE check and repair at PDEV creation.
#include "drender/core/dmode_check.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/devblock_chunks.h"
#include "common/oemdev_checksum.h"
#include "drender/core/dmode_check_cache.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

constexpr WORD kSpecVersion = 0x401;
constexpr WORD kDcPapers = 2, kDcPaperSize = 3;   // the device-capability indices asked
// Subtracting where devDMode begins turns an offset into the state into one into devDMode, the
// array it is added to below.
constexpr DWORD kDevOptionInBlock = kDevOptionInState - DRIVER_DMODE_WORK_DEVDMODE;

static_assert(sizeof(DModeState::devDMode) == kDevBlockSize);

std::u16string g_resetLibrary;
std::u16string g_uiLibrary;

// Belongs after the last change to oem: CheckDMode compares the stored sum with a fresh one, so a
// field written later leaves a stale sum behind.
void Seal(DModeState* st) {
    st->dm.dwTrailer = DRIVER_DMODE_TRAILER;
    st->dm.oem.dwCheckSum = DModeChecksum(&st->dm.oem);
}

// The address of a function in this module finds the module holding this code, not the host
// program's executable. The reference count stays untouched, so no FreeLibrary is due. The result
// keeps its trailing backslash, ready for a file name.
std::u16string ThisFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ThisFolder), &self))
        return {};
    WCHAR path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::u16string p(path, n);
    const size_t cut = p.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : p.substr(0, cut + 1);
}

// Without the reset library a job still gets settings it can print with (a resolution, a paper of
// some size) instead of zeros: the model's own defaults.
void ModelDefaults(DModeState* st, const WCHAR* printerName) {
    OEMDEV& oem = st->dm.oem;
    // Clearing comes first, so a field not set below is 0 rather than left from a failed read of
    // the printer's settings.
    std::memset(&st->dm, 0, sizeof st->dm);
    std::memset(st->devDMode, 0, sizeof st->devDMode);
    oem.dwSize = OEMDEV_SIZE;
    std::memcpy(oem.dwSignature, "SPLX", 4);
    oem.dwVersion = OEMDEV_VERSION;
    oem.dwSize2 = OEMDEV_SIZE;
    devmodel::CopyCut(oem.szModel, sizeof oem.szModel, kOemModelTag);
    devmodel::CopyCut(oem.szPDL, sizeof oem.szPDL, kOemPdlTag);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    oem.nOrientation = 1;
    const devmodel::DefaultPaper& def = devmodel::DefaultInputPaper();
    oem.nPaperSize = def.nPaperSize;
    oem.sizPaper.cx = def.cx, oem.sizPaper.cy = def.cy;
    oem.rcMargin.left = def.rcMargin[0], oem.rcMargin.top = def.rcMargin[1];
    oem.rcMargin.right = def.rcMargin[2], oem.rcMargin.bottom = def.rcMargin[3];
    // Printed on the document's own paper at full size, one-sided, as the built-in defaults have it.
    oem.nOutPaperSize = devmodel::kOutSameAsDoc2;
    oem.sizOutPaper.cx = def.cx, oem.sizOutPaper.cy = def.cy;
    oem.nScale = 100;
    oem.nDuplex = 1;
    // The first listed resolution.
    const devmodel::ResolutionItem* reso = nullptr;
    devmodel::ForEachRow(model ? model->pResolution : nullptr, [&](const devmodel::ResolutionItem& r) {
        reso = &r;
        // Stops the walk at the first row; if none is visited, reso stays null and the resolution
        // fields stay 0.
        return false;
    });
    if (reso) {
        oem.byResolution = BYTE(reso->nValue);
        oem.nResoH = SHORT(reso->awReso[0]), oem.nResoV = SHORT(reso->awReso[1]), oem.nResoHV = SHORT(reso->awReso[2]);
        oem.nBitsPixel = SHORT(reso->wBitDepth);
    }
    oem.nCopies = 1;
    DEVMODEW& d = st->dm.dm;
    d.dmSpecVersion = kSpecVersion;
    d.dmDriverVersion = DRIVER_DMODE_VERSION;
    d.dmSize = sizeof(DEVMODEW);
    d.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    // Set before SyncPublicDMode, which tests dmFields before it fills dmDuplex.
    d.dmFields = DRIVER_DMODE_FIELDS;
    SyncPublicDMode(st, printerName);
}

// The printer-interface library rebuilds the whole settings from the printer's defaults.
void ResetSelf(DModeState* st, HANDLE printer, const WCHAR* printerName) {
    // A missing library and a missing export both lead to ModelDefaults. Sealing is left to
    // LoadPrinterDMode.
    const std::u16string path = g_resetLibrary.empty() ? ThisFolder() + u"VARNEL_C.DLL" : g_resetLibrary;
    HMODULE lib = LoadLibraryW(path.c_str());
    using ResetFn = BOOL (*)(DModeState*, HANDLE, const WCHAR*);
    auto fn = lib ? reinterpret_cast<ResetFn>(GetProcAddress(lib, "_UdcResetSelfDMode")) : nullptr;
    if (fn)
        fn(st, printer, printerName);
    else
        ModelDefaults(st, printerName);
    if (lib) FreeLibrary(lib);
}

const devmodel::UiDeviceModel* Model() { return devmodel::DeviceModel(); }

// The size the settings library reports for a paper id of its list, spooler forms included.
BOOL QueryFormSize(LONG id, DModeState* st, const WCHAR* printerName, LONG* cx, LONG* cy) {
    const std::u16string path = g_uiLibrary.empty() ? ThisFolder() + u"VARNEL_U.DLL" : g_uiLibrary;
    HMODULE ui = LoadLibraryW(path.c_str());
    if (!ui) return FALSE;
    using CapsFn = LONG (*)(DEVMODEW*, OEMDEV*, void*, void*, WORD, void*, HANDLE);
    auto caps = reinterpret_cast<CapsFn>(GetProcAddress(ui, "Prc_DeviceCapabilities"));
    HANDLE printer = nullptr;
    BOOL found = FALSE;
    if (caps && printerName && OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) {
        // Called twice per list: with a null buffer for the count, then with a buffer made from
        // that count. Entry i of the ids belongs to entry i of the sizes.
        auto ask = [&](WORD what, void* out) { return caps(&st->dm.dm, &st->dm.oem, st->devDMode, nullptr, what, out, printer); };
        // Counts beyond any real paper list are not believed.
        const LONG nIds = ask(kDcPapers, nullptr);
        const LONG nSizes = ask(kDcPaperSize, nullptr);
        if (nIds > 0 && nSizes > 0 && nIds <= 4096 && nSizes <= 4096) {
            std::vector<WORD> ids(size_t(nIds) + 1);
            std::vector<POINT> sizes(size_t(nSizes) + 1);
            if (ask(kDcPapers, ids.data()) > 0 && ask(kDcPaperSize, sizes.data()) > 0) {
                const LONG n = nIds < nSizes ? nIds : nSizes;
                // The id is compared as a WORD because dmPaperSize is signed: id 0x9000 arrives
                // here as -28672 and matches again once cut to 16 bits. The shorter list bounds
                // the walk, and the first match ends it.
                for (LONG i = 0; i < n && !found; ++i)
                    if (ids[size_t(i)] == WORD(id)) {
                        *cx = SHORT(sizes[size_t(i)].x);
                        *cy = SHORT(sizes[size_t(i)].y);
                        found = TRUE;
                    }
            }
        }
        ClosePrinter(printer);
    }
    FreeLibrary(ui);
    return found;
}


template <typename Row>
bool ListHasValue(const Row* list, LONG value) {
    bool found = false;
    devmodel::ForEachRow(list, [&](const Row& r) {
        // A row of value 0 ends the walk uncounted, so value 0 is never found in a list.
        if (r.nValue == 0) return false;
        if (r.nValue == value) found = true;
        return !found;
    });
    return found;
}

// The per-user ExcelJobCtrl value, else the model's default.
DWORD ExcelJobCtrl(HANDLE printer, const WCHAR* printerName) {
    const devmodel::UiDeviceModel* m = Model();
    DWORD value = m ? DWORD(m->ExcelJobCtrl) : 0;
    std::vector<BYTE> di(2048);
    DWORD need = 0;
    if (!printerName || !GetPrinterDriverW(printer, nullptr, 1, di.data(), DWORD(di.size()), &need)) return value;
    const auto* info = reinterpret_cast<const DRIVER_INFO_1W*>(di.data());
    if (!info->pName) return value;
    std::u16string name = printerName;
    while (!name.empty() && name[0] == u'\\') name.erase(0, 1);
    // Leading backslashes are gone by now but inner ones stay, so the shared printer \\srv\prn has
    // its key one level deeper, under srv\prn, than a local printer.
    const std::u16string path = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" + info->pName + u"\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD v = 0, type = 0, cb = sizeof v;
    if (RegQueryValueExW(key, u"ExcelJobCtrl", nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb) == ERROR_SUCCESS &&
        type == REG_DWORD && cb == sizeof v)
        value = v;
    RegCloseKey(key);
    return value;
}

bool IsExcelApp(const OEMDEV& oem) {
    const char16_t* want = u"EXCEL.EXE";
    // Case is folded for a to z, so excel.exe and Excel.exe both match. The loop ends by index 9,
    // the terminator of the wanted name: a longer name differs there, so want is not read past its
    // end.
    for (int i = 0; i < 15; ++i) {
        WCHAR a = oem.szAppName[i], b = want[i];
        if (a >= u'a' && a <= u'z') a = WCHAR(a - 32);
        if (a != b) return false;
        if (!a) return true;
    }
    return true;
}

// 0 plain, 1 rotating, -1 no change (the booklet and automatic binding rules).
int NupClass(const OEMDEV& oem) {
    if (oem.bNup == 0) return 0;
    if (oem.bNup != 1) return -1;
    if (oem.nNup == 2 || oem.nNup == 4 || oem.nNup == 5) return 0;
    if (oem.nNup == 1 || oem.nNup == 3) return 1;
    return -1;
}

// Orientation 1 with a plain layout, or 2 with a rotating one, counts as upright. Upright turns
// binding 17 into 15; otherwise 15 and 16 become 17. A plain job with binding 15 thus gets 17 at
// orientation 2. Binding 14 and layouts without a class stay as they are.
void FlipBooklet(OEMDEV& oem, LONG orientation) {
    const int cls = NupClass(oem);
    if (oem.nBinding == 14 || cls < 0) return;
    const bool upright = (orientation == 1 && cls == 0) || (orientation == 2 && cls == 1);
    if (upright) {
        if (oem.nBinding == 17) oem.nBinding = 15;
    } else if (oem.nBinding == 15 || oem.nBinding == 16) {
        oem.nBinding = 17;
    }
}

// Sets nDuplex to 2 in any case, then replaces binding 14 by a fixed edge if the request disagrees
// with the paper's natural edge. Request 2 at orientation 1 in a plain layout wants 15: a natural
// 17 gives 15, a natural 15 leaves 14 in place. A rotating layout and bLayout each reverse the
// wanted side, so together they cancel out.
void ResolveAutoBinding(OEMDEV& oem, LONG request) {
    oem.nDuplex = 2;
    const int cls = NupClass(oem);
    if (oem.nBinding != 14 || cls < 0) return;
    const devmodel::UiDeviceModel* m = Model();
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    const LONG natural = devmodel::GetPaperBindingEdge(m, devmodel::GetEffectivePaperId(m, job),
                                                       devmodel::GetPrintSheetOrientation(m, oem.nOrientation, job), job);
    bool left = (request == 2 && oem.nOrientation == 1) || (request == 3 && oem.nOrientation == 2);
    if (cls == 1) left = !left;
    if (oem.bLayout) left = !left;
    if (!left && natural == 15) oem.nBinding = 17;
    else if (left && natural == 17) oem.nBinding = 15;
}

// Bindings go in pairs here: request 2 picks the pair starting at 0 when upright, else 2; request
// 3 picks 6 when upright, else 4. A binding already in the pair is kept, so request 2 on an
// upright page leaves 1 alone but turns 5 into 0. Layout codes 7 to 9 count as plain; 6 and those
// above 9 change nothing.
void SetFourEdgeBinding(OEMDEV& oem, LONG request) {
    if (request != 2 && request != 3) return;
    LONG code = oem.bNup ? oem.nNup : 0;
    if (code >= 7 && code <= 9) code = 0;
    if (code >= 6) return;
    const bool rotating = code == 1 || code == 3;
    const bool upright = (oem.nOrientation == 1 && !rotating) || (oem.nOrientation == 2 && rotating);
    const BYTE pair = request == 2 ? (upright ? 0 : 2) : (upright ? 6 : 4);
    if (oem.nBinding != pair && oem.nBinding != pair + 1) oem.nBinding = pair;
}

// Margins come in the order left, top, right, bottom. False means no margins were found for the
// paper; size is filled even then.
bool PaperSizeAndMargins(const OEMDEV& oem, bool output, LONG size[2], LONG margins[4]) {
    const devmodel::UiDeviceModel* m = Model();
    const LONG id = output ? oem.nOutPaperSize : oem.nPaperSize;
    size[0] = output ? oem.sizOutPaper.cx : oem.sizPaper.cx;
    size[1] = output ? oem.sizOutPaper.cy : oem.sizPaper.cy;
    if (devmodel::IsCustomPaperId(id)) {
        if (!m) return false;
        for (int i = 0; i < 4; ++i) margins[i] = m->nCustomMargin[i];
        return true;
    }
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, id);
    if (!e) return false;
    for (int i = 0; i < 4; ++i) margins[i] = e->nMargin[i];
    return true;
}

// Lengths the later steps divide by are never 0: a custom size is held inside the model's custom range.
void ClampCustomSize(LONG& cx, LONG& cy) {
    // Limits start at 0; if they stay so, the range test is skipped and the bounds 1 to 32767
    // alone hold. With a range of 900 to 2970 a width of 0 becomes 900, with none it becomes 1.
    // The upper bound lets callers cast to SHORT.
    devmodel::Size32 lo{}, hi{};
    devmodel::GetModelCustomPaperLimits(Model(), &lo, &hi);
    auto clamp = [](LONG v, LONG a, LONG b) {
        if (b >= a && b > 0) v = v < a ? a : v > b ? b : v;
        return v < 1 ? 1 : v > 32767 ? 32767 : v;
    };
    cx = clamp(cx, lo.cx, hi.cx);
    cy = clamp(cy, lo.cy, hi.cy);
}

// A paper's size held to the model: a custom size inside the custom range, a size of nothing replaced by the
// paper's entry. False when neither gives a size.
bool HoldPaperSize(LONG id, SIZE16& size) {
    // Works on copies and writes size at the end, so a false result leaves it untouched. For a
    // listed paper one bad edge replaces both.
    LONG cx = size.cx, cy = size.cy;
    if (devmodel::IsCustomPaperId(id)) {
        ClampCustomSize(cx, cy);
    } else if (cx <= 0 || cy <= 0) {
        const devmodel::PaperEntry* e = devmodel::FindPaperEntry(Model(), id);
        if (!e) return false;
        cx = e->nWidth, cy = e->nLength;
    }
    if (cx <= 0 || cy <= 0 || cx > 32767 || cy > 32767) return false;
    size.cx = SHORT(cx), size.cy = SHORT(cy);
    return true;
}

// The fields the job divides by or sizes its pages and bands with hold what the model allows, whatever block
// they came in: a resolution of the model's list, a paper of its size, a zoom in the model's range. A block that
// passes the header and checksum tests may still carry a 0 in any of them.
void HoldJobRanges(OEMDEV& oem) {
    const devmodel::UiDeviceModel* m = Model();
    if (!m) return;
    bool listed = false;
    const devmodel::ResolutionItem* first = nullptr;
    const devmodel::ResolutionItem* byIndex = nullptr;
    devmodel::ForEachRow(m->pResolution, [&](const devmodel::ResolutionItem& r) {
        if (!first) first = &r;
        if (r.nValue == LONG(oem.byResolution) && !byIndex) byIndex = &r;
        listed = listed || (r.awReso[0] == WORD(oem.nResoH) && r.awReso[1] == WORD(oem.nResoV) && r.awReso[0] != 0 &&
                            r.awReso[1] != 0);
        return true;
    });
    // r is null when the current resolution is listed or the list is empty, and nothing changes
    // then. Otherwise the row of byResolution goes before the first one, and the fields come from
    // a single row so that they agree.
    if (const devmodel::ResolutionItem* r = listed ? nullptr : byIndex ? byIndex : first) {
        oem.byResolution = BYTE(r->nValue);
        oem.nResoH = SHORT(r->awReso[0]), oem.nResoV = SHORT(r->awReso[1]), oem.nResoHV = SHORT(r->awReso[2]);
        oem.nBitsPixel = SHORT(r->wBitDepth);
    }
    SIZE16 paper = oem.sizPaper;
    if (HoldPaperSize(oem.nPaperSize, paper)) {
        oem.sizPaper = paper;
    } else {
        const devmodel::DefaultPaper& def = devmodel::DefaultInputPaper();
        oem.nPaperSize = def.nPaperSize;
        oem.sizPaper.cx = def.cx, oem.sizPaper.cy = def.cy;
        oem.rcMargin.left = def.rcMargin[0], oem.rcMargin.top = def.rcMargin[1];
        oem.rcMargin.right = def.rcMargin[2], oem.rcMargin.bottom = def.rcMargin[3];
    }
    SIZE16 out = oem.sizOutPaper;
    // The fallback sizPaper has been held to the model above, so this step must stay after that
    // one.
    if (out.cx <= 0 || out.cy <= 0) oem.sizOutPaper = HoldPaperSize(oem.nOutPaperSize, out) ? out : oem.sizPaper;
    // Where the model names no range, 25 to 400 holds: a scale of 0 becomes 25 and one of 500
    // becomes 400.
    const LONG lo = m->Zoom.nMin > 0 ? m->Zoom.nMin : 25, hi = m->Zoom.nMax >= lo ? m->Zoom.nMax : 400;
    if (oem.nScale < lo || oem.nScale > hi) oem.nScale = SHORT(oem.nScale < lo ? lo : hi);
}

}  // namespace

void SetDModeResetLibraryForTest(const WCHAR* path) { g_resetLibrary = path ? path : u""; }
void SetDModeUiLibraryForTest(const WCHAR* path) { g_uiLibrary = path ? path : u""; }

DWORD DModeChecksum(const OEMDEV* oem) { return OEMDevChecksumOf(oem); }

BOOL CheckDMode(const DEVMODEW* pdm, DWORD cb) {
    if (!pdm || cb < sizeof(DEVMODEW)) return FALSE;
    if (pdm->dmSpecVersion != kSpecVersion || pdm->dmSize != sizeof(DEVMODEW) || pdm->dmDriverExtra != DRIVER_DMODE_EXTRA)
        return FALSE;
    // The cast below reads up to the trailer, so cb must cover the full block first; a larger
    // buffer is accepted.
    if (cb < DRIVER_DMODE_SIZE) return FALSE;
    const auto* dm = reinterpret_cast<const DriverDMode*>(pdm);
    if (dm->dwTrailer != DRIVER_DMODE_TRAILER || dm->oem.dwSize2 != OEMDEV_SIZE) return FALSE;
    // The stored tags may fill their 16 bytes with no terminator; the 17th byte, left at 0, ends
    // the string for strcmp.
    char model[17] = {}, pdl[17] = {};
    std::memcpy(model, dm->oem.szModel, 16);
    std::memcpy(pdl, dm->oem.szPDL, 16);
    if (std::strcmp(model, kOemModelTag) != 0 || std::strcmp(pdl, kOemPdlTag) != 0) return FALSE;
    return DModeChecksum(&dm->oem) == dm->oem.dwCheckSum;
}

BOOL LoadPrinterDMode(DModeState* st, HANDLE printer, const WCHAR* printerName) {
    if (!st) return FALSE;
    std::memset(&st->dm, 0, sizeof st->dm);
    // The order counts: CheckDMode looks at a block that was really read, and the device block
    // comes last. If one step fails, the DEVMODE read so far is given up as well and ResetSelf
    // starts over.
    if (GetPrinterDefaultDMode(printer, reinterpret_cast<BYTE*>(&st->dm), sizeof st->dm) &&
        CheckDMode(&st->dm.dm, sizeof st->dm) && ReadPrinterDevBlock(printer, st->devDMode) == ERROR_SUCCESS) {
        // A stored DEVMODE of an older build may still hold the keys in the clear; it was valid, so it
        // stays valid without them.
        ClearOEMDevPlainSecrets(&st->dm.oem);
        Seal(st);
        return TRUE;
    }
    ResetSelf(st, printer, printerName);
    Seal(st);
    return TRUE;
}

// Finds the zoom, in percent, that fits the printable area of the input paper into that of the
// output sheet. The sheet from GetOutputSheetPaper goes first, then the output paper held in oem;
// 100 is the answer when a paper is unknown.
LONG ComputeFitScale(const OEMDEV& oem) {
    LONG in[2], inM[4];
    if (!PaperSizeAndMargins(oem, false, in, inM)) return 100;
    const LONG inW = in[0] - inM[0] - inM[2], inH = in[1] - inM[1] - inM[3];
    LONG out[2], outM[4];
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    devmodel::PaperSizeInfo info{};
    devmodel::PaperKey key{};
    devmodel::PaperName pname{};
    LONG id = 0;
    if (devmodel::GetOutputSheetPaper(Model(), job, key, &id, &info, pname)) {
        out[0] = info.nWidth - info.nMargin[0] - info.nMargin[2];
        out[1] = info.nLength - info.nMargin[1] - info.nMargin[3];
    } else if (PaperSizeAndMargins(oem, true, out, outM)) {
        out[0] -= outM[0] + outM[2];
        out[1] -= outM[1] + outM[3];
    } else {
        return 100;
    }
    // A printable size of nothing cannot be scaled to; the page then keeps its size.
    if (inW <= 0 || inH <= 0 || out[0] <= 0 || out[1] <= 0) return 100;
    // Half the divisor added rounds to the nearest percent, and the smaller ratio wins, since the
    // larger would overrun the other edge. A printable 2000 by 2800 onto 1000 by 2100 gives 50 and
    // 75, so 50.
    const long long sx = (static_cast<long long>(out[0]) * 100 + inW / 2) / inW;
    const long long sy = (static_cast<long long>(out[1]) * 100 + inH / 2) / inH;
    const long long s = sx < sy ? sx : sy;
    return LONG(s > 32767 ? 32767 : s < 1 ? 1 : s);
}

// Takes the application's public fields into oem group by group, then rebuilds the public half
// from oem. The order matters: the binding rules use the orientation and paper set before them,
// the output paper check needs the final input paper, and the pixel limit needs the final paper
// and resolution.
void MergeAppDMode(DModeState* st, const DEVMODEW* app, DWORD cbApp, HANDLE printer, const WCHAR* printerName) {
    OEMDEV& oem = st->dm.oem;
    const devmodel::UiDeviceModel* m = Model();
    // Only fields inside the public part the application declares are read.
    const DWORD cbPublic = app && cbApp >= offsetof(DEVMODEW, dmFields) + 4 ? (app->dmSize < cbApp ? app->dmSize : cbApp) : 0;
    // A field counts when its bit is set and its last byte lies inside cbPublic. With no
    // application DEVMODE cbPublic is 0, so the size test fails before app is read.
    auto has = [&](DWORD bit, size_t end) { return cbPublic >= end && (app->dmFields & bit) != 0; };
#define DM_END(f) (offsetof(DEVMODEW, f) + sizeof(DEVMODEW::f))

    const bool excel = ExcelJobCtrl(printer, printerName) != 0 && IsExcelApp(oem);
    if (cbPublic == 0) {
        SyncPublicDMode(st, printerName);
        return;
    }
    if (has(DM_ORIENTATION, DM_END(dmOrientation)) && (app->dmOrientation == 1 || app->dmOrientation == 2))
        oem.nOrientation = BYTE(app->dmOrientation);

    // A paper id equal to the one held is skipped, which keeps its size and margins; custom is the
    // exception, since the same id can bring a new size.
    if (has(DM_PAPERSIZE, DM_END(dmPaperSize)) &&
        (app->dmPaperSize != oem.nPaperSize || (app->dmPaperSize == devmodel::kCustomPaper && oem.nPaperSize == devmodel::kCustomPaper))) {
        if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, app->dmPaperSize)) {
            oem.nPaperSize = app->dmPaperSize;
            LONG cx = e->nWidth, cy = e->nLength;
            if (app->dmPaperSize == devmodel::kCustomPaper) {
                // Runs before ClampCustomSize, which reads the limits of this same model.
                devmodel::ApplyOpMachineWidth(st->devDMode + kDevOptionInBlock, devmodel::DeviceOptions(),
                                              const_cast<devmodel::UiDeviceModel*>(m));
                // These two are read by header size alone, without their dmFields bits. A header
                // too short for them gives 0, which the clamp lifts to the lowest length allowed.
                cx = cbPublic >= DM_END(dmPaperWidth) ? app->dmPaperWidth : 0;
                cy = cbPublic >= DM_END(dmPaperLength) ? app->dmPaperLength : 0;
                ClampCustomSize(cx, cy);
            }
            oem.sizPaper.cx = SHORT(cx), oem.sizPaper.cy = SHORT(cy);
            oem.rcMargin.left = SHORT(e->nMargin[0]), oem.rcMargin.top = SHORT(e->nMargin[1]);
            oem.rcMargin.right = SHORT(e->nMargin[2]), oem.rcMargin.bottom = SHORT(e->nMargin[3]);
        } else if (app->dmPaperSize & 0x1000) {
            LONG cx = 0, cy = 0;
            if (QueryFormSize(app->dmPaperSize, st, printerName, &cx, &cy)) {
                ClampCustomSize(cx, cy);
                oem.nPaperSize = app->dmPaperSize;
                oem.sizPaper.cx = SHORT(cx), oem.sizPaper.cy = SHORT(cy);
                if (devmodel::FindPaperEntry(m, devmodel::kCustomPaper) && m) {
                    oem.rcMargin.left = SHORT(m->nCustomMargin[0]), oem.rcMargin.top = SHORT(m->nCustomMargin[1]);
                    oem.rcMargin.right = SHORT(m->nCustomMargin[2]), oem.rcMargin.bottom = SHORT(m->nCustomMargin[3]);
                }
            }
        }
    }

    if (has(DM_MEDIATYPE, DM_END(dmMediaType)) && m && ListHasValue(m->pMediaType, LONG(app->dmMediaType)))
        oem.nMediaType = SHORT(app->dmMediaType);

    if (has(DM_COPIES, DM_END(dmCopies))) {
        const LONG most = m ? m->Copies.nMax : 1;
        // Too many copies end in two ways: with at most 99 allowed, 200 becomes 99 when collating
        // and 1 when not. Zero or less becomes 1 in both. bCollate is still the setting held
        // before this merge, as the collate step follows later.
        if (oem.bCollate) {
            const LONG n = app->dmCopies < most ? app->dmCopies : most;
            oem.nCopies = WORD(n <= 0 ? 1 : n);
        } else {
            oem.nCopies = WORD(app->dmCopies >= 1 && app->dmCopies <= most ? app->dmCopies : 1);
        }
    }

    if (has(DM_DEFAULTSOURCE, DM_END(dmDefaultSource)) && m && ListHasValue(m->pInTray, app->dmDefaultSource))
        oem.nDefaultSource = app->dmDefaultSource;

    // With excel set this runs even if the application named no duplex. Values other than 2 and 3,
    // or a header too short, count as 1, one-sided.
    if (has(DM_DUPLEX, DM_END(dmDuplex)) || excel) {
        const LONG req = cbPublic >= DM_END(dmDuplex) && (app->dmDuplex == 2 || app->dmDuplex == 3) ? app->dmDuplex : 1;
        const bool special = (m && !devmodel::GetModelFeatureFlag(0) && (oem.nDuplex == 3 || oem.nDuplex == 4)) ||
                             (m && m->AdhesiveBind && oem.bMusenToji);
        if (excel) {
            if (special) FlipBooklet(oem, oem.nOrientation);
        } else if (special) {
            if (req == 1)
                oem.nDuplex = 1;
            else
                FlipBooklet(oem, cbPublic >= DM_END(dmOrientation) ? app->dmOrientation : oem.nOrientation);
        } else if (oem.nDuplex != 3 && oem.nDuplex != 4) {
            // Jobs with nDuplex 3 or 4 that are not special never get here and keep their setting.
            // For a request of 1 the binding stays as it is in both kinds of model.
            oem.nDuplex = BYTE(req == 1 ? 1 : 2);
            if (m && m->BindingEdge == 1)
                SetFourEdgeBinding(oem, req);
            else if (req != 1)
                ResolveAutoBinding(oem, req);
        }
    }

    // Both values must lie inside the header whichever bit is set, because a row is matched on the
    // pair.
    if ((has(DM_PRINTQUALITY, DM_END(dmPrintQuality)) || has(DM_YRESOLUTION, DM_END(dmYResolution))) && m &&
        cbPublic >= DM_END(dmYResolution)) {
        devmodel::ForEachRow(m->pResolution, [&](const devmodel::ResolutionItem& r) {
            if (r.awReso[0] == WORD(app->dmPrintQuality) && r.awReso[1] == WORD(app->dmYResolution)) {
                oem.nResoH = SHORT(r.awReso[0]);
                oem.nResoV = SHORT(r.awReso[1]);
                oem.nResoHV = SHORT(r.awReso[2]);
            }
            return true;
        });
    }

    if (has(DM_COLLATE, DM_END(dmCollate)) && app->dmCollate == 1) oem.bCollate = 1;

    // The output size falls back to the built-in paper when the input paper is no valid output size.
    if (m) {
        const LONG id = oem.nPaperSize;
        bool invalid;
        if (devmodel::IsCustomPaperId(id))
            invalid = m->UseLargeCustomPaper && devmodel::ClassifyCustomPaperSize(m, oem.sizPaper.cx, oem.sizPaper.cy) == 3;
        else
            invalid = !ListHasValue(m->pOutPaperSize, id);
        if (invalid && (oem.nOutPaperSize == devmodel::kOutSameAsDoc2 || oem.nOutPaperSize == devmodel::kOutSheetOfDoc)) {
            const devmodel::DefaultPaper& def = devmodel::DefaultInputPaper();
            oem.nOutPaperSize = def.nPaperSize;
            oem.sizOutPaper.cx = SHORT(def.cx), oem.sizOutPaper.cy = SHORT(def.cy);
            // Must follow the new output size, which ComputeFitScale reads.
            if (oem.bScaleAuto) oem.nScale = SHORT(ComputeFitScale(oem));
        }
    }

    // No page may need more than 32,767 device pixels along an edge.
    const DWORD px = (DWORD(WORD(oem.sizPaper.cx)) * DWORD(WORD(oem.nResoH)) + 127) / 254;
    // Lengths are in tenths of a millimetre, 254 to the inch, and 127 rounds to the nearest pixel:
    // 12000 at 1200 dpi gives 56693, too many, while 600 dpi gives 28346. Two 16-bit factors plus
    // 127 still fit a DWORD, so the product cannot wrap.
    const DWORD py = (DWORD(WORD(oem.sizPaper.cy)) * DWORD(WORD(oem.nResoV)) + 127) / 254;
    if ((px > 32767 || py > 32767) && m) {
        bool done = false;
        // The first row that brings both edges within the limit is taken, in the list's own order;
        // if none does, the resolution stays.
        devmodel::ForEachRow(m->pResolution, [&](const devmodel::ResolutionItem& r) {
            if ((DWORD(WORD(oem.sizPaper.cx)) * r.awReso[0] + 127) / 254 <= 32767 &&
                (DWORD(WORD(oem.sizPaper.cy)) * r.awReso[1] + 127) / 254 <= 32767) {
                oem.byResolution = BYTE(r.nValue);
                oem.nResoH = SHORT(r.awReso[0]), oem.nResoV = SHORT(r.awReso[1]), oem.nResoHV = SHORT(r.awReso[2]);
                oem.nBitsPixel = SHORT(r.wBitDepth);
                done = true;
            }
            return !done;
        });
    }
#undef DM_END
    SyncPublicDMode(st, printerName);
}

// Copies one way, from oem to the public half, so it has to run after oem is settled. The checksum
// is taken over oem, which stays untouched here, so this call alone needs no new seal.
void SyncPublicDMode(DModeState* st, const WCHAR* printerName) {
    DEVMODEW& d = st->dm.dm;
    const OEMDEV& oem = st->dm.oem;
    const devmodel::UiDeviceModel* m = Model();
    if (printerName) {
        std::memset(d.dmDeviceName, 0, sizeof d.dmDeviceName);
        // A name such as Laser,LPT1 is cut to Laser. Stopping at 31 characters keeps a zero from
        // the memset as terminator.
        for (int i = 0; printerName[i] && printerName[i] != u',' && i < 31; ++i) d.dmDeviceName[i] = printerName[i];
    }
    d.dmOrientation = oem.nOrientation;
    d.dmPaperSize = oem.nPaperSize;
    d.dmPaperWidth = oem.sizPaper.cx;
    d.dmPaperLength = oem.sizPaper.cy;
    d.dmScale = 100;
    d.dmCopies = SHORT(oem.nCopies);
    d.dmDefaultSource = oem.nDefaultSource;
    d.dmPrintQuality = oem.nResoH;
    d.dmYResolution = oem.nResoV;
    d.dmColor = !m || m->dmColor == 1 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    // Two-sided printing becomes vertical for the long edge and horizontal for the short one; an
    // nDuplex of 3 or 4 becomes vertical whichever edge is bound.
    if (d.dmFields & DM_DUPLEX) {
        const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
        const bool longEdge = devmodel::IsBindingOnLongEdge(oem.nOrientation, job) != 0;
        if (m && m->BindingEdge == 1) {
            d.dmDuplex = oem.nDuplex == 3 || oem.nDuplex == 4 || (oem.nDuplex == 2 && longEdge) ? DMDUP_VERTICAL
                         : oem.nDuplex == 2                                                  ? DMDUP_HORIZONTAL
                                                                                             : DMDUP_SIMPLEX;
        } else if (oem.nDuplex == 1) {
            d.dmDuplex = DMDUP_SIMPLEX;
        } else if (oem.nDuplex == 3 || oem.nDuplex == 4 || oem.bMusenToji) {
            d.dmDuplex = DMDUP_VERTICAL;
        } else if (oem.nDuplex == 2) {
            d.dmDuplex = longEdge ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
        }
    }
    // The public half tells what the job does: the printer's collation line and the page copies read it.
    d.dmCollate = oem.bCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    d.dmICMMethod = 1;   // no colour management by the system
    d.dmICMIntent = 2;
    d.dmMediaType = DWORD(oem.nMediaType);
    // A paper the model does not list keeps the form name held before.
    if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, oem.nPaperSize)) {
        std::memset(d.dmFormName, 0, sizeof d.dmFormName);
        for (int i = 0; i < 31 && e->szName[i]; ++i) d.dmFormName[i] = e->szName[i];
    }
}

// Builds the job's settings in a scratch state: the printer's first, then the application's
// private part if its block passes CheckDMode, then its public fields. target is written under
// kCopyWhole alone; without that flag the result is still TRUE and target stays as it was. FALSE
// means no memory.
BOOL BuildJobDMode(DModeState* target, const DEVMODEW* app, HANDLE printer, const WCHAR* printerName, DWORD flags) {
    auto* scratch = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
    if (!scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    LoadPrinterDMode(scratch, printer, printerName);
    // Only as many bytes as the application's header declares are read from its DEVMODE.
    const DWORD cbApp = app && app->dmSize >= offsetof(DEVMODEW, dmFields) + 4 ? DWORD(app->dmSize) + app->dmDriverExtra : 0;
    if ((flags & (kMergeAppDMode | 0x8)) && cbApp) {
        // A block that fails the check still gives its public fields through MergeAppDMode, but
        // its private part is not taken over. devDMode stays the printer's own in both cases.
        if (CheckDMode(app, cbApp)) {
            const auto* dm = reinterpret_cast<const DriverDMode*>(app);
            std::memcpy(&scratch->dm.oem, &dm->oem, sizeof(OEMDEV));
            scratch->dm.dwTrailer = dm->dwTrailer;
            ClearOEMDevPlainSecrets(&scratch->dm.oem);   // the job never carries the keys in the clear
        }
        // Held before the merge, whose later steps calculate with the paper size and resolution.
        HoldJobRanges(scratch->dm.oem);
        MergeAppDMode(scratch, app, cbApp, printer, printerName);
    } else {
        HoldJobRanges(scratch->dm.oem);
    }
    if (flags & kCopyWhole) {
        std::memcpy(target, scratch, sizeof(DModeState));
        OEMDEV& oem = target->dm.oem;
        // A secure job without its ID stays secure: the print-time prompt asks for the ID, or the job is refused.
        // Sent as a normal job it would print a confidential document in the open tray.
        devmodel::ApplyFixedOutputMethod(&oem.nOutputMethod, printer);
        // Written after the fixed method, so a forced secure print wins over it.
        if (devmodel::IsSecurePrintForced(scratch->devDMode + kDevOptionInBlock, printer)) oem.nOutputMethod = 3;
        // The steps above may have changed oem since its last seal, so the copy is sealed again.
        Seal(target);
    }
    GlobalFree(scratch);
    return TRUE;
}
