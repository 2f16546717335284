#include "common/rgb_swap.h"

#include <vector>

#include <gtest/gtest.h>

// Every length around the five-pixel steps, with the output's neighbours watched: no byte past the row is read or
// written, and each pixel comes out with its outer bytes exchanged.
TEST(RgbSwapTest, EachLengthSwapsEveryPixelAndTouchesNothingBeyond) {
    for (size_t count = 0; count <= 23; ++count) {
        std::vector<uint8_t> src(3 * count);
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(7 * i + 1);
        std::vector<uint8_t> out(3 * count + 2, 0xA5);
        SwapRedBlue(src.data(), out.data() + 1, count);
        EXPECT_EQ(out.front(), 0xA5) << count;
        EXPECT_EQ(out.back(), 0xA5) << count;
        for (size_t p = 0; p < count; ++p) {
            EXPECT_EQ(out[1 + 3 * p], src[3 * p + 2]) << count << " pixel " << p;
            EXPECT_EQ(out[2 + 3 * p], src[3 * p + 1]) << count << " pixel " << p;
            EXPECT_EQ(out[3 + 3 * p], src[3 * p]) << count << " pixel " << p;
        }
    }
}
