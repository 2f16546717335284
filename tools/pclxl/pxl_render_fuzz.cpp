// libFuzzer target: any bytes as a print job, drawn on small pages; the renderer must end with a
// verdict within bounded memory.
#include "pxl_render.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pclxl::RenderOptions opt;
    opt.dpi = 30;
    opt.maxPagePixels = 1 << 20;
    opt.maxImagePixels = 1 << 18;
    opt.maxHeldBytes = 16 << 20;
    std::string err;
    (void)pclxl::render_job(data, size, opt, nullptr, &err);
    return 0;
}
