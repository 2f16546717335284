/*
 * Moves the header texts and the private block between memory and a SettingDoc, in the direction
 * bWrite gives. Both entry points walk a table in file order, so one loop serves writing and
 * reading. For the block, each key is bound once to its field, TakesPart decides per call whether
 * the key counts, and WriteKey or ReadKey then moves the value at the field's offset. A failure is
 * noted in an Outcome and the loop goes on, so later keys are still tried.
 */
#include "dproc/stores/settingsfiles/oemdev_section.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/stores/settingsfiles/oemdev_keys.h"
#include "dproc/stores/settingsfiles/setting_fields.h"

namespace {

using settingsfile::OemKey;
using settingsfile::OemKeyKind;

using settingsfile::Outcome;

// Widens char by char without a code page, which is right only for ASCII text such as the key
// names.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void PutText(SettingDoc* doc, LPCWSTR sec, LPCWSTR key, const void* field, size_t cch, Outcome* out)
{
    settingsfile::PutField(doc, sec, key, OemKeyKind::Text, WORD(cch), static_cast<const BYTE*>(field), out);
}

void GetText(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, void* field, size_t cch, Outcome* out)
{
    settingsfile::GetField(doc, sec, key, OemKeyKind::Text, WORD(cch), static_cast<BYTE*>(field), out);
}

constexpr LPCWSTR kDriverInfo = u"DriverInfo";
constexpr LPCWSTR kEasySetName = u"EasySetName";
constexpr LPCWSTR kOemdev = u"OEMDEV";

struct HeaderText {
    LPCWSTR section;
    LPCWSTR key;
    size_t offset;
    size_t cch;
};
// The order here is the order in the file. The sizes count characters with the terminator; 32 and
// 256 are repeated in the FillEmpty calls below and must change together with them.
const HeaderText kHeaderTexts[] = {
    {kDriverInfo, u"model", offsetof(SettingHeader, model), 37},
    {kDriverInfo, u"version", offsetof(SettingHeader, driverVersion), 16},
    {kDriverInfo, u"system", offsetof(SettingHeader, system), 32},
    {kDriverInfo, u"language", offsetof(SettingHeader, language), 8},
    {kEasySetName, u"name", offsetof(SettingHeader, kind), 32},
    {kEasySetName, u"comment", offsetof(SettingHeader, comment), 256},
};

// The factory text into an empty header field, cut to the field.
bool FillEmpty(BYTE* field, const WCHAR* src, size_t cch)
{
    // The field is only known as bytes at an offset, so its first character is copied out rather
    // than read through a cast pointer.
    WCHAR first;
    std::memcpy(&first, field, sizeof first);
    if (first || !src[0]) return false;
    // Stops one short of cch: with cch 32 at most 31 characters are copied, and the cleared field
    // supplies the terminator.
    size_t n = 0;
    while (n + 1 < cch && src[n]) ++n;
    std::memset(field, 0, cch * sizeof(WCHAR));
    std::memcpy(field, src, n * sizeof(WCHAR));
    return true;
}

}  // namespace

BOOL SerializeDriverInfo(BOOL bWrite, SettingDoc* doc, const FactoryPresetNames* pFactory, SettingHeader* pHeader,
                         BOOL* pFilled)
{
    if (!doc || !pHeader) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pFilled) *pFilled = FALSE;
    Outcome out;
    BYTE* base = reinterpret_cast<BYTE*>(pHeader);
    for (const HeaderText& t : kHeaderTexts) {
        if (bWrite) {
            // Writing puts every text, while reading skips a key the document lacks, so that
            // header field keeps what the caller had in it.
            PutText(doc, t.section, t.key, base + t.offset, t.cch, &out);
        } else if (HasSettingValue(doc, t.section, t.key)) {
            GetText(doc, t.section, t.key, base + t.offset, t.cch, &out);
        }
        // The integer version sits between "version" and "system" in the file.
        if (t.offset == offsetof(SettingHeader, driverVersion)) {
            if (bWrite) {
                out.Check(PutSettingInt(doc, kDriverInfo, u"versionnum", LONG(pHeader->version)));
            } else if (HasSettingValue(doc, kDriverInfo, u"versionnum")) {
                LONG v = 0;
                out.Check(GetSettingInt(doc, kDriverInfo, u"versionnum", &v));
                // The DWORD travels as a signed number: 0xFFFFFFFF is written as -1 and the cast
                // back restores it.
                pHeader->version = DWORD(v);
            }
        }
    }
    // Runs after the loop because only then is it known which fields the document left empty.
    if (!bWrite && pFactory) {
        bool filled = FillEmpty(base + offsetof(SettingHeader, kind), pFactory->name, 32);
        // Uses |= and not ||, so the comment is still filled when the name already was.
        filled |= FillEmpty(base + offsetof(SettingHeader, comment), pFactory->comment, 256);
        if (filled && pFilled) *pFilled = TRUE;
    }
    return out.Result();
}

namespace {

// The defaults hold when the process has no device model: image shift keys then go by group A, and
// type 2 colour keys take no part.
struct ModelSwitches {
    bool groupB = false, type3 = false, colorType2 = false, mediaFromTray = false;
    LONG copyProtectType = 0;
};

ModelSwitches ReadSwitches()
{
    ModelSwitches s;
    if (const UiDeviceModel* m = pUiDeviceModel) {
        s.groupB = m->nImageShiftType == 2 || m->nImageShiftType == 3;
        s.type3 = m->nImageShiftType == 3;
        s.colorType2 = m->bDlg_ColorAdjust && m->nDlg_ColorAdjustType == 2;
        s.mediaFromTray = !m->bMediaTypeDetail && m->bPaperSourceTraySetting;
        s.copyProtectType = m->nCopyProtect;
    }
    return s;
}

// Whether a key takes part in this call.
bool TakesPart(const OemKey& k, BOOL bWrite, DWORD form, const BYTE* restore, const BYTE* fixList,
               const ModelSwitches& sw)
{
    // Each bit can only exclude a key, so the bits combine as "and". A key with kGroupB and kType3
    // on a model of image shift type 2 passes the group test but fails the type 3 test.
    const WORD w = k.when;
    if ((w & settingsfile::kForm0) && form) return false;
    if ((w & settingsfile::kFormNonzero) && !form) return false;
    if ((w & settingsfile::kGroupA) && sw.groupB) return false;
    if ((w & settingsfile::kGroupB) && !sw.groupB) return false;
    if ((w & settingsfile::kType3) && !sw.type3) return false;
    if ((w & settingsfile::kColorType2) && !sw.colorType2) return false;
    // The tests below gate reading only; a written file does not depend on the restore bytes or
    // the fixed settings.
    if (bWrite) return true;
    if ((w & settingsfile::kRestore0) && !restore[0]) return false;
    if ((w & settingsfile::kRestore1) && !restore[1]) return false;
    if ((w & settingsfile::kRestore2) && !restore[2]) return false;
    if ((w & settingsfile::kFixedColor) && fixList && IsInFixSettingList(fixList, "SelectColor")) return false;
    if ((w & settingsfile::kFixedOutput) && fixList && IsInFixSettingList(fixList, "OutputMethod")) return false;
    return true;
}

// Points into the vector of OemKeyList, which must therefore stay unchanged for as long as the
// bound list lives, that is, until the process ends.
struct BoundKey {
    const OemKey* key;
    const dmode::OemField* field;  // null when the block has no such field
    std::u16string wkey;
};

const std::vector<BoundKey>& BoundKeys()
{
    // Built on the first call and shared by all later ones, so the field lookup and the widening
    // happen once per key.
    static const std::vector<BoundKey> keys = [] {
        std::vector<BoundKey> v;
        for (const OemKey& k : settingsfile::OemKeyList())
            v.push_back({&k, dmode::FindOemField(k.key.c_str()), Widen(k.key)});
        return v;
    }();
    return keys;
}

void WriteKey(SettingDoc* doc, const BoundKey& b, const BYTE* p, Outcome* out)
{
    // A field that once held a password in the clear keeps its key but never its content.
    if (b.key->kind == OemKeyKind::Ansi && (b.field->flags & dmode::kOemSecret)) {
        out->Check(PutSettingString(doc, kOemdev, b.wkey.c_str(), u""));
        return;
    }
    settingsfile::PutField(doc, kOemdev, b.wkey.c_str(), b.key->kind, b.key->cch, p, out);
}

void ReadKey(const SettingDoc* doc, const BoundKey& b, BYTE* p, Outcome* out)
{
    // The block keeps its own content here, whatever the file says for such a key.
    if (b.key->kind == OemKeyKind::Ansi && (b.field->flags & dmode::kOemSecret)) return;
    settingsfile::GetField(doc, kOemdev, b.wkey.c_str(), b.key->kind, b.key->cch, p, out);
}

}  // namespace

BOOL SerializeOEMDev(BOOL bWrite, SettingDoc* doc, DWORD dwFileForm, OEMDEV* blk, const BYTE* restore,
                     const BYTE* fixList)
{
    if (!doc || !blk) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static const BYTE kAllRestored[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // With no restore bytes given, none of the kRestore tests excludes a key and the tray rule
    // below stays out of play.
    if (!restore) restore = kAllRestored;
    const ModelSwitches sw = ReadSwitches();
    Outcome out;

    // Writing works on a copy, so the block handed in is never changed.
    std::unique_ptr<OEMDEV> copy;
    if (bWrite) {
        copy = std::make_unique<OEMDEV>(*blk);
        // Copy protection the driver itself applies is not carried into a file.
        if (sw.copyProtectType == 2 && copy->bCopyProtect && copy->nCSE_CopyProtectOp == 2) copy->bCopyProtect = 0;
    }
    // From here on the loop works through base alone: the copy when writing, the caller's block
    // when reading.
    BYTE* base = reinterpret_cast<BYTE*>(bWrite ? copy.get() : blk);

    for (const BoundKey& b : BoundKeys()) {
        const OemKey& k = *b.key;
        if (!TakesPart(k, bWrite, dwFileForm, restore, fixList, sw)) continue;
        if (!b.field) {  // a key without a field in the block is a build fault; never touch memory for it
            // The comma expression sets the last error before Check is entered with FALSE.
            out.Check((SetLastError(ERROR_INVALID_DATA), FALSE));
            continue;
        }
        BYTE* p = base + b.field->off;
        if (bWrite) {
            WriteKey(doc, b, p, &out);
            continue;
        }
        // The tray is the one the block holds at this moment, so the place of the media key in the
        // list matters. With an explicit tray the file's value is passed over, and an index
        // outside 0 to 16 leaves the media type as it was. Otherwise the key is read normally.
        if ((k.when & settingsfile::kMediaRule) && !restore[2]) {
            if (sw.mediaFromTray && blk->nDefaultSource != pages::kAutoTray) {
                const int i = pages::FindTrayPTInfo(blk->nDefaultSource, *blk);
                if (i >= 0 && i < 17) blk->nMediaType = blk->PTInfoEach[i].nPaperType2;
                continue;
            }
        }
        ReadKey(doc, b, p, &out);
    }
    // Has to follow the loop, since keys may still change the output size or the paper dimensions
    // while it runs. For these two sizes the paper's dimensions replace whatever output dimensions
    // were read.
    if (!bWrite && (blk->nOutPaperSize == 356 || blk->nOutPaperSize == 357)) {
        blk->sizOutPaper.cx = blk->sizPaper.cx;
        blk->sizOutPaper.cy = blk->sizPaper.cy;
    }
    return out.Result();
}
