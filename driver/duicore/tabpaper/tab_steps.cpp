/*
 * Hands the per-page list of a job to the renderer and prints tab texts at the start and end of a
 * page. RunTabPaperStep reads names, job record and list, works out the sheet numbers and calls
 * PrintTabTexts once for each of four kinds of entry. PrintTabTexts picks rows with NextTabEntry,
 * steers the renderer through private escapes and draws with GDI. The job record is read once per
 * step and then shared by the four calls, so the running tab number passes from one to the next.
 * The steps return 1 on their early exits too, so the result does not tell whether anything was
 * printed.
 */
#include "duicore/tabpaper/tab_steps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/feature_model.h"
#include "common/user_keys.h"
#include "duicore/core_model.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/ui_library.h"

namespace {

// Byte offset into OEMDEV, read there as a single byte; a value of 0 turns on the reversed layout.
constexpr DWORD kOemLandscape270 = 17826;

using GetCompanyNameFn = BOOL (*)(LPWSTR, DWORD);

struct Names {
    WCHAR vendor[kUserKeyNameCch] = {};
    WCHAR printer[kUserKeyNameCch] = {};
    WCHAR driver[kUserKeyNameCch] = {};
};

// True only when all three names were found, since together they locate the stored list.
bool GetNames(HANDLE hPrinter, Names* n) {
    HMODULE ui = GetUiProcLibrary();
    auto company = ui ? reinterpret_cast<GetCompanyNameFn>(GetProcAddress(ui, "GetCompanyName")) : nullptr;
    if (!company || !company(n->vendor, kUserKeyNameCch)) return false;
    // Ends the text even if the export filled the whole buffer.
    n->vendor[kUserKeyNameCch - 1] = 0;
    return GetPrinterNameByHandle(hPrinter, n->printer, kUserKeyNameCch) && GetDriverNameByHandle(hPrinter, n->driver);
}

// Frees the list on each way out of the function that holds it; a null list is accepted.
struct ListHolder {
    InterSheetList* p = nullptr;
    ~ListHolder() { FreeJobInterSheetList(p); }
};

// Null when the job uses no per-page set, which the callers take as nothing to do. Otherwise the
// caller owns the list.
InterSheetList* LoadJobList(HANDLE hPrinter, JobRecord& rec, const Names& names) {
    const OEMDEV* oem = rec.oem();
    if (!oem->CoverMFP.bUsePerPageSet) return nullptr;
    return LoadJobInterSheetList(hPrinter, rec.LastJobId(), names.vendor, names.printer, names.driver,
                                 oem->CoverMFP.nPerPageList);
}

// The escape's two int16 shifts; a shift past their range is cut, never wrapped.
int ShiftOrigin(HDC hdc, LONG x, LONG y) {
    // 40000 is sent as 32767; a bare cast would turn it into -25536 and shift the other way.
    const SHORT v[2] = {SHORT(std::clamp<LONG>(x, -32768, 32767)), SHORT(std::clamp<LONG>(y, -32768, 32767))};
    return PrivateEscape(hdc, ESC_PAGE_ORIGIN, v, 4, nullptr, 0);
}

// The paper's tab extension from the model: the two values of the output paper's entry.
LONG PaperExtension(const OEMDEV& oem) {
    const LONG out = oem.nOutPaperSize;
    // For these two output sizes the entry is looked up by the job's own paper size. No model, no
    // matching entry or a clear bFlagB leaves the extension at 0.
    const LONG id = out == 356 || out == 357 ? LONG(oem.nPaperSize) : out;
    LONG e = 0;
    if (g_pCoreDeviceModel)
        devmodel::ForEachRow(g_pCoreDeviceModel->pPaperSize, [&](const devmodel::PaperEntry& p) {
            if (p.nId != id) return true;
            e = p.bFlagB ? p.nB1 + p.nB2 : 0;
            return false;
        });
    return e;
}

bool HasText(const ISPageListData& row) {
    WCHAR first;
    std::memcpy(&first, row.TabText_szText, sizeof first);
    return first != 0;
}

}  // namespace

// nNup is a code and not a count: 4 means 9 pages. Unknown codes give 1, so the result can be used
// as a divisor.
LONG PagesPerSheet(const OEMDEV& oem) {
    if (!oem.bNup) return 1;
    switch (oem.nNup) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 6;
    case 4: return 9;
    case 5: return 16;
    default: return 1;
    }
}

// On success *pIndex is the row's own index, so a caller that wants the following row must add one
// first. When nothing is found it keeps its value.
const ISPageListData* NextTabEntry(const InterSheetList& list, LONG sheet, LONG* pIndex, LONG kind) {
    for (LONG i = std::max<LONG>(*pIndex, 0);;) {
        LONG at = -1;
        const ISPageListData* row = FindPageListRow(&list, i, sheet, &at);
        if (!row) return nullptr;
        const LONG use = row->fgUseTabPaper, type = row->nPrintType;
        if (use && HasText(*row) && (kind < 0 || type == kind)) {
            *pIndex = at;
            return row;
        }
        // The row fits the sheet but has no tab paper, no text or another kind, so the search goes
        // on behind it.
        i = at + 1;
    }
}

int SendPerPageList(HANDLE hPrinter, HDC hdc) {
    Names names;
    if (!GetNames(hPrinter, &names)) return 1;
    JobRecord rec;
    if (!rec.Read(hdc)) return 1;
    ListHolder list;
    list.p = LoadJobList(hPrinter, rec, names);
    if (!list.p) return 1;
    const DWORD count = list.p->ISPageListNum;
    // The escape takes one buffer, so the rows are laid directly behind the header. An empty list
    // sends the header alone.
    std::vector<BYTE> block(sizeof(InterSheetList) + size_t(count) * sizeof(ISPageListData));
    std::memcpy(block.data(), list.p, sizeof(InterSheetList));
    if (count) std::memcpy(block.data() + sizeof(InterSheetList), list.p->pRows, size_t(count) * sizeof(ISPageListData));
    PrivateEscape(hdc, ESC_PAGE_LIST, block.data(), DWORD(block.size()), nullptr, 0);
    return 1;
}

int RunTabPaperStep(HANDLE hPrinter, HDC hdc, int event) {
    Names names;
    const bool named = GetNames(hPrinter, &names);
    JobRecord rec;
    // The checks run from left to right, so the step is announced to the renderer only once names
    // and record are there.
    if (named && rec.Read(hdc) && PrivateEscapeValue(hdc, ESC_TAB_STEP, 1) > 0) {
        ListHolder list;
        list.p = LoadJobList(hPrinter, rec, names);
        if (list.p && list.p->ISPageListNum && list.p->pRows) {
            const OEMDEV* oem = rec.oem();
            // The sheet is the renderer's own count of the sides it has ended, as its tab texts take it: a page
            // is among them once it is sent, and a one-sided page takes both sides of its sheet. Pages begun
            // would put two one-sided pages on one sheet, and a tab sheet after the wrong page.
            const LONG physical = std::max<LONG>(rec.SheetSides(), 0);
            // With 4 sides ended, H is 4 when nDuplex is 2 and otherwise 2.
            const LONG H = oem->nDuplex == 2 ? physical : physical / 2;
            // With H = 2, event 6 looks at sheet 3 for kind 4 and at sheet 2 for the other kinds,
            // while event 7 looks at sheet 3 for all four.
            const LONG other = event == 6 ? H : H + 1;
            PrintTabTexts(rec, *list.p, hdc, event, H + 1, 4);
            PrintTabTexts(rec, *list.p, hdc, event, other, 1);
            PrintTabTexts(rec, *list.p, hdc, event, other, 3);
            PrintTabTexts(rec, *list.p, hdc, event, other, 0);
        }
    }
    // Sent on each path, also when the step was not announced or had no list.
    PrivateEscapeValue(hdc, ESC_TAB_STEP, 0);
    return 1;
}

// Kind 4 is drawn at event 6 and the other kinds at event 7; the remaining combinations send
// escapes at most. From SaveDC on, the exits go through done, which restores the DC.
int PrintTabTexts(JobRecord& rec, const InterSheetList& list, HDC hdc, int event, LONG sheet, LONG kind) {
    const OEMDEV* oem = rec.oem();
    const int saved = SaveDC(hdc);
    if (!saved) return 1;
    // A world transform left by the application would move or turn the tab area; it exists only in
    // advanced mode.
    if (GetGraphicsMode(hdc) == GM_ADVANCED) {
        const XFORM identity{1, 0, 0, 1, 0, 0};
        SetWorldTransform(hdc, &identity);
    }
    SetMapMode(hdc, MM_ANISOTROPIC);
    const LONG dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
    // Lengths are in tenths of a millimetre, 254 to the inch: at 600 dpi, 127 becomes 300 pixels.
    const auto px = [&](LONG v) { return MulDiv(v, dpiX, 254); };
    const auto py = [&](LONG v) { return MulDiv(v, dpiY, 254); };
    const LONG n = PagesPerSheet(*oem);
    const LONG logical = WORD(rec.Pages());
    const LONG starts = rec.StartPages();
    const bool inGroup = rec.InTabGroup();
    const auto done = [&]() {
        RestoreDC(hdc, saved);
        return 1;
    };

    // Looks one sheet ahead and tells the renderer that a tab follows, unless that was already
    // noted or a group is open. Print types 0 and 4 are left out.
    if (event == 6) {
        LONG next = 0;
        const ISPageListData* follows = NextTabEntry(list, sheet + 1, &next, kind);
        if (follows && !inGroup && rec.TabFollows() == 0 && follows->nPrintType != 0 && follows->nPrintType != 4)
            PrivateEscapeValue(hdc, ESC_TAB_FOLLOWS, 1);
    }
    LONG index = 0;
    const ISPageListData* row = NextTabEntry(list, sheet, &index, kind);
    if (!row) return done();
    if (event == 6) {
        if (inGroup) return done();
        if (kind == 4) {
            // The sheet must be full: with 4 pages per sheet, logical pages 4 and 8 pass and 5
            // does not.
            if (!(n == 1 || logical % n == 0)) return done();
            if (starts == 0) {
                BYTE dir = 0;
                PrivateEscape(hdc, ESC_TAB_DIRECTION, nullptr, 0, &dir, 1);
                PrivateEscapeValue(hdc, ESC_TAB_FIXED_TEXT, 1);
            }
        } else {
            if (kind == 0 && rec.PostClosed() && (n <= 1 || (starts != 0 && logical % n == 0)))
                PrivateEscape(hdc, ESC_TAB_POST_SHEET, nullptr, 0, nullptr, 0);
            return done();
        }
    } else {
        if (inGroup && (kind == 0 || ((kind == 1 || kind == 3) && n >= 2))) {
            // The mark is five bytes: the segment count in four, then the print type.
            BYTE mark[5];
            const DWORD segments = DWORD(rec.Segments());
            std::memcpy(mark, &segments, 4);
            mark[4] = BYTE(row->nPrintType);
            PrivateEscape(hdc, ESC_TAB_MARK, mark, 5, nullptr, 0);
        }
        if (kind == 4) return done();
        // Draws with the first page of a sheet only: with 4 pages per sheet, pages 1, 5 and 9.
        if (n > 1 && (logical - 1) % n != 0) return done();
    }

    // Drawing.
    BYTE direction = 0;
    PrivateEscape(hdc, ESC_TAB_DIRECTION, nullptr, 0, &direction, 1);
    const LONG which = row->fgUseTabPaper;
    const TabSettingData t = TabSettingOf(list, which);
    LONG TW = 0, TH = 0;
    // Checked before a group is opened, so an unusable tab setting leaves no open bracket behind.
    if (!TabSize(t, &TW, &TH)) return done();
    const LONG N = t.nNumberOfTab;
    const BOOL yEdge = direction == 1;
    const BOOL reverse = reinterpret_cast<const BYTE*>(oem)[kOemLandscape270] == 0;
    const LONG X = PaperExtension(*oem) + TW;
    LONG Sx, Sy, Tx, Ty;
    if (yEdge) Sx = X, Sy = 0, Tx = 0, Ty = TH;
    else Sx = 0, Sy = reverse ? X : -X, Tx = TH, Ty = 0;

    static const char kPost[] = "TABPROCPOST", kProc[] = "TABPROC";
    if (kind == 0) PrivateEscape(hdc, ESC_TAB_GROUP_BEGIN, kPost, sizeof kPost, nullptr, 0);
    else if (kind == 4) PrivateEscape(hdc, ESC_TAB_FIXED_BEGIN, nullptr, 0, nullptr, 0);
    else if (n >= 2) PrivateEscape(hdc, ESC_TAB_GROUP_BEGIN, kProc, sizeof kProc, nullptr, 0);

    if (PrivateEscape(hdc, ESC_TAB_DRAW_1, nullptr, 0, nullptr, 0) <= 0 ||
        PrivateEscape(hdc, ESC_TAB_DRAW_2, nullptr, 0, nullptr, 0) <= 0)
        return done();
    if (ShiftOrigin(hdc, px(Sx), py(Sy)) <= 0) return done();
    // The viewport origin moves against the renderer's shift, so GDI coordinates still meet the
    // same spot on the paper.
    SetViewportOrgEx(hdc, -px(Sx), -py(Sy), nullptr);
    ClearTabStrip(hdc, list, yEdge, reverse, TW, TH, which - 1);
    if (ShiftOrigin(hdc, -px(Sx), -py(Sy)) <= 0) return done();
    // From here one logical unit is a tenth of a millimetre. This has to follow ClearTabStrip,
    // which converts to pixels itself and would otherwise be scaled twice.
    SetWindowExtEx(hdc, 254, 254, nullptr);
    SetViewportExtEx(hdc, dpiX, dpiY, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);

    for (; row; ++index, row = NextTabEntry(list, sheet, &index, kind)) {
        const LONG own = row->TabText_nTabPos;
        // A row's own number wins; 0 continues from the running index. With 5 tabs, index 2 gives
        // 3, index 5 wraps to 1, and the second modulo brings -1 to 5.
        LONG p = own ? own : (rec.TabIndex() % N + N) % N + 1;
        // A tab number past the last tab is placed on the last step, as the corner is.
        p = std::clamp<LONG>(p, 1, N + 1);
        const POINT R = GetTabCorner(t, TW, TH, p, yEdge, reverse, row->TabText_nOrient == 1);
        // The distance from one tab to the next: a length of 500 and a gap of 2 mm give 520, so
        // tab 3 lies 1040 from the first. The reversed layout counts from the last tab instead.
        const LONG D = TH + 10 * t.nGap;
        LONG Dx, Dy;
        if (yEdge) Dx = 0, Dy = D * (p - 1);
        else Dx = reverse ? D * (N - p) : D * (p - 1), Dy = 0;
        if (ShiftOrigin(hdc, px(Dx - Tx + Sx), py(Dy - Ty + Sy)) <= 0) return done();
        SetViewportOrgEx(hdc, px(R.x - Dx - Sx + Tx), py(R.y - Dy - Sy + Ty), nullptr);
        DrawTabText(hdc, GetCoreModule(), direction, reverse, t, *row);
        // The shift from before the drawing, negated, so the next row starts from the same origin.
        if (ShiftOrigin(hdc, px(Tx - Dx - Sx), py(Ty - Dy - Sy)) <= 0) return done();
        if (PrivateEscapeValue(hdc, ESC_TAB_INDEX, DWORD(p)) <= 0) return done();
        // The record is not read again inside the step: the running index goes on from here.
        rec.SetLong(kRecordTabIndexAt, p);
    }

    // Closes the bracket that was opened for this kind before the drawing, under the same name.
    if (kind == 0) {
        PrivateEscape(hdc, ESC_TAB_GROUP_END, kPost, sizeof kPost, nullptr, 0);
        PrivateEscapeValue(hdc, ESC_TAB_POST_CLOSED, 1);
    } else if (kind == 4) {
        PrivateEscape(hdc, ESC_TAB_FIXED_END, nullptr, 0, nullptr, 0);
    } else if (n >= 2) {
        PrivateEscape(hdc, ESC_TAB_GROUP_END, kProc, sizeof kProc, nullptr, 0);
        PrivateEscapeValue(hdc, ESC_TAB_GROUP_CLOSED, 1);
    }
    return done();
}
