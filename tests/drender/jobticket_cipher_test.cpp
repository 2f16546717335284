// Job values that a template asks to encrypt: the machine's cipher decides, DES values go out as their
// raw 72 bytes, AES values as upper-case hexadecimal, the printer's own stored key stands in for the
// built-in key material, and a value that cannot be encrypted takes its command with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_fixture.h"
#include "common/cipher_keys.h"
#include "common/cipher_setting.h"
#include "common/cipher_strings.h"
#include "core_fixture.h"
#include "devmodel_fixture.h"
#include "drender/core/spool.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/job_cipher.h"
#include "drender/jobticket/job_variables.h"
#include "drender/jobticket/template_expand.h"

namespace {

using core_test::BarePdev;

std::string g_wire;
// Takes the place of the spooler's write call. It appends by length, not as a C string, because
// raw DES output may hold zero bytes, and it reports the full count as written, so the spool has
// nothing to send again.
BOOL Recorder(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    g_wire.append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

// The value that the variable Echo yields. Cases point it at their own text before they expand a
// template, and SetUp puts the default back.
const char* g_text = "Jonathan";
int Echo(XlPDEV*, int, int utf8, int, char* out, DWORD limit) { return PutText(g_text, utf8, out, limit); }
// The table ends at the entry with a null name, which has to stay last.
const JobVariable kVariables[] = {{"Echo", Echo, kBothForms}, {nullptr, nullptr, 0}};

// A description with the given machine cipher ("" for none) and EncryptionKey switch.
std::string Description(const char* cipher, bool storedKey) {
    // An empty cipher leaves the MachineEncryption line out altogether, which is how a model
    // without a machine cipher is described. The stored-key switch is likewise written only when
    // it is on.
    std::string s = "section DevInfo pairs\n";
    if (*cipher) s += std::string("    MachineEncryption = ") + cipher + "\n";
    s += "section FeatureSetting pairs\n";
    if (storedKey) s += "    EncryptionKey = Enable\n";
    s += R"(
section MachineInfo machineinfo
    machine C4500
        EncryptionKey = FamilyC4
section DeviceOption entries
    OpMachine text="Machine type"
section OpMachine entries default=C4500
    C4500 text="C4500"
)";
    return s;
}

std::vector<BYTE> FromHex(const std::string& hex) {
    std::vector<BYTE> out;
    // Two digits make one byte, so "4A6F" gives 4A and 6F. The condition i + 1 < size drops a
    // single digit left at the end instead of reading past it.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Runs templates against a device model built for the test. Attach chooses the machine's cipher,
// g_text the value, and Write expands a template and returns the bytes that reached the spooler.
// The writer, the variable table, the model and g_JobCipher are process-wide, so TearDown puts
// them back for the tests that follow.
class JobCipherTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        ciphertest::write_secrets(state_.dir(), ciphertest::kInventedKeys);
        g_wire.clear();
        g_text = "Jonathan";
        g_JobCipher = {1, 0};
        SetSpoolWriterForTest(Recorder);
        SetJobVariablesForTest(kVariables);
    }
    void TearDown() override {
        SetJobVariablesForTest(nullptr);
        SetSpoolWriterForTest(nullptr);
        while (devmodel::DeviceModelRefCount() > 0) devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        g_JobCipher = {1, 0};
    }
    void Attach(const char* cipher, bool storedKey = false) {
        while (devmodel::DeviceModelRefCount() > 0) devmodel::DetachDeviceModel();
        // The old folder object is destroyed before the new one is built. A plain assignment would
        // do it the other way round, and two models of the same cipher share one folder name, as
        // in the stored-key test.
        model_.reset();
        model_ = std::make_unique<devmodel_test::ModelFolder>(std::string("cipher_") + (*cipher ? cipher : "none"),
                                                              Description(cipher, storedKey));
        devmodel::SetDeviceModelFolderForTest(model_->Folder().c_str());
        // With the earlier references dropped above, the attach has to be the first one and
        // therefore returns 1. A higher number would mean that an older model is still in use.
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        ASSERT_NE(devmodel::DeviceModel(), nullptr);
    }
    std::string Write(const std::string& templ, int* result) {
        g_wire.clear();
        *result = WriteCommandTemplate(pdev_.p, templ.c_str());
        // The expanded command may still wait in the spool's buffer, so it has to be flushed
        // before g_wire is complete.
        FlushSpool(pdev_.p);
        return g_wire;
    }
    std::unique_ptr<devmodel_test::ModelFolder> model_;
    BarePdev pdev_;
};

// The plain text a DES job value carries: the value filled with '+' to 64 characters.
std::string DesPlain(const std::string& cipher, LONG keyId, LONG modelId) {
    // Decryption works in place, so it runs on a copy and the caller's wire bytes stay intact. A
    // failure is returned as a readable text, which then shows up in the failed comparison.
    std::vector<BYTE> b(cipher.begin(), cipher.end());
    DWORD cb = 0;
    if (!DesDecryptString(b.data(), DWORD(b.size()), TRUE, keyId, modelId, &cb)) return "(does not decrypt)";
    return std::string(reinterpret_cast<const char*>(b.data()), cb);
}

std::string AesPlain(const std::string& hex, const char* keyText, LONG keyId, LONG modelId) {
    std::vector<BYTE> b = FromHex(hex);
    // The buffer is one byte longer than the key text and zero-filled, so the text is terminated
    // even when strncpy fills all of CIPHER_KEY_TEXT_LEN.
    char seed[CIPHER_KEY_TEXT_LEN + 1] = {};
    std::strncpy(seed, keyText, CIPHER_KEY_TEXT_LEN);
    DWORD cb = 0;
    if (b.empty() || !AesDecryptString(b.data(), DWORD(b.size()), seed, &cb, keyId, modelId))
        return "(does not decrypt)";
    return std::string(reinterpret_cast<const char*>(b.data()), cb);
}

}  // namespace

TEST_F(JobCipherTest, DesValuesGoOutAsTheirRawBytes) {
    Attach("DES");
    // Key ID 7 differs from the default 1. Decrypting with 7 further down therefore proves that
    // the job's own ID was used for the encryption.
    g_JobCipher = {7, 0};
    struct Case { const char* what; const char* templ; const char* value; std::string before, after; };
    // The length in the field does not cut the cipher text: with 10 declared, 72 bytes still go
    // out. The cipher's name is accepted in lower case, and asking for AES on this machine still
    // gives DES.
    const Case kCases[] = {
        {"a value and the text around it", "P=%s{(Echo),10,,DES}\\r\\n", "Jonathan", "P=", "\r\n"},
        {"the field asks for AES: the machine's cipher runs", "%s{(Echo),-1,,AES}", "Jonathan", "", ""},
        {"an empty value is all fill", "%s{(Echo),,,des}", "", "", ""},
        {"a plain value behind it keeps the cipher bytes whole", "%s{(Echo),,,DES}=%s{(Echo),-1,,}", "Jonathan", "",
         "=Jonathan"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_text = c.value;
        int result = -1;
        const std::string wire = Write(c.templ, &result);
        EXPECT_EQ(result, 1);
        // Stops the test on a wrong length, because the substr calls below throw when their start
        // lies beyond the string.
        ASSERT_EQ(wire.size(), c.before.size() + 72 + c.after.size());
        EXPECT_EQ(wire.substr(0, c.before.size()), c.before);
        EXPECT_EQ(wire.substr(c.before.size() + 72), c.after);
        // The expected plain text is the value filled up with '+': for Jonathan 8 characters and
        // 56 fill characters. The fill stays after decryption, since nothing marks where the value
        // ended.
        std::string plain = c.value;
        plain.resize(64, '+');
        EXPECT_EQ(DesPlain(wire.substr(c.before.size(), 72), 7, 0), plain);
    }
}

TEST(DesEncryptPadded, FillsTo64AndStaysInsideItsBuffer) {
    testsupport::FreshState state;
    ciphertest::write_secrets(state.dir(), ciphertest::kInventedKeys);
    struct Case { const char* what; std::string text; DWORD size; int result; std::string plain; };
    const std::string long70(70, 'L');
    const Case kCases[] = {
        {"a short text", "abc", 100, 72, "abc" + std::string(61, '+')},
        {"an exact fit", "abc", 72, 72, "abc" + std::string(61, '+')},
        {"too small a buffer", "abc", 71, 0, ""},
        {"a long text: its first 64 characters", long70, 100, 72, std::string(64, 'L')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The real buffer has 128 bytes while the function is told 100 or less. The '#' marks let
        // the test see a write beyond the size it was given.
        std::vector<char> buf(128, '#');
        std::memcpy(buf.data(), c.text.c_str(), c.text.size() + 1);
        EXPECT_EQ(DesEncryptPadded(buf.data(), c.size, 1, 0), c.result);
        if (c.result == 0) {
            // When fewer than 72 bytes are offered the function returns 0 and has to leave the
            // text as it was, not half encrypted.
            EXPECT_EQ(std::string(buf.data()), c.text);
            continue;
        }
        EXPECT_EQ(DesPlain(std::string(buf.data(), 72), 1, 0), c.plain);
        // Byte 72 is the result's NUL where the buffer has it; nothing beyond the buffer is touched.
        if (c.size > 72) {
            EXPECT_EQ(buf[72], '\0');
        } else {
            // With a declared size of 72, byte 72 belongs to the caller. The text abc and its NUL
            // fill bytes 0 to 3, so the '#' placed there must still be found.
            EXPECT_EQ(buf[72], c.text.size() > 72 ? c.text[72] : '#');
        }
    }
}

TEST_F(JobCipherTest, AesValuesGoOutAsHexadecimal) {
    Attach("AES");
    const std::string kLong495(495, 'x'), kLong496(496, 'y');
    struct Case { const char* what; const char* templ; const char* value; size_t digits; int result; };
    // Padding adds at least one byte, so 15 characters fit a block of 16 and 16 characters need
    // two. Two digits per byte then give 32 and 64. The declared length is compared with the
    // digits, not with the value: 40 is too little for 64 digits, and the command is dropped, not
    // cut.
    const Case kCases[] = {
        {"a short value: one block", "%s{(Echo),-1,,AES}", "Jonathan", 32, 1},
        {"15 characters: one block", "%s{(Echo),-1,,AES}", "Fifteen-chars!!", 32, 1},
        {"16 characters: two blocks", "%s{(Echo),-1,,AES}", "Sixteen-chars!!!", 64, 1},
        {"the field asks for DES: the machine's cipher runs", "%s{(Echo),-1,,DES}", "Jonathan", 32, 1},
        {"room for the cipher text", "%s{(Echo),32,,AES}", "Jonathan", 32, 1},
        {"no room for the cipher text", "A%s{(Echo),20,,AES}", "Jonathan", 0, 0},
        {"digits beyond the declared length", "A%s{(Echo),40,,AES}B", "Sixteen-chars!!!", 0, 0},
        {"495 characters: 496 bytes, 992 digits", "%s{(Echo),-1,,AES}", kLong495.c_str(), 992, 1},
        {"496 characters: 512 bytes, more digits than the buffer holds", "A%s{(Echo),-1,,AES}", kLong496.c_str(), 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_text = c.value;
        int result = -1;
        const std::string wire = Write(c.templ, &result);
        EXPECT_EQ(result, c.result);
        // Where no digits are expected the wire must be entirely empty. The letters A and B around
        // the placeholder are dropped together with the value.
        ASSERT_EQ(wire.size(), c.digits);
        if (!c.digits) continue;
        EXPECT_EQ(wire.find_first_not_of("0123456789ABCDEF"), std::string::npos) << wire;
        EXPECT_EQ(AesPlain(wire, "", 1, 0), c.value);
    }
}

TEST_F(JobCipherTest, ThePrintersStoredKeyStandsInWhenTheModelAllowsIt) {
    // The key the device block stores, encrypted as the user interface stores it.
    BYTE stored[UI_CIPHER_FIELD] = {};
    std::strcpy(reinterpret_cast<char*>(stored), "printer-own-key");
    const DWORD cbStored = EncryptUIString(nullptr, reinterpret_cast<CHAR*>(stored), sizeof stored);
    ASSERT_GT(cbStored, 0u);
    // The key fields are reached by byte offset in the device block: a SHORT at 14760 says whether
    // a key is present, the cipher text begins at 14762 and its length is a SHORT at 14836. They
    // are copied with memcpy, which asks for no alignment.
    BYTE* dev = JobDevOption(pdev_.p);
    const SHORT present = 1, length = SHORT(cbStored);
    std::memcpy(dev + 14760, &present, 2);
    std::memcpy(dev + 14762, stored, sizeof stored);
    std::memcpy(dev + 14836, &length, 2);

    // The cipher text in the block stays the same; the cases vary the model's switch, the presence
    // flag and the length. With the stored key in use the value decrypts under key ID 0. In the
    // other cases it falls back to the job's key ID 1 and still goes out encrypted.
    struct Case { const char* what; bool switchOn; SHORT present, length; const char* keyText; LONG keyId; };
    const Case kCases[] = {
        {"switch on, key stored", true, 1, length, "printer-own-key", 0},
        {"switch off", false, 1, length, "", 1},
        {"no key stored", true, 0, length, "", 1},
        // Cipher text that is not whole blocks does not decrypt: its bytes are no key text.
        {"a stored key that does not decrypt", true, 1, 5, "", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Attach("AES", c.switchOn);
        std::memcpy(dev + 14760, &c.present, 2);
        std::memcpy(dev + 14836, &c.length, 2);
        int result = -1;
        const std::string wire = Write("%s{(Echo),-1,,AES}", &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(AesPlain(wire, c.keyText, c.keyId, 0), "Jonathan");
    }
}

// A template that asks for DES or AES never sends its value plain: without a machine cipher the printer
// has no way to read it, so the command is dropped. A plain placeholder beside it changes nothing.
TEST_F(JobCipherTest, WithoutAMachineCipherEncryptedValuesDropTheirCommand) {
    Attach("");
    EXPECT_EQ(MachineCipher(), kMachineCipherNone);
    struct Case { const char* templ; const char* wire; int result; };
    // In the third template the plain N= part comes before the encrypted one and is dropped as
    // well, so nothing of a command may be sent until the whole template has been expanded.
    const Case kCases[] = {
        {"P=%s{(Echo),-1,,DES}", "", 0},
        {"P=%s{(Echo),-1,,AES}", "", 0},
        {"N=%s{(Echo),-1,,}P=%s{(Echo),-1,,AES}", "", 0},
        {"N=%s{(Echo),-1,,}", "N=Jonathan", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.templ);
        int result = -1;
        EXPECT_EQ(Write(c.templ, &result), c.wire);
        EXPECT_EQ(result, c.result);
    }
    // Called directly without a machine cipher, the function returns 3, the length of abc, and a
    // null text gives 0.
    char text[16] = "abc";
    EXPECT_EQ(EncryptJobValue(nullptr, kCipherAes, nullptr, nullptr, text, sizeof text), 3);
    EXPECT_EQ(EncryptJobValue(nullptr, kCipherAes, nullptr, nullptr, nullptr, 16), 0);
}

TEST_F(JobCipherTest, KeyParametersComeFromTheCommandFileWhenNoFamilyHasItsOwn) {
    Attach("DES");
    // Neither ID is a default, so finding 7 and 3 again shows that they come from g_JobCipher.
    // Both lookups return 3, the ModelID, and the AES lookup must cope with a null block, null
    // options and no place for the key ID.
    g_JobCipher = {7, 3};
    INT key = 0, model = 0;
    EXPECT_EQ(LookupDesKeyParams(JobDevOption(pdev_.p), devmodel::DeviceOptions(), &key, &model), 3);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(LookupAesKeyParams(nullptr, nullptr, nullptr, &model), 3);
}
