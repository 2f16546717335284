/*
 * Turns the raw overlay list a printer sent into the 100 display rows the overlay dialogs read,
 * and builds the two-sided summary text from those rows. ConvertDevOverlayList takes the buffer
 * from the sheet's work area and passes it to ConvertDevOverlayItems, which copies out one packed
 * item at a time and files it under its own number. Keywords in an item pass through a table to a
 * text key and then to the text itself. Rows the list did not describe get the option's name and
 * the off text, so after a conversion the whole table is filled.
 */
#include "dproc/dialogs/overlay/overlay_convert.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/dialogs/overlay/overlay_info.h"
#include "dproc/dialogs/overlay/overlay_order.h"
#include "dproc/model/options/static_option_names.h"

namespace devovl {

namespace {

constexpr size_t kText = DEV_OVERLAY_TEXT_CCH;
constexpr DWORD kField = 32;   // name and keyword fields of an item
constexpr DWORD kDateField = 8;

// One item of the device list as the acquisition leaves it.
#pragma pack(push, 1)
struct DevOverlayListItem {
    DWORD nNumber;              // +0   1..100
    BYTE  bPresent;             // +4
    char  szName[kField];       // +5   UTF-8
    char  szPaper[kField];      // +37
    char  szOrientation[kField];// +69
    char  szColor[kField];      // +101
    BYTE  reserved_133;         // +133
    SHORT nYear;                // +134
    char  szMonth[kDateField];  // +136
    char  szDay[kDateField];    // +144
    char  szResolution[kField]; // +152
};
#pragma pack(pop)
// The items are copied byte for byte from the device buffer, so these checks tie the structure to
// the buffer layout. The last field starts at 152 and takes 32 bytes, which gives the item size of
// 184.
static_assert(sizeof(DevOverlayListItem) == kDevOvlItemBytes);
static_assert(offsetof(DevOverlayListItem, bPresent) == 4 && offsetof(DevOverlayListItem, szName) == 5);
static_assert(offsetof(DevOverlayListItem, szPaper) == 37 && offsetof(DevOverlayListItem, szOrientation) == 69);
static_assert(offsetof(DevOverlayListItem, szColor) == 101 && offsetof(DevOverlayListItem, nYear) == 134);
static_assert(offsetof(DevOverlayListItem, szMonth) == 136 && offsetof(DevOverlayListItem, szDay) == 144);
static_assert(offsetof(DevOverlayListItem, szResolution) == 152);

// A keyword as the device spells it, and the key of the text shown for it. A null device ends a
// table, and display_key relies on that row.
struct KeywordRow {
    const char* device;
    const char* display;
};

const KeywordRow kPaper[] = {
    {"A3", "DevOvlTRLS_A3"}, {"B4", "DevOvlTRLS_B4"}, {"A4", "DevOvlTRLS_A4"}, {"B5", "DevOvlTRLS_B5"},
    {"A5", "DevOvlTRLS_A5"}, {"B6", "DevOvlTRLS_B6"}, {"A6", "DevOvlTRLS_A6"}, {"Fls1", "DevOvlTRLS_8x13"},
    {"Fls2", "DevOvlTRLS_8qtr13"}, {"Fls3", "DevOvlTRLS_8half13"}, {"Fls4", "DevOvlTRLS_220330mm"},
    {"Fls5", "DevOvlTRLS_8half13half"}, {"Fls6", "DevOvlTRLS_8hq13qtr"}, {"In11x17", "DevOvlTRLS_11x17inch"},
    {"In8_1_2x14", "DevOvlTRLS_8half14"}, {"In8_1_2x11", "DevOvlTRLS_8half11"},
    {"In7_1_4x10_1_2", "DevOvlTRLS_7qtr10half"}, {"In5_1_2x8_1_2", "DevOvlTRLS_5half8half"},
    {"JapanesePostCard", "DevOvlTRLS_JpnPostcard"}, {"PostCard4x6", "DevOvlTRLS_4x6Postcard"},
    {"8K_3", "DevOvlTRLS_8K"}, {"16K_3", "DevOvlTRLS_16K"}, {"PhotoE", "DevOvlTRLS_E_Size"},
    {"PhotoL", "DevOvlTRLS_L_Sise"}, {"9x13", "DevOvlTRLS_9cm13cm"}, {"10x15", "DevOvlTRLS_10cm15cm"},
    {"13x18", "DevOvlTRLS_13cm18cm"}, {"In4x6", "DevOvlTRLS_4x6inch"}, {"In3x5", "DevOvlTRLS_3x5inch"},
    {"In225x325", "DevOvlTRLS__2qtr13qtr1"}, {"Custom", "DevOvlTRLS_UserPaper"}, {"Unknown", "DevOvl_Unknown"},
    {"Unidentified", "DevOvl_Unknown"}, {nullptr, nullptr}};
const KeywordRow kOrientation[] = {{"Sef", "DevOvlTRLS_Landscape"}, {"Lef", "DevOvlTRLS_Portrait"},
                                   {"Unidentified", "DevOvl_Unknown"}, {nullptr, nullptr}};
const KeywordRow kColour[] = {{"Black", "DevOvlTRLS_Black"}, {"FullColor", "DevOvlTRLS_FullColor"},
                              {"Unidentified", "DevOvl_Unknown"}, {nullptr, nullptr}};
const KeywordRow kResolution[] = {{"Dpi600x600", "DevOvlTRLS_600dpi"}, {"Unidentified", "DevOvl_Unknown"},
                                  {nullptr, nullptr}};

// A field of the item as a terminated string, read only within its bytes.
void field(const char* p, DWORD cb, char* out)
{
    // A field that fills all its bytes has no terminator, so the length is bounded by cb. The
    // output therefore needs cb + 1 bytes.
    const size_t n = strnlen(p, cb);
    std::memcpy(out, p, n);
    out[n] = 0;
}

// Compares without regard to ASCII case and independently of the locale. It looks at no more than
// the 32 characters a field can hold.
bool same_keyword(const char* a, const char* b)
{
    for (DWORD i = 0; i < kField; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
        // Both characters are equal here, so a zero ends both strings at once, and nothing behind
        // the terminators is read.
        if (!x) return true;
    }
    return true;
}

// The first matching row wins. A keyword missing from the table, an empty one included, falls back
// to the unknown text instead of leaving the cell blank.
const char* display_key(const KeywordRow* table, const char* keyword)
{
    for (const KeywordRow* r = table; r->device; ++r)
        if (same_keyword(r->device, keyword)) return r->display;
    return "DevOvl_Unknown";
}

void keyword_text(const KeywordRow* table, const char (&kwField)[kField], WCHAR (&out)[kText])
{
    char kw[kField + 1];
    field(kwField, kField, kw);
    GetDevOverlayText(display_key(table, kw), out, kText);
}

void copy_wide(WCHAR* out, size_t cch, LPCWSTR in)
{
    // Clearing the whole output first supplies the terminator and leaves no old text behind a
    // shorter one. A null input thus gives an empty string, and a long one is cut to cch - 1
    // characters.
    std::memset(out, 0, cch * sizeof(WCHAR));
    size_t n = 0;
    for (; in && in[n] && n + 1 < cch; ++n) out[n] = in[n];
}

void set_name(DevOverlayRow& row, const OptionItem* names, int n)
{
    // A number without an option leaves the name empty, which the overlay combo takes as the sign
    // to draw its own option name.
    const OptionItem* opt = FindDevOverlayOption(names, n);
    copy_wide(row.szName, kText, opt ? opt->name : nullptr);
}

void set_texts(DevOverlayRow& row, LPCWSTR text)
{
    for (WCHAR (*t)[kText] : {&row.szPaper, &row.szOrientation, &row.szColor, &row.szDate, &row.szResolution})
        copy_wide(*t, kText, text);
}

// A row the device did not describe: the option's name and one text in every attribute.
void default_row(DevOverlayRow& row, const OptionItem* names, int n, LPCWSTR text)
{
    std::memset(&row, 0, sizeof row);
    set_name(row, names, n);
    set_texts(row, text);
}

void convert_item(const DevOverlayListItem& it, DevOverlayRow& row)
{
    // Clears what an earlier item of the same number may have left, because the name and date
    // loops below write no terminator of their own.
    std::memset(&row, 0, sizeof row);
    row.bRegistered = 1;
    char name[kField + 1];
    field(it.szName, kField, name);
    // A name reported by the printer is marked with a leading asterisk, so its text starts at
    // index 1. An item with an empty name shows the asterisk alone.
    row.szName[0] = u'*';
    WCHAR wide[kField + 1] = {};
    // Malformed sequences come out as replacement characters; the name never leaves its field.
    const int cch = name[0] ? MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, int(kField + 1)) : 0;
    // The bound is i + 2 because one place goes to the asterisk and one to the terminator: the
    // last index written is at most kText - 2.
    for (int i = 0; i < cch && wide[i] && size_t(i) + 2 < kText; ++i) row.szName[i + 1] = wide[i];
    keyword_text(kPaper, it.szPaper, row.szPaper);
    keyword_text(kOrientation, it.szOrientation, row.szOrientation);
    keyword_text(kColour, it.szColor, row.szColor);
    keyword_text(kResolution, it.szResolution, row.szResolution);
    const SHORT year = it.nYear;
    char month[kDateField + 1], day[kDateField + 1];
    field(it.szMonth, kDateField, month);
    field(it.szDay, kDateField, day);
    // All three parts must be there, otherwise the whole date counts as unknown. Year 2020 with
    // month "3" and day "15" becomes "2020/3/15".
    if (year != 0 && month[0] && day[0]) {
        char date[64];
        std::snprintf(date, sizeof date, "%d/%s/%s", int(year), month, day);
        // The cast to BYTE keeps a character above 127 from being sign-extended when it is
        // widened.
        for (size_t i = 0; date[i] && i + 1 < kText; ++i) row.szDate[i] = WCHAR(BYTE(date[i]));
    } else {
        GetDevOverlayText("DevOvl_Unknown", row.szDate, kText);
    }
}

}  // namespace

void GetDevOverlayText(const char* pszKey, LPWSTR pszOut, size_t cch)
{
    if (!pszOut || !cch) return;
    copy_wide(pszOut, cch, FindDispStringByKey(pszKey));
}

void DefaultDevOverlayRow(DevOverlayRow& row, int n, const char* pszTextKey)
{
    // The row is cleared first, so its registered flag ends up 0 whatever it held before.
    default_row(row, FindStaticOptionTable("DevOvlSurfaceSelName"), n, FindDispStringByKey(pszTextKey));
}

void ConvertDevOverlayItems(const BYTE* pList, DWORD cbList, DevOverlayRow (&rows)[DEV_OVERLAY_COUNT])
{
    DWORD count = 0;
    if (pList && cbList >= 2) {
        WORD w;
        // The count is copied out because the buffer pointer need not be aligned for a WORD.
        std::memcpy(&w, pList, sizeof w);
        count = w;
    }
    // Counts whole items only. A full list gives (18404 - 4) / 184 = 100, and a buffer with no
    // bytes past the header gives 0, which also avoids wrapping the unsigned subtraction.
    const DWORD room = cbList > kDevOvlListFirst ? (cbList - kDevOvlListFirst) / kDevOvlItemBytes : 0;
    if (count > DEV_OVERLAY_COUNT) count = DEV_OVERLAY_COUNT;
    if (count > room) count = room;
    bool reported[DEV_OVERLAY_COUNT] = {};
    for (DWORD i = 0; i < count; ++i) {
        // Copied out: the buffer gives the items no alignment.
        DevOverlayListItem it;
        std::memcpy(&it, pList + kDevOvlListFirst + i * kDevOvlItemBytes, sizeof it);
        const DWORD n = it.nNumber;
        // The item's own number picks the row, not its position: number 7 goes to rows[6] wherever
        // it stands in the list. A skipped item leaves its row to the default pass below.
        if (n == 0 || n > DEV_OVERLAY_COUNT || !it.bPresent) continue;
        convert_item(it, rows[n - 1]);
        reported[n - 1] = true;
    }
    const OptionItem* names = FindStaticOptionTable("DevOvlSurfaceSelName");
    const LPCWSTR off = FindDispStringByKey("DevOvl_OFF");
    for (int n = 1; n <= DEV_OVERLAY_COUNT; ++n)
        if (!reported[n - 1]) default_row(rows[n - 1], names, n, off);
}

void ConvertDevOverlayList(HWND, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // The full list size is demanded because the call below passes that size on, not the buffer's.
    // On this return the table and its fetched flag stay as they were.
    if (!w || !w->pOverlayList || w->cbOverlayList < kDevOvlListBytes) return;
    ConvertDevOverlayItems(w->pOverlayList, kDevOvlListBytes, w->aDevOverlays);
    // Set after the conversion. The overlay dialog reads it to decide whether opening the file
    // list must ask the printer first.
    w->bDevOverlaysFetched = 1;
}

void FormatDevOverlaySides(const OEMDEV& blk, const DevOverlayRow (&rows)[DEV_OVERLAY_COUNT], LPWSTR pszOut,
                           size_t cch)
{
    if (!pszOut || !cch) return;
    WCHAR front[kText] = {}, back[kText] = {}, frontLabel[kText] = {}, backLabel[kText] = {};
    GetDevOverlayText("DevOvlSurface", frontLabel, kText);
    GetDevOverlayText("DevOvlBack", backLabel, kText);
    const DevOvlInfoRec& o = blk.DevOvlInfo;
    // A number outside 1..100 has no row and gives an empty name, so the label still appears with
    // nothing under it.
    auto name_of = [&](BYTE n, WCHAR (&out)[kText]) {
        if (n >= 1 && n <= DEV_OVERLAY_COUNT)
            copy_wide(out, kText, rows[n - 1].szName);
        else
            out[0] = 0;
    };
    if (o.bDevOvlSurfacePrint)
        name_of(o.DevOvlSurface.nDevOvlNo, front);
    else
        GetDevOverlayText("DevOvl_OFF", front, kText);
    // With the same-surface flag set, the back shows the front's number, whatever number the back
    // field holds. A side that does not print shows the off text.
    if (o.bDevOvlBackPrint)
        name_of(o.bDevOvlSameSurface ? o.DevOvlSurface.nDevOvlNo : o.DevOvlBack.nDevOvlNo, back);
    else
        GetDevOverlayText("DevOvl_OFF", back, kText);
    std::u16string s;
    const LPCWSTR parts[] = {frontLabel, u"\r\n  ", front, u"\r\n", backLabel, u"\r\n  ", back};
    for (LPCWSTR part : parts) s += part;
    copy_wide(pszOut, cch, s.c_str());
}

}  // namespace devovl
