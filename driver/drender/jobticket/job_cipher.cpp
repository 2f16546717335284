// Reading the job cipher's key parameters from the command file.
#include "drender/jobticket/job_cipher.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "common/cipher_setting.h"
#include "common/cipher_strings.h"
#include "common/cipher_wipe.h"
#include "common/wrx_reader.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"

JobCipherParams g_JobCipher = {1, 0};

namespace {

// The device block's stored print encryption key: a present flag, the key as the password cipher stored
// it, and the length of that cipher text.
constexpr DWORD kDevKeyPresentAt = 14760;   // SHORT
constexpr DWORD kDevKeyAt = 14762;          // UI_CIPHER_FIELD bytes
constexpr DWORD kDevKeyLengthAt = 14836;    // SHORT
constexpr DWORD kDesPlainChars = 64;
constexpr DWORD kDesCipherBytes = 72;

bool ReadWhole(WrxFile* file, DWORD at, void* dest, DWORD cb) { return ReadWrxFile(file, dest, cb, at) == cb; }

DWORD LoadU32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

void ReadPJLEncryption(WrxFile* file) {
    const DWORD section = FindCommandSection(file, "PJL_Encryption");
    if (section == 0) return;
    // The list names one pair block; its pairs are 64-byte {key, value} texts.
    BYTE list[sizeof(WrxCmdList)] = {};
    BYTE block[sizeof(WrxPairBlock)] = {};
    BYTE tableEntry[4] = {};
    if (section > 0xFFFFFFFFu - sizeof(WrxCmdSection) ||
        !ReadWhole(file, section + DWORD(sizeof(WrxCmdSection)), list, sizeof list) || LoadU32(list) == 0 ||
        !ReadWhole(file, LoadU32(list + 4), tableEntry, sizeof tableEntry) ||
        !ReadWhole(file, LoadU32(tableEntry), block, sizeof block))
        return;
    const DWORD count = LoadU32(block);
    const DWORD first = LoadU32(block + 8);
    for (DWORD i = 0; i < count; ++i) {
        const ULONGLONG at = first + ULONGLONG(i) * sizeof(WrxPair);
        BYTE pair[sizeof(WrxPair)];
        // A count that runs past the end of the file ends the walk there.
        if (at > 0xFFFFFFFFu || !ReadWhole(file, DWORD(at), pair, sizeof pair)) break;
        char key[33] = {}, value[33] = {};
        std::memcpy(key, pair, 32);
        std::memcpy(value, pair + 32, 32);
        if (strcasecmp(key, "EncKeyID") == 0)
            g_JobCipher.EncKeyID = ParseDecimalA(value);
        else if (strcasecmp(key, "ModelID") == 0)
            g_JobCipher.ModelID = ParseDecimalA(value);
    }
}

namespace {

struct FamilyKeyRow {
    const char* tag;   // the machine family's tag, as the model's machine list names it
    INT keyId;
    INT modelId;
};

// Families whose printers expect key parameters other than the command file's. No family of the
// sample model has its own: every machine takes the command file's EncKeyID and ModelID.
constexpr FamilyKeyRow kAesFamilyKeyTable[] = {{nullptr, 0, 0}};
constexpr FamilyKeyRow kDesFamilyKeyTable[] = {{nullptr, 0, 0}};

// Agreement over the shorter of the two texts, letter case ignored.
bool AgreeShorter(const char* a, const char* b) { return strncasecmp(a, b, std::min(std::strlen(a), std::strlen(b))) == 0; }

// The keyword of the machine type the job's device options select, or null.
const char* InstalledMachine(const BYTE* devOption, const devmodel::DeviceOptionTable* options) {
    if (!devOption || !options || !options->pRows) return nullptr;
    for (const devmodel::DeviceOptionDef* r = options->pRows; r->szKey[0]; ++r) {
        if (strcasecmp(r->szKey, "OpMachine") != 0) continue;
        if (r->nIndex < 0 || DWORD(r->nIndex) >= devmodel::kMaxDeviceOptions) return nullptr;
        LONG pos;
        std::memcpy(&pos, devOption + devmodel::kDevOptionChoiceAt + 4 * r->nIndex, sizeof pos);
        LONG i = 0;
        for (const devmodel::OptionItemA* v = r->pValues; v && v->szKey[0]; ++v, ++i)
            if (i == pos) return v->szKey;
        return nullptr;
    }
    return nullptr;
}

INT LookupKeyParams(const FamilyKeyRow* table, const BYTE* devOption, const devmodel::DeviceOptionTable* options,
                    INT* keyId, INT* modelId) {
    INT key = g_JobCipher.EncKeyID, model = g_JobCipher.ModelID;
    if (const char* machine = InstalledMachine(devOption, options)) {
        char family[129];
        const char* tag = devmodel::MachineItemText(devmodel::DeviceModel(), machine, "EncryptionKey", 13, family)
                              ? family : machine;
        for (const FamilyKeyRow* f = table; f->tag; ++f)
            if (AgreeShorter(f->tag, tag)) {
                key = f->keyId, model = f->modelId;
                break;
            }
    }
    if (keyId) *keyId = key;
    if (modelId) *modelId = model;
    return model;
}

}  // namespace

BYTE MachineCipher() {
    const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
    return m ? m->MachineEncryption : kMachineCipherNone;
}

INT LookupAesKeyParams(const BYTE* devOption, const devmodel::DeviceOptionTable* options, INT* keyId, INT* modelId) {
    return LookupKeyParams(kAesFamilyKeyTable, devOption, options, keyId, modelId);
}

INT LookupDesKeyParams(const BYTE* devOption, const devmodel::DeviceOptionTable* options, INT* keyId, INT* modelId) {
    return LookupKeyParams(kDesFamilyKeyTable, devOption, options, keyId, modelId);
}

int DesEncryptPadded(char* text, DWORD cbBuffer, INT keyId, INT modelId) {
    if (!text || cbBuffer < kDesCipherBytes) return 0;
    const DWORD len = DWORD(strnlen(text, cbBuffer));
    if (len < kDesPlainChars) std::memset(text + len, '+', kDesPlainChars - len);
    // The cipher text's own NUL at 72 only where the buffer has it.
    const DWORD reached = std::max(len, kDesPlainChars);
    const DWORD fillTo = std::min<DWORD>(kDesCipherBytes + 1, cbBuffer);
    if (reached < fillTo) std::memset(text + reached, 0, fillTo - reached);
    DWORD out = 0;
    if (!DesEncryptString(reinterpret_cast<BYTE*>(text), kDesPlainChars, kDesCipherBytes, TRUE, &out, keyId, modelId))
        return 0;
    return int(out);
}

int EncryptJobValue(HANDLE hPrinter, int /*cipherCode*/, const BYTE* devOption,
                    const devmodel::DeviceOptionTable* /*options*/, char* text, DWORD cbBuffer) {
    if (!text) return 0;
    // The model's own option list is the one the job's choices index.
    const devmodel::DeviceOptionTable* options = devmodel::DeviceOptions();
    int result = 0;
    switch (MachineCipher()) {
    case kMachineCipherDes: {
        INT key = 0, model = 0;
        LookupDesKeyParams(devOption, options, &key, &model);
        result = DesEncryptPadded(text, cbBuffer, key, model);
        break;
    }
    case kMachineCipherAes: {
        INT key = 0, model = 0;
        LookupAesKeyParams(devOption, options, &key, &model);
        // The printer's own stored key, when the model lets one stand in for the built-in material.
        BYTE keyText[UI_CIPHER_FIELD] = {};
        const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
        SHORT present = 0, cbStored = 0;
        if (devOption) {
            std::memcpy(&present, devOption + kDevKeyPresentAt, sizeof present);
            std::memcpy(&cbStored, devOption + kDevKeyLengthAt, sizeof cbStored);
        }
        if (m && m->EncryptionKey && present != 0 && cbStored > 0) {
            std::memcpy(keyText, devOption + kDevKeyAt, sizeof keyText);
            // A key that does not decrypt leaves its cipher bytes behind; they are no key text.
            if (DecryptUIString(hPrinter, keyText, DWORD(std::min<SHORT>(cbStored, SHORT(sizeof keyText))),
                                sizeof keyText) == 0)
                CipherWipe(keyText, sizeof keyText);
            keyText[sizeof keyText - 1] = 0;
            if (keyText[0]) key = 0;
        }
        DWORD out = 0;
        const DWORD cbText = DWORD(strnlen(text, cbBuffer));
        if (AesEncryptString(reinterpret_cast<BYTE*>(text), cbText, cbBuffer, FALSE, reinterpret_cast<CHAR*>(keyText),
                             &out, key, model))
            result = int(out);
        CipherWipe(keyText, sizeof keyText);
        break;
    }
    default:
        return int(strnlen(text, cbBuffer));
    }
    if (result > 0 && DWORD(result) < cbBuffer) text[result] = 0;
    return result;
}
