// The secret settings file and the key tables read from it: any bytes either fail cleanly or
// give key material the ciphers use without leaving their buffers.
#include "common/cipher_keys.h"
#include "common/cipher_strings.h"
#include "plat/error.h"
#include "plat/secrets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string settings_path() {
    static const std::string path = [] {
        char dir[] = "/tmp/varnel-secrets-fuzz-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        setenv("PLAT_STATE_DIR", dir, 1);
        return std::string(dir) + "/" PLAT_SECRET_SETTINGS_FILE;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = settings_path();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, data, size) != ssize_t(size)) std::abort();
    close(fd);

    for (const char* name : {PLAT_SECRET_DES_KEY_TABLE, PLAT_SECRET_DES_KEY_ORDER, PLAT_SECRET_AES_SEED_TABLE,
                             PLAT_SECRET_AES_SEED_ORDER, PLAT_SECRET_FALLBACK_KEY}) {
        BYTE buf[64];
        DWORD cb = 0;
        if (PlatReadSecretSetting(name, buf, sizeof buf, &cb) && cb > sizeof buf) std::abort();
    }
    BYTE key[8], seed[20];
    CHAR text[21];
    SelectDesKey(1, 3, key);
    SelectAesSeed(42, 0, seed);
    GetFallbackKeyText(text);

    // Whatever key the setting gives, a round trip returns the text.
    BYTE msg[32] = "fuzzed password";
    DWORD cb = 0, plain = 0;
    if (DesEncryptString(msg, 15, sizeof msg, TRUE, &cb, 1, 0) &&
        (!DesDecryptString(msg, cb, TRUE, 1, 0, &plain) || plain != 15 || std::memcmp(msg, "fuzzed password", 15)))
        std::abort();
    std::memcpy(msg, "fuzzed password", 16);
    if (AesEncryptString(msg, 15, sizeof msg, FALSE, "0123456789abcdefghij", &cb, 1, 3) &&
        (!AesDecryptString(msg, cb, "0123456789abcdefghij", &plain, 1, 3) || plain != 15 ||
         std::memcmp(msg, "fuzzed password", 15)))
        std::abort();
    return 0;
}
