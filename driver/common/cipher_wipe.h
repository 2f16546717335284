// Clearing memory that held passwords or key material.
#pragma once
#include "plat/types.h"

// Clears cb bytes; unlike memset, never dropped as a dead store.
void CipherWipe(void* p, SIZE_T cb);
