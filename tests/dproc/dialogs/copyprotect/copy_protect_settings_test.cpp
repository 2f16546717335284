// What the copy-protect editors share: the editor a model asks for, the device's stamp names applied to
// the string tables, the combos over them, the stored password under both ciphers and the small texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/cipher_fixture.h"
#include "common/cipher_setting.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"
#include "support/fresh_state.h"

namespace {

// ---- the editor the model asks for ---------------------------------------------------------------

TEST(CopyProtectEditor, DialogTypeThenKindChoose)
{
    // Dialog type is judged before kind: types 3 and 4 give the simple editor even with kinds 256
    // and 2, which under types 0 to 2 lead to the driver and guard editors. Pairs matching nothing
    // special, such as 5/1, fall through to the plain editor.
    struct Case {
        LONG dlgType, kind;
        int want;
    } kCases[] = {
        {3, 256, DLG_CP_SIMPLE}, {4, 2, DLG_CP_SIMPLE}, {1, 256, DLG_CP_DRV_EDIT}, {0, 256, DLG_CP_DRV_EDIT},
        {2, 2, DLG_CP_GUARD_EDIT}, {1, 1, DLG_CP_EDIT}, {0, 0, DLG_CP_EDIT}, {5, 1, DLG_CP_EDIT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dlgType << "/" << c.kind);
        UiDeviceModel m{};
        m.nCopyProtect_DlgType = c.dlgType;
        m.nCopyProtect = c.kind;
        EXPECT_EQ(ChooseCopyProtectEditor(&m), c.want);
    }
    // A null model must not be dereferenced; it takes the same plain editor as an unmatched pair.
    EXPECT_EQ(ChooseCopyProtectEditor(nullptr), DLG_CP_EDIT);
}

// ---- a string table of 146-byte rows: eight fixed strings, eight slots, the end row ----------------

// The rows laid out byte by byte, as the tables hold them.
class StringTable {
public:
    explicit StringTable(const char* prefix = "S")
    {
        // Sixteen rows of 146 bytes plus one that stays all zero. Its empty key is what ends a
        // walk over the table, so the seventeenth row has to be there.
        bytes_.assign(17 * 146, 0);
        for (int i = 0; i < 16; ++i) {
            OptionItem* r = row(i);
            r->cb = 146;
            std::snprintf(r->key, sizeof r->key, "%s%d", prefix, i);
            // Values run 1 to 8 twice: rows 3 and 11 both hold 4. A value alone therefore does not
            // identify a row; the flag byte set below tells a fixed string from a slot.
            r->value = i < 8 ? i + 1 : i - 7;
            // The names run from NameA in row 0 to NameP in row 15, so row 8, the first slot, is
            // NameI. The copy below leaves out the terminator, which the zeroed buffer already
            // supplies.
            const std::u16string name = u"Name" + std::u16string(1, char16_t(u'A' + i));
            std::memcpy(r->name, name.data(), name.size() * 2);
            flags(i)[0] = i >= 8;
        }
    }
    // Rows are reached by byte offset, so the 146-byte stride holds whatever size the compiler
    // gives OptionItem.
    OptionItem* row(int i) { return reinterpret_cast<OptionItem*>(bytes_.data() + 146 * i); }
    // The flags are the last two bytes of a row, at offsets 144 and 145.
    BYTE* flags(int i) { return bytes_.data() + 146 * i + 144; }
    std::u16string name(int i) { return std::u16string(row(i)->name); }
    std::vector<BYTE> bytes_;
};

// A device list: count, then {slot, registered, name}.
struct DevList {
    // The count is a SHORT at offset 0 and entries of 48 bytes start at offset 4: slot in 0 to 3,
    // registered in 4, name in 5 to 47. Entry 1 thus starts at byte 52. The tests write entries 0
    // to 7, which takes 4 + 8 * 48 = 388 bytes.
    BYTE b[CP_DEV_LIST_BYTES] = {};
    DevList& count(SHORT n)
    {
        std::memcpy(b, &n, 2);
        return *this;
    }
    DevList& entry(int k, LONG slot, BYTE reg, const char* name)
    {
        BYTE* p = b + 4 + 48 * k;
        // The list is a plain byte array with no alignment promised for a LONG, so the slot goes
        // in by memcpy.
        std::memcpy(p, &slot, 4);
        p[4] = reg;
        // strncpy pads a short name with zeros up to 43 bytes, but a name of 43 or more ends
        // without a terminator, so a reader has to bound itself by the field.
        std::strncpy(reinterpret_cast<char*>(p + 5), name, 43);
        return *this;
    }
};

TEST(DevCopyProtectNames, RegisteredSlotsGetTheDeviceNamesAndEarlierOnesGo)
{
    // Both tables start out equal. The live one is changed by each call, while the start-up one is
    // the source from which the names are put back.
    StringTable startup, live;
    DevList first;
    // Slot n lands in row n + 7: slot 1 in row 8 and slot 4 in row 11. Rows 9 and 10 are not in
    // the list and must keep their own names.
    first.count(2).entry(0, 1, 1, "Kopie \xC3\xBC").entry(1, 4, 1, "Fourth");
    ApplyDevCopyProtectNames(live.row(0), startup.row(0), first.b);
    EXPECT_EQ(live.name(8), u"Kopie \u00fc") << "UTF-8 converted";
    EXPECT_TRUE(IsCPRegisteredRow(live.row(8)));
    EXPECT_EQ(live.name(11), u"Fourth");
    EXPECT_FALSE(IsCPRegisteredRow(live.row(9)));
    EXPECT_EQ(live.name(9), u"NameJ");

    // The second list goes onto the live table as the first one left it. Slots 1 and 4 are absent
    // from it, so their names and marks must be undone before slot 2 is written to row 9.
    DevList second;
    second.count(1).entry(0, 2, 1, "Second");
    ApplyDevCopyProtectNames(live.row(0), startup.row(0), second.b);
    EXPECT_EQ(live.name(8), u"NameI") << "start-up name back";
    EXPECT_FALSE(IsCPRegisteredRow(live.row(8)));
    EXPECT_FALSE(IsCPRegisteredRow(live.row(11)));
    EXPECT_EQ(live.name(9), u"Second");

    // With no list just the undoing remains, so all sixteen rows must equal the start-up table
    // again, slot 2 included.
    ApplyDevCopyProtectNames(live.row(0), startup.row(0), nullptr);   // a failed refresh
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(IsCPRegisteredRow(live.row(i))) << i;
        EXPECT_EQ(live.name(i), startup.name(i)) << i;
    }
}

TEST(DevCopyProtectNames, HostileListsStayWithinTheTable)
{
    const std::string longName(60, 'x');
    struct Case {
        const char* what;
        SHORT count;
        LONG slot;
        int wantRow;   // -1: nothing marked
    } kCases[] = {
        {"negative count", -3, 1, -1},   {"count past eight reads eight", 300, 8, 15}, {"slot 0", 1, 0, -1},
        {"slot 9", 1, 9, -1},            {"slot far out", 1, 0x7fffffff, -1},          {"slot negative", 1, -1, -1},
        {"last slot", 1, 8, 15},
    };
    // Each case gets fresh tables, so a mark left by one case cannot pass for the result of the
    // next.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StringTable startup, live;
        DevList l;
        l.count(c.count);
        // Entry 0 carries the slot under test and the other seven name slot 99, which has no row.
        // Any mark found must therefore come from entry 0, even when the count of 300 makes all
        // eight entries count.
        for (int k = 0; k < 8; ++k) l.entry(k, k == 0 ? c.slot : 99, 1, "n");
        // The first entry's name covers bytes 9 to 51 and entry 1 begins at byte 52. With all 43
        // bytes filled, a reader that waits for a zero would run on into the next entry.
        std::memset(l.b + 4 + 5, 'y', 43);   // no terminator inside the name's bytes
        ApplyDevCopyProtectNames(live.row(0), startup.row(0), l.b);
        // The fixed rows are checked as well: a slot of 0 or -1 taken as a plain index would land
        // on one of them or in front of the slots.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bool(IsCPRegisteredRow(live.row(i))), i == c.wantRow) << i;
        if (c.wantRow >= 0) {
            // The 43 bytes given are cut to 31 characters and a terminator, so the long name still
            // reads as a proper string.
            EXPECT_EQ(live.name(c.wantRow), std::u16string(31, u'y')) << "cut at 31";
        }
        // A write past row 15 would hit this key, and a walk over the table would then no longer
        // stop here.
        EXPECT_EQ(live.row(16)->key[0], 0) << "end row untouched";
    }
}

// ---- the combos ----------------------------------------------------------------------------------

class CopyProtectCombos : public testing::Test {
protected:
    void SetUp() override
    {
        // A plain STATIC window serves as the dialog, since the functions under test reach their
        // combos through the parent and a control id.
        dlg_ = CreateWindowExW(0, u"STATIC", u"dlg", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(dlg_);
        CreateWindowExW(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 80, 200, dlg_,
                        reinterpret_cast<HMENU>(INT_PTR(IDC_CP_STRING)), nullptr, nullptr);
        // Clearing comes first, because the next line stores a pointer inside this same structure
        // and a later memset would wipe it.
        std::memset(&sheet_, 0, sizeof sheet_);
        sheet_.pWorkState = sheet_.abWorkState;
        // The page's lParam leads to the sheet. doc() takes the same way as the code under test,
        // so both work on one OEMDEV.
        psp_.lParam = reinterpret_cast<LPARAM>(&sheet_);
        builtin_tables();
    }
    void TearDown() override
    {
        DestroyWindow(dlg_);
        builtin_tables();
    }
    // A model loaded earlier in the process leaves its tables behind: a driver-type model's vocabulary
    // has no slot rows at all. The test names the built-in rows itself, and leaves them built-in.
    static void builtin_tables()
    {
        SetCopyProtectVocabulary(FALSE);
        ResetStaticOptionNames();
    }
    // The buffer starts zeroed, so an index the combo lacks reads as an empty text.
    std::u16string item(LRESULT i)
    {
        WCHAR sz[64] = {};
        SendDlgItemMessageW(dlg_, IDC_CP_STRING, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
        return sz;
    }
    // CB_GETCURSEL gives -1 when nothing is selected; callers test the sign before asking for the
    // text.
    LRESULT sel() { return SendDlgItemMessageW(dlg_, IDC_CP_STRING, CB_GETCURSEL, 0, 0); }
    LRESULT count() { return SendDlgItemMessageW(dlg_, IDC_CP_STRING, CB_GETCOUNT, 0, 0); }
    OEMDEV& doc() { return *GetSheetDocDMode(&psp_); }
    HWND dlg_ = nullptr;
    SheetState sheet_;
    PROPSHEETPAGEW psp_ = {};
};

// The combo lists the library's own table: it is named here from its keys, with a private start-up copy.
TEST_F(CopyProtectCombos, StarsEmptyNamesAndSelectionByValue)
{
    OptionItem* live = CopyProtectStringTable();
    ASSERT_TRUE(live);
    size_t cb = 0;
    // Rows are stepped by their own cb, since the table's row size belongs to the library. The
    // walk stops at the empty key and so does not count the end row.
    for (const OptionItem* r = live; r->key[0]; r = reinterpret_cast<const OptionItem*>(
                                                    reinterpret_cast<const BYTE*>(r) + r->cb))
        cb += r->cb;
    // One more row size brings the end row into the copy; without it a walk over the copy would
    // run off its end.
    cb += live->cb;
    // Every row gets its key as its name, so a row missing from the combo later is missing because
    // of the device list and not for want of a name.
    for (OptionItem* r = live; r->key[0]; r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb))
        for (size_t i = 0; i < 47 && r->key[i]; ++i) r->name[i] = char16_t(r->key[i]);
    // The copy is taken after the naming and before the device names go in, so that it holds the
    // names to fall back on.
    const std::vector<BYTE> startupBytes(reinterpret_cast<BYTE*>(live), reinterpret_cast<BYTE*>(live) + cb);
    const auto* startup = reinterpret_cast<const OptionItem*>(startupBytes.data());
    DevList l;
    // Three different states: slots 1 and 4 registered with names, slot 2 registered without one,
    // slot 3 not reported at all.
    l.count(3).entry(0, 1, 1, "Machine one").entry(1, 2, 1, "").entry(2, 4, 1, "Machine four");
    ApplyDevCopyProtectNames(live, startup, l.b);

    FillProtectStringCombo(dlg_, &psp_);
    std::vector<std::u16string> items;
    for (LRESULT i = 0; i < count(); ++i) items.push_back(item(i));
    EXPECT_NE(std::find(items.begin(), items.end(), u"*Machine one"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), u"*Machine four"), items.end());
    // An item made of the star alone is what the nameless slot 2 would give if it were listed.
    EXPECT_EQ(std::find(items.begin(), items.end(), u"*"), items.end()) << "a registered slot without name is left out";

    struct Case {
        BYTE type, fixed, record;
        std::u16string want;   // empty: no selection
    } kCases[] = {
        {1, 1, 1, u"*Machine one"},
        {1, 1, 4, u"*Machine four"},
        {1, 1, 2, u""},   // the unnamed slot is not listed
    };
    for (const Case& c : kCases) {
        doc().nStampType = c.type;
        doc().nFixedStamp = c.fixed;
        doc().nRecordStamp = c.record;
        // The combo still holds the previous case's selection. For record 2 it has to be cleared,
        // since leaving Machine four selected would show the wrong stamp.
        SelectProtectString(dlg_, &psp_);
        EXPECT_EQ(sel() < 0 ? u"" : item(sel()), c.want);
    }
    // The third slot row is found although the device reported nothing for it.
    doc().nStampType = 1;
    // Slot 3 has a name from its key but no registration, so it must be selectable and carry no
    // star.
    doc().nRecordStamp = 3;
    SelectProtectString(dlg_, &psp_);
    ASSERT_GE(sel(), 0);
    EXPECT_NE(item(sel())[0], u'*');
    doc().nStampType = 0;
    // Both fields are cleared first, so the values 1 and 3 below can come only from the selected
    // item.
    doc().nRecordStamp = 0;
    EXPECT_TRUE(StoreProtectString(dlg_, &psp_));
    EXPECT_EQ(+doc().nStampType, 1);
    EXPECT_EQ(+doc().nRecordStamp, 3);

    // Index -1 clears the selection, and storing must then report failure.
    SendDlgItemMessageW(dlg_, IDC_CP_STRING, CB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_FALSE(StoreProtectString(dlg_, &psp_));
}

// The kind combo over the kind table: selected and stored by value; a dialog without it stores nothing.
TEST_F(CopyProtectCombos, KindComboSelectsAndStoresByValue)
{
    EXPECT_TRUE(StoreCopyProtectKind(dlg_, &psp_)) << "no kind combo on this dialog: nothing to store";
    CreateWindowExW(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 40, 80, 200, dlg_,
                    reinterpret_cast<HMENU>(INT_PTR(IDC_CP_KIND)), nullptr, nullptr);
    FillCopyProtectKindCombo(dlg_, &psp_);
    ASSERT_EQ(SendDlgItemMessageW(dlg_, IDC_CP_KIND, CB_GETCOUNT, 0, 0), 4);
    // The kinds are out of order, so each step has to move the selection: 3 to index 2, 1 to index
    // 0, 4 to index 3.
    for (BYTE kind : {BYTE(3), BYTE(1), BYTE(4)}) {
        doc().nCSE_CopyProtectOp = kind;
        SelectCopyProtectKind(dlg_, &psp_);
        EXPECT_EQ(SendDlgItemMessageW(dlg_, IDC_CP_KIND, CB_GETCURSEL, 0, 0), LRESULT(kind - 1)) << +kind;
    }
    // Kind 4 is still selected at this point, so -1 shows that an unknown kind clears the old
    // selection.
    doc().nCSE_CopyProtectOp = 9;
    SelectCopyProtectKind(dlg_, &psp_);
    EXPECT_EQ(SendDlgItemMessageW(dlg_, IDC_CP_KIND, CB_GETCURSEL, 0, 0), -1) << "a kind the table lacks";
    EXPECT_FALSE(StoreCopyProtectKind(dlg_, &psp_));
    EXPECT_EQ(+doc().nCSE_CopyProtectOp, 9) << "nothing stored without a selection";
    // Index 1 is the second row, whose value is 2. That value is stored, not the index.
    SendDlgItemMessageW(dlg_, IDC_CP_KIND, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(StoreCopyProtectKind(dlg_, &psp_));
    EXPECT_EQ(+doc().nCSE_CopyProtectOp, 2);
}

// ---- the password ------------------------------------------------------------------------------------

class CopyGuardPassword : public ciphertest::InventedKeys {
protected:
    void SetUp() override
    {
        InventedKeys::SetUp();
        // The cipher mode is global and the tests write it directly, so each starts from the reset
        // setting.
        ResetUIEncryptionSetting();
        doc_ = std::make_unique<OEMDEV>();
        std::memset(doc_.get(), 0, sizeof *doc_);
    }
    void TearDown() override { ResetUIEncryptionSetting(); }
    std::u16string read_back()
    {
        WCHAR out[80];
        // Filling with '#' makes a decryption that leaves the buffer alone visible: an empty
        // result has to be written as one.
        std::fill(std::begin(out), std::end(out), u'#');
        // The field holds 73 bytes, so 74 characters leave room for the terminator.
        DecryptPasswordToWide(nullptr, doc_->szCopyGuardPass, doc_->nCopyGuardPassLen, 73, out, 74);
        return out;
    }
    std::unique_ptr<OEMDEV> doc_;
};

TEST_F(CopyGuardPassword, RoundTripUnderBothCiphersUpToTheLongestThatFits)
{
    for (INT mode : {UI_CIPHER_DES, UI_CIPHER_AES}) {
        SCOPED_TRACE(mode);
        UI_Encryption.nMode = mode;
        const DWORD limit = CopyGuardPasswordLimit();
        // AES works in blocks of 16 and always adds fill: 63 bytes and one of fill make 64. A
        // password of 64 bytes would need 80, more than the 73 the field has.
        EXPECT_EQ(limit, mode == UI_CIPHER_DES ? 64u : 63u);

        // On the second pass the field still holds the first cipher's text, so an empty password
        // must also replace an existing one.
        ASSERT_TRUE(StoreCopyGuardPassword(nullptr, doc_.get(), u""));
        EXPECT_EQ(+doc_->nCopyGuardPassLen, 0);
        EXPECT_EQ(read_back(), u"");

        // The last character takes one byte in code page 1252 but two in UTF-8, where the text
        // would go over the limit.
        const std::u16string longest = std::u16string(limit - 1, u'p') + u"\u00e9";   // one cp1252 byte
        ASSERT_TRUE(StoreCopyGuardPassword(nullptr, doc_.get(), longest.c_str()));
        EXPECT_LE(+doc_->nCopyGuardPassLen, 73);
        EXPECT_EQ(memmem(doc_->szCopyGuardPass, 73, "pppp", 4), nullptr) << "never the clear text";
        EXPECT_EQ(read_back(), longest);

        // The whole structure is compared with this copy, so a refused password may change neither
        // the length nor one byte of the field.
        auto before = std::make_unique<OEMDEV>(*doc_);
        const std::u16string tooLong(limit + 1, u'q');
        EXPECT_FALSE(StoreCopyGuardPassword(nullptr, doc_.get(), tooLong.c_str()));
        EXPECT_EQ(std::memcmp(before.get(), doc_.get(), sizeof *doc_), 0) << "refused whole";
    }
}

TEST_F(CopyGuardPassword, StoredLengthOutsideTheFieldReadsAsNone)
{
    UI_Encryption.nMode = UI_CIPHER_AES;
    ASSERT_TRUE(StoreCopyGuardPassword(nullptr, doc_.get(), u"secret"));
    // The cipher text stays in place and just the length changes. 74 is the first value past the
    // 73-byte field, and -1 would become huge if taken as unsigned.
    for (SHORT len : {SHORT(-1), SHORT(74), SHORT(0x7fff), SHORT(0)}) {
        doc_->nCopyGuardPassLen = len;
        EXPECT_EQ(read_back(), u"") << len;
    }
    // This length is positive and inside the field, but AES needs multiples of 16.
    doc_->nCopyGuardPassLen = 5;   // not whole blocks
    EXPECT_EQ(read_back(), u"");
}

TEST_F(CopyGuardPassword, OpensslDeciphersTheStoredAesText)
{
    if (testsupport::run_command("command -v openssl >/dev/null 2>&1") != 0)
        FAIL() << "the openssl command is missing: install the Debian package 'openssl'";
    UI_Encryption.nMode = UI_CIPHER_AES;
    ASSERT_TRUE(StoreCopyGuardPassword(nullptr, doc_.get(), u"Caf\u00e9 42"));
    const std::string dir = state_.dir();
    {
        FILE* f = std::fopen((dir + "/cipher").c_str(), "wb");
        ASSERT_TRUE(f);
        // Just the stored length is written, here 16 bytes, since openssl would take the rest of
        // the field as further blocks.
        std::fwrite(doc_->szCopyGuardPass, 1, size_t(doc_->nCopyGuardPassLen), f);
        std::fclose(f);
    }
    // The peer derives key and IV from the invented seed of EncKeyID 1 with its own digest; the fill
    // is stripped by its count in the last byte.
    const std::string seed = ciphertest::aes_seed_for("first-seed-of-id-one");
    std::string key, iv;
    // The key is the SHA-256 of the seed's first ten characters, 64 hex digits for 32 bytes. The
    // IV comes from the next ten, cut to 32 digits for 16 bytes.
    ASSERT_EQ(testsupport::run_command("printf '%s' '" + seed.substr(0, 10) + "' | openssl dgst -sha256 -r | cut -c1-64",
                                       &key), 0);
    ASSERT_EQ(testsupport::run_command("printf '%s' '" + seed.substr(10, 10) + "' | openssl dgst -sha256 -r | cut -c1-32",
                                       &iv), 0);
    // The captured output ends in a newline, which must not get into the next command line.
    key.resize(64);
    iv.resize(32);
    std::string plain;
    // The -nopad switch keeps the fill in the output. Without it openssl would expect nine bytes
    // of 09 and reject the 08 used here.
    ASSERT_EQ(testsupport::run_command("openssl enc -d -aes-256-cbc -nopad -K " + key + " -iv " + iv + " -in '" + dir +
                                           "/cipher' | od -An -tx1 | tr -d ' \\n'",
                                       &plain),
              0);
    // "Caf" e9 " 42" in code page 1252, then nine bytes of fill, each holding the count less one.
    std::string fill;
    for (int i = 0; i < 9; ++i) fill += "08";
    EXPECT_EQ(plain, "436166e9203432" + fill);
}

// ---- small texts -------------------------------------------------------------------------------------

TEST(CopyProtectTexts, StartNumberAndSwatches)
{
    auto doc = std::make_unique<OEMDEV>();
    // A digit setting of 0 pads to eight places. The other settings tried add no zeros: 1234 with
    // 5 stays 1234 and does not become 01234.
    struct Case {
        LONG start, digit;
        std::u16string want;
    } kCases[] = {{1, 0, u"00000001"}, {1, 1, u"1"}, {99999999, 0, u"99999999"}, {1234, 5, u"1234"}};
    for (const Case& c : kCases) {
        doc->dwStartNumber = c.start;
        doc->bDigit = c.digit;
        WCHAR sz[24];
        FormatStartNumber(doc.get(), sz, 24);
        EXPECT_EQ(std::u16string(sz), c.want);
    }
    // The index is the colour code. Codes 0, 1 and 8 share swatch 1068.
    const UINT full[] = {1068, 1068, 1072, 1070, 1067, 1073, 1071, 1069, 1068};
    for (LONG code = 0; code <= 8; ++code) {
        EXPECT_EQ(CopyColorSwatch(code, TRUE), full[code]) << code;
        // With FALSE just codes 1, 6 and 7 have a swatch, the same as in the full set: 6 gives
        // 1071, while 2 gives 0.
        EXPECT_EQ(CopyColorSwatch(code, FALSE), code == 1 || code == 6 || code == 7 ? full[code] : 0u) << code;
    }
}

}  // namespace
