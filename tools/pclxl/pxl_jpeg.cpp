// JPEG decoding for the renderer; libjpeg's fatal errors come back here through longjmp.
#include "pxl_jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace pclxl {

namespace {

struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

void on_message(j_common_ptr) {}   // warnings are not printed by a library

// The decoder's frame holds no string of its own, so that nothing but plain data lives across the jump.
[[gnu::noinline]] void say(std::string* err, const char* text) {
    if (err) *err = text;
}

}  // namespace

bool decode_jpeg(const uint8_t* data, size_t size, JpegImage& out, std::string* err, uint64_t maxPixels) {
    jpeg_decompress_struct cinfo;
    ErrorMgr e;
    cinfo.err = jpeg_std_error(&e.pub);
    e.pub.error_exit = on_error;
    e.pub.output_message = on_message;
    e.message[0] = 0;
    // Only plain data lives across the jump: the picture is built in `out` and cleared on failure.
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out = JpegImage{};
        say(err, e.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.num_components != 1 && cinfo.num_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(e.message, sizeof e.message, "%d components", cinfo.num_components);
        say(err, e.message);
        return false;
    }
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    if (uint64_t(cinfo.image_width) * cinfo.image_height > maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(e.message, sizeof e.message, "%u x %u pixels is too large", unsigned(cinfo.image_width),
                      unsigned(cinfo.image_height));
        say(err, e.message);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.components = unsigned(cinfo.output_components);
    out.pixels.assign(size_t(out.width) * out.height * out.components, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + size_t(cinfo.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace pclxl
