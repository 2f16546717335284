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
