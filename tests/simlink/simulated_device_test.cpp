// The device table's rows and the simulated chips that stand in for them.
#include <gtest/gtest.h>

#include "sim/memory_map.h"
#include "simlink/simulated_device.h"

namespace tarvo {
namespace {

// A row mapped to the wrong chip would have every simulated job run on another flash: each
// row's chip bears its short name, holds exactly the row's flash range, and maps back.
TEST(SimulatedDevice, EveryRowHasTheChipOfItsNameAndFlash) {
    for (std::size_t index = 0; index < DeviceTable.size(); ++index) {
        const StructureDevice& row = DeviceTable[index];
        const sim::DeviceKind kind = SimulatedKind(static_cast<int>(index));
        EXPECT_EQ(sim::DeviceName(kind), row.ShortName);
        const sim::MemoryMap map = sim::MemoryMap::of(kind);
        EXPECT_TRUE(map.isFlash(row.FlashStart)) << row.ShortName;
        EXPECT_TRUE(map.isFlash(row.FlashEnd)) << row.ShortName;
        EXPECT_FALSE(map.isFlash(static_cast<std::uint16_t>(row.FlashStart - 1))) << row.ShortName;
        EXPECT_EQ(DeviceListIndex(kind), static_cast<int>(index));
        EXPECT_EQ(ParseSimulatedDevice(row.DeviceName), kind);
    }
    EXPECT_FALSE(ParseSimulatedDevice("JK2"));
}

}  // namespace
}  // namespace tarvo
