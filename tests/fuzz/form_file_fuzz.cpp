// Fuzz target: the input is a form file from the user's folder; the header check and the loader must refuse
// or load it without reading or writing past anything, and a loaded form holds exactly the bytes behind its
// header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drender/forms/form_files.h"
#include "drender/pagestore/page_store.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string path = fuzzsupport::write_input_file("form_file_fuzz", data, size);
    if (path.empty()) return 0;
    BYTE header[kFormHeaderV2] = {};
    if (ValidateFormHeader(path.c_str(), header)) {
        WORD cb;
        std::memcpy(&cb, header + 6, 2);
        if (cb != kFormHeaderV1 && cb != kFormHeaderV2) std::abort();
        if (size < cb) std::abort();
        if (PageStore* store = PageStoreCreate(1, kPageStoreMemory)) {
            if (LoadFormData(path.c_str(), cb, store)) {
                if (store->cbLength != size - cb) std::abort();
                if (size > cb) {
                    BYTE last = 0;
                    DWORD n = 0;
                    if (!PageStoreRead(store, store->cbLength - 1, &last, 1, &n) || n != 1 || last != data[size - 1])
                        std::abort();
                }
            }
            PageStoreRelease(store);
        }
    }
    std::remove(std::string(path.begin(), path.end()).c_str());
    return 0;
}
