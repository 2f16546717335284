// The string ciphers that every stored password passes through: DES (ECB with a filled last
// block) and AES-256-CBC keyed from a 20-byte seed through SHA-256. All work in place.
//
// Each returns FALSE with the last error set and leaves the buffer unchanged when it cannot
// give a right result: ERROR_INVALID_PARAMETER (a null pointer), ERROR_INSUFFICIENT_BUFFER
// (no room for the filled length), ERROR_INVALID_DATA (a cipher text that is not whole blocks
// or whose fill is wrong), or the key setting's own error.
#pragma once
#include "plat/types.h"

// Encrypts cbData bytes. With bFinal, 1-8 fill bytes of that count are added and the whole
// is encrypted (*pcbOut is the next multiple of 8 above cbData, which must fit cbBuffer);
// without it a trailing partial block stays plain and *pcbOut is cbData.
BOOL DesEncryptString(BYTE* pData, DWORD cbData, DWORD cbBuffer, BOOL bFinal, DWORD* pcbOut,
                      LONG lEncKeyID, LONG lModelID);
// Decrypts cbData bytes (at least one block). With bFinal the length must be whole blocks
// and the fill is checked; a NUL then replaces its first byte and *pcbPlain (optional) is
// the length before it.
BOOL DesDecryptString(BYTE* pData, DWORD cbData, BOOL bFinal, LONG lEncKeyID, LONG lModelID,
                      DWORD* pcbPlain = nullptr);

// The key seed is the caller's 20-byte key text when EncKeyID is 0, else the seed the key
// setting selects. Unless bNoFill, 1-16 bytes are added, each holding their count less one.
BOOL AesEncryptString(BYTE* pData, DWORD cbData, DWORD cbBuffer, BOOL bNoFill, const CHAR* pKeyText,
                      DWORD* pcbOut, LONG lEncKeyID, LONG lModelID);
// Decrypts whole blocks, checks the fill, clears it and gives the plain length.
BOOL AesDecryptString(BYTE* pData, DWORD cbData, const CHAR* pKeyText, DWORD* pcbOut,
                      LONG lEncKeyID, LONG lModelID);
