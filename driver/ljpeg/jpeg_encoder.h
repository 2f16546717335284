// Jpeg_EncodeStart with a choice its export leaves to the processor, for the library's own tests: which
// kernel transforms the blocks.
#pragma once

#include "ljpeg/jpeg_encode.h"
#include "ljpeg/jpeg_lanes.h"

namespace jpeg {

struct EncoderOptions {
    Kernel kernel = Kernel::Best;
};

WORD EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode, const EncoderOptions& options);

}  // namespace jpeg
