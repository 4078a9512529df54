#pragma once
// A session against a simulated chip, ready for an operation button, with what every
// operation test asks afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/s19_reader.h"
#include "operations/operations.h"
#include "sim/trace.h"
#include "tests/link/sim_bench.h"
#include "tests/operations/s19_files.h"

namespace tarvo::testing {

struct OperationBench : SimBench {
    using SimBench::SimBench;

    // The file as the File menu's Open leaves it: read into the buffer, named in the box.
    void openFile(const std::string& path) {
        state.FilePath = path;
        state.FileNameText = FileNameWithoutFolders(path);
        OpenS19File(state, panel, path);
        panel.forget();
    }

    // Fills the chip's flash and vector ranges with the pattern, as a programmed chip.
    void programChipWithPattern() {
        const CurrentDevice& device = state.Device;
        for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
            target.chip().setFlash(static_cast<std::uint16_t>(a), PatternByte(a));
        }
        for (unsigned a = device.VectorStart; a <= device.VectorEnd; ++a) {
            if (a < 0xFFF6 || a > 0xFFFD) {  // keep the chip's code blank
                target.chip().setFlash(static_cast<std::uint16_t>(a), PatternByte(a));
            }
        }
    }

    std::vector<sim::RangeRequest> rangeRequests() { return sim::RangeRequests(target.trace()); }
    std::vector<sim::ProgramBlock> programBlocks() { return sim::ProgramBlocks(target.trace()); }

    // The request list every walk over both ranges makes: BlockSize blocks of the flash, then
    // three 16-byte vector blocks.
    std::vector<sim::RangeRequest> deviceWalk() const {
        std::vector<sim::RangeRequest> walk;
        for (unsigned a = state.Device.FlashStart; a < state.Device.FlashEnd; a += 32) {
            walk.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a + 31)});
        }
        for (unsigned a : {0xFFD0u, 0xFFE0u, 0xFFF0u}) {
            walk.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a + 15)});
        }
        return walk;
    }

    // Every path out of a run passes through exactly one run end.
    void expectOneRunEnd() {
        EXPECT_EQ(panel.locks, 1);
        EXPECT_EQ(panel.unlocks, 1);
        EXPECT_TRUE(leftIdleAndUnpowered());
    }
};

}  // namespace tarvo::testing
