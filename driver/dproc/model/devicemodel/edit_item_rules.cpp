// Edit-field input rules: the loader over the item sections, unit conversion, the checks of the pages
// and the two exports.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

// Holds the input rules of the edit fields and applies them to what the user types.
// LoadEditItemRules fills EditItemTable, and the checks look a rule up by control id or by item
// name; a field without a rule is accepted. A check reads the control's text, tests its
// characters, and compares its value after the rule's bounds have been converted to the display
// unit. Depending on the rule, a bad entry is filtered, replaced by the nearest bound or reported
// in a message box. The checks return 1 to go on and 0 once a message was shown.
EditItemEntry EditItemTable[kEditItemRows + 1] = {EDIT_ITEM_TABLE_ROWS};

namespace {

constexpr int kTextCch = 1024;

LONG wlen(LPCWSTR p)
{
    LONG n = 0;
    if (p) while (p[n]) ++n;
    return n;
}

// Depends on the four unit constants being consecutive; any other number means a plain value
// without a unit.
bool is_unit(LONG u) { return u >= UNIT_MM && u <= UNIT_IN1000; }

// num / den of a magnitude with the rounding of a bound.
int64_t divide(int64_t num, int64_t den, LONG rounding)
{
    // A minimum is rounded up and a maximum down, so a converted bound does not admit values
    // outside the original range. 10 mm is 39.37 hundredths of an inch: 40 as a minimum, 39 as a
    // maximum.
    if (rounding == ROUND_MIN) return (num + den - 1) / den;
    if (rounding == ROUND_MAX) return num / den;
    return (num + den / 2) / den;
}

bool ascii_digits(LPCWSTR p)
{
    // Empty text does not count as a number, and neither does one with a sign or a point.
    if (!p || !*p) return false;
    for (; *p; ++p)
        if (*p < u'0' || *p > u'9') return false;
    return true;
}

// Decimal text with up to `decimals` decimals, times 10^decimals; blanks, sign, digits, point.
LONG parse_fixed(LPCWSTR p, int decimals)
{
    while (*p == u' ' || *p == u'\t') ++p;
    bool neg = false;
    if (*p == u'-' || *p == u'+') neg = *p++ == u'-';
    int64_t v = 0;
    // Once the value reaches 100000000000, further digits are skipped. That leaves room in 64 bits
    // for the decimals still to come.
    for (; *p >= u'0' && *p <= u'9'; ++p) v = v < 100000000000LL ? v * 10 + (*p - u'0') : v;
    int d = 0;
    // Surplus decimals are read but dropped without rounding: 1.239 with two decimals gives 123.
    if (*p == u'.')
        for (++p; *p >= u'0' && *p <= u'9'; ++p)
            if (d < decimals) { v = v * 10 + (*p - u'0'); ++d; }
    // Fills up missing decimals: 8.5 with two decimals goes from 85 to 850.
    for (; d < decimals; ++d) v *= 10;
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return LONG(neg ? -v : v);
}

void fmt(LPWSTR out, DWORD cch, LPCWSTR f, std::initializer_list<PlatFmtArg> args)
{
    PlatFormatMessageText(out, cch, f, args.begin(), args.size());
}

void fixed(LONG v, int decimals, LPWSTR out, DWORD cch)
{
    const LONG div = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    // The sign is printed separately, because the whole part of -5 tenths is 0 and would lose it;
    // the result is -0.5. The 64-bit step allows the smallest LONG to be negated.
    const int64_t m = v < 0 ? -int64_t(v) : v;
    const LPCWSTR f = decimals == 1 ? u"%s%d.%01d" : decimals == 2 ? u"%s%d.%02d" : u"%s%d.%03d";
    fmt(out, cch, f, {PlatFmtWStr(v < 0 ? u"-" : u""), PlatFmtInt(INT(m / div)), PlatFmtInt(INT(m % div))});
}

EditItemRule* rule_by_name(LPCSTR name)
{
    // An entry with an empty name ends the table. The comparison ignores case.
    for (EditItemEntry* e = EditItemTable; e->szItem[0]; ++e)
        if (name && lstrcmpiA(e->szItem, name) == 0) return e->pRule;
    return nullptr;
}

// The text of the control, wide and ANSI.
void read_texts(HWND hDlg, int id, WCHAR* w, char* a)
{
    // Both buffers start empty, so a control that is not there reads as empty text.
    w[0] = 0;
    a[0] = 0;
    GetDlgItemTextW(hDlg, id, w, kTextCch);
    // The ANSI buffer is twice as long because a character can take two bytes in a double-byte
    // code page.
    WideCharToMultiByte(CP_ACP, 0, w, -1, a, kTextCch * 2, nullptr, nullptr);
}

void put_back(HWND hDlg, int id, LPCWSTR text, LONG caretShift)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h) return;
    DWORD start = 0, stop = 0;
    // The caret must be read before the text is set, since setting the text moves it.
    SendMessageW(h, EM_GETSEL, WPARAM(&start), LPARAM(&stop));
    SetWindowTextW(h, text);
    const LONG len = wlen(text);
    // Moves the caret left by the number of characters removed, so typing continues at the same
    // place: from 5 to 4 after one refused character.
    LONG s = LONG(start) - caretShift;
    if (s < 0) s = 0;
    if (s > len) s = len;
    SendMessageW(h, EM_SETSEL, WPARAM(s), LPARAM(s));
}

void bounds_in_unit(const EditItemRule& r, LONG ru, LONG du, LONG* lo, LONG* hi)
{
    *lo = r.nMinValue;
    *hi = r.nMaxValue;
    // EDIT_NO_BOUND is a marker, not a measure; converting it would turn it into an ordinary
    // limit.
    if (*lo != EDIT_NO_BOUND) ConvertUnitValue(ru, du, ROUND_MIN, lo);
    if (*hi != EDIT_NO_BOUND) ConvertUnitValue(ru, du, ROUND_MAX, hi);
}

void show_box(HWND hDlg, int id, int caption, LPWSTR text)
{
    ExpandNewlineEscapes(text);
    WCHAR cap[MSG_ENTRY_CCH] = {};
    GetMessageStr(caption, cap, MSG_ENTRY_CCH);
    MessageBoxW(hDlg, text, cap, MB_ICONWARNING);
    // Puts the focus back on the field once the box is closed. Going through WM_NEXTDLGCTL lets
    // the dialog manager keep its default button in order.
    if (HWND h = GetDlgItem(hDlg, id)) SendMessageW(hDlg, WM_NEXTDLGCTL, WPARAM(h), TRUE);
}

// The length limit of a text: the smaller of the caller's and the rule's maximum. A limit of 0 or
// less sets none (a caller without a limit of its own passes 0, a rule may leave its maximum 0),
// so that a valid value is never cut to nothing; -1 when neither sets one.
LONG length_limit(LONG caller, LONG rule)
{
    // With a caller's limit of 31, a rule's 20 gives 20 and a rule's 0 gives 31; with 0 from the
    // caller, the rule's 20 stands.
    if (caller <= 0) return rule > 0 ? rule : -1;
    return rule > 0 && rule < caller ? rule : caller;
}

// The text check while typing and (kind 113) before applying; 0 when a message was shown.
LONG text_check(HWND hDlg, int id, const EditItemRule& r, BOOL bDecimal, LONG ru, LONG du, LONG limit)
{
    if (r.nCheckKind == EDIT_CHECK_NONE) return 1;
    LONG kind = r.nLenKind, minLen = 0;
    // Other length kinds switch off both the minimum and the cut at the end.
    if (kind >= EDIT_LEN_CHARS && kind <= EDIT_LEN_UTF8) {
        minLen = r.nMinLen;
        limit = length_limit(limit, r.nMaxLen);
    } else {
        kind = EDIT_LEN_NONE;
    }
    WCHAR w[kTextCch];
    char a[kTextCch * 2];
    read_texts(hDlg, id, w, a);
    if (w[0] && a[0]) {
        int cw = int(wlen(w)), ca = int(std::strlen(a)), removed = 0;
        // Removes refused characters from both buffers. A filter rule writes the shortened text
        // back, while a message rule reports it and leaves the control as typed.
        if (FilterItemChars(&r, a, &ca, w, &cw, &removed)) {
            if (r.nCheckKind == EDIT_CHECK_FILTER) put_back(hDlg, id, w, removed);
            else if (r.nCheckKind == EDIT_CHECK_MESSAGE) return ShowEditItemRangeError(hDlg, id, ru, du, &r);
        } else if (r.nCheckKind == EDIT_CHECK_MESSAGE && ((!bDecimal && ascii_digits(w)) || bDecimal)) {
            // The text is in the display unit, so the bounds are brought into that unit instead of
            // the value into the rule's.
            const LONG v = ParseValueByUnit(w, du);
            LONG lo, hi;
            bounds_in_unit(r, ru, du, &lo, &hi);
            if ((lo != EDIT_NO_BOUND && v < lo) || (hi != EDIT_NO_BOUND && v > hi))
                return ShowEditItemRangeError(hDlg, id, ru, du, &r);
        }
    }
    // Empty text skips the tests above and is refused just when the rule demands a minimum length.
    if (!w[0] && r.nCheckKind == EDIT_CHECK_MESSAGE && minLen > 0) return ShowEditItemRangeError(hDlg, id, ru, du, &r);
    // Text that is too long is cut without a message, whichever check kind applies. A limit of -1
    // means none.
    if (kind != EDIT_LEN_NONE && limit >= 0 && ItemTextLength(kind, w) > limit) {
        CutItemText(kind, w, limit);
        put_back(hDlg, id, w, 0);
    }
    return 1;
}

}  // namespace

void FreeEditItemRules() { FreeEditItemTable(EditItemTable); }

void LoadEditItemRules(WrxFile* f, const UiDeviceModel*) { ReadEditItemRules(f, EditItemTable); }

void SetEditItemValueRange(LONG id, LONG lo, LONG hi) { SetEditItemTableRange(EditItemTable, id, lo, hi); }

const EditItemRule* GetEditItemRule(LONG id) { return FindEditItemRule(EditItemTable, id); }

// Both exports forward to the functions the pages use, so outside callers get the same answers.
const EditItemRule* Prc_GetTBLimitInfo(LONG id) { return GetEditItemRule(id); }
BOOL Prc_TBLimit_CheckString(LPCSTR item, LPCWSTR text, LONG limit) { return IsValidItemText(item, text, limit); }

// Converts in place. Equal units, or a number that is no unit, leave the value as it is.
void ConvertUnitValue(LONG from, LONG to, LONG rounding, LONG* pv)
{
    if (!pv || from == to || !is_unit(from) || !is_unit(to)) return;
    const bool neg = *pv < 0;
    // A negative value is converted by its magnitude, so its rounding direction is mirrored.
    LONG rnd = rounding;
    // A minimum of -10 mm is -39.37 hundredths of an inch and must become -39, so its magnitude is
    // rounded down.
    if (neg && rounding == ROUND_MIN) rnd = ROUND_MAX;
    else if (neg && rounding == ROUND_MAX) rnd = ROUND_MIN;
    const int64_t m = neg ? -int64_t(*pv) : int64_t(*pv);
    int64_t r = m;
    // The case number is the source unit followed by the target unit: 12 goes from unit 1 to unit
    // 2. Inch cases use 25.4 mm per inch, scaled to whole numbers.
    switch (from * 10 + to) {
    case 12: r = m * 10; break;
    // Rounds to the nearest millimetre whatever was asked for, so 2155 tenths give 216 even as a
    // maximum. FormatRangeBound checks for exactly this.
    case 21: r = (m + 5) / 10; break;
    case 13: r = divide(m * 1000, 254, rnd); break;
    case 14: r = divide(m * 10000, 254, rnd); break;
    case 23: r = divide(m * 100, 254, rnd); break;
    case 24: r = divide(m * 1000, 254, rnd); break;
    case 31: r = divide(m * 254, 1000, rnd); break;
    case 32: r = divide(m * 254, 100, rnd); break;
    case 34: r = m * 10; break;
    case 41: r = divide(m * 254, 10000, rnd); break;
    case 42: r = divide(m * 254, 1000, rnd); break;
    case 43: r = divide(m, 10, rnd); break;
    default: break;
    }
    if (r > 0x7FFFFFFF) r = 0x7FFFFFFF;
    *pv = LONG(neg ? -r : r);
}

LONG ParseValueByUnit(LPCWSTR t, LONG du)
{
    if (!t) return 0;
    switch (du) {
    // Cuts to whole millimetres, so 12.9 gives 12.
    case UNIT_MM: return parse_fixed(t, 2) / 100;
    // Keeps one decimal and cuts the second: 12.34 gives 123.
    case UNIT_MM10: return parse_fixed(t, 2) / 10;
    case UNIT_IN100: return parse_fixed(t, 2);
    case UNIT_IN1000: return parse_fixed(t, 3);
    default: return parse_fixed(t, 0);
    }
}

BOOL FormatValueByUnit(LONG v, LONG ru, LONG du, LPWSTR out, DWORD cch)
{
    if (!out || !cch) return FALSE;
    out[0] = 0;
    if (!is_unit(du)) {
        if (ru == UNIT_IN1000) return FALSE;
        fmt(out, cch, u"%d", {PlatFmtInt(v)});
        return TRUE;
    }
    // Whole millimetres are shown with one decimal too, so 216 becomes 216.0.
    const LONG target = du == UNIT_MM || du == UNIT_MM10 ? UNIT_MM10 : du;
    ConvertUnitValue(ru, target, ROUND_NEAREST, &v);
    fixed(v, target == UNIT_MM10 ? 1 : target == UNIT_IN100 ? 2 : 3, out, cch);
    return TRUE;
}

void FormatRangeBound(LONG bound, BOOL bMax, LONG ru, LONG du, LPWSTR out, DWORD cch)
{
    if (!out || !cch) return;
    // A single space keeps the place of the absent bound in the range text.
    if (bound == EDIT_NO_BOUND) {
        fmt(out, cch, u" ", {});
        return;
    }
    const LONG rounding = bMax ? ROUND_MAX : ROUND_MIN;
    LONG v = bound;
    switch (du) {
    case UNIT_MM: {
        ConvertUnitValue(ru, UNIT_MM, rounding, &v);
        // Starts again from the original bound, since v has already lost its fraction.
        LONG tenths = bound;
        ConvertUnitValue(ru, UNIT_MM10, rounding, &tenths);
        // Tells whether the rounded number lies outside the true bound. A maximum of 2155 tenths
        // rounds to 216, beyond 215.5, and is shown as 216(215.5).
        const bool inexact = bMax ? int64_t(v) * 10 > tenths : int64_t(v) * 10 < tenths;
        if (!inexact) {
            fmt(out, cch, u"%d", {PlatFmtInt(v)});
        } else {
            WCHAR t[32];
            fixed(tenths, 1, t, 32);
            fmt(out, cch, u"%d(%s)", {PlatFmtInt(v), PlatFmtWStr(t)});
        }
        return;
    }
    case UNIT_MM10: ConvertUnitValue(ru, du, rounding, &v); fixed(v, 1, out, cch); return;
    case UNIT_IN100: ConvertUnitValue(ru, du, rounding, &v); fixed(v, 2, out, cch); return;
    case UNIT_IN1000: ConvertUnitValue(ru, du, rounding, &v); fixed(v, 3, out, cch); return;
    default: fmt(out, cch, u"%d", {PlatFmtInt(bound)}); return;
    }
}

void ComposeRangeMessage(const EditItemRule* r, LONG ru, LONG du, LPWSTR out, DWORD cch)
{
    if (!out || !cch) return;
    out[0] = 0;
    if (!r) return;
    WCHAR lo[48], hi[48], text[MSG_ENTRY_CCH] = {}, f[MSG_ENTRY_CCH] = {};
    FormatRangeBound(r->nMinValue, FALSE, ru, du, lo, 48);
    FormatRangeBound(r->nMaxValue, TRUE, ru, du, hi, 48);
    GetMessageStr(int(r->nTextMsg), text, MSG_ENTRY_CCH);
    const bool inch = du == UNIT_IN100 || du == UNIT_IN1000;
    GetMessageStr(int(inch ? r->nRangeFmtInchMsg : r->nRangeFmtMsg), f, MSG_ENTRY_CCH);
    // The format comes from the data file: its conversions are checked against the two texts.
    WCHAR range[MSG_ENTRY_CCH + 96] = {};
    fmt(range, MSG_ENTRY_CCH + 96, f, {PlatFmtWStr(lo), PlatFmtWStr(hi)});
    lstrcpynW(out, text, int(cch));
    const LONG used = wlen(out);
    // The range is added just while there is room for at least one character behind the text;
    // otherwise the text stands alone.
    if (DWORD(used) + 1 < cch) lstrcpynW(out + used, range, int(cch - DWORD(used)));
}

void ComposeLengthMessage(const EditItemRule* r, LONG minLen, LONG maxLen, LPWSTR out, DWORD cch)
{
    if (!out || !cch) return;
    out[0] = 0;
    if (!r) return;
    WCHAR text[MSG_ENTRY_CCH] = {}, f[MSG_ENTRY_CCH] = {};
    GetMessageStr(int(r->nLenTextMsg), text, MSG_ENTRY_CCH);
    lstrcpynW(out, text, int(cch));
    // A rule without a length caption gets the plain text, without the two numbers.
    if (!r->nLenCaptionMsg) return;
    GetMessageStr(int(r->nLenFmtMsg), f, MSG_ENTRY_CCH);
    WCHAR lens[MSG_ENTRY_CCH + 32] = {};
    fmt(lens, MSG_ENTRY_CCH + 32, f, {PlatFmtInt(minLen), PlatFmtInt(maxLen)});
    const LONG used = wlen(out);
    if (DWORD(used) + 1 < cch) lstrcpynW(out + used, lens, int(cch - DWORD(used)));
}

// Returns 0, so a check can show the message and refuse the entry in one return statement.
LONG ShowEditItemRangeError(HWND hDlg, int id, LONG ru, LONG du, const EditItemRule* r)
{
    WCHAR text[2 * MSG_ENTRY_CCH + 96];
    ComposeRangeMessage(r, ru, du, text, DWORD(sizeof text / sizeof text[0]));
    show_box(hDlg, id, r ? int(r->nCaptionMsg) : 0, text);
    return 0;
}

LONG ShowEditItemLengthError(HWND hDlg, int id, LONG minLen, LONG maxLen, const EditItemRule* r)
{
    WCHAR text[2 * MSG_ENTRY_CCH + 32];
    ComposeLengthMessage(r, minLen, maxLen, text, DWORD(sizeof text / sizeof text[0]));
    show_box(hDlg, id, r ? int(r->nLenCaptionMsg) : 0, text);
    return 0;
}

BOOL IsValidItemText(LPCSTR item, LPCWSTR text, LONG limit)
{
    const EditItemRule* r = rule_by_name(item);
    // An unknown item, or one whose check is switched off, accepts any text.
    if (!r || r->nCheckKind == EDIT_CHECK_NONE) return TRUE;
    WCHAR w[kTextCch] = {};
    if (text) lstrcpynW(w, text, 1024);
    // Just these two kinds are counted here; for the rest, the characters alone decide.
    const LONG kind = r->nLenKind == EDIT_LEN_CHARS || r->nLenKind == EDIT_LEN_ANSI ? r->nLenKind : EDIT_LEN_NONE;
    limit = length_limit(limit, r->nMaxLen);
    for (int i = 0; w[i]; ++i)
        if (IsItemCharRefused(*r, w[i])) return FALSE;
    if (kind == EDIT_LEN_NONE) return TRUE;
    const LONG n = ItemTextLength(kind, w);
    return (limit < 0 || n <= limit) && (r->nMinLen <= 0 || n >= r->nMinLen);
}

void SetEditItemLimit(HWND hDlg, int id, LONG deflt)
{
    const EditItemRule* r = GetEditItemRule(id);
    // A rule takes precedence over deflt even when it has no length kind; the field's limit is
    // then left alone.
    if (r) {
        if (r->nLenKind != EDIT_LEN_NONE) SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, WPARAM(r->nMaxLen), 0);
    } else if (deflt > 0) {
        SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, WPARAM(deflt), 0);
    }
}

void SetEditItemRangeText(HWND hDlg, int edit, int spin, int label, LONG ru, LONG du)
{
    const EditItemRule* r = GetEditItemRule(edit);
    if (!r) return;
    LONG lo = r->nMinValue, hi = r->nMaxValue;
    ConvertUnitValue(ru, du, ROUND_MIN, &lo);
    ConvertUnitValue(ru, du, ROUND_MAX, &hi);
    WCHAR a[32], b[32];
    LPCWSTR prefix = u"";
    switch (du) {
    case UNIT_MM: prefix = u"mm "; fmt(a, 32, u"%d", {PlatFmtInt(lo)}); fmt(b, 32, u"%d", {PlatFmtInt(hi)}); break;
    case UNIT_MM10: prefix = u"mm "; fixed(lo, 1, a, 32); fixed(hi, 1, b, 32); break;
    case UNIT_IN100: prefix = u"inch "; fixed(lo, 2, a, 32); fixed(hi, 2, b, 32); break;
    case UNIT_IN1000: prefix = u"inch "; fixed(lo, 3, a, 32); fixed(hi, 3, b, 32); break;
    default: fmt(a, 32, u"%d", {PlatFmtInt(lo)}); fmt(b, 32, u"%d", {PlatFmtInt(hi)}); break;
    }
    const LONG la = wlen(a), lb = wlen(b);
    // The field takes as many characters as the longer bound needs: 5 and 100 allow three.
    SendDlgItemMessageW(hDlg, edit, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
    // The spin control works in whole steps of the display unit, so half an inch in hundredths is
    // 50.
    SendDlgItemMessageW(hDlg, spin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    WCHAR text[96];
    // Bounds of 10 and 297 in millimetres give the label mm [10...297].
    fmt(text, 96, u"%s[%s...%s]", {PlatFmtWStr(prefix), PlatFmtWStr(a), PlatFmtWStr(b)});
    SetDlgItemTextW(hDlg, label, text);
}

LONG CheckEditItemInput(HWND hDlg, int id, LONG limit)
{
    const EditItemRule* r = GetEditItemRule(id);
    // Acts while the user types, so message rules wait for CheckEditItemValue; a box at each
    // keystroke would get in the way.
    if (r && r->nCheckKind == EDIT_CHECK_FILTER) text_check(hDlg, id, *r, FALSE, 0, 0, limit);
    return 1;
}

LONG CheckEditItemInputEx(HWND hDlg, int id, BOOL bDecimal, LONG ru, LONG du)
{
    const EditItemRule* r = GetEditItemRule(id);
    if (r && r->nCheckKind == EDIT_CHECK_FILTER) text_check(hDlg, id, *r, bDecimal, ru, du, 31);
    return 1;
}

LONG CheckEditItemValue(HWND hDlg, int id, BOOL bDecimal, LONG ru, LONG du, LONG limit)
{
    const EditItemRule* r = GetEditItemRule(id);
    if (!r) return 1;
    WCHAR w[kTextCch];
    char a[kTextCch * 2];
    // Length is judged first, and just for fields that lack a full value range, where the text is
    // not mainly a number.
    if (r->nLenCheckKind == EDIT_CHECK_LENGTH && !bDecimal &&
        (r->nMinValue == EDIT_NO_BOUND || r->nMaxValue == EDIT_NO_BOUND)) {
        const LONG lim = length_limit(limit, r->nMaxLen);
        // A maximum of 0 also switches off the minimum.
        const LONG minLen = r->nMaxLen ? r->nMinLen : 0;
        if (r->nLenKind >= EDIT_LEN_CHARS && r->nLenKind <= EDIT_LEN_UTF8) {
            read_texts(hDlg, id, w, a);
            const LONG n = ItemTextLength(r->nLenKind, w);
            if (n < minLen || (lim >= 0 && n > lim)) return ShowEditItemLengthError(hDlg, id, minLen, lim >= 0 ? lim : r->nMaxLen, r);
        }
    }
    if (r->nCheckKind == EDIT_CHECK_MESSAGE) return text_check(hDlg, id, *r, bDecimal, ru, du, limit);
    if (r->nCheckKind == EDIT_CHECK_NONE) return 1;
    // Silent range correction: a value out of range becomes the bound it passed.
    read_texts(hDlg, id, w, a);
    if (!w[0] || !a[0]) return 1;
    int cw = int(wlen(w)), ca = int(std::strlen(a)), removed = 0;
    // Text with refused characters is left as typed, since its value cannot be relied on for a
    // correction.
    if (FilterItemChars(r, a, &ca, w, &cw, &removed)) return 1;
    if (!bDecimal && !ascii_digits(w)) return 1;
    const LONG v = ParseValueByUnit(w, du);
    LONG lo, hi;
    bounds_in_unit(*r, ru, du, &lo, &hi);
    WCHAR t[48];
    // Formats the rule's own bound again instead of the rounded lo. With tenths of a millimetre
    // and a minimum of 100, typing 5 is read as 50 and replaced by 10.0.
    if (lo != EDIT_NO_BOUND && v < lo && FormatValueByUnit(r->nMinValue, ru, du, t, 48)) put_back(hDlg, id, t, 0);
    else if (hi != EDIT_NO_BOUND && v > hi && FormatValueByUnit(r->nMaxValue, ru, du, t, 48)) put_back(hDlg, id, t, 0);
    return 1;
}

void GetBasicsZoomRange(LONG* pMin, LONG* pMax)
{
    // The range stays usable without a model, and a single unusable limit is replaced without
    // touching the other.
    const UiDeviceModel* m = pUiDeviceModel;
    *pMin = m && m->nZoomMin > 0 ? m->nZoomMin : 25;
    *pMax = m && m->nZoomMax > 0 ? m->nZoomMax : 400;
}

void GetBasicsCopiesRange(LONG* pMin, LONG* pMax)
{
    // Same pattern as the zoom range, with 1 and 9999 as the fallbacks.
    const UiDeviceModel* m = pUiDeviceModel;
    *pMin = m && m->nCopiesMin > 0 ? m->nCopiesMin : 1;
    *pMax = m && m->nCopiesMax > 0 ? m->nCopiesMax : 9999;
}

BOOL IsValid83FileName(LPCWSTR name)
{
    if (!name || !name[0])
        return FALSE;
    char a[260] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, a, 259, nullptr, nullptr);
    // The length includes the terminator, so 1 means an empty name and 0 a failed conversion, such
    // as a name too long for the buffer.
    if (n <= 1)
        return FALSE;
    int base = 0, ext = 0;
    bool dot = false;
    for (int i = 0; a[i]; ++i) {
        const BYTE c = BYTE(a[i]);
        int w = 1;
        // The second byte is taken along unseen, because in some code pages it can equal a
        // forbidden character such as the backslash. The pair counts as two bytes.
        if (IsDBCSLeadByte(c) && a[i + 1]) {
            w = 2;
            ++i;
        } else if (c == '.') {
            if (dot) return FALSE;
            dot = true;
            continue;
        } else if (std::strchr("\"*+,/:;<=>?[\\]|", c)) {
            return FALSE;
        }
        (dot ? ext : base) += w;
    }
    // The lengths are in bytes and the extension is required: ABC.PRN passes, ABC does not.
    return base >= 1 && base <= 8 && ext >= 1 && ext <= 3;
}
