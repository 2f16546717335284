// The key parameters of the job cipher that the command file names, kept for the whole process.
#pragma once
#include "plat/types.h"

struct WrxFile;

struct JobCipherParams {
    INT EncKeyID;   // the key row used when no printer family names its own
    INT ModelID;
};
// Process-wide; the values of the last command file read (EncKeyID 1, ModelID 0 before any).
extern JobCipherParams g_JobCipher;

// Reads section "PJL_Encryption" of the open command file into g_JobCipher; without the section, or
// with its list unreadable, the previous values stay.
void ReadPJLEncryption(WrxFile* file);

namespace devmodel { struct DeviceOptionTable; }

// The model's machine cipher codes (its "MachineEncryption" value).
inline constexpr BYTE kMachineCipherNone = 0, kMachineCipherAes = 1, kMachineCipherDes = 2;
BYTE MachineCipher();

// Encrypts the NUL-terminated text in `text` in place with the machine's cipher and returns the
// length of the result; 0 when it cannot (the text is then not encrypted). `cbBuffer` bounds the
// result. Without a machine cipher the text stays and its length is returned. The placeholder's
// cipher code and the option list passed do not choose anything: the model decides.
int EncryptJobValue(HANDLE hPrinter, int cipherCode, const BYTE* devOption, const devmodel::DeviceOptionTable* options,
                    char* text, DWORD cbBuffer);

// The key parameters for the installed machine's family (either out pointer may be null); the model id.
INT LookupAesKeyParams(const BYTE* devOption, const devmodel::DeviceOptionTable* options, INT* keyId, INT* modelId);
INT LookupDesKeyParams(const BYTE* devOption, const devmodel::DeviceOptionTable* options, INT* keyId, INT* modelId);

// The text filled with '+' to 64 characters, encrypted with the final block: 72 bytes, or 0 when
// cbBuffer is below 72. Nothing is written at or past cbBuffer.
int DesEncryptPadded(char* text, DWORD cbBuffer, INT keyId, INT modelId);
