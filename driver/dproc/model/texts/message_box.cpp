// Message boxes composed from MessageStr entries; texts from the data file are formats never trusted.
#include <cstring>

#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

namespace {

// Shows message boxes built from numbered entries or from raw positions in the message table.
// MyMessageBox and MyMessageBoxStr share compose, which allocates the buffers and reads caption
// and text; they then format two numbers or two strings into the output buffer and return the
// box's answer. ShowMessageStrBox copies its texts straight from the locked table and shows them
// unformatted.
constexpr DWORD kOutCch = 312;

DWORD len_of(LPCWSTR p)
{
    DWORD n = 0;
    if (p)
        while (p[n])
            ++n;
    return n;
}

// Owns the three blocks, so compose may stop half way and its callers may return at any point
// without leaking.
struct Buffers {
    WCHAR* caption = nullptr;
    WCHAR* text = nullptr;
    WCHAR* out = nullptr;
    ~Buffers()
    {
        if (caption) LocalFree(caption);
        if (text) LocalFree(text);
        if (out) LocalFree(out);
    }
};

// Caption and text (with the second text appended); false when a buffer cannot be had.
bool compose(Buffers& b, int nCaption, int nText, int nText2, DWORD cchOut)
{
    b.caption = static_cast<WCHAR*>(LocalAlloc(LPTR, MSG_ENTRY_CCH * sizeof(WCHAR)));
    if (!b.caption)
        return false;
    b.text = static_cast<WCHAR*>(LocalAlloc(LPTR, MSG_ENTRY_CCH * sizeof(WCHAR)));
    b.out = static_cast<WCHAR*>(LocalAlloc(LPTR, SIZE_T(cchOut) * sizeof(WCHAR)));
    if (!b.text || !b.out)
        return false;
    GetMessageStr(nCaption, b.caption, MSG_ENTRY_CCH);
    GetMessageStr(nText, b.text, MSG_ENTRY_CCH);
    // Zero or a negative number means no second text. It starts on the first text's terminator and
    // gets the units left: after 200 characters, 90 units including its own terminator.
    if (nText2 > 0) {
        const DWORD used = len_of(b.text);
        GetMessageStr(nText2, b.text + used, MSG_ENTRY_CCH - used);
    }
    return true;
}

}  // namespace

int MyMessageBox(HWND hWnd, int nCaption, int nText, int nText2, UINT uType, int nArg1, int nArg2)
{
    Buffers b;
    // Lack of memory reads to the caller as a cancelled box.
    if (!compose(b, nCaption, nText, nText2, kOutCch))
        return IDCANCEL;
    const PlatFmtArg args[2] = {PlatFmtInt(nArg1), PlatFmtInt(nArg2)};
    PlatFormatMessageText(b.out, kOutCch, b.text, args, 2);
    return MessageBoxW(hWnd, b.out, b.caption, uType);
}

int MyMessageBoxStr(HWND hWnd, int nCaption, int nText, int nText2, UINT uType, LPCWSTR psz1, LPCWSTR psz2)
{
    const LPCWSTR s1 = psz1 ? psz1 : u"";
    const LPCWSTR s2 = psz2 ? psz2 : u"";
    Buffers b;
    // Room for both strings plus one whole entry: strings of 10 and 20 characters give 320 units.
    if (!compose(b, nCaption, nText, nText2, len_of(s1) + len_of(s2) + MSG_ENTRY_CCH))
        return IDCANCEL;
    const PlatFmtArg args[2] = {PlatFmtWStr(s1), PlatFmtWStr(s2)};
    PlatFormatMessageText(b.out, len_of(s1) + len_of(s2) + MSG_ENTRY_CCH, b.text, args, 2);
    return MessageBoxW(hWnd, b.out, b.caption, uType);
}

int ShowMessageStrBox(HWND hWnd, DWORD dwCaptionPos, DWORD dwTextPos)
{
    // Positions count units from the table's start, so entry n begins at n * 290.
    constexpr DWORD kUnits = DWORD(MSG_TABLE_ENTRIES) * MSG_ENTRY_CCH;
    const HGLOBAL h = g_MsgTables.ahTable[MSGTBL_MESSAGE];
    if (!h || dwCaptionPos >= kUnits || dwTextPos >= kUnits)
        return 0;
    auto* p = static_cast<const WCHAR*>(GlobalLock(h));
    if (!p)
        return 0;
    // Positions need not be entry starts: each text ends at its terminator or at the table's end.
    WCHAR caption[MSG_ENTRY_CCH] = {}, text[MSG_ENTRY_CCH] = {};
    // Stopping one unit early leaves the last zero of the array as terminator.
    for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && dwCaptionPos + i < kUnits && p[dwCaptionPos + i]; ++i)
        caption[i] = p[dwCaptionPos + i];
    for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && dwTextPos + i < kUnits && p[dwTextPos + i]; ++i)
        text[i] = p[dwTextPos + i];
    // The texts are copies by now, so the table is not kept locked while the box waits for the
    // user.
    GlobalUnlock(h);
    if (!caption[0] || !text[0])
        return 0;
    MessageBoxW(hWnd, text, caption, MB_ICONWARNING);
    return 1;
}
