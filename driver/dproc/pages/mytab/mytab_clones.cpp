// The My Tab clone builder: offered groups, the clone list, template copies and the two-column layout.
#include "dproc/pages/mytab/mytab_clones.h"

#include <algorithm>
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/pages/other/other_page.h"
#include "dproc/pages/overlay/overlay_page.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/pages/quality/quality_mono_page.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "plat/gdi_draw.h"

namespace {

// Builds the My Tab child dialog by cloning controls out of the document pages' dialog templates.
// BuildMyTabGroups filters the group table down to what the sheet offers and allocates the layout,
// which has to hold group heads before LoadMyTabTemplates runs. That call turns the layout into a
// clone list, parses the owning pages' templates, binds list entries to template items and hands
// over to CreateMyTabClones, which places and subclasses the windows. Per-sheet state hangs off
// MyTabContext and the sheet's work area, while the group table and the offsets are process-wide
// and changed in place. FreeMyTabClones has to run before the clones are loaded again.
struct Offset {
    LONG nId, dx, dy;
};

// Group offsets by head (dialog units); a negative dx right-aligns the group in its column, and is
// replaced by the aligned value the first time it is used.
const Offset kGroupOffsetsAsShipped[] = {
    {1036, 12, 0}, {1014, 46, 5}, {1018, 46, 5}, {1298, 0, 5}, {2213, 0, 5}, {1310, 0, 5}, {1168, 0, 5},
    {2256, 0, 5},  {2257, 0, 5},  {2258, 0, 5},  {2259, 0, 5}, {1834, -1, 0}, {2355, -1, 0}, {0, 0, 0},
};
// Working copy of the shipped offsets, filled by group_offset on first use. CreateMyTabClones
// writes computed right-alignment values back into it, so it must stay writable.
Offset MyTabGroupOffsets[std::size(kGroupOffsetsAsShipped)];
bool g_offsetsSet = false;

// Groups whose offset only applies when they open their column.
const LONG kFirstInColumnGroups[] = {1298, 2213, 1310, 1167, 1168, 2256, 2257, 2258, 2259};

// Single controls that stand apart from their template position wherever they are.
const Offset kCtrlOffsets[] = {{2264, 5, 1}, {2262, 5, 1}, {2501, 5, 1}, {2528, 5, 1}, {2596, 5, 1}, {2354, 0, 5},
                               {0, 0, 0}};

// The guide's controls and their help: frame, line, icon, text, More Information, Do not show again.
const DWORD kGuideHelp[][2] = {{1135, DWORD(-1)}, {812, DWORD(-1)}, {815, 202}, {816, 202}, {813, 202}, {814, 203}};

// Left and right edges of the two columns in dialog units. Both are 115 wide (132 - 17 and 264 -
// 149), and the cached right-aligned offset relies on that equality.
constexpr LONG kColumnX[2] = {17, 149};
constexpr LONG kColumnRight[2] = {132, 264};
constexpr LONG kGuideTop = 69;   // the columns' bottom under the guide
constexpr LONG kGuideLine = 68;  // where the guide ends for the separator

// Copy of MyTabGroupTable taken before its first adaptation. Turning 2630 into -1 cannot be undone
// in place, so every adaptation starts again from this copy.
LONG g_groupTableAsShipped[MYTAB_GROUP_VALUES];
bool g_groupTableSaved = false;

// The page descriptions in slot order, for their help tables.
const DocPageDesc* page_desc(int slot)
{
    // The order must match the rows of MyTabPageTable, because help_of uses one slot number for
    // both tables.
    static const DocPageDesc* const kDescs[MYTAB_PAGE_ROWS] = {
        &kBasicsPageDesc, &kLayoutPageDesc, &kFinishPageDesc, &kQualityMonoPageDesc,
        &kCoverPageDesc,  &kOverlayPageDesc, &kOtherPageDesc,
    };
    return slot >= 0 && slot < MYTAB_PAGE_ROWS ? kDescs[slot] : nullptr;
}

// Finds the display strings by section name among the load records, skipping records without a
// table. Null when no record matches, which the caller's loop accepts.
DispString* overlay_disp_table()
{
    for (int i = 0; i < kDispStringLoadCount; ++i)
        if (kDispStringLoads[i].table && std::strcmp(kDispStringLoads[i].section, "Property_4") == 0)
            return kDispStringLoads[i].table;
    return nullptr;
}

// Changes the first row whose leading control id is nFrom and stops there. When the row already
// carries nTo nothing matches, so repeating the call does no harm.
void set_overlay_numbering_head(INT nFrom, INT nTo)
{
    DispString* t = overlay_disp_table();
    for (; t && t->key[0]; ++t)
        if (t->ctrlIds[0] == nFrom) {
            t->ctrlIds[0] = nTo;
            return;
        }
}

// The date/time page dialog type decides whether numbering, date/time and page number are one group.
void adapt_group_table()
{
    if (!g_groupTableSaved) {
        std::memcpy(g_groupTableAsShipped, MyTabGroupTable, sizeof g_groupTableAsShipped);
        g_groupTableSaved = true;
    }
    // Starts from the saved table each time, so a sheet of one dialog type does not inherit the
    // split made for another.
    std::memcpy(MyTabGroupTable, g_groupTableAsShipped, sizeof g_groupTableAsShipped);
    const LONG type = UiModelOrEmpty().nDateTimePage_DlgType;
    // With types 3 and 4 the table keeps its combined group, and the display string row has to be
    // headed by 2629 to match it.
    if (type == 3 || type == 4) {
        set_overlay_numbering_head(2338, 2629);
        return;
    }
    set_overlay_numbering_head(2629, 2338);
    // Writing the group separator over 2630 splits the run it stands in: a, 2630, b, -1 becomes a,
    // -1, b, -1, so b heads a group of its own. Should an empty run result, FilterMyTabGroups
    // skips it.
    for (LONG& v : MyTabGroupTable)
        if (v == 2630) v = -1;
}

const Offset* find_offset(const Offset* pRows, LONG id)
{
    // The row with id 0 ends the table, so a table without it would be read past its end.
    for (; pRows->nId; ++pRows)
        if (pRows->nId == id) return pRows;
    return nullptr;
}
Offset* group_offset(LONG id)
{
    if (!g_offsetsSet) {
        std::memcpy(MyTabGroupOffsets, kGroupOffsetsAsShipped, sizeof MyTabGroupOffsets);
        g_offsetsSet = true;
    }
    return const_cast<Offset*>(find_offset(MyTabGroupOffsets, id));
}

bool first_in_column_group(LONG id)
{
    return std::find(std::begin(kFirstInColumnGroups), std::end(kFirstInColumnGroups), id) !=
           std::end(kFirstInColumnGroups);
}

// Where the group a layout value heads starts in the filtered table, and its page; -1 when the value
// heads no group there.
LONG find_group(const LONG* t, LONG v, LONG* pPage)
{
    // Separators and the terminator are zero or negative, so such values can never be a head.
    if (!t || v <= 0) return -1;
    LONG page = 0;
    bool atHead = false;
    // The table reads as page, group values, -1, further groups, -2, next page, and 0 at the end.
    // In {100, 5, 6, -1, 7, -1, -2, 0}, looking for 7 gives index 4 and page 100, while 6 gives -1
    // because it does not open its group.
    for (LONG i = 0; i < MYTAB_FILTERED_VALUES && t[i] != 0; ++i) {
        if (page == 0) {
            page = t[i];
            atHead = true;
            continue;
        }
        if (t[i] == -2) {
            page = 0;
            continue;
        }
        if (t[i] == -1) {
            atHead = true;
            continue;
        }
        if (atHead && t[i] == v) {
            if (pPage) *pPage = page;
            return i;
        }
        atHead = false;
    }
    return -1;
}

// The layout's accepted heads in order, repeats dropped, and the column of each.
struct LayoutHead {
    // The head is the first control id of a group and stands for the whole group in the layout.
    LONG nHead;
    LONG nPos;   // in the filtered table
    LONG nPage;
    int nColumn;
};
// Reads the layout up to its 0 or the room it has, whichever comes first. If both ids head offered
// groups, {1036, -1, 1014, 1036, 0} gives 1036 in column 0 and 1014 in column 1; the second 1036
// is dropped. Heads the filtered table does not offer are passed over, so a stored layout may name
// groups this sheet lacks.
DWORD layout_heads(const MyTabContext* mt, LayoutHead* out, DWORD nMax)
{
    DWORD n = 0;
    if (!mt || !mt->pLayout || !mt->pGroupTable) return 0;
    const DWORD room = MyTabLayoutRoom(mt);
    int col = 0;
    for (DWORD i = 0; i < room && mt->pLayout[i] != 0; ++i) {
        const LONG v = mt->pLayout[i];
        // The first -1 moves on to the right column; a further one changes nothing.
        if (v == -1) {
            col = 1;
            continue;
        }
        LONG page = 0;
        const LONG pos = find_group(mt->pGroupTable, v, &page);
        if (pos < 0) continue;
        bool seen = false;
        for (DWORD k = 0; k < n && !seen; ++k) seen = out[k].nHead == v;
        if (seen || n == nMax) continue;
        out[n++] = {v, pos, page, col};
    }
    return n;
}

// Unlike a real reallocation this frees the old block first and carries nothing over. The new
// block is zeroed, and the caller must refill it and replace its pointer even when the result is
// null.
void* realloc_block(void* p, SIZE_T cb)
{
    if (p) GlobalFree(p);
    return GlobalAlloc(GPTR, cb);
}

// Window class names are not case sensitive, hence the comparison without case.
WORD class_code_of(const WCHAR* name)
{
    static const struct {
        const char16_t* name;
        WORD code;
    } kNamed[] = {{u"Button", MYTAB_CLASS_BUTTON},     {u"Edit", MYTAB_CLASS_EDIT},
                  {u"Static", MYTAB_CLASS_STATIC},     {u"ListBox", MYTAB_CLASS_LISTBOX},
                  {u"ScrollBar", MYTAB_CLASS_SCROLLBAR}, {u"ComboBox", MYTAB_CLASS_COMBOBOX},
                  {u"msctls_updown32", MYTAB_CLASS_UPDOWN},     {u"msctls_trackbar32", MYTAB_CLASS_TRACKBAR},
                  {u"msctls_progress32", MYTAB_CLASS_PROGRESS}, {u"msctls_statusbar32", MYTAB_CLASS_STATUSBAR},
                  {u"msctls_hotkey32", MYTAB_CLASS_HOTKEY}};
    for (const auto& k : kNamed)
        if (lstrcmpiW(name, k.name) == 0) return k.code;
    return MYTAB_CLASS_OTHER;
}

// Status bar and hot key have a code but no name here. LoadMyTabTemplates binds no item of
// MYTAB_CLASS_OTHER or of a code from MYTAB_CLASS_STATUSBAR up.
LPCWSTR class_name_of(WORD code)
{
    switch (code) {
    case MYTAB_CLASS_BUTTON: return u"Button";
    case MYTAB_CLASS_EDIT: return u"Edit";
    case MYTAB_CLASS_STATIC: return u"Static";
    case MYTAB_CLASS_LISTBOX: return u"ListBox";
    case MYTAB_CLASS_SCROLLBAR: return u"ScrollBar";
    case MYTAB_CLASS_COMBOBOX: return u"ComboBox";
    case MYTAB_CLASS_UPDOWN: return u"msctls_updown32";
    case MYTAB_CLASS_TRACKBAR: return u"msctls_trackbar32";
    case MYTAB_CLASS_PROGRESS: return u"msctls_progress32";
    default: return nullptr;
    }
}

// A bounded reader of template bytes.
struct Reader {
    const BYTE* p;
    DWORD cb, off = 0;
    // Stays false after the first read past the end, so a caller can read several fields and test
    // once.
    bool ok = true;
    template <typename T> T get()
    {
        T v{};
        // A failed read returns zero and leaves the offset where it was.
        if (off + sizeof(T) > cb) {
            ok = false;
            return v;
        }
        // Template fields need not be aligned for their type, so they are copied out instead of
        // read through a cast pointer.
        std::memcpy(&v, p + off, sizeof v);
        off += sizeof(T);
        return v;
    }
    // Each item of a dialog template starts on a DWORD boundary counted from the start of the
    // resource: offset 30 moves to 32, and 32 stays.
    void align4() { off = (off + 3) & ~3u; }
    // A name or ordinal; the ordinal or 0 for a name, whose text goes to pszName when given.
    WORD sz_or_ord(WCHAR* pszName = nullptr, DWORD cch = 0)
    {
        WORD w = get<WORD>();
        if (!ok) return 0;
        // 0xFFFF announces an ordinal in the next WORD. In that case pszName is left untouched.
        if (w == 0xFFFF) return get<WORD>();
        DWORD n = 0;
        while (ok && w != 0) {
            // Text that does not fit is cut, but its characters are still consumed so that the
            // next field is read from the right place.
            if (pszName && n + 1 < cch) pszName[n++] = w;
            w = get<WORD>();
        }
        if (pszName && cch) pszName[n] = 0;
        return 0;
    }
};

// The first pair naming the control in the owning pages' help tables, taken in the page table's order.
DWORD help_of(const MyTabContext* mt, LONG id)
{
    // Goes by page slot, not by the order in which the layout uses the pages, so a control listed
    // by two owning pages gets the help of the lower slot.
    for (int slot = 0; slot < MYTAB_PAGE_ROWS; ++slot) {
        bool owning = false;
        for (DWORD p = 0; p < mt->nOwnerPages && !owning; ++p) owning = mt->ppOwnerPages[p] == &MyTabPageTable[slot];
        const DocPageDesc* d = owning ? page_desc(slot) : nullptr;
        for (const DWORD* h = d ? d->pHelpIds : nullptr; h && h[0]; h += 2)
            if (LONG(h[0]) == id) return h[1];
    }
    // The same value the guide's frame and line carry in kGuideHelp.
    return DWORD(-1);
}

SheetWorkArea* sheet_work(PageContext ctx)
{
    return ctx && IsSheetContext(ctx) ? GetSheetWorkArea(ctx) : nullptr;
}

}  // namespace

// Does nothing unless ctx is a sheet context. The wait dialog's handle is only forgotten here, not
// destroyed.
void ClearMyTabSheetFields(PageContext ctx)
{
    if (SheetWorkArea* w = sheet_work(ctx)) {
        GlobalFree(w->pMyTabCloneHelp);
        w->pMyTabCloneHelp = nullptr;
        w->hMyTabWaitDlg = nullptr;
        w->rcMyTabGuide = RECT{};
    }
}

// Puts the process-wide tables back to their shipped state, which also drops the right-aligned
// offsets computed so far. The group table is restored only if adapt_group_table has saved it;
// before that it is still unchanged.
void ResetMyTabRuntimeTables()
{
    if (g_groupTableSaved) std::memcpy(MyTabGroupTable, g_groupTableAsShipped, sizeof g_groupTableAsShipped);
    set_overlay_numbering_head(2629, 2338);
    std::memcpy(MyTabGroupOffsets, kGroupOffsetsAsShipped, sizeof MyTabGroupOffsets);
    g_offsetsSet = true;
}

// Copies the groups whose head pfnAvail accepts and drops pages left without one. If 7 is refused,
// {100, 5, 6, -1, 7, -1, -2, 0} becomes {100, 5, 6, -1, -2, 0} and the result is 3: two ids and
// their separator, with page ids and -2 not counted. Returns -1 when dst is too small, and its
// contents are then not to be used.
LONG FilterMyTabGroups(const LONG* src, LONG* dst, DWORD nRoom, PageContext ctx, MyTabAvailFn pfnAvail)
{
    DWORD o = 0, nValues = 0;
    auto put = [&](LONG v) {
        if (o + 1 >= nRoom) return false;   // one value stays for the 0
        dst[o++] = v;
        return true;
    };
    for (DWORD i = 0; i < MYTAB_GROUP_VALUES && src[i] != 0;) {
        const LONG page = src[i++];
        bool pageOpen = false;
        while (i < MYTAB_GROUP_VALUES && src[i] != -2 && src[i] != 0) {
            DWORD end = i;
            while (end < MYTAB_GROUP_VALUES && src[end] != -1 && src[end] != -2 && src[end] != 0) ++end;
            const bool closed = end < MYTAB_GROUP_VALUES && src[end] == -1;
            // The head alone decides for its group, so members that are unavailable themselves are
            // still copied. CreateMyTabClones closes the gaps they would leave.
            if (end > i && pfnAvail(ctx, src[i])) {
                if (!pageOpen && !put(page)) return -1;
                pageOpen = true;
                for (DWORD k = i; k < end; ++k)
                    if (!put(src[k])) return -1;
                // Written even when the source group ended at -2 or 0 without a separator, so
                // groups in the filtered table always end alike.
                if (!put(-1)) return -1;
                nValues += end - i + 1;
            }
            i = closed ? end + 1 : end;
        }
        if (pageOpen && !put(-2)) return -1;
        if (i < MYTAB_GROUP_VALUES && src[i] == -2) ++i;
    }
    dst[o] = 0;
    return LONG(nValues);
}

// Does nothing when a group table already exists, so a rebuild keeps the filtered table and the
// layout.
BOOL BuildMyTabGroups(PageContext ctx, MyTabContext* mt)
{
    if (!mt || mt->pGroupTable) return TRUE;
    adapt_group_table();
    auto* t = static_cast<LONG*>(GlobalAlloc(GPTR, MYTAB_FILTERED_VALUES * sizeof(LONG)));
    if (!t) return FALSE;
    const LONG n = FilterMyTabGroups(MyTabGroupTable, t, MYTAB_FILTERED_VALUES, ctx, IsMyTabItemAvailable);
    if (n < 0) {
        GlobalFree(t);
        return FALSE;
    }
    mt->pGroupTable = t;
    DWORD pages = 0;
    // A page starts at the first value and after each -2. The count sizes the template and owner
    // lists, one slot for each page that survived the filter.
    for (LONG i = 0, start = 1; t[i] != 0; ++i) {
        if (start) ++pages;
        start = t[i] == -2;
    }
    // n covers each group's ids and its separator, so it exceeds the number of heads. The two
    // extra values leave room for the column break and the final 0 even when no group is offered.
    mt->pLayout = static_cast<LONG*>(GlobalAlloc(GPTR, (DWORD(n) + 2) * sizeof(LONG)));
    mt->pTemplateCopies = GlobalAlloc(GPTR, (2 + pages) * sizeof(void*));
    mt->ppOwnerPages = static_cast<const MyTabPageRow**>(GlobalAlloc(GPTR, std::max<DWORD>(pages, 1) * sizeof(void*)));
    return mt->pLayout && mt->pTemplateCopies && mt->ppOwnerPages;
}

int MyTabLayoutColumn(const MyTabContext* mt, LONG nHead)
{
    LayoutHead heads[MYTAB_FILTERED_VALUES];
    const DWORD n = layout_heads(mt, heads, MYTAB_FILTERED_VALUES);
    for (DWORD i = 0; i < n; ++i)
        if (heads[i].nHead == nHead) return heads[i].nColumn;
    return -1;
}

// Expands the layout's heads into the ids of their groups, in layout order, and collects the pages
// they come from. Entries start without an item; LoadMyTabTemplates binds them. FALSE when
// BuildMyTabGroups has not prepared the tables or memory runs out.
BOOL BuildMyTabCloneList(MyTabContext* mt)
{
    if (!mt || !mt->pGroupTable || !mt->pLayout || !mt->ppOwnerPages) return FALSE;
    LayoutHead heads[MYTAB_FILTERED_VALUES];
    const DWORD nHeads = layout_heads(mt, heads, MYTAB_FILTERED_VALUES);
    // Owning pages in the order of first use; the group table has at most one run per page.
    DWORD count = 0;
    mt->nOwnerPages = 0;
    for (DWORD h = 0; h < nHeads; ++h) {
        // A group's run ends at the first value that is not positive, here the -1 written by the
        // filter.
        for (LONG k = heads[h].nPos; mt->pGroupTable[k] > 0; ++k) ++count;
        const int slot = FindMyTabPageSlot(heads[h].nPage);
        if (slot < 0) continue;
        bool known = false;
        for (DWORD p = 0; p < mt->nOwnerPages && !known; ++p) known = mt->ppOwnerPages[p] == &MyTabPageTable[slot];
        // The owning-page list has one slot per page of the filtered table, which the heads all come from.
        if (!known && mt->nOwnerPages < MYTAB_PAGE_ROWS) mt->ppOwnerPages[mt->nOwnerPages++] = &MyTabPageTable[slot];
    }
    auto* list = static_cast<MyTabCloneList*>(mt->pCloneList);
    // A list with enough room is used again; a larger one replaces it without keeping the old
    // entries, since they are all rewritten below.
    if (!list || list->nRoom < count) {
        const SIZE_T cb = sizeof(MyTabCloneList) + std::max<DWORD>(count, 1) * sizeof(MyTabCloneEntry);
        list = static_cast<MyTabCloneList*>(realloc_block(list, cb));
        mt->pCloneList = list;
        if (!list) return FALSE;
        list->nRoom = std::max<DWORD>(count, 1);
    }
    list->nCount = 0;
    for (DWORD h = 0; h < nHeads; ++h)
        for (LONG k = heads[h].nPos; mt->pGroupTable[k] > 0; ++k)
            list->aEntries[list->nCount++] = {mt->pGroupTable[k], nullptr};
    mt->nClones = list->nCount;
    return TRUE;
}

// Parses a dialog template, classic or extended, into a flat array of items. Null when the header
// is cut short or memory runs out. When an item is cut short, the complete items before it are
// kept.
MyTabTemplateCopy* CopyMyTabTemplate(const void* pRes, DWORD cbRes, LONG nTemplateId)
{
    if (!pRes) return nullptr;
    Reader r{static_cast<const BYTE*>(pRes), cbRes};
    const WORD ver = r.get<WORD>(), sig = r.get<WORD>();
    // An extended template starts with version 1 and signature 0xFFFF; anything else is read as a
    // classic one, whose first field is the style.
    const bool ex = ver == 1 && sig == 0xFFFF;
    r.off = 0;
    DWORD style = 0;
    if (ex) {
        r.off = 4 + 4 + 4;   // version, signature, help id, extended style
        style = r.get<DWORD>();
    } else {
        style = r.get<DWORD>();
        r.get<DWORD>();
    }
    const WORD nItems = r.get<WORD>();
    // Skips the dialog's own x, y, width and height, four WORDs that the clones do not use.
    r.off += 8;
    r.sz_or_ord();   // menu
    r.sz_or_ord();   // class
    r.sz_or_ord();   // caption
    // The font fields exist only with a font style set. Reading them otherwise, or leaving them
    // out, would shift every item that follows.
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        r.get<WORD>();
        if (ex) {
            r.get<WORD>();
            r.get<WORD>();
        }
        r.sz_or_ord();
    }
    if (!r.ok) return nullptr;
    const SIZE_T cb = sizeof(MyTabTemplateCopy) + std::max<WORD>(nItems, 1) * sizeof(MyTabItem);
    auto* c = static_cast<MyTabTemplateCopy*>(GlobalAlloc(GPTR, cb));
    if (!c) return nullptr;
    c->nTemplateId = nTemplateId;
    for (WORD i = 0; i < nItems && r.ok; ++i) {
        r.align4();
        MyTabItem it{};
        if (ex) {
            r.get<DWORD>();   // help id
            it.dwExStyle = r.get<DWORD>();
            it.dwStyle = r.get<DWORD>();
        } else {
            it.dwStyle = r.get<DWORD>();
            it.dwExStyle = r.get<DWORD>();
        }
        it.x = r.get<SHORT>(), it.y = r.get<SHORT>(), it.cx = r.get<SHORT>(), it.cy = r.get<SHORT>();
        // A classic id is a WORD, so -1 there reads as 65535, while the DWORD of an extended item
        // keeps -1.
        it.nCtrlId = ex ? LONG(r.get<DWORD>()) : LONG(r.get<WORD>());
        WCHAR name[64];
        const WORD ord = r.sz_or_ord(name, 64);
        // Ordinals 0x80 to 0x85 are the predefined classes from Button to ComboBox and are stored
        // as they are, so the matching MYTAB_CLASS_ codes must equal them.
        it.wClass = ord ? (ord >= 0x80 && ord <= 0x85 ? ord : MYTAB_CLASS_OTHER) : class_code_of(name);
        // A caption given as an ordinal leaves szText empty, since the item starts zeroed.
        r.sz_or_ord(it.szText, MYTAB_ITEM_TEXT_CCH);
        const WORD extra = r.get<WORD>();
        r.off += extra;
        if (!r.ok || r.off > cbRes) break;
        c->aItems[c->nItems++] = it;
    }
    return c;
}

// Missing rights data does not hide the guide; existing data must grant both opening and editing.
// A shared My Tab, a sheet that shows only My Tab or the stored "off" setting hides it.
BOOL IsMyTabGuideShown(PageContext ctx)
{
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt) return FALSE;
    GetMyTabRights(ctx);
    if (const auto* r = static_cast<const BYTE*>(mt->pRights))
        if (r[MYTAB_RIGHT_OPEN] != 1 || r[MYTAB_RIGHT_EDIT] != 1) return FALSE;
    const DevOption* d = GetSheetDevOption(ctx);
    if (d && d->abPageValues[MYTAB_MNG_SHARE]) return FALSE;
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w && w->bMyTabOnly == 1) return FALSE;
    DWORD off = 0;
    ReadMyTabGuideOff(ctx, &off);
    return off == 0;
}

// Needs BuildMyTabGroups first, and FreeMyTabClones after an earlier load, because the copy count
// is reset here and the window arrays are allocated anew.
BOOL LoadMyTabTemplates(HWND hChild, PageContext ctx)
{
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !BuildMyTabCloneList(mt)) return FALSE;
    auto* copies = static_cast<MyTabTemplateList*>(mt->pTemplateCopies);
    auto* list = static_cast<MyTabCloneList*>(mt->pCloneList);
    if (!copies) return FALSE;
    LayoutHead heads[MYTAB_FILTERED_VALUES];
    const DWORD nHeads = layout_heads(mt, heads, MYTAB_FILTERED_VALUES);
    copies->nCount = 0;
    for (DWORD p = 0; p < mt->nOwnerPages; ++p) {
        const LONG id = mt->ppOwnerPages[p]->nTemplateId;
        HRSRC hr = FindResourceW(g_Framework.hDlgRes, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
        HGLOBAL hg = hr ? LoadResource(g_Framework.hDlgRes, hr) : nullptr;
        const void* bytes = hg ? LockResource(hg) : nullptr;
        MyTabTemplateCopy* c = bytes ? CopyMyTabTemplate(bytes, SizeofResource(g_Framework.hDlgRes, hr), id) : nullptr;
        // A page whose template cannot be loaded or parsed is left out; its entries stay without
        // an item and CreateMyTabClones skips them.
        if (!c) continue;   // no clones for this page
        copies->apCopies[copies->nCount++] = c;
        for (DWORD i = 0; i < c->nItems; ++i) {
            MyTabItem& it = c->aItems[i];
            for (DWORD h = 0; h < nHeads; ++h)
                if (heads[h].nHead == it.nCtrlId)
                    it.wFlags = WORD(MYTAB_ITEM_HEAD | (heads[h].nColumn ? MYTAB_ITEM_RIGHT : 0));
            if (it.wClass == MYTAB_CLASS_OTHER || it.wClass >= MYTAB_CLASS_STATUSBAR) continue;
            for (DWORD e = 0; e < list->nCount; ++e)
                if (list->aEntries[e].nCtrlId == it.nCtrlId) {
                    // The first item found keeps the entry, so an id present in two templates is
                    // cloned from the page the layout uses first. The entry points into the copy,
                    // which must therefore outlive the clones.
                    if (!list->aEntries[e].pItem) list->aEntries[e].pItem = &it;
                    break;
                }
        }
    }
    return CreateMyTabClones(hChild, ctx, list);
}

// Places the entries column by column in dialog units, then creates each window in pixels.
// phCloneWnds and ppfnSavedProcs share the index of the clone list, and an entry that is skipped
// or fails to create leaves null in both.
BOOL CreateMyTabClones(HWND hChild, PageContext ctx, MyTabCloneList* list)
{
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    SheetWorkArea* w = sheet_work(ctx);
    if (!mt || !list || !w) return FALSE;
    const DWORD n = list->nCount;
    mt->phCloneWnds = static_cast<HWND*>(GlobalAlloc(GPTR, std::max<DWORD>(n, 1) * sizeof(HWND)));
    mt->ppfnSavedProcs = static_cast<WNDPROC*>(GlobalAlloc(GPTR, std::max<DWORD>(n, 1) * sizeof(WNDPROC)));
    if (!mt->phCloneWnds || !mt->ppfnSavedProcs) return FALSE;

    const BOOL guide = IsMyTabGuideShown(ctx);
    const LONG start = guide ? kGuideTop : 1;
    LONG bottom[2] = {start, start};
    w->rcMyTabGuide = RECT{};
    if (guide) {
        WCHAR text[MSG_ENTRY_CCH];
        CopyMsgTableEntry(MSGTBL_HINT, 20, text, MSG_ENTRY_CCH);
        ExpandNewlineEscapes(text);
        SetDlgItemTextW(hChild, 816, text);
        if (HWND hFrame = GetDlgItem(hChild, 812)) {
            RECT rc;
            GetWindowRect(hFrame, &rc);
            MapWindowPoints(nullptr, hChild, reinterpret_cast<POINT*>(&rc), 2);
            // The frame control is hidden and only its rectangle, in the child's client
            // coordinates, is kept. An empty rectangle means there is no guide.
            w->rcMyTabGuide = rc;
            ShowWindow(hFrame, SW_HIDE);
        }
    } else {
        for (int id : {812, 815, 816, 813, 814}) ShowWindow(GetDlgItem(hChild, id), SW_HIDE);
    }

    GlobalFree(w->pMyTabCloneHelp);
    // Room for the six guide pairs, one pair per clone and a zero pair; the block is zeroed, so
    // the last pair ends the table.
    w->pMyTabCloneHelp = static_cast<DWORD*>(GlobalAlloc(GPTR, (n + 7) * 2 * sizeof(DWORD)));
    DWORD nHelp = 0;
    if (w->pMyTabCloneHelp)
        for (const auto& g : kGuideHelp) {
            w->pMyTabCloneHelp[2 * nHelp] = g[0];
            w->pMyTabCloneHelp[2 * nHelp++ + 1] = g[1];
        }

    HWND hPage = GetParent(hChild);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(hPage, 1131), WM_GETFONT, 0, 0));
    if (!hFont) hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    OEMDEV* pDev = GetSheetDocDMode(ctx);
    auto* saved = static_cast<BYTE*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));

    // H is the height given up so far by unavailable controls of the current group. bottom[col]
    // still includes it until the next head or the end of the loop subtracts it.
    LONG H = 0;
    int col = 0;
    LONG headX = 0, headY = 0, originY = 0, gdx = 0, gdy = 0;
    for (DWORD e = 0; e < n; ++e) {
        MyTabItem* it = list->aEntries[e].pItem;
        if (!it) continue;
        LONG rx = 0, ry = 0;
        if (it->wFlags & MYTAB_ITEM_HEAD) {
            if (H > 0) {
                bottom[col] -= H;
                H = 0;
            }
            col = (it->wFlags & MYTAB_ITEM_RIGHT) ? 1 : 0;
            originY = bottom[col] + 4;
            headX = it->x, headY = it->y;
            gdx = gdy = 0;
            // The groups of kFirstInColumnGroups get their offset only while the column is still
            // at its start; further down they keep zero.
            if (const Offset* o = group_offset(it->nCtrlId))
                if (!(first_in_column_group(it->nCtrlId) && bottom[col] != start)) gdx = o->dx, gdy = o->dy;
        } else {
            // Members keep their template distance from the head. With the head at (20, 30) and a
            // member at (30, 45), the member lands 10 right of and 15 below the head, before
            // offsets.
            rx = it->x - headX, ry = it->y - headY;
        }
        LONG cdx = 0, cdy = 0;
        if (const Offset* o = find_offset(kCtrlOffsets, it->nCtrlId)) cdx = o->dx, cdy = o->dy;
        if (gdx < 0) {
            // Solves for the offset that puts the head's right edge on the column's edge. A head
            // 50 wide with no offset of its own gets 132 - 17 - 50 = 65 on the left and 264 - 149
            // - 50 = 65 on the right.
            gdx = kColumnRight[col] - cdx - kColumnX[col] - it->cx;
            // Both columns are equally wide, so the aligned value serves either.
            for (Offset* o = MyTabGroupOffsets; o->nId; ++o)
                if (o->dx < 0 && o->nId == list->aEntries[e].nCtrlId) o->dx = gdx;
        }
        RECT rc;
        rc.left = rx + cdx + kColumnX[col] + gdx;
        rc.top = ry + cdy + originY + gdy;
        rc.right = rc.left + it->cx;
        rc.bottom = rc.top + it->cy;
        LONG layoutH = it->cy;
        // A combo box's template height includes its dropped list, so the layout counts only an
        // assumed closed height.
        if (it->wClass == MYTAB_CLASS_COMBOBOX)
            layoutH = it->nCtrlId == 1053 || (it->dwStyle & CBS_OWNERDRAWVARIABLE) ? 27 : 16;
        // Only the part reaching below the current bottom is given up. With bottom at 15, an
        // unavailable control at top 20 and height 10 adds 15; a following one at 35 is then
        // placed at 20. The unavailable control is still created, at its raised position.
        if (!IsMyTabItemAvailable(ctx, it->nCtrlId)) H += std::max<LONG>(rc.top + layoutH - bottom[col], 0);
        // From 3107 on the collected gap is dropped, so this control and those after it are not
        // raised by it.
        if (it->nCtrlId == 3107) H = 0;
        bottom[col] = std::max(bottom[col], rc.top + layoutH);
        rc.top -= H;
        rc.bottom -= H;
        rc.right = std::min(rc.right, kColumnRight[col]);
        it->rcUnits = rc;
        MapDialogRect(hChild, &rc);

        // WS_GROUP is removed from every clone, so template group breaks do not carry over into
        // the child.
        DWORD style = it->dwStyle & ~DWORD(WS_GROUP), exStyle = it->dwExStyle;
        if (it->wClass == MYTAB_CLASS_EDIT || it->wClass == MYTAB_CLASS_LISTBOX) {
            style &= ~DWORD(WS_BORDER);
            exStyle |= WS_EX_CLIENTEDGE;
        }
        style |= WS_CHILD | WS_VISIBLE;
        // Nothing a new control sends its page may change the settings.
        if (saved && pDev) std::memcpy(saved, pDev, sizeof(OEMDEV));
        HWND h = CreateWindowExW(exStyle, class_name_of(it->wClass), it->szText, style, rc.left, rc.top,
                                 rc.right - rc.left, rc.bottom - rc.top, hChild,
                                 reinterpret_cast<HMENU>(INT_PTR(it->nCtrlId)), g_Framework.hInstance, ctx);
        if (saved && pDev) std::memcpy(pDev, saved, sizeof(OEMDEV));
        if (!h) continue;
        mt->phCloneWnds[e] = h;
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
        if (w->pMyTabCloneHelp) {
            w->pMyTabCloneHelp[2 * nHelp] = DWORD(it->nCtrlId);
            w->pMyTabCloneHelp[2 * nHelp++ + 1] = help_of(mt, it->nCtrlId);
        }
        it->rcPixels = rc;
        // Subclassing comes after the font is set, and the previous procedure is kept so that
        // FreeMyTabClones can put it back.
        mt->ppfnSavedProcs[e] =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MyTabCloneProc)));
    }
    // The loop takes the gap back only when another head follows, so the last group needs it here.
    if (H > 0) bottom[col] -= H;
    GlobalFree(saved);

    const LONG content = std::max(bottom[0], bottom[1]);
    const LONG line = guide ? kGuideLine : 0;
    // Runs from 4 units below the guide line to 4 below the longer column. With content at 120
    // that is 72 to 124 under the guide, and 4 to 124 without it.
    RECT sep{139, line + 4, 140, line + 4 + content - line};
    MapDialogRect(hChild, &sep);
    SetWindowPos(GetDlgItem(hChild, 1135), nullptr, sep.left, sep.top, std::max<LONG>(sep.right - sep.left, 1),
                 sep.bottom - sep.top, SWP_NOZORDER | SWP_NOACTIVATE);
    mt->nContentHeight = content + 4;
    // Puts the child right behind control 1069 in the z-order, which also sets its place in the
    // page's tab order.
    if (hPage) SetWindowPos(hChild, GetDlgItem(hPage, 1069), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

// Takes down windows, saved procedures and template copies. With MYTAB_FLAG_REBUILD set, the
// tables and the layout stay for the next LoadMyTabTemplates; otherwise they are freed too.
void FreeMyTabClones(MyTabContext* mt)
{
    if (!mt) return;
    if (mt->phCloneWnds) {
        for (DWORD e = 0; e < mt->nClones; ++e)
            if (HWND h = mt->phCloneWnds[e]) {
                // The original procedure goes back first, so the messages sent during destruction
                // do not reach MyTabCloneProc while its data is being taken down.
                if (mt->ppfnSavedProcs && mt->ppfnSavedProcs[e])
                    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mt->ppfnSavedProcs[e]));
                DestroyWindow(h);
            }
        GlobalFree(mt->phCloneWnds);
        mt->phCloneWnds = nullptr;
    }
    GlobalFree(mt->ppfnSavedProcs);
    mt->ppfnSavedProcs = nullptr;
    if (auto* copies = static_cast<MyTabTemplateList*>(mt->pTemplateCopies)) {
        for (ULONG_PTR i = 0; i < copies->nCount; ++i) GlobalFree(copies->apCopies[i]);
        copies->nCount = 0;
    }
    // The items lay in the copies just freed, so a list kept for a rebuild must not go on pointing
    // to them.
    if (auto* list = static_cast<MyTabCloneList*>(mt->pCloneList))
        for (DWORD e = 0; e < list->nCount; ++e) list->aEntries[e].pItem = nullptr;
    if (mt->dwFlags & MYTAB_FLAG_REBUILD) return;
    GlobalFree(mt->pTemplateCopies);
    GlobalFree(mt->ppOwnerPages);
    GlobalFree(mt->pGroupTable);
    GlobalFree(mt->pLayout);
    GlobalFree(mt->pCloneList);
    mt->pTemplateCopies = nullptr;
    mt->ppOwnerPages = nullptr;
    mt->pGroupTable = nullptr;
    mt->pLayout = nullptr;
    mt->pCloneList = nullptr;
    mt->nClones = mt->nOwnerPages = 0;
}

// The clones go first, because their windows and tables are reached only through mt. Clearing the
// work area's pointer makes a second call harmless.
void FreeMyTabContext(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    auto* mt = w ? static_cast<MyTabContext*>(w->pMyTabContext) : nullptr;
    if (!mt) return;
    FreeMyTabClones(mt);
    GlobalFree(mt->pRights);
    GlobalFree(mt);
    w->pMyTabContext = nullptr;
}

// Gives the rectangle stored when the clone was created, in the child's client pixels, not the
// window's current position. FALSE for a control without a clone window.
BOOL GetMyTabClonePlace(const MyTabContext* mt, LONG nCtrlId, RECT* pRect)
{
    const auto* list = mt ? static_cast<const MyTabCloneList*>(mt->pCloneList) : nullptr;
    if (!list || !mt->phCloneWnds || !pRect) return FALSE;
    for (DWORD e = 0; e < list->nCount && e < mt->nClones; ++e)
        if (list->aEntries[e].nCtrlId == nCtrlId && list->aEntries[e].pItem && mt->phCloneWnds[e]) {
            *pRect = list->aEntries[e].pItem->rcPixels;
            return TRUE;
        }
    return FALSE;
}

namespace {
// The stop icons of the constraint engine find the clones through this.
[[maybe_unused]] const bool g_bClonePlaceRegistered = (g_pfnMyTabClonePlace = GetMyTabClonePlace, true);
}  // namespace

// The index also fits ppfnSavedProcs and the clone list. A null hWnd is refused first, since it
// would match the slot of a clone that was never created.
int FindMyTabClone(const MyTabContext* mt, HWND hWnd)
{
    if (!mt || !mt->phCloneWnds || !hWnd) return -1;
    for (DWORD e = 0; e < mt->nClones; ++e)
        if (mt->phCloneWnds[e] == hWnd) return int(e);
    return -1;
}
