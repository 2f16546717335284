// The generated login dialog at work: the stored answers shown, the three passes of checks, the answers
// collected back (encrypted) into the entry block, Verify against the device, OK and Cancel.
#include "dproc/dialogs/security/middle_server_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/auth_messages.h"
#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/webservice/trls_login.h"

// Kinds 1 to 8 map to rows 5 to 12 of g_DispInterimAuth; a kind outside that range or a row
// without text gives null.
LPCWSTR GetDateTimeCaptionText(int nKind)
{
    if (nKind < 1 || nKind > 8)
        return nullptr;
    const DispString& r = g_DispInterimAuth[4 + nKind];
    return r.text[0] ? r.text : nullptr;
}

namespace {

// ---- Entry fields -----------------------------------------------------------------------------------

struct EntryField {
    // Where a field lies in an entry: at is the offset of the cipher, enc its room in bytes and
    // len the offset of its 16-bit length. kKeyField, for instance, covers bytes 36 to 68 and
    // keeps its length at 70 and 71, just before the value at 72 that the list items use.
    WORD at, enc, len;
};
constexpr EntryField kTextField{36, 401, 438}, kShortField{36, 17, 54}, kKeyField{36, 33, 70};
// Year, month, day, hour, minute, then the zone's hours and minutes. The year starts at 37 because
// byte 36 of a date entry holds the date kind.
constexpr EntryField kDateFields[7] = {{37, 17, 54}, {56, 17, 74}, {76, 17, 94}, {96, 17, 114},
                                       {116, 17, 134}, {136, 17, 154}, {156, 17, 174}};

// Copied bytewise because the offsets in these blocks need not be aligned for a direct read.
SHORT load_i16(const BYTE* p) { SHORT v; std::memcpy(&v, p, 2); return v; }
LONG load_i32(const BYTE* p) { LONG v; std::memcpy(&v, p, 4); return v; }

// The plain text of an entry field (at most enc - 1 bytes, terminated); empty for a bad length.
void read_field(HANDLE h, const BYTE* e, EntryField f, char* out /* 402 bytes */)
{
    std::memset(out, 0, 402);
    const SHORT len = load_i16(e + f.len);
    if (len <= 0 || len > f.enc)
        return;
    // Decrypts a copy, so the entry keeps its cipher. The result is capped at enc - 1 characters
    // and cut at the first zero; since out was cleared at the start, it stays terminated.
    BYTE buf[402] = {};
    std::memcpy(buf, e + f.at, f.enc);
    DWORD cch = DecryptUIStringByMode(h, buf, DWORD(len), f.enc);
    if (cch >= f.enc)
        cch = f.enc - 1u;
    std::memcpy(out, buf, strnlen(reinterpret_cast<const char*>(buf), cch));
    CipherWipe(buf, sizeof buf);
}

// UTF-8 text cut to at most cb bytes without splitting a character.
size_t utf8_fit(const char* s, size_t cb)
{
    size_t n = strnlen(s, cb + 1);
    if (n <= cb)
        return n;
    n = cb;
    // Steps back over UTF-8 continuation bytes to the start of the character that crosses the
    // limit. For the bytes a, C3, A9 and cb = 2, byte 2 is A9, so n drops to 1; byte 1 is C3,
    // which starts the character, and only a is kept.
    while (n > 0 && (BYTE(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

void write_field(HANDLE h, BYTE* e, EntryField f, const char* plain)
{
    // One byte of the field is held back, so at most enc - 1 bytes are encrypted: 400 for a text
    // field, 32 for a list key.
    PutCipherText(h, plain, utf8_fit(plain, f.enc - 1u), e + f.at, f.enc, e + f.len);
}

// A control's text as UTF-8 (at most 260 characters).
void control_utf8(HWND hDlg, int id, char* out /* 780 bytes */)
{
    WCHAR w[261] = {};
    GetDlgItemTextW(hDlg, id, w, 261);
    WideToUtf8(w, out);
    CipherWipe(w, sizeof w);
}

void set_control_utf8(HWND hDlg, int id, const char* text)
{
    WCHAR w[261] = {};
    Utf8ToWide(text, w, sizeof w);
    SetDlgItemTextW(hDlg, id, w);
    CipherWipe(w, sizeof w);
}

int text_length(HWND hDlg, int id)
{
    HWND c = GetDlgItem(hDlg, id);
    return c ? GetWindowTextLengthW(c) : 0;
}

MiddleServerDlgContext* ctx_of(HWND hDlg)
{
    return reinterpret_cast<MiddleServerDlgContext*>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

bool is_public(HWND hDlg) { return IsDlgButtonChecked(hDlg, IDC_MSA_PUBLIC_USER) == BST_CHECKED; }

BYTE entry_mode(const MiddleServerItemNode* n) { return n->pItem[kItEntry]; }
BYTE display_mode(const MiddleServerItemNode* n) { return n->pItem[kItDisplay]; }
BYTE date_kind(const MiddleServerItemNode* n) { return n->pItem[kItDateKind]; }

// ---- Zone list ------------------------------------------------------------------------------------

const VocabTable* zone_table()
{
    // The table is recognised by the key of its first row, so InterimDATCTZNone has to stay first;
    // otherwise the zone list comes up empty.
    for (size_t i = 0; i < cVocabTables; ++i) {
        const VocabRow* rows = kVocabTables[i].rows;
        if (rows && rows[0].key && std::strcmp(rows[0].key, "InterimDATCTZNone") == 0)
            return &kVocabTables[i];
    }
    return nullptr;
}

// "InterimDATCTZ-0930" is shown "-09:30"; the none row is blank.
void zone_name(const VocabRow& r, WCHAR* out /* 8 units */)
{
    out[0] = 0;
    const char* k = r.key + std::strlen("InterimDATCTZ");
    // Only a five-character ending that begins with a sign gives a name; the four characters of
    // None leave it blank.
    if (std::strlen(k) != 5 || (k[0] != '+' && k[0] != '-'))
        return;
    const char shown[7] = {k[0], k[1], k[2], ':', k[3], k[4], 0};
    for (int i = 0; i < 7; ++i)
        out[i] = WCHAR(shown[i]);
}

// ---- Rules of the checks ----------------------------------------------------------------------------

struct EntryFieldRule {
    int nMinLen, nMaxLen;
    bool bRange;
    long long nMin, nMax;
};
// Eleven characters are just enough for -2147483648, the lowest value.
constexpr EntryFieldRule kNumberRule{1, 11, true, -2147483648LL, 2147483647LL};
constexpr EntryFieldRule kDateRules[5] = {
    {1, 4, true, 0, 9999}, {1, 2, true, 1, 12}, {1, 2, true, 1, 31}, {1, 2, true, 0, 23}, {1, 2, true, 0, 59}};

// For a rule with a range, accepts decimal digits with an optional minus sign, and the minus only
// where the range goes below zero. Blanks, a plus sign, an empty text or a lone minus fail.
bool decimal_in_range(const char* s, const EntryFieldRule& rule)
{
    if (!rule.bRange)
        return true;
    const bool negative = *s == '-';
    if (negative) {
        if (rule.nMin >= 0)
            return false;
        ++s;
    }
    if (!*s)
        return false;
    long long v = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9')
            return false;
        // Stopping here keeps v far from overflow, however long the text is: the next step reaches
        // at most about ten times this limit.
        if (v > 100000000000LL)
            return false;   // far past every rule's range
        v = v * 10 + (*s - '0');
    }
    if (negative)
        v = -v;
    return v >= rule.nMin && v <= rule.nMax;
}

void show_entry_error(HWND hDlg, const MiddleServerItemNode* n)
{
    WCHAR caption[MSG_ENTRY_CCH], text[MSG_ENTRY_CCH], label[72] = {};
    GetMessageStr(1, caption, MSG_ENTRY_CCH);
    GetMessageStr(432, text, MSG_ENTRY_CCH);
    if (n) {
        char sz[65] = {};
        std::memcpy(sz, n->pszLabel, strnlen(n->pszLabel, 64));
        Utf8ToWide(sz, label, 65 * sizeof(WCHAR));
    }
    // The extra 80 units hold the line break, two brackets, a label of up to 64 units and the
    // zero, 68 in all.
    WCHAR out[MSG_ENTRY_CCH + 80] = {};
    size_t at = 0;
    for (size_t i = 0; text[i] && at < MSG_ENTRY_CCH; ++i)
        out[at++] = text[i];
    if (label[0]) {
        out[at++] = u'\n';
        out[at++] = u'[';
        for (size_t i = 0; label[i]; ++i)
            out[at++] = label[i];
        out[at++] = u']';
    }
    out[at] = 0;
    MessageBoxW(hDlg, out, caption, MB_ICONWARNING);
}

// Moves the focus to the offending control and shows the message with the item's label. It returns
// false on all paths, so a check can return its result directly.
bool fail_at(HWND hDlg, int id, const MiddleServerItemNode* n)
{
    if (HWND c = GetDlgItem(hDlg, id))
        SendMessageW(hDlg, WM_NEXTDLGCTL, WPARAM(c), TRUE);
    show_entry_error(hDlg, n);
    return false;
}

// Character class and minimum length of a text item.
void text_rule(const MiddleServerItemNode* n, BYTE* pClass, BYTE* pMinLen)
{
    // A type 1 item carries its rule in the item itself; the other text types, 9 and 10, have
    // theirs in pData.
    if (n->nType == 1) {
        *pClass = n->pItem[kItTextDefault + 257];
        *pMinLen = n->pItem[kItTextDefault + 258];
    } else {
        *pClass = n->pData[305];
        *pMinLen = n->pData[306];
    }
}

// Tests one control against its item's rule and returns false when it must be refused. Entry mode
// 3 makes an answer required. An optional date passes here untested, as collect_entries looks at
// its parts later; an optional number or text may be empty here but must be valid once filled.
bool check_entry_control(HWND hDlg, const MiddleServerItemNode* n, int id)
{
    const bool required = entry_mode(n) == 3;
    if (n->nType == 4) {
        if (!required)
            return true;
        char sz[8] = {};
        GetDlgItemTextA(hDlg, id, sz, sizeof sz);
        // Date controls are numbered in blocks of six from 3000, so the remainder picks the part:
        // 3008 gives 8 % 6 = 2, the day, with range 1 to 31. Remainder 5 is the zone list, which
        // has no rule and must not come here.
        const EntryFieldRule& r = kDateRules[(id - 3000) % 6];
        const int len = text_length(hDlg, id);
        return len >= r.nMinLen && len <= r.nMaxLen && decimal_in_range(sz, r);
    }
    if (n->nType == 2) {
        const int len = text_length(hDlg, id);
        if (len == 0)
            return !required;
        char sz[16] = {};
        GetDlgItemTextA(hDlg, id, sz, sizeof sz);
        if (len < kNumberRule.nMinLen || len > kNumberRule.nMaxLen || !decimal_in_range(sz, kNumberRule))
            return false;
        // The item's own range counts only when its low bound is below its high bound; with 0 and
        // 0 any 32-bit number passes.
        const LONG lo = load_i32(n->pItem + kItNumberDefault + 8), hi = load_i32(n->pItem + kItNumberDefault + 12);
        if (lo < hi) {
            const long long v = std::strtoll(sz, nullptr, 10);
            return v >= lo && v <= hi;
        }
        return true;
    }
    // Text items: their bytes in the ANSI code page.
    WCHAR w[261] = {};
    GetDlgItemTextW(hDlg, id, w, 261);
    char a[261] = {};
    // A failed conversion returns 0, and len then becomes 261, which is over the limit of 64 and
    // so refused. An empty edit skips the conversion and ends with len 0.
    const int cb = w[0] ? WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr) : 1;
    CipherWipe(w, sizeof w);
    const size_t len = cb > 0 ? strnlen(a, sizeof a - 1) : sizeof a;
    bool ok;
    if (len == 0) {
        ok = !required;
    } else {
        BYTE cls = 0, minLen = 0;
        text_rule(n, &cls, &minLen);
        ok = len >= (minLen < 1 ? 1u : minLen) && len <= 64;
        for (size_t i = 0; ok && i < len; ++i) {
            const BYTE c = BYTE(a[i]);
            // Class 2 allows the printable ASCII characters, class 3 ASCII letters and digits;
            // other classes allow any byte.
            if (cls == 2)
                ok = c >= 0x20 && c <= 0x7E;
            else if (cls == 3)
                ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }
    }
    CipherWipe(a, sizeof a);
    return ok;
}

// Leaves out items the user cannot answer: apply_item_states hides those with display or entry
// mode 2 and disables those with entry mode 4.
bool skipped_in_first_pass(const MiddleServerItemNode* n)
{
    return display_mode(n) == 2 || entry_mode(n) == 2 || entry_mode(n) == 4;
}

// First pass: checks text, number and date items in list order and stops at the first bad one.
// Lists are left to check_list_entries.
bool check_text_entries(HWND hDlg, const MiddleServerDlgContext* c)
{
    for (const MiddleServerItemNode* n = c->pItems; n; n = n->pNext) {
        if (skipped_in_first_pass(n))
            continue;
        switch (n->nType) {
        case 1: case 2: case 9: case 10:
            if (GetDlgItem(hDlg, int(n->idValue)) && !check_entry_control(hDlg, n, int(n->idValue)))
                return fail_at(hDlg, int(n->idValue), n);
            break;
        case 4: {
            // A date with an empty part is judged as a whole: if it is required, the focus goes to
            // the first empty part; if not, the date passes. Only parts the date kind has are
            // counted.
            const DateTimeFields f = DateTimeFieldsOfKind(date_kind(n));
            const bool has[5] = {f.year, f.month, f.day, f.hour, f.minute};
            int firstEmpty = -1;
            for (int i = 0; i < 5 && firstEmpty < 0; ++i)
                if (has[i] && text_length(hDlg, int(n->idValue) + i) == 0)
                    firstEmpty = i;
            if (firstEmpty >= 0) {
                if (entry_mode(n) == 3)
                    return fail_at(hDlg, int(n->idValue) + firstEmpty, n);
                break;
            }
            for (int i = 0; i < 5; ++i)
                if (has[i] && !check_entry_control(hDlg, n, int(n->idValue) + i))
                    return fail_at(hDlg, int(n->idValue) + i, n);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// The flag is needed because a return of 0 can mean no selection or a row whose data is 0.
LONG selected_data(HWND hDlg, int id, bool* pSelected)
{
    const LRESULT sel = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
    *pSelected = sel != CB_ERR;
    return *pSelected ? LONG(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(sel), 0)) : 0;
}

// Second pass. A required zone also fails on a row with value -1, and a required choice list on
// the blank row, whose item data is 0.
bool check_list_entries(HWND hDlg, const MiddleServerDlgContext* c)
{
    for (const MiddleServerItemNode* n = c->pItems; n; n = n->pNext) {
        if (entry_mode(n) != 3)   // only required lists can fail; hidden and read-only ones are never required
            continue;
        bool selected = false;
        if (n->nType == 4 && DateTimeFieldsOfKind(date_kind(n)).zone) {
            const LONG v = selected_data(hDlg, int(n->idValue) + 5, &selected);
            if (!selected || v == -1)
                return fail_at(hDlg, int(n->idValue) + 5, n);
        } else if (n->nType == 6) {
            const LRESULT sel = SendDlgItemMessageW(hDlg, int(n->idValue), CB_GETCURSEL, 0, 0);
            const LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(hDlg, int(n->idValue), CB_GETITEMDATA, WPARAM(sel), 0);
            if (sel == CB_ERR || data == 0)
                return fail_at(hDlg, int(n->idValue), n);
        }
    }
    return true;
}

// ---- Collecting the answers -------------------------------------------------------------------------

bool collect_entries(HWND hDlg, MiddleServerDlgContext* c, bool store)
{
    // There are two uses. With store false nothing is written and this is the third pass of
    // checks, for items in entry mode 1; with store true the entry block is rebuilt from the
    // controls and the call does not fail.
    BYTE* ent = c->pEntries;
    if (store) {
        std::memcpy(ent + kEntVersion, c->pSetting + kMssVersion, 32);
        std::memset(ent, 0, 4);
        std::memset(ent + kEntName, 0, 32);
        std::memcpy(ent + kEntName, c->pSetting + kMssName,
                    strnlen(reinterpret_cast<const char*>(c->pSetting + kMssName), 31));
        // 0 is stored for a public user and 1 otherwise; fill_dialog reads it back to set the
        // check box.
        c->pBlk->nUserAuthKind = is_public(hDlg) ? 0 : 1;
    }
    SHORT count = 0;
    char text[780];
    for (const MiddleServerItemNode* n = c->pItems; n && DWORD(count) < kMssMaxItems; n = n->pNext, ++count) {
        // Entry number count belongs to the item at the same place in the list; items beyond
        // kMssMaxItems get no entry.
        BYTE* e = ent + kEntFirst + DWORD(count) * kEntBytesEach;
        const BYTE* item = n->pItem;
        if (store) {
            std::memset(e, 0, kEntBytesEach);
            std::memcpy(e, item + kItKey, 32);
            e[32] = item[kItType];
        }
        const int id = int(n->idValue);
        switch (n->nType) {
        case 1: case 9: case 10:
            if (store) {
                control_utf8(hDlg, id, text);
                write_field(c->hPrinter, e, kTextField, text);
            }
            break;
        case 2:
            if (!store && entry_mode(n) == 1 && GetDlgItem(hDlg, id) && text_length(hDlg, id) == 0)
                return fail_at(hDlg, id, n);
            if (store) {
                control_utf8(hDlg, id, text);
                write_field(c->hPrinter, e, kShortField, text);
            }
            break;
        case 3:
            // 1 stands for the first button of the pair, 0 for the second; fill_item reads it back
            // the same way.
            if (store)
                write_field(c->hPrinter, e, kShortField, IsDlgButtonChecked(hDlg, id) == BST_CHECKED ? "1" : "0");
            break;
        case 4: {
            const DateTimeFields f = DateTimeFieldsOfKind(date_kind(n));
            const bool has[5] = {f.year, f.month, f.day, f.hour, f.minute};
            if (store)
                e[36] = date_kind(n);
            for (int i = 0; i < 5; ++i) {
                if (!has[i])
                    continue;
                char sz[16] = {};
                GetDlgItemTextA(hDlg, id + i, sz, sizeof sz);
                // An optional date part passes check_entry_control untested, so a filled one meets
                // its range here.
                if (!store && entry_mode(n) == 1 && sz[0] && !decimal_in_range(sz, kDateRules[i]))
                    return fail_at(hDlg, id + i, n);
                if (store)
                    write_field(c->hPrinter, e, kDateFields[i], sz);
            }
            if (store && f.zone) {
                bool selected = false;
                const LONG v = selected_data(hDlg, id + 5, &selected);
                char hours[17] = {}, minutes[17] = {};
                // No selection is handed on as -1, for which ZoneTextsOfValue gives two empty
                // texts.
                ZoneTextsOfValue(selected ? v : -1, hours, minutes);
                write_field(c->hPrinter, e, kDateFields[5], hours);
                write_field(c->hPrinter, e, kDateFields[6], minutes);
            }
            break;
        }
        case 5:
            if (store) {
                char sz[257] = {};
                std::memcpy(sz, item + kItFixedText, 256);
                write_field(c->hPrinter, e, kTextField, sz);
            }
            break;
        case 6:
            if (store) {
                // The entry was cleared above, so the value at 72 is fetched from the saved
                // entries, or zero for an item that has none. fill_item gives the list a blank
                // first row when this value is zero.
                const BYTE* saved = FindMiddleServerEntry(item, c->pEntriesSaved);
                std::memcpy(e + 72, saved ? saved + 72 : reinterpret_cast<const BYTE*>("\0\0\0\0"), 4);
                const LRESULT sel = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
                // The item data is 0 for the blank row and otherwise the address of the option,
                // whose first 32 bytes are its key. With nothing chosen the key is stored empty.
                const LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(sel), 0);
                char key[33] = {};
                if (data)
                    std::memcpy(key, reinterpret_cast<const BYTE*>(data), 32);
                write_field(c->hPrinter, e, kKeyField, key);
            }
            break;
        default:
            break;
        }
    }
    CipherWipe(text, sizeof text);
    if (store)
        std::memcpy(ent + kEntCount, &count, 2);
    return true;
}

// ---- Showing the answers ------------------------------------------------------------------------------

void apply_item_states(HWND hDlg, const MiddleServerDlgContext* c, bool bPublic)
{
    for (const MiddleServerItemNode* n = c->pItems; n; n = n->pNext) {
        // A date with all parts uses the most places: 8 for the date, 5 for the time, 2 for the
        // zone and 1 for the group, 16 of 20.
        int ids[20];
        int k = 0;
        const int v = int(n->idValue), l = int(n->idLabel);
        switch (n->nType) {
        case 1: case 2: case 6: case 9: case 10: ids[k++] = v; ids[k++] = l; break;
        case 3: ids[k++] = v; ids[k++] = v + 1; ids[k++] = int(n->idGroup); break;
        case 4: {
            const DateTimeFields f = DateTimeFieldsOfKind(date_kind(n));
            if (f.year || f.month || f.day)
                for (int i : {0, 1, 2})
                    ids[k++] = v + i, ids[k++] = l + i;
            if (f.year || f.month || f.day)
                ids[k++] = l + 6, ids[k++] = l + 7;
            if (f.hour || f.minute)
                ids[k++] = v + 3, ids[k++] = l + 3, ids[k++] = v + 4, ids[k++] = l + 4, ids[k++] = l + 8;
            if (f.zone)
                ids[k++] = v + 5, ids[k++] = l + 5;
            ids[k++] = int(n->idGroup);
            break;
        }
        case 5: ids[k++] = v; break;
        default: break;
        }
        const bool hidden = display_mode(n) == 2 || entry_mode(n) == 2;
        const bool enabled = !hidden && entry_mode(n) != 4 && !bPublic;
        for (int i = 0; i < k; ++i) {
            HWND h = GetDlgItem(hDlg, ids[i]);
            if (!h)
                continue;
            ShowWindow(h, hidden ? SW_HIDE : SW_SHOW);
            EnableWindow(h, enabled ? TRUE : FALSE);
        }
    }
}

// True for each of the three ways of user authentication, the third only when the model has it,
// and also when account tracking alone is on.
bool device_authenticates(const MiddleServerDlgContext* c)
{
    if (!c->pDevOption)
        return false;
    const DWORD* idx = c->pDevOption->dwDeviceOptionIndex;
    const UiDeviceModel* m = pUiDeviceModel;
    return IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_Engin") ||
           IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
           (m && m->bInterimAuthenticSetting &&
            IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_InterSV")) ||
           !IsDevOptionValue(idx, "DevAccountTrack", "DevAccountTrack_Dis");
}

void update_auth_buttons(HWND hDlg, const MiddleServerDlgContext* c)
{
    if (!c->pItems && c->bFormMissing)
        EnableWindow(GetDlgItem(hDlg, IDC_MSA_PUBLIC_USER), FALSE);
    if (HWND ok = GetDlgItem(hDlg, IDOK); ok && IsWindowVisible(ok))
        EnableWindow(ok, TRUE);
    HWND verify = GetDlgItem(hDlg, IDC_MSA_VERIFY);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bAuthenticationVerify) {
        ShowWindow(verify, SW_HIDE);
        return;
    }
    const auto* com = c->pWork ? static_cast<const TRLSCom*>(c->pWork->pTRLSCom) : nullptr;
    // Verify needs both the configuration and the capability already cached, besides a device that
    // authenticates.
    const bool cached = com && com->bConfigCached && com->bCapabilityCached;
    EnableWindow(verify, cached && device_authenticates(c) ? TRUE : FALSE);
}

void fill_zone_list(HWND hDlg, int id, LONG selected)
{
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    const VocabTable* t = zone_table();
    if (!t)
        return;
    for (size_t i = 0; i < t->cRows && t->rows[i].key; ++i) {
        WCHAR name[8];
        zone_name(t->rows[i], name);
        const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, LPARAM(name));
        if (at == CB_ERR)
            continue;
        SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), LPARAM(t->rows[i].value));
        if (t->rows[i].value == selected)
            SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(at), 0);
    }
    if (HWND h = GetDlgItem(hDlg, id)) {
        RECT r{};
        GetWindowRect(h, &r);
        // For a drop-down combo the window height includes the opened list, so 240 sets how far it
        // drops while the width stays.
        SetWindowPos(h, nullptr, 0, 0, int(r.right - r.left), 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The blank first entry of a list shows the name of the option row "InterimSSCNone".
void blank_entry_name(WCHAR* out /* 48 units */)
{
    out[0] = 0;
    if (const OptionItem* t = FindStaticOptionTable("InterimSSC"))
        CopyDispText(out, 48, t->name);
}

void fill_item(HWND hDlg, const MiddleServerDlgContext* c, const MiddleServerItemNode* n)
{
    const BYTE* item = n->pItem;
    const BYTE* e = FindMiddleServerEntry(item, c->pEntries);
    const int id = int(n->idValue);
    char plain[402];
    switch (n->nType) {
    case 1: case 2: case 9: case 10: {
        SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, n->nType == 2 ? 11 : 64, 0);
        const BYTE style = n->nType == 1 ? item[kItTextDefault + 256] : n->nType == 2 ? item[kItNumberDefault + 4] : 1;
        const bool modeHides = (entry_mode(n) == 1 || entry_mode(n) == 3) &&
                               (display_mode(n) == 1 || display_mode(n) == 3);
        // At print time an item with style byte 2 is left empty in these modes, so its stored
        // answer is not shown.
        if (c->bPrintTime && style == 2 && modeHides)
            break;
        if (e) {
            read_field(c->hPrinter, e, n->nType == 2 ? kShortField : kTextField, plain);
            set_control_utf8(hDlg, id, plain);
        }
        break;
    }
    case 3: {
        // Only a stored 0 picks the second button; with no entry or another text the first is
        // checked.
        bool second = false;
        if (e) {
            read_field(c->hPrinter, e, kShortField, plain);
            second = std::strcmp(plain, "0") == 0;
        }
        CheckDlgButton(hDlg, id, second ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(hDlg, id + 1, second ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
    case 4: {
        static const int kLimits[5] = {4, 2, 2, 2, 2};
        for (int i = 0; i < 5; ++i)
            SendDlgItemMessageW(hDlg, id + i, EM_LIMITTEXT, WPARAM(kLimits[i]), 0);
        LONG zone = -1;
        if (e) {
            for (int i = 0; i < 5; ++i) {
                read_field(c->hPrinter, e, kDateFields[i], plain);
                set_control_utf8(hDlg, id + i, plain);
            }
            char hours[402];
            read_field(c->hPrinter, e, kDateFields[5], hours);
            read_field(c->hPrinter, e, kDateFields[6], plain);
            zone = ZoneValueOfTexts(hours, plain);
            CipherWipe(hours, sizeof hours);
        } else if (item[kItDateEmpty] != 1) {
            // No answer yet: the form's own defaults.
            char sz[16];
            // The year is a 16-bit number in the form, while the other parts are texts of 8 bytes
            // each: month at 0, hour at 16, zone hours at 32 and zone minutes at 40. The 9-byte
            // buffers add the zero a full text lacks.
            std::snprintf(sz, sizeof sz, "%d", int(load_i16(item + kItYear)));
            SetDlgItemTextA(hDlg, id, sz);
            for (int i = 1; i < 5; ++i) {
                char t[9] = {};
                std::memcpy(t, item + kItDateTexts + 8 * (i - 1), 8);
                set_control_utf8(hDlg, id + i, t);
            }
            char h[9] = {}, m[9] = {};
            std::memcpy(h, item + kItDateTexts + 32, 8);
            std::memcpy(m, item + kItDateTexts + 40, 8);
            zone = ZoneValueOfTexts(h[0] == '+' ? h + 1 : h, m);
        }
        fill_zone_list(hDlg, id + 5, zone);
        break;
    }
    case 5:
        if (e) {
            read_field(c->hPrinter, e, kTextField, plain);
            set_control_utf8(hDlg, id, plain);
        } else {
            char sz[257] = {};
            std::memcpy(sz, item + kItFixedText, 256);
            set_control_utf8(hDlg, id, sz);
        }
        break;
    case 6: {
        SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
        char stored[34] = {};
        if (e)
            read_field(c->hPrinter, e, kKeyField, plain), std::memcpy(stored, plain, 33);
        int entries = 0;
        // The blank row is added before the options, so it sits at index 0, and its item data 0
        // marks no choice.
        if (e && load_i32(e + 72) == 0) {
            WCHAR blank[48];
            blank_entry_name(blank);
            SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, LPARAM(blank));
            SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, 0, 0);
            SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, 0, 0);
            ++entries;
        }
        // The count comes from the form and is held to kMssMaxOptions, so a larger one does not
        // lead the loop past that many options.
        const BYTE count = item[kItListCount] < kMssMaxOptions ? item[kItListCount] : BYTE(kMssMaxOptions);
        WCHAR wantKey[34] = {};
        Utf8ToWide(stored, wantKey, sizeof wantKey);
        for (BYTE o = 0; o < count; ++o) {
            const BYTE* opt = item + kItListOptions + DWORD(o) * kItOptionBytes;
            char name[137] = {}, key[33] = {};
            std::memcpy(name, opt + 32, 136);
            std::memcpy(key, opt, 32);
            WCHAR wname[137], wkey[34];
            Utf8ToWide(name, wname, sizeof wname);
            Utf8ToWide(key, wkey, sizeof wkey);
            const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, LPARAM(wname));
            if (at == CB_ERR)
                continue;
            ++entries;
            // Points into pItem, so the item's data must stay in place while the dialog is open;
            // collect_entries reads the key through it.
            SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), LPARAM(opt));
            if (e && stored[0] && lstrcmpiW(wkey, wantKey) == 0)
                SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(at), 0);
        }
        if (HWND h = GetDlgItem(hDlg, id)) {
            RECT r{};
            GetWindowRect(h, &r);
            // 100 units of height per entry for at most five: three entries give 300, seven give
            // 500.
            SetWindowPos(h, nullptr, 0, 0, int(r.right - r.left), (entries < 5 ? entries : 5) * 100,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    }
    default:
        break;
    }
    CipherWipe(plain, sizeof plain);
}

void fill_dialog(HWND hDlg, const MiddleServerDlgContext* c)
{
    ReplaceDlgDispString(hDlg, g_DispInterimAuth);
    if (c->pBlk->nUserAuthKind == 0)
        CheckDlgButton(hDlg, IDC_MSA_PUBLIC_USER, BST_CHECKED);
    for (const MiddleServerItemNode* n = c->pItems; n; n = n->pNext)
        fill_item(hDlg, c, n);
    apply_item_states(hDlg, c, c->pBlk->nUserAuthKind == 0);
}

// ---- Commands ---------------------------------------------------------------------------------------

void on_ok(HWND hDlg, MiddleServerDlgContext* c)
{
    // A public user, or a form without items, skips the checks. The passes are joined by ||, so
    // the first failure shows its message and the later ones do not run.
    if (!is_public(hDlg) && c->pItems) {
        if (!check_text_entries(hDlg, c) || !check_list_entries(hDlg, c) || !collect_entries(hDlg, c, false))
            return;
    }
    collect_entries(hDlg, c, true);
    SetInterimUITmp(c->hPrinter, nullptr, c->pEntries);
    EndDialog(hDlg, IDOK);
}

void on_verify(HWND hDlg, MiddleServerDlgContext* c)
{
    BYTE before[kEntBytes];
    // Remembers whether a working copy existed, because afterwards it must be put back or, if
    // there was none, deleted.
    const bool had = GetInterimUITmp(c->hPrinter, nullptr, before) != FALSE;
    // Only the working copy is put back after the test; pEntries and the user kind in pBlk keep
    // the collected answers.
    collect_entries(hDlg, c, true);
    SetInterimUITmp(c->hPrinter, nullptr, c->pEntries);
    char error[260] = {};
    const DWORD r = VerifyDevLogin(hDlg, c->hPrinter, c->pWork ? static_cast<TRLSCom*>(c->pWork->pTRLSCom) : nullptr,
                                   c->pDevOption, c->pBlk, error, sizeof error, TRUE);
    // The working copy is the job's: the test leaves it as it found it.
    if (had)
        SetInterimUITmp(c->hPrinter, nullptr, before);
    else
        DeleteMiddleServerValue(c->hPrinter, u"InterimUITmp");
    CipherWipe(before, sizeof before);
    if (const WCHAR* text = GetAuthErrorMsg(LONG(r), error)) {
        const WCHAR* caption = GetAuthMsgById(8);
        MessageBoxW(GetActiveWindow(), text, caption ? caption : u"", MB_ICONINFORMATION);
    }
    CipherWipe(error, sizeof error);
}

void on_command(HWND hDlg, MiddleServerDlgContext* c, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        on_ok(hDlg, c);
        return;
    case IDCANCEL:
        // The block goes back in both modes, the entries only in page mode.
        std::memcpy(c->pBlk, c->pBlkSaved, sizeof(OEMDEV));
        if (c->bPageMode)
            std::memcpy(c->pEntries, c->pEntriesSaved, kEntBytes);
        EndDialog(hDlg, IDCANCEL);
        return;
    case IDC_MSA_PUBLIC_USER:
        apply_item_states(hDlg, c, is_public(hDlg));
        update_auth_buttons(hDlg, c);
        return;
    case IDC_MSA_VERIFY: {
        if (!is_public(hDlg)) {
            // Unlike OK, all three passes run even after a failure, so more than one message can
            // appear.
            const bool a = check_text_entries(hDlg, c);
            const bool b = check_list_entries(hDlg, c);
            const bool d = collect_entries(hDlg, c, false);
            if (!a || !b || !d)
                return;
        }
        on_verify(hDlg, c);
        return;
    }
    default:
        break;
    }
    // Radio buttons come in pairs, even ID first: 2501 gives lo = 2500, and the pair 2500 and 2501
    // is set with 2501 checked.
    if (id >= 2500 && id <= 2999) {
        const int lo = (id & 1) ? id - 1 : id;
        CheckRadioButton(hDlg, lo, lo + 1, id);
        return;
    }
    if (code == EN_CHANGE || code == CBN_SELENDOK)
        update_auth_buttons(hDlg, c);
}

}  // namespace

// Packs a zone into one value, hours in the high 16 bits and signed minutes in the low 16: 5 and
// 30 give 0x0005001E. The sign of -0 is lost in the number, so it moves to the minutes: -0 and 30
// give 0x0000FFE2. Without hours the result is -1, no zone.
LONG ZoneValueOfTexts(const char* pszHours, const char* pszMinutes)
{
    if (!pszHours || !pszHours[0])
        return -1;
    const long h = std::strtol(pszHours, nullptr, 10);
    long m = pszMinutes ? std::strtol(pszMinutes, nullptr, 10) : 0;
    if (pszHours[0] == '-' && h == 0)
        m = -m;
    return LONG(DWORD(h) << 16 | (DWORD(m) & 0xFFFF));
}

void ZoneTextsOfValue(LONG v, char szHours[17], char szMinutes[17])
{
    szHours[0] = szMinutes[0] = 0;
    if (v == -1)
        return;
    const int hours = int(v >> 16);
    const int minutes = int(SHORT(v & 0xFFFF));
    // This value needs its sign on the hours, since the general case would print 0 and -30; the
    // texts -0 and 30 turn back into the same value in ZoneValueOfTexts.
    if (hours == 0 && minutes == -30) {
        std::snprintf(szHours, 17, "-0");
        std::snprintf(szMinutes, 17, "30");
        return;
    }
    // The sign stays on the hours: 0xFFF7001E, packed from -9 and 30, gives -9 and 30 again.
    std::snprintf(szHours, 17, "%d", hours);
    std::snprintf(szMinutes, 17, "%d", minutes);
}

BOOL CheckTextEntries(HWND hDlg)
{
    const MiddleServerDlgContext* c = ctx_of(hDlg);
    return c && check_text_entries(hDlg, c) ? TRUE : FALSE;
}

BOOL CheckListEntries(HWND hDlg)
{
    const MiddleServerDlgContext* c = ctx_of(hDlg);
    return c && check_list_entries(hDlg, c) ? TRUE : FALSE;
}

BOOL CollectMiddleServerEntries(HWND hDlg, BOOL bStore)
{
    MiddleServerDlgContext* c = ctx_of(hDlg);
    return c && collect_entries(hDlg, c, bStore != FALSE) ? TRUE : FALSE;
}

INT_PTR MiddleServerAuthDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        auto* c = reinterpret_cast<MiddleServerDlgContext*>(lParam);
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        if (!c)
            return TRUE;
        // Hidden and disabled while the controls are laid out and filled, so the half-built dialog
        // is neither seen nor used.
        ShowWindow(hDlg, SW_HIDE);
        EnableWindow(hDlg, FALSE);
        const HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        LayoutMiddleServerAuthDlg(hDlg, c->pItems);
        fill_dialog(hDlg, c);
        update_auth_buttons(hDlg, c);
        SetCursor(old);
        ShowWindow(hDlg, SW_SHOW);
        EnableWindow(hDlg, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (MiddleServerDlgContext* c = ctx_of(hDlg))
            on_command(hDlg, c, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_ACTIVATE:
        ShowWindow(hDlg, SW_SHOW);
        EnableWindow(hDlg, TRUE);
        return FALSE;
    case WM_ACTIVATEAPP:
        // Another application is becoming active, so the dialog gives up its topmost place without
        // moving, resizing or being activated.
        if (!wParam)
            SetWindowPos(hDlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return FALSE;
    default:
        return FALSE;
    }
}
