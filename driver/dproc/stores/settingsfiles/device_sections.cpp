// The printer-wide sections of a settings file: installed options, tray papers, acquisition
// settings with the printer's two stored secrets, initial settings, the utility-suite flag, custom
// papers and the spreadsheet job-control value.
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/model/devmode/snmp_community.h"
#include "dproc/stores/settingsfiles/setting_fields.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "plat/spooler.h"

namespace {

using settingsfile::FieldKey;
using settingsfile::NumberedKey;
using settingsfile::Outcome;
using K = settingsfile::OemKeyKind;

bool BadArgs(const SettingDoc* doc, const SettingSet* set)
{
    if (doc && set) return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

BYTE* DevBase(SettingSet* set) { return reinterpret_cast<BYTE*>(&set->devOption); }

#define DEV(key, kind, field, cch) {key, kind, WORD(offsetof(DevOption, field)), cch}
#define TRAY(key, field) {key, K::I16, WORD(offsetof(TraySetting, field)), 0}

const FieldKey kTrayKeys[] = {
    TRAY(u"PaperSize", nPaperSize), TRAY(u"PaperDir", nPaperDir),       TRAY(u"PaperType", nPaperType),
    TRAY(u"PaperWeight", nPaperWeight), TRAY(u"PaperColor", nPaperColor),
    {u"PaperPrePunched", K::U8, WORD(offsetof(TraySetting, nPaperPrePunched)), 0},
};

const FieldKey kAcquisitionKeys[] = {
    DEV(u"AutoAcquisition", K::I16, nAutoAcquisition, 0),
    DEV(u"CustomAcquisition", K::U8, nDestCustomize, 0),
    DEV(u"IPAddress", K::Text, szIPAddress, 64),
};

const FieldKey kInitialKeys[] = {
    DEV(u"EMFSpool", K::I16, nEMFSpool, 0),
    DEV(u"DisplayConstMsg", K::I16, nDisplayConstMsg, 0),
    DEV(u"UseServerForm", K::I16, nUseServerForm, 0),
    DEV(u"FirstSheetAll", K::I16, nFirstSheetAll, 0),
    DEV(u"HardSecurityMode", K::I16, nHardSecurityMode, 0),
};

const FieldKey kViewmarkKey[] = {DEV(u"Viewmark", K::U8, nViewmark, 0)};
#undef DEV
#undef TRAY

#define PAPER(key, kind, field, cch) {key, kind, WORD(offsetof(dmode::CustomPaperEntry, field)), cch}
const FieldKey kPaperKeys[] = {
    PAPER(u"name", K::Text, szName, 36),
    PAPER(u"width", K::I32, nWidth, 0),
    PAPER(u"length", K::I32, nLength, 0),
    PAPER(u"image", K::I32, nPrintLeft, 0),   // keys get ".left" etc. below
    PAPER(u"image", K::I32, nPrintTop, 0),
    PAPER(u"image", K::I32, nPrintRight, 0),
    PAPER(u"image", K::I32, nPrintBottom, 0),
    PAPER(u"paper", K::I16, nId, 0),
    PAPER(u"unit", K::I16, nUnit, 0),
};
#undef PAPER
const char16_t* const kPaperTails[] = {u"", u"", u"", u".left", u".top", u".right", u".bottom", u"", u""};
static_assert(sizeof kPaperTails / sizeof kPaperTails[0] == sizeof kPaperKeys / sizeof kPaperKeys[0]);

// Keys that carry their entry number in the middle ("image3.left") or at the end ("PaperSize3").
void SerializeNumbered(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, DWORD n, const FieldKey* keys,
                       const char16_t* const* tails, size_t count, BYTE* base, Outcome* out)
{
    for (size_t i = 0; i < count; ++i) {
        const std::u16string key = NumberedKey(keys[i].key, n, tails ? tails[i] : u"");
        if (bWrite)
            settingsfile::PutField(doc, sec, key.c_str(), keys[i].kind, keys[i].cch, base + keys[i].off, out);
        else
            settingsfile::GetField(doc, sec, key.c_str(), keys[i].kind, keys[i].cch, base + keys[i].off, out);
    }
}

constexpr LPCWSTR kAcqSec = u"AcquistionSetting";
constexpr LPCWSTR kUserPassKey = u"TrellisDrvUserPass";
constexpr LPCWSTR kCommunityKey = u"ReadCommunityName";

// The stored value as hexadecimal text under its key; a value that cannot be shown whole is left out.
void PutHex(SettingDoc* doc, LPCWSTR key, const BYTE* bytes, DWORD cb, Outcome* out)
{
    WCHAR text[2 * kCommunityNameBytes + 1];
    static_assert(kCommunityNameBytes >= kTrellisPassBytes);
    if (BytesToHexText(bytes, cb, text, sizeof text / sizeof text[0]))
        out->Check(PutSettingString(doc, kAcqSec, key, text));
}

// "settings file: [AcquistionSetting] KEY: why" for a tool to name the refused key. The value itself is not
// repeated: it is the cipher of a password or a community.
void TraceRefusedHex(LPCWSTR key, const char* why)
{
    std::u16string line = u"settings file: [";
    line.append(kAcqSec).append(u"] ").append(key).append(u": ");
    for (const char* p = why; *p; ++p) line += char16_t(*p);
    OutputDebugStringW(line.c_str());
}

// The bytes of a key's hexadecimal text into bytes[cb], and their count; an empty text is no bytes. False, with
// the key's failure named, when the text cannot be read or is no whole run of at most cb bytes.
bool GetHex(const SettingDoc* doc, LPCWSTR key, BYTE* bytes, DWORD cb, DWORD* pCount, Outcome* out)
{
    *pCount = 0;
    WCHAR text[kSettingValueMax] = {};
    if (!GetSettingString(doc, kAcqSec, key, text, kSettingValueMax)) {
        out->Check(FALSE);
        TraceRefusedHex(key, "the value cannot be read");
        return false;
    }
    size_t len = 0;
    while (text[len]) ++len;
    if (!len) return true;
    const DWORD n = HexTextToBytes(text, bytes, cb);
    if (n) {
        *pCount = n;
        return true;
    }
    out->Fail(ERROR_INVALID_DATA);
    char why[96];
    if (len % 2 == 0 && len / 2 > cb)
        std::snprintf(why, sizeof why, "%u bytes, more than the %u the printer keeps", unsigned(len / 2), unsigned(cb));
    else
        std::snprintf(why, sizeof why, "not pairs of hexadecimal digits");
    TraceRefusedHex(key, why);
    return false;
}

}  // namespace

BOOL BytesToHexText(const BYTE* pBytes, DWORD cb, WCHAR* pText, DWORD cch)
{
    if (!pText || (cb && !pBytes) || cb >= 0x7FFFFFFFu / 2 || cch < 2 * cb + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    for (DWORD i = 0; i < cb; ++i) {
        pText[2 * i] = WCHAR(kDigits[pBytes[i] >> 4]);
        pText[2 * i + 1] = WCHAR(kDigits[pBytes[i] & 15]);
    }
    pText[2 * cb] = 0;
    return TRUE;
}

DWORD HexTextToBytes(LPCWSTR pText, BYTE* pBytes, DWORD cb)
{
    if (!pText || !pBytes) return 0;
    size_t len = 0;
    while (pText[len]) ++len;
    if (len % 2 || (len + 1) / 2 > cb) return 0;
    auto nibble = [](WCHAR c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < len; ++i)
        if (nibble(pText[i]) < 0) return 0;
    for (size_t i = 0; i < len / 2; ++i) pBytes[i] = BYTE(nibble(pText[2 * i]) << 4 | nibble(pText[2 * i + 1]));
    return DWORD(len / 2);
}

BOOL SerializeDeviceOption(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    constexpr LPCWSTR kSec = u"DeviceOption";
    Outcome out;
    DevOption& dev = set->devOption;
    DWORD count = dev.dwDeviceOptionCount;
    if (bWrite) {
        // A stored count beyond the table never reads past it.
        if (count > DEVDMODE_DEVICE_OPTIONS) count = DEVDMODE_DEVICE_OPTIONS;
        settingsfile::SerializeInt(TRUE, doc, kSec, u"OptionCount", &count, &out);
    } else {
        const auto r = settingsfile::ReadCount(doc, kSec, u"OptionCount", DEVDMODE_DEVICE_OPTIONS, &count, &out);
        if (r == settingsfile::CountRead::Bad) return out.Result();
        if (r == settingsfile::CountRead::Ok) dev.dwDeviceOptionCount = count;
        if (count > DEVDMODE_DEVICE_OPTIONS) count = DEVDMODE_DEVICE_OPTIONS;
    }
    for (DWORD i = 0; i < count; ++i) {
        const std::u16string key = NumberedKey(u"Option", i + 1);
        settingsfile::SerializeInt(bWrite, doc, kSec, key.c_str(), &dev.dwDeviceOptionIndex[i], &out);
    }
    return out.Result();
}

BOOL SerializeSourceTraySetting(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    Outcome out;
    for (DWORD t = 0; t < DEVDMODE_TRAYS; ++t)
        SerializeNumbered(bWrite, doc, u"SourceTraySetting", t + 1, kTrayKeys, nullptr,
                          sizeof kTrayKeys / sizeof kTrayKeys[0],
                          reinterpret_cast<BYTE*>(&set->devOption.TraySetting[t]), &out);
    return out.Result();
}

BOOL SerializeAcquisitionSetting(BOOL bWrite, SettingDoc* doc, HANDLE hPrinter, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    Outcome out;
    settingsfile::SerializeFields(bWrite, doc, kAcqSec, u"", kAcquisitionKeys,
                                  sizeof kAcquisitionKeys / sizeof kAcquisitionKeys[0], DevBase(set), &out);
    if (bWrite) {
        // Both values travel as the cipher bytes printer data holds, whole.
        BYTE pass[kTrellisPassBytes] = {};
        DWORD type = 0, need = 0;
        if (!hPrinter || GetPrinterDataW(hPrinter, kUserPassKey, &type, pass, sizeof pass, &need) != ERROR_SUCCESS ||
            need > sizeof pass)
            std::memset(pass, 0, sizeof pass);
        PutHex(doc, kUserPassKey, pass, sizeof pass, &out);
        BYTE community[kCommunityNameBytes];
        DWORD cb = 0;
        // No stored community writes no key: importing the file leaves the community of the printer it goes to.
        if (hPrinter && ReadSnmpCommunityName(hPrinter, community, &cb) && cb)
            PutHex(doc, kCommunityKey, community, cb, &out);
        return out.Result();
    }
    // Reading keeps the values in the set; nothing reaches the printer before the header is checked. An empty
    // value is an empty one: no password (all zeros, as a printer without one exports it), no community.
    if (HasSettingValue(doc, kAcqSec, kUserPassKey)) {
        BYTE pass[kTrellisPassBytes] = {};
        DWORD n = 0;
        if (GetHex(doc, kUserPassKey, pass, sizeof pass, &n, &out)) {
            if (n == 0 || n == kTrellisPassBytes) {
                std::memcpy(set->abUserPass, pass, sizeof pass);
                set->bHasUserPass = TRUE;
            } else {
                // A cut value would be a different cipher.
                out.Fail(ERROR_INVALID_DATA);
                char why[64];
                std::snprintf(why, sizeof why, "%u bytes, where the printer keeps %u", unsigned(n),
                              unsigned(kTrellisPassBytes));
                TraceRefusedHex(kUserPassKey, why);
            }
        }
    }
    if (HasSettingValue(doc, kAcqSec, kCommunityKey)) {
        BYTE community[kCommunityNameBytes] = {};
        DWORD n = 0;
        if (GetHex(doc, kCommunityKey, community, sizeof community, &n, &out)) {
            std::memcpy(set->abCommunity, community, sizeof community);
            set->cbCommunity = n;
            set->bHasCommunity = TRUE;
        }
    }
    return out.Result();
}

BOOL SerializeInitialSetting(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    Outcome out;
    settingsfile::SerializeFields(bWrite, doc, u"InitialSetting", u"", kInitialKeys,
                                  sizeof kInitialKeys / sizeof kInitialKeys[0], DevBase(set), &out);
    return out.Result();
}

BOOL SerializeViewmark(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    Outcome out;
    settingsfile::SerializeFields(bWrite, doc, u"Viewmark", u"", kViewmarkKey, 1, DevBase(set), &out);
    return out.Result();
}

BOOL SerializeCustomPaper(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    constexpr LPCWSTR kSec = u"CustomPaper";
    Outcome out;
    dmode::CustomPaperData& rec = set->customPaper;
    DWORD count = rec.nCustom < 0 ? 0 : DWORD(rec.nCustom);
    if (count > dmode::kCustomPaperEntries) count = dmode::kCustomPaperEntries;
    if (bWrite) {
        settingsfile::SerializeInt(TRUE, doc, kSec, u"PaperCount", &count, &out);
    } else {
        const auto r = settingsfile::ReadCount(doc, kSec, u"PaperCount", dmode::kCustomPaperEntries, &count, &out);
        if (r == settingsfile::CountRead::Bad) return out.Result();
        if (r == settingsfile::CountRead::Ok) rec.nCustom = SHORT(count);
    }
    for (DWORD i = 0; i < count; ++i)
        SerializeNumbered(bWrite, doc, kSec, i + 1, kPaperKeys, kPaperTails, sizeof kPaperKeys / sizeof kPaperKeys[0],
                          reinterpret_cast<BYTE*>(&rec.entries[i]), &out);
    return out.Result();
}

BOOL SerializeExcelJobCtrl(BOOL bWrite, SettingDoc* doc, SettingSet* set)
{
    if (BadArgs(doc, set)) return FALSE;
    Outcome out;
    settingsfile::SerializeInt(bWrite, doc, u"ExcelJobCtrl", u"ExcelJobCtrl", &set->dwExcelJobCtrl, &out);
    return out.Result();
}
