// Jpeg_EncodeStart with the choices its export fixes left open, for the library's own tests: how much
// code a size pass keeps for its write pass, and which kernel transforms the blocks.
#pragma once

#include <cstddef>

#include "ljpeg/jpeg_encode.h"
#include "ljpeg/jpeg_kept_code.h"
#include "ljpeg/jpeg_layout.h"

namespace jpeg {

struct EncoderOptions {
    size_t keptLimit = kKeptCodeLimit;   // 0: the size pass keeps nothing and the write pass takes nothing
    Kernel kernel = Kernel::Best;
};

WORD EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode, const EncoderOptions& options);

}  // namespace jpeg
