// The password cipher setting: reading the model's choice, the per-printer key text, the
// string-level calls in both cipher modes, and the device-password store.
#include "common/cipher_setting.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_fixture.h"
#include "common/cipher_strings.h"
#include "common/cipher_test_util.h"
#include "common/wrx_files.h"
#include "plat/error.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "support/varnel_queue.h"

using namespace ciphertest;

namespace {

// Follows the cipher setting in the global UI_Encryption from its source to its use. Entries of a
// device description select mode, EncKeyID and ModelID, which decide the cipher and the key of the
// string calls. In AES mode, EncKeyID 0 takes the key from the printer's own material, or from the
// fallback text if that is absent or too short; the other ids tried here use the key tables the
// fixture writes. Since the tests share the global, the fixture resets it around each one. The
// encrypt and decrypt helpers wrap the in-place calls with checks on buffer bounds and
// termination.
struct Entry { const char* key; const char* value; };

std::vector<BYTE> entries(std::initializer_list<Entry> list) {
    std::vector<BYTE> rows;
    for (const Entry& e : list) {
        // A row is 64 bytes, key in the first half and value in the second, zero-filled. A text of
        // 32 or more characters fills its half and leaves no terminator, which one of the cases
        // below relies on.
        BYTE row[64] = {};
        std::memcpy(row, e.key, std::min<size_t>(32, std::strlen(e.key)));
        std::memcpy(row + 32, e.value, std::min<size_t>(32, std::strlen(e.value)));
        rows.insert(rows.end(), row, row + 64);
    }
    return rows;
}

// Printers with their own key material, and the cipher setting put back after each case.
class CipherSetting : public InventedKeys {
protected:
    void SetUp() override {
        // The base class writes the invented key tables to the state directory; overriding SetUp
        // without this call would leave the test without them.
        InventedKeys::SetUp();
        ResetUIEncryptionSetting();
    }
    void TearDown() override {
        // The fixture owns each handle that open and printer return, so tests must not close one
        // themselves.
        for (HANDLE h : open_) ClosePrinter(h);
        ResetUIEncryptionSetting();
    }
    HANDLE printer(const std::u16string& name) {
        // The queue prints to a file in the state directory, so each test's printers leave their
        // output there.
        std::u16string port = u"file:" + std::u16string(state_.dir().begin(), state_.dir().end()) + u"/" + name + u".prn";
        EXPECT_TRUE(testsupport::InstallVarnelQueue(name.c_str(), u"Varnel Test Driver", u"/nonexistent", port.c_str()))
            << GetLastError();
        return open(name, PRINTER_ACCESS_USE);
    }
    // Key material is written with the administrator's rights, as at installation.
    HANDLE open(const std::u16string& name, DWORD access) {
        HANDLE h = nullptr;
        // OpenPrinterW takes a non-const name, so it gets a local copy.
        std::u16string n = name;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
        EXPECT_TRUE(OpenPrinterW(n.data(), &h, &defaults)) << GetLastError();
        open_.push_back(h);
        return h;
    }
    void set_material(const std::u16string& name, const std::vector<BYTE>& b) {
        // This is a second handle with full access; the one from printer() has only use rights.
        // Tests read the material back through the earlier handle.
        HANDLE h = open(name, PRINTER_ALL_ACCESS);
        ASSERT_EQ(SetPrinterDataW(h, UI_KEY_MATERIAL_VALUE, REG_BINARY, const_cast<BYTE*>(b.data()), DWORD(b.size())),
                  DWORD(ERROR_SUCCESS));
    }
    std::vector<HANDLE> open_;
};

std::vector<BYTE> material(BYTE first, size_t n) {
    std::vector<BYTE> b(n);
    // Values wrap at 256. Starting from 1 gives 1, 4, 7 and so on, and starting from 2 differs
    // from that in every byte, so two printers get different key texts.
    for (size_t i = 0; i < n; ++i) b[i] = BYTE(first + 3 * i);
    return b;
}

// Encrypts `text` in a buffer of cbBuffer bytes; the cipher bytes, or empty with the error.
std::vector<BYTE> encrypt(HANDLE h, const std::string& text, DWORD cbBuffer = UI_CIPHER_FIELD, DWORD* pErr = nullptr) {
    // The extra byte past cbBuffer is a guard; the call is told only of cbBuffer, so a change
    // there means it wrote too far.
    std::vector<CHAR> buf(cbBuffer + 1, '\x55');
    // The terminator is copied only if it fits. With 80 characters in a 73-byte buffer the call
    // sees no NUL at all, a case tested on purpose.
    std::memcpy(buf.data(), text.c_str(), std::min<size_t>(text.size() + 1, cbBuffer));
    DWORD cb = EncryptUIString(h, buf.data(), cbBuffer);
    // The error is read right after the call, before other code can change it.
    if (pErr) *pErr = GetLastError();
    EXPECT_EQ(buf[cbBuffer], '\x55') << "written past the buffer";
    return std::vector<BYTE>(buf.begin(), buf.begin() + cb);
}

// Decrypts in a buffer of the stored field's size; the text, or "error N".
std::string decrypt(HANDLE h, const std::vector<BYTE>& cipher, DWORD cbBuffer = UI_CIPHER_FIELD) {
    // The buffer covers the longer of the two sizes, so a test can pass a cipher text longer than
    // the cbBuffer it states without reading out of bounds. The 0xEE fill keeps the terminator
    // check from passing on a zero that was there before.
    std::vector<BYTE> buf(std::max<size_t>(cbBuffer, cipher.size()) + 1, 0xEE);
    if (!cipher.empty()) std::memcpy(buf.data(), cipher.data(), cipher.size());
    DWORD cb = DecryptUIString(h, buf.data(), DWORD(cipher.size()), cbBuffer);
    // A result of 0 can mean an empty text or a failure, and only the last error tells them apart.
    // Decrypting an empty text must therefore leave ERROR_SUCCESS.
    if (cb == 0 && GetLastError() != ERROR_SUCCESS) return "error " + std::to_string(GetLastError());
    // The length must stay below cbBuffer, because the terminator needs a byte too.
    EXPECT_LT(cb, cbBuffer);
    EXPECT_EQ(buf[cb], 0) << "not terminated";
    return std::string(reinterpret_cast<char*>(buf.data()), cb);
}

std::string err(DWORD e) { return "error " + std::to_string(e); }

}  // namespace

TEST_F(CipherSetting, ReadsTheModelsChoice) {
    struct Case { const char* what; std::vector<BYTE> rows; INT mode, id, model; };
    // Where a case gives no usable value, the defaults of AES, id 1 and model 0 are expected.
    // Number texts skip blanks and stop at the first character that is no digit, so "  -7abc"
    // gives -7 and "x" gives 0. In the last case the 32-byte key begins with EncKeyID but is
    // longer, so the id stays 1, while the 32-digit model number clamps to INT_MAX.
    const Case kCases[] = {
        {"no section: AES, never plain", {}, UI_CIPHER_AES, 1, 0},
        {"DES", entries({{"Encryption", "DES"}}), UI_CIPHER_DES, 1, 0},
        {"names in any case", entries({{"ENCRYPTION", "des"}, {"encKeyId", "0"}, {"modelid", "3"}}), UI_CIPHER_DES, 0, 3},
        {"AES in lower case", entries({{"Encryption", "aes"}}), UI_CIPHER_AES, 1, 0},
        {"unknown cipher name: AES, never plain", entries({{"Encryption", "NONE"}}), UI_CIPHER_AES, 1, 0},
        {"empty cipher name: AES", entries({{"Encryption", ""}}), UI_CIPHER_AES, 1, 0},
        {"the last entry wins", entries({{"Encryption", "DES"}, {"Encryption", "AES"}, {"EncKeyID", "4"}, {"EncKeyID", "7"}}),
         UI_CIPHER_AES, 7, 0},
        {"a key that only begins with a name", entries({{"EncKeyIDx", "0"}, {"Encryption2", "DES"}}), UI_CIPHER_AES, 1, 0},
        {"numbers read as atoi reads them", entries({{"EncKeyID", "  -7abc"}, {"ModelID", "x"}}), UI_CIPHER_AES, -7, 0},
        {"numbers clamped, not overflowed", entries({{"EncKeyID", "99999999999"}, {"ModelID", "-99999999999"}}),
         UI_CIPHER_AES, INT_MAX, INT_MIN},
        {"unterminated 32-byte texts", entries({{"EncKeyIDEncKeyIDEncKeyIDEncKeyID", "12345678901234567890123456789012"},
                                                {"ModelID", "12345678901234567890123456789012"}}),
         UI_CIPHER_AES, 1, INT_MAX},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starts from the defaults, so no case can pass on values left by the one before.
        ResetUIEncryptionSetting();
        // The count is in rows, not bytes: two entries make 128 bytes and are passed as 2.
        ApplyUIEncryptionEntries(c.rows.data(), DWORD(c.rows.size() / 64));
        EXPECT_EQ(UI_Encryption.nMode, c.mode);
        EXPECT_EQ(UI_Encryption.EncKeyID, c.id);
        EXPECT_EQ(UI_Encryption.ModelID, c.model);
    }
}

TEST_F(CipherSetting, LoadsTheSectionOfTheDeviceDescription) {
    struct Case { const char* what; std::string source; INT mode, id, model; };
    // The first source does hold "Encryption = DES", but in section DevInfo, so it must have no
    // effect.
    const Case kCases[] = {
        {"no section", "format sectioned\nsection DevInfo pairs\n    Encryption = DES\n", UI_CIPHER_AES, 1, 0},
        {"DES with a model row", "format sectioned\nsection UI_Encryption pairs\n    Encryption = DES\n    ModelID = 3\n",
         UI_CIPHER_DES, 1, 3},
        {"per-printer keys", "format sectioned\nsection UI_Encryption pairs\n    encryption = aes\n    EncKeyID = 0\n",
         UI_CIPHER_AES, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Declared before wrx, so the file is removed only after wrx has been closed; locals are
        // destroyed in reverse order.
        wrxtest::TempFile file(wrxtest::compile(c.source));
        wrxtest::WrxPtr wrx = wrxtest::open(file.path());
        ASSERT_TRUE(wrx);
        ResetUIEncryptionSetting();
        LoadUIEncryptionSetting(wrx.get());
        EXPECT_EQ(UI_Encryption.nMode, c.mode);
        EXPECT_EQ(UI_Encryption.EncKeyID, c.id);
        EXPECT_EQ(UI_Encryption.ModelID, c.model);
    }
}

// A pair count far past the end of the file ends the walk at the end of the file.
TEST_F(CipherSetting, ALyingPairCountStopsAtTheEndOfTheFile) {
    wrxtest::Bytes image = wrxtest::compile("format sectioned\nsection UI_Encryption pairs\n    EncKeyID = 5\n");
    const DWORD section = 8;
    // Two offsets are followed through the compiled image: one read from the section leads to the
    // table, and the table's first value leads to the block, which opens with its pair count.
    const DWORD table = wrxtest::u32(image, section + 52 + 8);
    const DWORD block = wrxtest::u32(image, table);
    // Confirms that the count was found before it is overwritten; if the layout changes, the test
    // stops here and does not damage some other field.
    ASSERT_EQ(wrxtest::u32(image, block), 1u);   // the one pair
    wrxtest::put32(image, block, 0xFFFFFFF0u);
    // Both ways of reading the file have to stop at its end, and the one real pair must still take
    // effect.
    for (bool fileMode : {false, true}) {
        SCOPED_TRACE(fileMode ? "file mode" : "image");
        wrxtest::TempFile file(image);
        wrxtest::WrxPtr wrx = wrxtest::open(file.path());
        ASSERT_TRUE(wrx);
        if (fileMode) wrxtest::to_file_mode(wrx.get());
        ResetUIEncryptionSetting();
        LoadUIEncryptionSetting(wrx.get());
        EXPECT_EQ(UI_Encryption.EncKeyID, 5);
    }
}

// Byte i pairs with byte n-1-i; with 42 bytes that is 0-9 with 41-32.
TEST_F(CipherSetting, KeyTextFromKeyMaterial) {
    // The 0x77 filler stays in bytes 10 to 31, which take no part in the key text; if one were
    // used, the expected string would not come out.
    std::vector<BYTE> b(42, 0x77);
    for (int i = 0; i < 10; ++i) {
        b[i] = BYTE(0x10 * i);
        b[41 - i] = BYTE(0xF0 + i);
    }
    PrinterKeyText t;
    ASSERT_TRUE(BuildPrinterKeyText(b.data(), 42, &t));
    // Ten sums in two hex digits each make 20 characters. For i = 0 the sum is F0, for i = 1 it is
    // 0x10 + 0xF1 = 0x101, kept as 01, and for i = 9 it is 0x90 + 0xF9 = 0x189, kept as 89.
    EXPECT_STREQ(t.sz, "F0011223344556677889");   // (0x10*i + 0xF0 + i) mod 256
    EXPECT_FALSE(BuildPrinterKeyText(b.data(), 41, &t));
}

TEST_F(CipherSetting, DesTextsAreAlways72Bytes) {
    // Id 1 takes its key from the table, so a null printer handle is enough here and in the other
    // tests with table keys.
    UI_Encryption = {UI_CIPHER_DES, 1, 0};
    for (const std::string& text : {std::string(), std::string("a"), std::string("p@ss word"), std::string(63, 'x'),
                                    std::string(64, 'y')}) {
        SCOPED_TRACE(text);
        auto cipher = encrypt(nullptr, text);
        // The text is first filled to 64 bytes, and DES then adds a whole block of 8, which gives
        // 72 for the empty text as well as for 64 characters.
        ASSERT_EQ(cipher.size(), size_t(UI_DES_CIPHER_LEN));
        EXPECT_EQ(decrypt(nullptr, cipher), text);
        EXPECT_EQ(decrypt(nullptr, cipher, 200), text);
    }
    // The cipher text is the DES string cipher over the text filled with '+' to 64 bytes.
    std::vector<BYTE> expect(80);
    std::string filled = "abc" + std::string(61, '+');
    std::memcpy(expect.data(), filled.data(), 64);
    DWORD cb = 0;
    ASSERT_TRUE(DesEncryptString(expect.data(), 64, 80, TRUE, &cb, 1, 0));
    expect.resize(cb);
    EXPECT_EQ(hex(encrypt(nullptr, "abc")), hex(expect));
}

// What the DES form cannot carry is refused, not cut: the caller can tell the user.
TEST_F(CipherSetting, DesRefusesWhatItCannotCarry) {
    UI_Encryption = {UI_CIPHER_DES, 1, 0};
    struct Case { const char* what; std::string text; DWORD cbBuffer; DWORD error; };
    // The first row has an 80-byte buffer, so the 64-character limit alone causes the refusal. A
    // '+' is refused because it is also the fill character and could not be told from the fill
    // when decrypting.
    const Case kCases[] = {
        {"65 characters", std::string(65, 'z'), 80, ERROR_INSUFFICIENT_BUFFER},
        {"a '+' inside", "pass+word", 73, ERROR_INVALID_PARAMETER},
        {"buffer of 71", "short", 71, ERROR_INSUFFICIENT_BUFFER},
        {"no terminator in the buffer", std::string(80, 'u'), 73, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DWORD e = 0;
        EXPECT_TRUE(encrypt(nullptr, c.text, c.cbBuffer, &e).empty());
        EXPECT_EQ(e, c.error);
    }
    // Exactly 72 bytes hold the cipher text; there is no room for a NUL and none is written.
    DWORD e = 0;
    EXPECT_EQ(encrypt(nullptr, "fits", 72, &e).size(), 72u);
}

TEST_F(CipherSetting, AesSizes) {
    struct Case { size_t len; DWORD cbBuffer; size_t out; DWORD error; };
    // The fill adds at least one byte, so 15 characters stay at 16 bytes but 16 grow to 32 and do
    // not fit in 31. For the same reason 63 fit the 73-byte field as 64, while 64 would need 80.
    // Success is expected to leave the last error at 0.
    const Case kCases[] = {
        {0, 16, 16, 0}, {15, 16, 16, 0}, {16, 32, 32, 0}, {16, 31, 0, ERROR_INSUFFICIENT_BUFFER},
        {63, 73, 64, 0}, {64, 73, 0, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.len) + " in " + std::to_string(c.cbBuffer));
        std::string text(c.len, 'k');
        DWORD e = 0;
        auto cipher = encrypt(nullptr, text, c.cbBuffer, &e);
        EXPECT_EQ(cipher.size(), c.out);
        EXPECT_EQ(e, c.error);
        if (c.out) {
            EXPECT_EQ(decrypt(nullptr, cipher, std::max<DWORD>(c.cbBuffer, DWORD(c.out))), text);
        }
    }
}

TEST_F(CipherSetting, DecryptionRefusesBadInput) {
    auto cipher = encrypt(nullptr, "a password");
    ASSERT_EQ(cipher.size(), 16u);
    auto damaged = cipher;
    // Changing one bit of the only block scrambles all 16 decrypted bytes, so the fill check is
    // what notices it. Key and text are fixed, so the outcome is the same on each run.
    damaged[15] ^= 1;
    EXPECT_EQ(decrypt(nullptr, damaged), err(ERROR_INVALID_DATA));
    EXPECT_EQ(decrypt(nullptr, std::vector<BYTE>(cipher.begin(), cipher.begin() + 15)), err(ERROR_INVALID_DATA));
    EXPECT_EQ(decrypt(nullptr, cipher, 15), err(ERROR_INVALID_PARAMETER));   // longer than its buffer
    EXPECT_EQ(decrypt(nullptr, {}), "");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    UI_Encryption = {UI_CIPHER_DES, 1, 0};
    auto des = encrypt(nullptr, "a password");
    EXPECT_EQ(decrypt(nullptr, std::vector<BYTE>(des.begin(), des.begin() + 71)), err(ERROR_INVALID_DATA));
    // 71 bytes are not whole DES blocks; 64 bytes are, but a stored text has to be 72, so both are
    // refused.
    EXPECT_EQ(decrypt(nullptr, std::vector<BYTE>(des.begin(), des.begin() + 64)), err(ERROR_INVALID_DATA));
}

// VARNEL_C reads with its own entry points what the encrypting side stored.
TEST_F(CipherSetting, TheDecryptingHalfReadsStoredTexts) {
    for (INT mode : {UI_CIPHER_AES, UI_CIPHER_DES}) {
        SCOPED_TRACE(mode);
        UI_Encryption = {mode, 1, 0};
        auto cipher = encrypt(nullptr, "secure print 1234");
        BYTE field[UI_CIPHER_FIELD] = {};
        std::memcpy(field, cipher.data(), cipher.size());
        // The call decrypts in place and returns the length without the terminator: "secure print
        // 1234" has 17 characters.
        EXPECT_EQ(DecryptUIString(nullptr, field, DWORD(cipher.size())), 17u);
        EXPECT_STREQ(reinterpret_cast<char*>(field), "secure print 1234");
    }
    UI_Encryption = {UI_CIPHER_AES, 7, 0};
    auto cipher = encrypt(nullptr, "driver password");
    BYTE field[UI_CIPHER_FIELD] = {};
    std::memcpy(field, cipher.data(), cipher.size());
    // This entry point takes a key text and no printer. Null will do here because id 7 reads its
    // seed from the table.
    EXPECT_EQ(DecryptUIStringAes(field, DWORD(cipher.size()), nullptr), 15u);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "driver password");
}

// With EncKeyID 0 each printer's own key material keys its texts, even in one process.
TEST_F(CipherSetting, EachPrinterHasItsOwnKeyText) {
    UI_Encryption = {UI_CIPHER_AES, 0, 0};
    HANDLE a = printer(u"Printer A"), b = printer(u"Printer B");
    // The material is written after both printers were opened, so the key text has to be read
    // through handles older than the value.
    set_material(u"Printer A", material(1, 64));
    set_material(u"Printer B", material(2, 64));

    PrinterKeyText ta, tb, expect;
    ASSERT_TRUE(BuildPrinterKeyText(material(1, 64).data(), 64, &expect));
    ASSERT_NE(GetPrinterKeyText(a, &ta), nullptr);
    EXPECT_STREQ(ta.sz, expect.sz);
    ASSERT_NE(GetUIAesKeyText(b, &tb), nullptr);
    EXPECT_STRNE(ta.sz, tb.sz);

    auto cipher = encrypt(a, "printer A only");
    EXPECT_EQ(decrypt(a, cipher), "printer A only");
    // With the wrong key the helper may return an error or other bytes; either one passes, as long
    // as the text does not come back.
    EXPECT_NE(decrypt(b, cipher), "printer A only");
    // The key text is the AES seed itself.
    std::vector<BYTE> direct(cipher);
    DWORD cb = 0;
    // Decrypts with id 0 and the key text given directly, without a printer, which shows that
    // nothing else goes into the key.
    ASSERT_TRUE(AesDecryptString(direct.data(), DWORD(direct.size()), ta.sz, &cb, 0, 0));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(direct.data()), cb), "printer A only");
}

TEST_F(CipherSetting, WithoutUsableKeyMaterialTheFallbackKeyTextServes) {
    UI_Encryption = {UI_CIPHER_AES, 0, 0};
    HANDLE none = printer(u"No Material"), shorter = printer(u"Short Material"), just = printer(u"Just Enough");
    // 41 and 42 bytes lie on either side of the smallest usable size, the same limit that
    // BuildPrinterKeyText applies.
    set_material(u"Short Material", material(9, 41));
    set_material(u"Just Enough", material(9, 42));
    PrinterKeyText t;
    EXPECT_EQ(GetPrinterKeyText(none, &t), nullptr);
    EXPECT_EQ(GetPrinterKeyText(shorter, &t), nullptr);
    EXPECT_NE(GetPrinterKeyText(just, &t), nullptr);
    UI_Encryption.EncKeyID = 1;   // table keys: no printer has a key text of its own
    // The printer still has usable material; the id alone makes the call return null.
    EXPECT_EQ(GetUIAesKeyText(just, &t), nullptr);
    UI_Encryption.EncKeyID = 0;

    for (HANDLE h : {none, shorter}) {
        auto cipher = encrypt(h, "fallback");
        std::vector<BYTE> direct(cipher);
        DWORD cb = 0;
        // This is the FallbackKeyText of the fixture's settings, so the two must be changed
        // together.
        ASSERT_TRUE(AesDecryptString(direct.data(), DWORD(direct.size()), "90817263544536271809", &cb, 0, 0));
        EXPECT_EQ(cb, 8u);
        BYTE field[UI_CIPHER_FIELD] = {};
        std::memcpy(field, cipher.data(), cipher.size());
        // A null key text under id 0 leads to the same fallback, so this half can read the text
        // without knowing the printer.
        EXPECT_EQ(DecryptUIStringAes(field, DWORD(cipher.size()), nullptr), 8u);
    }
}

TEST_F(CipherSetting, ByModeUsesAesEvenOnDesModels) {
    // Id 7 is chosen so that it differs from the row that opens the text below: the by-mode calls
    // use AES with row 1, 0 here, not the id of the DES setting.
    UI_Encryption = {UI_CIPHER_DES, 7, 0};
    CHAR buf[UI_CIPHER_FIELD] = "fifteen chars!!";
    DWORD cb = EncryptUIStringByMode(nullptr, buf, sizeof buf);
    ASSERT_EQ(cb, 16u);
    // Decrypts a copy, because buf must still hold the cipher text for the by-mode call that
    // follows.
    std::vector<BYTE> direct(buf, buf + cb);
    DWORD cbPlain = 0;
    ASSERT_TRUE(AesDecryptString(direct.data(), 16, "unused-by-table-keys", &cbPlain, 1, 0));   // row 1, 0
    EXPECT_EQ(cbPlain, 15u);
    EXPECT_EQ(DecryptUIStringByMode(nullptr, reinterpret_cast<BYTE*>(buf), cb, sizeof buf), 15u);
    EXPECT_STREQ(buf, "fifteen chars!!");
}

TEST_F(CipherSetting, KeyMaterialIsWrittenOnlyForPrinterKeys) {
    printer(u"Installed");
    // Writing the material needs full access, so the printer is opened again; the use-only handle
    // from printer() is left for TearDown to close.
    HANDLE h = open(u"Installed", PRINTER_ALL_ACCESS);
    DWORD type = 0, cb = 0;
    BYTE got[128];
    ASSERT_EQ(MakePrinterKeyMaterial(h), DWORD(ERROR_SUCCESS));   // EncKeyID 1: nothing to do
    // Finding no value shows that the successful call above wrote nothing.
    EXPECT_EQ(GetPrinterDataW(h, UI_KEY_MATERIAL_VALUE, &type, got, sizeof got, &cb), DWORD(ERROR_FILE_NOT_FOUND));

    UI_Encryption.EncKeyID = 0;
    ASSERT_EQ(MakePrinterKeyMaterial(h), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(GetPrinterDataW(h, UI_KEY_MATERIAL_VALUE, &type, got, sizeof got, &cb), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(type, DWORD(REG_BINARY));
    ASSERT_EQ(cb, 64u);
    // The 64 bytes are four GUIDs. In the Windows memory layout the version is the high half of
    // byte 7, and 4 marks a random GUID.
    for (int g = 0; g < 64; g += 16) EXPECT_EQ(got[g + 7] >> 4, 4) << "GUID " << g / 16;
    std::vector<BYTE> first(got, got + 64);
    PrinterKeyText t1, t2;
    ASSERT_NE(GetPrinterKeyText(h, &t1), nullptr);
    ASSERT_EQ(MakePrinterKeyMaterial(h), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(GetPrinterDataW(h, UI_KEY_MATERIAL_VALUE, &type, got, sizeof got, &cb), DWORD(ERROR_SUCCESS));
    // A second call replaces the material instead of keeping it, so the key text changes too, and
    // texts stored under the old one can no longer be read with the new.
    EXPECT_NE(std::vector<BYTE>(got, got + 64), first);
    ASSERT_NE(GetPrinterKeyText(h, &t2), nullptr);
    EXPECT_STRNE(t1.sz, t2.sz);
}

namespace {
#pragma pack(push, 1)
// StoreEncryptedDevPassword gets this block as a plain pointer, so the offsets have to match what
// it writes: key at 0, password at 2 to 74, pad at 75 and length at 76. Packing keeps the compiler
// from adding gaps.
struct DeviceFields {   // the three fields as the device block lays them out
    SHORT nEncryptionKey;
    CHAR szDevPassword[73];
    BYTE pad;
    SHORT nDevPasswordLen;
};
#pragma pack(pop)
}  // namespace

TEST_F(CipherSetting, DevicePasswordStore) {
    UI_Encryption = {UI_CIPHER_DES, 1, 0};
    DeviceFields dev;
    // The fill makes a field that was not written stand out: it would read 0x3333, not a plausible
    // 0 or 1.
    std::memset(&dev, 0x33, sizeof dev);
    ASSERT_EQ(StoreEncryptedDevPassword(nullptr, "device", 6, 2, &dev), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(dev.nDevPasswordLen, 72);
    EXPECT_EQ(dev.nEncryptionKey, 1);
    EXPECT_EQ(decrypt(nullptr, std::vector<BYTE>(dev.szDevPassword, dev.szDevPassword + 72)), "device");
    // The stored key is one less than the number passed: 2 is stored as 1, and 1 as 0.
    ASSERT_EQ(StoreEncryptedDevPassword(nullptr, "device", 6, 1, &dev), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(dev.nEncryptionKey, 0);

    struct Case { const char* what; std::string password; INT mode; DWORD error; };
    // Each row fails for its own reason: 73 characters fill the field with no room for a NUL, 65
    // exceed the DES limit of 64, and 64 under AES would grow to 80 bytes. The text with a NUL
    // needs its explicit length of 3, or the string would end after "a".
    const Case kRefused[] = {
        {"longer than the field", std::string(73, 'L'), UI_CIPHER_AES, ERROR_INSUFFICIENT_BUFFER},
        {"too long for DES", std::string(65, 'L'), UI_CIPHER_DES, ERROR_INSUFFICIENT_BUFFER},
        {"too long for AES in 73 bytes", std::string(64, 'L'), UI_CIPHER_AES, ERROR_INSUFFICIENT_BUFFER},
        {"a '+' under DES", "a+b", UI_CIPHER_DES, ERROR_INVALID_PARAMETER},
        {"a NUL inside", std::string("a\0b", 3), UI_CIPHER_AES, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.what);
        UI_Encryption.nMode = c.mode;
        DeviceFields before = dev;
        EXPECT_EQ(StoreEncryptedDevPassword(nullptr, c.password.data(), DWORD(c.password.size()), 2, &dev), c.error);
        // The whole block is compared, so a refused password must leave the earlier one, its
        // length and its key as they were.
        EXPECT_EQ(std::memcmp(&before, &dev, sizeof dev), 0);
    }
}
