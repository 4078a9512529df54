#include "image/range_walk.h"

#include <gtest/gtest.h>

#include "image/device_choice.h"
#include "image/program_state.h"

namespace tarvo {
namespace {

CurrentDevice Device(int index) {
    ProgramState state;
    SelectDevice(state, index);
    return state.Device;
}

TEST(RangeWalk, FlashWalkCoversTheChipsInBlocksAndLines) {
    struct Case {
        int device;
        unsigned step;
        std::size_t blocks;
        std::uint16_t first;
        std::uint16_t last;
    };
    const Case cases[] = {
        {1, 32, 128, 0xEC00, 0xFBE0}, {2, 32, 128, 0xEC00, 0xFBE0}, {0, 32, 48, 0xF600, 0xFBE0},
        {1, 16, 256, 0xEC00, 0xFBF0}, {0, 16, 96, 0xF600, 0xFBF0},
    };
    for (const auto& c : cases) {
        const auto starts = FlashBlockStarts(Device(c.device), c.step);
        ASSERT_EQ(starts.size(), c.blocks) << "device " << c.device << " step " << c.step;
        EXPECT_EQ(starts.front(), c.first);
        EXPECT_EQ(starts.back(), c.last);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            ASSERT_EQ(starts[i] - starts[i - 1], static_cast<int>(c.step));
        }
    }
}

TEST(RangeWalk, VectorWalkStopsAtFFF0WithoutWrapping) {
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(VectorBlockStarts(Device(index)),
                  (std::vector<std::uint16_t>{0xFFD0, 0xFFE0, 0xFFF0}));
    }
    CurrentDevice device;
    device.VectorStart = 0xFFF8;  // the next start would wrap to $0008, below VectorEnd
    EXPECT_EQ(VectorBlockStarts(device), std::vector<std::uint16_t>{0xFFF8});
}

TEST(RangeWalk, FirstBlockIsAlwaysTaken) {
    EXPECT_EQ(BlockStarts(0xF000, 0xE000, 32), std::vector<std::uint16_t>{0xF000});
    EXPECT_EQ(BlockStarts(0xF000, 0xF000, 32), std::vector<std::uint16_t>{0xF000});
    // The next start equal to the end is not below it.
    EXPECT_EQ(BlockStarts(0xF000, 0xF020, 32), std::vector<std::uint16_t>{0xF000});
    EXPECT_EQ(BlockStarts(0xF000, 0xF021, 32), (std::vector<std::uint16_t>{0xF000, 0xF020}));
}

TEST(RangeWalk, ZeroStepEndsAfterOneBlock) {
    // BlockSize keeps only 8 bits, so a table entry of 256 would arrive here as 0.
    EXPECT_EQ(BlockStarts(0xEC00, 0xFBFF, 0), std::vector<std::uint16_t>{0xEC00});
}

}  // namespace
}  // namespace tarvo
