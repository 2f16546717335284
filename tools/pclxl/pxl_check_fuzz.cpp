// libFuzzer target: any bytes as a print job; the checker must end with a verdict.
#include "pxl_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pclxl::Report r = pclxl::check_job(data, size);
    (void)r.text();
    return 0;
}
