// The dialog's state, the entry fields kept in the dialogs' own bytes, the blank entry and the
// setting kinds with their choices.
#include <cstddef>
#include <cstring>

#include "common/builtin_defaults.h"
#include "common/device_options.h"
#include "common/section_readers.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "dproc/dialogs/perpage/perpage_internal.h"

// Gives typed access to fields that live at fixed byte offsets inside a per-page entry, and
// answers for a setting kind whether the model offers it, which choices it has, what an entry
// holds for it and what it is called. The kind functions switch on the same PPK_ values that the
// kind table pairs with text keys, so a new kind has to be added to each of them. Three pieces of
// shared state sit behind this: the dialog state, the one-type tab table and the built-in blank
// row, which is rewritten in place when its font is set.
PerPageDlgState g_PerPageDlg{};

namespace {

// The three fields lie back to back: 1244 + 2 = 1246, and 1246 + 2 = 1248. Changing the width of
// one moves the next.
constexpr WORD kInsertPages = 1244;      // u16
constexpr WORD kPaperNumber = 1246;      // i16
constexpr WORD kPaperName = 1248;        // UTF-16 up to the output size
// (1504 - 1248) / 2 = 128 characters, so the name ends just before byte 1504.
constexpr DWORD kPaperNameCch = (1504 - kPaperName) / 2;

const BYTE* bytes(const ISPageListData& e) { return reinterpret_cast<const BYTE*>(&e); }
BYTE* bytes(ISPageListData& e) { return reinterpret_cast<BYTE*>(&e); }

template <class T>
T get(const ISPageListData& e, WORD off)
{
    // Copying bytes avoids a misaligned read, since an offset need not suit the alignment of T.
    T v;
    std::memcpy(&v, bytes(e) + off, sizeof v);
    return v;
}

const ppsdlg::KindRow kKinds[] = {
    {"PerPageListPrintType", PPK_PRINT_TYPE},   {"PerPageListTabPaper", PPK_TAB},
    {"PerPageListPaperSrc", PPK_TRAY},          {"PPSListEntryPaperName", PPK_ENTRY_PAPER},
    {"PerPageListOutPaperSize", PPK_OUT_SIZE},  {"PerPageListPaperProfile", PPK_PROFILE},
    {"PerPageListFeedDirection", PPK_FEED},     {"PerPageListStaple", PPK_STAPLE},
    {"PerPageListStapleWidth", PPK_STAPLE_WIDTH}, {"PerPageListStapleEnd", PPK_STAPLING},
    {"PerPageListHolePunch", PPK_PUNCH},        {"PerPageListGlossyMode", PPK_GLOSSY},
    {"PerPageListCaption", PPK_CAPTION_POS},    {"PPSListInsertPage", PPK_INSERT},
};

// The one-type tab choices: not used, and used (the first type's row).
OptionItem g_OneTabType[3];

// Takes the text of a table's first row; a missing table or a first row with an empty key gives
// the empty string.
const WCHAR* first_name(const char* section)
{
    static const WCHAR kEmpty[1] = {};
    const OptionItem* t = FindStaticOptionTable(section);
    return t && t->key[0] ? t->name : kEmpty;
}

}  // namespace

WORD GetEntryInsertPages(const ISPageListData& e) { return get<WORD>(e, kInsertPages); }
void SetEntryInsertPages(ISPageListData& e, WORD n) { std::memcpy(bytes(e) + kInsertPages, &n, 2); }
SHORT GetEntryPaperNumber(const ISPageListData& e) { return get<SHORT>(e, kPaperNumber); }
// The result points into the entry itself, so it lasts only as long as the entry and shows later
// changes to it.
const WCHAR* GetEntryPaperName(const ISPageListData& e)
{
    return reinterpret_cast<const WCHAR*>(bytes(e) + kPaperName);
}
void SetEntryPaper(ISPageListData& e, SHORT nNumber, LPCWSTR pszName)
{
    std::memcpy(bytes(e) + kPaperNumber, &nNumber, 2);
    // The buffer starts zeroed and all 256 bytes are written back, so no tail of a longer earlier
    // name survives.
    WCHAR name[kPaperNameCch] = {};
    paperdlg::CopyBoundedW(name, kPaperNameCch, pszName, kPaperNameCch);
    std::memcpy(bytes(e) + kPaperName, name, sizeof name);
}
void SetEntryProfileName(ISPageListData& e, LPCWSTR pszName)
{
    // The field is packed at an odd offset: the name is made aside and copied in as bytes.
    WCHAR name[64] = {};
    paperdlg::CopyBoundedW(name, 64, pszName, 64);
    std::memcpy(reinterpret_cast<BYTE*>(&e) + offsetof(ISPageListData, PPF_szPPFName), name, sizeof name);
}
BOOL IsEntryInConflict(const ISPageListData& e) { return get<SHORT>(e, PPE_nConflict) != 0; }
BOOL IsEntryDeclined(const ISPageListData& e) { return get<SHORT>(e, PPE_nRefused) != 0; }

// Type 2 reads the second block; every other value falls to the first. The count is the four bytes
// at offset 16 of that block.
LONG GetTabCount(const InterSheetList& l, LONG nType)
{
    LONG n = 0;
    std::memcpy(&n, (nType == 2 ? l.TabSettingData2 : l.TabSettingData1) + 16, 4);
    return n;
}

// This is a view of the shared row, not a copy: a later font change shows through references
// already held.
const ISPageListData& BlankPerPageEntry()
{
    return *reinterpret_cast<const ISPageListData*>(BuiltInDefaultPerPageRow.ab);
}

void SetBlankPerPageEntryFont(BOOL bJapanese)
{
    const char16_t* font = bJapanese ? u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF" : u"Arial";
    WCHAR name[32] = {};
    // Stopping at 31 keeps the last character zero. "Arial" fills 5 places and the other 27 are
    // written as zeros, which wipes the longer Japanese name.
    for (int i = 0; i < 31 && font[i]; ++i) name[i] = font[i];
    std::memcpy(BuiltInDefaultPerPageRow.ab + PPR_TabText_szFontName, name, sizeof name);
}

namespace ppsdlg {

// The count goes out through pn, which must not be null; the rows are static and stay owned here.
const KindRow* KindRows(size_t* pn)
{
    *pn = sizeof kKinds / sizeof kKinds[0];
    return kKinds;
}

BOOL IsKindOffered(LONG kind)
{
    const UiDeviceModel& m = M();
    switch (kind) {
    case PPK_PRINT_TYPE: return TRUE;
    case PPK_TAB: return m.nPPS_TabPaperSetting == 1 || m.nPPS_TabPaperSetting == 2;
    case PPK_TRAY: return m.bPPS_PaperSrc;
    // Entry paper needs nEntryPaperType 1 and the profile needs any other value, so the two are
    // never offered together.
    case PPK_ENTRY_PAPER: return m.nEntryPaperType == 1 && m.bPPS_EntryPaperName;
    case PPK_OUT_SIZE: return m.bPPS_OutPaperSize;
    case PPK_PROFILE: return m.nEntryPaperType != 1 && m.bPPS_PaperProfile;
    case PPK_FEED: return m.bPPS_FeedDirection;
    case PPK_STAPLE: return m.bPPS_Staple;
    case PPK_STAPLE_WIDTH: return m.bPPS_StapleWidth;
    case PPK_STAPLING: return m.bPPS_FinishStapling;
    case PPK_PUNCH: return m.bPPS_HolePunch;
    case PPK_GLOSSY: return m.bPPS_GlossyMode;
    // Caption position and insert pages end here: they have rows in the kind table and values in
    // an entry, but are not offered as settings.
    default: return FALSE;
    }
}

// Null means the kind has no choice table, as for entry paper, profile, caption position and
// insert pages, so callers must test for it.
const OptionItem* KindChoices(LONG kind)
{
    const UiDeviceModel& m = M();
    switch (kind) {
    case PPK_PRINT_TYPE: return m.pPerPageListPrintType;
    case PPK_TRAY: return m.pPerPageListPaperSrc;
    // A size list set in the dialog state takes precedence over the model's own.
    case PPK_OUT_SIZE: return g_PerPageDlg.pOutSizeChoices ? g_PerPageDlg.pOutSizeChoices : m.pPerPageListOutPaperSize;
    case PPK_FEED: return m.pPerPageListFeedDirection;
    case PPK_STAPLE: return m.pPerPageListStaple;
    case PPK_STAPLE_WIDTH: return m.pPerPageListStapleWidth;
    case PPK_GLOSSY: return m.pPerPageListGlossyMode;
    case PPK_STAPLING: return FindStaticOptionTable("PerPageListStapleEnd");
    case PPK_PUNCH: return FindStaticOptionTable("PerPageListHolePunch");
    case PPK_TAB: {
        OptionItem* two = FindStaticOptionTable("PerPageListTabPaper");
        // Setting 2 gets the static table unchanged, and a missing table is passed on as null.
        if (M().nPPS_TabPaperSetting == 2 || !two) return two;
        // One tab type: "not used" and "used", the second carrying the first type's row.
        std::memset(g_OneTabType, 0, sizeof g_OneTabType);
        // The rows are copied so that the static table stays untouched. The array is shared and
        // rebuilt on each such call, so earlier results point at the same rows.
        std::memcpy(&g_OneTabType[0], two, sizeof(OptionItem));
        std::memcpy(&g_OneTabType[1], NextOptionItem(two), sizeof(OptionItem));
        // The copies now lie sizeof(OptionItem) apart, so cb is set to that spacing whatever the
        // source rows held.
        g_OneTabType[0].cb = g_OneTabType[1].cb = sizeof(OptionItem);
        // Apart from cb this third row stays zero, and its empty key marks the end of the choices.
        g_OneTabType[2].cb = sizeof(OptionItem);
        return g_OneTabType;
    }
    default: return nullptr;
    }
}

// Widening follows each field's type: insert pages are unsigned, so 0xFFFF gives 65535, while the
// same bits as paper number give -1. An unknown kind gives 0, which looks the same as a stored 0.
LONG KindValue(LONG kind, const ISPageListData& e)
{
    switch (kind) {
    case PPK_PRINT_TYPE: return e.nPrintType;
    case PPK_TRAY: return e.nPaperSource;
    case PPK_STAPLE: return e.nStaple;
    case PPK_STAPLING: return e.fgStapleEnd;
    case PPK_PUNCH: return e.nHolePunch;
    case PPK_TAB: return e.fgUseTabPaper;
    case PPK_CAPTION_POS: return e.TabText_nTabPos;
    case PPK_INSERT: return GetEntryInsertPages(e);
    case PPK_ENTRY_PAPER: return GetEntryPaperNumber(e);
    case PPK_OUT_SIZE: return e.nOutPaperSize;
    case PPK_PROFILE: return e.nPaperProFileInfoIndex;
    case PPK_GLOSSY: return e.nPPSGlossyMode;
    case PPK_FEED: return e.nFeedDirection;
    case PPK_STAPLE_WIDTH: return e.nStapleWidth;
    default: return 0;
    }
}

// A declined entry is shown as the blank row while its own bytes stay as they were. The result is
// a reference to one or the other, not a copy.
const ISPageListData& ShownEntry()
{
    const ISPageListData& e = PerPageEditEntry();
    return IsEntryDeclined(e) ? BlankPerPageEntry() : e;
}

const WCHAR* KindName(LONG kind)
{
    static const WCHAR kEmpty[1] = {};
    const DeviceOptionDef* t = GetPerPageItemTable();
    // A null table skips the search, and a matching row with an empty name is passed over, so both
    // cases reach the built-in titles.
    for (int i = 0; t && i < PERPAGE_ITEMS; ++i)
        if (t[i].value == kind && t[i].name[0]) return t[i].name;
    // Without a text of the model the list's built-in column title names the kind.
    static const struct {
        LONG kind;
        const char16_t* title;
    } kBuiltIn[] = {{PPK_PRINT_TYPE, u"PrintType"}, {PPK_TAB, u"TabPaper"}, {PPK_TRAY, u"MeidaSource"},
                    {PPK_ENTRY_PAPER, u"NntryPaperName"}, {PPK_OUT_SIZE, u"OutPaperSize"}, {PPK_PROFILE, u"PaperProFile"},
                    {PPK_FEED, u"FeedDirection"}, {PPK_STAPLE, u"Staple"}, {PPK_STAPLE_WIDTH, u"StapleWidth"},
                    {PPK_STAPLING, u"FinishingStaple"}, {PPK_PUNCH, u"HolePunch"}, {PPK_GLOSSY, u"GlossyMode"}};
    for (const auto& b : kBuiltIn)
        if (b.kind == kind) return reinterpret_cast<const WCHAR*>(b.title);
    // Caption position and insert pages have no built-in title, so without a model text they come
    // out empty.
    return kEmpty;
}

// The "no set" text is the first row of the kind's static table, so the order of rows there
// matters.
const WCHAR* EntryNameNoSetText() { return first_name("SelectEntryPaperName"); }
const WCHAR* ProfileNoSetText() { return first_name("PerPageListPaperProFile"); }

}  // namespace ppsdlg
