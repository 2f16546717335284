/*
 * Loads a job's per-page list from the user's registry, finds the row for a page and draws tab
 * texts. LoadJobInterSheetList gets the job's machine name, ReadInterSheetList reads the list
 * under the key that this name helps to choose, and FreeJobInterSheetList releases it. For
 * drawing, TabSize turns a tab setting into the depth and length that GetTabCorner and
 * ClearTabStrip take. DrawTabText selects the font and leaves the layout to DrawTabTextLines,
 * which works from the DC's origin, so the caller must place that origin on the tab's corner
 * first. Paper sizes are in tenths of a millimetre, gaps and margins in whole millimetres.
 */
#include "duicore/tabpaper/tab_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/page_range_text.h"
#include "common/printer_key_name.h"
#include "common/stored_count.h"
#include "common/user_keys.h"
#include "duicore/watermark/page_watermark.h"

namespace {

// Closes the key on each return, including the early ones.
struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

std::u16string Numbered(const char* format, DWORD n) {
    char name[40];
    std::snprintf(name, sizeof name, format, n);
    return std::u16string(name, name + std::strlen(name));
}

// A value that is shorter or longer than the structure counts as unreadable, so a partly filled
// one is not used. The value's type is not checked.
bool ReadExact(HKEY h, LPCWSTR name, void* out, DWORD cb) {
    DWORD got = cb, type = 0;
    return RegQueryValueExW(h, name, nullptr, &type, static_cast<BYTE*>(out), &got) == ERROR_SUCCESS && got == cb;
}

// The cap keeps a wrong count from running past the table; a list without rows counts as empty.
DWORD RowCount(const InterSheetList* list) {
    if (!list || !list->pRows) return 0;
    const DWORD n = list->ISPageListNum;
    return std::min<DWORD>(n, INTERSHEET_MAX_ROWS);
}

LONG Px(LONG v, LONG dpi) { return MulDiv(v, dpi, 254); }

}  // namespace

TabSettingData TabSettingOf(const InterSheetList& list, LONG which) {
    // The list holds the settings as raw bytes, so a copy is handed out. Anything but 2 selects
    // the first setting.
    TabSettingData t;
    std::memcpy(&t, which == 2 ? list.TabSettingData2 : list.TabSettingData1, sizeof t);
    return t;
}

// False leaves both outputs unset, so callers must stop there. The count is limited to 1 to 255,
// which also rules out a division by zero.
bool TabSize(const TabSettingData& t, LONG* d, LONG* L) {
    const LONG n = t.nNumberOfTab;
    if (n <= 0 || n > 255) return false;
    // What is left of the height after margins and gaps, shared among the tabs. Height 2970, 5
    // tabs, gap 2 and margins of 10 each: 2970 - 10 * (4 * 2 + 20) = 2690, so each tab is 538
    // long. 64-bit arithmetic keeps large stored values from overflowing.
    const long long len =
        ((long long)t.sizPaper_cy - 10LL * ((long long)(n - 1) * t.nGap + t.nSpaceBelow + t.nSpaceAbove)) / n;
    // The depth is the paper width behind the tab offset: 2230 - 2100 = 130. It may be negative.
    const long long depth = (long long)t.sizPaper_cx - t.ofsHorzTab;
    // A tab paper past 100 m or a tab of no length places nothing.
    if (len <= 0 || len > 1000000 || depth < -1000000 || depth > 1000000) return false;
    *L = LONG(len);
    *d = LONG(depth);
    return true;
}

// Null when a name is absent or the key can't be opened; otherwise the caller closes the key.
// Leading backslashes of a network printer's name are dropped, and list 1 ends in
// \InterSheetList1.
HKEY OpenInterSheetListKey(LPCWSTR pszMachine, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int n) {
    if (!pszVendor || !pszPrinter || !pszDriver) return nullptr;
    while (*pszPrinter == u'\\') ++pszPrinter;
    WCHAR keyName[kUserKeyNameCch];
    if (GetJobPrinterKeyName(pszPrinter, pszMachine, keyName) != ERROR_SUCCESS) return nullptr;
    std::u16string path = std::u16string(u"Software\\") + pszVendor + u"\\" + pszDriver + u"\\" + keyName +
                          Numbered("\\InterSheetList%d", DWORD(n));
    HKEY h = nullptr;
    if (OpenUserRegistryKey(path.c_str(), &h) != ERROR_SUCCESS) return nullptr;
    return h;
}

// Null means only that memory ran out. A key that can't be opened gives an empty list, which the
// caller still has to free.
InterSheetList* ReadInterSheetList(LPCWSTR pszMachine, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                   int n) {
    // GPTR clears the block, so whatever is not read below stays 0: no rows, no name, no tabs.
    auto* list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    if (!list) return nullptr;
    Key k;
    k.h = OpenInterSheetListKey(pszMachine, pszVendor, pszPrinter, pszDriver, n);
    if (!k.h) return list;
    WCHAR name[INTERSHEET_NAME_CCH] = {};
    DWORD cb = sizeof name, type = 0;
    // Registry text need not end in a terminator, so the last character is forced to 0.
    if (RegQueryValueExW(k.h, u"InterSheetListName", nullptr, &type, reinterpret_cast<BYTE*>(name), &cb) == ERROR_SUCCESS)
        name[INTERSHEET_NAME_CCH - 1] = 0;
    else
        name[0] = 0;
    std::memcpy(list->InterSheetListName, name, sizeof name);
    DWORD count = 0;
    // The per-page rows of a list never number more than its table holds, whatever the value says.
    ReadStoredCount(k.h, u"ISPageListNum", INTERSHEET_MAX_ROWS, &count);
    if (count) {
        auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, size_t(count) * sizeof(ISPageListData)));
        if (!rows) {
            GlobalFree(list);
            return nullptr;
        }
        DWORD kept = 0;
        // Values are numbered from 1. A row that can't be read ends the loop, while one with a
        // state other than 0 is skipped and the rest close up: of 4 rows, with row 2 skipped and
        // row 4 unreadable, rows 1 and 3 are kept.
        for (DWORD i = 1; i <= count; ++i) {
            ISPageListData row{};
            if (!ReadExact(k.h, Numbered("ISPageListData%u", i).c_str(), &row, sizeof row)) break;
            WORD state;
            std::memcpy(&state, reinterpret_cast<const BYTE*>(&row) + 1936, 2);
            if (state) continue;
            TerminateRowTexts(row);
            rows[kept++] = row;
        }
        // The list counts the rows kept, not the stored number. With none kept the block is freed
        // and pRows stays null.
        list->ISPageListNum = kept;
        if (kept) list->pRows = rows;
        else GlobalFree(rows);
    }
    BYTE tab[INTERSHEET_TAB_BYTES];
    // A setting that can't be read stays zero; its tab count of 0 is then refused by TabSize.
    if (ReadExact(k.h, u"TabSettingData1", tab, sizeof tab)) std::memcpy(list->TabSettingData1, tab, sizeof tab);
    if (ReadExact(k.h, u"TabSettingData2", tab, sizeof tab)) std::memcpy(list->TabSettingData2, tab, sizeof tab);
    return list;
}

// Without a valid job id, a readable job or a machine name, the list is looked up with a null
// machine.
InterSheetList* LoadJobInterSheetList(HANDLE hPrinter, LONG nJobId, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                                      LPCWSTR pszDriver, int n) {
    std::u16string machine;
    DWORD cb = 0;
    if (nJobId > 0) {
        // The first call gives the size needed, the second fills the buffer. A name such as \\PC1
        // is used as PC1.
        GetJobW(hPrinter, DWORD(nJobId), 1, nullptr, 0, &cb);
        if (cb) {
            std::vector<BYTE> job(cb);
            if (GetJobW(hPrinter, DWORD(nJobId), 1, job.data(), cb, &cb))
                if (LPCWSTR m = reinterpret_cast<const JOB_INFO_1W*>(job.data())->pMachineName) {
                    while (*m == u'\\') ++m;
                    machine = m;
                }
        }
    }
    return ReadInterSheetList(machine.empty() ? nullptr : machine.c_str(), pszVendor, pszPrinter, pszDriver, n);
}

// The rows are a block of their own and must go first, since their pointer lies in the list.
void FreeJobInterSheetList(InterSheetList* pList) {
    if (!pList) return;
    ISPageListData* rows = pList->pRows;
    if (rows) GlobalFree(rows);
    GlobalFree(pList);
}

// Returns a pointer into the list, valid as long as the list is. Without a match *pIndex is -1.
const ISPageListData* FindPageListRow(const InterSheetList* list, LONG start, LONG page, LONG* pIndex) {
    if (pIndex) *pIndex = -1;
    const DWORD rows = RowCount(list);
    for (DWORD i = DWORD(std::max<LONG>(start, 0)); i < rows; ++i) {
        WCHAR text[257];
        std::memcpy(text, list->pRows[i].szPageNumber, sizeof text);
        const PageRangeMatch m = MatchPageRangeText(text, 257, page);
        // Stop ends the whole search, so later rows are not tried even if they would match.
        if (m == PageRangeMatch::Stop) return nullptr;
        if (m == PageRangeMatch::Holds) {
            if (pIndex) *pIndex = LONG(i);
            return &list->pRows[i];
        }
    }
    return nullptr;
}

// Gives one of two opposite corners of tab k, counted from 1; second selects the far one.
POINT GetTabCorner(const TabSettingData& t, LONG d, LONG L, LONG k, BOOL yEdge, BOOL reverse, BOOL second) {
    const long long n = std::max<LONG>(t.nNumberOfTab, 0);
    // Steps run from 0 to n, so k = n + 1 is still allowed and lies one step behind the last tab.
    const long long s = std::clamp<long long>((long long)k - 1, 0, n);
    const long long step = (long long)L + 10LL * t.nGap;
    POINT a, b;
    if (yEdge) {
        // With a margin of 10, a gap of 2 and a length of 538, a step is 558 and tab 3 starts at
        // 100 + 2 * 558 = 1216 and ends at 1754.
        const long long pos = 10LL * t.nSpaceAbove + s * step;
        a = POINT{LONG(t.ofsHorzTab + (long long)d), LONG(pos)};
        b = POINT{t.ofsHorzTab, LONG(pos + L)};
    } else if (reverse) {
        // Measured from the other end of the paper: on a height of 2970 the same tab starts at
        // 1754 and runs back to 1216.
        const long long pos = (long long)t.sizPaper_cy - 10LL * t.nSpaceAbove - s * step;
        a = POINT{LONG(pos), LONG(t.ofsHorzTab + (long long)d)};
        b = POINT{LONG(pos - L), t.ofsHorzTab};
    } else {
        const long long pos = 10LL * t.nSpaceAbove + s * step;
        a = POINT{LONG(pos), LONG((long long)t.sizPaper_cx - t.ofsHorzTab - d)};
        b = POINT{LONG(pos + L), LONG((long long)t.sizPaper_cx - t.ofsHorzTab)};
    }
    return second ? b : a;
}

// Paints white along the whole paper edge, not just one tab. The index counts from 0, while
// TabSettingOf counts from 1.
void ClearTabStrip(HDC hdc, const InterSheetList& list, BOOL yEdge, BOOL reverse, LONG d, LONG L, LONG index) {
    const TabSettingData t = TabSettingOf(list, index + 1);
    const LONG dx = GetDeviceCaps(hdc, LOGPIXELSX), dy = GetDeviceCaps(hdc, LOGPIXELSY);
    // A null pen keeps the rectangle from getting an outline.
    HPEN pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    const POINT a = GetTabCorner(t, d, L, 1, yEdge, reverse, FALSE);
    if (yEdge)
        Rectangle(hdc, Px(a.x - 1, dx), 0, Px(a.x - d, dx), Px(t.sizPaper_cy, dy));
    else if (reverse)
        Rectangle(hdc, 0, Px(a.y - 1, dy), Px(t.sizPaper_cy, dx), Px(a.y - d, dy));
    else
        Rectangle(hdc, 0, Px(a.y + 1, dy), Px(t.sizPaper_cy, dx), Px(a.y + d, dy));
    // The old objects go back first, because a pen must not be deleted while it is selected.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    if (pen) DeleteObject(pen);
}

void DrawTabTextLines(HDC hdc, const TabSettingData& t, LPCWSTR text, LONG nTextPosition, LONG nPositionH,
                      LONG nPositionV, BOOL yEdge, BOOL reverse, BOOL horizontal) {
    LONG d = 0, L = 0;
    if (!TabSize(t, &d, &L)) return;
    // The lines, split at CR LF.
    std::vector<std::u16string> lines;
    std::u16string all(text);
    // An empty text gives one empty line, and a doubled CR LF gives an empty line between the two
    // others.
    for (size_t at = 0;;) {
        const size_t crlf = all.find(u"\r\n", at);
        lines.push_back(all.substr(at, crlf == std::u16string::npos ? std::u16string::npos : crlf - at));
        if (crlf == std::u16string::npos) break;
        at = crlf + 2;
    }
    std::vector<SIZE> sizes(lines.size());
    LONG wmax = 0, htot = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SIZE s{};
        if (lines[i].empty()) {
            // An empty line is measured with a space, so it keeps its height, but it adds no
            // width.
            GetTextExtentPoint32W(hdc, u" ", 1, &s);
            s.cx = 0;
        } else {
            GetTextExtentPoint32W(hdc, lines[i].c_str(), int(lines[i].size()), &s);
        }
        sizes[i] = s;
        wmax = std::max(wmax, s.cx);
        htot += s.cy;
    }
    // The depth left beside the lines, negative if they don't fit. With depth 130 and lines of 50
    // it is 80, and centring makes it 40; a text position of 2 mm then starts the text at 60 when
    // horizontal and at 20 otherwise.
    LONG l = d - htot;
    if (nPositionH == 1) l = l / 2;
    else if (nPositionH == 2) l = horizontal ? l : 0;
    else l = horizontal ? 0 : l;
    const LONG start = horizontal ? l + 10 * nTextPosition : l - 10 * nTextPosition;
    LONG m;
    if (nPositionV == 1) m = (L - wmax) / 2;
    else if (nPositionV == 2) m = horizontal ? 0 : L - wmax;
    else m = horizontal ? L - wmax : 0;
    // Quarter turns from text coordinates to the page. Row 1 takes u = 10, v = 3 to x = 3, y =
    // -10, so text runs upwards. For directions 1 and 2 the choice agrees with the font escapement
    // set in DrawTabText; change both together.
    static const int kM[4][4] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};
    int which;
    if (yEdge) which = horizontal ? 1 : 3;
    else which = (horizontal && reverse) || (!horizontal && !reverse) ? 0 : 2;
    const int* M = kM[which];
    LONG above = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LONG width = sizes[i].cx;
        LONG o;
        // Lines are aligned within the block: a line of 120 in a block of 200 is moved by 40 when
        // centred.
        if (nPositionV == 1) o = (wmax - width) / 2;
        else if (nPositionV == 2) o = horizontal ? 0 : wmax - width;
        else o = horizontal ? wmax - width : 0;
        const LONG u = m + o, v = start + above;
        if (!lines[i].empty()) TextOutW(hdc, M[0] * u + M[2] * v, M[1] * u + M[3] * v, lines[i].c_str(), int(lines[i].size()));
        above += sizes[i].cy;
    }
}

// The size is in points and becomes tenths of a millimetre: 12 * 254 / 72 gives 42. The height is
// set negative, which asks GDI for the character height without internal leading.
void DrawTabText(HDC hdc, HMODULE hModule, BYTE direction, BOOL reverse, const TabSettingData& t,
                 const ISPageListData& row) {
    const LONG style = row.TabText_nStyle, orient = row.TabText_nOrient, size = row.TabText_dwSize;
    // Style 1 is bold, 2 italic and 3 both.
    const BOOL italic = style == 2 || style == 3, bold = style == 1 || style == 3;
    WCHAR face[32], text[301];
    std::memcpy(face, row.TabText_szFontName, sizeof face);
    std::memcpy(text, row.TabText_szText, sizeof text);
    face[31] = 0;
    text[300] = 0;
    LOGFONTW lf{};
    bool found = false;
    // On Windows a face name with a leading @ is the variant for vertical writing. It is tried
    // first, and the plain face is used if it isn't found. At most 30 characters are copied, so
    // name and terminator fit.
    if (orient == 2) {
        WCHAR vertical[32] = {u'@'};
        for (int i = 0; i < 30 && face[i]; ++i) vertical[i + 1] = face[i];
        found = FindTrueTypeFont(hdc, hModule, vertical, italic, &lf) != 0;
    }
    if (!found) found = FindTrueTypeFont(hdc, hModule, face, italic, &lf) != 0;
    if (found) {
        if (bold) lf.lfWeight = FW_BOLD;
    } else {
        // Nothing was found, so the font is described by name and style and GDI picks the closest
        // match.
        lf = LOGFONTW{};
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = italic ? 1 : 0;
        std::memcpy(lf.lfFaceName, face, sizeof face);
    }
    // Sizes past any paper are not drawn at a size that overflows.
    lf.lfHeight = -LONG(std::clamp<long long>((long long)size * 254 / 72, -100000, 100000));
    // Width 0 lets GDI choose the width that belongs to the height.
    lf.lfWidth = 0;
    LONG esc;
    if (direction == 2) esc = ((orient == 1) != (reverse == 0)) ? 0 : 1800;
    else esc = orient == 1 ? 900 : 2700;
    lf.lfEscapement = lf.lfOrientation = esc;
    HFONT font = CreateFontIndirectW(&lf);
    // If no font could be made, the text is drawn in the one already selected.
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    // The layout computes the top left corner of each line, so the alignment must match.
    const UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    const int oldBk = SetBkMode(hdc, TRANSPARENT);
    DrawTabTextLines(hdc, t, text, t.nTextPosition, row.TabText_nPositionH, row.TabText_nPositionV, direction == 1,
                     reverse, orient == 1);
    if (oldBk) SetBkMode(hdc, oldBk);
    if (oldAlign != GDI_ERROR) SetTextAlign(hdc, oldAlign);
    // The font has to be out of the DC before it is deleted.
    if (oldFont) SelectObject(hdc, oldFont);
    if (font) DeleteObject(font);
}
