/*
 * Moves colour settings between the OEMDEV document and the controls of a dialog page: it fills
 * the combos, selects what the document holds, reads choices back and draws the items. One table
 * gives each control its kind, its option list and the byte offset of its field, and the public
 * functions look up the row and act by its kind. The page context comes from the dialog's
 * DWLP_USER slot and leads to the document. A combo has to be filled before it is selected,
 * because selection searches the item data, and for several kinds a value not found is replaced in
 * the document.
 */
#include "ddproc/dialogs/color_controls.h"

#include <cstddef>
#include <cstring>

#include "ddproc/dialogs/color_items.h"

namespace {

// The kinds differ mostly in what happens when the stored value is not in the list. K_PLAIN shows
// no selection and leaves the document alone; K_FALLBACK and K_RGB take the first item and write
// it back; K_DEST and K_SIM first look for a profile by its download name.
enum Kind { K_PLAIN, K_FALLBACK, K_RGB, K_DEST, K_SIM, K_CHECK, K_RADIO };
enum ListId { L_NONE, L_RGB, L_MATCH, L_GRAY, L_HALFTONE, L_DEST, L_DEST_SINGLE, L_SIM, L_CMYK, L_COMMON };

// One row per control. The object picks the column of the option tables, and field and record are
// byte offsets, so one piece of code can serve all the controls.
struct ColorControl {
    WORD id;
    Kind kind;
    ListId list;
    DdObjectKind object;
    DWORD field;      // offset in OEMDEV
    DWORD cb;         // 1 or 2
    DWORD record;     // the profile record beside the field, or 0
};

#define AT(f) DWORD(offsetof(OEMDEV, f))
// The three bytes at the start of each Color block are match, halftone and gray in that order,
// which is why gray has + 2 and halftone + 1 although gray is listed first. The two radio buttons
// share one byte: 1 means the image settings.
const ColorControl kColorControls[] = {
    {CS_IMG_RGB, K_RGB, L_RGB, DD_IMAGE, AT(nImageRGBColor), 2, AT(ImageRGBSc)},
    {CS_IMG_MATCH, K_PLAIN, L_MATCH, DD_IMAGE, AT(ColorImage) + 0, 1, 0},
    {CS_IMG_GRAY, K_PLAIN, L_GRAY, DD_IMAGE, AT(ColorImage) + 2, 1, 0},
    {CS_IMG_DEST, K_DEST, L_DEST, DD_IMAGE, AT(nImageDestColor), 2, AT(ImageDestSc)},
    {CS_IMG_HALFTONE, K_PLAIN, L_HALFTONE, DD_IMAGE, AT(ColorImage) + 1, 1, 0},
    {CS_IMG_EDGE, K_CHECK, L_NONE, DD_IMAGE, AT(bImageEdgeEnhance), 1, 0},
    {CS_TEXT_RGB, K_RGB, L_RGB, DD_TEXT, AT(nCharRGBColor), 2, AT(CharRGBSc)},
    {CS_TEXT_MATCH, K_PLAIN, L_MATCH, DD_TEXT, AT(ColorChar) + 0, 1, 0},
    {CS_TEXT_GRAY, K_PLAIN, L_GRAY, DD_TEXT, AT(ColorChar) + 2, 1, 0},
    {CS_TEXT_DEST, K_DEST, L_DEST, DD_TEXT, AT(nCharDestColor), 2, AT(CharDestSc)},
    {CS_TEXT_HALFTONE, K_PLAIN, L_HALFTONE, DD_TEXT, AT(ColorChar) + 1, 1, 0},
    {CS_TEXT_EDGE, K_CHECK, L_NONE, DD_TEXT, AT(bCharEdgeEnhance), 1, 0},
    {CS_GRAPH_RGB, K_RGB, L_RGB, DD_GRAPH, AT(nGraphicsRGBColor), 2, AT(GraphRGBSc)},
    {CS_GRAPH_MATCH, K_PLAIN, L_MATCH, DD_GRAPH, AT(ColorGraphics) + 0, 1, 0},
    {CS_GRAPH_GRAY, K_PLAIN, L_GRAY, DD_GRAPH, AT(ColorGraphics) + 2, 1, 0},
    {CS_GRAPH_DEST, K_DEST, L_DEST, DD_GRAPH, AT(nGraphDestColor), 2, AT(GraphDestSc)},
    {CS_GRAPH_HALFTONE, K_PLAIN, L_HALFTONE, DD_GRAPH, AT(ColorGraphics) + 1, 1, 0},
    {CS_GRAPH_EDGE, K_CHECK, L_NONE, DD_GRAPH, AT(bGraphEdgeEnhance), 1, 0},
    {CS_SIMULATION, K_SIM, L_SIM, DD_IMAGE, AT(nSimProfileMode), 2, AT(SimProfile)},
    {CS_MATCH_PAPER, K_CHECK, L_NONE, DD_IMAGE, AT(bMatchPaperColor), 1, 0},
    {CS_CMYK_GRAY, K_FALLBACK, L_CMYK, DD_IMAGE, AT(nSimCMYKGray), 2, 0},
    {CS_COMMON_RGB, K_FALLBACK, L_COMMON, DD_IMAGE, AT(nCommonRGBColor), 2, 0},
    {CS_SAME_AS_IMAGE, K_RADIO, L_NONE, DD_GRAPH, AT(nColorGraphics), 1, 0},
    {CS_SAME_AS_TEXT, K_RADIO, L_NONE, DD_GRAPH, AT(nColorGraphics), 1, 0},
    {CS_DESTINATION, K_DEST, L_DEST_SINGLE, DD_IMAGE, AT(nDestProfileMode), 2, AT(DestProfile)},
};
#undef AT

// Null for an ID that has no row; the public functions then do nothing or report failure.
const ColorControl* control_of(WORD id)
{
    for (const ColorControl& s : kColorControls)
        if (s.id == id) return &s;
    return nullptr;
}

// Valid only once the page has stored its context in DWLP_USER.
DdPageContext context_of(HWND hDlg) { return reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }
OEMDEV* doc_of(HWND hDlg) { return DdGetDocDMode(context_of(hDlg)); }

BYTE* at(OEMDEV* p, DWORD off) { return reinterpret_cast<BYTE*>(p) + off; }
const BYTE* at(const OEMDEV* p, DWORD off) { return reinterpret_cast<const BYTE*>(p) + off; }

// A two-byte field is read unsigned, so 0xFFFF comes back as 65535 and not as -1. Item data has to
// lie in 0 to 65535, or 0 to 255 for a one-byte field, to be found again by find_data().
LONG field_of(const OEMDEV* p, const ColorControl& s)
{
    if (s.cb == 1) return *at(p, s.field);
    WORD w;
    std::memcpy(&w, at(p, s.field), 2);
    return w;
}
// A field takes the low bits of an item's data.
void set_field(OEMDEV* p, const ColorControl& s, LONG v)
{
    if (s.cb == 1) {
        *at(p, s.field) = BYTE(v);
        return;
    }
    const WORD w = WORD(v);
    std::memcpy(at(p, s.field), &w, 2);
}
ProfileEntry* record_of(OEMDEV* p, const ColorControl& s) { return reinterpret_cast<ProfileEntry*>(at(p, s.record)); }
const ProfileEntry* record_of(const OEMDEV* p, const ColorControl& s)
{
    return reinterpret_cast<const ProfileEntry*>(at(p, s.record));
}

LRESULT send(HWND hDlg, WORD id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendDlgItemMessageW(hDlg, id, msg, wp, lp); }

// The data of the combo's selection; false without a combo or a selection.
bool selected_data(HWND hDlg, WORD id, LONG* v, LRESULT* index = nullptr)
{
    // Without this test a message to an absent control would return 0, which would pass for the
    // first item. On failure *v is left unset, so callers must not use it.
    if (!GetDlgItem(hDlg, id)) return false;
    const LRESULT k = send(hDlg, id, CB_GETCURSEL);
    if (k == CB_ERR) return false;
    *v = LONG(send(hDlg, id, CB_GETITEMDATA, WPARAM(k)));
    if (index) *index = k;
    return true;
}

// Gives the index of the first item with this data. An absent or empty combo counts 0 items and so
// gives CB_ERR.
LRESULT find_data(HWND hDlg, WORD id, LONG v)
{
    const LRESULT n = send(hDlg, id, CB_GETCOUNT);
    for (LRESULT i = 0; i < n; ++i)
        if (LONG(send(hDlg, id, CB_GETITEMDATA, WPARAM(i))) == v) return i;
    return CB_ERR;
}

// Copies at most N - 1 characters and always terminates. The source needs no terminator if cchSrc
// is its full size.
template <size_t N> void copy_text(WCHAR (&dst)[N], const WCHAR* src, size_t cchSrc)
{
    size_t i = 0;
    for (; i + 1 < N && i < cchSrc && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// The download name identifies a profile, without regard to case. The buffers hold 42 characters
// so that a name filling all 41 is compared whole.
bool same_download_name(const ProfileEntry& a, const ProfileEntry& b)
{
    WCHAR x[42], y[42];
    copy_text(x, a.szDownloadName, 41);
    copy_text(y, b.szDownloadName, 41);
    return lstrcmpiW(x, y) == 0;
}

// The record of an RGB source choice: a resident profile's copy, else zeroed with the option's name.
void set_rgb_record(OEMDEV* p, const ColorControl& s, DdPageContext ctx, LONG v)
{
    ProfileEntry* rec = record_of(p, s);
    // Zeroed first, so a profile or an option that cannot be found leaves an empty record and not
    // the previous choice's.
    std::memset(rec, 0, sizeof *rec);
    // From this base upward a value is a profile's index: the base plus 2 means the sheet's
    // profile 2.
    if (v >= COLOR_PROFILE_ITEM_RGB) {
        if (const ProfileEntry* e = GetSheetProfile(ctx, CPL_RGB_SOURCE, v - COLOR_PROFILE_ITEM_RGB))
            std::memcpy(rec, e, sizeof *rec);
        return;
    }
    if (const DdOptionRow* r = FindColorOption(ColorControlList(s.id, ctx), v)) {
        WCHAR name[41] = {};
        // The destination sets the limit: a text of 45 characters keeps its first 40 here,
        // followed by the terminator.
        copy_text(name, r->text, 48);
        std::memcpy(rec->szProfileName, name, sizeof name);
    }
}

// An RGB source read: with profiles the record follows, and a profile the sheet no longer holds
// takes the combo's first choice instead.
void read_rgb(HWND hDlg, const ColorControl& s, OEMDEV* p, bool profiles)
{
    LONG v;
    if (!selected_data(hDlg, s.id, &v)) return;
    const DdPageContext ctx = context_of(hDlg);
    // The CB_SETCURSEL in the condition runs only for a lost profile, and v changes only if that
    // selection succeeds.
    if (profiles && v >= COLOR_PROFILE_ITEM_RGB && !GetSheetProfile(ctx, CPL_RGB_SOURCE, v - COLOR_PROFILE_ITEM_RGB) &&
        send(hDlg, s.id, CB_SETCURSEL, 0) != CB_ERR)
        v = LONG(send(hDlg, s.id, CB_GETITEMDATA, 0));
    set_field(p, s, v);
    // Has to use the v that was stored, after any replacement, so that field and record describe
    // the same source.
    if (profiles) set_rgb_record(p, s, ctx, v);
}

void read_dest(HWND hDlg, const ColorControl& s, OEMDEV* p)
{
    LONG v;
    LRESULT k;
    if (!selected_data(hDlg, s.id, &v, &k)) return;   // no choice: the field keeps its value
    const ProfileEntry* e =
        v >= COLOR_PROFILE_ITEM ? GetSheetProfile(context_of(hDlg), CPL_DESTINATION, v - COLOR_PROFILE_ITEM) : nullptr;
    if (e) {
        // Every profile is stored under the same field value, and the record beside it tells which
        // one is meant. Item COLOR_PROFILE_ITEM + 2 is thus saved as COLOR_PROFILE_ITEM with a
        // copy of profile 2, and select_one() finds it again by its download name.
        set_field(p, s, COLOR_PROFILE_ITEM);
        std::memcpy(record_of(p, s), e, sizeof(ProfileEntry));
        return;
    }
    // Any choice that is not a held profile ends here, with the first item selected, field 0 and
    // an empty record.
    if (k != 0) send(hDlg, s.id, CB_SETCURSEL, 0);   // a profile no longer held: automatic
    set_field(p, s, 0);
    std::memset(record_of(p, s), 0, sizeof(ProfileEntry));
}

void read_one(HWND hDlg, const ColorControl& s, OEMDEV* p, bool profiles)
{
    LONG v;
    switch (s.kind) {
    case K_PLAIN:
    case K_FALLBACK:
        if (selected_data(hDlg, s.id, &v)) set_field(p, s, v);
        return;
    case K_RGB:
        read_rgb(hDlg, s, p, profiles);
        return;
    case K_DEST:
        read_dest(hDlg, s, p);
        return;
    case K_SIM:
        // This call gets only the dialog, so the document passed in p plays no part for this kind.
        ReadSimulationProfile(hDlg);
        return;
    case K_CHECK:
        // An absent box would read as unchecked and clear the setting.
        if (GetDlgItem(hDlg, s.id)) set_field(p, s, IsDlgButtonChecked(hDlg, s.id) == BST_CHECKED ? 1 : 0);
        return;
    case K_RADIO:
        // Variant C leaves the Graphics RGB source and its record as they are.
        ReadGraphicsRadiosC(hDlg, s.id, p);
        return;
    }
}

// Shows the value held in p. Where the value has to be replaced, the write goes to the page's own
// document from doc_of(), since p is const.
void select_one(HWND hDlg, const ColorControl& s, const OEMDEV* p, bool profiles)
{
    const LONG v = field_of(p, s);
    switch (s.kind) {
    case K_PLAIN:
        // When nothing is found, CB_ERR (-1) is passed on and clears the selection, while the
        // document keeps its value.
        send(hDlg, s.id, CB_SETCURSEL, WPARAM(find_data(hDlg, s.id, v)));
        return;
    case K_FALLBACK:
    case K_RGB: {
        const LRESULT k = find_data(hDlg, s.id, v);
        if (k != CB_ERR) {
            send(hDlg, s.id, CB_SETCURSEL, WPARAM(k));
            return;
        }
        // A value the list lacks moves to the first choice, written back at once.
        send(hDlg, s.id, CB_SETCURSEL, 0);
        // If the combo is absent, reading it back finds no selection and the document stays
        // unchanged.
        if (OEMDEV* doc = doc_of(hDlg)) read_one(hDlg, s, doc, profiles);
        return;
    }
    case K_DEST: {
        // Value 0 is the first item by definition. For other values CB_ERR means not found yet and
        // keeps the loop below running.
        LRESULT k = v == 0 ? 0 : CB_ERR;
        if (v != 0) {
            DWORD n = 0;
            const ProfileEntry* list = GetSheetProfiles(context_of(hDlg), CPL_DESTINATION, &n);
            for (DWORD j = 0; list && j < n && k == CB_ERR; ++j)
                if (same_download_name(list[j], *record_of(p, s))) k = find_data(hDlg, s.id, COLOR_PROFILE_ITEM + LONG(j));
        }
        if (k != CB_ERR) {
            send(hDlg, s.id, CB_SETCURSEL, WPARAM(k));
            return;
        }
        send(hDlg, s.id, CB_SETCURSEL, 0);
        // With the first item now selected, this read sets the field to 0 and clears the record.
        if (OEMDEV* doc = doc_of(hDlg)) read_dest(hDlg, s, doc);
        return;
    }
    case K_SIM: {
        // The stored value is tried as item data first; the download name counts only when no item
        // carries that value.
        LRESULT k = find_data(hDlg, s.id, v);
        if (k == CB_ERR) {
            DWORD n = 0;
            const ProfileEntry* list = GetSheetProfiles(context_of(hDlg), CPL_SIMULATION, &n);
            for (DWORD j = 0; list && j < n && k == CB_ERR; ++j)
                if (same_download_name(list[j], *record_of(p, s))) k = find_data(hDlg, s.id, COLOR_PROFILE_ITEM + LONG(j));
        }
        if (k != CB_ERR) {
            send(hDlg, s.id, CB_SETCURSEL, WPARAM(k));
            return;
        }
        send(hDlg, s.id, CB_SETCURSEL, 0);
        ReadSimulationProfile(hDlg);
        return;
    }
    case K_CHECK:
        if (GetDlgItem(hDlg, s.id)) CheckDlgButton(hDlg, s.id, v ? BST_CHECKED : BST_UNCHECKED);
        return;
    case K_RADIO:
        // Either button's row sets both buttons, so they cannot disagree. Any value other than 1
        // checks the text button.
        if (GetDlgItem(hDlg, CS_SAME_AS_IMAGE)) CheckDlgButton(hDlg, CS_SAME_AS_IMAGE, v == 1 ? BST_CHECKED : BST_UNCHECKED);
        if (GetDlgItem(hDlg, CS_SAME_AS_TEXT)) CheckDlgButton(hDlg, CS_SAME_AS_TEXT, v == 1 ? BST_UNCHECKED : BST_CHECKED);
        return;
    }
}

void fill(HWND hDlg, WORD wId, bool profiles)
{
    const ColorControl* s = control_of(wId);
    if (!s || !GetDlgItem(hDlg, wId)) return;
    const DdPageContext ctx = context_of(hDlg);
    // Emptying first keeps a second fill from doubling the items. It also drops the selection, so
    // a select call has to follow.
    send(hDlg, wId, CB_RESETCONTENT);
    // The list ends at the first row with an empty key.
    for (const DdOptionRow* r = ColorControlList(wId, ctx); r && r->key[0]; ++r) {
        WCHAR text[49];
        copy_text(text, r->text, 48);
        const LRESULT i = send(hDlg, wId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The data goes to the index the combo returned, which in a sorted combo need not be the
        // last one. Errors are negative and skipped.
        if (i >= 0) send(hDlg, wId, CB_SETITEMDATA, WPARAM(i), r->value);
    }
    if (s->kind == K_RGB && profiles) AppendRgbSourceProfileItems(hDlg, wId);
    if (s->kind != K_SIM && s->kind != K_DEST) return;
    DWORD n = 0;
    const ProfileEntry* list = GetSheetProfiles(ctx, s->kind == K_SIM ? CPL_SIMULATION : CPL_DESTINATION, &n);
    for (DWORD j = 0; list && j < n; ++j) {
        WCHAR text[COLOR_ITEM_TEXT_CCH];
        // A skipped profile still uses up its j, so item data stays an index into the sheet's
        // list: with the second of three skipped, the items carry the base plus 0 and plus 2.
        if (!FormatColorProfileItem(list + j, text)) continue;
        const LRESULT i = send(hDlg, wId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (i >= 0) send(hDlg, wId, CB_SETITEMDATA, WPARAM(i), COLOR_PROFILE_ITEM + LPARAM(j));
    }
}

// The Graphics settings from the object the checked radio button names.
void read_radios(HWND hDlg, OEMDEV* p, char variant)
{
    // Pages without the radio buttons keep their Graphics settings.
    if (!GetDlgItem(hDlg, CS_SAME_AS_IMAGE)) return;
    const bool image = IsDlgButtonChecked(hDlg, CS_SAME_AS_IMAGE) == BST_CHECKED;
    p->nColorGraphics = image ? 1 : 0;
    const WORD rgb = image ? CS_IMG_RGB : CS_TEXT_RGB, match = image ? CS_IMG_MATCH : CS_TEXT_MATCH;
    const WORD gray = image ? CS_IMG_GRAY : CS_TEXT_GRAY, halftone = image ? CS_IMG_HALFTONE : CS_TEXT_HALFTONE;
    LONG v;
    // Variant A copies the source value only, B the record as well, and C neither.
    if (variant != 'C' && selected_data(hDlg, rgb, &v)) {
        p->nGraphicsRGBColor = SHORT(v);
        if (variant == 'B') {
            const ColorControl* g = control_of(CS_GRAPH_RGB);
            const DdPageContext ctx = context_of(hDlg);
            // A profile the sheet no longer holds takes the Graphics list's first source.
            if (v >= COLOR_PROFILE_ITEM_RGB && !GetSheetProfile(ctx, CPL_RGB_SOURCE, v - COLOR_PROFILE_ITEM_RGB)) {
                // The replacement comes from the Graphics list itself, or is 0 if that list is
                // empty; the image or text combo is not changed.
                const DdOptionRow* first = GetGraphicsRgbSourceList(ctx);
                v = first && first->key[0] ? first->value : 0;
                p->nGraphicsRGBColor = SHORT(v);
            }
            set_rgb_record(p, *g, ctx, v);
        }
    }
    // Each of these is copied only if its combo exists and has a selection; otherwise the Graphics
    // byte keeps its value.
    if (selected_data(hDlg, match, &v)) p->ColorGraphics.nColorChg = BYTE(v);
    if (selected_data(hDlg, gray, &v)) p->ColorGraphics.nMkBlack = BYTE(v);
    if (selected_data(hDlg, halftone, &v)) p->ColorGraphics.nScreen = BYTE(v);
}

}  // namespace

// Null for an unknown ID and for check boxes and radio buttons, which have no list. Callers have
// to test for it.
const DdOptionRow* ColorControlList(WORD wId, DdPageContext ctx)
{
    const ColorControl* s = control_of(wId);
    if (!s) return nullptr;
    const DdColorTables& t = GetDDProcTables();
    switch (s->list) {
    case L_RGB:
        return s->object == DD_IMAGE  ? GetImageRgbSourceList(ctx)
               : s->object == DD_TEXT ? GetTextRgbSourceList(ctx)
                                      : GetGraphicsRgbSourceList(ctx);
    case L_MATCH: return t.colorMatch[s->object];
    case L_GRAY: return t.gray[s->object];
    case L_HALFTONE: return t.halftone[s->object];
    // The cast relies on these rows having the layout of DdOptionRow, since fill() walks them by
    // key, text and value.
    case L_DEST: return reinterpret_cast<const DdOptionRow*>(t.destNames[s->object]);
    case L_DEST_SINGLE: return t.destination;
    case L_SIM: return t.simulation;
    case L_CMYK: return t.cmykGray;
    case L_COMMON: return t.rgbKinds;
    case L_NONE: break;
    }
    return nullptr;
}

// The flag matters only for RGB source combos; destination and simulation combos list the sheet's
// profiles in either case.
void FillColorCombo(HWND hDlg, WORD wId, const OEMDEV*) { fill(hDlg, wId, false); }
void FillRgbSourceWithProfiles(HWND hDlg, WORD wId, const OEMDEV*) { fill(hDlg, wId, true); }

void SelectColorControl(HWND hDlg, WORD wId, const OEMDEV* pDoc)
{
    if (const ColorControl* s = control_of(wId); s && pDoc) select_one(hDlg, *s, pDoc, false);
}

void SelectRgbSourceWithProfiles(HWND hDlg, WORD wId, const OEMDEV* pDoc)
{
    if (const ColorControl* s = control_of(wId); s && pDoc) select_one(hDlg, *s, pDoc, true);
}

void ReadColorControl(HWND hDlg, WORD wId, OEMDEV* pDoc)
{
    if (const ColorControl* s = control_of(wId); s && pDoc) read_one(hDlg, *s, pDoc, false);
}

void ReadRgbSourceWithProfiles(HWND hDlg, WORD wId, OEMDEV* pDoc)
{
    if (const ColorControl* s = control_of(wId); s && pDoc) read_one(hDlg, *s, pDoc, true);
}

void ReadGraphicsRadiosA(HWND hDlg, WORD, OEMDEV* pDoc) { if (pDoc) read_radios(hDlg, pDoc, 'A'); }
void ReadGraphicsRadiosB(HWND hDlg, WORD, OEMDEV* pDoc) { if (pDoc) read_radios(hDlg, pDoc, 'B'); }
void ReadGraphicsRadiosC(HWND hDlg, WORD, OEMDEV* pDoc) { if (pDoc) read_radios(hDlg, pDoc, 'C'); }

void DrawColorComboItem(HWND hDlg, const DRAWITEMSTRUCT* pItem)
{
    const ColorControl* s = pItem ? control_of(WORD(pItem->CtlID)) : nullptr;
    if (!s) return;
    const DdOptionRow* list = ColorControlList(s->id, context_of(hDlg));
    switch (s->kind) {
    case K_RGB:
        DrawRgbSourceItem(hDlg, pItem, list);
        return;
    case K_FALLBACK:
        // Of the two fallback combos only this one holds RGB sources; the CMYK gray combo goes on
        // to the general drawing below.
        if (s->id == CS_COMMON_RGB) {
            DrawRgbSourceItem(hDlg, pItem, list);
            return;
        }
        break;
    case K_SIM:
        DrawSimulationItem(hDlg, pItem);
        return;
    case K_DEST:
        DrawDestinationItem(hDlg, pItem, list);
        return;
    default:
        break;
    }
    DrawColorOptionItem(hDlg, pItem, list);
}

BOOL GetColorControlSpans(WORD wId, DWORD* pdwField, DWORD* pcbField, DWORD* pdwRecord, DWORD* pcbRecord)
{
    const ColorControl* s = control_of(wId);
    // The four outputs are left untouched for an unknown control.
    if (!s) return FALSE;
    *pdwField = s->field;
    *pcbField = s->cb;
    *pdwRecord = s->record;
    *pcbRecord = s->record ? DWORD(sizeof(ProfileEntry)) : 0;
    // These spans replace the row's own and rely on nColorGraphics lying behind ColorGraphics, and
    // GraphRGBSc behind nGraphicsRGBColor. If ColorGraphics were at 100 and nColorGraphics at 103,
    // the first span would be 103 + 1 - 100 = 4 bytes.
    if (s->kind == K_RADIO) {
        // The buttons write the Graphics bytes beside nColorGraphics, its source and that source's record.
        *pdwField = DWORD(offsetof(OEMDEV, ColorGraphics));
        *pcbField = DWORD(offsetof(OEMDEV, nColorGraphics) + 1 - offsetof(OEMDEV, ColorGraphics));
        *pdwRecord = DWORD(offsetof(OEMDEV, nGraphicsRGBColor));
        *pcbRecord = DWORD(offsetof(OEMDEV, GraphRGBSc) + sizeof(ProfileEntry) - offsetof(OEMDEV, nGraphicsRGBColor));
    }
    return TRUE;
}
