// A texture's smaller levels, worked out on the CPU: each the rounded 2x2 average of the level
// above, down to 1x1, odd sizes clamped at the edge.

#include "platform/render/gl/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace stuntline::gl {
namespace {

TEST(MipChain, EachLevelHalvesAndAveragesDownToOnePixel) {
    // 4x2, one channel: left half 0 and 100, right half 200 and 255 in its two rows.
    const std::vector<uint8_t> grey = {0, 0, 200, 200, 100, 100, 255, 255};
    std::vector<MipLevel> chain = mipChain(grey.data(), 4, 2, 1);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].width, 2);
    EXPECT_EQ(chain[0].height, 1);
    EXPECT_EQ(chain[0].pixels, (std::vector<uint8_t>{50, 228}));
    EXPECT_EQ(chain[1].width, 1);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[1].pixels, (std::vector<uint8_t>{139}));
}

TEST(MipChain, ChannelsStayApartAndOddSizesReachOnePixel) {
    struct Case {
        int width, height;
        size_t levels;
    };
    for (Case c : {Case{1, 1, 0}, Case{3, 3, 1}, Case{5, 2, 2}, Case{256, 256, 8}, Case{300, 7, 8}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 255;
            rgba[i + 1] = 0;
            rgba[i + 2] = 128;
            rgba[i + 3] = 10;
        }
        std::vector<MipLevel> chain = mipChain(rgba.data(), c.width, c.height, 4);
        ASSERT_EQ(chain.size(), c.levels);
        if (chain.empty()) continue;
        EXPECT_EQ(chain.back().width, 1);
        EXPECT_EQ(chain.back().height, 1);
        EXPECT_EQ(chain.back().pixels, (std::vector<uint8_t>{255, 0, 128, 10}));
    }
}

} // namespace
} // namespace stuntline::gl
