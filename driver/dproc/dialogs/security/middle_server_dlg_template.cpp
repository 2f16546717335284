// The generated login dialog's template: which controls each form item gets, with their classes,
// styles and ids. Positions are placeholders; the dialog places everything again in pixels.
#include <cstring>

#include "dproc/dialogs/security/middle_server_dlg.h"

namespace {

constexpr DWORD kLabelBytes = 64, kChoiceBytes = 32;
constexpr DWORD kItemStyle = WS_CHILD | WS_VISIBLE;

// Template fields are written through memcpy, as p is a byte pointer and may not be aligned for
// the wider type.
void put16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }
void put32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
WORD get16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

size_t wlen(LPCWSTR s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// A form text of at most cb bytes (not always terminated) as UTF-16, with " *" for a required item.
// A title of cb bytes has at most cb characters, so out needs cb + 3 units.
void form_title(const BYTE* p, DWORD cb, bool required, WCHAR* out)
{
    // The extra zero byte terminates a label that fills all 64 bytes of its field.
    char sz[kLabelBytes + 1] = {};
    std::memcpy(sz, p, strnlen(reinterpret_cast<const char*>(p), cb));
    // A full label of 64 single-byte characters fills units 0 to 63; the mark goes to 64 and 65
    // and the zero to 66, which is why the buffers have 67 units.
    Utf8ToWide(sz, out, (cb + 1) * sizeof(WCHAR));
    if (required) {
        const size_t n = wlen(out);
        out[n] = u' ';
        out[n + 1] = u'*';
        out[n + 2] = 0;
    }
}

// The header's item count, raised with every control.
void count_one(DlgTemplateWriter* w)
{
    // Offset 8 is the control count of the DLGTEMPLATE header. It rises only after a control is
    // completely written, so it matches what the buffer holds.
    put16(w->pBase + 8, WORD(get16(w->pBase + 8) + 1));
}

BYTE* align4(const DlgTemplateWriter* w, BYTE* p)
{
    // Rounds the offset from the buffer's start up to a multiple of 4, as Windows expects each
    // control to begin on a DWORD boundary: 58 becomes 60, 60 stays.
    return w->pBase + ((size_t(p - w->pBase) + 3) & ~size_t(3));
}

}  // namespace

// Sizes the buffer, so it must keep pace with add_item. The 6 are the fixed controls: check box,
// items group, Verify, separator, OK and CANCEL. A date-time item has 16: nine captions, a group
// box, five edits and a list.
DWORD CountMiddleServerControls(const MiddleServerItemNode* p)
{
    DWORD n = 6;
    for (; p; p = p->pNext) {
        switch (p->nType) {
        case 1: case 2: case 5: case 6: case 9: case 10: n += 2; break;
        case 3: n += 3; break;
        case 4: n += 16; break;
        default: break;
        }
    }
    return n;
}

// Writes one DLGITEMTEMPLATE with its class, title and empty creation data, and returns where the
// next may start. Once a control does not fit, bOverflow stays set and later calls write nothing,
// so callers can chain calls and test the flag once at the end.
BYTE* AddDlgItem(DlgTemplateWriter* w, BYTE* pPos, LPCWSTR pszTitle, WORD wId, WORD wClassAtom, LPCWSTR pszClassName,
                 DWORD dwStyle, short x, short y, short cx, short cy)
{
    BYTE* p = align4(w, pPos);
    const size_t title = wlen(pszTitle), cls = wlen(pszClassName);
    // For the OK button this is 18 + 4 + 6 + 2 = 30 bytes. The 3 more asked for below cover the
    // rounding at the end, which moves the next position to 32.
    const size_t need = 18 + (pszClassName ? (cls + 1) * 2 : 4) + (title + 1) * 2 + 2;
    if (w->bOverflow || p > w->pEnd || size_t(w->pEnd - p) < need + 3) {
        w->bOverflow = TRUE;
        return pPos;
    }
    put32(p, dwStyle);
    put32(p + 4, 0);
    put16(p + 8, WORD(x));
    put16(p + 10, WORD(y));
    put16(p + 12, WORD(cx));
    put16(p + 14, WORD(cy));
    put16(p + 16, wId);
    p += 18;
    if (pszClassName) {
        std::memcpy(p, pszClassName, (cls + 1) * 2);
        p += (cls + 1) * 2;
    } else {
        // The word 0xFFFF says that a class atom follows instead of a class name.
        put16(p, 0xFFFF);
        put16(p + 2, wClassAtom);
        p += 4;
    }
    if (title)
        std::memcpy(p, pszTitle, title * 2);
    // Written for a null title as well, since the template needs at least an empty string here.
    put16(p + title * 2, 0);
    p += (title + 1) * 2;
    put16(p, 0);   // no creation data
    p += 2;
    count_one(w);
    return align4(w, p);
}

BYTE* AddEditItem(DlgTemplateWriter* w, BYTE* pPos, WORD wId, DWORD dwExtraStyle, short x, short y, short cx)
{
    return AddDlgItem(w, pPos, nullptr, wId, DLGCLASS_EDIT, nullptr,
                      kItemStyle | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | dwExtraStyle, x, y, cx, 10);
}

BYTE* AddStaticItem(DlgTemplateWriter* w, BYTE* pPos, LPCWSTR pszTitle, WORD wId, DWORD dwExtraStyle, short x, short y,
                    short cx)
{
    return AddDlgItem(w, pPos, pszTitle, wId, DLGCLASS_STATIC, nullptr, kItemStyle | dwExtraStyle, x, y, cx, 8);
}

namespace {

// Widens the text byte by byte, so it is meant for plain ASCII. Titles are cut at 31 characters to
// keep the final zero, and a null title becomes an empty one.
BYTE* caption_item(DlgTemplateWriter* w, BYTE* pPos, LPCSTR pszTitle, WORD wId, DWORD dwStyle, short x, short y)
{
    WCHAR title[32] = {};
    // The cast to BYTE stops a char above 127 from being sign-extended.
    for (size_t i = 0; pszTitle && pszTitle[i] && i < 31; ++i)
        title[i] = WCHAR(BYTE(pszTitle[i]));
    return AddDlgItem(w, pPos, title, wId, DLGCLASS_STATIC, nullptr, kItemStyle | dwStyle, x, y, 5, 10);
}

}  // namespace

// SS_CENTERIMAGE centres the text vertically; horizontally it stays at the left, unlike the
// slashes and the colon of the centred variant.
BYTE* AddCaptionItem(DlgTemplateWriter* w, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y)
{
    return caption_item(w, pPos, pszTitle, wId, SS_CENTERIMAGE, x, y);
}

BYTE* AddCentredCaptionItem(DlgTemplateWriter* w, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y)
{
    return caption_item(w, pPos, pszTitle, wId, SS_CENTER | SS_CENTERIMAGE, x, y);
}

namespace {

// One item's controls; the template row advances only for lists.
BYTE* add_item(DlgTemplateWriter* w, BYTE* p, const MiddleServerItemNode* n, short* pRow)
{
    const BYTE* item = n->pItem;
    // An entry value of 3 marks a required item and puts the " *" after its label.
    const bool required = item[kItEntry] == 3;
    WCHAR label[kLabelBytes + 3];
    form_title(item + kItLabel, kLabelBytes, required, label);
    const short row = *pRow;
    const WORD idLabel = WORD(n->idLabel), idValue = WORD(n->idValue);
    switch (n->nType) {
    case 1: case 2: case 9: case 10: {
        // Types 9 and 10 always get a plain edit. For types 1 and 2 the byte behind the default
        // value decides: 1 is plain, 2 hides the typing, and with other values the item gets no
        // controls.
        BYTE style = 1;
        if (n->nType == 1)
            style = item[kItTextDefault + 256];
        else if (n->nType == 2)
            style = item[kItNumberDefault + 4];
        if (style != 1 && style != 2)
            return p;   // the ids stay taken; nothing is shown
        p = AddStaticItem(w, p, label, idLabel, SS_LEFT, 9, row, 168);
        return AddEditItem(w, p, idValue, style == 2 ? ES_PASSWORD : 0, 9, row, 168);
    }
    case 3: {
        WCHAR first[kChoiceBytes + 3], second[kChoiceBytes + 3];
        form_title(item + kItChoiceDefault + 1, kChoiceBytes, false, first);
        // The second choice lies directly behind the first: 1 + 32 = 33 bytes from
        // kItChoiceDefault.
        form_title(item + kItChoiceDefault + 33, kChoiceBytes, false, second);
        p = AddDlgItem(w, p, label, idLabel, DLGCLASS_BUTTON, nullptr, kItemStyle | BS_GROUPBOX, 9, row, 168, 30);
        // WS_GROUP on the first button alone ties the two together, so that choosing one clears
        // the other.
        p = AddDlgItem(w, p, first, idValue, DLGCLASS_BUTTON, nullptr,
                       kItemStyle | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 13, row, 160, 10);
        return AddDlgItem(w, p, second, WORD(idValue + 1), DLGCLASS_BUTTON, nullptr,
                          kItemStyle | BS_AUTORADIOBUTTON | WS_TABSTOP, 13, row, 160, 10);
    }
    case 4: {
        // Fallback texts: the layout replaces each one for which a display string exists.
        static const char* const kCaptions[6] = {"Year", "Month", "Day", "Hour", "Minute", "Timezone"};
        for (WORD i = 0; i < 6; ++i)
            p = AddCaptionItem(w, p, kCaptions[i], WORD(idLabel + i), 9, row);
        p = AddCentredCaptionItem(w, p, "/", WORD(idLabel + 6), 9, row);
        p = AddCentredCaptionItem(w, p, "/", WORD(idLabel + 7), 9, row);
        p = AddCentredCaptionItem(w, p, ":", WORD(idLabel + 8), 9, row);
        p = AddDlgItem(w, p, label, WORD(idLabel + 9), DLGCLASS_BUTTON, nullptr, kItemStyle | BS_GROUPBOX, 9, row,
                       168, 30);
        for (WORD i = 0; i < 5; ++i)
            p = AddEditItem(w, p, WORD(idValue + i), 0, 9, row, 20);
        return AddDlgItem(w, p, nullptr, WORD(idValue + 5), DLGCLASS_COMBO, nullptr,
                          kItemStyle | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 9, row, 60, 60);
    }
    case 5:
        p = AddStaticItem(w, p, label, idLabel, SS_LEFT, 9, row, 168);
        return AddStaticItem(w, p, nullptr, idValue, SS_LEFT, 9, row, 168);
    case 6:
        p = AddStaticItem(w, p, label, idLabel, SS_LEFT, 9, row, 168);
        p = AddDlgItem(w, p, nullptr, idValue, DLGCLASS_COMBO, nullptr,
                       kItemStyle | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 9, row, 168, 60);
        *pRow = short(row + 12);
        return p;
    default:
        return p;
    }
}

}  // namespace

// The block comes from GlobalAlloc and the caller frees it with GlobalFree. Null means no memory
// or a template that did not fit; pcbUsed is written only on success.
BYTE* BuildMiddleServerDlgTemplate(const MiddleServerItemNode* pList, DWORD* pcbUsed)
{
    const DWORD cb = MiddleServerTemplateBytes(CountMiddleServerControls(pList));
    auto* base = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
    if (!base)
        return nullptr;
    DlgTemplateWriter w{base, base + cb, FALSE};
    put32(base, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    put32(base + 4, WS_EX_TOPMOST);
    put16(base + 8, 0);
    put16(base + 10, 22);
    put16(base + 12, 17);
    put16(base + 14, 180);
    put16(base + 16, 23);
    // Behind the 18-byte header come menu, class, title, and, because of DS_SETFONT, point size
    // and face name, in this fixed order.
    BYTE* p = base + 18;
    put16(p, 0);   // no menu
    put16(p + 2, 0);   // the dialog class
    static const WCHAR kTitle[] = u"???";
    // sizeof counts the final zero, which must be in the template: the title takes 8 bytes and the
    // face name 26, so the header ends at 58 and the first control starts at 60.
    std::memcpy(p + 4, kTitle, sizeof kTitle);
    p += 4 + sizeof kTitle;
    put16(p, 9);
    static const WCHAR kFace[] = u"MS Shell Dlg";
    std::memcpy(p + 2, kFace, sizeof kFace);
    p += 2 + sizeof kFace;

    p = AddDlgItem(&w, p, u"Public user", IDC_MSA_PUBLIC_USER, 0, u"Button",
                   WS_CHILD | BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 9, 13, 168, 10);
    // Created without WS_VISIBLE; the layout shows it only when there are items to frame.
    p = AddDlgItem(&w, p, nullptr, IDC_MSA_ITEMS_GROUP, DLGCLASS_BUTTON, nullptr, WS_CHILD | BS_GROUPBOX, 5, 17, 500, 17);
    short row = 37;
    for (const MiddleServerItemNode* n = pList; n; n = n->pNext)
        p = add_item(&w, p, n, &row);
    const DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
    p = AddDlgItem(&w, p, u"Verify", IDC_MSA_VERIFY, DLGCLASS_BUTTON, nullptr, kButton | BS_DEFPUSHBUTTON, 40, row, 42, 10);
    // Must stay directly behind Verify, because the layout finds it as that button's next sibling.
    p = AddDlgItem(&w, p, nullptr, IDC_MSA_SEPARATOR, DLGCLASS_STATIC, nullptr,
                   WS_CHILD | SS_ETCHEDHORZ | WS_VISIBLE | WS_GROUP, 5, row, 42, 10);
    p = AddDlgItem(&w, p, u"OK", IDOK, DLGCLASS_BUTTON, nullptr, kButton | BS_DEFPUSHBUTTON, 90, row, 42, 10);
    p = AddDlgItem(&w, p, u"CANCEL", IDCANCEL, DLGCLASS_BUTTON, nullptr, kButton, 135, row, 42, 10);
    // Grows the height to fit the button row: 37 gives 64, and one list item, which moves the row
    // to 49, gives 76.
    if (get16(base + 16) < row + 22)
        put16(base + 16, WORD(row + 27));
    // One test covers all the calls above, since the flag never clears; a partly filled template
    // is dropped.
    if (w.bOverflow) {
        GlobalFree(base);
        return nullptr;
    }
    if (pcbUsed)
        *pcbUsed = DWORD(p - base);
    return base;
}
